#pragma once
// The inspector's "Effects" tab: one expandable row per thing applied to the
// clip (cycle, in and out animations, then its filters and special effects),
// a "Delete All" button, and an empty state when nothing is applied. Rows are
// rebuilt from the clip on every `setSource`; every row event becomes one
// VideoEditEffectViewDelegate call. Whether a row is open is kept by key in
// VideoEditsManager.

#include "inspector/EffectEditMaskView.h"

#include <QWidget>

#include <memory>
#include <vector>

class EffectEditFilterView;
class EffectEditMaskView;
class VEMaskFilter;
class QLabel;
class QPushButton;
class VEFilterSource;
class VESource;
class VideoEditEffectViewDelegate;

class VideoEdit_EffectView : public QWidget, private EffectEditMaskViewDelegate {
    Q_OBJECT
public:
    explicit VideoEdit_EffectView(QWidget* parent = nullptr);
    ~VideoEdit_EffectView() override;

    void setDelegate(VideoEditEffectViewDelegate* delegate) { delegate_ = delegate; }
    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    void refreshEffectItemView();
    double contendHeight() const { return contendHeight_; }

    // The kinds the clip has, in the order the tab collects them (3, 4, 5, 6, 7, 9).
    static std::vector<unsigned> effectTypesOfSource(const VESource& source);

    std::vector<EffectEditFilterView*> rows() const;
    // One row per mask: the mask clip itself, or each mask among the clip's filters.
    std::vector<EffectEditMaskView*> maskRows() const;
    QPushButton* deleteAllBtn() const { return deleteAllBtn_; }
    QWidget* emptyView() const { return emptyView_; }
    QWidget* contendView() const { return contendView_; }

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    EffectEditFilterView* addRow(int& offset, bool expand, unsigned type,
                                 const std::shared_ptr<VEFilterSource>& filter);
    void refreshRequest();
    // The reports of a row of the clip's own head (kind 1) or tail (kind 2) transition.
    void addTransitionHandlers(EffectEditFilterView* row, unsigned side);
    void addMaskRow(int& offset, const std::shared_ptr<VEMaskFilter>& mask);
    // A mask row's report as the mask's whole placement after the step.
    void reportMask(EffectEditMaskView* row, double x, double y, double scaleX, double scaleY, double strength,
                    int state);
    void effectEditMaskViewDidUpdateInvertStatus(EffectEditMaskView* row) override;
    void effectEditMaskViewDidUpdateStrength(EffectEditMaskView* row, double strength, int state) override;
    void effectEditMaskViewDidUpdateLocationX(EffectEditMaskView* row, double x, int state) override;
    void effectEditMaskViewDidUpdateLocationY(EffectEditMaskView* row, double y, int state) override;
    void effectEditMaskViewDidUpdateScaleX(EffectEditMaskView* row, double scaleX, int state) override;
    void effectEditMaskViewDidUpdateScaleY(EffectEditMaskView* row, double scaleY, int state) override;
    void effectEditMaskViewDidUpdateScaleXY(EffectEditMaskView* row, double scaleX, double scaleY, int state) override;
    void placeDeleteAll();

    VideoEditEffectViewDelegate* delegate_ = nullptr;
    std::shared_ptr<VESource> source_;
    double contendHeight_ = 100;
    QWidget* contendView_;
    QWidget* infoContendView_;
    QPushButton* deleteAllBtn_;
    QWidget* emptyView_;
    QLabel* emptyLbl_;
};
