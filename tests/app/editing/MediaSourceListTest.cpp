/*
 * Checks the media list, folder tree, markers and clip paths of a project against real files in
 * temporary folders. A test typically writes a property list or media files, loads them through
 * ProjectEditorState, and compares both the objects in memory and what is on disk afterwards. The
 * undo tests hand a finished change to the shared history, call endPass to close the step, and
 * then replay it. ProjectEditorState::of gives the state that belongs to the project, so a
 * reference taken once is used again after later loads and replays.
 */
#include "projects/ProjectEditorState.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "projects/TrackMarkManager.h"

#include "EditFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

using editfixture::makeProject;

namespace {

// One byte is enough where just the file's existence counts; it is not a readable image. A failed
// assertion leaves this helper, not the test that called it.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// An entry as the saved list holds it. Without a folder the key is left out altogether, which is
// how the tests get an item that names no folder.
QVariantMap item(const QString& id, const QString& path, const QString& folder = QString())
{
    QVariantMap d{{QStringLiteral("kMediaSourceIDKey"), id},
                  {QStringLiteral("kMediaSourceFilePathKey"), path},
                  {QStringLiteral("kMediaSourceFileNameKey"), QFileInfo(path).fileName()},
                  {QStringLiteral("kMediaSourceDurationKey"), QStringLiteral("2.500000")}};
    if (!folder.isEmpty())
        d.insert(QStringLiteral("kMediaSourceFolderIDKey"), folder);
    return d;
}

// endPass stays empty until the history asks for a group boundary, so a test calls it after
// recording a step.
class MediaList : public editfixture::HistoryTest {};

} // namespace

// The first list is written by hand, so loading is checked apart from saving; a save and a second
// load then complete the round trip.
TEST_F(MediaList, SavesAndLoadsTheListAndTheEditorFields)
{
    auto project = makeProject(1, 2);
    const QString folder = project->projectPath();
    ASSERT_TRUE(foundation::PropertyList::writeFile(
        QVariantMap{{QStringLiteral("mediaSourcesKey"),
                     QVariantList{item("m2", folder + "/b.mov", "0000000000000002"), item("m1", folder + "/a.png")}},
                    {QStringLiteral("EditorInfo"), QVariantMap{{QStringLiteral("ProjectCurrentTime"), "12.5"}}}},
        folder + "/mediaSource.plist"));
    ProjectEditorState::load_MediaSourceInfo(*project);
    auto& state = ProjectEditorState::of(*project);
    ASSERT_EQ(state.mediaSources.size(), 2u);
    EXPECT_EQ(state.mediaSources[0]->mediaSourceID, "m2");
    EXPECT_EQ(state.mediaSources[0]->folderID, "0000000000000002");
    EXPECT_EQ(state.mediaSources[1]->folderID, "0000000000000000"); // no folder: "Project Media"
    // The written file has no such value, so this is the default, as is the timeline value of 0.5
    // below.
    EXPECT_EQ(state.project_editTime, "0");
    ASSERT_TRUE(state.editorInfo);
    EXPECT_FLOAT_EQ(state.editorInfo->projectCurrentTime, 12.5F);
    EXPECT_FLOAT_EQ(state.editorInfo->timelineValue, 0.5F);

    state.mediaSources[1]->fileName = QStringLiteral("renamed");
    state.showFetchAlert = QStringLiteral("YES");
    ASSERT_TRUE(ProjectEditorState::save_MediaSourceInfo(*project));
    // With the list emptied, the items checked next can only come from the file.
    state.mediaSources.clear();
    ProjectEditorState::load_MediaSourceInfo(*project);
    ASSERT_EQ(state.mediaSources.size(), 2u);
    EXPECT_EQ(state.mediaSources[1]->fileName, "renamed");
    // The duration comes back as the same text, with its six decimals, although the item was
    // changed and saved in between.
    EXPECT_EQ(state.mediaSources[1]->storedInfo.value("kMediaSourceDurationKey"), "2.500000");
    EXPECT_EQ(state.showFetchAlert, "YES");

    // A folder the file cannot be written to: the save says so.
    project->setProjectPath(folder + "/mediaSource.plist/inside");
    // The folder would lie beneath a regular file, so it cannot be created whatever rights the
    // user has.
    EXPECT_FALSE(ProjectEditorState::save_MediaSourceInfo(*project));
}

