#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"

#include "ExportTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UnfinishedFiles.h"
#include "platform/media/AssetWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Stand-in picture and sound: a bar that moves with time, a 440 Hz tone.
struct StandIn {
    std::mutex mutex;
    std::vector<double> times;
    std::atomic<int64_t> audioFrames{0};
    std::atomic<int> prepared{0};
    std::atomic<int> cleared{0};
    std::atomic<int> rendering{0};
    std::atomic<int> maxRendering{0};
    std::function<void(double)> onRender;
    double neverAt = -1; // the time whose frame never comes
    double busyAt = -1;  // the time whose frame keeps a thread busy for `busySeconds` first
    double busySeconds = 0;

    VevuExportSources sources(QSizeF size)
    {
        VevuExportSources s;
        const int w = int(size.width());
        const int h = int(size.height());
        s.renderFrame = [this, w, h](double t, bool yuv, VevuExportSources::FrameHandler handler) {
            {
                std::lock_guard lock(mutex);
                times.push_back(t);
            }
            if (onRender)
                onRender(t);
            if (t == neverAt)
                return;
            const int now = ++rendering;
            int seen = maxRendering.load();
            while (now > seen && !maxRendering.compare_exchange_weak(seen, now)) {
            }
            foundation::DispatchQueue::global()->async([this, w, h, t, yuv, handler] {
                if (t == busyAt) {
                    // Working, as a decoder does that reads a clip from far back.
                    QElapsedTimer busy;
                    busy.start();
                    volatile double sink = 0;
                    while (busy.elapsed() < qint64(busySeconds * 1000))
                        for (int i = 0; i < 10000; ++i)
                            sink = sink + std::sqrt(double(i));
                }
                VevuExportFrame frame;
                frame.width = w;
                frame.height = h;
                std::vector<uint8_t> bgra, y, u, v;
                if (yuv) {
                    exporttest::YuvPicture p = exporttest::testPicture(w, h, int(t * 100));
                    y = p.y;
                    u = p.u;
                    v = p.v;
                    frame.y = y.data();
                    frame.u = u.data();
                    frame.v = v.data();
                    frame.yStride = w;
                    frame.uStride = frame.vStride = w / 2;
                } else {
                    bgra.assign(size_t(w) * h * 4, 0);
                    for (int r = 0; r < h; ++r)
                        for (int c = 0; c < w; ++c) {
                            uint8_t* px = &bgra[(size_t(r) * w + c) * 4];
                            px[0] = uint8_t((c + int(t * 200)) % 256);
                            px[1] = uint8_t(r * 3);
                            px[2] = 120;
                            px[3] = 255;
                        }
                    frame.bgra = bgra.data();
                    frame.bgraBytesPerRow = w * 4;
                }
                --rendering;
                handler(&frame);
            });
        };
        s.prepare = [this](std::function<void()> done) {
            ++prepared;
            done();
        };
        s.updateAudio = [] {};
        s.readAudio = [this](float* samples, int frames, int channels, int rate) {
            const int64_t start = audioFrames.fetch_add(frames);
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    samples[i * channels + c] = 0.5f * float(std::sin(2 * M_PI * 440 * double(start + i) / rate));
        };
        s.clearCaches = [this] { ++cleared; };
        // A stand-in render takes requests at once: the loop starts without
        // the launch's fixed delays, as with a project render that is ready.
        s.whenReady = [](std::function<void()> ready) { ready(); };
        return s;
    }
};

std::shared_ptr<VEProject> makeProject(QSizeF size, double duration)
{
    auto project = VEProject::init();
    project->setVideoSize(size);
    project->setDuration(duration);
    return project;
}

struct Result {
    int calls = 0;
    bool finished = false;
    QVariantMap error;
    std::vector<std::pair<float, float>> progress;
};

