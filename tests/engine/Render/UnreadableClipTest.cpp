// Files that exist but hold no picture a decoder can show, placed as clips
// over a picture of a project opened from its folder: the frames come at
// once with the other layer and the background, the probe calls each file
// unreadable (and keeps no answer for it), and an export fails naming the
// clip instead of writing a short file. A clip whose file goes away while
// its project is open is left out, as a missing file is.

#include "engine/Render/RealMediaSupport.h"
#include "engine/Render/RenderTestSupport.h"
#include "support/MediaFixture.h"

#include "Core/Export/VEMediaProbe.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VETimeMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace rendertest;

namespace {

// 9 : 5; the picture below covers its left 60 columns.
const QSizeF kUnreadableCanvas(144, 80);
const QColor kBelow(40, 200, 120);
const QRectF kBelowFrame(0, 0, 60, 80);
constexpr double kLength = 1.6;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The top-level boxes of an MP4 file but the media data, so the index
// points at pictures the file does not hold.
QByteArray withoutMediaData(const QByteArray& mp4)
{
    QByteArray kept;
    qsizetype at = 0;
    while (at + 8 <= mp4.size()) {
        const auto* p = reinterpret_cast<const uchar*>(mp4.constData() + at);
        const qsizetype size = qsizetype(quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]);
        if (size < 8 || at + size > mp4.size())
            return {};
        if (mp4.mid(at + 4, 4) != "mdat")
            kept += mp4.mid(at, size);
        at += size;
    }
    return kept;
}

QString videoFixture()
{
    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.width = 96;
    o.height = 56;
    o.frames = 40;
    o.audio = false;
    return mediafixture::make(QStringLiteral("whole"), QStringLiteral("mp4"), o);
}

struct BadInput {
    const char* name;
    const char* extension;
    std::function<QByteArray()> bytes;
};

const std::vector<BadInput>& badInputs()
{
    static const std::vector<BadInput> inputs = {
        {"zero bytes", "mp4", [] { return QByteArray(); }},
        {"random bytes", "mp4",
         [] {
             QByteArray noise(64 * 1024, '\0');
             QRandomGenerator generator(34);
             for (char& c : noise)
                 c = char(generator.bounded(256));
             return noise;
         }},
        // The writer puts the index after the pictures: cut off, the file has none.
        {"truncated, index at the end", "mp4",
         [] {
             const QByteArray whole = bytesOf(videoFixture());
             return whole.left(whole.size() * 6 / 10);
         }},
        {"index without media data", "mp4", [] { return withoutMediaData(bytesOf(videoFixture())); }},
        {"sound only, named as a video", "mp4",
         [] {
             mediafixture::Options o;
             o.video = false;
             return bytesOf(mediafixture::make(QStringLiteral("sound"), QStringLiteral("m4a"), o));
         }},
        {"a picture the image loader refuses", "png",
         [] { return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, '\x5a'); }},
    };
    return inputs;
}

QString badFile(const BadInput& input)
{
    const QString path = mediafixture::uniquePath(QStringLiteral("unreadable"), QString::fromLatin1(input.extension));
    const QByteArray bytes = input.bytes();
    if (std::string(input.name) != "zero bytes" && bytes.isEmpty())
        return {};
    return writeBytes(path, bytes) ? path : QString();
}

class UnreadableClipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        metaltest::drainGPU();
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
    }
    void TearDown() override { metaltest::drainGPU(); }
};

TEST_F(UnreadableClipTest, AClipThatCannotShowLeavesTheFrameToTheOtherLayers)
{
    const QString below = solidPicture(30, 40, kBelow);
    for (const BadInput& input : badInputs()) {
        SCOPED_TRACE(input.name);
        const QString path = badFile(input);
        ASSERT_FALSE(path.isEmpty());
        const auto project = realmedia::openedProjectOf(
            {{below, 0, kLength, 0, kBelowFrame}, {path, 0, kLength, 1, QRectF()}}, kUnreadableCanvas);
        ASSERT_TRUE(project);
        realmedia::FrameProbe probe(project, kUnreadableCanvas, 25);
        if (!probe.showFirst()) {
            ADD_FAILURE() << "no first frame";
            continue;
        }
        for (double t : {0.5, 1.02}) {
            CompletionWaiter frame;
            ASSERT_TRUE(probe.render(t, frame)) << "at " << t;
            EXPECT_TRUE(near(frame.pixel(20, 40), realmedia::bgraOf(kBelow), 2))
                << "the picture below at " << t;
            EXPECT_TRUE(near(frame.pixel(120, 10), Pixel{30, 20, 10, 255}, 2)) << "the background at " << t;
        }
    }
}

