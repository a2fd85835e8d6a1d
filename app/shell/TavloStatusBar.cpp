/*
 * Shows a tray icon with its menu or, while the screen is being recorded, a small floating control
 * in its place, and turns clicks and hot keys into recorder commands. The running recorders are
 * held as a bit mask in recordtype_: 1 screen, 2 camera, 4 iOS device, 8 audio. setRecordtype()
 * chooses between the two looks from that mask and screenRecording_, and updateIcon() refreshes
 * whichever is shown. Commands leave through handle(), which calls the installed handler. For the
 * recording look the mask must hold bit 1 before setScreenRecording(true) is called, because
 * setRecordtype() clears the flag without that bit.
 */
#include "shell/TavloStatusBar.h"

#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"
#include "shell/AppActions.h"
#include "shell/BundleInfo.h"
#include "shell/GeneralSettings.h"
#include "shell/HotKey.h"
#include "shell/KeyCodes.h"
#include "shell/MainMenu.h"
#include "shell/MainWindow.h"
#include "uikit/TLAlertView.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QCursor>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {
QString bundleText(const char* key)
{
    return GeneralSettings::bundleLocalizedString(QString::fromUtf8(key));
}

// Fills "%@" with the name and each "%02lu" with the next of the three numbers.
QString fillTimeFormat(QString format, qint64 seconds, const QString& name = {})
{
    format.replace(QStringLiteral("%@"), name);
    // 3725 seconds split into 1, 2 and 5 and read "01:02:05". Hours are not wrapped at 24.
    const qint64 parts[] = {seconds / 3600, (seconds % 3600) / 60, seconds % 60};
    for (qint64 part : parts) {
        // Each pass fills the first placeholder still left, so the numbers land in the order
        // hours, minutes, seconds. A translation with fewer placeholders ends the loop early.
        const int at = format.indexOf(QStringLiteral("%02lu"));
        if (at < 0)
            break;
        // The 5 is the length of "%02lu"; the number is padded to at least two digits, and 100
        // hours simply take three.
        format.replace(at, 5, QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0')));
    }
    return format;
}

// Draws a ring with a play triangle, white for a dark appearance and black for a light one. The
// circle spans 6 to 58 and its pen is 4 wide, so the ring reaches from 4 to 60 and is not clipped
// by the 64 pixel edge.
QIcon trayIcon(bool dark)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(QStringLiteral("#C04CF8")));
    painter.setPen(QPen(dark ? Qt::white : Qt::black, 4));
    painter.drawEllipse(QRectF(6, 6, 52, 52));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? Qt::white : Qt::black);
    const QPointF play[] = {{26, 20}, {46, 32}, {26, 44}};
    painter.drawPolygon(play, 3);
    return QIcon(pixmap);
}

// The recording look stands where a menu bar would, so its ground follows the
// appearance as the menu bar does: the running time is white on dark, black on light.
QString controlViewStyle(bool dark)
{
    return QStringLiteral("QWidget#TavloStatusBarControl { background: %1; }"
                          "QPushButton { color: white; background: #444; border-radius: 4px;"
                          " padding: 2px 8px; }")
        .arg(dark ? QStringLiteral("#2B2B2B") : QStringLiteral("#ECECEC"));
}

// Watches the application's palette for a change of appearance.
class AppearanceWatch : public QObject {
public:
    explicit AppearanceWatch(std::function<void()> changed) : changed_(std::move(changed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees the events of its other objects too. Testing for qApp
        // keeps one change of palette from running the callback once per window.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            changed_();
        // False lets the event go on to its receiver; this class only watches.
        return false;
    }

private:
    std::function<void()> changed_;
};
} // namespace

QString TavloStatusBar::timeText(qint64 seconds)
{
    return fillTimeFormat(QStringLiteral("%02lu:%02lu:%02lu"), seconds);
}

TavloStatusBar& TavloStatusBar::statusBar()
{
    GeneralSettings::defaults();
    // The object is allocated and never destroyed by static destruction, so its widgets are not
    // torn down after the QApplication has gone.
    static TavloStatusBar* shared = new TavloStatusBar;
    return *shared;
}

