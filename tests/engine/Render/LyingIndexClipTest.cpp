// A clip whose index states more than its file holds: its sample table
// counts 10^9 pictures where 20 s of them are stored. An export of a 20 s
// project holding it ends at the project's length, with the clip's
// pictures to its last one.

#include "engine/Render/RealMediaSupport.h"
#include "engine/Render/RenderTestSupport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace rendertest;

namespace {

// The container's length and the number of video packets it gives.
std::pair<double, int> lengthAndPictures(const QString& path)
{
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return {0, 0};
    avformat_find_stream_info(format, nullptr);
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int pictures = 0;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        pictures += packet->stream_index == video;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    const double length = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
    avformat_close_input(&format);
    return {length, pictures};
}

} // namespace

TEST(LyingIndexClip, AnExportEndsAtTheProjectsLength)
{
    struct Case {
        const char* what;
        quint32 pictureLength; // in the track's time units; 0 keeps the file's own
    };
    // 10^9 pictures of their own length, and 10^9 pictures one unit long
    // (the 500 stored then all come in the first 40 ms).
    for (const Case& c : {Case{"pictures of their length", 0}, Case{"pictures of one unit", 1}}) {
        SCOPED_TRACE(c.what);
        metaltest::drainGPU();
        mediafixture::Options o;
        o.videoCodec = mediafixture::VideoCodec::H264;
        o.width = 96;
        o.height = 56;
        o.frames = 500;
        o.gop = 25;
        o.audio = false;
        const QString path = mediafixture::make(QStringLiteral("lying"), QStringLiteral("mp4"), o);
        ASSERT_FALSE(path.isEmpty());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const qsizetype at = bytes.indexOf("stts");
            ASSERT_GT(at, 0);
            // One entry: its count of samples, then their length.
            ASSERT_EQ(qFromBigEndian<quint32>(bytes.constData() + at + 8), 1u);
            const auto put = [&](qsizetype offset, quint32 value) {
                const quint32 big = qToBigEndian<quint32>(value);
                bytes.replace(offset, 4, QByteArray(reinterpret_cast<const char*>(&big), 4));
            };
            put(at + 12, 1000000000u);
            if (c.pictureLength)
                put(at + 16, c.pictureLength);
            file.seek(0);
            file.write(bytes);
        }
        const QSizeF canvas(96, 56);
        const auto project = realmedia::openedProjectOf({{path, 0, 20.0, 0, QRectF()}}, canvas);
        ASSERT_TRUE(project);
        const QString out = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("export.mp4"));
        QElapsedTimer took;
        took.start();
        const realmedia::ExportOutcome outcome = realmedia::exportProject(project, out, canvas, 25);
        EXPECT_EQ(outcome.calls, 1) << "still exporting after " << took.elapsed() / 1000.0 << " s";
        EXPECT_TRUE(outcome.finished) << outcome.message.toStdString();
        const auto [length, pictures] = lengthAndPictures(out);
        EXPECT_NEAR(length, 20.0, 0.1);
        EXPECT_EQ(pictures, 500);
        metaltest::drainGPU();
    }
}
