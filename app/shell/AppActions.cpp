/*
 * Carries out the application-wide commands through static functions; the one thing kept here
 * between calls is the replaceable URL opener. Web pages and feedback mail both end in openURL,
 * which chooses who opens the address. Window commands act on Qt's active window, and do nothing
 * without one, or loop over the top-level windows. Recording commands go on to TavloStatusBar and
 * the quit request to AppDelegate.
 */
#include "shell/AppActions.h"

#include "platform/foundation/DispatchQueue.h"
#include "shell/AppDelegate.h"
#include "shell/BundleInfo.h"
#include "shell/GeneralSettingWindow.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProjectStoreLink.h"
#include "shell/TavloStatusBar.h"
#include "uikit/OpenOutside.h"
#include "platform/foundation/TextHelpers.h"
#include "platform/media/DesktopWindows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>

#include <set>

void AppActions::prefrenceAction()
{
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    // The window is also the timer's context, so nothing runs if it is destroyed within the 300
    // ms.
    QTimer::singleShot(300, window, [window] {
        // move() places the top-left corner, so half the window is taken off the screen's centre:
        // an 800x600 window in a 1920x1040 area at the origin goes to (959-399, 519-299) = (560,
        // 220).
        if (QScreen* screen = window->screen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
        window->raise();
        window->activateWindow();
    });
}

void AppActions::rateActionn()
{
    // There is no application store here: rating opens the product page.
    openURL(QUrl(BundleInfo::main().productPage));
}

void AppActions::reportABug() { mailTo(BundleInfo::main().supportAddress, feedbackSubject(QStringLiteral("Report a Bug"))); }
void AppActions::proposeANewFeature()
{
    mailTo(BundleInfo::main().supportAddress, feedbackSubject(QStringLiteral("Propose a New Feature")));
}
void AppActions::generalQuestions()
{
    mailTo(BundleInfo::main().supportAddress, feedbackSubject(QStringLiteral("General Questions")));
}

// Without a campaign the address gets no query at all. With "MoreLink" it ends in utm_source set
// to the edition mark, utm_campaign=MoreLink and utm_medium=Title_Menu.
QUrl AppActions::siteURL(const QString& path, const QString& campaign)
{
    QUrl url(BundleInfo::main().productSite + path);
    if (!campaign.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("utm_source"), BundleInfo::main().editionMark);
        query.addQueryItem(QStringLiteral("utm_campaign"), campaign);
        query.addQueryItem(QStringLiteral("utm_medium"), QStringLiteral("Title_Menu"));
        url.setQuery(query);
    }
    return url;
}

void AppActions::faqAction() { openURL(siteURL(QStringLiteral("/tavloeditor/help"))); }
void AppActions::help_moreAction() { openURL(siteURL(QString(), QStringLiteral("MoreLink"))); }
void AppActions::help_onlineAction() { openURL(siteURL(QStringLiteral("/tavloeditor/help"), QStringLiteral("HelpLink"))); }

void AppActions::help_quickAction()
{
    // Comes before the help window is shown, since raising the active window afterwards could
    // cover it.
    restoreAction();
    HelpWindow* window = HelpWindow::window();
    window->loadURLString(siteURL(QStringLiteral("/tavloeditor/faq")).toString());
    window->show();
}

void AppActions::help_keyboardAction()
{
    QWidget* window = ProjectStoreLink::current().shortcutWindow();
    window->show();
    window->raise();
}

void AppActions::restoreAction()
{
    if (QWidget* active = QApplication::activeWindow())
        active->raise();
}

void AppActions::showMainWindow()
{
    QWidget* window = MainWindow::mainWindow();
    if (!window)
        return;
    // show() alone would leave a minimized window minimized, so it is restored first.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void AppActions::pauseScreenRecord() { TavloStatusBar::statusBar().screenPauseAction(); }
void AppActions::stopScreenRecord() { TavloStatusBar::statusBar().stopRecordAction(TavloStatusBar::statusBar().ownButton()); }

void AppActions::showAbout()
{
    const BundleInfo& info = BundleInfo::main();
    QMessageBox::about(QApplication::activeWindow(), info.displayName,
                       QStringLiteral("%1 %2 (%3)").arg(info.displayName, info.shortVersion, info.bundleVersion));
}

void AppActions::hideApplication()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden windows are skipped because showMinimized() would make them visible as minimized
        // windows.
        if (window->isVisible() && window->isWindow())
            window->showMinimized();
    }
}

void AppActions::hideOthers()
{
    // Every other program's window in sight is minimised; the application's own stay.
    std::set<unsigned long> own;
    // winId() creates a native window for a widget that has none yet, so widgets without one are
    // passed over.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isWindow() && window->testAttribute(Qt::WA_WState_Created))
            own.insert(window->winId());
    for (const media::DesktopWindow& other : media::DesktopWindows::list())
        if (!own.count(other.id) && other.viewable && !other.minimized)
            media::DesktopWindows::minimize(other.id);
}

void AppActions::showAll()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow())
            window->raise();
    }
}

void AppActions::miniaturizeActiveWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        active->showMinimized();
}

void AppActions::zoomActiveWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        active->isMaximized() ? active->showNormal() : active->showMaximized();
}

void AppActions::toggleFullScreen()
{
    if (QWidget* active = QApplication::activeWindow())
        active->isFullScreen() ? active->showNormal() : active->showFullScreen();
}

void AppActions::terminate()
{
    AppDelegate::shared().terminate();
}

void AppActions::mailTo(const QString& address, const QString& subject)
{
    // Both values go in through a single arg call, which does not rescan inserted text, so a
    // sequence such as %20 in the encoded subject is not taken for a placeholder.
    const QUrl url(QStringLiteral("mailto:%1?subject=%2").arg(address, foundation::URLEncode(subject)), QUrl::TolerantMode);
    // The address is captured by value because the queued call runs after this function has
    // returned.
    foundation::DispatchQueue::main()->async([url] { openURL(url); });
}

QString AppActions::deviceModelIdentifier()
{
    QFile file(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The kernel ends the value with a line break, which trimming removes. A machine without this
    // entry gives an empty model.
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString AppActions::systemVersionString()
{
    return QSysInfo::prettyProductName();
}

QString AppActions::feedbackSubject(const QString& topic)
{
    const BundleInfo& info = BundleInfo::main();
    QString model = deviceModelIdentifier();
    model.remove(QChar(0));
    // With both versions at 0.1 a bug report reads "Tavlo Editor(Linux) - 0.1(0.1);Report a
    // Bug;<model> - <system>". An empty model leaves its place blank, and the separators stay.
    return QStringLiteral("%1%2 - %3(%4);%5;%6 - %7")
        .arg(info.displayName, info.editionMark, info.shortVersion, info.bundleVersion, topic, model,
             systemVersionString());
}

namespace {
// Returning a reference lets setURLOpener and openURL share the one stored function, which is made
// on first use.
std::function<void(const QUrl&)>& urlOpener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
}
} // namespace

void AppActions::setURLOpener(std::function<void(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

void AppActions::openURL(const QUrl& url, bool addressShown)
{
    // An installed opener takes the address whatever addressShown says; the flag matters just for
    // the two desktop routes.
    if (urlOpener())
        urlOpener()(url);
    else if (addressShown)
        QDesktopServices::openUrl(url);
    else
        uikit::openOutside(url);
}