TavloStatusBar::TavloStatusBar()
{
    mainItem_ = new QSystemTrayIcon(this);
    // Never shown: it is only an identity that can be passed to stopRecordAction(), which treats
    // it as the control's stop button.
    ownButton_ = new QObject(this);
    menu_ = new QMenu;
    menu_->setTitle(QStringLiteral("MainMenu"));
    connect(menu_, &QMenu::aboutToShow, this, [this] { menuWillOpen(); });

    // These three rows are made once and stay outside the menu until rebuildRecorderRows() puts in
    // those whose recorder runs. They belong to this object, so taking them out of the menu does
    // not delete them.
    cameraRecordItem_ = new QAction(fillTimeFormat(bundleText("Camera Recording(%02lu:%02lu:%02lu)"), 0), this);
    iOSRecordItem_ = new QAction(fillTimeFormat(bundleText("iOS Device Recording(%02lu:%02lu:%02lu)"), 0), this);
    audioRecordItem_ = new QAction(fillTimeFormat(bundleText("Audio Recording(%02lu:%02lu:%02lu)"), 0), this);
    for (QAction* rowItem : {cameraRecordItem_, iOSRecordItem_, audioRecordItem_})
        connect(rowItem, &QAction::triggered, this, [this, rowItem] { stopRecordAction(rowItem); });
    sepLineItem_ = new QAction(this);
    sepLineItem_->setSeparator(true);

    // Adds a row and files it under a fixed name for row(). The untranslated title is kept as the
    // action's data, since relabelRows() needs it to look up the text again after a change of
    // language. A row without a command, such as one that opens a submenu, gets no connection,
    // because calling an empty std::function throws.
    auto addRow = [this](const QString& name, const char* title, std::function<void()> command) {
        QAction* added = menu_->addAction(GeneralSettings::defaults().localizedString(QString::fromUtf8(title)));
        added->setData(QString::fromUtf8(title));
        rows_.insert(name, added);
        if (command)
            connect(added, &QAction::triggered, this, std::move(command));
        return added;
    };
    addRow(QStringLiteral("srMenuItem"), "Record Screen", [this] { screenRecordAction(); });
    addRow(QStringLiteral("crMenuItem"), "Record Camera", [this] { cameraRecordAction(); });
    QAction* ios = addRow(QStringLiteral("irMenuItem"), "Record iOS", {});
    iOSMenu_ = new QMenu;
    ios->setMenu(iOSMenu_);
    addRow(QStringLiteral("arMenuItem"), "Record Audio", [this] { audioRecordAction(); });
    menu_->addSeparator();
    addRow(QStringLiteral("editItem"), "Edit", [this] { editAction(); });
    QAction* editRecent = addRow(QStringLiteral("editRecentItem"), "Edit Recent", {});
    editRecentMenu_ = new QMenu;
    editRecent->setMenu(editRecentMenu_);
    addRow(QStringLiteral("openItem"), "Open...", [] { MainMenu::menu().file_openFile(); });
    QAction* openRecent = addRow(QStringLiteral("openRecentItem"), "Open Recent", {});
    openRecentMenu_ = new QMenu;
    openRecent->setMenu(openRecentMenu_);
    addRow(QStringLiteral("convertItem"), "Convert", {})->setVisible(false);
    menu_->addSeparator();
    QAction* show = addRow(QStringLiteral("showMainItem"), "Show Main Window", [this] { showMainWindow(); });
    // The check mark also serves as the record of the main window's state: setMainWindowHide()
    // writes it and mainWindowHide() reads it.
    show->setCheckable(true);
    addRow(QStringLiteral("prefrenceItem"), "Preferences...", [this] { prefrenceAction(); });
    menu_->addSeparator();
    addRow(QStringLiteral("quitItem"), "Quit Tavlo Editor", [this] { exit(); });

    // The recording look: a small frameless window that stays above the others.
    mainControlView_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The style sheet selects the control by this name; with another name its ground would not be
    // coloured.
    mainControlView_->setObjectName(QStringLiteral("TavloStatusBarControl"));
    mainControlView_->setAttribute(Qt::WA_StyledBackground);
    mainControlView_->setStyleSheet(controlViewStyle(isDarkAppearance()));
    auto* layout = new QHBoxLayout(mainControlView_);
    layout->setContentsMargins(8, 4, 8, 4);
    screenRecordTimeLbl_ = new QLabel(QStringLiteral("00:00:00"), mainControlView_);
    screenRecordPauseBtn_ = new QPushButton(mainControlView_);
    screenRecordStartBtn_ = new QPushButton(mainControlView_);
    layout->addWidget(screenRecordTimeLbl_);
    layout->addWidget(screenRecordPauseBtn_);
    layout->addWidget(screenRecordStartBtn_);
    connect(screenRecordPauseBtn_, &QPushButton::clicked, this, [this] { screenPauseAction(); });
    // Despite its name this button ends the recording: updateIcon() labels it "Stop".
    connect(screenRecordStartBtn_, &QPushButton::clicked, this, [this] { stopRecordAction(screenRecordStartBtn_); });
    mainControlView_->adjustSize();

    // A left click opens the same menu as a right click: many trays send only the activation.
    connect(mainItem_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only the plain click is handled. A right click has another reason and is served by the
        // context menu, so the menu is not opened a second time.
        if (reason == QSystemTrayIcon::Trigger)
            menu_->popup(QCursor::pos());
    });
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { relabelRows(); }, nullptr, this);

    auto* watch = new AppearanceWatch([this] { updateIcon(); });
    watch->setParent(this);
    // The watch is a child of this object and goes with it; Qt drops a destroyed event filter by
    // itself.
    qApp->installEventFilter(watch);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kHotKeyReceivedNotificationKey),
        [this](const foundation::Notification& note) {
            // The two numbers are copied out of the note before the call. It runs at once on this
            // object's own thread and is queued when the note arrives on another, by which time
            // the note may be gone.
            const uint code = note.userInfo.value(QString::fromLatin1(kHotKeyIDKey)).toUInt();
            const uint modifiers = note.userInfo.value(QString::fromLatin1(kModifiersKey)).toUInt();
            QMetaObject::invokeMethod(this, [this, code, modifiers] { hotKeyReceived(code, modifiers); },
                                      Qt::AutoConnection);
        },
        nullptr, this);
    // Comes after the rows, the control and the tray icon exist, because setRecordtype() uses them
    // all without a null check.
    setRecordtype(0);
    screenRecordTimeLbl_->hide();
}

