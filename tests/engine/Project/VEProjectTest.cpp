/*
 * Checks the project object through its public calls: defaults, duration, background blur,
 * renaming on disk, the clip library, saving, copying and locking. Most clips are made by clipOn,
 * which writes straight into the project's lists, so tests that need derived state call
 * resetDuration or resetSources themselves. Tests that write to disk work in a temporary folder
 * and look at data.plist there. Scheduled work runs only when the main queue is pumped, so a test
 * has to pump before it can judge what was saved.
 */
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/EditorExport.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectBackground.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Subtitle/VEProjectSubtitle.h"

#include "support/TestSupport.h"

#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Fills in the clip first and then appends it to assetClips or annotations, as isClipSource says.
// It updates neither the duration nor the tracks' own lists, and it does not check the track
// index, so a clip may name a track the project lacks.
template <typename T>
std::shared_ptr<T> clipOn(const std::shared_ptr<VEProject>& project, int64_t track, double start, double duration)
{
    auto clip = std::make_shared<T>();
    clip->setProject(project);
    clip->setTrackIndex(track);
    clip->setStartTime(start);
    clip->setDuration(duration);
    (clip->isClipSource() ? project->assetClips() : project->annotations()).push_back(clip);
    return clip;
}

double blurOf(const std::shared_ptr<VESource>& clip)
{
    return clip->renderParameter()->backgroundFilter()->blurRadius();
}

} // namespace

TEST(VEProject, NewProjectDefaults)
{
    const auto project = VEProject::init();
    EXPECT_EQ(project->fps(), 25);
    EXPECT_EQ(project->scale(), 1);
    EXPECT_EQ(project->sampleRate(), 44100);
    EXPECT_EQ(project->channels(), 2);
    EXPECT_EQ(project->volume(), 1);
    EXPECT_EQ(project->modifyTime(), project->createTime());
    // The identity is a plain run of 13 to 18 digits, unlike a clip's hyphenated hexadecimal one.
    EXPECT_TRUE(QRegularExpression("^\\d{13,18}$").match(project->projectID()).hasMatch());
    ASSERT_EQ(project->tracks().size(), 1u);
    EXPECT_EQ(project->tracks()[0]->trackType(), VETrackTypeVideo);
    EXPECT_EQ(project->tracks()[0]->project(), project);
    EXPECT_TRUE(project->editorExport());
    EXPECT_FALSE(project->subtitle());
    EXPECT_EQ(project->videoSize(), QSizeF(1080, 1080));
    EXPECT_EQ(project->duration(), 0);
    EXPECT_EQ(project->fetchMediaType(), 0);
    EXPECT_TRUE(project->allSources().empty());
    // Zero and negative frame rates are ignored rather than clamped, so the 25 from the start must
    // still stand after both calls.
    project->setFps(0);
    project->setFps(-3);
    EXPECT_EQ(project->fps(), 25);
    project->setVideoSize(QSizeF(640, 480));
    EXPECT_EQ(project->videoSize(), QSizeF(640, 480));
}

TEST(VEProject, DurationAndMediaType)
{
    auto project = VEProject::init();
    clipOn<VEVideoSource>(project, 0, 1, 2);
    clipOn<VEAudioSource>(project, 5, 10, 4); // on no track: still counts
    project->resetDuration();
    // The duration is the latest end, not the sum: the video ends at 1 + 2 = 3 and the sound at 10
    // + 4 = 14, so 14 wins.
    EXPECT_EQ(project->duration(), 14);
    // Video and sound together give 3; an empty project gave 0 above, and sound alone gives 1
    // below.
    EXPECT_EQ(project->fetchMediaType(), 3);
    EXPECT_TRUE(project->tmpVideoSource());

    auto audioOnly = VEProject::init();
    auto audio = std::make_shared<VEAudioSource>();
    audioOnly->assetClips().push_back(audio);
    EXPECT_EQ(audioOnly->mediaTypeWithAssetClips(), 1);
    EXPECT_EQ(audioOnly->tmpAudioSource(), audio);
}

