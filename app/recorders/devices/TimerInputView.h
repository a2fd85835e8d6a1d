#pragma once
// A time of day entered as hours, minutes and seconds: three two-digit
// fields and up and down buttons that step the field last entered. Typing
// keeps at most two digits (anything else is not taken), minutes and
// seconds at most 59, hours at most 23; stepping never goes under 0 nor
// past 23 hours or 59 minutes and seconds.

#include <QWidget>

class QLineEdit;
class QPushButton;

class TimerInputView : public QWidget {
public:
    explicit TimerInputView(QWidget* parent = nullptr);

    // Hours × 3600 + minutes × 60 + seconds of the fields (each its leading digits, else 0).
    qint64 seconds() const;
    // Shows a time of day; -1 (no time) shows as 0.
    void setSeconds(qint64 seconds);

    void upAction();
    void downAction();

    QLineEdit* hourTF() const { return m_hourTF; }
    QLineEdit* minTF() const { return m_minTF; }
    QLineEdit* secTF() const { return m_secTF; }
    QLineEdit* selectedTF() const { return m_selectedTF; }
    // What beginning to edit a field does (public for the tests).
    void beginEditing(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textDidChange(QLineEdit* field);
    void step(int delta);
    int limitOf(const QLineEdit* field) const;

    QLineEdit* m_hourTF = nullptr;
    QLineEdit* m_minTF = nullptr;
    QLineEdit* m_secTF = nullptr;
    QPushButton* m_upBtn = nullptr;
    QPushButton* m_downloadBtn = nullptr;
    QLineEdit* m_selectedTF = nullptr;
};
