#pragma once
// The one-time hint that hangs under the status item: "Click here to stop
// recording" with an "OK" button. It shows at most once per user (the
// "ShowMenuAlert" default) and only while one screen is connected; when it
// does not show, its handler runs at once, so the caller goes on either way.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QSystemTrayIcon;

class MenuAlertWindow : public QWidget {
public:
    static inline const QString kShowMenuAlertKey = QStringLiteral("ShowMenuAlert");

    // The shared hint window, made when there is none.
    static MenuAlertWindow* window();
    // The shared one, or none.
    static MenuAlertWindow* sharedWindow();

    void setAlertString(const QString& text);
    QString alertString() const;
    void setHander(std::function<void()> hander) { m_hander = std::move(hander); }

    // Shows the hint under the status item (its frame on the screen, top-left
    // pixels) when the rules allow; otherwise calls the handler.
    void showForMenu(const QRect& itemFrame, QWidget* window = nullptr);
    void showForMenu(const QSystemTrayIcon* item, QWidget* window = nullptr);
    // "OK": the handler, then the window closes.
    void hiddenAction();
    // Closes without the handler.
    void hidden();

    QLabel* alertLbl() const { return m_alertLbl; }
    QPushButton* closeBtn() const { return m_closeBtn; }
    // How many screens count as connected (tests hand in their own count).
    static void setScreenCountForTesting(int count);

private:
    MenuAlertWindow();
    static QPointer<MenuAlertWindow>& shared();

    std::function<void()> m_hander;
    QLabel* m_alertLbl = nullptr;
    QPushButton* m_closeBtn = nullptr;
};