TEST_F(UnreadableClipTest, TheProbeCallsEachFileUnreadableAndKeepsNoAnswer)
{
    for (const BadInput& input : badInputs()) {
        SCOPED_TRACE(input.name);
        const QString path = badFile(input);
        ASSERT_FALSE(path.isEmpty());
        for (int pass = 0; pass < 2; ++pass) {
            QVariantMap info;
            int calls = 0;
            VEMediaProbe::fetchFileEncodeInfoFromPath(path, [&](const QVariantMap& answer) {
                info = answer;
                ++calls;
            });
            EXPECT_EQ(calls, 1);
            EXPECT_TRUE(info.isEmpty()) << "pass " << pass << ": " << info.keys().join(", ").toStdString();
        }
        EXPECT_FALSE(VEMediaInfoSave::defaultInfoSave().readPlistWithIdentifier(VEMediaProbe::pathKey(path)));
    }
    // A readable file is still measured and kept.
    const QString good = videoFixture();
    QVariantMap info;
    VEMediaProbe::fetchFileEncodeInfoFromPath(good, [&](const QVariantMap& answer) { info = answer; });
    EXPECT_EQ(info.value(QStringLiteral("BaseInfoVideoCodec")).toString(), QStringLiteral("H264"));
    EXPECT_TRUE(VEMediaInfoSave::defaultInfoSave().readPlistWithIdentifier(VEMediaProbe::pathKey(good)));
}

// The message of an export of a project holding `path` as a clip from
// 0.4 s, over a picture: the export ends once, unfinished, leaving no file.
QString failedExportMessage(const QString& path)
{
    const auto project = realmedia::openedProjectOf(
        {{solidPicture(30, 40, kBelow), 0, kLength, 0, kBelowFrame}, {path, 0.4, 1.0, 1, QRectF()}},
        kUnreadableCanvas);
    if (!project) {
        ADD_FAILURE() << "no project";
        return {};
    }
    const QString out = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("export.mp4"));
    const realmedia::ExportOutcome outcome = realmedia::exportProject(project, out, kUnreadableCanvas, 25);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.finished);
    EXPECT_FALSE(QFileInfo::exists(out)) << "no short file is left as done";
    return outcome.message;
}

TEST_F(UnreadableClipTest, AnExportOfAProjectHoldingOneFailsNamingIt)
{
    for (const BadInput& input : badInputs()) {
        SCOPED_TRACE(input.name);
        const QString path = badFile(input);
        ASSERT_FALSE(path.isEmpty());
        // Named as unreadable, and why, not as a frame that did not come in time.
        const QString message = failedExportMessage(path);
        EXPECT_TRUE(message.startsWith(QStringLiteral("The clip \"%1\" cannot be read: it ").arg(QFileInfo(path).fileName())))
            << message.toStdString();
    }
}

// A clip whose file goes away while its project is open (moved or deleted
// behind the editor's back) is passed over, as one whose file was missing
// when the project was read: the export goes through with the picture below
// and the background where the clip stood, instead of waiting for frames
// its reader can never give.
TEST_F(UnreadableClipTest, AClipWhoseFileGoesWhileItsProjectIsOpenIsLeftOutOfTheExport)
{
    const QString gone = videoFixture();
    const auto project = realmedia::openedProjectOf(
        {{solidPicture(30, 40, kBelow), 0, kLength, 0, kBelowFrame}, {gone, 0.4, 1.0, 1, QRectF()}},
        kUnreadableCanvas);
    ASSERT_TRUE(project);
    ASSERT_TRUE(QFile::remove(gone));
    const QString out = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("export.mp4"));
    const realmedia::ExportOutcome outcome = realmedia::exportProject(project, out, kUnreadableCanvas, 25);
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    for (const double t : {0.2, 0.9}) {
        const std::optional<QColor> below = realmedia::decodedColourAt(out, t, 20.0 / 144, 0.5);
        const std::optional<QColor> right = realmedia::decodedColourAt(out, t, 120.0 / 144, 10.0 / 80);
        ASSERT_TRUE(below && right) << "no picture at " << t;
        EXPECT_NEAR(below->green(), kBelow.green(), 12) << "the picture below at " << t;
        // The projects' background, (10, 20, 30).
        EXPECT_NEAR(right->red(), 10, 12) << "the background at " << t;
        EXPECT_NEAR(right->blue(), 30, 12) << "the background at " << t;
    }
}

// Paths that hold no file (a FIFO, a device, a link that loops) are refused
// before they are opened: an export of a project holding one fails, naming
// the clip and why, as it does for a damaged file.
TEST_F(UnreadableClipTest, AnExportOfAClipThatIsNoFileFailsNamingItAndWhy)
{
    struct Case {
        const char* name;
        std::function<bool(const QByteArray& path)> make;
    };
    const std::vector<Case> cases = {
        {"pipe.mp4", [](const QByteArray& path) { return ::mkfifo(path.constData(), 0600) == 0; }},
        {"device.mp4", [](const QByteArray& path) { return ::symlink("/dev/zero", path.constData()) == 0; }},
        {"loop.mp4", [](const QByteArray& path) { return ::symlink(path.constData(), path.constData()) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("nofile"))).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.make(QFile::encodeName(path)));
        EXPECT_EQ(failedExportMessage(path), QStringLiteral("The clip \"%1\" cannot be read: it is not a file").arg(c.name));
    }
}

} // namespace
