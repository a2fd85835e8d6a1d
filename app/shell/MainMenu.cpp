/*
 * Builds the application's menus once and keeps their titles, enabled states and dynamic entries
 * current. Items are registered under outlet names, by which the rest of the class finds them
 * again. A command either calls a function directly or carries a routed action name, which
 * ActionRouter delivers and which also decides, when a menu opens or a shortcut key is pressed,
 * whether the item is enabled. The New, Open Recent and iOS submenus are emptied and refilled by
 * their setters. The menus belong to this object, and the menu bars it makes only show them.
 */
#include "shell/MainMenu.h"

#include "platform/foundation/NotificationCenter.h"
#include "shell/ActionRouter.h"
#include "shell/AppActions.h"
#include "shell/GeneralSettings.h"
#include "shell/TavloStatusBar.h"
#include "shell/UndoHistoryLink.h"
#include "uikit/Localized.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace {
// The English title doubles as the lookup key, so rewording a title in build() also changes the
// string that is looked up for translation.
QString menuText(const QString& key)
{
    return uikit::menuLabel(GeneralSettings::defaults().localizedString(key));
}
} // namespace

// The first call builds widgets and installs a filter on qApp, so the QApplication must exist by
// then. The pointer is not deleted at exit, so no widget is destroyed after the application object
// has gone.
MainMenu& MainMenu::menu()
{
    static MainMenu* shared = new MainMenu;
    return *shared;
}

MainMenu::MainMenu()
{
    // Must come first: the calls below look items up by outlet and dereference the result without
    // a null check.
    build();
    item(QStringLiteral("help_rateItem"))->setVisible(false);
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("kUndoRedoManagerStatusChangeNotification"),
                       [this](const foundation::Notification&) { updateUndoRedoStatus(); }, nullptr, this);
    // Sets the starting state without waiting for a notification; with no history installed yet,
    // Undo and Redo start disabled.
    updateUndoRedoStatus();
    center.addObserver(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
                       [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // Gives the items their first translated titles. Submenus created with an empty title have no
    // text until this runs.
    updateLanguage();
    // Qt asks the focus widget whether it takes a key itself before it looks the key up among
    // the shortcuts: the moment to say which commands answer now.
    qApp->installEventFilter(this);
}

MainMenu::~MainMenu()
{
    // The application object may already be gone when this runs.
    if (qApp)
        qApp->removeEventFilter(this);
    // The observers' lambdas capture this object, so they must not outlive it.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    // The top menus were created without a parent and a menu bar does not take them over, so they
    // are deleted here. Submenus made with addMenu() are children of their menu and go with it.
    qDeleteAll(topMenus_);
}

// Registers a top menu twice under one outlet: item() finds the entry that opens it, submenu() the
// menu itself. The title is only noted as a key here; updateLanguage() writes the text.
QMenu* MainMenu::addTop(const QString& outlet, const char* title)
{
    auto* menu = new QMenu;
    items_.insert(outlet, menu->menuAction());
    submenus_.insert(outlet, menu);
    titleKeys_.insert(menu->menuAction(), QString::fromUtf8(title));
    topMenus_.append(menu);
    // Enabled states are refreshed just before the menu appears, so they match what can be sent at
    // that moment. Submenus need no connection of their own, because validate() descends into
    // them.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validate(menu); });
    return menu;
}

// With an empty `action` the caller connects the item itself, and validation leaves its enabled
// state alone. Otherwise the name is stored as a property for validate() to read, and a click
// sends it with the QAction as argument, so that one action name can serve several items.
QAction* MainMenu::addItem(QMenu* menu, const QString& outlet, const char* title, const QString& action,
                           const QKeySequence& shortcut)
{
    auto* added = menu->addAction(QString::fromUtf8(title));
    added->setShortcut(shortcut);
    added->setShortcutContext(Qt::ApplicationShortcut);
    items_.insert(outlet, added);
    titleKeys_.insert(added, QString::fromUtf8(title));
    if (!action.isEmpty()) {
        added->setProperty("routedAction", action);
        // Only items with both a routed action and a shortcut need checking at a key press; the
        // others can be reached only through a menu, which validates when it opens.
        if (!shortcut.isEmpty())
            shortcutItems_.append(added);
        connect(added, &QAction::triggered, this, [action, added] { ActionRouter::send(action, QVariant::fromValue(added)); });
    }
    return added;
}

void MainMenu::validate(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        // Items without the property, such as Undo or Quit, keep the state they were given
        // elsewhere.
        const QString routed = action->property("routedAction").toString();
        if (!routed.isEmpty())
            action->setEnabled(ActionRouter::canSend(routed));
        // Reaches nested entries such as the zoom presets and the iOS devices while their parent
        // menu is still opening.
        if (action->menu() && action->menu() != menu)
            validate(action->menu());
    }
}

