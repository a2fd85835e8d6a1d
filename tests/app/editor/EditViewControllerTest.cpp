// The editor window's controller: the outcomes of closing with a fake store
// and prompt, the teardown, and opening one editor after another.

#include "editor/EditCloseServices.h"
#include "editor/EditViewController.h"
#include "resources/ResourceContentClient.h"
#include "editor/EditToolBar.h"
#include "editor/EditWindow.h"
#include "editor/EditorStoreCloseServices.h"
#include "editor/TopBarView.h"

#include "preview/PreviewView.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "timeline/TrackManagerView.h"
#include "editing/VEUndoRedoManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "projects/EditorProjectManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "projects/TLMediaSource.h"
#include "projects/ProjectEditorState.h"
#include "shell/AppActions.h"
#include "shell/APPGuideManager.h"
#include "shell/APPGuideWindow.h"
#include "uikit/APPGuideTypeView.h"
#include "shell/AppDelegate.h"
#include "shell/EditorLink.h"
#include "shell/MainWindow.h"
#include "shell/ProjectStoreLink.h"
#include "shell/ViewController.h"
#include "uikit/TimeMarker.h"
#include "projects/EditorProjectStoreLink.h"
#include "shell/BundleInfo.h"
#include "shell/ShellServices.h"
#include "shell/UserConnectWindow.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QAbstractButton>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

using Answer = EditCloseServices::Answer;

// Records every call and answers as told; the prompt answers at once.
class FakeCloseServices : public EditCloseServices {
public:
    QStringList calls;
    std::optional<Answer> answer;
    std::optional<QString> savePath;
    bool packs = true;
    QString folder = QStringLiteral("/nowhere");
    QString panelFolder, panelName;

