#pragma once
// The timeline's track rows in their scroll view: one band per track, the
// clip views laid over them (x = start x pixels per second - 10, y = the
// row's, 20 points wider than the clip), one badge per transition, and the
// empty-timeline hint. It reports clicks, moves, trims, right clicks and the
// clip views' own reports upward through its handlers; it edits nothing.

#include "timeline/BaseDraggedSourceView.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class TrackSourceView;
class TrackTransitionView;
class VEKeyFramesPoint;
class VESource;
class VETrackItem;
class VETrackTransition;

class TrackView : public ui::BottomLeftView, public DraggedSourceViewDelegate {
public:
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using PointList = std::vector<std::shared_ptr<VEKeyFramesPoint>>;
    using MoveHandle = std::function<void(TrackView*, const std::shared_ptr<VESource>&, double startTime,
                                          int64_t trackIndex, int64_t state)>;
    using TrimHandle = std::function<void(TrackView*, const std::shared_ptr<VESource>&, double startTime,
                                          double trimTime, double duration, int64_t handleType, int64_t state)>;
    // The clip view, or none for the gap item standing for an empty stretch.
    using SelectHandle = std::function<void(TrackView*, TrackSourceView*, const std::shared_ptr<VESource>&)>;
    using KeyframeHandle = std::function<void(TrackSourceView*, const PointList&)>;
    using EffectButtonHandle = std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&)>;
    using TrackRightMouseDown = std::function<void(TrackView*, const std::shared_ptr<VETrackItem>&, QMouseEvent*)>;
    using SourceRightMouseDown = std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&, QMouseEvent*)>;
    using TransitionHandle =
        std::function<void(TrackTransitionView*, const std::shared_ptr<VETrackTransition>&, QWidget*)>;

    explicit TrackView(QWidget* parent = nullptr);

    QScrollArea* scrollView() const { return m_scrollView; }
    ui::BottomLeftView* documentView() const { return m_documentView; }
    void setFrame(const QRectF& frame) override;

    const TrackList& tracks() const { return m_tracks; }
    const std::shared_ptr<VETrackItem>& selectedTrack() const { return m_selectedTrack; }
    void setTracks(const TrackList& tracks);
    void setCurrentTime(double time) { m_currentTime = time; }
    void updateFrameWithZoom(double zoom, int64_t state);
    void updateTrackContentFrameWithWidth(double width);
    void updateThumbsViewWithTime(double time, int64_t state);
    void showEmptyView(bool show);
    bool isEmptyViewShown() const;
    void setIsHoldCommand(bool value) { m_isHoldCommand = value; }
    void setIsHoldShift(bool value) { m_isHoldShift = value; }
    void didSelectedSource(const std::shared_ptr<VESource>& source, bool selected);
    void didSelectedTrackCellWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool selected);
    void didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point);
    void trackCellDragWithIndex(int64_t from, int64_t to, int64_t state);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    void updateSources(const SourceList& sources);
    void addSources(const SourceList& sources);
    void deleteSources(const SourceList& sources);
    void addTracks(const TrackList& tracks);
    void deleteTracks(const TrackList& tracks);
    void moveupTrack(int64_t index);
    void movedownTrack(int64_t index);
    void exChangeTrackIndex(int64_t from, int64_t to);
    void selectSourcesChanged();
    void scrollPoint(const QPointF& point);

    TrackSourceView* sourceViewFor(const std::shared_ptr<VESource>& source) const;
    const std::vector<TrackSourceView*>& sourceViews() const { return m_sourceViews; }
    const std::vector<TrackTransitionView*>& transitionViews() const { return m_transitionViews; }
    // The clip view's frame for the clip at the current pixels per second.
    QRectF frameForSource(const VESource& source) const;

    void setTrackViewSourceViewMove(MoveHandle h) { m_move = std::move(h); }
    void setTrackViewSourceViewTrim(TrimHandle h) { m_trim = std::move(h); }
    void setTrackViewSourceViewDidSelected(SelectHandle h) { m_didSelected = std::move(h); }
    void setTrackViewSourceViewDoubleDidSelected(SelectHandle h) { m_doubleDidSelected = std::move(h); }
    void setKeyframeDidSelected(KeyframeHandle h) { m_keyframeDidSelected = std::move(h); }
    void setKeyframeDoubleClicked(KeyframeHandle h) { m_keyframeDoubleClicked = std::move(h); }
    void setEffectBtnClicked(EffectButtonHandle h) { m_effectBtnClicked = std::move(h); }
    void setEffectBtnDoubleClicked(EffectButtonHandle h) { m_effectBtnDoubleClicked = std::move(h); }
    void setTrackRightMouseDown(TrackRightMouseDown h) { m_trackRightMouseDown = std::move(h); }
    void setSourceViewRightMouseDown(SourceRightMouseDown h) { m_sourceRightMouseDown = std::move(h); }
    void setTransitionSelHandle(TransitionHandle h) { m_transitionSel = std::move(h); }
    void setTransitionDoubleClickedHandle(TransitionHandle h) { m_transitionDoubleClicked = std::move(h); }

    std::optional<QRectF> sourceView(BaseDraggedSourceView* view, const QRectF& dragRect, const QPointF& offset,
                                     int64_t handleType, QMouseEvent* event, int64_t state) override;

    // A press on the rows' background: the gap item on an unlocked track, or the track's menu.
    void rowPressed(QMouseEvent* event);

private:
    std::shared_ptr<VETrackItem> trackAtIndex(int64_t index) const;
    int64_t trackIndexAtY(double y) const;
    void rebuildSourceViews();
    void addSourceView(const std::shared_ptr<VESource>& source);
    void placeSourceViews();
    void rebuildTransitions();
    void documentChanged();
    void sourceViewReport(TrackSourceView* view, int64_t type, int64_t state);

    TrackList m_tracks;
    std::shared_ptr<VETrackItem> m_selectedTrack;
    double m_currentTime = 0;
    double m_documentWidth = 0;
    bool m_isHoldCommand = false;
    bool m_isHoldShift = false;
    QScrollArea* m_scrollView = nullptr;
    ui::BottomLeftView* m_documentView = nullptr;
    QLabel* m_emptyView = nullptr;
    std::vector<TrackSourceView*> m_sourceViews;
    std::vector<TrackTransitionView*> m_transitionViews;
    MoveHandle m_move;
    TrimHandle m_trim;
    SelectHandle m_didSelected;
    SelectHandle m_doubleDidSelected;
    KeyframeHandle m_keyframeDidSelected;
    KeyframeHandle m_keyframeDoubleClicked;
    EffectButtonHandle m_effectBtnClicked;
    EffectButtonHandle m_effectBtnDoubleClicked;
    TrackRightMouseDown m_trackRightMouseDown;
    SourceRightMouseDown m_sourceRightMouseDown;
    TransitionHandle m_transitionSel;
    TransitionHandle m_transitionDoubleClicked;
};