// A disabled action's shortcut does not fire, and the state left from the last time a menu was
// open may be out of date. Without this a command could stay dead until its menu is opened again.
void MainMenu::validateShortcuts()
{
    for (QAction* action : std::as_const(shortcutItems_))
        action->setEnabled(ActionRouter::canSend(action->property("routedAction").toString()));
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on qApp, this filter sees the events of every object in the main thread, so the
    // cheap type test comes first. The event is not consumed: the focus widget still decides
    // whether it takes the key.
    if (event->type() == QEvent::ShortcutOverride)
        validateShortcuts();
    return QObject::eventFilter(watched, event);
}

// Creates the fixed layout. The outlet strings are the contract with item() and submenu(), so
// renaming one here means renaming it wherever it is looked up. Items passed `none` are connected
// on the spot; the rest name their routed action.
void MainMenu::build()
{
    const QString none;
    auto cmd = [](const char* keys) { return QKeySequence(QString::fromUtf8(keys)); };

    QMenu* app = addTop(QStringLiteral("mainItem"), "Tavlo Editor");
    connect(addItem(app, QStringLiteral("aboutAppItem"), "About Tavlo Editor", none, {}), &QAction::triggered, this,
            [] { AppActions::showAbout(); });
    app->addSeparator();
    connect(addItem(app, QStringLiteral("prefrenceItem"), "Preferences...", none, QKeySequence::Preferences),
            &QAction::triggered, this, [] { AppActions::prefrenceAction(); });
    // No updater is installed: the item exists for the layout and stays hidden.
    addItem(app, QStringLiteral("checkUpdateItem"), "Check for Updates...", none, {})->setVisible(false);
    addItem(app, QStringLiteral("servicesItem"), "Services", none, {})->setVisible(false);
    // Registered so that it can be found by outlet, but without a title key, so a language change
    // does not touch it.
    items_.insert(QStringLiteral("unlineSepItem"), app->addSeparator());
    connect(addItem(app, QStringLiteral("hideAPPItem"), "Hide Tavlo Editor", none, cmd("Ctrl+H")),
            &QAction::triggered, this, [] { AppActions::hideApplication(); });
    connect(addItem(app, QStringLiteral("hideOthersItem"), "Hide Others", none, {}), &QAction::triggered, this,
            [] { AppActions::hideOthers(); });
    connect(addItem(app, QStringLiteral("showAllItem"), "Show All", none, {}), &QAction::triggered, this,
            [] { AppActions::showAll(); });
    app->addSeparator();
    connect(addItem(app, QStringLiteral("quitAPPItem"), "Quit Tavlo Editor", none, cmd("Ctrl+Q")),
            &QAction::triggered, this, [] { AppActions::terminate(); });

    QMenu* file = addTop(QStringLiteral("fileItem"), "File");
    // Left empty here; setAspectItemNames() fills it, first through updateLanguage() in the
    // constructor.
    QMenu* newMenu = file->addMenu(QString());
    items_.insert(QStringLiteral("file_newItems"), newMenu->menuAction());
    submenus_.insert(QStringLiteral("file_newItems"), newMenu);
    titleKeys_.insert(newMenu->menuAction(), QStringLiteral("New"));
    connect(addItem(file, QStringLiteral("file_openItem"), "Open...", none, cmd("Ctrl+O")), &QAction::triggered,
            this, [this] { file_openFile(); });
    // Filled by setProjectNames(), and empty until that is called.
    QMenu* recent = file->addMenu(QString());
    items_.insert(QStringLiteral("file_openItems"), recent->menuAction());
    submenus_.insert(QStringLiteral("file_openItems"), recent);
    titleKeys_.insert(recent->menuAction(), QStringLiteral("Open Recent"));
    file->addSeparator();
    addItem(file, QStringLiteral("importItem"), "Import", QStringLiteral("project_importAction:"), cmd("Ctrl+I"));
    QMenu* record = file->addMenu(QString());
    items_.insert(QStringLiteral("file_RecordItem"), record->menuAction());
    submenus_.insert(QStringLiteral("file_RecordItem"), record);
    titleKeys_.insert(record->menuAction(), QStringLiteral("Record"));
    addItem(record, QStringLiteral("file_ScreenRecordItem"), "Record Screen", QStringLiteral("project_recordScreenAction:"),
            cmd("Meta+Ctrl+N"));
    addItem(record, QStringLiteral("file_CameraRecordItem"), "Record Camera", QStringLiteral("project_recordCameraAction:"),
            cmd("Alt+Ctrl+N"));
    addItem(record, QStringLiteral("file_AudioRecordItem"), "Record Audio", QStringLiteral("project_recordAudioAction:"),
            cmd("Shift+Ctrl+N"));
    // Filled by updateDevicesMenu() whenever the devices change.
    QMenu* ios = record->addMenu(QString());
    items_.insert(QStringLiteral("file_iOSItems"), ios->menuAction());
    submenus_.insert(QStringLiteral("file_iOSItems"), ios);
    titleKeys_.insert(ios->menuAction(), QStringLiteral("Record iOS"));
    QAction* pause = addItem(file, QStringLiteral("pause_ScreenRecordItems"), "Pause Screen Recording", none, {});
    titleKeys_.remove(pause); // re-titled by the status item, never by the language
    connect(pause, &QAction::triggered, this, [this] { pauseScreenRecord(); });
    pause->setVisible(false);
    QAction* stop = addItem(file, QStringLiteral("stop_screenRecordItems"), "Stop Screen Recording", none, {});
    connect(stop, &QAction::triggered, this, [this] { stopScreenRecord(); });
    // Both recording items start hidden and have no routed action, so validation never changes
    // them. Unlike Pause, Stop keeps its title key and follows the language.
    stop->setVisible(false);
    file->addSeparator();
    addItem(file, QStringLiteral("saveItem"), "Save", QStringLiteral("file_saveAction:"), cmd("Ctrl+S"));
    addItem(file, QStringLiteral("saveAsItem"), "Save As", QStringLiteral("file_saveAsAction:"), cmd("Shift+Ctrl+S"));
    addItem(file, QStringLiteral("RenameItem"), "Rename Project", QStringLiteral("project_renameAction:"), {});
    addItem(file, QStringLiteral("exportItem"), "Export", QStringLiteral("project_exportAction:"), cmd("Ctrl+E"));
    addItem(file, QStringLiteral("showInFinderItem"), "Show in Folder", QStringLiteral("file_showInFinderAction:"),
            cmd("Shift+Ctrl+R"));
    addItem(file, QStringLiteral("projectSetItem"), "Project Settings", QStringLiteral("project_settingAction:"), {});
    addItem(file, QStringLiteral("projectManagerItem"), "Project Management", QStringLiteral("project_managerAction:"), {});
    addItem(file, QStringLiteral("closeProjectItem"), "Close Project", QStringLiteral("project_closeAction:"), cmd("Ctrl+W"));

    QMenu* edit = addTop(QStringLiteral("editItem"), "Edit");
    // Not routed: updateUndoRedoStatus() enables Undo and Redo from the history, and validation
    // passes them by.
    connect(addItem(edit, QStringLiteral("undoItem"), "Undo", none, cmd("Ctrl+Z")), &QAction::triggered, this,
            [this] { undoItemClicked(); });
    connect(addItem(edit, QStringLiteral("redoItem"), "Redo", none, cmd("Shift+Ctrl+Z")), &QAction::triggered, this,
            [this] { redoItemClicked(); });
    edit->addSeparator();
    addItem(edit, QStringLiteral("edit_cutItem"), "Cut", QStringLiteral("project_cutAction:"), cmd("Ctrl+X"));
    addItem(edit, QStringLiteral("edit_copyItem"), "Copy", QStringLiteral("project_copyAction:"), cmd("Ctrl+C"));
    addItem(edit, QStringLiteral("edit_PasteItem"), "Paste", QStringLiteral("project_pasteAction:"), cmd("Ctrl+V"));
    addItem(edit, QStringLiteral("edit_DeleteItem"), "Delete", QStringLiteral("project_deleteAction:"), {});
    addItem(edit, QStringLiteral("edit_RippleDeleteItem"), "Ripple Delete", QStringLiteral("project_rippleDeleteAction:"),
            {});
    addItem(edit, QStringLiteral("edit_SelectAllItem"), "Select All", QStringLiteral("project_selectAllAction:"),
            cmd("Ctrl+A"));
    addItem(edit, QStringLiteral("edit_DeselectAllItem"), "Deselect All", QStringLiteral("project_unselectAllAction:"), {});

    QMenu* tools = addTop(QStringLiteral("toolsItem"), "Tools");
    addItem(tools, QStringLiteral("tool_SplitItem"), "Split", QStringLiteral("project_splitAction:"), cmd("Ctrl+B"));
    addItem(tools, QStringLiteral("tool_DetachAudioItem"), "Separate Video and Audio",
            QStringLiteral("project_separateMediaAction:"), {});
    addItem(tools, QStringLiteral("tool_SourceLinkItem"), "Link / Remove Link", QStringLiteral("project_sourceLinkAction:"),
            cmd("Ctrl+L"));
    tools->addSeparator();
    // Plain-key shortcuts (I, O, L, H, Space, arrows, Delete) belong to the editor's keyboard handling.
    addItem(tools, QStringLiteral("tool_MarkInItem"), "Mark In (I)", QStringLiteral("project_markInAction:"), {});
    addItem(tools, QStringLiteral("tool_MarkOutItem"), "Mark Out (O)", QStringLiteral("project_markOutAction:"), {});
    addItem(tools, QStringLiteral("tool_ClearInItem"), "Clear In", QStringLiteral("project_clearMarkInAction:"), cmd("Alt+I"));
    addItem(tools, QStringLiteral("tool_ClearOutItem"), "Clear Out", QStringLiteral("project_clearMarkOutAction:"),
            cmd("Alt+O"));
    addItem(tools, QStringLiteral("tool_ClearInOutItem"), "Clear In & Out", QStringLiteral("project_clearMarkAllAction:"),
            cmd("Alt+X"));
    tools->addSeparator();
    addItem(tools, QStringLiteral("tool_addMarkItem"), "Add Mark", QStringLiteral("project_addTrackMarkAction:"), {});
    addItem(tools, QStringLiteral("tool_removeMarkItem"), "Remove Mark", QStringLiteral("project_deleteTrackMarkAction:"), {});
    addItem(tools, QStringLiteral("tool_removeAllMarkItem"), "Remove All Marks",
            QStringLiteral("project_deleteAllTrackMarkAction:"), {});
    addItem(tools, QStringLiteral("tool_DeleteKeyFItem"), "Remove Key Frame", QStringLiteral("project_deleteKeyFrameAction:"),
            {});
    addItem(tools, QStringLiteral("tool_DeleteAllKeyFItem"), "Remove All Key Frames",
            QStringLiteral("project_deleteAllKeyFrameAction:"), {});

    QMenu* view = addTop(QStringLiteral("viewItem"), "View");
    addItem(view, QStringLiteral("view_PlayItem"), "Play/Pause", QStringLiteral("project_playAction:"), {});
    addItem(view, QStringLiteral("view_FullScreenItem"), "Play Full Screen", QStringLiteral("project_playInFullScreenAction:"),
            cmd("Shift+Ctrl+F"));
    addItem(view, QStringLiteral("view_SnapshotItem"), "Snapshot", QStringLiteral("project_screenCaptureAction:"),
            cmd("Shift+Ctrl+D"));
    addItem(view, QStringLiteral("view_PreviousFrameItem"), "Previous Frame", QStringLiteral("project_toPreFrameAction:"), {});
    addItem(view, QStringLiteral("view_NextFrameItem"), "Next Frame", QStringLiteral("project_toNextFrameAction:"), {});
    QMenu* zoom = view->addMenu(QString());
    items_.insert(QStringLiteral("view_zoomItems"), zoom->menuAction());
    submenus_.insert(QStringLiteral("view_zoomItems"), zoom);
    titleKeys_.insert(zoom->menuAction(), QStringLiteral("Zoom Level"));
    QAction* fit = addItem(zoom, QStringLiteral("view_zoomFitItem"), "Fit", QStringLiteral("project_changeScaleAction:"), {});
    // Fit shares its action name with the presets below, so the data is what tells them apart:
    // -100 here, the percentage there.
    fit->setData(-100);
    fit->setCheckable(true);
    // Gives eight presets, 25% to 200%. Their text needs no translation, so they bypass addItem()
    // and have neither outlet nor title key. The property and the connection are therefore set by
    // hand; without the property validate() would skip them.
    for (int percent = 25; percent <= 200; percent += 25) {
        QAction* preset = zoom->addAction(QStringLiteral("%1%").arg(percent));
        preset->setData(percent);
        preset->setCheckable(true);
        preset->setProperty("routedAction", QStringLiteral("project_changeScaleAction:"));
        connect(preset, &QAction::triggered, this, [preset] {
            ActionRouter::send(QStringLiteral("project_changeScaleAction:"), QVariant::fromValue(preset));
        });
    }
    // The keyboard-shortcut list writes it "⌘ +": the "+" of that key and of the keypad zoom in too.
    addItem(view, QStringLiteral("view_ZoomInItem"), "Zoom In Timeline", QStringLiteral("project_timeLineZoomInAction:"),
            cmd("Ctrl+="))
        ->setShortcuts({cmd("Ctrl+="), cmd("Ctrl++")});
    addItem(view, QStringLiteral("view_ZoomOutItem"), "Zoom Out Timeline", QStringLiteral("project_timeLineZoomOutAction:"),
            cmd("Ctrl+-"));
    addItem(view, QStringLiteral("view_ZoomFitItem"), "Zoom to Fit Timeline", QStringLiteral("project_timeLineZoomAutoAction:"),
            cmd("Shift+Z"));
    view->addSeparator();
    // Qt flips the mark of a checkable item on the click itself; setIsViewerExpand() then puts it
    // to the state it is given.
    addItem(view, QStringLiteral("view_viewerItem"), "Show/Hide Viewer", QStringLiteral("project_showViewAction:"),
            cmd("Ctrl+9"))->setCheckable(true);
    addItem(view, QStringLiteral("view_audioListItem"), "Audio Table", QStringLiteral("project_showAudioListAction:"), {})
        ->setCheckable(true);
    // The titles of this item and the next are only starting values: setIsTrackLock() and
    // setIsTrackShow() replace them according to the track's state.
    addItem(view, QStringLiteral("view_lockTrackItem"), "Lock Track", QStringLiteral("project_lockTrackAction:"), {});
    addItem(view, QStringLiteral("view_showTrackItem"), "Hide/Show Track", QStringLiteral("project_hiddenTrackAction:"), {});

    QMenu* window = addTop(QStringLiteral("windowItem"), "Window");
    connect(addItem(window, QStringLiteral("window_MiniItem"), "Minimize", none, cmd("Ctrl+M")), &QAction::triggered,
            this, [] { AppActions::miniaturizeActiveWindow(); });
    connect(addItem(window, QStringLiteral("window_ZoomItem"), "Zoom", none, {}), &QAction::triggered, this,
            [] { AppActions::zoomActiveWindow(); });
    connect(addItem(window, QStringLiteral("window_BringFrontItem"), "Bring All to Front", none, {}),
            &QAction::triggered, this, [] { AppActions::showAll(); });
    connect(addItem(window, QStringLiteral("window_FullScreenItem"), "Enter Full Screen", none, {}),
            &QAction::triggered, this, [] { AppActions::toggleFullScreen(); });
    window->addSeparator();
    connect(addItem(window, QStringLiteral("window_AppItem"), "Tavlo Editor", none, {}), &QAction::triggered, this,
            [] { AppActions::showMainWindow(); });

    QMenu* help = addTop(QStringLiteral("helpItem"), "Help");
    connect(addItem(help, QStringLiteral("help_keyboardItem"), "Keyboard Shortcuts", none, {}), &QAction::triggered,
            this, [] { AppActions::help_keyboardAction(); });
    connect(addItem(help, QStringLiteral("help_GuideItem"), "Quick Start", none, {}), &QAction::triggered, this,
            [] { AppActions::help_quickAction(); });
    connect(addItem(help, QStringLiteral("help_OnlineItem"), "Online Help", none, {}), &QAction::triggered, this,
            [] { AppActions::help_onlineAction(); });
    connect(addItem(help, QStringLiteral("help_MoreItem"), "More...", none, {}), &QAction::triggered, this,
            [] { AppActions::help_moreAction(); });
    help->addSeparator();
    connect(addItem(help, QStringLiteral("help_ReportItem"), "Report a Bug", none, {}), &QAction::triggered, this,
            [] { AppActions::reportABug(); });
    connect(addItem(help, QStringLiteral("help_ProposeItem"), "Propose a New Feature", none, {}), &QAction::triggered,
            this, [] { AppActions::proposeANewFeature(); });
    connect(addItem(help, QStringLiteral("help_rateItem"), "Rate Us", none, {}), &QAction::triggered, this,
            [] { AppActions::rateActionn(); });
}