// Runs the main queue until the completion came (or 60 s passed), then a little longer to catch a second one.
void waitFor(const Result& result)
{
    QDeadlineTimer deadline(60000);
    while (result.calls == 0 && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    QDeadlineTimer grace(200);
    while (!grace.hasExpired())
        testsupport::pumpMainOnce();
}

Result run(const std::shared_ptr<VevuVideoExport>& exporter, const QString& path, QSizeF size, float fps,
           const QString& video, const QString& audio, int rate, const QString& layout = "Stereo", int kbps = 600)
{
    // The export reports progress from its own threads, and may go on doing so
    // past a wait that timed out: the handlers share their record, under a
    // lock, rather than write into this frame.
    struct Shared {
        std::mutex mutex;
        Result result;
    };
    auto shared = std::make_shared<Shared>();
    const auto read = [shared] {
        std::lock_guard lock(shared->mutex);
        return shared->result;
    };
    exporter->exportWithPath(
        path, size, fps, video, kbps, audio, 128, rate, layout,
        [shared](float p, float remaining) {
            std::lock_guard lock(shared->mutex);
            shared->result.progress.emplace_back(p, remaining);
        },
        [shared](bool finished, const QVariantMap& error) {
            std::lock_guard lock(shared->mutex);
            ++shared->result.calls;
            shared->result.finished = finished;
            shared->result.error = error;
        });
    // Until the completion came (or 60 s passed), then a little longer to catch a second one.
    testsupport::pumpMainUntil([&read] { return read().calls > 0; }, 60);
    testsupport::pumpMainFor(0.2);
    return read();
}

} // namespace

TEST(VevuVideoExport, PictureSizesFitTheProjectAndTheSessionsRows)
{
    struct Case {
        QSizeF project;
        QSizeF requested;
        bool disable;
        bool session;
        QSizeF expected;
    };
    for (const Case& c : {Case{{1920, 1080}, {1280, 720}, false, false, {1280, 720}},
                          Case{{1920, 1080}, {1280, 720}, false, true, {1280, 720}},
                          Case{{1920, 1080}, {854, 480}, false, false, {854, 480}},
                          Case{{1920, 1080}, {854, 480}, false, true, {864, 484}},
                          Case{{1080, 1920}, {1280, 720}, false, false, {404, 720}},
                          Case{{1080, 1920}, {1280, 720}, false, true, {416, 740}},
                          Case{{1080, 1920}, {1280, 720}, true, false, {1280, 720}},
                          Case{{1920, 1080}, {0, 0}, false, false, {}},
                          Case{{1920, 1080}, {1, 720}, false, false, {}}}) {
        EXPECT_EQ(VevuVideoExport::fitSize(c.project, c.requested, "H264", c.disable, c.session), c.expected)
            << c.requested.width() << "x" << c.requested.height() << " session " << c.session;
    }
    // H.263 keeps the requested size.
    EXPECT_EQ(VevuVideoExport::fitSize({1920, 1080}, {176, 144}, "H263", false, true), QSizeF(176, 144));
    EXPECT_EQ(VevuVideoExport::sessionSample(-1.0f), -32768);
    EXPECT_EQ(VevuVideoExport::sessionSample(0.0f), -1);
    EXPECT_EQ(VevuVideoExport::sessionSample(1.0f), 32766);
    EXPECT_EQ(VevuVideoExport::sessionSample(-2.0f), -32768);
    EXPECT_FLOAT_EQ(VevuVideoExport::remainingTime(0.25f, 10), 30);
}

TEST(VevuVideoExport, MergesRecordsIntoOneBlockOfTheLongestLength)
{
    std::vector<int16_t> a{100, -100, 7, 7};        // 2 frames
    std::vector<int16_t> b{-300, 301, 1, 2, 9, 9};  // 3 frames
    AVFrameData records[2];
    records[0].data = reinterpret_cast<uint8_t*>(a.data());
    records[0].sampleCount = 2;
    records[1].data = reinterpret_cast<uint8_t*>(b.data());
    records[1].sampleCount = 3;
    const std::vector<int16_t> merged = VevuVideoExport::mergeAudioData(records, 2, 1);
    EXPECT_EQ(merged, (std::vector<int16_t>{-100, 100, 4, 4, 4, 4}));
    EXPECT_EQ(VevuVideoExport::mergeAudioData(records, 2, 4).size(), 8u);
}

