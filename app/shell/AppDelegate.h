#pragma once
// The object that answers for the whole application: the launch sequence,
// reopening the start window, the quit decision and the Dock menu (whose rows
// join the tray menu).

#include <QObject>
#include <QPointer>

#include <functional>

#include "shell/MainWindow.h"
#include "shell/ViewController.h"

class QMenu;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    static AppDelegate& shared();

    MainWindow* window() const { return window_; }
    ViewController* viewController() const { return viewController_; }
    // Wires the start window and its controller (what the main interface file did).
    void setWindow(MainWindow* window, ViewController* controller);

    void applicationDidFinishLaunching();
    void fetchSysConfigInfo();
    // Packs the projects a crash left behind, with a progress window while it runs.
    void recoverLeftProjects();
    void loadGuideWindow();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // 0 cancels the quit, 1 ends the process now.
    int applicationShouldTerminate();
    // A quit request: ends the event loop when the decision allows it. The
    // loop is left directly, not through Qt's quit, which first closes every
    // window and gives up when one declines (the start window only hides).
    void terminate();
    // What ends the event loop; tests watch it instead of ending their own.
    void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }
    // The Dock menu while a screen recording runs; none otherwise. The caller owns it.
    QMenu* applicationDockMenu();
    // Files handed to the application (its command line or a second instance).
    void openFiles(const QStringList& paths);

    // The delay of the welcome-window decision after launch.
    static constexpr int kGuideDelayMs = 350;
    // Whether the last system-configuration answer asked for an update check.
    bool checkUpdate() const { return checkUpdate_; }
    int configRequestsSent() const { return configRequests_; }

signals:
    void configInfoFetched(bool checkUpdate);

private:
    AppDelegate() = default;
    QPointer<MainWindow> window_;
    QPointer<ViewController> viewController_;
    bool checkUpdate_ = false;
    int configRequests_ = 0;
    std::function<void()> exitHandler_;
};
