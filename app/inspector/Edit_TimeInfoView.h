#pragma once
// A small field for a length of time in whole seconds, shown as hh:mm:ss
// between two bounds. Only time-shaped text within the bounds can be typed.
// A commit is one complete gesture: phase 0 with the value from before the
// typing, then phase 2 with the committed value.

#include <QWidget>

#include <functional>

class QLineEdit;

class Edit_TimeInfoView : public QWidget {
public:
    explicit Edit_TimeInfoView(QWidget* parent = nullptr);

    void setMinValue(double value);
    void setMaxValue(double value);
    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    // Clamped to the bounds; the upper bound wins when they cross.
    void setCurrentValue(double value);
    double currentValue() const { return currentValue_; }
    void setEditEnabled(bool enabled);
    // (phase, value).
    void setUpdateHandle(std::function<void(int phase, double value)> handle) { updateHandle_ = std::move(handle); }

    // "hh:mm:ss" of the whole seconds.
    static QString textForSeconds(double seconds);
    // Whether a proposed text can stand in a field bounded by whole seconds.
    static bool acceptsText(const QString& text, qint64 minSeconds, qint64 maxSeconds);

    QLineEdit* timeField() const { return timeField_; }
    // Reads the typed text and reports it (Return or loss of focus).
    void commit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double currentValue_ = 0;
    double minValue_ = 0;
    double maxValue_ = 0;
    std::function<void(int, double)> updateHandle_;
    QLineEdit* timeField_;
};