// Each bar made here shows the same QMenu objects, so a title, mark or enabled state changed once
// is changed in all of them. Deleting a bar leaves the menus alive. `parent` may be null; the bar
// then keeps its default width.
QMenuBar* MainMenu::makeMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    for (QMenu* top : topMenus_)
        bar->addMenu(top);
    // As wide as its window from the start: at a new widget's width the first
    // layout's measure finds the menus too many and makes the overflow menu
    // for the ones that do not fit, only to drop it at the real width.
    if (parent)
        bar->resize(std::max(bar->width(), parent->width()), bar->height());
    // The bar sits on its window's dark background, which it takes over: its
    // titles are light, as the rest of the window's text.
    QPalette look = bar->palette();
    // White at an alpha of int(0.87 * 255) = 221, so a little of the background shows through.
    const QColor title(255, 255, 255, int(0.87 * 255));
    look.setColor(QPalette::ButtonText, title);
    look.setColor(QPalette::WindowText, title);
    bar->setPalette(look);
    return bar;
}

// Null for an unknown outlet. The callers in this class use the result at once, so they may only
// ask for outlets that build() registers.
QAction* MainMenu::item(const QString& outlet) const
{
    return items_.value(outlet);
}

// Knows only entries that open a menu; for an ordinary item's outlet the answer is null.
QMenu* MainMenu::submenu(const QString& outlet) const
{
    return submenus_.value(outlet);
}

