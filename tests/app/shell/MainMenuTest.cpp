/*
 * Drives the main menu by triggering its actions and calling its slots, then compares titles,
 * states and what the handlers received. The menu, the undo history and the settings are single
 * shared objects that outlive a test, so a test sets the state it depends on and puts back what
 * could disturb a later one. The tests of recent projects install an in-memory store, which the
 * menu's entries are resolved against. Changes of language and of undo state reach the menu
 * through the notification center, so the state is changed first and the notification posted
 * afterwards.
 */
#include "shell/MainMenu.h"

#include "shell/GeneralSettings.h"

#include "shell/ProjectStoreLink.h"
#include "shell/ShellServices.h"
#include "editing/VEUndoRedoManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"
#include "uikit/Localized.h"


#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {
// Replaces the installed project store with an empty one in memory, so no records from an earlier
// test remain. Ownership passes to ProjectStoreLink: the returned reference is for filling and
// reading the store, not for deleting it.
MemoryProjectStoreLink& freshStore()
{
    auto link = std::make_unique<MemoryProjectStoreLink>();
    // Taken before the move, because the unique_ptr is null afterwards.
    MemoryProjectStoreLink* raw = link.get();
    ProjectStoreLink::install(std::move(link));
    return *raw;
}

// Lists a menu's entries from top to bottom. Separators appear as "-", so a comparison also checks
// where they stand.
QStringList titles(QMenu* menu)
{
    QStringList list;
    for (QAction* action : menu->actions())
        list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}
} // namespace