TEST(VevuVideoExport, WritesAnAssetWriterExportWithExactFrameTimesAndTheWholeSound)
{
    const QDir folder(testsupport::makeTempFolder());
    const QString path = folder.filePath("export.mp4");
    // An old file at the destination stays until the new one is complete.
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    auto project = makeProject({320, 180}, 1.5);
    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setDisableAutoSize(true);
    StandIn standIn;
    exporter->setSources(standIn.sources({160, 90}));
    std::atomic<bool> oldKept{true};
    standIn.onRender = [&](double) {
        if (!QFileInfo(path).isFile() || QFileInfo(path).size() != 3)
            oldKept = false;
    };
    const Result result = run(exporter, path, {160, 90}, 20, "H264", "AAC", 48000);
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
    EXPECT_TRUE(oldKept);
    EXPECT_TRUE(exporter->isSystemSupport());
    // 1.5 s at 20 fps: 30 frames at k / 20.
    ASSERT_EQ(standIn.times.size(), 30u);
    for (size_t k = 0; k < standIn.times.size(); ++k)
        EXPECT_DOUBLE_EQ(standIn.times[k], double(k) / 20.0);
    EXPECT_EQ(standIn.prepared, 1);
    EXPECT_GE(standIn.cleared, 2);

    const exporttest::MediaFacts facts = exporttest::readBack(path);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.audioCodec, "aac");
    EXPECT_EQ(facts.width, 160);
    EXPECT_EQ(facts.height, 90);
    EXPECT_EQ(facts.videoFrames, 30);
    EXPECT_NEAR(facts.videoDuration, 1.5, 0.051);
    EXPECT_NEAR(facts.audioDuration, 1.5, 0.03);
    EXPECT_EQ(facts.sampleRate, 48000);

    // Progress: the first report carries 0 remaining, values never fall, the last is 1.
    ASSERT_FALSE(result.progress.empty());
    EXPECT_EQ(result.progress.front().second, 0.0f);
    EXPECT_FLOAT_EQ(result.progress.back().first, 1.0f);
    for (size_t i = 1; i < result.progress.size(); ++i)
        EXPECT_LE(result.progress[i - 1].first, result.progress[i].first + 1e-6);
    // Nothing else is left in the folder.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(VevuVideoExport, WritesSessionExportsWithFractionalRatesAndInterleavedSound)
{
    const QDir folder(testsupport::makeTempFolder());
    struct Case {
        const char* name;
        const char* video;
        const char* audio;
        float fps;
        const char* videoCodec;
        const char* audioCodec;
    };
    for (const Case& c : {Case{"sync.mkv", "H264", "AAC", 29.97f, "h264", "aac"},
                          Case{"plain.avi", "MPEG-4", "MPEG Audio", 12.5f, "mpeg4", "mp2"}}) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        auto exporter = VevuVideoExport::initWithProject(makeProject({320, 240}, 1.0));
        exporter->setDisableAutoSize(true);
        StandIn standIn;
        // The session widens 150 to rows of 160.
        exporter->setSources(standIn.sources({160, 118}));
        const Result result = run(exporter, path, {150, 112}, c.fps, c.video, c.audio, 44100);
        EXPECT_EQ(result.calls, 1);
        ASSERT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
        EXPECT_EQ(exporter->exportSize(), QSizeF(160, 118));
        const exporttest::MediaFacts facts = exporttest::readBack(path);
        EXPECT_EQ(facts.videoCodec, c.videoCodec);
        EXPECT_EQ(facts.audioCodec, c.audioCodec);
        const int frames = int(std::ceil(1.0 * c.fps));
        EXPECT_EQ(facts.videoFrames, frames);
        for (size_t i = 1; i < facts.videoPts.size(); ++i)
            EXPECT_LT(facts.videoPts[i - 1], facts.videoPts[i]);
        EXPECT_NEAR(facts.audioDuration, 1.0, 0.06);
    }
}

TEST(VevuVideoExport, AudioOnlyExportsSkipThePictureAndTheSizeCheck)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("sound.mp3");
    auto exporter = VevuVideoExport::initWithProject(makeProject({320, 240}, 0.75));
    StandIn standIn;
    exporter->setSources(standIn.sources({0, 0}));
    const Result result = run(exporter, path, {0, 0}, 30, "mp3", "MP3", 44100, "Mono");
    ASSERT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
    EXPECT_TRUE(exporter->isOnlyAudio());
    EXPECT_EQ(exporter->export_fps(), 25);
    EXPECT_TRUE(standIn.times.empty());
    const exporttest::MediaFacts facts = exporttest::readBack(path);
    EXPECT_EQ(facts.audioCodec, "mp3");
    EXPECT_EQ(facts.channels, 1);
    EXPECT_NEAR(facts.audioDuration, 0.75, 0.06);
}