TEST_F(MediaList, CraftedIdsAndThumbnailPathsNeverReachOutsideTheFolder)
{
    const QString parent = testsupport::makeTempFolder(QStringLiteral("crafted"));
    const QString folder = parent + "/work";
    QDir().mkpath(folder);
    auto project = makeProject(1, 2);
    // makeProject picks a folder of its own; the project is moved one level down so that the
    // parent can hold files outside it.
    project->setProjectPath(folder);
    // From the working folder, the id "../evil" followed by "_thumb.png" would name exactly this
    // file.
    const QString outside = parent + "/evil_thumb.png";
    const QString deeper = parent + "/x/a/b_thumb.png";
    touch(outside);
    touch(deeper);
    touch(folder + "/ok_thumb.png");
    ASSERT_TRUE(foundation::PropertyList::writeFile(
        QVariantMap{{QStringLiteral("mediaSourcesKey"),
                     QVariantList{item("../evil", parent + "/m.mov"), item("a/b", parent + "/n.mov"),
                                  item("..\\evil", parent + "/o.mov"), item("ok", folder + "/p.mov")}}},
        folder + "/mediaSource.plist"));
    ProjectEditorState::load_MediaSourceInfo(*project);
    auto& state = ProjectEditorState::of(*project);
    // Three of the four ids contain a slash or a backslash. Their entries are dropped whole, not
    // loaded without a thumbnail.
    ASSERT_EQ(state.mediaSources.size(), 1u);
    EXPECT_EQ(state.mediaSources[0]->thumbImg_FilePath, folder + "/ok_thumb.png");

    // A thumbnail path that another part set outside the folder is never deleted.
    auto stray = std::make_shared<TLMediaSource>();
    // The thumbnail path given to this item starts with the project folder as text and leaves it
    // through "..", so comparing prefixes alone would accept it.
    stray->mediaSourceID = QStringLiteral("stray");
    stray->filePath = parent + "/q.mov";
    stray->thumbImg_FilePath = folder + "/../evil_thumb.png";
    state.mediaSources.push_back(stray);
    // The item itself is deleted and the call succeeds, while the file its thumbnail path leads to
    // must survive. The next deletion shows the opposite case, where the thumbnail lies inside the
    // folder and goes too.
    EXPECT_TRUE(ProjectEditorState::deleteMediaSourceWithPath(*project, parent + "/q.mov"));
    EXPECT_TRUE(ProjectEditorState::deleteMediaSourceWithPath(*project, folder + "/p.mov"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/ok_thumb.png"));

    // Nor does an undone media deletion write a thumbnail there.
    stray->thumbImg = QImage(4, 3, QImage::Format_RGB32);
    // The item now has an image as well as a path, so a missing file after the undo cannot be put
    // down to having nothing to write.
    stray->thumbImg_FilePath = parent + "/written_thumb.tiff";
    history.deleteMediaSources({stray}, project);
    endPass();
    history.undo();
    EXPECT_FALSE(QFileInfo::exists(parent + "/written_thumb.tiff"));
    // The item returns to the list even though its thumbnail was not written.
    EXPECT_EQ(state.mediaSources.size(), 1u);
    history.redo();
    EXPECT_TRUE(state.mediaSources.empty());

    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(deeper));
    // Listing the parent's files also catches a thumbnail written there under an unexpected name;
    // the subfolders are not part of the list.
    EXPECT_EQ(QDir(parent).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"evil_thumb.png"});
}

