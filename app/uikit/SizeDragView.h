#pragma once
// A value label changed by dragging sideways over it, kept between two
// bounds, shown with two decimals or as a percentage; with the keyboard
// enabled a double press turns it into a field for typing. Reports each
// gesture's begin (0), changes (1) and end (2) with the value.

#include <QPointer>
#include <QPointF>
#include <QWidget>

#include <functional>

class QLineEdit;
class TextFieldFormatter;
class TypingClickFilter;

class SizeDragView : public QWidget {
    Q_OBJECT
public:
    explicit SizeDragView(QWidget* parent = nullptr);
    ~SizeDragView() override;

    void setCurrentValue(double value);
    double currentValue() const { return currentValue_; }
    void setMinValue(double value);
    double minValue() const { return minValue_; }
    void setMaxValue(double value);
    double maxValue() const { return maxValue_; }
    void setIsPercentMode(bool percent) { isPercentMode_ = percent; }
    bool isPercentMode() const { return isPercentMode_; }
    void setEditEnabled(bool enabled);
    bool editEnabled() const { return editEnabled_; }
    void setKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
    bool keyboardEnabled() const { return keyboardEnabled_; }
    bool isEditing() const { return isEditing_; }
    void setValueHandle(std::function<void(int state, double value)> handle) { valueHandle_ = std::move(handle); }

    QWidget* contendView() const { return contendView_; }
    QLineEdit* sizeField() const { return sizeField_; }
    TextFieldFormatter* sizeFieldFormatter() const { return formatter_; }

    // Presses closer together than this (in the events' own milliseconds) start typing.
    static constexpr qint64 kDoublePressMs = 300;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(int state);
    void endTyping();
    void installMonitors();
    void removeMonitors();

    double currentValue_ = 0;
    double minValue_ = 0;
    double maxValue_ = 10;
    bool isPercentMode_ = false;
    bool editEnabled_ = true;
    bool keyboardEnabled_ = false;
    bool isEditing_ = false;
    QPointF beginPoint_;
    double beginValue_ = 0;
    std::function<void(int, double)> valueHandle_;

    QWidget* contendView_;
    QLineEdit* sizeField_;
    TextFieldFormatter* formatter_;
    QPointer<TypingClickFilter> monitors_;
};