// Without an installed history both items are disabled. It has to run again after each change of
// the history, which the notification observed in the constructor provides.
void MainMenu::updateUndoRedoStatus()
{
    const UndoHistoryLink* history = UndoHistoryLink::current();
    item(QStringLiteral("undoItem"))->setEnabled(history && history->canUndo());
    item(QStringLiteral("redoItem"))->setEnabled(history && history->canRedo());
}

void MainMenu::updateLanguage()
{
    // The keys are raw QAction pointers, so only items that live as long as this object may be in
    // the map. Entries of the refilled submenus stay out of it, because clear() deletes them.
    for (auto it = titleKeys_.begin(); it != titleKeys_.end(); ++it)
        it.key()->setText(menuText(it.value()));
    // Must follow the loop, which has just written the neutral titles "Lock Track" and "Hide/Show
    // Track"; these calls restore the ones that fit the current state. The New submenu is rebuilt
    // because its "Default" entry is translated too.
    setIsTrackLock(isTrackLock_);
    setIsTrackShow(isTrackShow_);
    setAspectItemNames(aspectItemNames_);
}

// Rebuilds the submenu in a fixed layout: the default entry at position 0, a separator at 1, the
// names from 2 on. aspectTypeForPosition() relies on it, so an entry added in front would shift
// the type of each name.
void MainMenu::setAspectItemNames(const QStringList& names)
{
    aspectItemNames_ = names;
    QMenu* menu = submenu(QStringLiteral("file_newItems"));
    // Deletes the previous entries, including the one that held Ctrl+N. Two live actions with the
    // same shortcut would be ambiguous to Qt, and the key would trigger neither.
    menu->clear();
    QAction* custom = menu->addAction(QStringLiteral("%1(1920x1080)").arg(menuText(QStringLiteral("Default"))));
    custom->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    custom->setShortcutContext(Qt::ApplicationShortcut);
    connect(custom, &QAction::triggered, this, [this] { file_newCustom(); });
    menu->addSeparator();
    for (const QString& name : names) {
        QAction* added = menu->addAction(uikit::menuLabel(name.isNull() ? QString(QLatin1String("")) : name));
        connect(added, &QAction::triggered, this, [this, added] { file_newAspectType(added); });
    }
}

