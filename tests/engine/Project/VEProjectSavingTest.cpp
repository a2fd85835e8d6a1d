// Scheduled rewrites of "data.plist" (requested on the main queue, read and
// written on the writer queue), the flush at quit, the file's exact text, and
// opening folders whose files are not regular files.

#include "Core/Project/VECommentPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectBackground.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VETIFFData.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"

#include "support/TestSupport.h"

#include "platform/foundation/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QString savedDataFile(const QString& folder)
{
    return QDir(folder).filePath("data.plist");
}

// The clip count of the saved file, or -1 when it does not read.
int savedClips(const QString& folder)
{
    const auto saved = foundation::PropertyList::readDictionary(savedDataFile(folder));
    return saved ? int(saved->value("assets").toList().size()) : -1;
}

std::shared_ptr<VEVideoSource> addClip(VEProject& project, double start)
{
    auto clip = std::make_shared<VEVideoSource>();
    clip->setDuration(2);
    project.addSource(clip, start, 0, VEProject::kHandleTypeOverwrite, {});
    return clip;
}

// A project in a fresh folder whose own scheduled rewrites have landed.
std::shared_ptr<VEProject> settledProject(QString& folder)
{
    folder = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->flushScheduledSaves();
    testsupport::pumpMainFor(0.02);
    return project;
}

} // namespace