TavloStatusBar::~TavloStatusBar()
{
    // The observers capture this object, so they are removed before the widgets they would touch
    // are deleted. The menus and the control have no parent, and an action does not own the
    // submenu set on it, so each is deleted by hand.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    delete mainControlView_;
    delete menu_;
    delete iOSMenu_;
    delete editRecentMenu_;
    delete openRecentMenu_;
}

QAction* TavloStatusBar::row(const QString& name) const
{
    // An unknown name gives null. The callers here use the result unchecked, so a name passed to
    // addRow() must not change without its uses.
    return rows_.value(name);
}

void TavloStatusBar::hotKeyReceived(uint keyCode, uint modifiers)
{
    if (!screenRecording_ || !GeneralSettings::defaults().enabledRecordShortCut())
        return;
    QStringList pressed = keycodes::modifierSymbolsOfMask(modifiers);
    pressed.append(keycodes::keyStringFormKeyCode(uint16_t(keyCode)));
    // Compares the pressed keys with a stored shortcut regardless of order. The sizes must agree
    // first: otherwise two pressed keys would match a stored shortcut of three that contains them
    // both.
    auto matches = [&pressed](const QStringList& stored) {
        if (stored.size() != pressed.size())
            return false;
        for (const QString& element : pressed) {
            if (!stored.contains(element))
                return false;
        }
        return true;
    };
    // 0 means that no shortcut matched. The pause shortcut is tried first, so it wins if both are
    // set to the same keys.
    int action = 0;
    if (matches(GeneralSettings::defaults().pausingCuts()))
        action = 1;
    else if (matches(GeneralSettings::defaults().stopCuts()))
        action = 2;
    if (action && screenRecording_)
        handle(1, action);
}

