// The start window over the real project store: the browser and the create
// tiles are the store's, new projects come from the store, and a project
// chosen in the browser or under Open Recent reaches the editor.
#include "projects/CreateProjectView.h"
#include "projects/EditorProjectManager.h"
#include "projects/EditorProjectStoreLink.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectsBannerView.h"
#include "projects/ProjectsModel.h"
#include "projects/ProjectsView.h"
#include "shell/BundleInfo.h"
#include "shell/EditorLink.h"
#include "shell/GeneralSettings.h"
#include "shell/MainMenu.h"
#include "shell/MainWindow.h"
#include "shell/ViewController.h"

#include "support/TestSupport.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Builds the list from the submenu's actions at the time of the call, so a test can compare
// entries, order and divider in one step. A separator gives "-": two saved projects read as "Beach
// 1", "Trip 1", "-", "Clear Menu". The submenu is used without a null check, so the main menu must
// already have it.
QStringList recentMenuTitles()
{
    QStringList titles;
    for (QAction* action : MainMenu::menu().submenu(QStringLiteral("file_openItems"))->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

// Matches the whole title, number included: "Beach 1" finds the entry, "Beach" does not. The first
// match wins and no match gives nullptr, so callers assert the result before triggering it.
QAction* recentMenuAction(const QString& title)
{
    for (QAction* action : MainMenu::menu().submenu(QStringLiteral("file_openItems"))->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Counts only direct subfolders, so loose files do not matter. The fixture does not empty this
// directory, which is why tests compare with a count taken earlier and not with a fixed number.
qsizetype workingFolderCount()
{
    return QDir(EditorProjectManager::manager().projectDirectory())
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// Opening finishes in the event loop, so this pumps until an editor exists and holds a project.
// Both are checked again after the wait: if it ended without them the result is nullptr, which the
// caller's ASSERT reports.
EditorWindow* editorWithProject()
{
    testsupport::pumpMainUntil([] {
        EditorWindow* editor = EditorLink::currentEditViewController();
        return editor && editor->project();
    });
    EditorWindow* editor = EditorLink::currentEditViewController();
    return editor && editor->project() ? editor : nullptr;
}

// The store, the settings and the store link are reached through static accessors and outlive a
// test. SetUp therefore empties the store and installs the real link, and TearDown puts the
// in-memory link back for whatever test runs next.
class StartWindowOverTheStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No banner request leaves the machine.
        BundleInfo::main().contentServerBase = QStringLiteral("http://127.0.0.1:9");
        // Both lists are cleared before the save, so records of an earlier test are gone from the
        // stored copy as well as from memory. The row counts and menu titles expected below depend
        // on this empty start.
        auto& store = EditorProjectManager::manager();
        store.N_Version_ProjectsInfo().clear();
        store.temp_ProjectsInfo().clear();
        store.save();
        // A new folder for each test keeps project names predictable: with no earlier packages in
        // it, the first untitled project can be expected as "Untitled 1".
        folder = testsupport::makeTempFolder(QStringLiteral("startwindow"));
        GeneralSettings::defaults().setDefaultProjectPath(folder);
        ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    }

    void TearDown() override
    {
        // The editor closes while the real store link is still installed, and the short pump lets
        // its closing events run before the link is replaced.
        if (EditorWindow* editor = EditorLink::currentEditViewController())
            editor->closeEditor();
        testsupport::pumpMainFor(0.05);
        ProjectStoreLink::install(std::make_unique<MemoryProjectStoreLink>());
    }

    // A saved package with a record in both lists, as an editor's save leaves it.
    ProjectInfoRecord savedProject(const QString& name)
    {
        auto& store = EditorProjectManager::manager();
        auto project = store.zip_CreateProjectWithName(name);
        // The function returns a value, so the fatal ASSERT macros cannot be used here; a failure
        // is recorded and the function goes on.
        EXPECT_TRUE(project);
        EXPECT_TRUE(store.zip_SaveProject(project, true));
        project->clear();
        // Relies on a save appending its record to the end of the index, so the last entry is the
        // project just saved. Its name carries a number: "Trip" is listed as "Trip 1".
        return store.N_Version_ProjectsInfo().back();
    }

    // Default project path for this test; packages are expected here, while unpacked working
    // folders are in the store's project directory.
    QString folder;
};

// The controller takes the window's address, so the window has to be declared first. Members are
// destroyed in reverse order, so the controller goes before the window it points to.
struct StartWindow {
    MainWindow window;
    ViewController controller{&window};
    StartWindow()
    {
        window.resize(1180, 720);
        window.show();
    }
    // Searches the window's children at each call and gives nullptr when there is no browser, so
    // tests assert it before use.
    ProjectsView* browser() const { return window.findChild<ProjectsView*>(); }
    CreateProjectView* tiles() const { return window.findChild<CreateProjectView*>(); }
};

} // namespace

TEST_F(StartWindowOverTheStore, ShowsTheStoreBrowserTilesAndRecentNames)
{
    // Both projects are saved before the window exists, so the two rows can only come from the
    // browser loading what the store already holds.
    savedProject(QStringLiteral("Trip"));
    savedProject(QStringLiteral("Beach"));
    StartWindow start;
    ASSERT_TRUE(start.browser());
    ASSERT_TRUE(start.tiles());
    EXPECT_TRUE(start.window.projectListBGView()->isAncestorOf(start.browser()));
    EXPECT_TRUE(start.window.createBGView()->isAncestorOf(start.tiles()));
    EXPECT_EQ(start.tiles()->items().size(), 5u);
    ASSERT_EQ(start.browser()->model()->rowCount(), 2);
    // The latest save first in the recent list and the menu.
    EXPECT_EQ(recentMenuTitles(), (QStringList{"Beach 1", "Trip 1", "-", "Clear Menu"}));

    // A record the browser has not been told of shows when the window becomes active.
    auto& store = EditorProjectManager::manager();
    // Copies the record, not the shared pointer, so renaming it leaves the first entry alone.
    // Pushing it straight into the list bypasses the store's own save, so the count stays at 2
    // until the window is activated.
    auto extra = std::make_shared<ProjectInfo_ZipModel>(*store.N_Version_ProjectsInfo().front());
    extra->projectName = QStringLiteral("Quiet");
    extra->projectID = QStringLiteral("777");
    store.N_Version_ProjectsInfo().push_back(extra);
    EXPECT_EQ(start.browser()->model()->rowCount(), 2);
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers before it returns, so the new row can be checked without pumping the
    // event loop.
    QCoreApplication::sendEvent(&start.window, &activate);
    EXPECT_EQ(start.browser()->model()->rowCount(), 3);
}

TEST_F(StartWindowOverTheStore, TheBannerIsTheProjectsBannerOverTheKeptEntries)
{
    StartWindow start;
    const QVariantMap entry{{"app_type_cate", 1},
                            {"image_url", QVariantMap{{"en", "http://127.0.0.1:9/banner.png"}}},
                            {"link_url", "https://example.org/offer"}};
    // The entries are handed to the controller directly, so the banner is built from them without
    // an answer from a server.
    start.controller.setBannerDictArr({entry});
    start.controller.loadBannerActivityView();
    auto* banner = start.window.findChild<ProjectsBannerView*>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(start.controller.bannerView(), banner);
    ASSERT_TRUE(banner->bannerModel());
    EXPECT_EQ(banner->bannerModel()->allInfoDicts, QVariantList{entry});
    EXPECT_EQ(banner->size(), QSize(150, 340));
    // The banner is centred in its parent area: it is 150 wide, so its left edge is half the
    // area's width less 75.
    EXPECT_EQ(banner->x(), start.window.appInfoView()->width() / 2 - 75);
    EXPECT_TRUE(banner->isVisible());
    // An answer with nothing on now hides it.
    start.controller.setBannerDictArr({});
    start.controller.loadBannerActivityView();
    // The second load must reuse the banner, not add another or replace it. Still finding one
    // child shows this, and hiding keeps the object alive for the check on the same pointer.
    EXPECT_EQ(start.window.findChildren<ProjectsBannerView*>().size(), 1);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(StartWindowOverTheStore, ATileMakesAStoreProjectThatTheEditorGetsAndItsSaveIsListed)
{
    StartWindow start;
    ASSERT_TRUE(start.tiles());
    EXPECT_EQ(start.browser()->model()->rowCount(), 0);
    start.tiles()->createProjectWithRatioType(3);
    EditorWindow* editor = editorWithProject();
    ASSERT_TRUE(editor);
    // Holding a shared pointer keeps the project alive for the checks and the save below, whatever
    // the editor does with its own reference.
    std::shared_ptr<VEProject> project = editor->project();
    const ProjectEditorState& state = ProjectEditorState::of(*project);
    EXPECT_EQ(state.zip_projectName, QStringLiteral("Untitled 1"));
    // The package path is in the chosen folder and is set before any package is written. The
    // working folder is elsewhere: the next check compares its parent with the store's project
    // directory.
    EXPECT_EQ(state.zipPath, folder + QStringLiteral("/Untitled 1.tvpj"));
    EXPECT_EQ(QFileInfo(project->projectPath()).absolutePath(),
              QFileInfo(EditorProjectManager::manager().projectDirectory()).absoluteFilePath());
    EXPECT_EQ(project->aspectRatio()->aspectRatioType(), 3);
    EXPECT_EQ(project->aspectRatio()->resolutionType(), 5);
    ASSERT_EQ(project->tracks().size(), 3u);
    EXPECT_EQ(project->tracks()[0]->trackType(), 2);
    EXPECT_FALSE(start.window.isVisible());

    // The editor's save packs it; the browser and Open Recent list it.
    ASSERT_TRUE(EditorProjectManager::manager().zip_SaveProject(project, true));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Untitled 1.tvpj")));
    // No pumping between the save and this check, so the browser has to be updated during the save
    // itself.
    EXPECT_EQ(start.browser()->model()->rowCount(), 1);
    EXPECT_EQ(recentMenuTitles(), (QStringList{"Untitled 1", "-", "Clear Menu"}));

    // Closing the editor is what brings the start window back, and that may take some turns of the
    // event loop, hence the wait.
    editor->close();
    testsupport::pumpMainUntil([&start] { return start.window.isVisible(); });
    EXPECT_TRUE(start.window.isVisible());

    // The next new project takes the next free name.
    testsupport::pumpMainFor(1.1);
    start.tiles()->createProjectWithRatioType(2);
    // The earlier pointer belongs to the closed editor, so it is looked up again. "Untitled 1" is
    // taken by the saved package, which makes this one "Untitled 2".
    editor = editorWithProject();
    ASSERT_TRUE(editor);
    EXPECT_EQ(ProjectEditorState::of(*editor->project()).zip_projectName, QStringLiteral("Untitled 2"));
    // The tiles take no second creation for a second after one: the next
    // test that makes a project from a tile finds them taking it again.
    testsupport::pumpMainFor(1.1);
}

TEST_F(StartWindowOverTheStore, TheBrowserAndOpenRecentOpenThePackageAndClearMenuEmptiesTheRecentList)
{
    const ProjectInfoRecord trip = savedProject(QStringLiteral("Trip"));
    const ProjectInfoRecord beach = savedProject(QStringLiteral("Beach"));
    StartWindow start;
    ASSERT_TRUE(start.browser());
    // Counted after both saves, so folders left from making Trip and Beach are in the base and
    // later differences come from opening packages.
    const qsizetype foldersBefore = workingFolderCount();
    start.browser()->openProjectWithModel(trip);
    EditorWindow* editor = editorWithProject();
    ASSERT_TRUE(editor);
    EXPECT_EQ(ProjectEditorState::of(*editor->project()).zipPath, trip->zipPath);
    EXPECT_EQ(editor->project()->projectID(), trip->projectID);
    EXPECT_FALSE(start.window.isVisible());
    EXPECT_EQ(workingFolderCount(), foldersBefore + 1);

    // The open project chosen again: the same editor stays and the second unpack leaves no folder behind.
    const QString openFolder = editor->project()->projectPath();
    start.browser()->openProjectWithModel(trip);
    // A fixed pump, since there is no change to wait for: it gives a second editor time to appear
    // if one were going to.
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(EditorLink::currentEditViewController(), editor);
    EXPECT_EQ(workingFolderCount(), foldersBefore + 1);
    EXPECT_TRUE(QFileInfo::exists(openFolder));

    // Open Recent: the open editor closes first and the chosen package opens.
    QAction* chosen = recentMenuAction(QStringLiteral("Beach 1"));
    ASSERT_TRUE(chosen);
    chosen->trigger();
    // Waiting for just an editor with a project could end at once on the Trip editor, so the
    // condition also compares the package path with Beach's.
    testsupport::pumpMainUntil([&beach] {
        EditorWindow* open = EditorLink::currentEditViewController();
        return open && open->project() && ProjectEditorState::of(*open->project()).zipPath == beach->zipPath;
    });
    editor = EditorLink::currentEditViewController();
    ASSERT_TRUE(editor && editor->project());
    EXPECT_EQ(ProjectEditorState::of(*editor->project()).zipPath, beach->zipPath);
    // The copy unpacked before the first editor closed is gone; the package was unpacked once more.
    EXPECT_EQ(workingFolderCount(), foldersBefore + 2);
    EXPECT_TRUE(QFileInfo::exists(editor->project()->projectPath()));

    // Clear Menu empties the store's recent list, stored too; the index keeps both.
    QAction* clear = recentMenuAction(QStringLiteral("Clear Menu"));
    ASSERT_TRUE(clear);
    clear->trigger();
    EXPECT_TRUE(EditorProjectManager::manager().temp_ProjectsInfo().empty());
    EXPECT_TRUE(foundation::UserDefaults::standardUserDefaults().arrayForKey(QStringLiteral("temp_ProjectsInfo")).isEmpty());
    EXPECT_EQ(EditorProjectManager::manager().N_Version_ProjectsInfo().size(), 2u);
    // With no recent projects the submenu has no entries at all: the separator and "Clear Menu" go
    // too.
    EXPECT_TRUE(recentMenuTitles().isEmpty());
}

TEST_F(StartWindowOverTheStore, APackageThatWentAwayIsReportedAndOpensNothing)
{
    const ProjectInfoRecord trip = savedProject(QStringLiteral("Trip"));
    StartWindow start;
    QStringList alerts;
    // Collects messages in a list in place of the browser's own alert, so the test can compare the
    // text and nothing waits for a click.
    start.browser()->setAlertHandler([&alerts](const QString& message, const QString&) { alerts << message; });
    // Only the package file is removed. The record stays in the index, so the browser still has an
    // entry that points to a missing file.
    ASSERT_TRUE(QFile::remove(trip->zipPath));
    start.browser()->openProjectWithModel(trip);
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Can't Find The Project")});
    // Checked after a pump, so an editor opened late by mistake would also be seen. The start
    // window must stay visible, as there is no editor to take its place.
    EXPECT_EQ(EditorLink::currentEditViewController(), nullptr);
    EXPECT_TRUE(start.window.isVisible());
}