TEST(VevuVideoExport, RefusesBadSizesAndDestinationsBeforeTouchingAnything)
{
    const QDir folder(testsupport::makeTempFolder());
    struct Case {
        QString path;
        QSizeF size;
        QString message;
    };
    // A file where the folder should be; a folder closed to writing (root
    // writes there anyway); a folder of the system's that takes no file, not
    // even root's (its reason depends on how it is mounted).
    QFile(folder.filePath("plain")).open(QIODevice::WriteOnly);
    const QString closed = folder.filePath("closed");
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto reopen = qScopeGuard([&] { QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    std::vector<Case> cases = {
        Case{folder.filePath("a.mp4"), {0, 0}, "Export size error"},
        Case{folder.filePath("b.mp4"), {1, 720}, "Export size error"},
        Case{folder.path(), {160, 90}, "\"" + folder.path() + "\" is not a file and cannot be written over"},
        Case{folder.filePath("missing/c.mp4"), {160, 90}, "The folder \"" + folder.filePath("missing") + "\" does not exist"},
        Case{folder.filePath("plain/d.mp4"), {160, 90}, "\"" + folder.filePath("plain") + "\" is not a folder"}};
    if (getuid() != 0)
        cases.push_back(Case{closed + "/e.mp4", {160, 90}, "The folder \"" + closed + "\" cannot be written: Permission denied"});
    cases.push_back(Case{"/sys/e.mp4", {160, 90}, "The folder \"/sys\" cannot be written: "});
    for (const Case& c : cases) {
        auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 1));
        StandIn standIn;
        exporter->setSources(standIn.sources({160, 90}));
        int calls = 0;
        QVariantMap error;
        exporter->exportWithPath(c.path, c.size, 25, "H264", 500, "AAC", 128, 44100, "Stereo", {},
                                 [&](bool finished, const QVariantMap& e) {
                                     ++calls;
                                     EXPECT_FALSE(finished);
                                     error = e;
                                 });
        // Reported at once, on the caller's thread.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(error.value("domain").toString(), "vadadire");
        if (c.message.endsWith(QLatin1String(": ")))
            EXPECT_TRUE(error.value("message").toString().startsWith(c.message)) << error.value("message").toString().toStdString();
        else
            EXPECT_EQ(error.value("message").toString(), c.message);
    }
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
}