// The kind is a recorder's bit from the mask, or 0 for an edit. Actions are 0 start, 1 pause or
// resume, 2 stop and 3 edit. The object carries the extra detail: a device id, a wireless sender's
// name or a project path. Without a handler, pause and stop do nothing.
void TavloStatusBar::handle(int kind, int action, const QVariant& object)
{
    if (hander_) {
        hander_(kind, action, object);
        return;
    }
    // Without the recorders a start or an edit from the menu says so instead of doing nothing.
    if (action == 0)
        showNotice(bundleText("Recording is not available in this version."));
    else if (action == 3)
        showNotice(bundleText("There is no recording to edit."));
}

void TavloStatusBar::showNotice(const QString& text)
{
    // Stored before a way to show it is chosen, so the text is kept even when neither the tray nor
    // a visible window can present it.
    lastNotice_ = text;
    if (mainItem_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        mainItem_->showMessage(BundleInfo::main().displayName, text, QSystemTrayIcon::Information, TLAlertView::kLifetimeMs);
        return;
    }
    // The tray icon is hidden during a screen recording, and some desktops have no tray messages;
    // the notice then goes to the active window, or else to the main window.
    QWidget* host = QApplication::activeWindow();
    if (!host || !host->isVisible())
        host = MainWindow::mainWindow();
    if (host && host->isVisible())
        TLAlertView::alertView()->showFromView(host, text);
}

bool TavloStatusBar::isDarkAppearance() const
{
    // Lightness runs from 0 to 255 and 128 splits it in the middle: a window colour of #2B2B2B has
    // 43 and is dark, #ECECEC has 236 and is light.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

void TavloStatusBar::setRecordtype(int mask)
{
    recordtype_ = mask;
    // Without the screen bit there can be no running or paused screen recording, so both flags and
    // the recording shortcuts are cleared before the look is chosen below.
    if (!(mask & 1)) {
        screenRecording_ = false;
        screenPausing_ = false;
        GeneralSettings::defaults().setRegistShortCuts(false);
    }
    // Both conditions count: bit 1 alone, with screenRecording_ still false, keeps the tray icon.
    // Entering this branch again during a recording sets the shown time back to zero until the
    // next updateRecordTime().
    if ((mask & 1) && screenRecording_) {
        screenRecordTimeLbl_->setText(QStringLiteral("00:00:00"));
        screenRecordTimeLbl_->show();
        mainItem_->hide();
        mainItem_->setContextMenu(nullptr);
        mainControlView_->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // The control must have its final size here, as its width sets the position. With an
            // area of 1920 pixels from 0, right() is 1919, so a control 200 wide starts at 1711
            // and leaves a gap of 8 pixels.
            mainControlView_->move(area.right() - mainControlView_->width() - 8, area.top() + 8);
        }
        mainControlView_->show();
    } else {
        mainControlView_->hide();
        rebuildRecorderRows();
        // Shown with its icon also while no tray runs: the icon docks in a tray that comes later.
        mainItem_->setIcon(trayIcon(isDarkAppearance()));
        mainItem_->show();
    }
    updateIcon();
    // Quitting from this menu is possible only while no recorder runs. Each start row below is off
    // while its own recorder does, so with mask 2 the camera row is off and the audio row stays
    // on.
    row(QStringLiteral("quitItem"))->setEnabled(mask == 0);
    row(QStringLiteral("srMenuItem"))->setEnabled(canStartScreenRecording());
    row(QStringLiteral("crMenuItem"))->setEnabled(!(mask & 2));
    row(QStringLiteral("arMenuItem"))->setEnabled(!(mask & 8));
    row(QStringLiteral("irMenuItem"))
        ->setEnabled(!(mask & 4) && (!iOSDevices_.isEmpty() || !AKAirplayManager::manager().connectClients().isEmpty()));
    MainMenu::menu().item(QStringLiteral("pause_ScreenRecordItems"))->setVisible(screenRecording_);
    MainMenu::menu().item(QStringLiteral("stop_screenRecordItems"))->setVisible(screenRecording_);
}

