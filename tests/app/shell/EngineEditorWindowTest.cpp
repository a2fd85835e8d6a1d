// The engine editor as the start window opens it: it shows the project, and
// closing asks to save only when the project changed.

#include "EngineEditorWindow.h"

#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "shell/AppDelegate.h"
#include "shell/GeneralSettings.h"
#include "shell/MainWindow.h"
#include "shell/ViewController.h"
#include "support/TestSupport.h"

#include "Core/Player/VEEditPreviewView.h"
#include "Core/Player/VEEditViewCenterToolView.h"
#include "Core/Player/VEEditViewController.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Timeline/VEEditTrackView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A failed read gives empty bytes, and two failed reads would compare equal. A test that compares
// packages should first know that the bytes are not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EngineEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::makeTempFolder(QStringLiteral("packages"));
        GeneralSettings::defaults().setDefaultProjectPath(folder);
        EngineEditorWindow::setSaveQuestion([this](QWidget*, std::function<void(int)> reply) {
            ++questions;
            reply(answer);
        });
    }
    // The installed question captures this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { EngineEditorWindow::setSaveQuestion({}); }

    // A saved package with one clip, open in its working folder.
    std::shared_ptr<VEProject> savedProject(const QString& name)
    {
        EditorProjectManager& store = EditorProjectManager::manager();
        auto project = store.zip_CreateProjectWithName(name);
        // This helper returns a value, so it uses EXPECT; the ASSERT macros of GoogleTest need a
        // void function.
        EXPECT_TRUE(project);
        // The tracks are replaced so that the rows are known whatever the new project came with:
        // audio at 0, video at 1 and 2.
        project->setTracks({});
        project->addTrackAtIndex(0, VETrackTypeAudio);
        project->addTrackAtIndex(1, VETrackTypeVideo);
        project->addTrackAtIndex(2, VETrackTypeVideo);
        auto clip = std::make_shared<VEVideoSource>();
        clip->setDuration(4);
        EXPECT_TRUE(project->addSource(clip, 0, 1, VEProject::kHandleTypeOverwrite, {}));
        // The mark is set by hand before packing, as the window's own save does. Without it the
        // project would count as modified and the untouched case would ask.
        ProjectEditorState::of(*project).didSaved = QStringLiteral("YES");
        EXPECT_TRUE(store.zip_SaveProject(project, false));
        return project;
    }

    // Opens the editor on the project and closes it; returns the close outcome.
    std::optional<bool> openAndClose(const std::shared_ptr<VEProject>& project,
                                     const std::function<void(EngineEditorWindow&)>& edit, bool* stillOpen = nullptr)
    {
        // The window may be deleted by a successful close, so it is held by a QPointer and tested
        // before each later use.
        QPointer<EngineEditorWindow> window(new EngineEditorWindow);
        window->setProject(project);
        window->show();
        EXPECT_EQ(window->editViewController()->project(), project);
        EXPECT_EQ(window->editViewController()->trackView()->project(), project);
        if (edit)
            edit(*window);
        // Stays empty if the completion is never called, which lets a test tell "no answer" from
        // both true and false.
        std::optional<bool> outcome;
        window->closeWindowWithComplention([&](bool closed) { outcome = closed; });
        testsupport::pumpMainFor(0.1);
        if (stillOpen)
            *stillOpen = window && window->isVisible();
        // Only a window that reported false is deleted here. stillOpen has been read by then, so a
        // cancelled close can still be seen as leaving the window open.
        if (window && !outcome.value_or(true))
            delete window.data();
        return outcome;
    }

    // Selects the first clip, moves the time to its middle and presses the split button. For the 4
    // second clip of savedProject the cut falls 2 seconds after its start. The project must have
    // at least one clip.
    static void split(EngineEditorWindow& window)
    {
        VEEditViewController* controller = window.editViewController();
        const auto clip = controller->project()->assetClips().front();
        controller->setCurrentSources({clip});
        controller->editTrackViewTimeChange(controller->trackView(), clip->startTime() + clip->duration() / 2, 3);
        controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagSplit);
    }

    QString folder;
    int questions = 0;
    int answer = EngineEditorWindow::kCancel;
};

} // namespace