int MainMenu::aspectTypeForPosition(int position)
{
    // In the order of the names. The separator and the default entry take the first two positions,
    // so position 2 gives type 2, position 4 gives 1 and position 6 gives 10. Anything else gives
    // 0, including the -1 of an action not found in the menu.
    static const int types[] = {2, 3, 1, 4, 10};
    const int index = position - 2;
    return index >= 0 && index < 5 ? types[index] : 0;
}

void MainMenu::file_newCustom()
{
    if (createHander)
        createHander(2);
}

void MainMenu::file_newAspectType(QAction* chosen)
{
    // The type follows from where the entry stands, not from its text, so translated or repeated
    // names make no difference.
    const int position = submenu(QStringLiteral("file_newItems"))->actions().indexOf(chosen);
    const int type = aspectTypeForPosition(position);
    if (createHander)
        createHander(type);
}

void MainMenu::file_openFile()
{
    if (fileOpenHandle)
        fileOpenHandle();
}

// Expects the names in the order of the stored recent projects: an entry's number is later used as
// an index into that list. The plain name is kept as a property, because the visible text has gone
// through menuLabel().
void MainMenu::setProjectNames(const QStringList& names)
{
    projectNames_ = names;
    QMenu* menu = submenu(QStringLiteral("file_openItems"));
    menu->clear();
    const QList<ProjectIndexRecord> recent = ProjectStoreLink::current().recentProjects();
    for (int i = 0; i < names.size(); ++i) {
        QAction* added = menu->addAction(uikit::menuLabel(names[i]));
        // The position names the record: two projects may share a name.
        added->setData(i);
        added->setProperty("projectName", names[i]);
        connect(added, &QAction::triggered, this, [this, added] { file_openRecent(added); });
    }
    // An empty list leaves the submenu without any entry, so "Clear Menu" appears only when there
    // is something to clear.
    if (!names.isEmpty()) {
        menu->addSeparator();
        // No shortcut: Command-C is Copy's.
        QAction* clear = menu->addAction(menuText(QStringLiteral("Clear Menu")));
        connect(clear, &QAction::triggered, this, [this] { file_clearAll(); });
    }
}

