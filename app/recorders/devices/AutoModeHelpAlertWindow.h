#pragma once
// The help panel about the recorders' automatic audio mode: four marked
// lines of advice, the last with a link to the help pages, and "OK". One
// panel is kept for the process until "OK" lets it go.

#include <QWidget>

class QLabel;
class QPushButton;

class AutoModeHelpAlertWindow : public QWidget {
public:
    static AutoModeHelpAlertWindow* window();
    static AutoModeHelpAlertWindow* keptWindow();
    // The help page, on our own site.
    static QUrl helpAddress();

    void faqAction();
    void cancelAction();
    // Lays the lines out from the top: hidden lines take no room.
    void layoutLines();

    QWidget* descCV() const { return m_descCV; }
    QLabel* line(int i) const { return m_lbl[i]; }
    QLabel* mark(int i) const { return m_mark[i]; }
    QPushButton* faqBtn() const { return m_faqBtn; }
    QPushButton* cancelBtn() const { return m_cancelBtn; }
    // Puts `faqBtn` over the link words of the last line when it holds them.
    void placeFaqButton(const QString& linkWords);

private:
    AutoModeHelpAlertWindow();

    QWidget* m_descCV = nullptr;
    QLabel* m_mark[4] = {};
    QLabel* m_lbl[4] = {};
    QPushButton* m_faqBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
};