TEST(VEProject, SameFilePathIgnoresTheClipItself)
{
    auto project = VEProject::init();
    auto a = clipOn<VEVideoSource>(project, 0, 0, 1);
    a->setFilePath("/m/a.mp4");
    // The clip is in the list that is searched, so it has to be left out by identity, or a lone
    // clip would report itself as a duplicate.
    EXPECT_FALSE(project->isSameFilePathWithSource(a));
    auto b = clipOn<VEVideoSource>(project, 0, 2, 1);
    b->setFilePath("/m/a.mp4");
    EXPECT_TRUE(project->isSameFilePathWithSource(a));
    // Both clips now carry this file name; the one added first is returned.
    EXPECT_EQ(project->isSameAssetFileNameWithName("a.mp4"), a);
    EXPECT_FALSE(project->isSameAssetFileNameWithName("b.mp4"));
}

TEST(VEProject, BackgroundColourAndBlur)
{
    auto project = VEProject::init();
    project->addTrackAtIndex(0, VETrackTypeAudio); // tracks: audio 0, video 1
    project->addTrack();                           // video 2
    auto first = clipOn<VEVideoSource>(project, 1, 0, 1);
    auto upper = clipOn<VEVideoSource>(project, 2, 0, 1);
    // clipOn leaves the tracks' lists alone, so they are rebuilt here before the blur is applied
    // to clips by track.
    for (const auto& track : project->tracks())
        track->resetSources();

    project->setBlurRadius(0);
    EXPECT_EQ(blurOf(first), 0);
    project->setBlurRadius(8);
    EXPECT_EQ(project->blurRadius(), 8);
    EXPECT_EQ(blurOf(first), 8);
    // The radius reaches only the clip on track 1, the lowest video track; the clip on track 2
    // above it stays at 0.
    EXPECT_EQ(blurOf(upper), 0);

    // Plants a radius on the upper clip by hand, so that the colour change below has something to
    // clear.
    upper->renderParameter()->backgroundFilter()->setBlurRadius(5);
    project->setBackgroundColor(Qt::red);
    EXPECT_EQ(project->backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(blurOf(first), 8); // may blur and has a radius
    EXPECT_EQ(blurOf(upper), 0); // cannot show a blurred background
}

TEST(VEProject, RenameMovesTheFolderAndTheClipsInIt)
{
    const QString root = testsupport::makeTempFolder();
    const QString oldFolder = QDir(root).filePath("Old");
    QDir().mkpath(oldFolder + "/sub");
    auto project = VEProject::init();
    project->setProjectPath(oldFolder);
    ASSERT_TRUE(project->setProjectName("Old")); // a first name is only stored
    EXPECT_FALSE(QFile::exists(oldFolder + "/data.plist"));
    auto inside = clipOn<VEVideoSource>(project, 0, 0, 1);
    inside->setFilePath(oldFolder + "/clip.mp4");
    auto deeper = clipOn<VEVideoSource>(project, 0, 1, 1);
    deeper->setFilePath(oldFolder + "/sub/clip.mp4");
    auto elsewhere = clipOn<VEVideoSource>(project, 0, 2, 1);
    // A path outside the project folder is the control: the rename must leave it as it is.
    elsewhere->setFilePath("/media/clip.mp4");

    // Giving the name the project already has succeeds without moving or writing anything, hence
    // still no data.plist.
    ASSERT_TRUE(project->setProjectName("Old"));
    EXPECT_FALSE(QFile::exists(oldFolder + "/data.plist"));

    QString error;
    // A real change of name moves the folder and saves at once: data.plist is expected without
    // pumping the main queue.
    ASSERT_TRUE(project->setProjectName("New", &error)) << error.toStdString();
    const QString newFolder = QDir(root).filePath("New");
    EXPECT_EQ(project->projectPath(), newFolder);
    EXPECT_FALSE(QFileInfo::exists(oldFolder));
    EXPECT_TRUE(QFile::exists(newFolder + "/data.plist"));
    EXPECT_EQ(inside->filePath(), newFolder + "/clip.mp4");
    EXPECT_EQ(deeper->filePath(), oldFolder + "/sub/clip.mp4");
    EXPECT_EQ(elsewhere->filePath(), "/media/clip.mp4");
    // The background holds a project path of its own, which has to follow the move.
    EXPECT_EQ(project->projectBackground()->projectPath(), newFolder);
}

TEST(VEProject, RenameRefusesUnsafeNamesTakenFoldersAndFailedMoves)
{
    const QString root = testsupport::makeTempFolder();
    const QString folder = QDir(root).filePath("P");
    QDir().mkpath(folder);
    QDir().mkpath(QDir(root).filePath("Taken"));
    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->setProjectName("P");

    // Covers an empty name, the two dot names, names with a separator and a folder that already
    // exists. A refusal must fill in the error and leave both name and path as they were.
    for (const char* name : {"", "..", ".", "a/b", "../escape", "Taken"}) {
        QString error;
        EXPECT_FALSE(project->setProjectName(QString::fromLatin1(name), &error)) << name;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(project->projectName(), "P");
        EXPECT_EQ(project->projectPath(), folder);
    }
    // The refusal has to come before any writing, or the project's file would land in someone
    // else's folder.
    EXPECT_FALSE(QFile::exists(QDir(root).filePath("Taken/data.plist")));

    // A folder that cannot be moved keeps the project where it was.
    auto lost = VEProject::init();
    // This folder is never created. The first name is accepted because it is only stored, while
    // the second one needs a move, which fails for want of a folder.
    lost->setProjectPath(QDir(root).filePath("Gone"));
    lost->setProjectName("Gone");
    EXPECT_FALSE(lost->setProjectName("Back"));
    EXPECT_EQ(lost->projectPath(), QDir(root).filePath("Gone"));
    EXPECT_EQ(lost->projectName(), "Gone");
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath("Back")));
}