TEST_F(MediaList, UndoOfAMediaDeletionRewritesTheThumbnailAndRedoDeletesIt)
{
    auto project = makeProject(1, 2);
    auto& state = ProjectEditorState::of(*project);
    auto media = std::make_shared<TLMediaSource>();
    media->mediaSourceID = QStringLiteral("m7");
    media->thumbImg = QImage(6, 4, QImage::Format_RGB32);
    media->thumbImg.fill(Qt::red);
    media->thumbImg_FilePath = ProjectEditorState::thumbnailPath(*project, media->mediaSourceID);
    // The list never held this item and the test wrote no thumbnail for it, so what the undo
    // brings back comes from the step: the item and the image it keeps in memory.
    history.deleteMediaSources({media}, project);
    endPass();
    history.undo();
    ASSERT_EQ(state.mediaSources.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(media->thumbImg_FilePath));
    // Reading the size back proves that a complete image was written, not merely a file of that
    // name.
    EXPECT_EQ(QImage(media->thumbImg_FilePath).size(), QSize(6, 4));
    history.redo();
    EXPECT_TRUE(state.mediaSources.empty());
    EXPECT_FALSE(QFileInfo::exists(media->thumbImg_FilePath));
    state.mediaSources.clear();
    ProjectEditorState::load_MediaSourceInfo(*project);
    EXPECT_TRUE(state.mediaSources.empty()); // the replay wrote the list
}

TEST_F(MediaList, CleanUpKeepsFilesThatAClipOrAMediaItemUses)
{
    auto project = makeProject(1, 2);
    const QString texture = project->projectPath() + "/texture";
    // One file for each reason to stay, and one with none: a clip's path, a media item's path, a
    // clip's source id, and "stale.png", which nothing refers to.
    for (const char* name : {"used.png", "listed.png", "idname", "stale.png"})
        touch(texture + "/" + name);
    touch(project->projectPath() + "/SeparateAudio/stale.m4a");
    auto clip = editfixture::clipOn(project, 1, 0.5, 2);
    clip->setFilePath(texture + "/used.png");
    auto named = editfixture::clipOn(project, 2, 0.5, 2);
    // This clip gets no file path; the file is kept because its name equals the source id.
    named->setSourceID(QStringLiteral("idname"));
    auto media = std::make_shared<TLMediaSource>();
    media->filePath = texture + "/listed.png";
    // The list is set in memory and not saved, so the cleanup has to look at the current state and
    // not at the file.
    ProjectEditorState::of(*project).mediaSources = {media};
    ProjectEditorState::removeUnUsedThirdSources(*project);
    ProjectEditorState::removeUnsUsedThirdSoundSources(*project);
    QStringList left = QDir(texture).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"idname", "listed.png", "used.png"}));
    EXPECT_FALSE(QFileInfo::exists(project->projectPath() + "/SeparateAudio/stale.m4a"));
}