// A cancel at a third, and one while the file is being finished (the tracks
// joined, the session's trailer written): one completion, and no file left,
// hidden or not, in the destination's folder or the export's temporary one,
// but the finished file where the cancel came once it was in place (the
// progress reaches the cancel while the export goes on to its end).
TEST(VevuVideoExport, ACancelGivesOneCompletionAndNoStrayFiles)
{
    struct Case {
        const char* name;
        float at; // the progress the cancel comes at
    };
    for (const Case& c : {Case{"cancel.mp4", 0.3f}, Case{"cancel.mkv", 0.3f}, Case{"finishing.mp4", 0.99f},
                          Case{"finishing.mkv", 0.98f}}) {
        SCOPED_TRACE(c.name);
        const QDir folder(testsupport::makeTempFolder());
        const QString path = folder.filePath(c.name);
        // 200 frames: the progress is the encoder's, and the frames asked
        // for run ahead of it, by more on a loaded machine; with a short
        // project every frame could be asked for before the cancel comes.
        auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 8.0));
        exporter->setDisableAutoSize(true);
        StandIn standIn;
        exporter->setSources(standIn.sources({160, 96}));
        Result result;
        std::atomic<bool> cancelled{false};
        exporter->exportWithPath(
            path, {160, 96}, 25, "H264", 500, "AAC", 128, 44100, "Stereo",
            [&](float p, float) {
                if (p >= c.at && !cancelled.exchange(true))
                    exporter->cancel();
            },
            [&](bool finished, const QVariantMap& error) {
                // The cancel from the progress report completes on the encoder's thread.
                foundation::runOnMain([&result, finished, error] {
                    ++result.calls;
                    result.finished = finished;
                    result.error = error;
                });
            });
        waitFor(result);
        QDeadlineTimer settle(1500);
        while (!settle.hasExpired())
            testsupport::pumpMainOnce();
        EXPECT_EQ(result.calls, 1);
        // Cancelled with no file, or done with the file in place: never both.
        EXPECT_EQ(result.finished, exporter->hasLanded());
        if (!exporter->hasLanded()) {
            EXPECT_EQ(result.error.value("message").toString(), "stop export");
            EXPECT_EQ(result.error.value("domain").toString(), "com.errordomain.VadadIre");
        } else {
            EXPECT_TRUE(result.error.isEmpty());
        }
        if (c.at < 0.5f) {
            EXPECT_LT(standIn.times.size(), 200u);
            EXPECT_FALSE(exporter->hasLanded());
        }
        const QStringList left = exporter->hasLanded() ? QStringList{QString::fromLatin1(c.name)} : QStringList();
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), left);
        const QDir temporary(media::privateTemporaryFolder(QStringLiteral("ExportTempFile")));
        EXPECT_EQ(temporary.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

// An export whose process is killed leaves its hidden file beside the
// destination and its folder of temporary tracks; the clearing a start does
// removes both, at once, and nothing of a living export.
TEST(VevuVideoExport, WhatAKilledExportLeftIsClearedByTheNextStart)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("killed"));
    // The child keeps its temporaries in a folder of its own: the machine's
    // is shared with every other suite exporting at the same time.
    const QDir temporary(folder + QStringLiteral("/tmp"));
    ASSERT_TRUE(temporary.mkpath(QStringLiteral(".")));
    const auto temporaryFolders = [&] {
        return temporary.entryList({QStringLiteral("ExportTempFile-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // This process's own folder of temporaries, whose record it holds.
    const QString mine = media::privateTemporaryFolder(QStringLiteral("ExportTempFile"));
    ASSERT_FALSE(mine.isEmpty());
    testsupport::ChildProcess child;
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ExportChild.*")},
                            folder + QStringLiteral("/child.log"),
                            {QStringLiteral("TAVLO_EXPORT_UNTIL_KILLED=") + folder,
                             QStringLiteral("TAVLO_TEST_HOME=") + QDir::homePath(),
                             QStringLiteral("TMPDIR=") + temporary.path()}));
    QStringList made;
    QStringList hidden;
    const bool started = testsupport::pumpMainUntil(
        [&] {
            made = temporaryFolders();
            hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
            hidden.removeAll(QStringLiteral("child.log"));
            return !made.isEmpty() && !hidden.isEmpty() && child.output().contains("PROGRESS");
        },
        60);
    ASSERT_TRUE(started) << child.output().toStdString();
    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
    child.wait(10);
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_TRUE(hidden.front().startsWith(QStringLiteral(".long."))) << hidden.front().toStdString();
    EXPECT_EQ(made.size(), 1);

    EXPECT_GE(foundation::UnfinishedFiles::clearLeft(), 2);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList{"child.log"});
    EXPECT_EQ(temporaryFolders(), QStringList());
    EXPECT_TRUE(QFileInfo(mine).isDir());
}

// The child of the kill test: exports a long project until it is killed.
TEST(ExportChild, ExportsUntilKilled)
{
    const QString folder = qEnvironmentVariable("TAVLO_EXPORT_UNTIL_KILLED");
    if (folder.isEmpty())
        GTEST_SKIP() << "started by VevuVideoExport.WhatAKilledExportLeftIsClearedByTheNextStart";
    auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 600.0));
    exporter->setDisableAutoSize(true);
    StandIn standIn;
    exporter->setSources(standIn.sources({160, 96}));
    std::atomic<bool> told{false};
    exporter->exportWithPath(
        QDir(folder).filePath(QStringLiteral("long.mp4")), {160, 96}, 25, "H264", 500, "AAC", 128, 44100, "Stereo",
        [&](float p, float) {
            if (p > 0.001f && !told.exchange(true)) {
                std::printf("PROGRESS\n");
                std::fflush(stdout);
            }
        },
        [](bool, const QVariantMap&) {});
    testsupport::pumpMainFor(600);
}