// Finds the project's id from the entry's position, then looks for that id in the index. If it is
// there, the record goes to the handler; if not, the recent list is trimmed and the submenu
// rebuilt.
void MainMenu::file_openRecent(QAction* chosen)
{
    if (!chosen)
        return;
    // The recent entry names its project by id; the index record of that id opens.
    const QList<ProjectIndexRecord> recent = ProjectStoreLink::current().recentProjects();
    const int position = chosen->data().toInt();
    const QString title = chosen->property("projectName").toString();
    QString projectID;
    // The recent list may have changed since the menu was filled, so a position counts only while
    // the record there still has the entry's name. Otherwise the id stays empty and the name alone
    // decides below.
    if (position >= 0 && position < recent.size() && recent[position].projectName == title)
        projectID = recent[position].projectID;
    for (const ProjectIndexRecord& record : ProjectStoreLink::current().indexedProjects()) {
        // By id, a project renamed in the index is still found, and one of two namesakes is told
        // from the other. By name, the first match in the index opens.
        const bool same = projectID.isEmpty() ? record.projectName == title : record.projectID == projectID;
        if (same) {
            if (projectOpenHandle)
                projectOpenHandle(record);
            // Ends the search even when no handler is set, so a project that is still indexed is
            // never dropped from the recent list.
            return;
        }
    }
    // The project left the index: drop its recent entries and list the first five others.
    QList<ProjectIndexRecord> kept;
    for (const ProjectIndexRecord& record : recent) {
        // By id only the missing project goes and a namesake stays; by name, all recent entries of
        // that name go.
        const bool gone = projectID.isEmpty() ? record.projectName == title : record.projectID == projectID;
        if (!gone)
            kept.append(record);
    }
    // Stored before the menu is rebuilt, so that the new positions index the new list. With seven
    // recent records and one gone, six are stored and the first five are listed.
    ProjectStoreLink::current().setRecentProjects(kept);
    QStringList names;
    for (const ProjectIndexRecord& record : kept) {
        if (names.size() >= 5)
            break;
        names.append(record.projectName);
    }
    setProjectNames(names);
}

