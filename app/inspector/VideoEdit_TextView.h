#pragma once
// The inspector panel of a text clip's words and style. It changes nothing
// itself: the typed text and each style change leave through its callbacks,
// and the editor applies them. Typing is one gesture: began carries the text
// from before the first keystroke, changed each new text, ended the final
// text when editing ends. Caret moves alone report nothing.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QLabel;
class ProgressView;
class VETextSource;

class VideoEdit_TextView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 690;

    explicit VideoEdit_TextView(QWidget* parent = nullptr);
    ~VideoEdit_TextView() override;

    // Shows the clip; a typing gesture on another clip is ended first.
    void setTextSource(std::shared_ptr<VETextSource> source);
    const std::shared_ptr<VETextSource>& textSource() const { return textSource_; }
    bool isTextEditing() const { return typing_; }
    // Ends a typing gesture now, reporting its ended step.
    void finishEditing();

    // (panel, clip, text, drag state).
    void setStringUpdateHandle(std::function<void(VideoEdit_TextView*, const std::shared_ptr<VETextSource>&,
                                                  const QString&, int)> handle)
    {
        stringUpdateHandle_ = std::move(handle);
    }
    // (panel, alignment 0 to 3).
    void setAlignmentHandle(std::function<void(VideoEdit_TextView*, int64_t)> handle)
    {
        alignmentHandle_ = std::move(handle);
    }
    // (panel, tracking 0 to 10, drag state).
    void setKernHandle(std::function<void(VideoEdit_TextView*, double, int)> handle) { kernHandle_ = std::move(handle); }
    // (panel, line spacing 0 to 20, drag state).
    void setLineHeightHandle(std::function<void(VideoEdit_TextView*, double, int)> handle)
    {
        lineHeightHandle_ = std::move(handle);
    }

    QPlainTextEdit* textBox() const { return textBox_; }
    QPushButton* alignmentButton(int index) const { return alignmentButtons_[size_t(index)]; }
    ProgressView* kernSlider() const { return kernSlider_; }
    ProgressView* lineSpacingSlider() const { return lineSpacingSlider_; }

    void updateLanguage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void textEdited();
    void readStyle();
    void layoutParts();

    std::shared_ptr<VETextSource> textSource_;
    // The clip a running typing gesture belongs to, and its text before the gesture.
    std::shared_ptr<VETextSource> typingSource_;
    bool typing_ = false;
    QString shownText_;
    std::function<void(VideoEdit_TextView*, const std::shared_ptr<VETextSource>&, const QString&, int)>
        stringUpdateHandle_;
    std::function<void(VideoEdit_TextView*, int64_t)> alignmentHandle_;
    std::function<void(VideoEdit_TextView*, double, int)> kernHandle_;
    std::function<void(VideoEdit_TextView*, double, int)> lineHeightHandle_;

    QLabel* textTitleLbl_;
    QPlainTextEdit* textBox_;
    QLabel* alignmentLbl_;
    std::array<QPushButton*, 4> alignmentButtons_{};
    QLabel* kernLbl_;
    ProgressView* kernSlider_;
    QLabel* lineSpacingLbl_;
    ProgressView* lineSpacingSlider_;
};
