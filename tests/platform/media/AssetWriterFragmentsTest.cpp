#include "platform/media/AssetWriter.h"

#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

struct OnDisk {
    int pictures = 0;
    double last = -1; // seconds
};

// The pictures of the file as it is on disk now, its writer still running.
OnDisk picturesOnDisk(const QString& path)
{
    OnDisk found;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return found;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++found.pictures;
            found.last = double(packet->pts) * av_q2d(stream->time_base);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return found;
}

// A capture in fragments of half a second: while the writer runs, the file
// holds every picture before the last fragment's start, so a writer killed
// now loses that fragment only (the encoder holds no picture back).
TEST(AssetWriterFragments, ACaptureIsOnDiskUpToItsLastFragmentWhileWriting)
{
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("fragments"))).filePath(QStringLiteral("capture.mp4"));
    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    media::VideoSettings video;
    video.width = 160;
    video.height = 90;
    video.frameRate = 30;
    video.expectsMediaDataInRealTime = true;
    ASSERT_TRUE(writer->addVideoInput(video));
    writer->setFragmentInterval(0.5);
    ASSERT_TRUE(writer->startWriting());
    // 2.5 s at 30 pictures a second; the picture at 2.5 s closes the fifth fragment.
    for (int i = 0; i <= 75; ++i) {
        auto picture = media::PixelBuffer::create(160, 90, media::PixelFormatType::BGRA32);
        ASSERT_TRUE(picture);
        for (int y = 0; y < 90; ++y)
            std::memset(picture->baseAddress() + size_t(y) * picture->bytesPerRow(), (i * 7 + y) & 0xff, 160 * 4);
        ASSERT_TRUE(writer->appendPixelBuffer(picture, i / 30.0));
    }
    const OnDisk now = picturesOnDisk(path);
    EXPECT_EQ(now.pictures, 75);
    EXPECT_NEAR(now.last, 74 / 30.0, 1e-3);
    writer->cancelWriting();
}

// A picture of noise (it does not compress), different for every `seed`.
media::PixelBufferPtr noisePicture(int width, int height, uint32_t seed)
{
    auto picture = media::PixelBuffer::create(width, height, media::PixelFormatType::BGRA32);
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->baseAddress() + size_t(y) * picture->bytesPerRow();
        for (int x = 0; x < width * 4; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = uint8_t(state >> 24);
        }
    }
    return picture;
}

// On a disk that fills, the append that meets the full disk fails with the
// system's reason. A file written in fragments keeps the whole fragments
// before it, and they play; a file indexed at its end cannot play without its
// index and goes.
TEST(AssetWriterOnSmallDisk, AFragmentedFileKeepsWhatWasWrittenAndAnIndexedOneGoes)
{
    const QString folder = testsupport::smallDiskFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "run by AssetWriterFullDisk on a disk of its own";
    struct Case {
        const char* name;
        double fragmentSeconds;
        bool keepsFile;
    };
    for (const Case& c : {Case{"in fragments", 0.5, true}, Case{"indexed at the end", 0, false}}) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folder).filePath(QStringLiteral("capture.mp4"));
        auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
        media::VideoSettings video;
        video.width = 160;
        video.height = 90;
        video.frameRate = 30;
        video.expectsMediaDataInRealTime = true;
        ASSERT_TRUE(writer->addVideoInput(video));
        writer->setFragmentInterval(c.fragmentSeconds);
        ASSERT_TRUE(writer->startWriting());
        int failedAt = -1;
        for (int i = 0; i < 30 * 120 && failedAt < 0; ++i)
            if (!writer->appendPixelBuffer(noisePicture(160, 90, uint32_t(i)), i / 30.0))
                failedAt = i;
        ASSERT_GE(failedAt, 0) << "the disk never filled";
        EXPECT_EQ(writer->status(), media::AssetWriter::Status::Failed);
        EXPECT_TRUE(writer->errorText().contains(QStringLiteral("No space left on device")))
            << writer->errorText().toStdString();
        EXPECT_FALSE(writer->finishWriting());
        ASSERT_EQ(QFileInfo::exists(path), c.keepsFile);
        if (c.keepsFile) {
            const OnDisk kept = picturesOnDisk(path);
            // At least one whole fragment, and nothing from after the failure.
            EXPECT_GE(kept.pictures, 15) << "failed at picture " << failedAt;
            EXPECT_LE(kept.pictures, failedAt);
            EXPECT_NEAR(kept.last, (kept.pictures - 1) / 30.0, 1e-3);
        }
        QFile::remove(path);
    }
}

