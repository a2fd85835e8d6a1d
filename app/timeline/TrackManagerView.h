#pragma once
// The editor's whole timeline, under the viewer: the ruler in its own
// horizontal scroll view, the track header column, the track rows, the
// playhead and the snap line. It keeps the timeline's time state (playhead,
// zoom, document width), keeps the three scroll views in step, keeps the
// clip selection, opens the clip and track menus, and turns everything its
// parts report into calls of the handler blocks the editor installs. It
// edits nothing itself. Frames are bottom-left; time 0 of the visible area
// lies 196 points right of the leading edge.

#include "timeline/TimelineDragPayload.h"

#include "platform/ui/BottomLeftView.h"

#include "Core/Project/VETrackTransition.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class EditorTimeLineView;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class TimeCursorLineView;
class TimelineDelegate;
class TrackIndexView;
class TrackIndexViewCell;
struct TrackMark;
class TrackSourceView;
class TrackTransitionView;
class TrackView;
class VEKeyFramesPoint;
class VEProject;
class VESource;
class VETrackItem;
class VETrackTransition;

class TrackManagerView : public ui::BottomLeftView {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    using PointList = std::vector<std::shared_ptr<VEKeyFramesPoint>>;

    // The blocks the editor installs; each is called only when set.
    struct Handlers {
        std::function<void(double time, int64_t state)> timeChangeHandle;
        std::function<void(TrackIndexView*, const std::shared_ptr<VETrackItem>&, bool info, int64_t kind)>
            trackItemInfoChange;
        std::function<void(TrackManagerView*, const std::shared_ptr<VESource>&, double startTime, int64_t trackIndex,
                           int64_t state)>
            sourceViewMoveHnadle;
        std::function<void(TrackManagerView*, const std::shared_ptr<VESource>&, double startTime, double trimTime,
                           double duration, int64_t state)>
            sourceViewTrimHnadle;
        std::function<void(TrackManagerView*, const std::shared_ptr<VESource>&, bool selected)> sourceViewDidSelected;
        std::function<void(TrackManagerView*, TrackSourceView*)> sourceViewDidDoubleSelected;
        std::function<void(TrackManagerView*, const std::shared_ptr<VESource>&, int action, QEvent*)>
            sourceViewMenuHandle;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&, QMouseEvent*)> sourceViewRightMouseDown;
        std::function<void(TrackManagerView*, const std::shared_ptr<VETrackItem>&, const SourceList* pasteSources,
                           int action, QEvent*)>
            trackViewMenuHandle;
        std::function<void(TrackIndexView*, int64_t from, int64_t to, int64_t state)> trackExchangeHandle;
        std::function<void(TrackManagerView*, double zoom, int64_t state)> zoomChange;
        std::function<void(TrackIndexViewCell*, const std::shared_ptr<VETrackItem>&, const std::shared_ptr<VESource>&,
                           const std::shared_ptr<VEKeyFramesPoint>&)>
            keyframeSelected;
        std::function<void(TrackSourceView*, const PointList&)> keyframeDoubleClicked;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&)> effectBtnDoubleClicked;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&)> effectBtnClicked;
        std::function<void(QScrollArea*)> didScroll;
        std::function<void()> pauseHandle;
        std::function<void(double time, int64_t state)> trackMarkTimeChangeHandle;
        std::function<void(TrackManagerView*, const std::shared_ptr<TrackMark>&)> trackMarkEditHandle;
        std::function<void(TrackManagerView*, const std::shared_ptr<TrackMark>&)> trackMarkSelectedHandle;
        std::function<void(TrackTransitionView*, const std::shared_ptr<VETrackTransition>&, QWidget*)>
            transitionSelHandle;
        std::function<void(TrackTransitionView*, const std::shared_ptr<VETrackTransition>&, QWidget*)>
            transitionDoubleClickHandle;
        // The rubber band's clips at each step (2) and at the release (3), once they are selected.
        std::function<void(TrackManagerView*, const SourceList&, int64_t state)> boxToChooseDrag;
        // Shared transition halves whose clips no longer share a slot: cleared by the editor as an edit.
        std::function<void(TrackManagerView*, const std::vector<VEStrayTransitionHalf>&)> strayTransitionHalves;
    };
    Handlers handlers;
    // The delegate the rows report drops to (the editor); none drops nothing.
    TimelineDelegate* delegate() const;
    void setDelegate(TimelineDelegate* delegate);

    explicit TrackManagerView(QWidget* parent = nullptr);
    ~TrackManagerView() override;

    // ---- Structure, time, zoom and scrolling ----------------------------------------------------

    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project);
    void reloadData();
    void updateCursorViewState();
    const TrackList& dataArray() const { return m_dataArray; }
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time);
    double startTime() const { return m_startTime; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double totalDuration() const { return m_totalDuration; }
    double widthOfSeconds() const;
    double fps() const;
    double trackViewDuration() const;
    bool isHoldCommand() const;
    bool isHoldShift() const;
    const std::shared_ptr<VETrackItem>& currentTrackItem() const { return m_currentTrackItem; }
    void setCurrentTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    const PointList& currentKeyframePoints() const { return m_currentKeyframePoints; }
    const SourceList& pasteSources() const { return m_pasteSources; }
    void setPasteSources(SourceList sources) { m_pasteSources = std::move(sources); }
    // The time under the pointer where the last track-row menu was opened: where its Paste lays the clips.
    double trackMenuTime() const { return m_trackMenuTime; }
    const std::shared_ptr<VESource>& shiftSource() const { return m_shiftSource; }

    void updateTimeCursorViewWithTime(double time);
    void updateTimeCursorViewWithContentOffset(const QPointF& point);
    void seekToTime(double time);
    void updateTrackWithZoom(double zoom, int64_t state, bool needScroll = true);
    double trackAutoFit();
    double trackDetailed();
    void scrollToTime(double time, int64_t state = 3, double afterTime = 0);
    void scroolToTrackIndex(int64_t index);
    void updateScrollViewDocumentViewFrame();
    void updateTrackViewDuration(double duration);
    void updateAdsorptionLineViewWithStartTime(double time, int64_t state);
    void projectFPSDidChanged();
    void updateTimeLineView();
    void setFrame(const QRectF& frame) override;
    void pause();

    // ---- Selection, commands and menus --------------------------------------------------------

    void cancelAllSelectedSourceView();
    bool didSelectedSourceView(TrackSourceView* view);
    void addSourceLinkWithSource(const std::shared_ptr<VESource>& source);
    void didSelectedSourceViews(const std::vector<TrackSourceView*>& views);
    void didSelectedSource(const std::shared_ptr<VESource>& source, bool selected);
    void selectSourcesChanged();
    void cancelAllSelectedTrackView();
    void didSelectedTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool selected);
    void trackViewSourceViewMove(TrackView* rows, const std::shared_ptr<VESource>& source, double startTime,
                                 int64_t trackIndex, int64_t state);
    void trackViewSourceViewTrim(TrackView* rows, const std::shared_ptr<VESource>& source, double startTime,
                                 double trimTime, double duration, int64_t handleType, int64_t state);
    void showSourceViewMenuWithSource(const std::shared_ptr<VESource>& source, QMouseEvent* event);
    void showTrackCellMenuWithTrack(const std::shared_ptr<VETrackItem>& track, QMouseEvent* event, bool isTrackView);
    void showTrackMenuWithTrackItem(const std::shared_ptr<VETrackItem>& ignored, QWidget* sender);
    void addTracks(const TrackList& tracks);
    void deleteTracks(const TrackList& tracks);
    void moveupTrack(int64_t index);
    void movedownTrack(int64_t index);
    void exChangeTrackIndex(int64_t from, int64_t to);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    void addSources(const SourceList& sources);
    void deleteSources(const SourceList& sources);
    void updateSources(const SourceList& sources);
    void updateSourceAfterDeleteKeyframes(const std::shared_ptr<VESource>& source);
    void updateTrackIndexViewKeyPointsInfo();

    // The answers of the menus, as their completions hand them over.
    void sourceMenuAnswered(const std::shared_ptr<VESource>& source, int action, QEvent* event);
    void trackCellMenuAnswered(const std::shared_ptr<VETrackItem>& track, int action, QEvent* event);
    void trackMenuAnswered(bool success, const std::shared_ptr<VETrackItem>& track, int action, QEvent* event);

    // ---- Parts ------------------------------------------------------------------------------------

    EditorTimeLineView* editorTimeLineView() const { return m_editorTimeLineView; }
    QScrollArea* timelineScrollView() const { return m_timelineScrollView; }
    TrackIndexView* trackIndexView() const { return m_trackIndexView; }
    TrackView* trackView() const { return m_trackView; }
    TimeCursorLineView* timeCursorView() const { return m_timeCursorView; }
    ui::BottomLeftView* adsorptionLineView() const { return m_adsorptionLineView; }
    // The playhead's and the snap line's distance from the leading edge.
    double timeCursorViewOriginX() const { return m_timeCursorOriginX; }
    double adsorptionLineViewOriginX() const { return m_adsorptionOriginX; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A drag over a line standing over the rows, handed on to the rows.
    void passDragToRows(QWidget* line, QEvent* event);
    void buildRuler();
    void installColumnHandlers();
    void installRowHandlers();
    void layoutParts();
    QRectF rulerVisibleRect() const;
    void timeCursorDragged(double dx, int64_t state);
    void rowsScrolled();
    void rulerScrolled();
    void columnScrolled();
    void placeTimeCursor(double constant);
    // Lets the marker flags under the needle show through it and take their own clicks.
    void uncoverMarkFlags();
    // Runs the block on the main queue after the delay unless the view is gone.
    void later(double seconds, std::function<void()> block);
    bool containsSource(const std::shared_ptr<VESource>& source) const;
    void selectSourceView(const std::shared_ptr<VESource>& source);
    void deselectSourceView(const std::shared_ptr<VESource>& source);

    std::shared_ptr<VEProject> m_project;
    TrackList m_dataArray;
    double m_currentTime = 0;
    double m_startTime = 0;
    double m_zoom = 0.5;
    double m_totalDuration = 0;
    std::shared_ptr<VETrackItem> m_currentTrackItem;
    PointList m_currentKeyframePoints;
    SourceList m_pasteSources;
    double m_trackMenuTime = 0;
    std::shared_ptr<VESource> m_shiftSource;
    bool m_shiftReported = false;
    bool m_syncingScroll = false;
    double m_timeCursorOriginX = 0;
    double m_adsorptionOriginX = 0;
    QTimer m_scrollEnd;

    ui::BottomLeftView* m_contentView = nullptr;
    ui::BottomLeftView* m_timelineContentView = nullptr;
    QScrollArea* m_timelineScrollView = nullptr;
    ui::BottomLeftView* m_rulerDocument = nullptr;
    EditorTimeLineView* m_editorTimeLineView = nullptr;
    TrackIndexView* m_trackIndexView = nullptr;
    TrackView* m_trackView = nullptr;
    ui::BottomLeftView* m_lineView = nullptr;
    TimeCursorLineView* m_timeCursorView = nullptr;
    ui::BottomLeftView* m_adsorptionLineView = nullptr;
    QPushButton* m_addTrackButton = nullptr;
};
