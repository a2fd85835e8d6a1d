// Closing a project that holds unsaved work, as a user meets it: a project
// never saved, with a clip in its bin and nothing on its timeline, is asked
// about before it goes. From the editor's close button, Save opens the save
// dialog; the dialog cancelled keeps the editor and its working folder; a
// name typed there packs the project, the editor closes and the start window
// lists it; opened again its bin holds the clip, and closed untouched it goes
// without a question. Quitting, by the menu's Quit item chosen by pointer and
// by Ctrl+Q, asks too: Cancel keeps the editor as it was and the process
// running; Don't Save leaves no project and no working folder (a new user's
// first quit then shows the newsletter prompt, and the next quit ends the
// process); Save goes through the save dialog, the process ends, and the
// next start lists the project.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace journey;

class CloseFlows : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip;
        clip.width = 480;
        clip.height = 272;
        clip.fps = 25;
        clip.frames = 50; // 2 s
        m_clip = scratch() + QStringLiteral("/Pier.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    // A new project with the clip in its bin and nothing on its timeline.
    Widget projectWithClipInBin()
    {
        steps::createProjectWithMedia(*this, QStringLiteral("16:9"), m_clip);
        return steps::editorWindow(*this);
    }

    // The projects' working folders: one for each project open or left unsaved.
    QStringList workingFolders() const
    {
        return QDir(home() + QStringLiteral("/.local/share/Tavlo Editor/tempProject"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Every project package anywhere in the home folder.
    QStringList packages() const
    {
        QStringList found;
        for (QDirIterator files(home(), {QStringLiteral("*.tvpj")}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
            found << files.next();
        return found;
    }

    // Types a name into the save dialog that is up and confirms it; the
    // dialog goes (unless the process ends with it: a quit).
    void saveAs(const QString& name, bool quitting = false)
    {
        const Widget dialog = waitFor(QStringLiteral("the save dialog"), steps::shownWindow(QStringLiteral("QFileDialog")));
        click(waitFor(QStringLiteral("the save dialog's name field"), named(QStringLiteral("fileNameEdit"))));
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(name);
        desktop().key(QStringLiteral("Return"));
        if (!quitting)
            waitGone(QStringLiteral("the save dialog to close"), [id = dialog.id()](const Widget& w) { return w.id() == id; });
    }

    void quitByMenu() { chooseMenu({QStringLiteral("Tavlo Editor"), QStringLiteral("Quit Tavlo Editor")}); }

    QString m_clip;
};

TEST_F(CloseFlows, SaveFromTheCloseQuestionPacksTheProjectIntoTheStartWindowsList)
{
    startEditor();
    const Widget editor = projectWithClipInBin();
    ASSERT_EQ(workingFolders().size(), 1);
    const Widget closeButton = waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton")));

    // Save, then the save dialog cancelled: nothing is saved, dropped or closed.
    click(closeButton);
    click(waitFor(QStringLiteral("the save question"), steps::shownButton(QStringLiteral("Save"))));
    const Widget dialog = waitFor(QStringLiteral("the save dialog"), steps::shownWindow(QStringLiteral("QFileDialog")));
    shot(QStringLiteral("save-dialog"));
    steps::leaveByEscape(*this, dialog, QStringLiteral("the save dialog"));
    settle(800);
    EXPECT_TRUE(widgets().byId(editor.id()).has_value()) << "the cancelled save dialog closed the editor";
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);
    EXPECT_EQ(workingFolders().size(), 1) << "the cancelled save dialog dropped the working folder";
    EXPECT_TRUE(packages().isEmpty()) << "the cancelled save dialog saved " << packages().join(QStringLiteral(", ")).toStdString();

    // Save with a name: the editor closes and the start window lists the project.
    click(closeButton);
    click(waitFor(QStringLiteral("the save question again"), steps::shownButton(QStringLiteral("Save"))));
    saveAs(QStringLiteral("Harbour cut"));
    waitGone(QStringLiteral("the editor to close"), steps::shownWindow(QStringLiteral("EditWindow")), 20);
    const QPoint tile = steps::savedProjectTile(*this, QStringLiteral("Harbour cut"));
    shot(QStringLiteral("saved-and-listed"));
    const QStringList saved = packages();
    ASSERT_EQ(saved.size(), 1) << saved.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(QFileInfo(saved.front()).fileName(), QStringLiteral("Harbour cut.tvpj"));
    EXPECT_TRUE(workingFolders().isEmpty()) << "the packed project's working folder stays";

    // Opened again, its bin holds the clip; closed untouched, it goes without a question.
    desktop().doubleClick(tile);
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    steps::binTile(*this, QStringLiteral("Pier.mp4"));
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);
    settle(1000);
    shot(QStringLiteral("reopened"));
    click(waitFor(QStringLiteral("the reopened editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    waitUntil(QStringLiteral("the untouched project to close"), [&] {
        const Widgets now = widgets();
        if (now.first(steps::shownButton(QStringLiteral("Don't Save"))))
            fail(QStringLiteral("closing the untouched saved project asks to save it"));
        return !now.first(steps::shownWindow(QStringLiteral("EditWindow")));
    }, 20);
    steps::savedProjectTile(*this, QStringLiteral("Harbour cut"));
    EXPECT_EQ(packages().size(), 1);
    EXPECT_TRUE(workingFolders().isEmpty());
    ASSERT_TRUE(editorRunning());
}

TEST_F(CloseFlows, QuittingWithUnsavedChangesAsksAndEachAnswerDoesWhatItSays)
{
    startEditor();
    const Widget editor = projectWithClipInBin();
    const QStringList working = workingFolders();
    ASSERT_EQ(working.size(), 1);

    // The menu's Quit, by pointer: Cancel keeps the editor as it was, and the process.
    quitByMenu();
    const Widget cancel = waitFor(QStringLiteral("the save question"), steps::shownButton(QStringLiteral("Cancel")));
    shot(QStringLiteral("quit-asks"));
    click(cancel);
    waitGone(QStringLiteral("the question to go"), steps::shownButton(QStringLiteral("Cancel")));
    settle(800);
    ASSERT_TRUE(editorRunning()) << "Cancel ended the editor";
    EXPECT_TRUE(widgets().byId(editor.id()).has_value()) << "Cancel closed the editor window";
    EXPECT_TRUE(eventually([&] { return desktop().activeWindow() == editor.xid(); }, 3))
        << "the editor window is not the active window after Cancel";
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);
    EXPECT_EQ(workingFolders(), working);
    shot(QStringLiteral("cancelled"));

    // Ctrl+Q asks again; Don't Save leaves no project and no working folder.
    desktop().key(QStringLiteral("ctrl+q"));
    click(waitFor(QStringLiteral("Ctrl+Q's save question"), steps::shownButton(QStringLiteral("Don't Save"))));
    waitGone(QStringLiteral("the editor to close"), steps::shownWindow(QStringLiteral("EditWindow")), 20);
    // A new user's first quit shows the newsletter prompt in place of ending.
    const Widget prompt = waitFor(QStringLiteral("the newsletter prompt"), steps::shownWindow(QStringLiteral("UserConnectWindow")));
    shot(QStringLiteral("dropped"));
    EXPECT_TRUE(workingFolders().isEmpty()) << "Don't Save left " << workingFolders().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(packages().isEmpty()) << "Don't Save saved " << packages().join(QStringLiteral(", ")).toStdString();
    waitFor(QStringLiteral("the start window"), isA(QStringLiteral("CreateProjectItem")));
    EXPECT_TRUE(steps::savedProjects(*this).isEmpty())
        << "the start window lists " << steps::savedProjects(*this).join(QStringLiteral(", ")).toStdString();
    steps::closeByWindowManager(*this, prompt);
    // Nothing is left unsaved: the next quit ends the process.
    settle(1200);
    desktop().key(QStringLiteral("ctrl+q"));
    EXPECT_EQ(waitForEditorExit(20), 0);

    // Another start: a new project, Quit by pointer, Save through the save dialog, and the process ends.
    startEditor();
    projectWithClipInBin();
    quitByMenu();
    click(waitFor(QStringLiteral("the save question of the second project"), steps::shownButton(QStringLiteral("Save"))));
    saveAs(QStringLiteral("Quay side"), true);
    EXPECT_EQ(waitForEditorExit(30), 0);
    const QStringList saved = packages();
    ASSERT_EQ(saved.size(), 1) << saved.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(QFileInfo(saved.front()).fileName(), QStringLiteral("Quay side.tvpj"));
    EXPECT_TRUE(workingFolders().isEmpty());

    // The next start lists it.
    startEditor();
    steps::savedProjectTile(*this, QStringLiteral("Quay side"));
    shot(QStringLiteral("listed-after-quit"));
}