TEST(VevuVideoExport, AFailingWriterFailsTheExport)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("nowhere.mkv");
    auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 1));
    StandIn standIn;
    exporter->setSources(standIn.sources({160, 90}));
    // No AMR encoder in this system: the session cannot open the output.
    const Result result = run(exporter, path, {160, 90}, 25, "H264", "AMR", 8000);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.error.value("domain").toString(), "vadadIRE");
    EXPECT_EQ(result.error.value("message").toString(), "FFmpeg findn't audio encoder");
    EXPECT_TRUE(standIn.times.empty());
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(VevuVideoExport, WritesAnEndlessGifWithTheFramesOfItsLength)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("loop.gif");
    auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 3.0));
    exporter->setExportMaxTime(1.0f);
    exporter->setDisableAutoSize(true);
    StandIn standIn;
    exporter->setSources(standIn.sources({48, 30}));
    Result result;
    exporter->exportGifWithPath(
        path, {48, 30}, 10, {},
        [&](bool finished, const QVariantMap& error) {
            ++result.calls;
            result.finished = finished;
            result.error = error;
        });
    waitFor(result);
    ASSERT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(exporter->gifFrameCount(), 10);
    EXPECT_EQ(exporter->currentGifFrameIndex(), 10);
    EXPECT_EQ(exporter->framesWritten(), 10) << "the pictures the GIF was given";
    // The loop still runs to the project's end.
    EXPECT_EQ(standIn.times.size(), 30u);
    const exporttest::MediaFacts facts = exporttest::readBack(path);
    EXPECT_EQ(facts.container, "gif");
    EXPECT_EQ(facts.videoFrames, 10);
    // Each frame shows 1 / 10 s: ten hundredths, the GIF's own unit.
    ASSERT_EQ(facts.videoPts.size(), 10u);
    for (size_t i = 1; i < facts.videoPts.size(); ++i)
        EXPECT_NEAR(double(facts.videoPts[i] - facts.videoPts[i - 1]) * facts.videoTimeBase, 0.1, 1e-9);
    // Repeats for ever: the looping block with a count of 0.
    QFile gif(path);
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    const QByteArray bytes = gif.readAll();
    const qsizetype loop = bytes.indexOf("NETSCAPE2.0");
    ASSERT_GE(loop, 0);
    EXPECT_EQ(bytes.mid(loop + 11, 5), QByteArray("\x03\x01\x00\x00\x00", 5));
}

// A full disk (a file-size limit stands for it) part-way through: the
// export ends once, with an error, and the old file at the destination
// is still there, untouched, with nothing beside it.
TEST(VevuVideoExport, AFullDiskFailsTheExportAndKeepsTheOldFile)
{
    for (const char* name : {"full.mp4", "full.mkv"}) {
        SCOPED_TRACE(name);
        const QDir folder(testsupport::makeTempFolder());
        const QString path = folder.filePath(name);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 2.0));
        exporter->setDisableAutoSize(true);
        StandIn standIn;
        exporter->setSources(standIn.sources({160, 96}));
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit tiny = previous;
        tiny.rlim_cur = 6000;
        setrlimit(RLIMIT_FSIZE, &tiny);
        const Result result = run(exporter, path, {160, 96}, 25, "H264", "AAC", 44100, "Stereo", 4000);
        setrlimit(RLIMIT_FSIZE, &previous);
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.finished);
        EXPECT_EQ(result.error.value("domain").toString(), "vadadIRE");
        EXPECT_FALSE(result.error.value("message").toString().isEmpty());
        // The progress never claimed the work was done.
        for (const auto& [p, remaining] : result.progress)
            EXPECT_LT(p, 1.0f);
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
    }
}