void TavloStatusBar::relabelRows()
{
    for (QAction* rowItem : std::as_const(rows_)) {
        const QString key = rowItem->data().toString();
        if (!key.isEmpty())
            rowItem->setText(GeneralSettings::defaults().localizedString(key));
    }
    updateIcon();
}

bool TavloStatusBar::canStartScreenRecording() const
{
    // Tests the mask and not screenRecording_, so a second start is already refused when the bit
    // is set but the recording has not begun.
    return !(recordtype_ & 1);
}

void TavloStatusBar::rebuildRecorderRows()
{
    QList<QAction*> collected;
    const std::pair<int, QAction*> kinds[] = {{8, audioRecordItem_}, {4, iOSRecordItem_}, {2, cameraRecordItem_}};
    for (const auto& [bit, rowItem] : kinds) {
        if (!(recordtype_ & bit))
            continue;
        // A row that is not in the menu yet belongs to a recorder that has just started, so its
        // time begins at zero; a row already there keeps its time. This has to be tested before
        // the rows are taken out below.
        if (!menu_->actions().contains(rowItem))
            updateRecordTime(0, bit);
        collected.append(rowItem);
    }
    for (QAction* rowItem : {cameraRecordItem_, iOSRecordItem_, audioRecordItem_, sepLineItem_})
        menu_->removeAction(rowItem);
    if (collected.isEmpty())
        return;
    // Inserting each at the top gives camera, iOS device, audio, then the separator.
    QAction* first = menu_->actions().value(0);
    menu_->insertAction(first, sepLineItem_);
    // With mask 10 the list is audio, camera. Audio goes above the separator and camera above
    // audio, which gives camera, audio, separator.
    for (QAction* rowItem : collected) {
        menu_->insertAction(menu_->actions().value(0), rowItem);
    }
}

void TavloStatusBar::updateIcon()
{
    const bool dark = isDarkAppearance();
    if ((recordtype_ & 1) && screenRecording_) {
        screenRecordStartBtn_->setText(GeneralSettings::defaults().localizedString(QStringLiteral("Stop")));
        screenRecordPauseBtn_->setText(GeneralSettings::defaults().localizedString(
            screenPausing_ ? QStringLiteral("Resume") : QStringLiteral("Pause")));
        screenRecordTimeLbl_->setStyleSheet(dark ? QStringLiteral("color: white;") : QStringLiteral("color: black;"));
        mainControlView_->setStyleSheet(controlViewStyle(dark));
        // Leaves before the tray part: the icon is hidden now, and setRecordtype() has taken its
        // menu off.
        return;
    }
    mainItem_->setIcon(trayIcon(dark));
    // Gives the menu back after a screen recording.
    mainItem_->setContextMenu(menu_);
    rebuildRecorderRows();
}

void TavloStatusBar::setScreenRecording(bool value)
{
    // Set first, because setRecordtype() reads it to choose the look. That call may clear it
    // again: with mask 0 a true value ends as false. The shortcuts are therefore registered from
    // the field and not from the argument.
    screenRecording_ = value;
    setRecordtype(recordtype_);
    GeneralSettings::defaults().setRegistShortCuts(screenRecording_);
}

void TavloStatusBar::setScreenPausing(bool value)
{
    screenPausing_ = value;
    updateIcon();
    MainMenu::menu()
        .item(QStringLiteral("pause_ScreenRecordItems"))
        ->setText(GeneralSettings::defaults().localizedString(value ? QStringLiteral("Resume Screen Recording")
                                                                    : QStringLiteral("Pause Screen Recording")));
}

bool TavloStatusBar::enabled() const
{
    // One button answers for both, since setEnabled() switches them together.
    return screenRecordPauseBtn_->isEnabled();
}

void TavloStatusBar::setEnabled(bool value)
{
    screenRecordPauseBtn_->setEnabled(value);
    screenRecordStartBtn_->setEnabled(value);
}

