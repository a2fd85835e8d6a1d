/*
 * Runs the launch sequence, the quit decision, reopening and file opening for one shared delegate.
 * setWindow has to come before applicationDidFinishLaunching, which uses the start window at once.
 * Launch starts the recovery of left projects and the services, then after kGuideDelayMs shows the
 * welcome window or requests the configuration. A quit goes from terminate through
 * applicationShouldTerminate to the exit handler, guided by the reply held in TLMediaModel, which
 * an EditorWindow sets to 0 when it is built.
 */
#include "shell/AppDelegate.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/APPGuideManager.h"
#include "shell/AnalyticsService.h"
#include "shell/BundleInfo.h"
#include "shell/GeneralSettings.h"
#include "shell/LeftByKilledRuns.h"
#include "shell/MainMenu.h"
#include "shell/MainWindow.h"
#include "shell/ProjectStoreLink.h"
#include "shell/RequestServerNet.h"
#include "shell/ShellServices.h"
#include "shell/TavloStatusBar.h"
#include "shell/VUAnalytics.h"
#include "shell/ViewController.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

AppDelegate& AppDelegate::shared()
{
    // Allocated once and never deleted, so this QObject is not destroyed among the statics after
    // the application object has gone.
    static AppDelegate* delegate = new AppDelegate;
    return *delegate;
}

void AppDelegate::setWindow(MainWindow* window, ViewController* controller)
{
    window_ = window;
    viewController_ = controller;
}

void AppDelegate::applicationDidFinishLaunching()
{
    MainMenu::menu();
    window_->setBackgroundColor(QColor(QStringLiteral("#181719")));
    window_->showNormal();
    // Showing the window may give one of its widgets the focus; it is dropped so that none starts
    // out focused.
    if (QWidget* focus = window_->focusWidget())
        focus->clearFocus();
    shell::clearLeftByKilledRuns();
    recoverLeftProjects();
    // The service's secret is a setting of the installation; nothing is built in.
    const QString secret = foundation::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("AnalyticsSecret"));
    AnalyticsService::shared().start(secret, true, true);

    TavloStatusBar& status = TavloStatusBar::statusBar();
    status.setRecordtype(0);
    status.setDockMenuProvider([this] { return applicationDockMenu(); });

    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // The key's presence marks an earlier launch, not its value: false is stored below, and that
    // is enough to skip this block next time.
    if (!defaults.objectForKey(QStringLiteral("setCanPopWindow")).isValid()) {
        VUAnalytics::setEnableRecordAnalytics(true);
        AnalyticsService::shared().trackEvent(QStringLiteral("NewUser"));
        VUAnalytics::setIsNewUser(true);
        defaults.setBool(false, QStringLiteral("setCanPopWindow"));
        defaults.synchronize();
    }

    QPointer<AppDelegate> self(this);
    QTimer::singleShot(kGuideDelayMs, this, [self] {
        // The delegate or the window may be gone when the timer fires; both pointers then read
        // null.
        if (!self || !self->window_)
            return;
        if (self->window_->isMinimized())
            self->window_->showNormal();
        APPGuideManager& guides = APPGuideManager::manager();
        // The welcome window belongs to the launch that finds no saved guide key. The key is saved
        // right after, so later launches request the configuration instead.
        if (guides.guideForKey(QStringLiteral("Guide_ProjectsEdit_key"))) {
            self->fetchSysConfigInfo();
        } else {
            self->loadGuideWindow();
            guides.saveGuideForKey(QStringLiteral("Guide_ProjectsEdit_key"));
        }
    });
    AnalyticsService::shared().startDefault();
}

void AppDelegate::recoverLeftProjects()
{
    // The start window is up first; what a crash left is packed behind it.
    auto dialog = std::make_shared<QPointer<QProgressDialog>>();
    QPointer<MainWindow> window(window_);
    ProjectStoreLink::current().recoverLeftProjects(
        [dialog, window](int done, int total) {
            // The dialog is made at the first report with work left: with three projects, 0 of 3
            // creates it, while 3 of 3 just moves the bar. A report of 0 of 0 creates none.
            if (!*dialog && window && done < total) {
                GeneralSettings& settings = GeneralSettings::defaults();
                auto* made = new QProgressDialog(settings.localizedString(QStringLiteral("Recovering unsaved projects…")),
                                                 QString(), 0, total, window);
                made->setWindowTitle(settings.localizedString(QStringLiteral("Recovering Projects")));
                made->setAttribute(Qt::WA_DeleteOnClose);
                // Zero removes Qt's default wait before showing. With closing and resetting at the
                // maximum turned off, the dialog stays until the finishing callback closes it.
                made->setMinimumDuration(0);
                made->setAutoClose(false);
                made->setAutoReset(false);
                made->show();
                *dialog = made;
            }
            if (*dialog)
                (*dialog)->setValue(done);
        },
        [dialog] {
            if (*dialog)
                (*dialog)->close();
        });
}

