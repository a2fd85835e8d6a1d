#pragma once
// The application's menus: one set of actions shared by the menu bars of the
// application's windows. Titles follow the interface language; the New, Open
// Recent, Record iOS and Zoom Level submenus are built from data; Undo and
// Redo follow the undo history; File commands of the start window reach the
// handlers it installs; editor commands go through the action router. Items
// are validated when their menu opens and, for their shortcuts, when a key is
// about to be looked up; a shortcut acts in any window whose menu bar shows.

#include "shell/ProjectStoreLink.h"
#include "shell/ShellServices.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class MainMenu : public QObject {
    Q_OBJECT
public:
    static MainMenu& menu();
    ~MainMenu() override;

    // A menu bar for a window, holding the shared menus.
    QMenuBar* makeMenuBar(QWidget* parent);
    // The item of an outlet name ("undoItem", "file_openItems", ...); null for an unknown name.
    QAction* item(const QString& outlet) const;
    QMenu* submenu(const QString& outlet) const;
    QList<QMenu*> topMenus() const { return topMenus_; }

    // Enables each item that carries a shortcut by whether its command is answered now, as a
    // menu's opening does for its items: run before the application looks a key up.
    void validateShortcuts();

    void updateUndoRedoStatus();
    void updateLanguage();
    void setAspectItemNames(const QStringList& names);
    const QStringList& aspectItemNames() const { return aspectItemNames_; }
    void setProjectNames(const QStringList& names);
    const QStringList& projectNames() const { return projectNames_; }
    void setDevices(const QList<CaptureDevice>& devices);
    const QList<CaptureDevice>& devices() const { return devices_; }
    void setAirDevice(const std::shared_ptr<AirDevice>& device);
    const std::shared_ptr<AirDevice>& airDevice() const { return airDevice_; }
    void updateDevicesMenu();
    void setIsViewerExpand(bool value);
    void setIsShowAudioList(bool value);
    void setIsTrackLock(bool value);
    void setIsTrackShow(bool value);
    bool isViewerExpand() const { return isViewerExpand_; }
    bool isShowAudioList() const { return isShowAudioList_; }
    bool isTrackLock() const { return isTrackLock_; }
    bool isTrackShow() const { return isTrackShow_; }

    void file_newCustom();
    void file_newAspectType(QAction* item);
    void file_openFile();
    void file_openRecent(QAction* item);
    void file_clearAll();
    void undoItemClicked();
    void redoItemClicked();
    void pauseScreenRecord();
    void stopScreenRecord();

    // Aspect type of a position in the New submenu, after the default item and the separator.
    static int aspectTypeForPosition(int position);

    std::function<void(int)> createHander;
    std::function<void()> fileOpenHandle;
    std::function<void(const ProjectIndexRecord&)> projectOpenHandle;
    std::function<void()> clearAllHandle;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainMenu();
    void build();
    QAction* addItem(QMenu* menu, const QString& outlet, const char* title, const QString& action,
                     const QKeySequence& shortcut);
    QMenu* addTop(const QString& outlet, const char* title);
    void validate(QMenu* menu);

    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> submenus_;
    QHash<QAction*, QString> titleKeys_;
    QList<QMenu*> topMenus_;
    // The routed items with a shortcut.
    QList<QAction*> shortcutItems_;
    QStringList aspectItemNames_;
    QStringList projectNames_;
    QList<CaptureDevice> devices_;
    std::shared_ptr<AirDevice> airDevice_;
    bool isViewerExpand_ = false;
    bool isShowAudioList_ = false;
    bool isTrackLock_ = false;
    bool isTrackShow_ = false;
};
