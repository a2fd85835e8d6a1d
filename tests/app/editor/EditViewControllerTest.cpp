// The editor window's controller: the outcomes of closing with a fake store
// and prompt, the teardown, and opening one editor after another.

#include "editor/EditCloseServices.h"
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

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

// Runs what is queued, deferred deletions included.
void settle()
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
        services = std::make_shared<FakeCloseServices>();
        EditViewController::setDefaultCloseServices(services);
    }
    void TearDown() override
    {
        EditViewController::setDefaultCloseServices(nullptr);
        if (controller)
            controller->close();
        settle();
    }

    // A project in its working folder: with a clip or empty; saved before
    // (a package on disk) or not; "data.plist" as kept or changed since.
    std::shared_ptr<VEProject> makeProject(bool withClip, bool saved, bool modified)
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
        auto project = makeProject(c.withClip, c.saved, c.modified);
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
        settle();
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
        settle();
    }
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
    std::optional<bool> outcome;
    controller->closeWindowWithComplention([&](bool closed) { outcome = closed; });
    EXPECT_EQ(outcome, std::optional<bool>(true));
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

    controller->close();
    controller->close();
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

} // namespace
