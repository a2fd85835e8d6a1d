#pragma once
// The recorders' small floating alerts: a message, a main button in the
// accent colour, a bordered second button 12 points to its left (each at
// least 96 wide, 32 high) and a round red close button. A choice is
// reported once through the handler (0 main, 1 second, 2 close button),
// then the alert closes; `ClosedAlertWindow` and `SystemAlertWindow` are
// its two kinds.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class ChoiceAlertWindow : public QWidget {
public:
    using Hander = std::function<void(int choice)>;

    void setHander(Hander hander) { m_hander = std::move(hander); }
    const Hander& hander() const { return m_hander; }

    // What a choice does (public for the tests): the handler once, then the alert closes.
    virtual void choose(int choice);

    QLabel* alertLbl() const { return m_alertLbl; }
    QPushButton* mainBtn() const { return m_mainBtn; }
    QPushButton* secondBtn() const { return m_secondBtn; }
    QPushButton* closeBtn() const { return m_closeBtn; }

protected:
    explicit ChoiceAlertWindow(const QString& mainTitle, const QString& secondTitle);
    // Called when the alert closes by a choice; the kinds drop their shared reference here.
    virtual void didClose() {}
    void layoutButtons();

    Hander m_hander;
    QLabel* m_alertLbl = nullptr;
    QPushButton* m_mainBtn = nullptr;
    QPushButton* m_secondBtn = nullptr;
    QPushButton* m_closeBtn = nullptr;
};