TEST_F(MediaList, AnEmptyFolderTreeGetsTheFixedFoldersAndTheTreeIsSavedWithTheList)
{
    auto project = makeProject(1, 2);
    // The file exists but its array is empty, which must lead to the fixed folders and not to an
    // empty tree.
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{QStringLiteral("foldersArr"), QVariantList()}},
                                                    project->projectPath() + "/folderInfo.plist"));
    ProjectEditorState::load_MediaSourceInfo(*project);
    auto folders = ProjectEditorState::of(*project).folderManager;
    ASSERT_TRUE(folders);
    QStringList top;
    // Joining id and name lets one comparison check the ids, the names and the order together.
    for (const auto& folder : folders->allFolders())
        top << folder->folderID + " " + folder->folderName;
    EXPECT_EQ(top, (QStringList{"0000000000000001 Favorite", "0000000000000000 Project Media",
                                "0000000000000002 Untitled folder"}));
    const auto untitled = folders->allFolders()[2];
    EXPECT_TRUE(untitled->isExpand);
    ASSERT_EQ(untitled->subFolders.size(), 1u);
    EXPECT_EQ(untitled->subFolders[0]->folderID, "0000000000000003");
    EXPECT_EQ(untitled->subFolders[0]->folderName, "Folder");
    EXPECT_EQ(untitled->subFolders[0]->folderLevel, 1);

    folders->setSelectFolder(untitled);
    untitled->folderName = QStringLiteral("Trips");
    ASSERT_TRUE(ProjectEditorState::saveEditorInfo(*project));
    // A second manager reads the tree from disk and shares no folder objects with the first, so
    // the rename can only have come through the file.
    TLFolderManager reread(project->projectPath());
    ASSERT_EQ(reread.allFolders().size(), 3u);
    EXPECT_EQ(reread.allFolders()[2]->folderName, "Trips");
    // The link to the parent is weak, so parent and child do not keep each other alive. It has to
    // point at the newly read parent, and the selection likewise at a folder of the new tree.
    EXPECT_EQ(reread.allFolders()[2]->subFolders[0]->upperFolder.lock(), reread.allFolders()[2]);
    EXPECT_EQ(reread.selectFolder(), reread.allFolders()[2]);
}

TEST_F(MediaList, UndoOfAFolderDeletionPutsFolderAndItemsBackAndRedoRemovesThemAgain)
{
    auto project = makeProject(1, 2);
    ProjectEditorState::load_MediaSourceInfo(*project);
    auto& state = ProjectEditorState::of(*project);
    auto& folders = *state.folderManager;
    const auto untitled = folders.allFolders()[2];
    const auto sub = untitled->subFolders[0];
    auto kept = std::make_shared<TLMediaSource>();
    kept->mediaSourceID = QStringLiteral("k1");
    auto gone = std::make_shared<TLMediaSource>();
    gone->mediaSourceID = QStringLiteral("g1");
    gone->folderID = sub->folderID;
    gone->thumbImg = QImage(5, 3, QImage::Format_RGB32);
    gone->thumbImg_FilePath = ProjectEditorState::thumbnailPath(*project, gone->mediaSourceID);
    // This is the state after the folder's deletion: the item inside the folder is gone from the
    // list and the other remains.
    state.mediaSources = {kept};

    std::vector<int64_t> handles;
    std::vector<std::shared_ptr<TLFolder>> shown;
    // Records what the undo and the redo announce. The lambda captures locals by reference, so the
    // observer is removed before the test ends.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        VEUndoRedoManager::kUndoRedoNotification, [&](const foundation::Notification& note) {
            const auto model = note.objectAs<VEUndoRedoModel>();
            handles.push_back(model->undoRedoModelProjectHandleType);
            shown.push_back(model->data2As<std::shared_ptr<TLFolder>>());
        });
    bool reported = false;
    // The folder is taken out here, before the step is recorded; the callback receives the ids
    // that were really removed, which is why the fixed folders below give an empty list.
    folders.removeFolders({sub}, [&](const QStringList& ids) { reported = ids == QStringList{sub->folderID}; });
    EXPECT_TRUE(reported);
    // The fixed folders stay whatever is asked.
    folders.removeFolders({folders.defaultMediaFolder(), folders.defaultCollectFolder()},
                          [](const QStringList& ids) { EXPECT_TRUE(ids.isEmpty()); });
    // The step also names the item that never left the list. The undo must therefore add just the
    // missing one, giving two entries and not three.
    history.deleteTLFolder(sub, {kept, gone}, project);
    endPass();

    history.undo();
    EXPECT_EQ(untitled->subFolders, (TLFolder::FolderList{sub}));
    EXPECT_EQ(state.mediaSources, (std::vector<std::shared_ptr<TLMediaSource>>{kept, gone}));
    EXPECT_TRUE(QFileInfo::exists(gone->thumbImg_FilePath));
    state.mediaSources.clear();
    ProjectEditorState::load_MediaSourceInfo(*project);
    EXPECT_EQ(state.mediaSources.size(), 2u); // the undo wrote the list
    // Loading built new item objects, while the step refers to the old ones, so those go back into
    // the list before the redo.
    state.mediaSources = {kept, gone};

    history.redo();
    EXPECT_TRUE(untitled->subFolders.empty());
    EXPECT_TRUE(state.mediaSources.empty()); // every item the step names goes
    EXPECT_FALSE(QFileInfo::exists(gone->thumbImg_FilePath));
    EXPECT_EQ(folders.allFolders().size(), 3u);
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    // Two entries mean one notification for the undo and one for the redo, with the same handle
    // type and the same folder object.
    EXPECT_EQ(handles, (std::vector<int64_t>{8, 8}));
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<TLFolder>>{sub, sub}));
}

