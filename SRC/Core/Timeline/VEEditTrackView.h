/*
 * Acts as the hub between the track area and the header column, whose reports arrive through the
 * overridden trackView... and trackIndexView... methods. The same events have matching callbacks
 * in VEEditTrackViewDelegate, where the container itself replaces the inner view as sender, so the
 * owner deals with one object. Changes that start in the program come the other way, through calls
 * such as addSources or deleteTracks, which take a needDelegate flag. Project, tracks and sources
 * are held as shared pointers, while the delegate is a plain pointer.
 */
#pragma once
// The engine's own timeline: the time ruler in a horizontal scroll view of
// its own, the track-header column, the track area with the clip cells, the
// playhead, a separator line and a snap line. It owns the view state
// (playhead time, zoom, points per second), keeps the ruler, the header
// column and the track area scrolled in step, turns ruler clicks and
// playhead drags into frame-accurate times, pops up the clip and track menus
// of the engine's edit manager, and reports every timeline event to one
// delegate. It edits nothing in the project itself.

#include "Core/Timeline/VETrackIndexView.h"
#include "Core/Timeline/VETrackView.h"

#include "platform/ui/BottomLeftView.h"

#include <memory>
#include <vector>

class QScrollArea;
class VECustomMenu;
class VEEditTrackView;
class VEEditorTimeLineView;
class VEProject;
class VESource;
class VETimeCursorLineView;
class VETrackItem;

// Each callback has an empty body, so a delegate overrides just the events it cares about. A
// signature that differs slightly from the one here would then compile as a new method and never
// be called; writing override in the subclass turns that into a compile error.
class VEEditTrackViewDelegate {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    virtual ~VEEditTrackViewDelegate() = default;
    // Carries no state, unlike the move, trim and time callbacks below, so a receiver cannot tell
    // from it whether a drag is still going on.
    virtual void editTrackViewMoveTrackIndex(VEEditTrackView*, int64_t /*from*/, int64_t /*to*/) {}
    virtual void editTrackViewAddTracks(VEEditTrackView*, const TrackList&) {}
    virtual void editTrackViewDeleteTracks(VEEditTrackView*, const TrackList&) {}
    virtual void editTrackViewDidChangedTrackVisible(VEEditTrackView*, const std::shared_ptr<VETrackItem>&, bool) {}
    virtual void editTrackViewDidChangedTrackMute(VEEditTrackView*, const std::shared_ptr<VETrackItem>&, bool) {}
    virtual void editTrackViewDidChangedTrackLock(VEEditTrackView*, const std::shared_ptr<VETrackItem>&, bool) {}
    virtual void editTrackViewDidSelectSources(VEEditTrackView*, const SourceList&) {}
    virtual void editTrackViewDidSelectTracks(VEEditTrackView*, const TrackList&) {}
    virtual void editTrackViewAddSources(VEEditTrackView*, const SourceList&) {}
    virtual void editTrackViewDeleteSources(VEEditTrackView*, const SourceList&) {}
    virtual void editTrackViewSourceMove(VEEditTrackView*, const std::shared_ptr<VESource>&, const SourceList&,
                                         double /*startTime*/, int64_t /*trackIndex*/, int64_t /*toTrackIndex*/,
                                         int64_t /*state*/)
    {
    }
    virtual void editTrackViewSourceTrim(VEEditTrackView*, const std::shared_ptr<VESource>&, double /*startTime*/,
                                         double /*trimTime*/, double /*duration*/, int64_t /*state*/)
    {
    }
    virtual void editTrackViewTimeChange(VEEditTrackView*, double /*time*/, int64_t /*state*/) {}
    // Menu items the container does not act on itself: the editor acts on them.
    virtual void editTrackViewSourceMenuAction(VEEditTrackView*, const std::shared_ptr<VESource>&, int /*action*/) {}
    virtual void editTrackViewTrackMenuAction(VEEditTrackView*, const std::shared_ptr<VETrackItem>&, int /*action*/) {}
};

class VEEditTrackView : public ui::BottomLeftView, public VETrackViewDelegate, public VETrackIndexViewDelegate {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;

    // The ruler puts its labels 22 points above its bottom edge and makes them 17 high, so they
    // reach 39; a height below that would cut them off.
    static constexpr double kRulerHeight = 50;
    static constexpr double kHeaderWidth = 195;

    explicit VEEditTrackView(const QRectF& frame = QRectF(0, 0, 900, 420), QWidget* parent = nullptr);
    // Has to be defined in a source file where VECustomMenu is a complete type. The class is only
    // forward declared here, and the unique_ptr member cannot delete an incomplete type.
    ~VEEditTrackView() override;

