#pragma once
// The application's tray item: which recorders run and for how long, and the
// switchboard through which pause and stop reach the recorders from outside
// their windows. Idle, it is a tray icon with a menu that begins with a row
// per running camera, iOS-device or audio recorder. While a screen recording
// runs, a small frameless window that stays on top shows the running time with
// pause and stop buttons.

#include "shell/ShellServices.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QWidget;

class TavloStatusBar : public QObject {
    Q_OBJECT
public:
    // Kind, action (0 start, 1 pause or resume, 2 stop, 3 edit), object.
    using Handler = std::function<void(int kind, int action, const QVariant& object)>;
    using WindowHandler = std::function<void(bool mainWindowHidden)>;

    static TavloStatusBar& statusBar();
    ~TavloStatusBar() override;

    QMenu* menu() const { return menu_; }
    QSystemTrayIcon* mainItem() const { return mainItem_; }
    // The recording look's window.
    QWidget* mainControlView() const { return mainControlView_; }
    QLabel* screenRecordTimeLbl() const { return screenRecordTimeLbl_; }
    QPushButton* screenRecordPauseBtn() const { return screenRecordPauseBtn_; }
    QPushButton* screenRecordStartBtn() const { return screenRecordStartBtn_; }
    // What stands for the item's own button as a sender.
    QObject* ownButton() const { return ownButton_; }
    QAction* cameraRecordItem() const { return cameraRecordItem_; }
    QAction* iOSRecordItem() const { return iOSRecordItem_; }
    QAction* audioRecordItem() const { return audioRecordItem_; }
    QAction* sepLineItem() const { return sepLineItem_; }
    QAction* row(const QString& name) const;

    int recordtype() const { return recordtype_; }
    void setRecordtype(int mask);
    bool screenRecording() const { return screenRecording_; }
    void setScreenRecording(bool value);
    bool screenPausing() const { return screenPausing_; }
    void setScreenPausing(bool value);
    bool enabled() const;
    void setEnabled(bool value);
    void updateRecordTime(qint64 seconds, int kind);
    void setIOSDevices(const QList<CaptureDevice>& devices);
    void setProjects(const QStringList& paths);
    void setFiles(const QStringList& paths);
    void setIOSDeviceName(const QString& name) { iOSDeviceName_ = name; }
    void setMainWindowHide(bool hide);
    bool mainWindowHide() const;
    bool isDarkAppearance() const;
    void updateIcon();

    void setHander(Handler handler) { hander_ = std::move(handler); }
    void setWindowHander(WindowHandler handler) { windowHander_ = std::move(handler); }

    void screenRecordAction();
    void cameraRecordAction();
    void audioRecordAction();
    void iOSRecordAction(int index);
    void screenPauseAction();
    void stopRecordAction(QObject* sender);
    void editAction();
    void ri_editItemAction(int index);
    void showMainWindow();
    void prefrenceAction();
    void exit();
    // Whether the screen-recording row may be used now.
    bool canStartScreenRecording() const;
    // The rows' texts again in the chosen language.
    void relabelRows();

    // "%02lu:%02lu:%02lu" of whole seconds, hours not wrapped.
    static QString timeText(qint64 seconds);
    // The Dock menu's rows join the top of the tray menu each time it opens.
    void setDockMenuProvider(std::function<QMenu*()> provider) { dockMenuProvider_ = std::move(provider); }
    // Fills the tray menu as it is about to open.
    void menuWillOpen();
    // The notice last shown for a row nobody handles (no recorder is installed).
    QString lastNotice() const { return lastNotice_; }

private:
    TavloStatusBar();
    void rebuildRecorderRows();
    void handle(int kind, int action, const QVariant& object = {});
    void hotKeyReceived(uint keyCode, uint modifiers);
    void showNotice(const QString& text);

    QSystemTrayIcon* mainItem_ = nullptr;
    QMenu* menu_ = nullptr;
    QPointer<QWidget> mainControlView_;
    QLabel* screenRecordTimeLbl_ = nullptr;
    QPushButton* screenRecordPauseBtn_ = nullptr;
    QPushButton* screenRecordStartBtn_ = nullptr;
    QObject* ownButton_ = nullptr;
    QAction* cameraRecordItem_ = nullptr;
    QAction* iOSRecordItem_ = nullptr;
    QAction* audioRecordItem_ = nullptr;
    QAction* sepLineItem_ = nullptr;
    QHash<QString, QAction*> rows_;
    QMenu* iOSMenu_ = nullptr;
    QMenu* editRecentMenu_ = nullptr;
    QMenu* openRecentMenu_ = nullptr;
    std::function<QMenu*()> dockMenuProvider_;
    QPointer<QMenu> dockMenu_;
    QAction* dockSeparator_ = nullptr;
    bool screenRecording_ = false;
    bool screenPausing_ = false;
    int recordtype_ = 0;
    QString iOSDeviceName_;
    QList<CaptureDevice> iOSDevices_;
    QStringList projects_;
    QStringList files_;
    Handler hander_;
    WindowHandler windowHander_;
    QString lastNotice_;
};
