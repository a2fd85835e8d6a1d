#pragma once
// A compact field for one number between two bounds, changed by typing, by
// the up and down arrows at its right end, by the arrow keys and by dragging
// sideways from the arrow area; shown with two decimals or as a percentage.
// Reports 0 when a press arms a drag, 1 for each drag step and 2 when a
// value is committed.

#include <QPointF>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class TextFieldFormatter;

class FloatInputView : public QWidget {
    Q_OBJECT
public:
    explicit FloatInputView(QWidget* parent = nullptr);

    void setCurrentValue(double value);
    double currentValue() const { return currentValue_; }
    void setMinValue(double value);
    double minValue() const { return minValue_; }
    void setMaxValue(double value);
    double maxValue() const { return maxValue_; }
    void setPercentValue(double step) { percentValue_ = step; }
    double percentValue() const { return percentValue_; }
    void setIsPercentMode(bool percent);
    bool isPercentMode() const { return isPercentMode_; }
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setEditEnabled(bool editable);
    bool editEnabled() const { return editEnabled_; }
    void setHideArrowImage(bool hide);
    bool hideArrowImage() const { return hideArrowImage_; }
    void setUpdateHandle(std::function<void(FloatInputView*, int state)> handle) { updateHandle_ = std::move(handle); }

    void ascAction();
    void decAction();

    QLineEdit* inputTF() const { return inputTF_; }
    QWidget* arrowBGView() const { return arrowBGView_; }
    TextFieldFormatter* sizeFieldFormatter() const { return formatter_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double clamp(double value) const;
    void layoutField();
    void report(int state);
    void endTyping();
    void updateFormatterBounds();

    double currentValue_ = 0;
    double minValue_ = 0;
    double maxValue_ = 0;
    double percentValue_ = 1.0;
    bool isPercentMode_ = false;
    bool enabled_ = false;
    bool editEnabled_ = false;
    bool hideArrowImage_ = false;
    bool mouseDragEnabled_ = false;
    double dragBeginSize_ = 0;
    QPointF dragBeginPoint_;
    std::function<void(FloatInputView*, int)> updateHandle_;

    QWidget* contendView_;
    QLineEdit* inputTF_;
    QWidget* arrowBGView_;
    QLabel* ascImg_;
    QLabel* decImg_;
    TextFieldFormatter* formatter_;
};
