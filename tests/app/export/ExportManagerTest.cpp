// The export driver: unique names, the file name kept inside the export
// folder, the size handed to the encoder, and real exports of a one-second
// project that finish, fail with a message or are cancelled without a trace.
#include "export/ExportManager.h"

#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"
#include "ExportTestProject.h"
#include "export/ExportItem.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"
#include "shell/GeneralSettings.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct Run {
    std::shared_ptr<ExportItem> item;
    std::vector<float> progress;
    std::vector<float> remaining; // the job's estimate at each report
    int finished = 0;
    int failed = 0;
    QString message;
    QString written; // the file the end handed back
};

std::shared_ptr<EditorExportParams> mp4(QSizeF size)
{
    auto p = std::make_shared<EditorExportParams>();
    p->exportType = "Video";
    p->videoFormart = "MP4";
    p->video_codes = "H264";
    p->video_bitrates = "2400";
    p->audio_codes = "AAC";
    p->audio_bitrates = "128";
    p->sample_rates = "44100";
    p->channels = "Stereo";
    p->frame_rates = "25";
    p->videoSize = size;
    return p;
}

// Starts an export of the project into `folder` under `name` and installs
// the handlers in the same turn, as the editor does.
std::shared_ptr<Run> start(const std::shared_ptr<VEProject>& project, const QString& folder, const QString& name,
                           std::shared_ptr<EditorExportParams> params)
{
    auto settings = std::make_shared<TavloEditorExport>();
    settings->exportFilePath = folder;
    settings->exportFileName = name;
    project->setEditorExport(settings);
    auto run = std::make_shared<Run>();
    run->item = std::make_shared<ExportItem>(project);
    run->item->setOutputParams(std::move(params));
    auto& manager = ExportManager::defaultManager();
    manager.beginExportWithItem(run->item);
    manager.exportProgressHandler = [run](const std::shared_ptr<ExportItem>& item, float p) {
        run->progress.push_back(p);
        run->remaining.push_back(item->remainingTime);
    };
    manager.exportFinished = [run](const QString& path) {
        ++run->finished;
        run->written = path;
    };
    manager.exportFailed = [run](const std::shared_ptr<ExportItem>&, const QString& m) {
        ++run->failed;
        run->message = m;
    };
    return run;
}

// A file of someone else's in the export folder, which no export may touch.
bool writeOthersFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("keep") == 4;
}

bool ended(const Run& run)
{
    return run.item->status == ExportItem::Finished || run.item->status == ExportItem::Failed;
}

} // namespace