    VEEditTrackViewDelegate* delegate() const { return m_delegate; }
    // Stores the plain pointer and takes no ownership. The delegate has to outlive this view, or
    // be reset to null before it goes away.
    void setDelegate(VEEditTrackViewDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project);
    void reloadData();
    // Returns a reference to the member itself, so a later setCurrentTrackItem changes what the
    // caller sees. Copy the pointer when the track is needed across such a call.
    const std::shared_ptr<VETrackItem>& currentTrackItem() const { return m_currentTrackItem; }
    void setCurrentTrackItem(const std::shared_ptr<VETrackItem>& track);
    double totalDuration() const { return m_totalDuration; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double fps() const;
    // Records the rate and nothing more: no redraw or new scale follows from this call.
    void setFps(double fps) { m_fps = fps; }
    double widthOfSeconds() const { return m_widthOfSeconds; }
    void setWidthOfSeconds(double value);
    double currentTime() const { return m_currentTime; }
    double startTime() const { return m_startTime; }

    VEEditorTimeLineView* editorTimeLineView() const { return m_editorTimeLineView; }
    QScrollArea* timelineScrollView() const { return m_timelineScrollView; }
    VETrackIndexView* trackIndexView() const { return m_trackIndexView; }
    VETrackView* trackView() const { return m_trackView; }
    VETimeCursorLineView* timeCursorView() const { return m_timeCursorView; }
    ui::BottomLeftView* adsorptionLineView() const { return m_adsorptionLineView; }
    // The playhead's place from the container's left edge.
    double timeCursorViewOriginX() const { return m_timeCursorOriginX; }

    // ---- Playhead ----------------------------------------------------------------------
    void setCurrentTime(double time);
    void updateTimeCursorViewWithTime(double time);
    // The playhead is placed from the container's left edge while the content scrolls beneath it,
    // so its place depends on the scroll offset as well as on the time. At 100 points per second,
    // 5 s lies 500 points into the content; scrolled by 200, that is 300 points past the header,
    // or 495 from the container's edge.
    void updateTimeCursorViewWithContentOffset(const QPointF& offset);
    // For comparison, the ruler's own select handle gives state 1 for a press and 3 for a release.
    void updateWithTime(double time, int64_t state);
    void seekToTime(double time) { updateTimeCursorViewWithTime(time); }
    // What a playhead drag reports: the press point minus the current point.
    void timeCursorDragged(const QSizeF& offset, int64_t state);

    // ---- Zoom and scrolling --------------------------------------------------------------
    void updateTrackWithZoom(double zoom, int64_t state) { updateTrackWithZoom(zoom, state, true); }
    // The two-argument form passes true for needScroll, so a caller that sets the scroll position
    // itself has to use this one with false.
    void updateTrackWithZoom(double zoom, int64_t state, bool needScroll);
    double trackAutoFit();
    double trackDetailed();
    double trackViewDuration() const;
    void scrollToTime(double time, int64_t state);
    // Only forwards, so the duration and the size of the scrolled content have one place where
    // they are worked out.
    void updateTotalDuration() { updateScrollViewDocumentViewFrame(); }
    void updateScrollViewDocumentViewFrame();

    // ---- Content, mirrored into both parts -------------------------------------------------
    void selectedSources(const SourceList& sources);
    // Wraps the source in a list of one, so single and multiple updates take the same path.
    void updateSource(const std::shared_ptr<VESource>& source) { updateSources({source}); }
    void updateSources(const SourceList& sources);
    // needDelegate is false by default here and in the calls below, which suits a caller that made
    // the change itself and need not hear of it again. Pass true when the delegate has to learn of
    // it.
    void addSources(const SourceList& sources, bool needDelegate = false);
    void deleteSources(const SourceList& sources, bool needDelegate = false);
    void addTracks(const TrackList& tracks, bool needDelegate = false);
    void deleteTracks(const TrackList& tracks, bool needDelegate = false);
    void moveTrackIndex(int64_t from, int64_t to, bool needDelegate = false);

    // ---- Menus ----------------------------------------------------------------------------------
    void showSourceViewMenuWithSource(const std::shared_ptr<VESource>& source, QMouseEvent* event);
    // The track area and the header column both report a right press with a track and an event;
    // isTrackView is the argument that can tell them apart.
    void showTrackCellMenuWithTrack(const std::shared_ptr<VETrackItem>& track, QMouseEvent* event, bool isTrackView);
    // The menu stays owned by this view. The pointer is null while there is no menu and dangles
    // once the member is replaced, so do not keep it.
    VECustomMenu* contextMenu() const { return m_contextMenu.get(); }
    // What a chosen menu item does.
    void sourceMenuChose(const std::shared_ptr<VESource>& source, int action);
    void trackMenuChose(const std::shared_ptr<VETrackItem>& menuTrack, const std::shared_ptr<VETrackItem>& handed,
                        int action);

    // ---- Reports of the track area ----------------------------------------------------------------
    void trackViewDidScroll(VETrackView*, QScrollArea*, const QPointF& offset) override;
    void trackViewDidSelectSources(VETrackView*, const SourceList& sources) override;
    void trackViewDidSelectTracks(VETrackView*, const TrackList& tracks) override;
    // The arguments have the same order and meaning as in editTrackViewSourceMove. Keep the two
    // lists alike: the neighbouring int64_t values trackIndex, toTrackIndex and state could be
    // swapped without a compile error.
    void trackViewSourceMove(VETrackView*, const std::shared_ptr<VESource>& source, const SourceList& multi,
                             double startTime, int64_t trackIndex, int64_t toTrackIndex, int64_t state) override;
    void trackViewSourceTrim(VETrackView*, const std::shared_ptr<VESource>& source, double startTime, double trimTime,
                             double duration, int64_t state) override;
    void trackViewRightMouseDownWithTrackItem(VETrackView*, const std::shared_ptr<VETrackItem>& track,
                                              QMouseEvent* event) override;
    void trackViewRightMouseDownWithSource(VETrackView*, const std::shared_ptr<VESource>& source,
                                           QMouseEvent* event) override;

    // ---- Reports of the header column ---------------------------------------------------------------
    void trackIndexViewDidScroll(VETrackIndexView*, QScrollArea*, const QPointF& offset) override;
    void trackIndexViewDidSelectTracks(VETrackIndexView*, const TrackList& tracks) override;
    // The state ends here, since editTrackViewMoveTrackIndex has no parameter for it.
    void trackIndexViewMoveTrackIndex(VETrackIndexView*, int64_t from, int64_t to, int64_t state) override;
    void trackIndexViewRightMouseDownWithTrackItem(VETrackIndexView*, const std::shared_ptr<VETrackItem>& track,
                                                   QMouseEvent* event) override;
    void trackIndexViewDidChangedTrackVisible(VETrackIndexView*, const std::shared_ptr<VETrackItem>& track,
                                              bool visible) override;
    void trackIndexViewDidChangedTrackMute(VETrackIndexView*, const std::shared_ptr<VETrackItem>& track,
                                           bool mute) override;
    void trackIndexViewDidChangedTrackLock(VETrackIndexView*, const std::shared_ptr<VETrackItem>& track,
                                           bool lock) override;
    // Passes a time and no track, and the delegate interface has no keyframe callback of its own.
    void trackIndexViewJumpToKeyframe(VETrackIndexView*, double time) override;

    void setFrame(const QRectF& frame) override;

private:
    void layoutParts();
    double snappedToFrame(double time) const;
    double rulerVisibleLeft() const;

    VEEditTrackViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    // A shared pointer, so the item stays alive here even after its track has left the project,
    // until another one is set.
    std::shared_ptr<VETrackItem> m_currentTrackItem;
    double m_totalDuration = 0;
    double m_zoom = 0;
    // The ruler keeps a rate of its own, which also starts at 30. The two have to agree, or the
    // ruler's labels and the times snapped here would count frames differently.
    double m_fps = 30;
    // Zero until a scale is assigned, so check it before dividing a distance by it to get a time.
    double m_widthOfSeconds = 0;
    double m_currentTime = 0;
    double m_startTime = 0;
    // Time zero of unscrolled content lies at the right edge of the header column, hence the start
    // at kHeaderWidth and not at 0.
    double m_timeCursorOriginX = kHeaderWidth;

    // This and the view pointers below free nothing by themselves; Qt deletes a widget together
    // with its parent.
    ui::BottomLeftView* m_contentView = nullptr;
    ui::BottomLeftView* m_timelineContentView = nullptr;
    QScrollArea* m_timelineScrollView = nullptr;
    ui::BottomLeftView* m_rulerDocumentView = nullptr;
    VETrackIndexView* m_trackIndexView = nullptr;
    VETrackView* m_trackView = nullptr;
    ui::BottomLeftView* m_lineView = nullptr;
    VEEditorTimeLineView* m_editorTimeLineView = nullptr;
    VETimeCursorLineView* m_timeCursorView = nullptr;
    ui::BottomLeftView* m_adsorptionLineView = nullptr;
    std::unique_ptr<VECustomMenu> m_contextMenu;
};