    void deleteProject(const std::shared_ptr<VEProject>&) override { calls << QStringLiteral("delete"); }
    bool packProject(const std::shared_ptr<VEProject>& project) override
    {
        calls << QStringLiteral("pack");
        if (packs) {
            // Packing leaves a package where the state says.
            QFile file(ProjectEditorState::of(*project).zipPath);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("new package");
        }
        return packs;
    }
    void dropWorkingFolder(const std::shared_ptr<VEProject>&) override { calls << QStringLiteral("drop folder"); }
    void dropTemporaryCopy(const std::shared_ptr<VEProject>&) override { calls << QStringLiteral("drop copy"); }
    void askSaveOrDiscard(QWidget* window, std::function<void(Answer)> reply) override
    {
        EXPECT_EQ(window, EditWindow::currentEditWindow());
        calls << QStringLiteral("ask");
        if (answer)
            reply(*answer);
    }
    void askSavePath(QWidget*, const QString& start, const QString& name,
                     std::function<void(std::optional<QString>)> reply) override
    {
        calls << QStringLiteral("panel");
        panelFolder = start;
        panelName = name;
        reply(savePath);
    }
    void reportSaveFailure(QWidget*) override { calls << QStringLiteral("report"); }
    QString defaultProjectPath() const override { return folder; }
    void setDefaultProjectPath(const QString& value) override
    {
        folder = value;
        calls << QStringLiteral("folder ") + value;
    }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Selects as the timeline does: its multi-selection, copied into the controller.
void select(const std::vector<std::shared_ptr<VESource>>& clips)
{
    VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources(clips);
    EditViewController::currentEditViewController()->updateSelectSource();
}

// Runs what is queued, deferred deletions included.
void settleEvents()
{
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EditorClose : public ::testing::Test {
protected:
    void SetUp() override
    {
        packages = testsupport::makeTempFolder(QStringLiteral("packages"));
        // The Resources pane asks for its catalogues; they come from here only.
        ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
        services = std::make_shared<FakeCloseServices>();
        EditViewController::setDefaultCloseServices(services);
    }
    void TearDown() override
    {
        EditViewController::setDefaultCloseServices(nullptr);
        if (controller)
            controller->close();
        settleEvents();
    }

    // A project in its working folder: with a clip or empty; saved before
    // (a package on disk) or not; "data.plist" as kept or changed since.
    std::shared_ptr<VEProject> makeProject(bool withClip, bool saved, bool modified, bool withMedia = false)
    {
        auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Harbour cut"));
        EXPECT_TRUE(project);
        if (withClip) {
            project->setTracks({});
            project->addTrackAtIndex(0, VETrackTypeAudio);
            project->addTrackAtIndex(1, VETrackTypeVideo);
            project->addTrackAtIndex(2, VETrackTypeVideo);
            auto clip = std::make_shared<VEVideoSource>();
            clip->setDuration(7.5);
            EXPECT_TRUE(project->addSource(clip, 0, 1, VEProject::kHandleTypeOverwrite, {}));
        }
        if (withMedia) {
            // An imported file in the bin, not on the timeline.
            auto item = std::make_shared<TLMediaSource>();
            item->mediaSourceID = QStringLiteral("202612301915");
            item->fileName = QStringLiteral("Breakwater.mp4");
            item->filePath = QDir(packages).filePath(item->fileName);
            item->sourceType = 1;
            ProjectEditorState::of(*project).mediaSources.push_back(item);
            EXPECT_TRUE(ProjectEditorState::save_MediaSourceInfo(*project));
        }
        project->save();
        project->flushScheduledSaves();
        ProjectEditorState& state = ProjectEditorState::of(*project);
        const QString plist = QDir(project->projectPath()).filePath(QStringLiteral("data.plist"));
        state.editor_DataPlist_MD5String = QString::fromUtf8(readFile(plist));
        EXPECT_FALSE(state.editor_DataPlist_MD5String.isEmpty());
        if (saved) {
            state.didSaved = QStringLiteral("YES");
            state.zip_projectName = QStringLiteral("Harbour cut");
            state.zipPath = QDir(packages).filePath(QStringLiteral("Harbour cut.tvpj"));
            writeFile(state.zipPath, "old package");
        }
        if (modified)
            state.editor_DataPlist_MD5String += QStringLiteral("<!-- before the last edit -->");
        return project;
    }

    EditViewController* open(const std::shared_ptr<VEProject>& project)
    {
        controller = new EditViewController;
        controller->setProject(project);
        controller->editWindow()->show();
        controller->setCloseHandle([this] { ++closeHandles; });
        return controller;
    }

    QString packages;
    std::shared_ptr<FakeCloseServices> services;
    QPointer<EditViewController> controller;
    int closeHandles = 0;
};

TEST_F(EditorClose, OutcomesTable)
{
    struct Case {
        const char* name;
        bool withClip, saved, modified;
        std::optional<Answer> answer;
        std::optional<QString> panelName; // the save panel's answer, a name in the packages folder
        std::optional<bool> outcome;
        bool closed;
        QStringList calls;
        bool withMedia = false;
    };
    const QString start = QStringLiteral("panel");
    const std::vector<Case> cases = {
        {"never saved and empty", false, false, false, {}, {}, true, true, {"delete"}},
        {"saved and untouched", true, true, false, {}, {}, true, true, {"pack"}},
        // A saved project emptied of clips is still asked about, never dropped.
        {"saved, empty and modified", false, true, true, Answer::DontSave, {}, true, true, {"ask", "drop folder"}},
        {"modified, saved, Save", true, true, true, Answer::Save, {}, true, true, {"ask", "drop copy", "pack"}},
        {"modified, saved, Don't Save", true, true, true, Answer::DontSave, {}, true, true, {"ask", "drop folder"}},
        {"modified, saved, Cancel", true, true, true, Answer::Cancel, {}, false, false, {"ask"}},
        {"modified, never saved, Save", true, false, true, Answer::Save, QStringLiteral("Pier 4"), true, true,
         {"ask", start, "drop copy", "pack", "folder PACKAGES"}},
        {"modified, never saved, Save, panel cancelled", true, false, true, Answer::Save, {}, false, false,
         {"ask", start}},
        {"modified, never saved, Don't Save", true, false, true, Answer::DontSave, {}, true, true, {"ask", "delete"}},
        {"modified, never saved, Cancel", true, false, true, Answer::Cancel, {}, false, false, {"ask"}},
        // A never-saved project with a clip differs from nothing kept, so it is asked about too.
        {"never saved, clip, untouched text", true, false, false, Answer::Cancel, {}, false, false, {"ask"}},
        // Media in the bin is content even with nothing on the timeline.
        {"never saved, media in the bin only, Cancel", false, false, false, Answer::Cancel, {}, false, false, {"ask"},
         true},
        {"never saved, media in the bin only, Don't Save", false, false, false, Answer::DontSave, {}, true, true,
         {"ask", "delete"}, true},
        {"saved, media in the bin only, untouched", false, true, false, {}, {}, true, true, {"pack"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services->calls.clear();
        services->folder = QStringLiteral("/nowhere");
        services->panelName.clear();
        services->answer = c.answer;
        services->savePath = c.panelName ? std::optional<QString>(QDir(packages).filePath(*c.panelName))
                                         : std::nullopt;
        closeHandles = 0;
        auto project = makeProject(c.withClip, c.saved, c.modified, c.withMedia);
        const QString storeName = ProjectEditorState::of(*project).zip_projectName;
        open(project);
        std::optional<bool> outcome;
        int completions = 0;
        controller->closeWindowWithComplention([&](bool closed) {
            outcome = closed;
            ++completions;
        });
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(outcome, c.outcome);
        QStringList expected = c.calls;
        expected.replaceInStrings(QStringLiteral("PACKAGES"), QDir(packages).absolutePath());
        EXPECT_EQ(services->calls, expected);
        if (services->calls.contains(start)) {
            // The panel starts in the settings' folder with the project's name.
            EXPECT_EQ(services->panelFolder, QStringLiteral("/nowhere"));
            EXPECT_EQ(services->panelName, storeName.isEmpty() ? project->projectName() : storeName);
        }
        EXPECT_EQ(bool(controller) && controller->isClosed(), c.closed);
        EXPECT_EQ(closeHandles, c.closed ? 1 : 0);
        EXPECT_EQ(EditViewController::currentEditViewController() == nullptr, c.closed);
        EXPECT_EQ(EditWindow::currentEditWindow() == nullptr, c.closed);
        if (c.closed) {
            EXPECT_EQ(VEProjectManager::defaultManager()->currentProject(), nullptr);
        } else {
            EXPECT_TRUE(controller->editWindow()->isVisible());
            EXPECT_EQ(VEProjectManager::defaultManager()->currentProject(), project);
            controller->close();
        }
        if (c.panelName) {
            const ProjectEditorState& state = ProjectEditorState::of(*project);
            EXPECT_EQ(state.zip_projectName, *c.panelName);
            EXPECT_EQ(state.zipPath, QDir(packages).filePath(*c.panelName + QStringLiteral(".tvpj")));
            EXPECT_EQ(state.didSaved, QStringLiteral("YES"));
        }
        settleEvents();
        EXPECT_FALSE(controller) << "a closed editor's window and controller go";
    }
}

TEST_F(EditorClose, FailedSaveIsReportedAndKeepsTheEditor)
{
    services->packs = false;
    struct Case {
        const char* name;
        bool saved, modified;
    };
    for (const Case c : {Case{"untouched", true, false}, Case{"Save", true, true}, Case{"save as", false, true}}) {
        SCOPED_TRACE(c.name);
        services->calls.clear();
        services->answer = Answer::Save;
        services->savePath = QDir(packages).filePath(QStringLiteral("Pier 4.tvpj"));
        auto project = makeProject(true, c.saved, c.modified);
        const ProjectEditorState before = ProjectEditorState::of(*project);
        open(project);
        std::optional<bool> outcome;
        controller->closeWindowWithComplention([&](bool closed) { outcome = closed; });
        EXPECT_EQ(outcome, std::optional<bool>(false));
        EXPECT_TRUE(services->calls.contains(QStringLiteral("report")));
        EXPECT_FALSE(controller->isClosed());
        EXPECT_TRUE(QFileInfo::exists(project->projectPath()));
        // A failed save-as leaves the project as unsaved as it was.
        const ProjectEditorState& after = ProjectEditorState::of(*project);
        EXPECT_EQ(after.didSaved, before.didSaved);
        EXPECT_EQ(after.zipPath, before.zipPath);
        EXPECT_EQ(after.zip_projectName, before.zip_projectName);
        if (c.saved)
            EXPECT_EQ(readFile(before.zipPath), QByteArray("old package"));
        controller->close();
        settleEvents();
    }
}

// The disk of the working folder fills after a save: the rewrites that follow
// the edits fail, the user is told once, however many fail, and the project
// is unsaved, so closing asks rather than packs the older file it left. The
// test runs itself again on a small disk of its own (support/SmallDisk.h).
TEST_F(EditorClose, AFailedRewriteAfterAnEditIsReportedOnceAndLeavesTheProjectUnsaved)
{
    const QString disk = testsupport::smallDiskFolder();
    if (disk.isEmpty()) {
        const testsupport::SmallDiskRun run = testsupport::runOnSmallDisk(
            400 * 1024, QStringLiteral("EditorClose.AFailedRewriteAfterAnEditIsReportedOnceAndLeavesTheProjectUnsaved"));
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    auto project = makeProject(true, true, false);
    // The working folder on the small disk, holding what the last save wrote.
    const QString folder = disk + QStringLiteral("/working");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plist = folder + QStringLiteral("/data.plist");
    ASSERT_TRUE(QFile::copy(QDir(project->projectPath()).filePath(QStringLiteral("data.plist")), plist));
    project->setProjectPath(folder);
    ProjectEditorState::of(*project).editor_DataPlist_MD5String = QString::fromUtf8(readFile(plist));
    open(project);
    testsupport::fillDisk(disk + QStringLiteral("/filler.bin"));
    services->calls.clear();
    for (int edit = 0; edit < 3; ++edit) {
        project->save(true);
        project->flushScheduledSaves();
        settleEvents();
    }
    EXPECT_EQ(services->calls, QStringList{QStringLiteral("report")});
    EXPECT_TRUE(ProjectEditorState::of(*project).editor_DataPlist_MD5String.isEmpty());

    services->calls.clear();
    services->answer = Answer::Cancel;
    std::optional<bool> outcome;
    controller->closeWindowWithComplention([&](bool closed) { outcome = closed; });
    EXPECT_EQ(services->calls, QStringList{QStringLiteral("ask")});
    EXPECT_EQ(outcome, std::optional<bool>(false));
}

TEST_F(EditorClose, SaveAsUnderANewNameReplacesTheOldPackageOnlyOnceWritten)
{
    // Saved before, then saved under a new name: the new package is written
    // first and the old one removed after.
    auto project = makeProject(true, true, true);
    const QString oldPackage = ProjectEditorState::of(*project).zipPath;
    ProjectEditorState::of(*project).didSaved.clear(); // asks for a place, as a project never saved does
    services->answer = Answer::Save;
    services->savePath = QDir(packages).filePath(QStringLiteral("Pier 4")); // the extension is added
    open(project);
    ProjectEditorState::of(*project).project_editTime = QStringLiteral("40");
    // The zoom and the playhead are kept for the next opening, and the time spent is added.
    controller->editToolBar()->setTimeSliderValue(0.3);
    project->setCurrentTime(4.5);
    std::optional<bool> outcome;
    controller->closeWindowWithComplention([&](bool closed) { outcome = closed; });
    EXPECT_EQ(outcome, std::optional<bool>(true));
    const ProjectEditorState& state = ProjectEditorState::of(*project);
    ASSERT_TRUE(state.editorInfo);
    EXPECT_FLOAT_EQ(state.editorInfo->timelineValue, 0.3F);
    EXPECT_FLOAT_EQ(state.editorInfo->projectCurrentTime, 4.5F);
    bool whole = false;
    EXPECT_GE(state.project_editTime.toLongLong(&whole), 40);
    EXPECT_TRUE(whole) << state.project_editTime.toStdString();
    const QString newPackage = QDir(packages).filePath(QStringLiteral("Pier 4.tvpj"));
    EXPECT_EQ(readFile(newPackage), QByteArray("new package"));
    EXPECT_FALSE(QFileInfo::exists(oldPackage));
}

TEST_F(EditorClose, TeardownTwiceAndWindowCloseButton)
{
    services->answer = Answer::Cancel;
    auto project = makeProject(true, false, true);
    open(project);
    // The close button asks; " Cancel " keeps the window open.
    controller->setNeedTerminate(true);
    EXPECT_FALSE(controller->editWindow()->close());
    EXPECT_EQ(services->calls, QStringList{QStringLiteral("ask")});
    EXPECT_FALSE(controller->needTerminate()) << "a pending quit is withdrawn";
    EXPECT_TRUE(controller->editWindow()->isVisible());

    // A question still up answers for a second request.
    services->answer.reset();
    services->calls.clear();
    controller->closeWindowWithComplention(nullptr);
    std::optional<bool> second;
    controller->closeWindowWithComplention([&](bool closed) { second = closed; });
    EXPECT_EQ(second, std::optional<bool>(false));
    EXPECT_EQ(services->calls, QStringList{QStringLiteral("ask")});

    // The mirroring receiver runs while an editor is open, so phones find the computer.
    EXPECT_TRUE(AKAirplayManager::manager().isRunning());
    EXPECT_TRUE(AKAirplayManager::manager().name().endsWith(QStringLiteral(" (") + QSysInfo::machineHostName() + ")"));
    controller->close();
    controller->close();
    EXPECT_FALSE(AKAirplayManager::manager().isRunning()) << "the last editor to close stops it, once";
    EXPECT_EQ(closeHandles, 1);
    EXPECT_EQ(EditViewController::currentEditViewController(), nullptr);
    EXPECT_TRUE(project->assetClips().empty()) << "the closed project's lists are emptied";
    // A closed editor closes at once again without asking.
    std::optional<bool> again;
    controller->closeWindowWithComplention([&](bool closed) { again = closed; });
    EXPECT_EQ(again, std::optional<bool>(true));
    EXPECT_EQ(services->calls, QStringList{QStringLiteral("ask")});
}

TEST_F(EditorClose, OpeningGoesThroughTheOpenEditorsFlow)
{
    // None open: the new editor comes in a later turn.
    EditViewController* made = nullptr;
    EXPECT_TRUE(EditViewController::editComplention([&](EditViewController* c) { made = c; }));
    EXPECT_EQ(made, nullptr);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return made != nullptr; }));
    controller = made;
    controller->setProject(makeProject(true, false, true));
    EXPECT_TRUE(controller->editWindow()->isVisible());

    // " Cancel " keeps the open one and never calls back.
    services->answer = Answer::Cancel;
    int callbacks = 0;
    EXPECT_FALSE(EditViewController::editComplention([&](EditViewController*) { ++callbacks; }));
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(EditViewController::currentEditViewController(), made);

    // "Don't Save" closes it in this turn and opens the next one later.
    services->answer = Answer::DontSave;
    QPointer<EditViewController> old = made;
    made = nullptr;
    EXPECT_FALSE(EditViewController::editComplention([&](EditViewController* c) { made = c; }));
    EXPECT_TRUE(old->isClosed());
    EXPECT_EQ(EditViewController::currentEditViewController(), nullptr);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return made != nullptr; }));
    controller = made;
    EXPECT_EQ(EditViewController::currentEditViewController(), made);
    EXPECT_NE(made, old.data());
}