// Progress rises through the phases by their shares: the pictures to 0.9 in
// proportion to the frame times and the sound after them to 0.99 (AVI), the
// pictures with the sound between them to 0.99 (Matroska), and the pictures
// with the asset writer's sound beside them together (MP4, whose steps
// follow the two threads' timing); 1 comes with the success alone.
TEST(VevuVideoExport, ProgressRisesThroughThePhasesByTheirShares)
{
    const QDir folder(testsupport::makeTempFolder());
    struct Case {
        const char* name;
        const char* video;
        const char* audio;
        double videoShare; // 0: the sound counts beside the pictures
    };
    for (const Case& c : {Case{"phases.avi", "MPEG-4", "MPEG Audio", 0.9}, Case{"phases.mkv", "H264", "AAC", 0.99},
                          Case{"phases.mp4", "H264", "AAC", 0}}) {
        SCOPED_TRACE(c.name);
        constexpr double kDuration = 1.5;
        constexpr float kFps = 20;
        auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, kDuration));
        exporter->setDisableAutoSize(true);
        StandIn standIn;
        exporter->setSources(standIn.sources({160, 90}));
        const Result result = run(exporter, folder.filePath(c.name), {160, 90}, kFps, c.video, c.audio, 44100);
        ASSERT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
        ASSERT_GE(result.progress.size(), 10u);
        EXPECT_FLOAT_EQ(result.progress.back().first, 1.0f);
        for (size_t i = 0; i + 1 < result.progress.size(); ++i) {
            const double p = result.progress[i].first;
            EXPECT_LE(p, result.progress[i + 1].first) << i;
            EXPECT_LT(p, 1.0) << i;
            if (c.videoShare > 0 && p <= c.videoShare - 1e-4) {
                // A frame's time over the length, at the pictures' share.
                const double frames = p / c.videoShare * kDuration * kFps;
                EXPECT_NEAR(frames, std::round(frames), 1e-3) << i << ": " << p;
            } else if (c.videoShare > 0) {
                EXPECT_LE(p, 0.99 + 1e-6) << i;
            }
        }
    }
}

// The next frame is asked for as soon as the last one has come, and renders
// while that one is handed to its writer: when frame k is asked for, the
// frames before k - 1 are written and k - 1 is not yet.
TEST(VevuVideoExport, TheNextFrameRendersWhileTheLastIsHandedToItsWriter)
{
    const QDir folder(testsupport::makeTempFolder());
    for (const char* name : {"overlap.mp4", "overlap.mkv", "overlap.avi"}) {
        SCOPED_TRACE(name);
        auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 1.25));
        exporter->setDisableAutoSize(true);
        StandIn standIn;
        exporter->setSources(standIn.sources({160, 96}));
        std::vector<int64_t> writtenWhenAsked;
        standIn.onRender = [&](double) { writtenWhenAsked.push_back(exporter->framesWritten()); };
        const bool avi = QString(name).endsWith("avi");
        const Result result = run(exporter, folder.filePath(name), {160, 96}, 20, avi ? "MPEG-4" : "H264",
                                  avi ? "MPEG Audio" : "AAC", 44100);
        ASSERT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
        EXPECT_EQ(exporter->framesWritten(), 25);
        ASSERT_EQ(writtenWhenAsked.size(), 25u);
        for (size_t k = 1; k < writtenWhenAsked.size(); ++k)
            EXPECT_EQ(writtenWhenAsked[k], int64_t(k) - 1) << k;
        EXPECT_EQ(exporttest::readBack(folder.filePath(name)).videoFrames, 25);
    }
}

// A frame that never comes ends the export after the frame's wait, naming
// its time: one completion, no later frame asked for, nothing left behind.
TEST(VevuVideoExport, AFrameThatNeverComesFailsTheExportNamingItsTime)
{
    const QDir folder(testsupport::makeTempFolder());
    const QString path = folder.filePath("gap.mp4");
    auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 2.0));
    exporter->setDisableAutoSize(true);
    StandIn standIn;
    standIn.neverAt = 0.35; // frame 7 at 20 fps
    exporter->setSources(standIn.sources({160, 96}));
    const Result result = run(exporter, path, {160, 96}, 20, "H264", "AAC", 44100);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.error.value("domain").toString(), "vadadIRE");
    EXPECT_EQ(result.error.value("message").toString(), "The frame at 0.35 s did not render");
    EXPECT_EQ(standIn.times.size(), 8u);
    EXPECT_EQ(exporter->framesWritten(), 7);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
}

// A frame that takes longer than any fixed wait would allow, while the
// threads making it work, is waited for: the export ends with every frame.
TEST(VevuVideoExport, AFrameThatTakesLongWhileItsThreadsWorkIsWaitedFor)
{
    const QDir folder(testsupport::makeTempFolder());
    const QString path = folder.filePath("slow.mp4");
    auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 1.0));
    exporter->setDisableAutoSize(true);
    StandIn standIn;
    standIn.busyAt = 0.5; // frame 10 at 20 fps
    standIn.busySeconds = 12;
    exporter->setSources(standIn.sources({160, 96}));
    const Result result = run(exporter, path, {160, 96}, 20, "H264", "AAC", 44100);
    EXPECT_EQ(result.calls, 1);
    ASSERT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
    EXPECT_EQ(exporttest::readBack(path).videoFrames, 20);
}

