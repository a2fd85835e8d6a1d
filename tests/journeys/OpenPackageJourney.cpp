// A project package opened from the file manager, which starts the editor
// with the package's path (the desktop entry's %F): with no editor running,
// the editor starts on the project, its bin as it was saved. With one
// running, the second start hands the path to it and ends at once: the
// running editor opens that package (a copy kept outside the projects
// folder) in place of its start window, and no second editor stays. A file
// that is not a package of ours is refused with a message, and the editor
// goes on working.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>

using namespace journey;

class OpenPackage : public JourneyTest {};

TEST_F(OpenPackage, APackageGivenToTheEditorOpensWhetherItRunsOrNot)
{
    mediafixture::Options clip;
    clip.width = 400;
    clip.height = 300;
    clip.fps = 25;
    clip.frames = 30;
    const QString clipPath = scratch() + QStringLiteral("/Lighthouse.mp4");
    ASSERT_TRUE(mediafixture::write(clipPath, clip));

    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), clipPath);
    steps::saveAndCloseEditor(*this, QStringLiteral("Pier night"));
    const QString package = steps::packagePath(*this, QStringLiteral("Pier night.tvpj"));
    ASSERT_FALSE(package.isEmpty());
    steps::quitEditor(*this);

    // No editor running: it starts on the package.
    startEditor({package});
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    steps::binTile(*this, QStringLiteral("Lighthouse.mp4"));
    EXPECT_FALSE(widgets().first(isA(QStringLiteral("CreateProjectItem")) && shown()).has_value())
        << "the start window shows beside the editor opened on the package";
    shot(QStringLiteral("started-on-the-package"));
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    waitGone(QStringLiteral("the untouched project to close"), steps::shownWindow(QStringLiteral("EditWindow")), 20);
    waitFor(QStringLiteral("the start window after the editor"), isA(QStringLiteral("CreateProjectItem")) && shown());

    // One running: a copy from elsewhere handed to it, and the second start ends.
    const QString copy = scratch() + QStringLiteral("/From the harbour master.tvpj");
    ASSERT_TRUE(QFile::copy(package, copy));
    EXPECT_EQ(runAnotherEditor({copy}), 0) << "the second start did not hand the package over and end";
    const Widget editor = steps::editorWindow(*this);
    steps::dismissGuides(*this);
    steps::binTile(*this, QStringLiteral("Lighthouse.mp4"));
    EXPECT_EQ(widgets().all(steps::shownWindow(QStringLiteral("EditWindow"))).size(), 1u);
    shot(QStringLiteral("handed-over"));
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    waitGone(QStringLiteral("the copy's editor to close"), [id = editor.id()](const Widget& w) { return w.id() == id && w.visible(); }, 20);
    waitFor(QStringLiteral("the start window again"), isA(QStringLiteral("CreateProjectItem")) && shown());

    // Not a package of ours: a message, no editor, and the start window still works.
    const QString notOurs = scratch() + QStringLiteral("/Shopping list.tvpj");
    {
        QFile file(notOurs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("eggs, rope, lamp oil\n");
    }
    EXPECT_EQ(runAnotherEditor({notOurs}), 0);
    const Widget box = waitFor(QStringLiteral("the message about the file"), isA(QStringLiteral("QMessageBox")) && shown());
    shot(QStringLiteral("not-a-package"));
    EXPECT_FALSE(widgets().first(steps::shownWindow(QStringLiteral("EditWindow"))).has_value())
        << "an editor opened on a file that is no package";
    click(waitFor(QStringLiteral("the message's OK"), steps::shownButton(QStringLiteral("OK"))));
    waitGone(QStringLiteral("the message to go"), [id = box.id()](const Widget& w) { return w.id() == id; });
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Pier night")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    steps::binTile(*this, QStringLiteral("Lighthouse.mp4"));
    ASSERT_TRUE(editorRunning());
}