TEST_F(EditorClose, QuitHandshake)
{
    int exits = 0;
    AppDelegate::shared().setExitHandler([&] { ++exits; });
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    const QString promptShown = QStringLiteral("UserConnectWindowShowKey");
    defaults.setObject(QStringLiteral("YES"), promptShown);
    struct Case {
        const char* name;
        bool saved, modified;
        std::optional<Answer> answer;
        bool quits;
        QStringList calls;
    };
    const std::vector<Case> cases = {
        {"untouched saved project", true, false, {}, true, {"pack"}},
        {"Don't Save", true, true, Answer::DontSave, true, {"ask", "drop folder"}},
        {"Cancel", true, true, Answer::Cancel, false, {"ask"}},
        // The panel was cancelled: nothing saved, so nothing may quit.
        {"Save, panel cancelled", false, true, Answer::Save, false, {"ask", "panel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exits = 0;
        services->calls.clear();
        services->answer = c.answer;
        services->savePath.reset();
        open(makeProject(true, c.saved, c.modified));
        ASSERT_EQ(TLMediaModel::model().terminateReply(), 0) << "the open editor decides";
        AppActions::terminate();
        EXPECT_EQ(exits, 0) << "the first request is always refused";
        testsupport::pumpMainFor(0.05);
        EXPECT_EQ(services->calls, QStringList(c.calls));
        EXPECT_EQ(exits, c.quits ? 1 : 0);
        EXPECT_EQ(bool(EditViewController::currentEditViewController()), !c.quits);
        if (!c.quits) {
            EXPECT_FALSE(controller->needTerminate());
            // The next request asks again; unsaved work never goes without a prompt.
            services->calls.clear();
            AppActions::terminate();
            testsupport::pumpMainFor(0.05);
            EXPECT_EQ(services->calls, QStringList(c.calls));
            EXPECT_EQ(exits, 0);
            services->answer = Answer::DontSave;
            controller->closeWindowWithComplention(nullptr);
        }
        TLMediaModel::model().setTerminateReply(0);
        settleEvents();
    }

    // The newsletter prompt never shown: it comes up in place of the quit, and the next quit goes at once.
    defaults.removeObject(promptShown);
    ASSERT_TRUE(UserConnectWindow::needShowConnect());
    exits = 0;
    open(makeProject(true, true, false));
    AppActions::terminate();
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(EditViewController::currentEditViewController(), nullptr);
    ASSERT_TRUE(TLMediaModel::model().connectWindow());
    ASSERT_TRUE(testsupport::pumpMainUntil([] { return TLMediaModel::model().terminateReply() == 1; }, 3));
    AppActions::terminate();
    EXPECT_EQ(exits, 1);

    delete TLMediaModel::model().connectWindow();
    defaults.setObject(QStringLiteral("YES"), promptShown);
    TLMediaModel::model().setTerminateReply(0);
    TLMediaModel::model().setTerminateReplyHandle({});
    AppDelegate::shared().setExitHandler({});
}

TEST_F(EditorClose, ShellOpensIntoTheEditorWindowWithItsViewerAndTimeline)
{
    // Whatever the shell opens (start window, recent list, a package) comes through its link.
    EditViewController::installAsShellEditor();
    EditorWindow* made = nullptr;
    EditorLink::editComplention([&](EditorWindow* editor) { made = editor; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return made != nullptr; }));
    auto* window = qobject_cast<EditWindow*>(made);
    ASSERT_TRUE(window);
    controller = window->controller();
    auto project = makeProject(true, false, true);
    made->setProject(project);
    EXPECT_EQ(made->project(), project);
    EXPECT_EQ(window->titleString(), ProjectEditorState::of(*project).zip_projectName + QStringLiteral(".tvpj"));
    EXPECT_EQ(controller->trackManagerView()->parentWidget(), controller->timelinePane());
    EXPECT_EQ(controller->previewView()->parentWidget(), controller->viewerPane());
    EXPECT_EQ(controller->editToolBar(), EditToolBar::toolBar());
    EXPECT_TRUE(controller->topBar()->exportEnabled()) << "a video clip on a shown track";

    // The shell's close request runs the editor's flow and lets go of the link.
    services->answer = Answer::DontSave;
    std::optional<bool> closed;
    made->closeWindowWithComplention([&](bool value) { closed = value; });
    EXPECT_EQ(closed, std::optional<bool>(true));
    EXPECT_EQ(EditorLink::currentEditViewController(), nullptr);
    // The process-wide tool bar keeps nothing of the closed editor.
    EXPECT_EQ(EditToolBar::toolBar()->source(), nullptr);
    EXPECT_EQ(EditToolBar::toolBar()->project(), nullptr);
    EXPECT_EQ(EditToolBar::toolBar()->parentWidget(), nullptr);
    EditorLink::setFactory({});
}

TEST_F(EditorClose, ToolBarCommandsEditTheProject)
{
    auto project = makeProject(true, false, true);
    open(project);
    EditToolBar* bar = controller->editToolBar();
    auto clip = project->assetClips().front();
    controller->setCurrentTime(3);
    select({clip});
    EXPECT_EQ(controller->currentSource(), clip);
    EXPECT_EQ(bar->operationState(4), 0) << "the playhead is inside the clip";

    // Split runs after the click's event: two pieces, one step in the history.
    bar->buttonClicked(4);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return project->assetClips().size() == 2; }));

    // Zoom out from 0.05 clamps at 0 and applies it to the timeline.
    bar->setTimeSliderValue(0.05);
    bar->buttonClicked(14);
    EXPECT_DOUBLE_EQ(bar->timeSliderValue(), 0);
    EXPECT_DOUBLE_EQ(controller->trackManagerView()->zoom(), 0);

    // A slider drag applies at most one zoom in any tenth of a second, and the release the last value.
    testsupport::pumpMainFor(0.15);
    bar->sliderChanged(0.2, 0);
    bar->sliderChanged(0.3, 1);
    const double first = controller->trackManagerView()->zoom();
    // The throttle counts from the last applied report (marked here again, so a slow first zoom does not count).
    TimeMarker::shareTimeMarker().markWithKey(QStringLiteral("updateKeyframeTimeKey"));
    for (int i = 0; i < 9; ++i)
        bar->sliderChanged(0.31 + 0.01 * i, 1);
    EXPECT_DOUBLE_EQ(controller->trackManagerView()->zoom(), first) << "reports inside 0.1 s are dropped";
    bar->sliderChanged(0.45, 2);
    EXPECT_DOUBLE_EQ(controller->trackManagerView()->zoom(), 0.45);

    // Delete with a clip current takes that clip, through the edit service's undo step.
    select({project->assetClips().front()});
    bar->buttonClicked(1);
    EXPECT_EQ(project->assetClips().size(), 1u);
    EXPECT_EQ(controller->currentSource(), nullptr);

    // Background with one video clip keeps it selected and opens the inspector.
    select({project->assetClips().front()});
    bar->buttonClicked(11);
    EXPECT_EQ(controller->selectSources().size(), 1u);
    EXPECT_TRUE(controller->isExpand());
    EXPECT_TRUE(controller->topBar()->isExpand());

    // The aspect pop-up re-fits the canvas once: a clip 100 px right of the old
    // centre lands 56.25 px right of the new one, and 9:16 marks no custom size.
    auto kept = project->assetClips().front();
    auto shownSize = [](const VESource& clip) {
        const auto transform = clip.transformParameter();
        const QPointF scale = transform ? transform->scalePoint() : QPointF(1, 1);
        return QSizeF(clip.baseFrame().width() * scale.x(), clip.baseFrame().height() * scale.y());
    };
    const QSizeF before = project->videoSize();
    kept->setBaseFrame(QRectF(0, 0, 480, 270));
    const QSizeF shown = shownSize(*kept);
    kept->setBaseFrame(QRectF(QPointF(before.width() / 2 + 100 - shown.width() / 2, before.height() / 2 - shown.height() / 2),
                              kept->baseFrame().size()));
    controller->topBar()->aspectHander(TopBarView::kTall);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return project->aspectRatio()->aspectRatioType() == 3; }));
    EXPECT_FALSE(project->aspectRatio()->isCustomVideoSize());
    const QSizeF after = project->videoSize();
    const QSizeF now = shownSize(*kept);
    EXPECT_NEAR(kept->baseFrame().x() + now.width() / 2 - after.width() / 2, 100 * after.width() / before.width(), 0.01)
        << before.width() << "x" << before.height() << " -> " << after.width() << "x" << after.height() << " shown "
        << shown.width() << " now " << now.width();
    controller->topBar()->aspectHander(TopBarView::kCustom);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return project->aspectRatio()->isCustomVideoSize(); }));
}

