#pragma once
// One row of the colour-adjustment panel: the title, a slider holding the
// fraction f of the adjustment's range, a number field showing
// min + (max - min) * f, and a reset shown while the pointer is over the row.
// It never writes the clip: every change leaves as (row, drag state, f), and
// the receiver maps f back to the parameter (`parameterFromFraction`).

#include <QWidget>

#include <functional>
#include <memory>

class ProgressView;
class QLabel;
class QPushButton;
class SizeInputView;
class VERenderParameter;
class VESource;

class Edit_RenderItem : public QWidget {
    Q_OBJECT
public:
    // The render types of the rows: 2 brightness, 3 contrast, 4 saturation, 5
    // sharpen, 6 highlight, 7 shadow, 8 colour temperature, 9 the "Hue" row
    // (which edits the tint). 1 stands for all of them together.
    struct Adjustment {
        unsigned renderType;
        const char* title;
        double min, max;
        // The parameter's value p as the slider's fraction: (p + offset) * scale.
        double offset, scale;
    };
    static const Adjustment* adjustment(unsigned renderType);
    static double fractionOfParameter(unsigned renderType, const VERenderParameter& parameter);
    // The receiver's inverse map: the parameter value a fraction stands for.
    static double parameterFromFraction(unsigned renderType, double fraction);

    explicit Edit_RenderItem(QWidget* parent = nullptr);
    ~Edit_RenderItem() override;

    void setRenderType(unsigned type);
    unsigned renderType() const { return renderType_; }
    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    // (row, drag state, slider fraction).
    void setValueUpdateHandle(std::function<void(Edit_RenderItem*, int, double)> handle)
    {
        valueUpdateHandle_ = std::move(handle);
    }
    void setRebackUpdateHandle(std::function<void(Edit_RenderItem*)> handle) { rebackUpdateHandle_ = std::move(handle); }

    void updateLanguage();

    QLabel* titleLbl() const { return titleLbl_; }
    ProgressView* progressView() const { return progressView_; }
    SizeInputView* sizeInputView() const { return sizeInputView_; }
    QPushButton* rebackBtn() const { return rebackBtn_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double minValue() const;
    double maxValue() const;
    void report(int phase);

    unsigned renderType_ = 0;
    std::shared_ptr<VESource> source_;
    std::function<void(Edit_RenderItem*, int, double)> valueUpdateHandle_;
    std::function<void(Edit_RenderItem*)> rebackUpdateHandle_;
    QLabel* titleLbl_;
    ProgressView* progressView_;
    SizeInputView* sizeInputView_;
    QPushButton* rebackBtn_;
};