void TavloStatusBar::updateRecordTime(qint64 seconds, int kind)
{
    // Expects a single bit, not a mask: a combined value such as 3 matches no case and changes
    // nothing.
    switch (kind) {
    case 1:
        screenRecordTimeLbl_->setText(timeText(seconds));
        mainControlView_->update();
        break;
    case 2:
        cameraRecordItem_->setText(fillTimeFormat(bundleText("Camera Recording(%02lu:%02lu:%02lu)"), seconds));
        break;
    case 4:
        iOSRecordItem_->setText(iOSDeviceName_.isEmpty()
                                    ? fillTimeFormat(bundleText("iOS Device Recording(%02lu:%02lu:%02lu)"), seconds)
                                    : fillTimeFormat(bundleText("%@ Recording(%02lu:%02lu:%02lu)"), seconds, iOSDeviceName_));
        break;
    case 8:
        audioRecordItem_->setText(fillTimeFormat(bundleText("Audio Recording(%02lu:%02lu:%02lu)"), seconds));
        break;
    default:
        break;
    }
}

void TavloStatusBar::setIOSDevices(const QList<CaptureDevice>& devices)
{
    iOSDevices_ = devices;
    iOSMenu_->clear();
    // The index runs on through both loops, USB devices first and wireless senders after them, and
    // iOSRecordAction() relies on that order. With two devices the first sender gets index 2. Each
    // row captures its own copy of the number.
    int index = 0;
    for (const CaptureDevice& device : devices) {
        QAction* added = iOSMenu_->addAction(QStringLiteral("[USB]%1").arg(device.localizedName));
        connect(added, &QAction::triggered, this, [this, index] { iOSRecordAction(index); });
        ++index;
    }
    for (const std::shared_ptr<AirDevice>& sender : AKAirplayManager::manager().connectClients()) {
        QAction* added = iOSMenu_->addAction(QStringLiteral("[WiFi]%1").arg(sender ? sender->name : QString()));
        connect(added, &QAction::triggered, this, [this, index] { iOSRecordAction(index); });
        ++index;
    }
    row(QStringLiteral("irMenuItem"))->setEnabled(true);
}

void TavloStatusBar::setProjects(const QStringList& paths)
{
    projects_ = paths;
    editRecentMenu_->clear();
    // A row keeps its position and not its path, so projects_ and the menu must be replaced
    // together, as is done here.
    for (int i = 0; i < paths.size(); ++i) {
        QAction* added = editRecentMenu_->addAction(uikit::menuLabel(QFileInfo(paths[i]).fileName()));
        connect(added, &QAction::triggered, this, [this, i] { ri_editItemAction(i); });
    }
    if (!paths.isEmpty()) {
        editRecentMenu_->addSeparator();
        editRecentMenu_->addAction(bundleText("Clear Menu"));
    }
}

void TavloStatusBar::setFiles(const QStringList& paths)
{
    files_ = paths;
    openRecentMenu_->clear();
    for (const QString& path : paths)
        openRecentMenu_->addAction(uikit::menuLabel(QFileInfo(path).fileName()));
    if (!paths.isEmpty()) {
        openRecentMenu_->addSeparator();
        openRecentMenu_->addAction(bundleText("Clear Menu"));
    }
}

void TavloStatusBar::setMainWindowHide(bool hide)
{
    QAction* show = row(QStringLiteral("showMainItem"));
    show->setChecked(!hide);
    show->setText(QStringLiteral("%1 %2").arg(bundleText(hide ? "Open" : "Hide"), TLMediaModel::appName()));
}

bool TavloStatusBar::mainWindowHide() const
{
    return !row(QStringLiteral("showMainItem"))->isChecked();
}