TEST(MainMenu, NewSubmenuMapsPositionsToAspectTypes)
{
    MainMenu& menu = MainMenu::menu();
    QList<int> created;
    // The handler refers to a local list while the menu lives on, so it has to be taken off again
    // before this test ends.
    menu.createHander = [&created](int type) { created.append(type); };
    menu.setAspectItemNames({QStringLiteral("16:9"), QStringLiteral("9:16"), QStringLiteral("1:1"), QStringLiteral("4:3"),
                             QStringLiteral("21:9"), QStringLiteral("2:1")});
    QMenu* newMenu = menu.submenu(QStringLiteral("file_newItems"));
    EXPECT_EQ(titles(newMenu), (QStringList{QStringLiteral("Default(1920x1080)"), QStringLiteral("-"),
                                            QStringLiteral("16:9"), QStringLiteral("9:16"), QStringLiteral("1:1"),
                                            QStringLiteral("4:3"), QStringLiteral("21:9"), QStringLiteral("2:1")}));
    EXPECT_EQ(newMenu->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    // Skipping the separator leaves seven triggers. From the top they give 2 for the default, 2
    // for 16:9, 3 for 9:16, 1 for 1:1, 4 for 4:3, 10 for 21:9 and 0 for 2:1, the sixth name.
    for (QAction* action : newMenu->actions()) {
        if (!action->isSeparator())
            action->trigger();
    }
    // Default and 16:9 both make 16:9; a position past the table gives 0.
    EXPECT_EQ(created, (QList<int>{2, 2, 3, 1, 4, 10, 0}));
    // Clearing the handler also sets up the last check: triggering an entry with an empty
    // std::function must not call it, since that would throw.
    menu.createHander = nullptr;
    newMenu->actions()[0]->trigger(); // no handler: nothing happens
}

TEST(MainMenu, OpenRecentIsEmptyWithoutProjectsAndOpensByIdentity)
{
    MemoryProjectStoreLink& store = freshStore();
    MainMenu& menu = MainMenu::menu();
    menu.setProjectNames({});
    // Without projects even "Clear Menu" and its separator are left out.
    EXPECT_TRUE(menu.submenu(QStringLiteral("file_openItems"))->actions().isEmpty());

    // Two projects of one name: each recent entry opens its own.
    const QList<ProjectIndexRecord> records = {{QStringLiteral("Trip"), QStringLiteral("id-1"), QStringLiteral("/p/1.tvpj")},
                                               {QStringLiteral("Trip"), QStringLiteral("id-2"), QStringLiteral("/p/2.tvpj")},
                                               {QStringLiteral("Other"), QStringLiteral("id-3"), QStringLiteral("/p/3.tvpj")}};
    store.setIndexedProjects(records);
    // The recent order differs from the index order on purpose. Looking a project up by its name
    // would find id-1 for both "Trip" entries, while the first recent one is id-2.
    store.setRecentProjects({records[1], records[0], records[2]});
    QList<QString> opened;
    menu.projectOpenHandle = [&opened](const ProjectIndexRecord& record) { opened.append(record.projectID); };
    menu.setProjectNames({QStringLiteral("Trip"), QStringLiteral("Trip"), QStringLiteral("Other")});
    QMenu* recent = menu.submenu(QStringLiteral("file_openItems"));
    EXPECT_EQ(titles(recent), (QStringList{QStringLiteral("Trip"), QStringLiteral("Trip"), QStringLiteral("Other"),
                                           QStringLiteral("-"), QStringLiteral("Clear Menu")}));
    // "Clear Menu" does not take Copy's shortcut.
    EXPECT_TRUE(recent->actions().last()->shortcut().isEmpty());
    recent->actions()[0]->trigger();
    recent->actions()[1]->trigger();
    // The first entry has to open the first recent record, id-2, and the second id-1, although
    // their titles are equal.
    EXPECT_EQ(opened, (QList<QString>{QStringLiteral("id-2"), QStringLiteral("id-1")}));
}

TEST(MainMenu, ARecentProjectGoneFromTheIndexDropsOnlyItsEntries)
{
    MemoryProjectStoreLink& store = freshStore();
    MainMenu& menu = MainMenu::menu();
    const ProjectIndexRecord kept{QStringLiteral("Kept"), QStringLiteral("k"), QStringLiteral("/p/k.tvpj")};
    const ProjectIndexRecord gone{QStringLiteral("Gone"), QStringLiteral("g"), QStringLiteral("/p/g.tvpj")};
    // The index knows just the kept project, while the recent list names the missing one twice,
    // before and after it.
    store.setIndexedProjects({kept});
    store.setRecentProjects({gone, kept, gone});
    bool opened = false;
    menu.projectOpenHandle = [&opened](const ProjectIndexRecord&) { opened = true; };
    menu.setProjectNames({QStringLiteral("Gone"), QStringLiteral("Kept"), QStringLiteral("Gone")});
    // Choosing the first "Gone" finds no indexed project, so nothing opens and both of its recent
    // records are dropped.
    menu.submenu(QStringLiteral("file_openItems"))->actions()[0]->trigger();
    EXPECT_FALSE(opened);
    // An ASSERT, because the next line reads the first record and needs one to be there.
    ASSERT_EQ(store.recentProjects().size(), 1);
    EXPECT_EQ(store.recentProjects()[0].projectID, QStringLiteral("k"));
    // The names are not set again here: the menu has to have rebuilt itself when the entries were
    // dropped.
    EXPECT_EQ(titles(menu.submenu(QStringLiteral("file_openItems"))),
              (QStringList{QStringLiteral("Kept"), QStringLiteral("-"), QStringLiteral("Clear Menu")}));
}

// Follows one value through undo and redo, 5 to 0 and back to 5, with an undo in between that must
// do nothing because a text field has the focus.
TEST(MainMenu, UndoAndRedoFollowTheHistoryAndStayInertInATextField)
{
    MainMenu& menu = MainMenu::menu();
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    // Cleared as a closing editor clears it, which then refreshes the menu (the history posts nothing).
    history.clearActions();
    menu.updateUndoRedoStatus();
    EXPECT_FALSE(menu.item(QStringLiteral("undoItem"))->isEnabled());
    // A step that sets the value and files its opposite, as history steps do.
    struct SetValue {
        // A static member function of a local struct can name itself inside the lambda, which a
        // plain lambda could not do. With the value at 5, to(value, 0) files to(value, 5) and then
        // sets 0. Filed while an undo runs, that opposite step becomes the redo.
        static void to(int& target, int next)
        {
            // Read before the assignment below and captured by value, or the opposite step would
            // restore the new value instead of the old one.
            const int present = target;
            VEUndoRedoManager::shareInstance().registerUndo([&target, present] { to(target, present); });
            target = next;
        }
    };
    int value = 5;
    history.registerUndo([&value] { SetValue::to(value, 0); });
    // The menu refreshes its undo and redo items on this notification. Registering the step has
    // not told it anything.
    foundation::NotificationCenter::defaultCenter().post(VEUndoRedoManager::kStatusChangeNotification);
    EXPECT_TRUE(menu.item(QStringLiteral("undoItem"))->isEnabled());
    EXPECT_FALSE(menu.item(QStringLiteral("redoItem"))->isEnabled());

    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    field->setFocus();
    // Activating a window and moving the focus depend on the window system and take some turns of
    // the event loop. The loop keeps pumping and asking, for 20 seconds at most.
    QDeadlineTimer deadline(20000);
    while (QApplication::focusWidget() != field && !deadline.hasExpired()) {
        testsupport::pumpMainOnce();
        field->setFocus();
    }
    // Without the focus in the field the next check would test nothing, so the test stops here
    // instead.
    ASSERT_EQ(QApplication::focusWidget(), field);
    // The step is waiting and the item is enabled, yet the value has to stay 5: with a text field
    // focused, undo is left to the field.
    menu.undoItemClicked();
    EXPECT_EQ(value, 5);
    // The focus is moved off the field and the change delivered, so that the same call now reaches
    // the history.
    field->clearFocus();
    window.setFocus();
    QApplication::processEvents();
    menu.undoItemClicked();
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(menu.item(QStringLiteral("redoItem"))->isEnabled());
    menu.redoItemClicked();
    EXPECT_EQ(value, 5);
    // The filed steps hold a reference to the local value, so they must not stay in the shared
    // history after the test.
    history.clearActions();
}

TEST(MainMenu, DevicesAndTrackItems)
{
    MainMenu& menu = MainMenu::menu();
    menu.setAirDevice(std::make_shared<AirDevice>(AirDevice{QStringLiteral("Phone")}));
    // A separator stands between neighbouring devices, also between two USB ones, and the prefix
    // tells how the device is connected.
    menu.setDevices({{QStringLiteral("u1"), QStringLiteral("Pad")}, {QStringLiteral("u2"), QStringLiteral("Pod")}});
    EXPECT_EQ(titles(menu.submenu(QStringLiteral("file_iOSItems"))),
              (QStringList{QStringLiteral("[Airplay]Phone"), QStringLiteral("-"), QStringLiteral("[USB]Pad"),
                           QStringLiteral("-"), QStringLiteral("[USB]Pod")}));
    // The titles name what a click would do, not the present state: a locked track offers "Unlock
    // Track" and a hidden one "Show Track".
    menu.setIsTrackLock(true);
    EXPECT_EQ(menu.item(QStringLiteral("view_lockTrackItem"))->text(), QStringLiteral("Unlock Track"));
    menu.setIsTrackShow(false);
    EXPECT_EQ(menu.item(QStringLiteral("view_showTrackItem"))->text(), QStringLiteral("Show Track"));
    EXPECT_FALSE(menu.item(QStringLiteral("help_rateItem"))->isVisible());
    // Zoom presets carry their percentage, "Fit" -100.
    QList<int> tags;
    for (QAction* action : menu.submenu(QStringLiteral("view_zoomItems"))->actions())
        tags.append(action->data().toInt());
    EXPECT_EQ(tags, (QList<int>{-100, 25, 50, 75, 100, 125, 150, 175, 200}));
}

// Compares the menu's own bar with a plain QMenuBar that holds the same actions and font, after
// each kind of change that can alter the height.
TEST(MainMenu, TheBarsHeightFollowsItsTitlesFontAndWidthAsAPlainBarsDoes)
{
    QWidget window;
    window.resize(917, 333);
    QMenuBar* bar = MainMenu::menu().makeMenuBar(&window);
    QMenuBar reference;
    QMenu extra(QStringLiteral("Extra"));
    for (QMenuBar* b : {bar, &reference}) {
        // Just the reference is filled, since the bar under test already has its actions. They are
        // shared and not copied, so a later change of a title reaches both bars.
        for (QAction* top : bar->actions())
            if (b != bar)
                b->addAction(top);
        b->setFont(QFont(testsupport::testFontFamily(), 11));
    }
    auto expectSame = [&](const char* when) {
        // Asking for 917 twice, and again after two narrow widths, would show up an answer kept
        // from another width or from before the last change.
        for (int width : {917, 917, 301, 117, 917})
            EXPECT_EQ(bar->heightForWidth(width), reference.heightForWidth(width)) << when << " " << width;
    };
    expectSame("made");
    const int oneRow = bar->heightForWidth(917);
    // A title too long for the narrow widths (the bar keeps one row and moves what does not fit aside).
    extra.setTitle(QStringLiteral("A menu title far too long to share its row"));
    for (QMenuBar* b : {bar, &reference})
        b->addMenu(&extra);
    expectSame("added");
    // The title is changed on the shared menu and not on a bar, so the bar under test has to
    // notice it by itself.
    extra.setTitle(QStringLiteral("Another title just as long as the one before it"));
    expectSame("retitled");
    for (QMenuBar* b : {bar, &reference})
        b->setFont(QFont(testsupport::testFontFamily(), 19));
    expectSame("new font");
    // Shows that the height really moved with the font. Two bars that both stayed at the old
    // height would pass the comparison alone.
    EXPECT_GT(bar->heightForWidth(917), oneRow);
    // addMenu put the menu's own action on the bars, so that is the action to remove.
    for (QMenuBar* b : {bar, &reference})
        b->removeAction(extra.menuAction());
    expectSame("removed");
}

// The item that shows the project's package names the desktop's folder, never the other
// system's file manager, in every language of the tables; no item of any menu does.
TEST(MainMenu, TheRevealItemNamesAFolderInEveryLanguage)
{
    MainMenu& menu = MainMenu::menu();
    GeneralSettings& settings = GeneralSettings::defaults();
    const struct {
        const char* language;
        const char* reveal;
    } cases[] = {{"English", "Show in Folder"}, {"简体中文", "在文件管理器中显示"}, {"繁體中文", "在檔案管理器中顯示"}};
    // A named std::function captured by reference, so the walk can call itself for submenus of any
    // depth. Separators just add their empty text.
    std::function<void(QMenu*, QStringList&)> allTitles = [&](QMenu* m, QStringList& out) {
        for (QAction* action : m->actions()) {
            out << action->text();
            if (action->menu())
                allTitles(action->menu(), out);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is stored before the notification goes out, because the listeners read it
        // when they relabel.
        settings.setLanguage(QString::fromUtf8(c.language));
        foundation::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
        EXPECT_EQ(menu.item(QStringLiteral("showInFinderItem"))->text(), QString::fromUtf8(c.reveal));
        QStringList titles;
        for (QMenu* top : menu.topMenus())
            allTitles(top, titles);
        EXPECT_TRUE(titles.filter(QStringLiteral("Finder")).isEmpty())
            << titles.filter(QStringLiteral("Finder")).join(QStringLiteral(", ")).toStdString();
    }
    // An empty language brings back the default. The notification makes the shared menu relabel
    // too, since later tests compare English titles.
    settings.setLanguage(QString());
    foundation::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
}
