// The start window's saved projects, as a user looks after them: two
// projects saved from the editor and listed. The context menu of one offers
// its rows; its Rename, typed in place, renames the listed project and its
// package; a rename to the other's name is refused with a message. Get Info
// shows the package's name and place. The Delete key asks first: Cancel keeps the project, Delete takes
// it from the list and moves its package to the Trash. A package moved away
// behind the editor's back cannot be opened: a double-click says so and the
// project stays listed. After a quit and a new start the list is as it was
// left, and the renamed project opens.
//
// A project named in letters beyond ASCII and a symbol is saved under that
// name, listed by it, and opens from its tile.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace journey;

class ProjectsBrowser : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip;
        clip.width = 480;
        clip.height = 272;
        clip.fps = 25;
        clip.frames = 40;
        m_clip = scratch() + QStringLiteral("/Slipway.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    // A new project with the clip in its bin, closed by its close button and
    // saved under `name` through the save question and the save dialog.
    void saveNewProject(const QString& name)
    {
        steps::createProjectWithMedia(*this, QStringLiteral("16:9"), m_clip);
        steps::saveAndCloseEditor(*this, name);
    }

    // The project packages in the home folder, by file name, the Trash's apart.
    QStringList packages(bool trash = false) const
    {
        QStringList found;
        for (QDirIterator files(home(), {QStringLiteral("*.tvpj")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             files.hasNext();) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/Trash/")) == trash)
                found << QFileInfo(path).fileName();
        }
        found.sort();
        return found;
    }


    // The start window's list, waited for until it reads `names` (in any order).
    void waitForList(const QString& what, QStringList names)
    {
        names.sort();
        waitUntil(what, [&] {
            QStringList shown = steps::savedProjects(*this);
            shown.sort();
            return shown == names;
        });
    }

    // The alert the browser shows, by its text; `button` pressed on it.
    void answer(const QString& what, const QString& text, const QString& button)
    {
        const Widget box = waitFor(what, isA(QStringLiteral("QMessageBox")) && shown());
        EXPECT_TRUE(widgets().first(isA(QStringLiteral("QLabel")) && hasText(text)).has_value())
            << what.toStdString() << " does not say \"" << text.toStdString() << "\"";
        shot(what);
        click(waitFor(what + QStringLiteral("'s ") + button, steps::shownButton(button)));
        waitGone(what + QStringLiteral(" to go"), [id = box.id()](const Widget& w) { return w.id() == id; });
    }

    QString m_clip;
};

TEST_F(ProjectsBrowser, RenameDeleteAndAMovedPackageFromTheStartWindow)
{
    startEditor();
    saveNewProject(QStringLiteral("Harbour cut"));
    saveNewProject(QStringLiteral("Quay draft"));
    waitForList(QStringLiteral("both projects listed"), {QStringLiteral("Harbour cut"), QStringLiteral("Quay draft")});
    ASSERT_EQ(packages(), (QStringList{QStringLiteral("Harbour cut.tvpj"), QStringLiteral("Quay draft.tvpj")}));

    // The context menu of one project: every row, each enabled for one project.
    click(steps::savedProjectTile(*this, QStringLiteral("Quay draft")), 3);
    const Widget menu = waitFor(QStringLiteral("the project's context menu"), isA(QStringLiteral("QMenu")) && shown());
    shot(QStringLiteral("context-menu"));
    QStringList rows;
    std::optional<Entry> rename;
    for (const Entry& row : menu.actions()) {
        if (row.text().isEmpty())
            continue;
        rows << row.text();
        EXPECT_TRUE(row.enabled()) << row.text().toStdString() << " is disabled for one project";
        if (row.text() == QLatin1String("Rename"))
            rename = row;
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Open"), QStringLiteral("Open in Folder"), QStringLiteral("Get Info"),
                                 QStringLiteral("Rename"), QStringLiteral("Delete"), QStringLiteral("Delete All")}));
    ASSERT_TRUE(rename.has_value());

    // Rename, typed in place: the list and the package take the new name.
    click(*rename);
    waitFor(QStringLiteral("the name field of the rename"), isA(QStringLiteral("QLineEdit")) && shown() &&
                                                                [](const Widget& w) { return w.text() == QLatin1String("Quay draft"); });
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Dock final"));
    desktop().key(QStringLiteral("Return"));
    waitForList(QStringLiteral("the renamed project listed"), {QStringLiteral("Harbour cut"), QStringLiteral("Dock final")});
    shot(QStringLiteral("renamed"));
    EXPECT_TRUE(eventually([&] {
        return packages() == QStringList{QStringLiteral("Dock final.tvpj"), QStringLiteral("Harbour cut.tvpj")};
    })) << "the packages after the rename: " << packages().join(QStringLiteral(", ")).toStdString();

    // A rename to the other project's name is refused: the user is told, and both keep their names.
    click(steps::savedProjectTile(*this, QStringLiteral("Dock final")));
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("the name field of the second rename"), isA(QStringLiteral("QLineEdit")) && shown() &&
                                                                       [](const Widget& w) { return w.text() == QLatin1String("Dock final"); });
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Harbour cut"));
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("the refusal"), isA(QStringLiteral("QLabel")) && shown() &&
                                               hasText(QStringLiteral("Rename failed. Another file with the same name already exists.")));
    shot(QStringLiteral("rename-refused"));
    waitForList(QStringLiteral("both names kept"), {QStringLiteral("Harbour cut"), QStringLiteral("Dock final")});
    EXPECT_EQ(packages(), (QStringList{QStringLiteral("Dock final.tvpj"), QStringLiteral("Harbour cut.tvpj")}));

    // Get Info: the project's own window, with its package's name and place, closed by its own button.
    click(steps::savedProjectTile(*this, QStringLiteral("Dock final")), 3);
    const Widget infoMenu = waitFor(QStringLiteral("the context menu again"), isA(QStringLiteral("QMenu")) && shown());
    for (const Entry& row : infoMenu.actions()) {
        if (row.text() == QLatin1String("Get Info"))
            click(row);
    }
    const Widget info = waitFor(QStringLiteral("the project's info window"), steps::shownWindow(QStringLiteral("ProjectInfoWindow")));
    const Widgets inInfo = widgets();
    EXPECT_FALSE(inInfo.inside(info, isA(QStringLiteral("QLineEdit")) && hasText(QStringLiteral("Dock final.tvpj"))).empty())
        << "the info window does not name the package";
    // The place in full as the tool tip; a long one shown by both ends, the package's name in sight.
    const auto place = [](const Widget& w) {
        return w.toolTip().endsWith(QLatin1String("/Dock final.tvpj")) && w.text().endsWith(QLatin1String("Dock final.tvpj"));
    };
    EXPECT_FALSE(inInfo.inside(info, isA(QStringLiteral("QPushButton")) && place).empty())
        << "the info window does not show where the package is";
    shot(QStringLiteral("info"));
    std::optional<Widget> closeInfo;
    for (const Widget& button : inInfo.inside(info, isA(QStringLiteral("QToolButton")) && shown())) {
        if (!closeInfo || button.rect().left() < closeInfo->rect().left())
            closeInfo = button;
    }
    ASSERT_TRUE(closeInfo.has_value());
    click(*closeInfo);
    waitGone(QStringLiteral("the info window to close"), [id = info.id()](const Widget& w) { return w.id() == id && w.visible(); });

    // The Delete key asks first; Cancel keeps the project.
    click(steps::savedProjectTile(*this, QStringLiteral("Harbour cut")));
    desktop().key(QStringLiteral("Delete"));
    answer(QStringLiteral("the delete question"), QStringLiteral("Are you sure to delete the selected project?"),
           QStringLiteral("Cancel"));
    settle(500);
    waitForList(QStringLiteral("both projects still listed"), {QStringLiteral("Harbour cut"), QStringLiteral("Dock final")});
    EXPECT_EQ(packages().size(), 2) << packages().join(QStringLiteral(", ")).toStdString();

    // Delete takes it from the list; its package goes to the Trash.
    click(steps::savedProjectTile(*this, QStringLiteral("Harbour cut")));
    desktop().key(QStringLiteral("Delete"));
    answer(QStringLiteral("the delete question again"), QStringLiteral("Are you sure to delete the selected project?"),
           QStringLiteral("Delete"));
    waitForList(QStringLiteral("the deleted project gone from the list"), {QStringLiteral("Dock final")});
    EXPECT_TRUE(eventually([&] { return packages() == QStringList{QStringLiteral("Dock final.tvpj")}; }))
        << "the packages after the delete: " << packages().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(packages(true), QStringList{QStringLiteral("Harbour cut.tvpj")}) << "the deleted package is not in the Trash";

    // A package moved away cannot be opened: the user is told, and the project stays listed.
    const QString package = steps::packagePath(*this, QStringLiteral("Dock final.tvpj"));
    ASSERT_FALSE(package.isEmpty());
    const QString away = scratch() + QStringLiteral("/away.bin");
    ASSERT_TRUE(QFile::rename(package, away));
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Dock final")));
    answer(QStringLiteral("the missing-package alert"), QStringLiteral("Can't Find The Project"), QStringLiteral("OK"));
    EXPECT_FALSE(widgets().first(steps::shownWindow(QStringLiteral("EditWindow"))).has_value())
        << "an editor opened on a missing package";
    waitForList(QStringLiteral("the missing project still listed"), {QStringLiteral("Dock final")});

    // Put back, quit and started again: the list is as it was left, and the renamed project opens.
    ASSERT_TRUE(QFile::rename(away, package));
    steps::quitEditor(*this);
    startEditor();
    waitForList(QStringLiteral("the list after a new start"), {QStringLiteral("Dock final")});
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Dock final")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    steps::binTile(*this, QStringLiteral("Slipway.mp4"));
    shot(QStringLiteral("renamed-project-opened"));
}

TEST_F(ProjectsBrowser, ANameBeyondAsciiIsSavedListedAndOpens)
{
    const QString name = QStringLiteral("Café ærø ☕");
    startEditor();
    saveNewProject(name);
    desktop().doubleClick(steps::savedProjectTile(*this, name));
    const Widget editor = steps::editorWindow(*this);
    EXPECT_EQ(packages(), QStringList{name + QStringLiteral(".tvpj")});
    steps::dismissGuides(*this);
    steps::binTile(*this, QStringLiteral("Slipway.mp4"));
    shot(QStringLiteral("opened"));
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    waitGone(QStringLiteral("the untouched project to close"), [id = editor.id()](const Widget& w) { return w.id() == id && w.visible(); }, 20);
    waitForList(QStringLiteral("the project listed by its name"), {name});
}
