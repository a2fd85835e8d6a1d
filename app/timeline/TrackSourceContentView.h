#pragma once
// The clip layer of the timeline: one transparent view over all track rows
// holding the clip views, placed from the model (x = start × pixels per
// second − 10, y = the row's, 20 points wider than the clip). It is the
// delegate of every clip view: while a clip is moved or trimmed it corrects
// each proposed frame (rows of the clip's kind, locked tracks, time 0, the
// media's length, snapping), moves the other selected clips along, frames
// the whole media during a trim, previews the clips the dragged ones cover,
// and draws the rubber band over its empty parts. It changes no clip: every
// report goes up through its handlers and the editor makes the edit.
//
// Only the clips within (or near) the visible part get a view, so a long
// project costs widgets and thumbnails only for what shows.

#include "timeline/BaseDraggedSourceView.h"
#include "timeline/TrackSourceView.h"

#include "Core/Timeline/VEAdsorptionItem.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BoxToChooseView;
class VEKeyFramesPoint;
class VESource;
class VETrackItem;

class TrackSourceContentView : public ui::BottomLeftView, public DraggedSourceViewDelegate {
public:
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using PointList = std::vector<std::shared_ptr<VEKeyFramesPoint>>;
    using ViewList = std::vector<TrackSourceView*>;