// Only calls the handler. The entries stay in the submenu until setProjectNames() is given an
// empty list.
void MainMenu::file_clearAll()
{
    if (clearAllHandle)
        clearAllHandle();
}

void MainMenu::setDevices(const QList<CaptureDevice>& devices)
{
    devices_ = devices;
    updateDevicesMenu();
}

// A null device takes the Airplay entry out again; the USB entries are rebuilt unchanged.
void MainMenu::setAirDevice(const std::shared_ptr<AirDevice>& device)
{
    airDevice_ = device;
    updateDevicesMenu();
}

// Lists the Airplay device first, then each USB device behind a separator. With no Airplay device
// the first separator leads the menu, where QMenu by default does not draw it.
void MainMenu::updateDevicesMenu()
{
    QMenu* menu = submenu(QStringLiteral("file_iOSItems"));
    menu->clear();
    auto addDevice = [this, menu](const QString& title) {
        QAction* added = menu->addAction(uikit::menuLabel(title));
        // Makes validate() cover the entry. The entries share one action name and carry no data,
        // so the text with its prefix is all that tells the receiver which device was chosen.
        added->setProperty("routedAction", QStringLiteral("project_recordiOSAction:"));
        connect(added, &QAction::triggered, this,
                [added] { ActionRouter::send(QStringLiteral("project_recordiOSAction:"), QVariant::fromValue(added)); });
    };
    if (airDevice_)
        addDevice(QStringLiteral("[Airplay]%1").arg(airDevice_->name));
    for (const CaptureDevice& device : devices_) {
        menu->addSeparator();
        addDevice(QStringLiteral("[USB]%1").arg(device.localizedName));
    }
}

