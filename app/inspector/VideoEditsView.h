#pragma once
// The editor window's right-hand clip inspector. It picks the tabs for the
// selected timeline item, shows a tab bar and one panel per tab in a scroll
// area, remembers the last tab per item class, re-reads the item when the
// editor reports a model change, and sends every edit to its delegate, which
// applies it: the inspector never changes the project itself.
//
// A panel that has not been built is skipped by every step that addresses it.

#include "inspector/TextEditViewDelegate.h"
#include "inspector/VideoEditEffectViewDelegate.h"
#include "inspector/VideoEditsTabs.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <vector>

class EditTypeItem;
class QLabel;
class VEOverlayScrollView;
class VEKeyFramesPoint;
class VEProject;
class VESource;
class VETrackTransition;
class VideoEdit_AudioEditView;
class VideoEdit_EffectView;
class VideoEdit_FuzzyView;
class VideoEdit_InfoView;
class VideoEdit_ColorView;
class VideoEdit_MosaicView;
class VideoEdit_RenderInfoView;
class VideoEdit_TextView;
class VideoEdit_TransformView;
class VideoEdit_TransitionView;
class VideoEditsViewDelegate;

class VideoEditsView : public QWidget, private TextEditViewDelegate, private VideoEditEffectViewDelegate {
    Q_OBJECT
public:
    static constexpr int kTabBarHeight = 40;

    explicit VideoEditsView(QWidget* parent = nullptr);
    ~VideoEditsView() override;

    // Held without ownership; the owner clears it before the delegate goes.
    void setDelegate(VideoEditsViewDelegate* delegate) { delegate_ = delegate; }
    VideoEditsViewDelegate* delegate() const { return delegate_; }
    void setCatalogue(VideoEditsCatalogue catalogue) { catalogue_ = std::move(catalogue); }

    void setProject(std::shared_ptr<VEProject> project) { project_ = std::move(project); }
    const std::shared_ptr<VEProject>& project() const { return project_; }
    // Makes the item current and rebuilds tabs and panel; clears the transition.
    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    // Offers the single transition tab and selects it; the item stays.
    void setTrackTransition(std::shared_ptr<VETrackTransition> transition);
    const std::shared_ptr<VETrackTransition>& trackTransition() const { return trackTransition_; }
    void setCurrentTime(double seconds);
    double currentTime() const { return currentTime_; }
    // The item changed; state 3 (a gesture ended) re-reads every shown panel.
    void updateSourceState(int state);
    void changeEditViewsType(unsigned type);
    // The inspector's size changed: lays the shown panel out again.
    void viewDidUpdated();
    // True while a typing gesture runs in the text tab.
    bool isTextEditing() const;
    void finishEditing();
    void updateSourceTextParameter();
    void updateSourceFilterBlurRadius();
    void remove() {}

    const std::vector<unsigned>& typeViewsArr() const { return typeViewsArr_; }
    unsigned selViewType() const { return selViewType_; }
    const QHash<QString, unsigned>& savedSelviewTypes() const { return savedSelviewTypes_; }