TEST_F(MediaList, MarkerStepsTakeOutAndPutBackTheSameMarkers)
{
    auto project = makeProject(1, 2);
    ProjectEditorState::load_MediaSourceInfo(*project);
    auto& marks = *ProjectEditorState::of(*project).trackMarkManager;
    auto mark = [](const char* id, double time) {
        auto m = std::make_shared<TrackMark>();
        m->markID = QString::fromLatin1(id);
        m->markTime = time;
        return m;
    };
    const auto a = mark("20261218031500", 1.5);
    const auto b = mark("20261218031501", 0.5);
    const auto twin = mark("20261218031500", 7.0); // a's id: not added again
    marks.addTrackMarks({a, b, twin, b});
    // The marker at 0.5 stays behind the one at 1.5: the list keeps the order of adding, not of
    // time.
    ASSERT_EQ(marks.allMarks(), (TrackMarkManager::MarkList{a, b}));
    marks.deleteTrackMarks({twin}); // equal id, other object: stays
    ASSERT_EQ(marks.allMarks().size(), 2u);

    // The markers are already in the list; this records the step for undo. The removal below
    // follows the same order, first the change and then its record.
    history.addTrackMarks({a, b}, project);
    endPass();
    marks.deleteTrackMark(b);
    history.removeTrackMarks({b}, project);
    endPass();
    history.undo(); // b back, at the end
    EXPECT_EQ(marks.allMarks(), (TrackMarkManager::MarkList{a, b}));
    history.undo(); // the addition undone
    EXPECT_TRUE(marks.allMarks().empty());
    // Two steps were undone, so the first redo repeats the addition of both markers and the second
    // the removal of one.
    history.redo();
    EXPECT_EQ(marks.allMarks(), (TrackMarkManager::MarkList{a, b}));
    history.redo();
    EXPECT_EQ(marks.allMarks(), (TrackMarkManager::MarkList{a}));
}

