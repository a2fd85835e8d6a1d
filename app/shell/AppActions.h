#pragma once
// The application-wide commands every window answers: preferences, help,
// feedback mail, rating, showing the start window, and the window commands of
// the Window menu.

#include <QString>
#include <QUrl>

#include <functional>

class AppActions {
public:
    static void prefrenceAction();
    static void rateActionn();
    static void reportABug();
    static void proposeANewFeature();
    static void generalQuestions();
    static void faqAction();
    static void help_moreAction();
    static void help_onlineAction();
    static void help_quickAction();
    static void help_keyboardAction();
    static void restoreAction();
    static void showMainWindow();
    static void pauseScreenRecord();
    static void stopScreenRecord();
    static void showAbout();
    static void hideApplication();
    static void hideOthers();
    static void showAll();
    static void miniaturizeActiveWindow();
    static void zoomActiveWindow();
    static void toggleFullScreen();
    // Asks to quit; the application delegate decides.
    static void terminate();

    // Opens "mailto:<address>?subject=<encoded subject>" on the main queue.
    static void mailTo(const QString& address, const QString& subject);
    // "<name><edition> - <version>(<build>);<topic>;<model> - <system>".
    static QString feedbackSubject(const QString& topic);
    static QUrl siteURL(const QString& path, const QString& campaign = {});
    // Opens the address with the desktop's handler (the browser, the mail program).
    // In the web browser; when none takes it the user is told, with the
    // address, unless the caller already shows the address itself.
    static void openURL(const QUrl& url, bool addressShown = false);
    // Replaces the desktop's handler (tests collect the addresses); empty restores it.
    static void setURLOpener(std::function<void(const QUrl&)> opener);
    // The machine's model identifier and the system version, as the feedback mail states them.
    static QString deviceModelIdentifier();
    static QString systemVersionString();
};
