#pragma once
// The one-line tip about the recorders' automatic audio mode, shown centred
// under the item it belongs to. One tip shows at a time: showing another
// hides the first.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class AutoModelAlertWindow : public QWidget {
public:
    static AutoModelAlertWindow* window();
    static AutoModelAlertWindow* currentTip();

    // Shows the text and resizes the window to it about its centre.
    void setAlertString(const QString& text);
    QString alertString() const;
    // Shows the tip with its top on the bottom edge of `anchorWindow` and its centre on that window's centre.
    void showForMenu(const QWidget* anchorWindow);
    void hiddenAction();
    void hidden();

    static void setCanPopWindow(bool can) { s_canPopWindow = can; }
    static bool canPopWindow() { return s_canPopWindow; }
    QLabel* alertLbl() const { return m_alertLbl; }
    QPushButton* doneBtn() const { return m_doneBtn; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AutoModelAlertWindow();
    static QPointer<AutoModelAlertWindow>& current();
    static inline bool s_canPopWindow = false;

    QLabel* m_alertLbl = nullptr;
    QPushButton* m_doneBtn = nullptr;
};