// The boxes of an MPEG-4 file as they are on disk: what follows the header
// is its fragments, each a "moof" (the fragment's index, whose "trun" boxes
// give its packets' sizes) and an "mdat" (its packets).
struct Fragment {
    qint64 indexAt = 0; // the "moof"
    qint64 tableAt = 0; // its first "trun"
    qint64 tableEnd = 0;
    qint64 dataAt = 0;  // the "mdat"
    qint64 end = 0;
};
struct Layout {
    qint64 headerEnd = -1;
    std::vector<Fragment> fragments;
};

Layout layoutOf(const QString& path)
{
    Layout layout;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return layout;
    const QByteArray bytes = file.readAll();
    const auto word = [&](qint64 at) {
        return qint64(quint32(uchar(bytes[at])) << 24 | quint32(uchar(bytes[at + 1])) << 16 |
                      quint32(uchar(bytes[at + 2])) << 8 | quint32(uchar(bytes[at + 3])));
    };
    // The first box of `type` among those from `at` to `end`, -1 for none.
    const auto find = [&](qint64 at, qint64 end, const char* type) {
        for (; at + 8 <= end && word(at) >= 8; at += word(at))
            if (bytes.mid(at + 4, 4) == type)
                return at;
        return qint64(-1);
    };
    for (qint64 at = 0; at + 8 <= bytes.size();) {
        const qint64 size = word(at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (size < 8)
            break;
        if (type == "moof") {
            if (layout.headerEnd < 0)
                layout.headerEnd = at;
            const qint64 track = find(at + 8, at + size, "traf");
            const qint64 table = track < 0 ? -1 : find(track + 8, track + word(track), "trun");
            layout.fragments.push_back({at, table, table < 0 ? -1 : table + word(table), -1, -1});
        } else if (type == "mdat" && !layout.fragments.empty()) {
            layout.fragments.back().dataAt = at;
            layout.fragments.back().end = at + size;
        }
        at += size;
    }
    return layout;
}

// The packets of every track whose bytes lie before `end` in the file.
int packetsBefore(const QString& path, qint64 end = INT64_MAX)
{
    int count = 0;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return -1;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (packet->pos >= 0 && packet->pos + packet->size <= end)
            ++count;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return count;
}

enum class Track { Pictures, Sound };

// Writes 20 s of a capture in fragments of half a second, the same for
// the same `seed`: a first picture with rows of noise, then grey pictures
// with a small square of noise that moves, or noise for a part of the
// first half second, then a quiet tone of 441 Hz. The packets after the first are small, so that a
// fragment's index is a good part of it. True when the whole file was written.
bool writeTwentySeconds(const QString& path, Track track, uint32_t seed, QString* error)
{
    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    bool added = false;
    if (track == Track::Pictures) {
        media::VideoSettings video;
        video.width = 160;
        video.height = 90;
        video.frameRate = 30;
        video.expectsMediaDataInRealTime = true;
        added = writer->addVideoInput(video);
    } else {
        media::AudioSettings sound;
        sound.channels = 2;
        sound.sampleRate = 44100;
        added = writer->addAudioInput(sound);
    }
    writer->setFragmentInterval(0.5);
    if (!added || !writer->startWriting()) {
        *error = writer->errorText();
        return false;
    }
    if (track == Track::Pictures) {
        for (int i = 0; i < 20 * 30; ++i) {
            media::PixelBufferPtr picture = noisePicture(160, 90, seed * 1000 + uint32_t(i));
            // The noise the seed leaves in the first picture moves every fragment after it.
            const int left = i == 0 ? 0 : (i * 3) % 152, top = i == 0 ? 0 : (i * 2) % 82;
            const int width = i == 0 ? 160 : 4, height = i == 0 ? 10 + int(seed * 17 % 80) : 4;
            for (int y = 0; y < 90; ++y) {
                uint8_t* row = picture->baseAddress() + size_t(y) * picture->bytesPerRow();
                for (int x = 0; x < 160; ++x)
                    if (x < left || x >= left + width || y < top || y >= top + height)
                        std::memset(row + x * 4, 0x70, 4);
            }
            writer->appendPixelBuffer(picture, i / 30.0);
        }
    } else {
        std::vector<float> block(441 * 2);
        uint32_t state = seed;
        for (int b = 0; b < 20 * 100; ++b) {
            for (int f = 0; f < 441; ++f) {
                state = state * 1664525u + 1013904223u;
                const float noise = b < 10 + int(seed * 7 % 40) ? float(int32_t(state) >> 8) / float(1 << 23) * 0.5f : 0.0f;
                const float tone = 0.01f * std::sin(2 * float(M_PI) * 441 * float(b * 441 + f) / 44100);
                block[size_t(f) * 2] = tone + noise;
                block[size_t(f) * 2 + 1] = tone - noise;
            }
            writer->appendAudioSamples(block.data(), 441, true, 44100, 2);
        }
    }
    const bool finished = writer->finishWriting();
    *error = writer->errorText();
    return finished;
}

// A disk that fills at `bytes` into the next file: the rest of the small
// disk goes to a file of its own.
QString fillAllBut(const QString& folder, qint64 bytes)
{
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return {};
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    const QString ballast = QDir(folder).filePath(QStringLiteral("ballast"));
    const int fd = ::open(QFile::encodeName(ballast).constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || free < bytes || ::posix_fallocate(fd, 0, free - bytes) != 0) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    ::close(fd);
    return ballast;
}

// Wherever in a fragment the disk fills (the sizes of its packets in its
// index, its packets, the first fragment, the last, which the trailer
// writes), the file is cut back to the end
// of the last fragment written whole, and plays all of it; with no fragment
// whole the file goes, and the error says so. The disk fills at a page's
// end: each case writes on an ample disk what it will write on the small
// one, with the first seed that puts a page's end where the case says.
TEST(AssetWriterOnSmallDisk, AFileInFragmentsIsCutBackToItsLastWholeFragment)
{
    const QString folder = testsupport::smallDiskFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "run by AssetWriterFullDisk on a disk of its own";
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    enum class Where { Sizes, Packets, FirstFragment, LastFragment };
    const struct Case {
        const char* name;
        Track track;
        Where where;
    } cases[] = {
        {"pictures, in a fragment's packet sizes", Track::Pictures, Where::Sizes},
        {"pictures, in a fragment's packets", Track::Pictures, Where::Packets},
        {"pictures, in the first fragment", Track::Pictures, Where::FirstFragment},
        {"pictures, in the last fragment, which the finish writes", Track::Pictures, Where::LastFragment},
        {"sound, in a fragment's packet sizes", Track::Sound, Where::Sizes},
        {"sound, in a fragment's packets", Track::Sound, Where::Packets},
    };
    const QString ample = testsupport::makeTempFolder(QStringLiteral("ample-disk"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString whole = QDir(ample).filePath(QStringLiteral("whole.mp4"));
        QString error;
        // The first page end in the part of a fragment the case names.
        qint64 full = -1;
        size_t torn = 0;
        uint32_t seed = 1;
        Layout layout;
        for (; seed <= 40 && full < 0; ++seed) {
            ASSERT_TRUE(writeTwentySeconds(whole, c.track, seed, &error)) << error.toStdString();
            layout = layoutOf(whole);
            ASSERT_EQ(layout.fragments.size(), 40u);
            for (size_t i = 0; i < layout.fragments.size() && full < 0; ++i) {
                const Fragment& f = layout.fragments[i];
                const qint64 from = c.where == Where::Packets ? f.dataAt + 8
                                    : c.where == Where::Sizes ? f.tableAt + 8
                                                              : f.indexAt;
                const qint64 to = c.where == Where::Sizes ? f.tableEnd : f.end;
                const bool last = i + 1 == layout.fragments.size();
                if ((c.where == Where::FirstFragment) != (i == 0) || (c.where == Where::LastFragment) != last ||
                    f.tableAt < 0)
                    continue;
                const qint64 end = (from / page + 1) * page;
                if (end < to) {
                    full = end;
                    torn = i;
                }
            }
        }
        ASSERT_GT(full, 0) << "no page ends there";
        --seed;
        SCOPED_TRACE("seed " + std::to_string(seed) + ": the disk full at " + std::to_string(full) +
                     " bytes, in fragment " + std::to_string(torn) + " of 40");
        qint64 kept = -1;
        for (const Fragment& f : layout.fragments)
            if (f.end <= full)
                kept = f.end;

        const QString path = QDir(folder).filePath(QStringLiteral("capture.mp4"));
        const QString ballast = fillAllBut(folder, full);
        ASSERT_FALSE(ballast.isEmpty()) << "the disk cannot be filled to " << full << " bytes";
        EXPECT_FALSE(writeTwentySeconds(path, c.track, seed, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
        if (kept < 0) {
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_TRUE(error.contains(QStringLiteral("no fragment was written whole"))) << error.toStdString();
        } else {
            ASSERT_TRUE(QFileInfo::exists(path)) << "the file was removed";
            EXPECT_EQ(QFileInfo(path).size(), kept);
            const int packets = packetsBefore(whole, kept);
            EXPECT_GT(packets, 0);
            EXPECT_EQ(packetsBefore(path), packets);
        }
        QFile::remove(path);
        QFile::remove(ballast);
    }
}

TEST(AssetWriterFullDisk, AFileOnADiskThatFills)
{
    const testsupport::SmallDiskRun run =
        testsupport::runOnSmallDisk(1024 * 1024, QStringLiteral("AssetWriterOnSmallDisk.*"));
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
