#pragma once
// The document of the timeline's track scroll view: one row cell per track
// (row 0 at the bottom, video rows 2 points higher, over a 2-point separator
// above the audio rows), the clip layer over them, the transition slots, the
// empty-timeline prompt, and the selection box of an empty stretch of a row.
// It is the drop target of every library drag. It owns no project data:
// presses on rows and the clip layer's reports go up through its handlers,
// drops to the timeline's delegate, and the editor makes every edit.

#include "timeline/TimelineDragPayload.h"

#include "platform/ui/BottomLeftView.h"

#include "Core/Project/VETrackTransition.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMouseEvent;
class TrackCell;
class TrackSourceContentView;
class TrackSourceView;
class TimelineDelegate;
class TrackTransitionView;
class VEKeyFramesPoint;
class VESource;
class VETrackItem;
class VETrackTransition;

class TrackContentView : public ui::BottomLeftView {
public:
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using PointList = std::vector<std::shared_ptr<VEKeyFramesPoint>>;
    using TransitionHandler =
        std::function<void(TrackTransitionView*, const std::shared_ptr<VETrackTransition>&, QWidget* sender)>;

    // The blocks the owner installs; each is called only when set.
    struct Handlers {
        std::function<void(TrackContentView*, const std::shared_ptr<VETrackItem>&, bool selected)> trackDidSelected;
        std::function<void(TrackContentView*, const std::shared_ptr<VETrackItem>&, QMouseEvent*)> trackRightMouseDown;
        // A clip view, or the selection box of an empty stretch (its clip a bare clip of no kind).
        std::function<void(TrackContentView*, TrackSourceView*)> sourceViewDidSelected;
        std::function<void(TrackContentView*, TrackSourceView*)> sourceViewDoubleDidSelected;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&, QMouseEvent*)> sourceViewRightMouseDown;
        std::function<void(TrackContentView*, const std::shared_ptr<VESource>&, double startTime, int64_t trackIndex,
                           int64_t state)>
            sourceViewMove;
        std::function<void(TrackContentView*, const std::shared_ptr<VESource>&, double startTime, double trimLocation,
                           double duration, int64_t handleType, int64_t state)>
            sourceViewTrim;
        // A library drag entered (1), moved over the rows (2), or left, was refused or dropped (3),
        // with the drag's event (its place in this view; none when it left).
        std::function<void(TrackContentView*, const QDropEvent*, int64_t state)> addSourceWithDrag;
        std::function<void(TrackSourceView*, const PointList&)> keyframeDidSelected;
        std::function<void(TrackSourceView*, const PointList&)> keyframeDoubleClicked;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&)> effectBtnClicked;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&)> effectBtnDoubleClicked;
        std::function<void(TrackSourceContentView*, const std::vector<TrackSourceView*>&, int64_t state)>
            boxToChooseDrag;
        TransitionHandler transitionSelBlock;
        TransitionHandler transitionDoubleClickedBlock;
        // Laying the slots out found shared halves whose clips no longer share
        // a slot: the editor clears them as an edit of its own (with its undo
        // step) and hands the clips back through `updateSources`.
        std::function<void(TrackContentView*, const std::vector<VEStrayTransitionHalf>&)> strayTransitionHalves;
    };
    Handlers handlers;
    // Where drops go (the timeline's owner); none drops nothing.
    TimelineDelegate* delegate = nullptr;

    explicit TrackContentView(QWidget* parent = nullptr);
    ~TrackContentView() override;

    // ---- Rows ----------------------------------------------------------------------------------------

    const TrackList& tracks() const { return m_tracks; }
    const TrackList& dataArray() const { return m_dataArray; }
    const std::vector<TrackCell*>& trackViewsArray() const { return m_trackViews; }
    TrackSourceContentView* sourceContentView() const { return m_sourceContentView; }
    TrackSourceView* trackSelectView() const;
    ui::BottomLeftView* lineView() const { return m_lineView; }
    QLabel* emptyInfoView() const { return m_emptyInfoView; }
    bool isBoxToChoose() const { return m_isBoxToChoose; }
    void setTracks(const TrackList& tracks);
    void reloadData();
    void setCurrentTime(double time);
    void updateFrameWithZoom(double zoom, int64_t state);
    void updateThumbsViewWithTime(double time, int64_t state);
    // The document's width; its height follows the rows.
    void updateTrackContentFrameWithWidth(double width);
    void updateTrackContentFrame() { updateTrackContentFrameWithWidth(width()); }
    void showEmptyView(bool show);
    void selectSourcesChanged();
    void updateSources(const SourceList& sources);
    void addSources(const SourceList& sources);
    void deleteSources(const SourceList& sources);
    void didSelectedSource(const std::shared_ptr<VESource>& source, bool selected);
    void didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    void didSelectedTrackCellWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool selected);
    void didSelectedTrackCell(TrackCell* cell, bool selected);
    void addTracks(const TrackList& tracks);
    void deleteTracks(const TrackList& tracks);
    void moveupTrack(int64_t index);
    void movedownTrack(int64_t index);
    void exChangeTrackIndex(int64_t from, int64_t to);
    void trackCellDragWithIndex(int64_t from, int64_t to, int64_t state);
    // The part of the document that shows, for the clip layer's views; none counts all of it as shown.
    void setVisibleArea(const std::optional<QRectF>& rect);

    // ---- Transition slots ------------------------------------------------------------------------------

    // The views of the slots in sight.
    const std::vector<TrackTransitionView*>& transitionViewsArray() const { return m_transitionViews; }
    // The slots of one track's clips in start order (shared by clips less than a frame apart).
    std::vector<std::shared_ptr<VETrackTransition>> fetchTransitionItems(const SourceList& sources,
                                                                         std::vector<VEStrayTransitionHalf>* stray);
    void resetTransitionInfo();
    void updateTransitionFrame();
    void transitionSourceChange(TrackTransitionView* view, int32_t transitionType);
    // Gives the slot's clips a transition of the type, as the slot's kind asks.
    void setTransition(const std::shared_ptr<VETrackTransition>& item, int32_t transitionType);
    void updateTransitionWithSource(const std::shared_ptr<VESource>& source, int64_t handleType);
    bool isCanAddTransition(const QPointF& point) const;
    TrackTransitionView* fetchTrackTransitionViewWithPoint(const QPointF& point) const;

    // ---- Drops ---------------------------------------------------------------------------------------------

    TrackCell* fetchTrackCellWithPoint(const QPointF& point) const;
    std::shared_ptr<VESource> fetchSourceWithTrackItem(const std::shared_ptr<VETrackItem>& track,
                                                       const QPointF& point) const;
    // Whether the payload may land at the point (bottom-left, this view's own coordinates).
    bool allowAccept(const TimelineDragPayload& payload, const QPointF& point) const;
    // The drop at the point; whether it was taken.
    bool addSourceWithPoint(const QPointF& point, const TimelineDragPayload& payload);
    const std::optional<TimelineDragPayload>& draggedData() const { return m_draggedData; }

    // ---- Presses on rows -------------------------------------------------------------------------------------

    // A press or release on the rows below the clip layer.
    void rowMouseEvent(QMouseEvent* event);
    void removeTrackSelectView();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void installLayerRelays();
    void resetTrackView();
    void updateTrackCellFrame();
    void layoutToSize();
    TrackCell* makeCell(const std::shared_ptr<VETrackItem>& track);
    void cellPressed(TrackCell* cell, QMouseEvent* event);
    void sourceViewHandle(TrackSourceView* view, QPointF offset, int64_t handleType, int64_t state);
    // One transition slot of a row; all are listed, only those in sight have a view.
    struct TransitionSlot {
        int64_t trackIndex = 0;
        std::shared_ptr<VETrackItem> track;
        std::shared_ptr<VETrackTransition> item;
    };
    void addTrackTransitionView();
    TrackTransitionView* makeTransitionView(const TransitionSlot& slot);
    void dropTransitionView(TrackTransitionView* view);
    // A slot view is made outside the document and joins it when it first shows.
    void adoptTransitionView(TrackTransitionView* view);
    void showTransitionView(TrackTransitionView* view, bool shown);
    // Makes the views of the slots that came into sight and drops those that
    // left it; with `relayout` every view is placed again, else only new ones.
    void updateTransitionViewsInSight(bool relayout);
    std::shared_ptr<VETrackItem> trackAt(int64_t index) const;
    // Where a drag's drop point lies: the drag picture's left edge, on the row under the pointer.
    QPointF dropPoint(const QPointF& pointer) const;

    TrackList m_tracks;
    TrackList m_dataArray;
    std::vector<TrackCell*> m_trackViews;
    std::vector<TransitionSlot> m_transitionSlots;
    std::vector<TrackTransitionView*> m_transitionViews;
    // Hidden views of slots that left sight or were made again, for the next slots in sight.
    std::vector<TrackTransitionView*> m_spareTransitionViews;
    // Holds the slot views that have not joined the document yet.
    QWidget* m_slotsOutside = nullptr;
    // The slots are hidden for a zoom gesture until the next rebuild.
    bool m_slotsHidden = false;
    ui::BottomLeftView* m_trackCellContentView = nullptr;
    TrackSourceContentView* m_sourceContentView = nullptr;
    QPointer<TrackSourceView> m_trackSelectView;
    ui::BottomLeftView* m_lineView = nullptr;
    QLabel* m_emptyInfoView = nullptr;
    bool m_emptyShown = false; // what the owner last asked of the prompt
    // Shared halves a gesture pulled apart, reported with the next rebuild's stray ones.
    std::vector<VEStrayTransitionHalf> m_pulledApart;
    std::optional<TimelineDragPayload> m_draggedData;
    bool m_isBoxToChoose = false;
    double m_currentTime = 0;
    double m_zoom = 0;
    QPointer<TrackCell> m_dragCell;
    int64_t m_startDragIndex = 0;
    int64_t m_oldDragIndex = 0;
};