TEST_F(EditorClose, TopBarSwitchesAndFirstUseGuides)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    for (const char* key : {"Edit_ResourcesKey", "Edit_EffectKey", "Edit_ViewerKey", "Edit_Effect_TransitionsKey"})
        defaults.removeObject(QString::fromLatin1(key));
    auto project = makeProject(true, false, true);
    open(project);
    TopBarView* bar = controller->topBar();
    auto closeGuide = [&] {
        controller->guideWindow()->close();
        return testsupport::pumpMainUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !controller->guideWindow();
        });
    };

    // "Effects" the first time marks its own guide seen without a window; it opens on the
    // transitions, whose guide comes the first time.
    bar->tabClicked(3);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->sourceType() == 3; }));
    EXPECT_TRUE(APPGuideManager::manager().guideForKey(QStringLiteral("Edit_EffectKey")));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->guideWindow() != nullptr; }));
    EXPECT_EQ(qobject_cast<APPGuideWindow*>(controller->guideWindow())->guideTypeStr(),
              QStringLiteral("Edit_Effect_TransitionsKey"));
    ASSERT_TRUE(closeGuide());
    // "Resources" the first time shows its guide, once.
    bar->tabClicked(2);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->sourceType() == 2; }));
    ASSERT_TRUE(controller->guideWindow());
    EXPECT_TRUE(controller->guideWindow()->isVisible());
    EXPECT_TRUE(controller->panelList(2)->isVisible());

    // While the guide is up the viewer switch stays where it was.
    bar->checkClicked();
    EXPECT_FALSE(bar->isExpand());
    EXPECT_FALSE(controller->isExpand());
    ASSERT_TRUE(closeGuide());
    bar->tabClicked(2);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->sourceType() == 0; })) << "the open tab closes";
    EXPECT_FALSE(controller->guideWindow());
    EXPECT_FALSE(controller->panelList(2)->isVisible());

    // The inspector opens from the switch; the viewer's own guide comes the first time.
    bar->checkClicked();
    EXPECT_TRUE(controller->isExpand());
    EXPECT_TRUE(controller->inspectorPane()->isVisible());
    EXPECT_TRUE(APPGuideManager::manager().guideForKey(QStringLiteral("Edit_ViewerKey")));

    // The inspector's rename reaches the title.
    ProjectEditorState::of(*project).zip_projectName = QStringLiteral("Quay at dusk");
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("TLProjectInfoDidUpdateNoti"));
    EXPECT_EQ(controller->editWindow()->titleString(), QStringLiteral("Quay at dusk.tvpj"));
    if (controller->guideWindow())
        controller->guideWindow()->close();
}

