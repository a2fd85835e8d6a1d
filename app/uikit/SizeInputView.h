#pragma once
// The numeric field of the inspector's panels: a text field with an arrow
// area at its right edge, changed by typing, by pressing the upper or lower
// half of the arrow area, by dragging sideways from it and by the Up and Down
// keys; kept between two bounds (both 0: unbounded), shown in one of three
// number formats, and reporting each gesture's begin (0), changes (1) and
// end (2).

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class TextFieldFormatter;

class SizeInputView : public QWidget {
    Q_OBJECT
public:
    // Option bits.
    enum : qint64 {
        kDisabled = 1,
        kArrowsBright = 4,
        kEditable = 8,
        kDraggable = 16,
        kArrowsHidden = 32,
    };

    explicit SizeInputView(QWidget* parent = nullptr);
    ~SizeInputView() override;

    void setSize(double size);
    double size() const { return size_; }
    void setMinSize(double value) { minSize_ = value; }
    double minSize() const { return minSize_; }
    void setMaxSize(double value) { maxSize_ = value; }
    double maxSize() const { return maxSize_; }
    void setPercentValue(double step) { percentValue_ = step; }
    void updatepercentValue(double step) { percentValue_ = step; }
    double percentValue() const { return percentValue_; }
    // 1: whole numbers (step 1, "-" allowed); 2: two decimals (step 0.1, ".-");
    // 3: percent of a fraction (step 0.01, "%").
    void setValueFormat(unsigned format);
    unsigned valueFormat() const { return valueFormat_; }
    // Stores the bits at once; the look follows on the main queue.
    void setEditOptions(qint64 options);
    qint64 editOptions() const { return editOptions_; }
    void setValueHandle(std::function<void(SizeInputView*, unsigned state)> handle) { valueHandle_ = std::move(handle); }
    // The field's ground, text (and arrows) and frame, for a window of another
    // look than the inspector's dark one (a light ground under white text
    // reads as nothing). A transparent frame draws none.
    void setFieldColors(const QColor& ground, const QColor& text, const QColor& frame);

    // The text shown for a value in the current format.
    QString textForValue(double value) const;

    QLineEdit* inputTF() const { return inputTF_; }
    QWidget* arrowBGView() const { return arrowBGView_; }
    QLabel* ascImg() const { return ascImg_; }
    QLabel* decImg() const { return decImg_; }
    TextFieldFormatter* sizeFieldFormatter() const { return formatter_; }
    bool addEnable() const { return addEnable_; }
    bool decEnable() const { return decEnable_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyEditOptions();
    void applyFieldColors();
    void layoutField();
    void report(unsigned state);
    bool unbounded() const { return minSize_ == 0 && maxSize_ == 0; }
    // Clamped with the lower bound applied last (it wins when the bounds cross), or the upper.
    double clampMinWins(double value) const;
    double clampMaxWins(double value) const;
    void beginTyping();
    void endTyping();

    double size_ = 0;
    double minSize_ = 0;
    double maxSize_ = 0;
    double percentValue_ = 1;
    unsigned valueFormat_ = 0;
    qint64 editOptions_ = 0;
    std::function<void(SizeInputView*, unsigned)> valueHandle_;
    QColor ground_ = QColor(255, 255, 255, 41);
    QColor text_ = QColor(255, 255, 255, 222);
    QColor frame_ = Qt::transparent;

    QWidget* contentCV_;
    QLineEdit* inputTF_;
    QWidget* arrowBGView_;
    QLabel* ascImg_;
    QLabel* decImg_;
    TextFieldFormatter* formatter_;

    double dragBeginSize_ = 0;
    QPointF dragBeginPoint_;
    bool isMouseDown_ = false;
    bool originalEnabled_ = true;
    bool addEnable_ = true;
    bool decEnable_ = true;
    bool typing_ = false;
};
