/*
 * Holds the tracks, their header cells and the state of a running header drag, with a scroll area
 * of its own that the owner can move in step with the track rows. The owner feeds in tracks,
 * edits, the playhead time and scroll positions through the public methods. What the user does
 * goes back out through the std::function fields, which start empty and can be set in any order.
 */
#pragma once
// The track header column at the timeline's left: one header per track,
// level with its row (audio headers at the bottom, the separator line, then
// the video headers). A click selects a track, a drag reorders tracks of one
// kind, and every header action goes to the timeline root through five handlers.

#include "timeline/BaseDraggedSourceView.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class TrackIndexViewCell;
class VEKeyFramesPoint;
class VESource;
class VETrackItem;

// The column is itself a DraggedSourceViewDelegate, so it can answer the drag questions of its
// header cells without a helper object.
class TrackIndexView : public ui::BottomLeftView, public DraggedSourceViewDelegate {
public:
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    using MenuHandle = std::function<void(TrackIndexView*, const std::shared_ptr<VETrackItem>&, QMouseEvent*)>;
    using ExchangeHandle = std::function<void(TrackIndexView*, int64_t from, int64_t to, int64_t state)>;
    using KeyframeChange = std::function<void(TrackIndexViewCell*, const std::shared_ptr<VETrackItem>&,
                                              const std::shared_ptr<VESource>&, const std::shared_ptr<VEKeyFramesPoint>&)>;
    using TrackItemInfoChange =
        std::function<void(TrackIndexView*, const std::shared_ptr<VETrackItem>&, bool value, int64_t type)>;
    using DidSelected = std::function<void(TrackIndexView*, const std::shared_ptr<VETrackItem>&, bool selected)>;

    explicit TrackIndexView(QWidget* parent = nullptr);

    // Hands out a reference to the member, not a copy: a caller that changes the tracks while
    // looping over the list should copy it first.
    const TrackList& tracks() const { return m_tracks; }
    void setTracks(const TrackList& tracks);
    const TrackList& dataArray() const { return m_dataArray; }
    // The pointers are borrowed. Don't keep one past a call that may remove its track or reload
    // the column.
    const std::vector<TrackIndexViewCell*>& cellsArray() const { return m_cellsArray; }
    void reloadData();
    void setCurrentTime(double time);
    void setFrame(const QRectF& frame) override;
    void updateFrame();
    void addTracks(const TrackList& tracks);
    void deleteTracks(const TrackList& tracks);
    void moveupTrack(int64_t index);
    void movedownTrack(int64_t index);
    void exChangeTrackIndex(int64_t from, int64_t to);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    void updateSources(const std::vector<std::shared_ptr<VESource>>& sources);
    void deleteSources(const std::vector<std::shared_ptr<VESource>>& sources);
    void refreshKeyframsInfo();
    void didSelectedTrackCellWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool selected);
    void didSelectedTrackCell(TrackIndexViewCell* cell, bool selected);
    void scrollPoint(const QPointF& point);
    QScrollArea* scrollView() const { return m_scrollView; }
    ui::BottomLeftView* documentView() const { return m_documentView; }
    ui::BottomLeftView* lineView() const { return m_lineView; }
    QLabel* draggedView() const { return m_draggedView; }

    // Each setter replaces the former handler. An empty std::function throws when called, so a
    // handler has to be tested before each use.
    void setMenuHandle(MenuHandle h) { m_menuHandle = std::move(h); }
    void setExchangeHandle(ExchangeHandle h) { m_exchangeHandle = std::move(h); }
    // Has the same signature as the cell's own KeyframeChange, with the cell as first argument, so
    // the cell's report fits it unchanged.
    void setKeyframeChange(KeyframeChange h) { m_keyframeChange = std::move(h); }
    // Differs from the cell's TrackItemHandle just in its first argument: the column stands where
    // the cell stood, while track, value and type keep their places.
    void setTrackItemInfoChange(TrackItemInfoChange h) { m_trackItemInfoChange = std::move(h); }
    void setDidSelected(DidSelected h) { m_didSelected = std::move(h); }

    // The column answers no drag-rectangle request: a dragged header follows the pointer.
    std::optional<QRectF> sourceView(BaseDraggedSourceView*, const QRectF&, const QPointF&, int64_t, QMouseEvent*,
                                     int64_t) override
    {
        return std::nullopt;
    }

private:
    void addTrackIndexViewCell(const std::shared_ptr<VETrackItem>& track, size_t position);
    void updateAllCellFrame();
    void headerReport(TrackIndexViewCell* cell, QMouseEvent* event, int64_t type, int64_t state, double dx, double dy);
    void headerDrag(TrackIndexViewCell* cell, QMouseEvent* event, int64_t state, double dx, double dy);
    // Whether the dragged header may pass the track on its way to a new position.
    static bool canTrade(const VETrackItem& dragged, const VETrackItem& other);
    void documentChanged();

    TrackList m_tracks;
    TrackList m_dataArray;
    // Raw pointers, so the vector frees nothing: dropping an entry here does not delete its
    // widget, and deleting a widget leaves its entry dangling until it is taken out.
    std::vector<TrackIndexViewCell*> m_cellsArray;
    double m_currentTime = 0;
    // The view pointers are null until the constructor has made the views, so nothing that reads
    // them may run before that.
    QScrollArea* m_scrollView = nullptr;
    ui::BottomLeftView* m_documentView = nullptr;
    ui::BottomLeftView* m_lineView = nullptr;
    QLabel* m_draggedView = nullptr;
    // The two indexes and the rectangle below outlive a single mouse event, since a drag arrives
    // as a series of separate reports.
    int64_t m_startDraggedIndex = 0;
    int64_t m_oldDraggedIndex = 0;
    QRectF m_startRect;
    MenuHandle m_menuHandle;
    ExchangeHandle m_exchangeHandle;
    KeyframeChange m_keyframeChange;
    TrackItemInfoChange m_trackItemInfoChange;
    DidSelected m_didSelected;
};
