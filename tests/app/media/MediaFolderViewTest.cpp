// The folder sidebar: which rows it shows, what a click and the arrow do,
// the right-click menu, new folders and renames; and the tree's folder ids.
#include "media/MediaFolderView.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The level is taken as given and not worked out from a parent, so callers must pass the depth at
// which they will hang the folder.
std::shared_ptr<TLFolder> folder(const QString& id, const QString& name, int level = 0)
{
    auto f = std::make_shared<TLFolder>();
    f->folderID = id;
    f->folderName = name;
    f->folderLevel = level;
    return f;
}

// Links both ways, as the tree expects: the parent owns the child, and the child holds a weak
// pointer back, so something else must keep the parent alive.
void adopt(const std::shared_ptr<TLFolder>& parent, const std::shared_ptr<TLFolder>& child)
{
    child->upperFolder = parent;
    parent->subFolders.push_back(child);
}

// Stands in for the editor and writes down what the sidebar tells it. Lists are kept instead of
// flags so that a test also notices a repeated or an unwanted call.
struct Recorder : MediaFolderViewDelegate {
    QStringList selected;
    QStringList deleted;
    QStringList dropped; // "item id -> folder name"
    void mediaFolderViewDidSelectFolder(MediaFolderView*, const std::shared_ptr<TLFolder>& f) override
    {
        selected << f->folderName;
    }
    void mediaFolderViewDidDeleteFolder(MediaFolderView*, const std::shared_ptr<TLFolder>& f) override
    {
        deleted << f->folderName;
    }
    void mediaFolderViewDidDragMediaSource(MediaFolderView*, const std::shared_ptr<TLMediaSource>& item,
                                           const std::shared_ptr<TLFolder>& f) override
    {
        dropped << item->mediaSourceID + " -> " + f->folderName;
    }
};

// Each test starts with Trip collapsed and Project Media shown. The rows are then 0 Project Media,
// 1 Favorite, 2 Trip, 3 Media Folder, 4 Media Folder 1; row numbers in the tests shift once Trip
// is opened.
class Sidebar : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = VEProject::init();
        manager = std::make_shared<TLFolderManager>(dir.path());
        // The view is handed just the project, so the manager has to be in the project's state
        // before setProject is called.
        ProjectEditorState::of(*project).folderManager = manager;
        media = folder(TLFolderManager::kProjectMediaFolderID, "Project Media");
        manager->addFolder(media);
        manager->addFolder(folder(TLFolderManager::kFavoriteFolderID, "Favorite"));
        trip = folder("2026121801000000", "Trip");
        adopt(trip, folder("2026121801000001", "Day 1", 1));
        adopt(trip, folder("2026121801000002", "Day 2", 1));
        adopt(trip->subFolders[0], folder("2026121801000003", "Morning", 2));
        // Day 1 is open inside a closed Trip, so a row list that looked at the direct parent alone
        // would wrongly show Morning.
        trip->subFolders[0]->isExpand = true;
        manager->addFolder(trip);
        manager->addFolder(folder("2026121801000004", "Media Folder"));
        manager->addFolder(folder("2026121801000005", "Media Folder 1"));
        view.setDelegate(&editor);
        view.setProject(project);
        // Choosing the folder from code does not reach the delegate: the tests find no Project
        // Media in the recorder's list.
        view.setSelFolder(media);
    }

    QStringList rows() const
    {
        QStringList names;
        for (const auto& f : view.foldersArr())
            names << f->folderName;
        return names;
    }

    // Members are destroyed in reverse order, so the view goes before the recorder, project and
    // manager it uses, and the temporary folder goes last.
    QTemporaryDir dir;
    std::shared_ptr<VEProject> project;
    std::shared_ptr<TLFolderManager> manager;
    std::shared_ptr<TLFolder> media, trip;
    Recorder editor;
    MediaFolderView view;
};

} // namespace

TEST_F(Sidebar, ArrowExpandsAndChoosesTheFolder)
{
    EXPECT_EQ(rows(), (QStringList{"Project Media", "Favorite", "Trip", "Media Folder", "Media Folder 1"}))
        << "a collapsed folder hides every descendant, expanded ones included";
    // Opening Trip adds three rows at once, since Day 1 kept its own open state: Day 1, Morning
    // and Day 2 become rows 3 to 5, and Media Folder moves from 3 to 6.
    view.expandBtnClicked(2);
    EXPECT_EQ(rows(), (QStringList{"Project Media", "Favorite", "Trip", "Day 1", "Morning", "Day 2", "Media Folder",
                                   "Media Folder 1"}));
    EXPECT_EQ(view.selFolder(), trip);
    EXPECT_EQ(editor.selected, QStringList{"Trip"});
    view.rowClicked(5);
    EXPECT_EQ(editor.selected.last(), "Day 2");
    // A row past the end is ignored: the selection list keeps its two entries, Trip and Day 2.
    view.rowClicked(99);
    EXPECT_EQ(editor.selected.size(), 2);
}