TEST(ExportNames, UniqueNamesDropAnEarlierNumberAfterTheFirstSeparator)
{
    struct Case {
        QStringList existing;
        const char* wanted;
        const char* expected;
    } cases[] = {
        {{}, "Movie.mp4", "Movie.mp4"},
        {{"Movie.mp4"}, "Movie.mp4", "Movie-1.mp4"},
        {{"Movie.mp4", "Movie-1.mp4"}, "Movie.mp4", "Movie-2.mp4"},
        {{"Trip-3.mp4"}, "Trip-3.mp4", "Trip-1.mp4"},
        {{"a-b-3.mp4"}, "a-b-3.mp4", "a-b-3-1.mp4"},
        {{"Trip-.mp4"}, "Trip-.mp4", "Trip--1.mp4"},
        {{"clip"}, "clip", "clip-1"},
        {{"sub/Movie.mp4"}, "Movie.mp4", "Movie.mp4"},
        {{"Movie.MP4"}, "Movie.mp4", "Movie.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportManager::validNameForContents(c.existing, QStringLiteral("-"), c.wanted), c.expected)
            << c.wanted;
    EXPECT_EQ(ExportManager::validNameForContents({"Movie.mp4"}, std::nullopt, "Movie.mp4"), "Movie 1.mp4");
}

TEST(ExportNames, TheNameIsOneComponentAndTheSizeEvenOrRefused)
{
    const std::pair<const char*, const char*> names[] = {
        {"Trip", "Trip"}, {"../../evil", "..-..-evil"}, {"/etc/passwd", "-etc-passwd"}, {"..", "Untitled"},
        {".", "Untitled"}, {"", "Untitled"}, {"a..b", "a..b"}};
    for (const auto& [in, out] : names)
        EXPECT_EQ(ExportManager::safeFileName(in), out) << in;

    struct Size {
        QSizeF in;
        std::optional<QSizeF> out;
    } sizes[] = {{{0, 0}, std::nullopt},
                 {{480.0 / 9 * 16, 480}, QSizeF(854, 480)},
                 {{1279, 721}, QSizeF(1280, 722)},
                 {{1, 1}, QSizeF(2, 2)},
                 {{0, 720}, std::nullopt},
                 {{1280, 0}, std::nullopt},
                 {{-4, 720}, std::nullopt},
                 {{qInf(), 720}, std::nullopt}};
    for (const auto& s : sizes)
        EXPECT_EQ(ExportManager::encodedSize(s.in), s.out) << s.in.width() << "x" << s.in.height();
    // A file of sound alone takes no picture size.
    EXPECT_EQ(ExportManager::encodedSize(QSizeF(0, 0), false), QSizeF(1024, 768));
    EXPECT_EQ(ExportManager::extensionForFormat("WavPack"), "wv");
    EXPECT_EQ(ExportManager::extensionForFormat("MKV"), "mkv");
}

TEST(ExportDriver, ExportsUnderAFreeNameReportingProgressThenTheEnd)
{
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("exports"));
    ASSERT_TRUE(writeOthersFile(folder + "/Movie.mp4"));

    auto run = start(project, folder, "Movie", mp4(QSizeF(480.0 / 9 * 16, 480)));
    EXPECT_EQ(run->item->status, ExportItem::Exporting);
    EXPECT_EQ(run->item->exportPath, folder + "/Movie-1.mp4");
    EXPECT_EQ(project->editorExport()->exportFileName, "Movie") << "the settings keep the name asked for";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ended(*run); }, 120));
    EXPECT_EQ(run->item->status, ExportItem::Finished);
    EXPECT_FLOAT_EQ(run->item->progress, 1.0f);
    EXPECT_EQ(run->finished, 1);
    EXPECT_EQ(run->failed, 0);
    ASSERT_FALSE(run->progress.empty());
    EXPECT_TRUE(std::is_sorted(run->progress.begin(), run->progress.end()));
    // The estimate starts at 0, is above 0 while the export runs, and is 0
    // again when it is done.
    EXPECT_EQ(run->remaining.front(), 0.0f);
    EXPECT_GT(*std::max_element(run->remaining.begin(), run->remaining.end()), 0.0f);
    EXPECT_EQ(ExportManager::defaultManager().currentExportPath(), folder + "/Movie-1.mp4");
    EXPECT_EQ(run->written, folder + "/Movie-1.mp4") << "the end hands back the file written";

    const auto probe = exporttestproject::probe(folder + "/Movie-1.mp4");
    EXPECT_EQ(probe.videoCodec, "h264");
    EXPECT_EQ(probe.audioCodec, "aac");
    EXPECT_EQ(probe.width, 854);
    EXPECT_EQ(probe.height, 480);
    EXPECT_NEAR(probe.fps, 25, 0.01);
    EXPECT_NEAR(probe.duration, 1.0, 0.1);
    QFile kept(folder + "/Movie.mp4");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
}

TEST(ExportDriver, ANameWithSeparatorsStaysInTheFolderAndABadSizeFailsWithAMessage)
{
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    const QString root = testsupport::makeTempFolder(QStringLiteral("exportsroot"));
    const QString folder = root + "/inner";
    QDir().mkpath(folder);

    auto run = start(project, folder, "../outside", mp4(QSizeF(0, 720)));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ended(*run); }, 30));
    EXPECT_EQ(run->item->status, ExportItem::Failed);
    EXPECT_EQ(run->failed, 1);
    EXPECT_EQ(run->finished, 0);
    EXPECT_TRUE(run->message.contains("0 × 720")) << run->message.toStdString();
    EXPECT_EQ(QDir(root).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"inner"});
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(QFileInfo(run->item->exportPath).fileName(), "..-outside.mp4");
    EXPECT_EQ(project->editorExport()->exportFileName, "../outside");
}

