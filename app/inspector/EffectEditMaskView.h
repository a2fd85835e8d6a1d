#pragma once
// The mask row of the Effects tab: a header with the mask's name, expand,
// visibility and delete buttons, and a body with the position (X and Y, a
// slider and a field each), the zoom (X and Y fields and a lock that keeps
// their proportion), the intensity of the soft edge and "Invert Mask". Each
// line has a reset shown while the pointer is over it. The row reports
// position, zoom and intensity to its delegate with the gesture's state
// (1 began with the value from before, 2 changed, 3 ended) and writes only
// the visibility and invert flags into the mask itself, which it holds.

#include "inspector/VideoEdit_EffectItem.h"

#include <memory>

class EffectEditMaskView;
class ProgressView;
class QEvent;
class QLabel;
class QPushButton;
class SizeInputView;
class VEMaskFilter;

class EffectEditMaskViewDelegate {
public:
    virtual ~EffectEditMaskViewDelegate() = default;
    // The invert box was clicked; the mask's flag is flipped already.
    virtual void effectEditMaskViewDidUpdateInvertStatus(EffectEditMaskView*) {}
    // Blur strength 0 to 20.
    virtual void effectEditMaskViewDidUpdateStrength(EffectEditMaskView*, double /*strength*/, int /*state*/) {}
    // −1 to 1.
    virtual void effectEditMaskViewDidUpdateLocationX(EffectEditMaskView*, double /*x*/, int /*state*/) {}
    virtual void effectEditMaskViewDidUpdateLocationY(EffectEditMaskView*, double /*y*/, int /*state*/) {}
    // 0 to 2; one field while the lock is off, both while it is on (and for the reset).
    virtual void effectEditMaskViewDidUpdateScaleX(EffectEditMaskView*, double /*scaleX*/, int /*state*/) {}
    virtual void effectEditMaskViewDidUpdateScaleY(EffectEditMaskView*, double /*scaleY*/, int /*state*/) {}
    virtual void effectEditMaskViewDidUpdateScaleXY(EffectEditMaskView*, double /*scaleX*/, double /*scaleY*/,
                                                    int /*state*/)
    {
    }
};

class EffectEditMaskView : public VideoEdit_EffectItem {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 28;
    static constexpr int kExpandedHeight = 218;

    explicit EffectEditMaskView(QWidget* parent = nullptr);
    ~EffectEditMaskView() override;

    // The key of a mask's zoom lock in the inspector's row memory.
    static QString zoomLockKey(const VEMaskFilter& mask);
    // The zoom a reset gives: for a mask filter clip, its picture fitted into
    // the project's picture; for a mask among a clip's filters, or one without
    // a picture, 1 and 1.
    static QPointF resetZoom(const VESource* rowSource, const VEMaskFilter& mask);

    void setMaskFilter(std::shared_ptr<VEMaskFilter> mask);
    const std::shared_ptr<VEMaskFilter>& maskFilter() const { return mask_; }
    void setIsExpand(bool expand) override;
    void setDelegate(EffectEditMaskViewDelegate* delegate) { delegate_ = delegate; }
    void setZoomLocked(bool locked);
    bool zoomLocked() const { return zoomLocked_; }

    enum Line { kLineLocationX, kLineLocationY, kLineZoom, kLineStrength };
    void refreshBtnClicked(Line line);

    QLabel* typeLbl() const { return typeLbl_; }
    QPushButton* expandBtn() const { return expandBtn_; }
    QPushButton* deleteBtn() const { return deleteBtn_; }
    QPushButton* visiableBtn() const { return visiableBtn_; }
    QPushButton* invertBtn() const { return invertBtn_; }
    QPushButton* zoomContactBtn() const { return zoomContactBtn_; }
    QWidget* headerBGView() const { return headerBGView_; }
    QWidget* infoContendView() const { return infoContendView_; }
    QWidget* lineBGView(Line line) const { return lineBGs_[line]; }
    QPushButton* refreshBtn(Line line) const { return refreshBtns_[line]; }
    ProgressView* locationXProgressView() const { return locationXProgressView_; }
    ProgressView* locationYProgressView() const { return locationYProgressView_; }
    ProgressView* strenghtProgressView() const { return strenghtProgressView_; }
    SizeInputView* locationXSizeView() const { return locationXSizeView_; }
    SizeInputView* locationYSizeView() const { return locationYSizeView_; }
    SizeInputView* zoomXSizeView() const { return zoomXSizeView_; }
    SizeInputView* zoomYSizeView() const { return zoomYSizeView_; }
    SizeInputView* strenghtSizeView() const { return strenghtSizeView_; }

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValues();
    void locationReported(bool x, double value, int state);
    void strengthReported(double value, int state);
    void zoomReported(bool xField, unsigned phase);
    void reportScaleXY(double x, double y, int state);
    void showVisibility();
    void showInvert();

    std::shared_ptr<VEMaskFilter> mask_;
    EffectEditMaskViewDelegate* delegate_ = nullptr;
    bool zoomLocked_ = true;
    double beginValue_ = 0;
    double staticValue_ = 0;
    double beginAspect_ = 1;

    QWidget* contendView_;
    QWidget* headerBGView_;
    QPushButton* expandBtn_;
    QLabel* typeImg_;
    QLabel* typeLbl_;
    QPushButton* deleteBtn_;
    QPushButton* visiableBtn_;
    QWidget* infoContendView_;
    QWidget* infoBGView_;
    QWidget* lineView_;
    QWidget* lineBGs_[4];
    QLabel* lineLbls_[4];
    QPushButton* refreshBtns_[4];
    ProgressView* locationXProgressView_;
    SizeInputView* locationXSizeView_;
    ProgressView* locationYProgressView_;
    SizeInputView* locationYSizeView_;
    QLabel* zoomXLbl_;
    SizeInputView* zoomXSizeView_;
    QPushButton* zoomContactBtn_;
    QLabel* zoomYLbl_;
    SizeInputView* zoomYSizeView_;
    ProgressView* strenghtProgressView_;
    SizeInputView* strenghtSizeView_;
    QWidget* invertBGView_;
    QPushButton* invertBtn_;
    QLabel* invertLbl_;
};