TEST_F(Sidebar, MenuEntriesAndADismissedMenuRestoresTheShownFolder)
{
    view.expandBtnClicked(2); // Trip is shown in the bin
    // The two fixed folders get no menu. Day 1, in row 3, is already a sub-folder and is offered
    // no further level, and -1 stands for the space beside the rows, where a top-level folder can
    // be made.
    const struct {
        int row;
        QStringList titles;
    } cases[] = {{0, {}}, {1, {}}, {2, {"New Folder", "Rename", "Delete Folder"}}, {3, {"Rename", "Delete Folder"}},
                 {-1, {"New Folder"}}};
    for (const auto& c : cases)
        EXPECT_EQ(view.menuTitlesForRow(c.row), c.titles) << c.row;

    view.menuTitlesForRow(3);
    EXPECT_EQ(view.selFolder()->folderName, "Day 1") << "the right-clicked row is highlighted";
    // False means the menu closed without an entry being chosen, so the highlight goes back from
    // Day 1 to Trip, the folder the bin still shows.
    view.menuDidClose(false);
    EXPECT_EQ(view.selFolder(), trip);
    EXPECT_EQ(editor.selected, QStringList{"Trip"}) << "the bin was never told";

    // Asking for the titles also sets the folder that the menu's actions work on, so it must come
    // before deleteFolder. The deletion hits row 6, Media Folder, although the bin is showing
    // Trip.
    view.menuTitlesForRow(6);
    view.deleteFolder();
    view.menuDidClose(true);
    EXPECT_EQ(editor.deleted, QStringList{"Media Folder"});
}

TEST_F(Sidebar, NewFoldersTakeTheNextFreeName)
{
    // With -1 the new folder goes to the top level. Media Folder and Media Folder 1 are taken
    // there, so the next name is Media Folder 2.
    view.menuTitlesForRow(-1);
    view.createFolder();
    EXPECT_EQ(rows().last(), "Media Folder 2");
    EXPECT_EQ(view.foldersArr().back()->folderLevel, 0);

    view.menuTitlesForRow(2); // Trip, collapsed
    view.createFolder();
    // The parent is opened so that the new row can be seen. The child's level is the parent's plus
    // one, 0 + 1 = 1, and its link back to Trip is set too.
    EXPECT_TRUE(trip->isExpand);
    ASSERT_EQ(trip->subFolders.size(), 3u);
    EXPECT_EQ(trip->subFolders.back()->folderLevel, 1);
    EXPECT_EQ(trip->subFolders.back()->upperFolder.lock(), trip);
}

// Names have to differ among siblings alone, and the folder itself is left out of that comparison.
TEST_F(Sidebar, RenameTrimsSpacesAndRefusesASiblingsName)
{
    const auto day1 = trip->subFolders[0];
    EXPECT_TRUE(view.renameFolder(trip, "  Holiday  "));
    EXPECT_EQ(trip->folderName, "Holiday");
    EXPECT_FALSE(view.renameFolder(trip, "Media Folder"));
    EXPECT_EQ(trip->folderName, "Holiday");
    EXPECT_TRUE(view.renameFolder(trip, "Holiday")) << "its own name";
    EXPECT_FALSE(view.renameFolder(day1, "Day 2"));
    EXPECT_TRUE(view.renameFolder(day1, "Media Folder")) << "a name at another level";
    EXPECT_EQ(day1->folderName, "Media Folder");
    // True here does not mean that the name changed: a name of spaces alone is accepted and the
    // old one kept.
    EXPECT_TRUE(view.renameFolder(day1, "   "));
    EXPECT_EQ(day1->folderName, "Media Folder");
}

TEST_F(Sidebar, RendersTheTreeWithTheShownFolderHighlighted)
{
    view.resize(180, 300);
    view.expandBtnClicked(2);
    const QImage shown = view.grab().toImage();
    view.rowClicked(0);
    // The two pictures differ just in which folder is chosen, so equal ones would mean that the
    // highlight is not drawn.
    EXPECT_NE(view.grab().toImage(), shown);
    if (const QString out = qEnvironmentVariable("TAVLO_MEDIA_BIN_PNG"); !out.isEmpty())
        shown.save(out + QStringLiteral("-folders.png"));
}