    // The parts, for the editor's layout and for checks.
    QWidget* typeBGView() const { return typeBGView_; }
    QWidget* typeLineView() const { return typeLineView_; }
    QWidget* emptyView() const { return emptyView_; }
    QWidget* contendView() const { return contendView_; }
    VEOverlayScrollView* contendScrollView() const { return contendScrollView_; }
    std::vector<EditTypeItem*> typeItems() const;
    VideoEdit_TransitionView* transitionView() const { return edit_transitionView_; }
    VideoEdit_TextView* textView() const { return edit_TextView_; }
    VideoEdit_FuzzyView* fuzzyView() const { return edit_fuzzyView_; }
    VideoEdit_EffectView* effectView() const { return edit_effectView_; }
    VideoEdit_MosaicView* mosaicView() const { return edit_MosaicView_; }
    VideoEdit_RenderInfoView* renderInfoView() const { return edit_RenderInfoView_; }
    VideoEdit_InfoView* infoView() const { return edit_InfoView_; }
    VideoEdit_ColorView* colorView() const { return edit_ColorView_; }
    VideoEdit_AudioEditView* audioView() const { return edit_AudioEditView_; }
    VideoEdit_TransformView* transformView() const { return edit_TransformView_; }
    // The panel shown in the scroll area, or none.
    QWidget* shownPanel() const;

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTypeViewsArr(std::vector<unsigned> types);
    void setSelViewType(unsigned type);
    void resetSelViewType() { setSelViewType(selViewType_); }
    void tabClicked(EditTypeItem* item);
    void markSelectedTab(unsigned type);
    void centreUnderline(EditTypeItem* item);
    void showEmptyState(bool empty);
    void removeDocument();
    // Makes the panel the scroll document at the given height, scrolled to its top.
    void placePanel(QWidget* panel, int height);
    void preparePanels();
    void addEdit_TransitionView();
    void addEditTextView();
    void addEdit_FuzzyView();
    void addEdit_EffectView();
    void addEdit_MosaicView();
    void addEdit_RenderInfoView();
    void addEdit_infoView();
    void addEdit_ColorView();
    void addEdit_AudioEditView();
    void addEdit_transformView();
    // Writes a transform keyframe the panel prepared at the playhead into its
    // clip; false when the playhead lies on the clip's start or before it.
    bool writeTransformKeyframe(const std::shared_ptr<VESource>& clip, const std::shared_ptr<VEKeyFramesPoint>& point);
    // Makes a new panel of a kind that every bar offering its tab builds anew.
    template <typename Panel>
    Panel* replacePanel(Panel*& panel);
    // The panels that follow a running gesture read the item again.
    void refreshFollowingPanels();
    // The Effects tab's reports, forwarded with the tab's clip where they concern it.
    void effectViewDidRefreshView(VideoEdit_EffectView* tab) override;
    void effectViewDidDeleteAllEffect(VideoEdit_EffectView* tab) override;
    void effectViewDidUpdateFilterSource(VideoEdit_EffectView* tab, const std::shared_ptr<VEFilterSource>& filter,
                                         double strength, int state) override;
    void effectViewDidUpdateSourceAnimationDuration(VideoEdit_EffectView* tab, const std::shared_ptr<VESource>& clip,
                                                    unsigned kind, double seconds, int state) override;
    void effectViewDidSourceInfoVisiableStatusUpdated(VideoEdit_EffectView* tab, const std::shared_ptr<VESource>& clip,
                                                      unsigned kind) override;
    void effectViewDidDeleteSourceAnimationWithType(VideoEdit_EffectView* tab, int32_t code) override;
    void effectViewDidUpdateSourceTransitionDuration(VideoEdit_EffectView* tab, const std::shared_ptr<VESource>& clip,
                                                     unsigned side, double seconds, int state) override;
    void effectViewDidDeleteSourceTransition(VideoEdit_EffectView* tab, int64_t side) override;
    void effectViewDidSourceHeadTranstionVisiableStatusUpdated(VideoEdit_EffectView* tab,
                                                               const std::shared_ptr<VESource>& clip) override;
    void effectViewDidSourceTailTranstionVisiableStatusUpdated(VideoEdit_EffectView* tab,
                                                               const std::shared_ptr<VESource>& clip) override;
    void effectViewDidDeleteFilterSource(VideoEdit_EffectView* tab, const std::shared_ptr<VEFilterSource>& filter) override;
    void effectViewDidFilterSourceVisiableStatusUpdated(VideoEdit_EffectView* tab,
                                                        const std::shared_ptr<VEFilterSource>& filter) override;
    void effectViewDidUpdateMaskFilter(VideoEdit_EffectView* tab, const std::shared_ptr<VEMaskFilter>& mask,
                                       const QRectF& placement, double strength, int state) override;
    void effectViewDidUpdateMaskInvert(VideoEdit_EffectView* tab, const std::shared_ptr<VEMaskFilter>& mask) override;
    // The clip's background blur radius shown on the slider's scale.
    double blurValueOfSource() const;
    bool isBackgroundMode();
    // The text panel's reports, forwarded with the clip the panel shows.
    void textViewDidUpdateTextInfo(VideoEdit_TextView* panel, const QVariantMap& originalStyle) override;
    void textViewDidChangeTextAligment(VideoEdit_TextView* panel, int64_t alignment) override;
    void textViewDidChangeTextFont(VideoEdit_TextView* panel, const std::optional<QVariantMap>& originalStyle,
                                   int state) override;
    void textViewDidReback(VideoEdit_TextView* panel, unsigned type, const QVariantMap& originalStyle) override;
    void textViewDidUpdateTextColor(VideoEdit_TextView* panel, const QColor& color) override;
    void textViewDidUpdateTextLineHeight(VideoEdit_TextView* panel, double lineSpacing, int state) override;
    void textViewDidUpdateTextKern(VideoEdit_TextView* panel, double kern, int state) override;
    void textViewDidUpdateTextFieldState(VideoEdit_TextView* panel, const QColor& color, double thickness) override;
    void textViewDidUpdateTextStrokeColor(VideoEdit_TextView* panel, const QColor& color) override;
    void textViewDidUpdateTextStrokeSize(VideoEdit_TextView* panel, double thickness, int state) override;
    void textViewDidUpdateTextBackState(VideoEdit_TextView* panel, const QColor& color) override;
    void textViewDidUpdateTextBackgroundColor(VideoEdit_TextView* panel, const QColor& color) override;
    // Runs on the next turn of the main queue, unless the inspector is gone.
    void later(int milliseconds, std::function<void()> step);

    VideoEditsViewDelegate* delegate_ = nullptr;
    VideoEditsCatalogue catalogue_;
    std::shared_ptr<VEProject> project_;
    std::shared_ptr<VESource> source_;
    std::shared_ptr<VETrackTransition> trackTransition_;
    double currentTime_ = 0;
    std::vector<unsigned> typeViewsArr_;
    bool hasTypeViews_ = false;
    unsigned selViewType_ = 0;
    QHash<QString, unsigned> savedSelviewTypes_;

    QWidget* typeBGView_;
    QWidget* typeLineView_;
    QWidget* contendView_;
    VEOverlayScrollView* contendScrollView_;
    QWidget* emptyView_;
    QLabel* emptyLbl_;
    VideoEdit_TransitionView* edit_transitionView_ = nullptr;
    VideoEdit_TextView* edit_TextView_ = nullptr;
    VideoEdit_FuzzyView* edit_fuzzyView_ = nullptr;
    VideoEdit_EffectView* edit_effectView_ = nullptr;
    VideoEdit_MosaicView* edit_MosaicView_ = nullptr;
    VideoEdit_RenderInfoView* edit_RenderInfoView_ = nullptr;
    VideoEdit_InfoView* edit_InfoView_ = nullptr;
    VideoEdit_ColorView* edit_ColorView_ = nullptr;
    VideoEdit_AudioEditView* edit_AudioEditView_ = nullptr;
    VideoEdit_TransformView* edit_TransformView_ = nullptr;
    int transitionOwnHeight_ = 0;
    bool timeFollowQueued_ = false;
};
