#pragma once
// The inspector's "Background Blur" panel: one "Blurriness" slider with a
// 0 to 100 field. It reports the slider's fraction v with a drag state; the
// receiver sets the clip's background blur radius to 2.5 v.

#include <QWidget>

#include <functional>

class QLabel;
class ProgressView;
class SizeInputView;

class VideoEdit_FuzzyView : public QWidget {
    Q_OBJECT
public:
    explicit VideoEdit_FuzzyView(QWidget* parent = nullptr);
    ~VideoEdit_FuzzyView() override;

    // Shows v without reporting it.
    void setCurrentValue(double value);
    double currentValue() const { return currentValue_; }
    // (drag state, fraction 0 to 1).
    void setValueHandle(std::function<void(int state, double value)> handle) { valueHandle_ = std::move(handle); }

    ProgressView* blurProgressView() const { return blurProgressView_; }
    SizeInputView* blurInputView() const { return blurInputView_; }
    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double currentValue_ = 0;
    std::function<void(int, double)> valueHandle_;
    QLabel* backTitleLbl_;
    QLabel* blurTitleLbl_;
    ProgressView* blurProgressView_;
    SizeInputView* blurInputView_;
};