// The driver's messages are in the interface language, as the rest of the program's texts.
TEST(ExportDriver, AFailureIsReportedInTheInterfaceLanguage)
{
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("exportschinese"));
    GeneralSettings::defaults().setLanguage(QStringLiteral("简体中文"));
    auto run = start(project, folder, "Odd", mp4(QSizeF(1280, 0)));
    const bool over = testsupport::pumpMainUntil([&] { return ended(*run); }, 30);
    GeneralSettings::defaults().setLanguage(QString());
    ASSERT_TRUE(over);
    EXPECT_EQ(run->message, QStringLiteral("导出尺寸 1280 × 0 有一边没有像素。请选择其他分辨率。"));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST(ExportDriver, ACancelRightAfterTheStartLeavesNoFileAndCallsNoHandler)
{
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("cancelled"));
    auto run = start(project, folder, "Gone", mp4(QSizeF(320, 180)));
    ExportManager::defaultManager().cancelExportWithItem(run->item);
    EXPECT_EQ(ExportManager::defaultManager().exportItem(), nullptr);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ended(*run); }, 30));
    testsupport::pumpMainFor(0.2);
    EXPECT_EQ(run->item->status, ExportItem::Failed);
    EXPECT_FLOAT_EQ(run->item->progress, 0.0f);
    EXPECT_EQ(run->finished, 0);
    EXPECT_EQ(run->failed, 0);
    EXPECT_TRUE(QDir(folder).isEmpty()) << QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(",").toStdString();
}

// The export under a free name is the one a cancel deletes: the file that
// had the name asked for is someone else's and stays.
TEST(ExportDriver, ACancelUnderAFreeNameKeepsTheFileThatHadTheName)
{
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("cancelfree"));
    ASSERT_TRUE(writeOthersFile(folder + "/Taken.mp4"));
    auto run = start(project, folder, "Taken", mp4(QSizeF(320, 180)));
    EXPECT_EQ(run->item->exportPath, folder + "/Taken-1.mp4");
    ExportManager::defaultManager().cancelExportWithItem(run->item);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ended(*run); }, 30));
    testsupport::pumpMainFor(0.2);
    EXPECT_EQ(run->finished, 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Taken.mp4"});
    QFile kept(folder + "/Taken.mp4");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
}

// A picture export whose size could not be worked out (0 x 0) is refused
// with a message rather than written at a stand-in size of another shape.
TEST(ExportDriver, APictureWithoutASizeFailsWithAMessage)
{
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("nosize"));
    auto run = start(project, folder, "Shapeless", mp4(QSizeF(0, 0)));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ended(*run); }, 30));
    EXPECT_EQ(run->failed, 1);
    EXPECT_TRUE(run->message.contains("0 × 0")) << run->message.toStdString();
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// A cancel that comes once the file is complete and in place (the click on
// its way while the export ended) leaves the finished file where it is, and
// the export ends as done: never a kept file with a cancelled export.
TEST(ExportDriver, ACancelAfterTheFileLandedKeepsIt)
{
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("landed"));
    auto run = start(project, folder, "Kept", mp4(QSizeF(320, 180)));
    // The main queue is not run meanwhile, so the end is not yet relayed
    // when the cancel comes (the export's own steps wait at most a second for it).
    const auto engine = run->item->videoExport();
    QDeadlineTimer deadline(120000);
    while (!engine->hasLanded() && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(engine->hasLanded());
    EXPECT_FALSE(ExportManager::defaultManager().cancelExportWithItem(run->item));
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(run->finished, 1);
    EXPECT_EQ(run->failed, 0);
    EXPECT_EQ(run->item->status, ExportItem::Finished);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Kept.mp4"});
    EXPECT_NEAR(exporttestproject::probe(folder + "/Kept.mp4").duration, 1.0, 0.1);
}