namespace {

// Every packet of a file in the order it is stored: its stream's kind, its
// time in seconds and, for sound, its sample frames.
struct StoredPacket {
    bool audio = false;
    double time = 0;
    int frames = 0;
};

std::vector<StoredPacket> storedPackets(const QString& path)
{
    std::vector<StoredPacket> packets;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return packets;
    avformat_find_stream_info(format, nullptr);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        StoredPacket p;
        p.audio = stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        p.time = packet->pts * av_q2d(stream->time_base);
        if (p.audio && stream->codecpar->ch_layout.nb_channels > 0)
            p.frames = packet->size / (av_get_bits_per_sample(stream->codecpar->codec_id) / 8) /
                       stream->codecpar->ch_layout.nb_channels;
        packets.push_back(p);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}

} // namespace

// The sound of a Matroska export is written between its pictures: a block
// of sound that starts exactly at a picture's time (blocks of sound at
// 48 kHz meet pictures at 25 a second several times in 3.3 s) lies in the
// file before that picture, and no sound lies after a picture later than it.
TEST(VevuVideoExport, MatroskaSoundAtAPicturesTimeIsWrittenBeforeIt)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("interleaved.mkv");
    auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, 3.3));
    exporter->setDisableAutoSize(true);
    StandIn standIn;
    exporter->setSources(standIn.sources({160, 96}));
    const Result result = run(exporter, path, {160, 96}, 25, "H264", "Linear PCM", 48000);
    ASSERT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
    const std::vector<StoredPacket> packets = storedPackets(path);
    // From the file's end back: the earliest sound stored after each picture.
    double earliestSoundAfter = std::numeric_limits<double>::infinity();
    int coinciding = 0;
    for (auto p = packets.rbegin(); p != packets.rend(); ++p) {
        if (p->audio) {
            earliestSoundAfter = std::min(earliestSoundAfter, p->time);
            continue;
        }
        EXPECT_GT(earliestSoundAfter, p->time + 1e-6) << "sound of " << earliestSoundAfter
                                                      << " s stored after the picture of " << p->time << " s";
        for (const StoredPacket& other : packets)
            coinciding += other.audio && std::abs(other.time - p->time) < 1e-6;
    }
    EXPECT_GE(coinciding, 3);
}

// A file with linear PCM sound holds exactly its length's worth of sample
// frames and a picture for every frame time before its end, through the
// asset writer (MOV) and through the session (Matroska); also for an end as
// the project's file and the media's facts hold it, in single precision
// (4.8 s reads as 4.8000002 s: no picture for the 0.2 us after 4.8 s).
TEST(VevuVideoExport, APcmExportHoldsExactlyItsLengthOfSound)
{
    const QDir folder(testsupport::makeTempFolder());
    const struct {
        double length;
        int pictures;
        int64_t soundFrames;
    } lengths[] = {{1.37, 35, 65760}, {double(4.8f), 120, 230400}};
    for (const auto& l : lengths) {
        for (const char* extension : {"mov", "mkv"}) {
            SCOPED_TRACE(QStringLiteral("%1 s, %2").arg(l.length, 0, 'f', 9).arg(extension).toStdString());
            const QString path = folder.filePath(QStringLiteral("pcm-%1.%2").arg(l.pictures).arg(extension));
            auto exporter = VevuVideoExport::initWithProject(makeProject({320, 180}, l.length));
            exporter->setDisableAutoSize(true);
            StandIn standIn;
            exporter->setSources(standIn.sources({160, 96}));
            const Result result = run(exporter, path, {160, 96}, 25, "H264", "Linear PCM", 48000);
            ASSERT_TRUE(result.finished) << result.error.value("message").toString().toStdString();
            int pictures = 0;
            int64_t frames = 0;
            for (const StoredPacket& p : storedPackets(path)) {
                frames += p.audio ? p.frames : 0;
                pictures += !p.audio;
            }
            EXPECT_EQ(pictures, l.pictures);
            EXPECT_EQ(frames, l.soundFrames);
        }
    }
}