TEST(FolderTree, RepeatedIdsReadFromTheFileBecomeDistinctAndNewFoldersTakeFreeOnes)
{
    QTemporaryDir dir;
    const auto dict = [](const QString& id, const QString& name, const QVariantList& subs = {}) {
        return QVariantMap{{"folderID", id}, {"folderName", name}, {"subFolders", subs}};
    };
    // The repeat sits at both levels, and a fixed id is repeated too.
    const QString twin = "2026121801000000";
    const QVariantList top{dict(twin, "Trip", {dict(twin, "Day 1"), dict("9999999999999999", "Later")}),
                           dict(TLFolderManager::kProjectMediaFolderID, "Project Media"), dict(twin, "Trip copy"),
                           dict(TLFolderManager::kProjectMediaFolderID, "Project Media copy")};
    // The tree is read from this file when the manager is constructed, so the file has to be
    // written first.
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{"foldersArr", top}},
                                                    QDir(dir.path()).filePath("folderInfo.plist")));
    TLFolderManager tree(dir.path());
    ASSERT_EQ(tree.allFolders().size(), 4u);
    const auto trip = tree.allFolders()[0];
    ASSERT_EQ(trip->subFolders.size(), 2u);
    // The first of each id keeps it, so items filed under it stay where they were.
    EXPECT_EQ(trip->folderID, twin);
    EXPECT_EQ(tree.allFolders()[1]->folderID, TLFolderManager::kProjectMediaFolderID);
    EXPECT_EQ(tree.defaultMediaFolder()->folderName, "Project Media");
    EXPECT_EQ(trip->subFolders[1]->folderID, "9999999999999999");
    // Trip enters the set twice, here and in the loop: 3 + 4 - 1 leaves 6 distinct ids for six
    // folders, and one surviving repeat would make it 5.
    QSet<QString> ids{trip->folderID, trip->subFolders[0]->folderID, trip->subFolders[1]->folderID};
    for (const auto& f : tree.allFolders())
        ids.insert(f->folderID);
    EXPECT_EQ(ids.size(), 6) << QStringList(ids.values()).join(' ').toStdString();

    // Two folders made within one second differ from each other and from the tree's.
    const auto first = tree.createDefaultFolderInFolder(nullptr);
    // The first folder joins the tree before the second is asked for, so its id already counts as
    // taken.
    tree.addFolder(first);
    const auto second = tree.createDefaultFolderInFolder(trip);
    EXPECT_NE(first->folderID, second->folderID);
    EXPECT_FALSE(ids.contains(first->folderID));
    EXPECT_FALSE(ids.contains(second->folderID));
}

TEST(FolderTree, TheProjectsMediaFolderAndTheFavouritesStayWhenAskedToGo)
{
    QTemporaryDir dir;
    const auto dict = [](const QString& id, const QString& name) {
        return QVariantMap{{"folderID", id}, {"folderName", name}, {"subFolders", QVariantList()}};
    };
    ASSERT_TRUE(foundation::PropertyList::writeFile(
        QVariantMap{{"foldersArr", QVariantList{dict(TLFolderManager::kProjectMediaFolderID, "Project Media"),
                                                dict(TLFolderManager::kFavoriteFolderID, "Favorites"),
                                                dict("2026121801000000", "Trip")}}},
        QDir(dir.path()).filePath("folderInfo.plist")));
    TLFolderManager tree(dir.path());
    const auto media = tree.defaultMediaFolder();
    const auto favourites = tree.defaultCollectFolder();
    const auto trip = tree.allFolders().at(2);
    ASSERT_TRUE(media && favourites);
    const auto day = tree.createDefaultFolderInFolder(trip);
    // The new folder is hung under Trip by hand, with both links, so that removing Trip has a
    // descendant to report.
    day->upperFolder = trip;
    trip->subFolders.push_back(day);

    const struct {
        const char* what;
        std::shared_ptr<TLFolder> asked;
        QStringList removed;
    } cases[] = {
        {"the project's media folder", media, {}},
        {"the favourites", favourites, {}},
        {"a folder of the user's, with its sub-folder", trip, {trip->folderID, day->folderID}},
    };
    for (const auto& c : cases) {
        // The starting value tells a callback that got an empty list from one that was not called:
        // for the two fixed folders it must still be called, with no ids. For Trip the parent's id
        // comes before the child's.
        QStringList removed{"not called"};
        tree.removeFolders({c.asked}, [&](const QStringList& ids) { removed = ids; });
        EXPECT_EQ(removed, c.removed) << c.what;
    }
    // The lists hold shared pointers, so this checks that the very same two folder objects remain,
    // not merely equal names.
    EXPECT_EQ(tree.allFolders(), (TLFolder::FolderList{media, favourites}));
    EXPECT_EQ(tree.defaultMediaFolder(), media);
    EXPECT_EQ(tree.defaultCollectFolder(), favourites);
}

TEST_F(Sidebar, ABinItemDroppedOnARowGoesToTheEditorWithThatFolder)
{
    auto item = std::make_shared<TLMediaSource>();
    item->mediaSourceID = "20261218010000001234";
    item->folderID = TLFolderManager::kProjectMediaFolderID;
    // A drop carries just the item's id, which the sidebar looks up in the project's state; the
    // item must be listed there to be found.
    ProjectEditorState::of(*project).mediaSources.push_back(item);

    view.dropMediaSource(item->mediaSourceID, 3);
    view.dropMediaSource(item->mediaSourceID, 1);
    EXPECT_EQ(editor.dropped, (QStringList{"20261218010000001234 -> Media Folder", "20261218010000001234 -> Favorite"}));

    // An id the project does not hold, and a place beside the rows, reach nobody.
    view.dropMediaSource("20261218010000009999", 3);
    view.dropMediaSource(item->mediaSourceID, 42);
    // For a drop, -1 is no target, unlike in the right-click menu, where it stands for the top
    // level.
    view.dropMediaSource(item->mediaSourceID, -1);
    EXPECT_EQ(editor.dropped.size(), 2);
    EXPECT_TRUE(editor.selected.isEmpty()) << "a drop does not choose the folder";
}