// Takes out the rows and the separator added at the last opening, then asks the provider for a
// fresh set. The old rows leave the menu before their own menu is deleted.
void TavloStatusBar::menuWillOpen()
{
    // The Dock menu's rows (pause and stop of a screen recording) lead the menu.
    if (dockMenu_) {
        for (QAction* action : dockMenu_->actions())
            menu_->removeAction(action);
        delete dockMenu_;
    }
    if (dockSeparator_) {
        menu_->removeAction(dockSeparator_);
        delete dockSeparator_;
        dockSeparator_ = nullptr;
    }
    // This object deletes the returned menu at the next opening, so the provider must hand over a
    // new one each time and not keep it for itself.
    dockMenu_ = dockMenuProvider_ ? dockMenuProvider_() : nullptr;
    if (dockMenu_ && !dockMenu_->actions().isEmpty()) {
        // The first row is noted before anything is inserted, so the new rows and then the
        // separator both land directly above it.
        QAction* first = menu_->actions().value(0);
        menu_->insertActions(first, dockMenu_->actions());
        dockSeparator_ = new QAction(this);
        dockSeparator_->setSeparator(true);
        menu_->insertAction(first, dockSeparator_);
    }
    row(QStringLiteral("srMenuItem"))->setEnabled(canStartScreenRecording());
}

void TavloStatusBar::screenRecordAction()
{
    AppActions::restoreAction();
    handle(1, 0);
}

void TavloStatusBar::cameraRecordAction()
{
    AppActions::restoreAction();
    handle(2, 0);
}

void TavloStatusBar::audioRecordAction()
{
    AppActions::restoreAction();
    handle(8, 0);
}

void TavloStatusBar::iOSRecordAction(int index)
{
    AppActions::restoreAction();
    // Splits the running index of setIOSDevices(): with two USB devices, index 1 is the second
    // device and index 2 gives sender 0. A device is passed on by its unique id, a sender by its
    // name.
    if (index < iOSDevices_.size()) {
        handle(4, 0, QVariant::fromValue(iOSDevices_[index].uniqueID));
        return;
    }
    const auto& senders = AKAirplayManager::manager().connectClients();
    const int at = index - int(iOSDevices_.size());
    // The senders are read anew at the click, so the list may have become shorter since the row
    // was made; an index past its end starts nothing.
    if (at >= 0 && at < senders.size())
        handle(4, 0, QVariant::fromValue(senders[at] ? senders[at]->name : QString()));
}

void TavloStatusBar::screenPauseAction()
{
    AppActions::restoreAction();
    handle(1, 1);
}

void TavloStatusBar::stopRecordAction(QObject* sender)
{
    AppActions::restoreAction();
    if (sender == ownButton_)
        sender = screenRecordStartBtn_;
    // Switches off both buttons, so a second click cannot send another stop or a pause.
    // setRecordtype() leaves them as they are, so a caller has to use setEnabled(true) before they
    // work again.
    if (sender == screenRecordStartBtn_)
        setEnabled(false);
    // The position in this list gives the recorder's bit: the iOS row stands at 2, and 1 << 2 is
    // 4. The order must therefore follow the bits of the mask.
    const QObject* order[] = {screenRecordStartBtn_, cameraRecordItem_, iOSRecordItem_, audioRecordItem_};
    for (int p = 0; p < 4; ++p) {
        if (order[p] == sender) {
            handle(1 << p, 2);
            return;
        }
    }
    // A sender outside the list names no recorder: nothing is stopped.
}

void TavloStatusBar::editAction()
{
    AppActions::restoreAction();
    handle(0, 3);
}

void TavloStatusBar::ri_editItemAction(int index)
{
    AppActions::restoreAction();
    // An index outside the current list is ignored, so a stale row opens nothing.
    if (index >= 0 && index < projects_.size())
        handle(0, 3, projects_[index]);
}

void TavloStatusBar::showMainWindow()
{
    AppActions::restoreAction();
    // A click has already flipped the check mark when this runs. If the row was checked, it is
    // unchecked now and the handler gets true; if it was unchecked, the handler gets false.
    if (windowHander_)
        windowHander_(mainWindowHide());
    else
        AppActions::showMainWindow();
}

void TavloStatusBar::prefrenceAction()
{
    AppActions::prefrenceAction();
}

void TavloStatusBar::exit()
{
    AppActions::terminate();
}