TEST(VEProjectSaving, TheRewriteIsRequestedOnTheMainQueueAndWrittenBehindIt)
{
    QString folder;
    auto project = settledProject(folder);
    addClip(*project, 0);
    addClip(*project, 3);
    // Every request of this turn, the operations' own included, shares one snapshot.
    std::vector<bool> results;
    for (int i = 0; i < 3; ++i)
        project->save(true, [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty()) << "nothing is written before the main queue runs";
    EXPECT_EQ(savedClips(folder), 0);

    // The turn that hands the project to the writer; an edit after it is
    // written by this write or by the one it schedules.
    QCoreApplication::processEvents();
    addClip(*project, 6);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    // The edit after the snapshot scheduled a rewrite of its own.
    project->flushScheduledSaves();
    EXPECT_EQ(savedClips(folder), 3);
}

TEST(VEProjectSaving, AnImmediateSaveIsNeverOvertakenByAnOlderSnapshot)
{
    QString folder;
    auto project = settledProject(folder);
    for (int i = 0; i < 40; ++i)
        addClip(*project, 2.0 * i);
    QCoreApplication::processEvents(); // the snapshot of 40 clips goes to the writer
    addClip(*project, 100);
    ASSERT_TRUE(project->save());
    EXPECT_EQ(savedClips(folder), 41);
    project->flushScheduledSaves();
    testsupport::pumpMainFor(0.02);
    EXPECT_EQ(savedClips(folder), 41);
}

TEST(VEProjectSaving, TheLastEditIsWrittenAtQuitAndOnClose)
{
    QString folder;
    auto project = settledProject(folder);
    addClip(*project, 0);
    addClip(*project, 2.5);
    // The application flushes when its event loop has ended.
    VEProject::flushAllScheduledSaves();
    EXPECT_EQ(savedClips(folder), 2);

    // Closing: the host clears the project right after an edit.
    addClip(*project, 5);
    project->clear();
    project->flushScheduledSaves();
    EXPECT_EQ(savedClips(folder), 3) << "the waiting rewrite writes the project, not an empty one";
    testsupport::pumpMainFor(0.02);
    EXPECT_EQ(savedClips(folder), 3);

    // A project let go right after an edit is still written.
    QString other;
    auto dropped = settledProject(other);
    addClip(*dropped, 1);
    dropped.reset();
    VEProject::flushAllScheduledSaves();
    EXPECT_EQ(savedClips(other), 1);
}

// A flush inside an edit (the edit lock held) cannot wait for a writer that
// reads the project: it takes the dictionary itself and returns.
TEST(VEProjectSaving, AFlushInsideAnEditReturnsAndWritesTheEdit)
{
    QString folder;
    auto project = settledProject(folder);
    addClip(*project, 0);
    QCoreApplication::processEvents(); // handed to the writer
    {
        VEProject::EditLock edit(*project);
        addClip(*project, 3);
        project->flushScheduledSaves();
    }
    project->flushScheduledSaves();
    testsupport::pumpMainFor(0.02);
    EXPECT_EQ(savedClips(folder), 2);
}

// The file's text is the writer's form of the project's dictionary, byte for
// byte, and once a project has been opened and written (a new clip's empty
// transitions read back as default ones), opening it again reads the same text.
TEST(VEProjectSaving, TheFileIsTheDictionaryByteForByteAndReadsBackToTheSameText)
{
    QString folder;
    auto project = settledProject(folder);
    project->addTrack();
    auto video = addClip(*project, 1.5);
    video->transformParameter()->setOpacity(0.35f);
    auto text = std::make_shared<VETextSource>();
    text->setText(QStringLiteral("Über <&> \"quotes\"\tand a tab"));
    text->setDuration(2.5);
    project->addSource(text, 0.5, 1, VEProject::kHandleTypeOverwrite, {});
    auto picture = std::make_shared<VEImageSource>();
    picture->setDuration(3);
    project->addSource(picture, 4, 0, VEProject::kHandleTypeOverwrite, {});
    project->addSourceToLibrary(video);
    auto fileText = [&] {
        QFile file(savedDataFile(folder));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto textOf = [](const VEProject& p) {
        return foundation::PropertyList::toData(p.projectDictionary(), foundation::PlistFormat::Xml);
    };
    ASSERT_TRUE(project->save());
    EXPECT_EQ(fileText(), textOf(*project));

    auto opened = VEProject::initWithFilePath(folder);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->allSources().size(), 3u);
    ASSERT_TRUE(opened->save());
    const QByteArray written = fileText();
    EXPECT_EQ(written, textOf(*opened));
    auto again = VEProject::initWithFilePath(folder);
    ASSERT_TRUE(again);
    EXPECT_EQ(textOf(*again), written);
}

// A save made beside the main thread: the times are stamped and a waiting
// rewrite's requests taken on the main thread, the file made and written on
// another while the main loop goes on; the file is the same text a save on
// the main thread writes, the waiting requests hear its outcome once, and
// their snapshot writes nothing after it. Edits count their requests.
TEST(VEProjectSaving, ASaveBesideTheMainThreadWritesWhatASaveWritesAndServesTheWaitingRequests)
{
    QString folder;
    auto project = settledProject(folder);
    project->addTrack();
    auto video = addClip(*project, 1.5);
    video->transformParameter()->setOpacity(0.35f);
    auto text = std::make_shared<VETextSource>();
    text->setText(QStringLiteral("Beside <&> \"the loop\""));
    text->setDuration(2.5);
    const uint64_t before = project->requestedSaves();
    project->addSource(text, 0.5, 1, VEProject::kHandleTypeOverwrite, {});
    EXPECT_GT(project->requestedSaves(), before);
    std::vector<bool> served;
    project->save(true, [&](bool ok) { served.push_back(ok); });
    auto fileText = [&] {
        QFile file(savedDataFile(folder));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    auto write = project->saveBeside();
    EXPECT_TRUE(served.empty());
    auto written = std::async(std::launch::async, write);
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return written.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30));
    EXPECT_TRUE(written.get());
    const QByteArray beside = fileText();
    EXPECT_EQ(beside, foundation::PropertyList::toData(project->projectDictionary(), foundation::PlistFormat::Xml));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !served.empty(); }));
    testsupport::pumpMainFor(0.05);
    project->flushScheduledSaves();
    EXPECT_EQ(served, std::vector<bool>{true});
    EXPECT_EQ(fileText(), beside) << "the waiting snapshot was taken into the save";

    // With nowhere to write, the work says so.
    auto nowhere = VEProject::init();
    EXPECT_FALSE(nowhere->saveBeside()());
    nowhere->clear();
}

// A save of more clips than it makes ahead of its writer: the file is the
// dictionary's text, every clip in its place, and a save whose file cannot
// be written (its name taken by a folder) says so and returns, though most
// of its clips were waiting for a writer that stopped before the first.
TEST(VEProjectSaving, ASaveOfManyClipsWritesThemInOrderAndAFailedOneReturns)
{
    QString folder;
    auto project = settledProject(folder);
    project->addTrack();
    for (int i = 0; i < 280; ++i) {
        auto clip = addClip(*project, 2.5 * i);
        clip->setTrimLocation(0.125 * (i % 7));
        project->addSourceToLibrary(clip);
    }
    const auto saveOffMain = [&] {
        auto saved = std::async(std::launch::async, [&] { return project->save(); });
        EXPECT_TRUE(testsupport::pumpMainUntil(
            [&] { return saved.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60));
        return saved.get();
    };
    // The rewrite the clips' adding asked for is written first: taken on the
    // main thread while the save runs, it would stamp a later second and land
    // after the save, and the file read here would be either.
    project->flushScheduledSaves();
    ASSERT_TRUE(saveOffMain());
    QFile file(savedDataFile(folder));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), foundation::PropertyList::toData(project->projectDictionary(), foundation::PlistFormat::Xml));
    file.close();
    EXPECT_EQ(savedClips(folder), 280);

    ASSERT_TRUE(QFile::remove(savedDataFile(folder)));
    ASSERT_TRUE(QDir().mkdir(savedDataFile(folder)));
    EXPECT_FALSE(saveOffMain());
    EXPECT_TRUE(QFileInfo(savedDataFile(folder)).isDir());
}