TEST_F(MediaList, ImageItemsWithoutThumbnailGetOneFittedInto384By399WhenLoaded)
{
    auto project = makeProject(1, 2);
    const QString folder = project->projectPath();
    ASSERT_TRUE(QImage(1600, 400, QImage::Format_RGB32).save(folder + "/wide.png"));
    ASSERT_TRUE(QImage(100, 120, QImage::Format_RGB32).save(folder + "/small.png"));
    // The wide picture is listed under both types: with type 2 it gets a thumbnail, with type 1 it
    // does not, so the type decides and not the file.
    auto typed = [](QVariantMap d, int type) {
        d.insert(QStringLiteral("kMediaSourceVideoTypeKey"), type);
        return d;
    };
    ASSERT_TRUE(foundation::PropertyList::writeFile(
        QVariantMap{{QStringLiteral("mediaSourcesKey"),
                     QVariantList{typed(item("w", folder + "/wide.png"), 2), typed(item("s", folder + "/small.png"), 2),
                                  typed(item("v", folder + "/wide.png"), 1), typed(item("x", folder + "/gone.png"), 2)}}},
        folder + "/mediaSource.plist"));
    ProjectEditorState::load_MediaSourceInfo(*project);
    const auto& list = ProjectEditorState::of(*project).mediaSources;
    ASSERT_EQ(list.size(), 4u);
    // The smaller of the two ratios sets the scale. 1600 by 400 shrinks by 384/1600 = 0.24 to 384
    // by 96; 100 by 120 grows by 399/120 = 3.325 to 332.5 by 399, rounded to 333. The third item
    // has the other type and the fourth has no file.
    struct Case {
        QSize size; // empty: no thumbnail
    } cases[] = {{{384, 96}}, {{333, 399}}, {{0, 0}}, {{0, 0}}};
    for (size_t i = 0; i < list.size(); ++i) {
        const QString path = folder + "/" + list[i]->mediaSourceID + "_thumb.png";
        EXPECT_EQ(list[i]->thumbImg.size(), cases[i].size) << i;
        EXPECT_EQ(QFileInfo::exists(path), !cases[i].size.isEmpty()) << i;
        // Reading a path without a file gives a null image of size 0 by 0, so the same comparison
        // serves the items without a thumbnail.
        EXPECT_EQ(QImage(path).size(), cases[i].size) << i;
        EXPECT_EQ(list[i]->thumbImg_FilePath, cases[i].size.isEmpty() ? QString() : path) << i;
    }
}

TEST_F(MediaList, ClipPathsFollowTheWorkingFolderToThisMachineAndThisFolder)
{
    auto project = makeProject(1, 2);
    const QString support = testsupport::makeTempFolder(QStringLiteral("support")) + "/Tavlo Editor";
    const QString own = support + "/tempProject/P1";
    QDir().mkpath(own);
    project->setProjectPath(own);
    // Of the clips' files just this one exists, so its path must stay in the other project's
    // folder, while the missing "b.mp4" beside it is redirected to this project.
    touch(support + "/tempProject/P0/m/kept.mp4");
    // Paths can change twice: the one under P9 first moves to this machine's library folder and
    // then from P9 to P1. Paths with "..", paths already in P1 and paths outside any working
    // folder stay as they are. The new files need not exist.
    struct Case {
        QString before;
        QString after;
    } cases[] = {
        {"/Users/a/Library/Application Support/Tavlo Editor/tempProject/P1/m/a.mp4", own + "/m/a.mp4"},
        {"/Users/a/Library/Containers/com.tavlo.pro-lite.mac/Data/Library/tempProject/P1/f.mp4", own + "/f.mp4"},
        {"/home/b/.local/share/Tavlo Editor/tempProject/P9/d.png", own + "/d.png"}, // both passes
        {support + "/tempProject/P0/m/b.mp4", own + "/m/b.mp4"},
        {support + "/tempProject/P0/m/kept.mp4", support + "/tempProject/P0/m/kept.mp4"}, // its file is there
        {support + "/tempProject/P0/../../../x.mp4", support + "/tempProject/P0/../../../x.mp4"},
        {own + "/m/e.mp4", own + "/m/e.mp4"},
        {"/media/disk/g.mp4", "/media/disk/g.mp4"},
    };
    std::vector<std::shared_ptr<VEVideoSource>> clips;
    for (const Case& c : cases) {
        // Clips start 3 seconds apart and last 2, at 0.5, 3.5, 6.5 and so on, so adding one in
        // overwrite mode does not cut into another.
        clips.push_back(editfixture::clipOn(project, 1, 0.5 + 3 * double(clips.size()), 2));
        clips.back()->setFilePath(c.before);
    }
    // The library folder is passed in, which keeps the test on its temporary folder; the state
    // must remember that folder afterwards.
    ProjectEditorState::refreshSourcePathInfo(*project, support);
    for (size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ(clips[i]->filePath(), cases[i].after) << cases[i].before.toStdString();
    EXPECT_EQ(ProjectEditorState::of(*project).editorInfo->libraryPath, support);
}