TEST(EditStatusItem, StopAndPauseReachOnlyARunningRecorder)
{
    struct Case {
        int kind, action, running, target;
    };
    for (const Case c : {Case{1, 2, 1, 1}, Case{2, 2, 1, 0}, Case{2, 2, 3, 2}, Case{4, 2, 4, 4}, Case{8, 2, 9, 8},
                         Case{1, 1, 1, 1}, Case{2, 1, 2, 0}, Case{1, 0, 1, 0}, Case{1, 3, 1, 0}})
        EXPECT_EQ(EditViewController::statusItemTarget(c.kind, c.action, c.running), c.target)
            << c.kind << " " << c.action << " " << c.running;
}

TEST_F(EditorClose, StartWindowNewProjectOpensHereAndComesBackAfterThePrompt)
{
    BundleInfo::main().contentServerBase = QStringLiteral("http://127.0.0.1:9");
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    EditViewController::installAsShellEditor();
    {
        MainWindow start;
        ViewController startController(&start);
        start.resize(1180, 720);
        start.show();
        startController.createProject(3);
        ASSERT_TRUE(testsupport::pumpMainUntil([] {
            EditorWindow* editor = EditorLink::currentEditViewController();
            return editor && editor->project();
        }));
        auto* window = qobject_cast<EditWindow*>(EditorLink::currentEditViewController());
        ASSERT_TRUE(window) << "the start window's new project opens in the editor window";
        controller = window->controller();
        std::shared_ptr<VEProject> project = window->project();
        EXPECT_FALSE(start.isVisible()) << "the start window steps aside";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(project->aspectRatio()->aspectRatioType(), 3);
        EXPECT_EQ(controller->topBar()->aspectType(), 3);

        // An edit makes closing ask; "Don't Save" drops the new project and the start window is back.
        auto clip = std::make_shared<VEVideoSource>();
        clip->setDuration(6.5);
        ASSERT_TRUE(project->addSource(clip, 0.5, 1, VEProject::kHandleTypeOverwrite, {}));
        project->save();
        services->answer = Answer::DontSave;
        services->calls.clear();
        EXPECT_FALSE(window->close()) << "the flow closes the editor itself";
        EXPECT_EQ(services->calls, (QStringList{"ask", "delete"}));
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return start.isVisible(); }));
        EXPECT_EQ(EditorLink::currentEditViewController(), nullptr);
        settleEvents();
    }
    EditorLink::setFactory({});
    ProjectStoreLink::install(std::make_unique<MemoryProjectStoreLink>());
}

TEST(EditSaveQuestion, ButtonsInTheirOrderAndEscapeCancels)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    EditorStoreCloseServices services;
    std::vector<Answer> answers;
    for (int round = 0; round < 2; ++round) {
        services.askSaveOrDiscard(&window, [&](Answer answer) { answers.push_back(answer); });
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return box->isVisible(); }));
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        QStringList texts;
        for (QAbstractButton* button : buttons)
            texts << button->text();
        EXPECT_EQ(texts, (QStringList{"Save", " Cancel ", "Don't Save"}));
        if (round == 0) {
            buttons.back()->click();
        } else {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &escape);
        }
        testsupport::pumpMainFor(0.02);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(answers, (std::vector<Answer>{Answer::DontSave, Answer::Cancel}));
}

} // namespace