TEST(VEProject, LibraryAndFileOperations)
{
    const QString folder = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    auto clip = clipOn<VEVideoSource>(project, 0, 0, 1);
    project->addSourceToLibrary(clip);
    ASSERT_EQ(project->sourceLibrary().size(), 1u);
    auto entry = project->sourceLibrary()[0];
    // The library holds a copy of the clip, so the entry is another object with its own parameter
    // file name.
    EXPECT_NE(entry, clip);

    const QString parameterFile = QDir(folder).filePath(entry->parameterFileName() + ".plist");
    // Adding to the library is not relied on to write this file; an empty one is put there so that
    // removing the entry has something to delete.
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{}, parameterFile));
    project->removeSourceAtLibrary(entry);
    EXPECT_TRUE(project->sourceLibrary().empty());
    EXPECT_FALSE(QFile::exists(parameterFile));

    EXPECT_TRUE(VEProject::isExistsAtPath(folder));
    EXPECT_FALSE(VEProject::removeFileWithPath(folder + "/none"));
    // The temporary QFile is destroyed at the end of the statement, which closes the new file
    // before it is removed.
    QFile(folder + "/x").open(QIODevice::WriteOnly);
    EXPECT_TRUE(VEProject::removeFileWithPath(folder + "/x"));
}

TEST(VEProject, SubtitleAndCurrentSource)
{
    auto project = VEProject::init();
    project->addSubtitlesFormFilePath("/s.srt", 1, QFont("ArialMT", 20), QFont(), Qt::green, 0.5f, 3);
    ASSERT_TRUE(project->subtitle());
    EXPECT_EQ(project->subtitle()->alpha(), 0.5f);
    EXPECT_EQ(project->subtitle()->alignmentType(), 2);
    // The overload without an alpha replaces the earlier subtitle and starts again at alpha 1,
    // rather than keeping the 0.5 set above.
    project->addSubtitlesFormFilePath("/t.srt", 1, QFont("ArialMT", 20), QFont(), Qt::green, 3);
    EXPECT_EQ(project->subtitle()->filePath(), "/t.srt");
    EXPECT_EQ(project->subtitle()->alpha(), 1);

    auto a = clipOn<VEVideoSource>(project, 0, 0, 1);
    auto b = clipOn<VEVideoSource>(project, 0, 1, 1);
    project->setCurrentSource(a);
    project->setCurrentSource(b);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    // A null source is allowed and just clears the selection.
    project->setCurrentSource(nullptr);
    EXPECT_FALSE(b->isSelected());
}

