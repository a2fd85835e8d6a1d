#pragma once
// The inspector panel of a text clip's words and style. Typing changes
// nothing itself: the typed text leaves through the string callback as one
// gesture (began with the text from before the first keystroke, changed for
// each new text, ended when editing ends; caret moves report nothing). The
// font controls and the "Settings" switch write the clip's style and report
// the style from before; every other control only reports (through
// TextEditViewDelegate) and then re-reads the clip.

#include <QColor>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class BasePopView;
class CustomTextField;
class ProgressView;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SizeInputView;
class TextEditViewDelegate;
class Text_ColorEditView;
class VETextParameter;
class VETextSource;

class VideoEdit_TextView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 690;

    // One row of a section: a label and the controls beside it; the row's
    // reset button shows while the pointer is over the row.
    struct Row {
        QWidget* view = nullptr;
        QLabel* label = nullptr;
        ProgressView* slider = nullptr;
        SizeInputView* field = nullptr;
        CustomTextField* hexField = nullptr;
        Text_ColorEditView* well = nullptr;
        QPushButton* reset = nullptr;
    };
    struct Section {
        QWidget* view = nullptr;
        QPushButton* check = nullptr;
        QLabel* title = nullptr;
        QPushButton* reset = nullptr;
    };

    explicit VideoEdit_TextView(QWidget* parent = nullptr);
    ~VideoEdit_TextView() override;

    void setDelegate(TextEditViewDelegate* delegate) { delegate_ = delegate; }
    // Shows the clip; a typing gesture on another clip is ended first, and
    // colour pop-ups close when the clip changes.
    void setTextSource(std::shared_ptr<VETextSource> source);
    const std::shared_ptr<VETextSource>& textSource() const { return textSource_; }
    std::shared_ptr<VETextParameter> textParameter() const;
    bool isTextEditing() const { return typing_; }
    // Ends a typing gesture now, reporting its ended step.
    void finishEditing();

    // (panel, clip, text, drag state).
    void setStringUpdateHandle(std::function<void(VideoEdit_TextView*, const std::shared_ptr<VETextSource>&,
                                                  const QString&, int)> handle)
    {
        stringUpdateHandle_ = std::move(handle);
    }

    // The shown colour as its field writes it: "#RRGGBB", or "None" for a clear colour.
    static QString stringForColor(const QColor& color);

    const QString& currentFontName() const { return currentFontName_; }
    const QString& currentFontStyle() const { return currentFontStyle_; }
    void setCurrentFontStyle(const QString& face);
    int curFontSize() const { return curFontSize_; }
    bool textAttriEnable() const { return textAttriEnable_; }
    bool textStrokEnable() const { return textStrokEnable_; }
    bool textBackEnable() const { return textBackEnable_; }

    QPlainTextEdit* textBox() const { return textBox_; }
    BasePopView* fontNamePopView() const { return fontNamePopView_; }
    BasePopView* fontStylePopView() const { return fontStylePopView_; }
    QPushButton* alignmentButton(int index) const { return alignmentButtons_[size_t(index)]; }
    QPushButton* boldBtn() const { return boldBtn_; }
    QPushButton* italicsBtn() const { return italicsBtn_; }
    QPushButton* underlineBtn() const { return underlineBtn_; }
    const Section& attributeSection() const { return attribute_; }
    const Section& strokeSection() const { return stroke_; }
    const Section& backgroundSection() const { return background_; }
    const Row& colorRow() const { return colorRow_; }
    const Row& sizeRow() const { return sizeRow_; }
    const Row& kernRow() const { return kernRow_; }
    const Row& lineHeightRow() const { return lineHeightRow_; }
    const Row& strokeColorRow() const { return strokeColorRow_; }
    const Row& strokeThickRow() const { return strokeThickRow_; }
    const Row& fillRow() const { return fillRow_; }
    ProgressView* kernSlider() const { return kernRow_.slider; }
    ProgressView* lineSpacingSlider() const { return lineHeightRow_.slider; }

    void updateLanguage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void textEdited();
    void readStyle();
    void readFont();
    void readTextColor();
    void readStroke();
    void readFill();
    void fillFaceList();
    void layoutParts();
    void setTextAttriEnable(bool enabled);
    void setTextStrokEnable(bool enabled);
    void setTextBackEnable(bool enabled);
    // Makes the font from family, face and size and writes it, with the
    // underline, into the clip's style.
    void refreshWithState();
    void recordOriginal();
    void reportFont(const std::optional<QVariantMap>& original, int state);
    void familyChosen(quint64 index);
    void faceChosen(quint64 index);
    void styleButtonClicked(QPushButton* button);
    void sizeFromSlider(int phase, float position);
    void sizeFromField(unsigned phase);
    void colorCommitted(Row& row);
    void attributeClicked();
    void strokeClicked();
    void backgroundClicked();
    void reback(unsigned type);

    TextEditViewDelegate* delegate_ = nullptr;
    std::shared_ptr<VETextSource> textSource_;
    // The clip a running typing gesture belongs to, and its text before the gesture.
    std::shared_ptr<VETextSource> typingSource_;
    bool typing_ = false;
    QString shownText_;
    std::function<void(VideoEdit_TextView*, const std::shared_ptr<VETextSource>&, const QString&, int)>
        stringUpdateHandle_;

    // The style from the start of the last font gesture.
    QVariantMap originalSourceDict_;
    QString currentFontName_;
    QString currentFontStyle_;
    int curFontSize_ = 80;
    bool isBold_ = false;
    bool isItalic_ = false;
    bool isUnderline_ = false;
    bool textAttriEnable_ = true;
    bool textStrokEnable_ = false;
    bool textBackEnable_ = false;

    QLabel* textInfoLbl_;
    QPlainTextEdit* textBox_;
    QLabel* textTitleLbl_;
    BasePopView* fontNamePopView_;
    BasePopView* fontStylePopView_;
    QLabel* alignmentLbl_;
    std::array<QPushButton*, 4> alignmentButtons_{};
    QLabel* decorationLbl_;
    QPushButton* boldBtn_;
    QPushButton* italicsBtn_;
    QPushButton* underlineBtn_;
    Section attribute_, stroke_, background_;
    Row colorRow_, sizeRow_, kernRow_, lineHeightRow_, strokeColorRow_, strokeThickRow_, fillRow_;
};