    // The blocks the owner installs; each is called only when set.
    struct Handlers {
        std::function<void(TrackSourceContentView*, TrackSourceView*, QPointF offset, int64_t handleType,
                           int64_t state)>
            sourceViewHandle;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&, QMouseEvent*)> sourceViewRightMouseDown;
        std::function<void(TrackSourceView*, const PointList&)> keyframeDidSelected;
        std::function<void(TrackSourceView*, const PointList&)> keyframeDoubleClicked;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&)> effectBtnClicked;
        std::function<void(TrackSourceView*, const std::shared_ptr<VESource>&)> effectBtnDoubleClicked;
        std::function<void(TrackSourceContentView*, const ViewList&, int64_t state)> boxToChooseDrag;
        // Presses and releases on the layer's empty parts, passed on to the row below first.
        std::function<void(QMouseEvent*)> mouseEventPassedOn;
    };
    Handlers handlers;

    explicit TrackSourceContentView(QWidget* parent = nullptr);
    ~TrackSourceContentView() override;

    // ---- Rows and clip views -------------------------------------------------------------------

    const TrackList& dataArray() const { return m_dataArray; }
    void setTracks(const TrackList& tracks);
    void reloadData() { resetSourceViews(); }
    void resetSourceViews();
    void updateAllSourceViewFrame();
    // The view made for the clip; none for a clip that has one, a kind without one, or a clip out of sight.
    TrackSourceView* addTrackSourceViewWithSource(const std::shared_ptr<VESource>& source);
    void updateSourceViewFrame(TrackSourceView* view);
    TrackSourceView* fetchSourceViewWithSource(const std::shared_ptr<VESource>& source) const;
    // The frame a clip's view takes at the current pixels per second.
    QRectF frameForSource(const VESource& source) const;
    void addSources(const SourceList& sources);
    void deleteSources(const SourceList& sources);
    void updateSources(const SourceList& sources);
    void didSelectedSource(const std::shared_ptr<VESource>& source, bool selected);
    void didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point);
    void selectSourcesChanged();
    void addTrackItems(const TrackList& tracks);
    void moveupTrack(int64_t index);
    void movedownTrack(int64_t index);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    void deleteTracks(const TrackList& tracks);
    void updateFrameWithZoom(double zoom, int64_t state);
    void updateThumbsViewWithTime(double time, int64_t state);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time) { m_currentTime = time; }

    // The part of the layer that shows; none (the default) counts the whole layer as shown.
    void setVisibleArea(const std::optional<QRectF>& rect);
    QRectF visibleArea() const;
    // Whether a frame of the layer (or of the document, which shares its
    // coordinates) is near enough the shown part to have a view.
    bool isInSight(const QRectF& frame) const;
    const ViewList& sourceViewsArray() const { return m_sourceViews; }
    const SourceList& sourcesArray() const { return m_sourcesArray; }

    // ---- Drags (the clip views' delegate) --------------------------------------------------------

    std::optional<QRectF> sourceView(BaseDraggedSourceView* view, const QRectF& dragRect, const QPointF& offset,
                                     int64_t handleType, QMouseEvent* event, int64_t state) override;
    QRectF correctionFrame(const QRectF& rect, const VESource& source, QMouseEvent* event);
    bool isCanChange(int64_t from, int64_t to) const;
    bool isExistLockTrack(int64_t from, int64_t to) const;
    void sourceViewMove(TrackSourceView* view, int64_t state);
    void sourceViewTrim(TrackSourceView* view, int64_t handleType, int64_t state);
    QRectF fetchTrimCoverViewFrame(TrackSourceView* view) const;
    ui::BottomLeftView* trimCoverView() const { return m_trimCoverView; }
    int64_t oldDraggedIndex() const { return m_oldDraggedIndex; }

    // ---- Snapping ----------------------------------------------------------------------------------

    const std::vector<VEAdsorptionItem>& fetchAnnotationAdsorptionPoints();
    QRectF sourceViewAdsorption(const QRectF& rect, int64_t handleType);
    const std::vector<VEAdsorptionItem>& adsorptionPoints() const { return m_adsorptionPoints; }
    bool isHeadAdsorption() const { return m_isHeadAdsorption; }
    bool isTailAdsorption() const { return m_isTailAdsorption; }

    // ---- Covered clips and the rubber band --------------------------------------------------------

    void changeOtherSourceViewFrameWithSourceViews(const ViewList& views, int64_t handleType, int64_t state);
    void selectedSourceViewWithFrame(const QRectF& box, int64_t state);
    bool isBoxToChoose() const { return m_isBoxToChoose; }
    BoxToChooseView* boxToChooseView() const { return m_boxToChooseView; }
    void mouseDown(QMouseEvent* event);
    void mouseDragged(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<VETrackItem> trackAt(int64_t row) const;
    bool isVideoRow(int64_t row) const;
    // Makes the views of the clips that came into sight and drops those that
    // left it; with `relayout` the views kept are placed again too.
    void updateViewsInSight(bool relayout);
    using ViewsByKind = std::array<ViewList, TrackSourceView::kKindCount>;
    // A view of the clip: one of `freed` of its kind, a kept one, or a new one.
    TrackSourceView* makeSourceView(const std::shared_ptr<VESource>& source, ViewsByKind* freed = nullptr);
    void removeSourceView(TrackSourceView* view);
    // Takes the view out of the list of views in sight; false when it was deleted (a kind never reused).
    bool releaseSourceView(TrackSourceView* view);
    // Moves a let-go view off the layer, where it shows nothing.
    void parkSourceView(TrackSourceView* view);
    void installHandlers(TrackSourceView* view);
    void sourceViewReport(TrackSourceView* view, QPointF offset, int64_t handleType, int64_t state);
    void dropRemainder(TrackSourceView* view);

    TrackList m_tracks;
    TrackList m_dataArray;
    ViewList m_sourceViews;
    // Views of clips that left sight, moved off the layer, by kind, for the clips that come into it.
    ViewsByKind m_spareViews;
    SourceList m_sourcesArray;
    double m_currentTime = 0;
    std::optional<QRectF> m_visibleArea;
    int64_t m_oldDraggedIndex = 0;
    ui::BottomLeftView* m_trimCoverView = nullptr;
    std::vector<VEAdsorptionItem> m_adsorptionPoints;
    bool m_isHeadAdsorption = false;
    bool m_isTailAdsorption = false;
    bool m_isBoxToChoose = false;
    QPointF m_startPonit;
    BoxToChooseView* m_boxToChooseView = nullptr;
    // The one drag in progress: the dragged view's frame at its start, the
    // views moving with it, and the other clips' views it may cover.
    QRectF m_moveStartFrame;
    std::vector<QPointer<TrackSourceView>> m_movingGroup;
    std::vector<QPointer<TrackSourceView>> m_otherViews;
};