// The scheduled rewrite makes again only the clips that changed since the
// last one and reuses the others' text. Whatever the way a clip changed (a
// setter, a parameter object fetched and changed at once, or one held across
// a rewrite and changed after it), the file is the text of a whole new save.
TEST(VEProjectSaving, ARewriteAfterAnyKindOfChangeIsTheWholeProjectsText)
{
    QString folder;
    auto project = settledProject(folder);
    project->addTrack();
    std::vector<std::shared_ptr<VEVideoSource>> videos;
    for (int i = 0; i < 5; ++i)
        videos.push_back(addClip(*project, 2.5 * i));
    auto text = std::make_shared<VETextSource>();
    text->setText(QStringLiteral("Title"));
    text->setDuration(1.5);
    project->addSource(text, 0.5, 1, VEProject::kHandleTypeOverwrite, {});
    videos[3]->transitionParameter()->setHeadTransition(std::make_shared<VETransition>());
    videos[4]->setComments({std::make_shared<VECommentPoint>()});
    ASSERT_TRUE(project->save());

    auto rewrite = [&] {
        bool done = false;
        project->save(true, [&](bool ok) { done = ok; });
        return testsupport::pumpMainUntil([&] { return done; });
    };
    auto fileText = [&] {
        QFile file(savedDataFile(folder));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto wholeText = [&] {
        return foundation::PropertyList::toData(project->projectDictionary(), foundation::PlistFormat::Xml);
    };

    // Each case changes the project, with rewrites where its change needs
    // them; the rewrite after it must write the whole project's text.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a setter", [&] { videos[1]->setTrimLocation(0.75); }},
        {"a move", [&] { project->moveSource(videos[0], 20.5, 0, 0, VEProject::kHandleTypeOverwrite, {}); }},
        {"a parameter object changed at once", [&] { videos[2]->transformParameter()->setOpacity(0.35f); }},
        {"a kind's own object", [&] { text->textParameter()->setKern(2.5); }},
        {"an object held across a rewrite",
         [&] {
             auto transform = videos[1]->transformParameter();
             ASSERT_TRUE(rewrite());
             transform->setOpacity(0.6f);
         }},
        {"an object held across a save",
         [&] {
             auto transform = videos[0]->transformParameter();
             ASSERT_TRUE(project->save());
             transform->setOpacity(0.45f);
         }},
        {"a transition half held across a rewrite",
         [&] {
             auto head = videos[3]->transitionParameter()->headTransition();
             ASSERT_TRUE(rewrite());
             head->setTransitionType(7);
             head->setDuration(0.5);
         }},
        {"a comment held across a rewrite",
         [&] {
             auto comment = videos[4]->comments().front();
             ASSERT_TRUE(rewrite());
             comment->setTrimTime(1.25f);
         }},
        {"a kind's setter and a removal",
         [&] {
             text->setText(QStringLiteral("Second title"));
             project->removeSource(videos[2], VEProject::kHandleTypeOverwrite);
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        change();
        ASSERT_TRUE(rewrite());
        EXPECT_EQ(fileText(), wholeText());
    }
}

TEST(VEProjectSaving, ReadersAlwaysFindACompleteFile)
{
    QString folder;
    auto project = settledProject(folder);
    for (int i = 0; i < 60; ++i)
        addClip(*project, 2.0 * i);
    project->flushScheduledSaves();
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, broken{0};
    std::thread reader([&] {
        while (!stop) {
            if (savedClips(folder) < 60)
                ++broken;
            ++reads;
        }
    });
    for (int i = 0; i < 15; ++i) {
        addClip(*project, 200.0 + 2 * i);
        QCoreApplication::processEvents();
    }
    project->flushScheduledSaves();
    testsupport::pumpMainFor(0.02);
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(broken.load(), 0);
    EXPECT_EQ(savedClips(folder), 75);
}

TEST(VEProjectSaving, FilesThatAreNotRegularFilesAreNeverOpened)
{
    const QString fifoFolder = testsupport::makeTempFolder();
    ASSERT_EQ(mkfifo(savedDataFile(fifoFolder).toUtf8().constData(), 0600), 0);
    const QString zeroFolder = testsupport::makeTempFolder();
    ASSERT_TRUE(QFile::link("/dev/zero", savedDataFile(zeroFolder)));
    const QString folderFolder = testsupport::makeTempFolder();
    ASSERT_TRUE(QDir().mkpath(savedDataFile(folderFolder)));

    for (const QString& folder : {fifoFolder, zeroFolder, folderFolder}) {
        SCOPED_TRACE(folder.toStdString());
        auto opening = std::async(std::launch::async, [folder] { return bool(VEProject::initWithFilePath(folder)); });
        if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Release a reader stuck on the FIFO before failing.
            const int fd = ::open(savedDataFile(folder).toUtf8().constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            ADD_FAILURE() << "opening the folder blocked";
        }
        EXPECT_FALSE(opening.get());
    }
    // Pictures of the folder are read the same way.
    const QString cover = testsupport::makeTempFolder() + "/cover.png";
    ASSERT_EQ(mkfifo(cover.toUtf8().constData(), 0600), 0);
    EXPECT_TRUE(imageWithContentsOfFile(cover).isNull());
    EXPECT_TRUE(imageWithContentsOfFile("/dev/zero").isNull());
}

TEST(VEProjectSaving, TheLibraryScanSkipsFoldersItCannotRead)
{
    auto manager = VEProjectManager::defaultManager();
    const QString library = manager->projectDirectory();
    const QString blocked = QDir(library).filePath("Blocked FIFO");
    ASSERT_TRUE(QDir().mkpath(blocked));
    ASSERT_EQ(mkfifo(savedDataFile(blocked).toUtf8().constData(), 0600), 0);
    const auto readable = manager->createProjectWithName("Readable After FIFO");
    ASSERT_TRUE(readable);
    ASSERT_TRUE(readable->save());

    auto scan = std::async(std::launch::async, [manager] {
        bool found = false;
        for (const auto& project : manager->resetProjectInfos())
            found = found || project->projectName() == "Readable After FIFO";
        return found;
    });
    if (scan.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        const int fd = ::open(savedDataFile(blocked).toUtf8().constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << "the scan blocked";
    }
    EXPECT_TRUE(scan.get());
    QDir(blocked).removeRecursively();
}

// The baseline TIFF the project wrote before: little-endian, one strip of
// straight RGBA, unassociated alpha. Pictures saved so must read the same.
QByteArray olderTiff(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    const uint32_t width = uint32_t(image.width()), height = uint32_t(image.height());
    QByteArray out("II*\0", 4);
    auto put16 = [&](uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    const int entries = 11;
    const uint32_t bitsAt = 8 + 2 + entries * 12 + 4, pixelsAt = bitsAt + 8;
    put32(8);
    put16(entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put16(tag);
        put16(type);
        put32(count);
        if (type == 3 && count == 1) {
            put16(uint16_t(value));
            put16(0);
        } else {
            put32(value);
        }
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 4, bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, pixelsAt);
    entry(277, 3, 1, 4);
    entry(278, 4, 1, height);
    entry(279, 4, 1, width * height * 4);
    entry(284, 3, 1, 1);
    entry(338, 3, 1, 2);
    put32(0);
    for (int i = 0; i < 4; ++i)
        put16(8);
    for (uint32_t y = 0; y < height; ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(int(y))), int(width * 4));
    return out;
}

TEST(VEProjectSaving, PicturesWrittenBeforeReadTheSame)
{
    QImage picture(5, 3, QImage::Format_RGBA8888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixelColor(x, y, QColor(40 * x + 7, 90 * y + 11, 200 - 30 * x, 60 + 50 * y));
    // The plug-in hands 8-bit straight alpha back premultiplied, which is how
    // the pictures are drawn: compared there, every pixel is the same.
    const QImage drawn = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QByteArray& bytes : {olderTiff(picture), tiffRepresentation(picture)}) {
        ASSERT_TRUE(bytes.startsWith(QByteArray("II*\0", 4)));
        const QImage back = imageWithData(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(back.size(), picture.size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(back.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
    }
    // An opaque picture is written without alpha and reads back opaque.
    QImage opaque(4, 2, QImage::Format_RGB32);
    opaque.fill(QColor(12, 34, 56));
    const QImage back = imageWithData(tiffRepresentation(opaque));
    ASSERT_EQ(back.size(), QSize(4, 2));
    EXPECT_EQ(back.pixelColor(3, 1), QColor(12, 34, 56));
}