TEST_F(EngineEditor, AnUntouchedProjectClosesWithoutAQuestionOrAWrite)
{
    auto project = savedProject(QStringLiteral("Harbour"));
    // The package path and its bytes are taken before the close, to have something to compare with
    // afterwards.
    const QString package = ProjectEditorState::of(*project).zipPath;
    const QByteArray before = readFile(package);
    ASSERT_FALSE(before.isEmpty());
    // The comparison with true also fails for an empty outcome, so it proves that the completion
    // ran.
    EXPECT_EQ(openAndClose(project, {}), true);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(readFile(package), before);
    EXPECT_FALSE(QFileInfo::exists(project->projectPath())) << "the working folder goes";
}

TEST_F(EngineEditor, AChangedProjectAsksAndSavesOnlyWhenTold)
{
    auto project = savedProject(QStringLiteral("Pier"));
    const QString package = ProjectEditorState::of(*project).zipPath;
    const QByteArray before = readFile(package);

    answer = EngineEditorWindow::kCancel;
    bool open = false;
    // The split stays in the project after the cancel, although the window itself is deleted by
    // the helper.
    EXPECT_EQ(openAndClose(project, &EngineEditor::split, &open), false);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(open) << "a cancelled close keeps the editor";
    EXPECT_EQ(readFile(package), before);
    EXPECT_TRUE(QFileInfo::exists(project->projectPath() + QStringLiteral("/data.plist")));

    answer = EngineEditorWindow::kSave;
    // No new edit is made: the same project still carries the split, so closing asks a second time
    // and this answer packs it.
    EXPECT_EQ(openAndClose(project, {}), true);
    EXPECT_EQ(questions, 2);
    EXPECT_NE(readFile(package), before) << "the split is packed";
    EXPECT_FALSE(QFileInfo::exists(project->projectPath()));

    auto reopened = EditorProjectManager::manager().projectWithZipFilePath(package);
    ASSERT_TRUE(reopened);
    // One clip cut once gives two, read back from the package and not from the project in memory.
    EXPECT_EQ(reopened->assetClips().size(), 2u);
    answer = EngineEditorWindow::kDontSave;
    const QByteArray saved = readFile(package);
    // The reopened project is split again, so there is a real change to discard.
    EXPECT_EQ(openAndClose(reopened, &EngineEditor::split), true);
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(readFile(package), saved) << "Don't Save keeps the package as it was";
}

TEST_F(EngineEditor, AnEmptyProjectNeverSavedLeavesNothing)
{
    // The project has no clips and was never marked as saved, which is the case that closes
    // without asking.
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Blank"));
    ASSERT_TRUE(project);
    const QString working = project->projectPath();
    EXPECT_EQ(openAndClose(project, {}), true);
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(QFileInfo::exists(working));
}

TEST_F(EngineEditor, TheStartWindowOpensTheEngineEditorOnANewProject)
{
    // The factory is shared by the process and is reset at the end, so later tests don't open this
    // window.
    EditorLink::setFactory(&EngineEditorWindow::make);
    MainWindow window;
    ViewController controller(&window);
    window.resize(1000, 700);
    AppDelegate::shared().setWindow(&window, &controller);
    window.show();
    controller.createProject(2);
    // The editor appears some time after the call, so the test waits until it exists and also has
    // its project.
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [] { return EditorLink::currentEditViewController() && EditorLink::currentEditViewController()->project(); }));
    // The cast gives null for an editor of another class, which the next check reports.
    auto* editor = dynamic_cast<EngineEditorWindow*>(EditorLink::currentEditViewController());
    ASSERT_TRUE(editor) << "the engine editor, not the stand-in";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(window.isVisible());
    VEEditViewController* edit = editor->editViewController();
    EXPECT_EQ(edit->project(), editor->project());
    EXPECT_EQ(edit->trackView()->project(), editor->project());
    EXPECT_EQ(edit->previewView()->project(), editor->project());
    EXPECT_EQ(editor->titleString(), editor->project()->projectName());
    testsupport::pumpMainFor(0.5);
    const QByteArray dir = qgetenv("TAVLO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        editor->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("app-engine-editor.png")));

    // The new project is empty: closing drops it without a question and the start window returns.
    editor->close();
    // The start window comes back through the event loop, so it is waited for before the link is
    // checked.
    ASSERT_TRUE(testsupport::pumpMainUntil([&window] { return window.isVisible(); }));
    EXPECT_EQ(EditorLink::currentEditViewController(), nullptr);
    EXPECT_EQ(questions, 0);
    EditorLink::setFactory({});
}
