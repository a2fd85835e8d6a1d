/*
 * Gives the timeline's owner one object to talk to: commands go in as method calls, and what the
 * user does comes back through std::function members, one for each kind of report. Besides those
 * handlers the class keeps a shared track list, a document width, two modifier flags and two view
 * pointers. Setting a handler replaces the one before it, so a report has a single receiver. No
 * member stores reports for later, so a handler set late misses the earlier ones.
 */
#pragma once
// The scrolling frame around the timeline's track rows: a scroll view whose
// document is the track content view (rows, clip layer, transition slots,
// drop target). It passes the root view's commands down, tells the document
// which part shows (so only clips in sight get views), and relays the
// document's reports up through its handlers; it edits nothing.

#include "timeline/TimelineDragPayload.h"

#include "platform/ui/BottomLeftView.h"

#include "Core/Project/VETrackTransition.h"

#include <functional>
#include <memory>
#include <vector>

// Only pointers, references and shared_ptr to these types appear below, so declarations are enough
// here. A file that calls through them must include their own headers.
class QDropEvent;
class QMouseEvent;
class QScrollArea;
class TrackContentView;
class TrackSourceContentView;
class TrackSourceView;
class TrackTransitionView;
class VEKeyFramesPoint;
class VESource;
class VETrackItem;
class VETrackTransition;

// In the handler types, a clip view pointer is best treated as lent for the call: views exist just
// for clips in sight, so one kept for later may be gone after a scroll. Keep the shared_ptr to the
// clip and ask sourceViewFor again when a view is needed.
class TrackView : public ui::BottomLeftView {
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
    using TrackDidSelected = std::function<void(TrackContentView*, const std::shared_ptr<VETrackItem>&, bool)>;
    using AddSourceWithDrag = std::function<void(TrackContentView*, const QDropEvent*, int64_t state)>;
    using BoxToChooseDrag =
        std::function<void(TrackSourceContentView*, const std::vector<TrackSourceView*>&, int64_t state)>;
    using StrayHalves = std::function<void(TrackContentView*, const std::vector<VEStrayTransitionHalf>&)>;

    explicit TrackView(QWidget* parent = nullptr);

    QScrollArea* scrollView() const { return m_scrollView; }
    ui::BottomLeftView* documentView() const;
    TrackContentView* trackContentView() const { return m_trackContentView; }
    // Overrides the base's virtual, so a caller that holds only a ui::BottomLeftView pointer still
    // reaches this version when it places the view.
    void setFrame(const QRectF& frame) override;

    // A reference to the view's own list, not a copy. Copy it before a loop whose body may add,
    // delete or reorder tracks, as changing a vector can invalidate its iterators.
    const TrackList& tracks() const { return m_tracks; }
    std::shared_ptr<VETrackItem> selectedTrack() const;
    void setTracks(const TrackList& tracks);
    void setCurrentTime(double time);
    void updateFrameWithZoom(double zoom, int64_t state);
    void updateTrackContentFrameWithWidth(double width);
    void updateThumbsViewWithTime(double time, int64_t state);
    void showEmptyView(bool show);
    bool isEmptyViewShown() const;
    // This setter and the next only store a flag: nothing is redrawn or reported, and the value
    // stays until the next call. The caller must pass false when the key goes up, or later reads
    // still see it held.
    void setIsHoldCommand(bool value) { m_isHoldCommand = value; }
    void setIsHoldShift(bool value) { m_isHoldShift = value; }
    void reloadData();
    void updateTrackContentFrame();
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
    // The clip views in sight, and the transition slots (a slot without a transition hidden).
    const std::vector<TrackSourceView*>& sourceViews() const;
    // Being listed does not mean a slot shows a transition, so check for a hidden one before
    // treating it as something the user can see.
    const std::vector<TrackTransitionView*>& transitionViews() const;
    // The clip view's frame for the clip at the current pixels per second.
    QRectF frameForSource(const VESource& source) const;

    // Handlers are taken by value and moved in, so a temporary is not copied. Whatever a lambda
    // captures by pointer or reference must stay alive as long as it can be called; pass an empty
    // function to drop it earlier.
    void setTrackViewSourceViewMove(MoveHandle h) { m_move = std::move(h); }
    void setTrackViewSourceViewTrim(TrimHandle h) { m_trim = std::move(h); }
    void setTrackViewSourceViewDidSelected(SelectHandle h) { m_didSelected = std::move(h); }
    void setTrackViewSourceViewDoubleDidSelected(SelectHandle h) { m_doubleDidSelected = std::move(h); }
    void setKeyframeDidSelected(KeyframeHandle h) { m_keyframeDidSelected = std::move(h); }
    void setKeyframeDoubleClicked(KeyframeHandle h) { m_keyframeDoubleClicked = std::move(h); }
    void setEffectBtnClicked(EffectButtonHandle h) { m_effectBtnClicked = std::move(h); }
    void setEffectBtnDoubleClicked(EffectButtonHandle h) { m_effectBtnDoubleClicked = std::move(h); }
    // The event pointer is good only while Qt delivers the event. A handler that puts work off
    // must copy the values it needs, such as the position, and not the pointer; the same holds for
    // the drop event of setAddSourceWithDrag.
    void setTrackRightMouseDown(TrackRightMouseDown h) { m_trackRightMouseDown = std::move(h); }
    void setSourceViewRightMouseDown(SourceRightMouseDown h) { m_sourceRightMouseDown = std::move(h); }
    void setTransitionSelHandle(TransitionHandle h) { m_transitionSel = std::move(h); }
    void setTransitionDoubleClickedHandle(TransitionHandle h) { m_transitionDoubleClicked = std::move(h); }
    void setTrackContentViewTrackDidSelected(TrackDidSelected h) { m_trackDidSelected = std::move(h); }
    void setAddSourceWithDrag(AddSourceWithDrag h) { m_addSourceWithDrag = std::move(h); }
    void setBoxToChooseDrag(BoxToChooseDrag h) { m_boxToChooseDrag = std::move(h); }
    void setStrayTransitionHalves(StrayHalves h) { m_strayHalves = std::move(h); }

protected:
    // Qt calls this before the watched object gets the event, and only for objects this view was
    // installed on as a filter. Returning true keeps the event from its target.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installRelays();
    void visibleAreaChanged();

    // Shares ownership of the tracks: an item removed elsewhere stays alive while it is listed
    // here, and a change made to an item through another pointer is seen here too.
    TrackList m_tracks;
    double m_documentWidth = 0;
    bool m_isHoldCommand = false;
    bool m_isHoldShift = false;
    QScrollArea* m_scrollView = nullptr;
    TrackContentView* m_trackContentView = nullptr;
    // A handler that was not set is an empty std::function, and calling one throws
    // std::bad_function_call, so test it before the call.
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
    TrackDidSelected m_trackDidSelected;
    AddSourceWithDrag m_addSourceWithDrag;
    BoxToChooseDrag m_boxToChooseDrag;
    StrayHalves m_strayHalves;
};
