#pragma once
// The Effects tab's row of a filter, a special effect or an in, out or cycle
// animation: a header (icon, name, visibility, expand, delete on hover) and,
// when open, a value area with a slider, a number field and a reset on hover.
// The slider holds a fraction x of the field's range min…max; every value
// report carries that fraction, never the field's value. The row toggles the
// item's hidden flag itself; everything else leaves through its callbacks.
//
// An animation's range is 0.1 s up to half the clip (in, out) or the whole
// clip (cycle); on a clip too short for that range it is the single value
// 0.1 s, with the slider at 0. A row of the clip's own head or tail
// transition runs from 0.1 s to the clip's length less the other end's
// transition, when there is one.

#include "inspector/VideoEdit_EffectItem.h"

class ProgressView;
class QLabel;
class QPushButton;
class SizeInputView;
class VEAnimation;
class VEFilterSource;
class VETransition;

class EffectEditFilterView : public VideoEdit_EffectItem {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 28;
    static constexpr int kExpandedHeight = 72;
    static constexpr double kMinimumAnimationDuration = 0.1;

    explicit EffectEditFilterView(QWidget* parent = nullptr);
    ~EffectEditFilterView() override;

    void setEffectType(unsigned type) override;
    void setSource(std::shared_ptr<VESource> source) override;
    void setIsExpand(bool expand) override;
    void setFilterSource(std::shared_ptr<VEFilterSource> filter);
    const std::shared_ptr<VEFilterSource>& filterSource() const { return filterSource_; }
    bool showInfoBGView() const { return showInfoBGView_; }

    // (row, slider fraction 0…1, drag state).
    using ValueHandle = std::function<void(EffectEditFilterView*, double, int)>;
    void setSliderValueUpdateBlock(ValueHandle handle) { sliderValueUpdateBlock_ = std::move(handle); }
    void setRefreshBlock(ValueHandle handle) { refreshBlock_ = std::move(handle); }

    // The field's range as the row uses it.
    double minValue() const;
    double maxValue() const;

    void updateLanguage();

    // The name of a transition kind in the interface language; "" for a
    // number that names none.
    static QString validStringFromTransitionType(int type);

    QLabel* typeNameLbl() const { return typeNameLbl_; }
    QLabel* infoLbl() const { return infoLbl_; }
    QWidget* typeBGView() const { return typeBGView_; }
    QWidget* infoBGView() const { return infoBGView_; }
    QPushButton* visiableBtn() const { return visiableBtn_; }
    QPushButton* expandBtn() const { return expandBtn_; }
    QPushButton* deleteBtn() const { return deleteBtn_; }
    QPushButton* refreshBtn() const { return refreshBtn_; }
    ProgressView* progressView() const { return progressView_; }
    SizeInputView* sizeInputView() const { return sizeInputView_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<VEAnimation> animation() const;
    bool isAnimationRow() const;
    // The clip's head (row of kind 1) or tail (kind 2) transition, or none.
    std::shared_ptr<VETransition> transition() const;
    bool itemHidden() const;
    void showVisibility();
    void visiableClicked();
    void refreshClicked();
    void layoutParts();

    std::shared_ptr<VEFilterSource> filterSource_;
    bool showInfoBGView_ = true;
    ValueHandle sliderValueUpdateBlock_, refreshBlock_;

    QWidget* typeBGView_;
    QLabel* iconImg_;
    QLabel* typeNameLbl_;
    QPushButton* visiableBtn_;
    QPushButton* expandBtn_;
    QPushButton* deleteBtn_;
    QWidget* lineView_;
    QWidget* infoBGView_;
    QLabel* infoLbl_;
    ProgressView* progressView_;
    SizeInputView* sizeInputView_;
    QPushButton* refreshBtn_;
};