void MainMenu::setIsViewerExpand(bool value)
{
    isViewerExpand_ = value;
    // setChecked() emits toggled but not triggered, so putting the mark in step does not send the
    // routed action again.
    item(QStringLiteral("view_viewerItem"))->setChecked(value);
}

void MainMenu::setIsShowAudioList(bool value)
{
    isShowAudioList_ = value;
    item(QStringLiteral("view_audioListItem"))->setChecked(value);
}

void MainMenu::setIsTrackLock(bool value)
{
    isTrackLock_ = value;
    // The title names what a click will do, not the present state: a locked track shows "Unlock
    // Track".
    item(QStringLiteral("view_lockTrackItem"))->setText(menuText(value ? QStringLiteral("Unlock Track") : QStringLiteral("Lock Track")));
}

void MainMenu::setIsTrackShow(bool value)
{
    isTrackShow_ = value;
    // Here true means that the track is visible, so the entry offers "Hide Track".
    item(QStringLiteral("view_showTrackItem"))->setText(menuText(value ? QStringLiteral("Hide Track") : QStringLiteral("Show Track")));
}

namespace {
// Whether the keyboard is in a text field. A spin box is tested itself because its inner line edit
// passes the focus to it, and QPlainTextEdit because it does not derive from QTextEdit. With no
// focus widget the casts give null and the answer is false.
bool textHasFocus()
{
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
           qobject_cast<QAbstractSpinBox*>(focus);
}
} // namespace

// While a text field has the focus, Undo leaves the project alone, so that someone correcting a
// typed value does not take back an edit of the project.
void MainMenu::undoItemClicked()
{
    if (textHasFocus())
        return;
    if (UndoHistoryLink* history = UndoHistoryLink::current())
        history->undo();
}

void MainMenu::redoItemClicked()
{
    if (textHasFocus())
        return;
    // The link is fetched at each click, since it may not be installed; without one the click does
    // nothing.
    if (UndoHistoryLink* history = UndoHistoryLink::current())
        history->redo();
}

// Goes through the status item, so that a pause from the menu and one from there take the same
// path.
void MainMenu::pauseScreenRecord()
{
    TavloStatusBar::statusBar().screenPauseAction();
}

void MainMenu::stopScreenRecord()
{
    // The menu has no button of its own to pass on, so the status item's button stands in as the
    // argument.
    TavloStatusBar::statusBar().stopRecordAction(TavloStatusBar::statusBar().ownButton());
}