void AppDelegate::fetchSysConfigInfo()
{
    // Counted before the work is queued, so the number covers requests asked for, whether or not
    // an answer arrives.
    ++configRequests_;
    QPointer<AppDelegate> self(this);
    foundation::DispatchQueue::global()->async([self] {
        const BundleInfo& info = BundleInfo::main();
        const QString url = info.storeApiBase + QStringLiteral("api/sys_configs?app_code=%1&app_version=%2")
                                                    .arg(info.identifier, info.shortVersion);
        RequestServerNet::requestServer().startAppendRequestWithURL(
            url, QStringLiteral("GET"), {},
            [self](const RequestTask&, const QVariant& response, const std::optional<RequestError>& error) {
                // After an error the previous checkUpdate_ stands and no signal is sent. An answer
                // without "check_update" counts as false.
                if (error || !self)
                    return;
                self->checkUpdate_ = response.toMap().value(QStringLiteral("check_update")).toBool();
                emit self->configInfoFetched(self->checkUpdate_);
            });
    });
}

void AppDelegate::loadGuideWindow()
{
    QWidget* guide = ProjectStoreLink::current().welcomeWindow();
    const QPoint centre = window_->frameGeometry().center();
    // 305 and 256 are half of 610 and 512, which centres the guide on the start window: a centre
    // of (960, 540) puts its corner at (655, 284).
    guide->setGeometry(centre.x() - 305, centre.y() - 256, 610, 512);
    guide->update();
    guide->show();
    guide->raise();
}

// The result is true on every path; the flag decides just whether the start window is brought
// back.
bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (hasVisibleWindows || !window_)
        return true;
    if (window_->isMinimized())
        window_->showNormal();
    if (!window_->isVisible())
        window_->show();
    return true;
}

int AppDelegate::applicationShouldTerminate()
{
    TLMediaModel& model = TLMediaModel::model();
    if (model.terminateReply() == 0 && model.terminateReplyHandle()) {
        // The callback may replace itself: run a copy.
        const std::function<void()> handle = model.terminateReplyHandle();
        handle();
    }
    // Read again because the callback may have changed it: 0 before and 1 after lets this same
    // request quit.
    return model.terminateReply();
}

void AppDelegate::terminate()
{
    static bool deciding = false;
    if (deciding) {
        // A callback that asks again from inside the decision: its reply is read when it returns.
        return;
    }
    deciding = true;
    const int reply = applicationShouldTerminate();
    // Cleared before the exit handler runs, so a handler that does not end the process leaves
    // later quit requests working.
    deciding = false;
    if (reply != 1)
        return;
    if (exitHandler_)
        exitHandler_();
    else
        QCoreApplication::exit(0);
}

QMenu* AppDelegate::applicationDockMenu()
{
    TavloStatusBar& status = TavloStatusBar::statusBar();
    // The lowest bit alone is tested: record types 1 and 3 give a menu, 0 and 2 give none.
    if (!(status.recordtype() & 1))
        return nullptr;
    auto* menu = new QMenu;
    GeneralSettings& settings = GeneralSettings::defaults();
    QAction* pause = menu->addAction(settings.localizedString(status.screenPausing() ? QStringLiteral("Resume Screen Recording")
                                                                                     : QStringLiteral("Pause Screen Recording")));
    pause->setEnabled(status.enabled());
    // With the menu as context, the connection ends when the menu is deleted.
    connect(pause, &QAction::triggered, menu, [] { TavloStatusBar::statusBar().screenPauseAction(); });
    QAction* stop = menu->addAction(settings.localizedString(QStringLiteral("Stop Screen Recording")));
    stop->setEnabled(status.enabled());
    connect(stop, &QAction::triggered, menu,
            [] { TavloStatusBar::statusBar().stopRecordAction(TavloStatusBar::statusBar().ownButton()); });
    return menu;
}

void AppDelegate::openFiles(const QStringList& paths)
{
    if (!viewController_)
        return;
    for (const QString& path : paths)
        viewController_->openDocument(path);
}