TEST(VEProject, ScheduledSavesAreNeverDroppedAndEachIsAnswered)
{
    const QString folder = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    std::vector<bool> results;
    project->save(true, [&](bool ok) { results.push_back(ok); });
    // Asked for before the main queue has run, so both saves are pending together. Each callback
    // must still be called once; the callbacks refer to the local results, so the pump below has
    // to see both before the test ends.
    project->save(true, [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(QFileInfo(folder + "/data.plist").isFile());

    auto homeless = VEProject::init();
    // Starts as true so that a false afterwards proves the callback ran, and ran before save
    // returned. The save fails because the project has no folder.
    bool reported = true;
    homeless->save(false, [&](bool ok) { reported = ok; });
    EXPECT_FALSE(reported);
    // The modify version is set even though nothing could be written.
    EXPECT_NE(homeless->modifyVersion(), 0);
}

TEST(VEProject, ACopyTakesItsSourcesSettingsButNeverWritesIntoItsFolder)
{
    const QString folder = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->setProjectName("Source");
    project->setFps(30);
    project->setBackgroundColor(Qt::blue);
    // Type 2 gives the 1920 x 1080 size expected of the copy below.
    project->aspectRatio()->setAspectRatioType(2);
    auto clip = clipOn<VEVideoSource>(project, 0, 0, 3);
    project->addSourceToLibrary(clip);
    project->addSubtitlesFormFilePath("/s.srt", 0, QFont(), QFont(), Qt::white, 0);
    project->resetDuration();
    ASSERT_TRUE(project->save());
    // Let the source project's own scheduled rewrites land first: they stamp
    // the modification time, which would change the file across a second.
    testsupport::pumpMainFor(0.1);
    project->flushScheduledSaves();
    // Keeps the file's exact bytes, to be compared at the end of the test.
    const QByteArray before = [&] {
        QFile file(folder + "/data.plist");
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    const auto copy = project->copyProjectWithIsCopySourcePath(false);
    EXPECT_EQ(copy->fps(), 30);
    EXPECT_EQ(copy->projectPath(), folder);
    EXPECT_EQ(copy->projectName(), "Source");
    EXPECT_EQ(copy->backgroundColor(), QColor(Qt::blue));
    EXPECT_EQ(copy->videoSize(), QSizeF(1920, 1080));
    EXPECT_EQ(copy->duration(), 3);
    EXPECT_NE(copy->projectID(), project->projectID());
    // The subtitle is one thing the copy does not take over.
    EXPECT_FALSE(copy->subtitle());
    ASSERT_EQ(copy->assetClips().size(), 1u);
    // The copied clips and tracks must point to the copy; a link back to the source project would
    // send their edits there.
    EXPECT_EQ(copy->assetClips()[0]->project(), copy);
    EXPECT_EQ(copy->assetClips()[0]->projectPath(), folder);
    EXPECT_NE(copy->assetClips()[0], clip);
    EXPECT_EQ(copy->sourceLibrary().size(), 1u);
    ASSERT_EQ(copy->tracks().size(), 1u);
    EXPECT_EQ(copy->tracks()[0]->project(), copy);
    EXPECT_EQ(copy->tracks()[0]->sources().size(), 1u);

    copy->aspectRatio()->setAspectRatioType(3);
    EXPECT_EQ(project->videoSize(), QSizeF(1920, 1080));
    // The copy reports the same folder as its source, yet its save is refused, as writing would
    // replace the source project's data.plist.
    EXPECT_FALSE(copy->save());
    // Gives anything the copy may have scheduled time to run before the bytes are compared.
    testsupport::pumpMainFor(0.1);
    QFile file(folder + "/data.plist");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(VEProject, ReadersShareTheLockWhileEditsHoldItAlone)
{
    auto project = VEProject::init();
    for (int i = 0; i < 20; ++i)
        clipOn<VEVideoSource>(project, 0, i, 1);
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread reader([&] {
        // The read lock lasts for one pass of the loop, so the editing thread gets its turn
        // between passes.
        while (!stop) {
            auto lock = project->readLock();
            double latest = 0;
            for (const auto& clip : project->allSources())
                latest = std::max(latest, clip->endTime());
            (void)latest;
            ++frames;
        }
    });
    for (int i = 0; i < 200; ++i) {
        VEProject::EditLock edit(*project);
        // Nested edits on the editing thread do not deadlock.
        project->addTrack();
        // The track just added is the last one, so with two tracks this removes index 1 and the
        // project is back to one.
        project->removeTrackAtIndex(static_cast<int64_t>(project->tracks().size()) - 1);
        // Taken while this thread already holds the edit lock. It is declared after the edit lock
        // and so is released before it.
        auto lock = project->readLock();
        project->resetDuration();
    }
    // Without this wait the edits could finish before the reader had completed a pass, and the
    // test would prove nothing.
    while (frames == 0)
        std::this_thread::yield();
    stop = true;
    reader.join();
    EXPECT_EQ(project->tracks().size(), 1u);
    testsupport::pumpMainFor(0.05);
}
