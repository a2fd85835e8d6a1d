/*
 * Keeps a set of graphics-scene handles in step with the clips under the current time and passes
 * their gesture reports on to one delegate. Changes of time, scale, picture rectangle, size and
 * selection end in updateSourceViewWithTime, which adds, removes and refreshes handles; changes of
 * the project's content go through reloadData, which first drops every handle. A handle is in up
 * to three collections: m_cacheViews and m_viewForSource from its making to the next reload,
 * m_visibleViews only while its clip is shown. Reports come back through the sourceView methods,
 * where the selection and the edit mode are applied before the delegate is called.
 */
#include "Core/Player/VEPlayerHandleView.h"

#include "Core/Parameters/VERenderParameter.h"
#include "Core/Player/VEAssetHandleView.h"
#include "Core/Player/VEMaskHandleView.h"
#include "Core/Player/VEMosaicHandleView.h"
#include "Core/Player/VEPreviewAdsorptionView.h"
#include "Core/Player/VEStickerHandleView.h"
#include "Core/Player/VETextHandleView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>

namespace {

// The handles' view: transparent, no frame, no scrolling, the scene y up
// over exactly its own rectangle. Presses on no handle travel on to the layer.
class HandleCanvasView : public QGraphicsView {
public:
    // The alignment pins the scene to the top-left corner and the two NoAnchor settings keep Qt
    // from shifting the view when its transform or size changes. Without them scene points and
    // layer points could drift apart. Both the view and its viewport are made translucent, because
    // the viewport is a widget that paints its own background.
    HandleCanvasView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setBackgroundBrush(Qt::NoBrush);
        setStyleSheet(QStringLiteral("background: transparent"));
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
        setRenderHint(QPainter::Antialiasing);
        setTransformationAnchor(QGraphicsView::NoAnchor);
        setResizeAnchor(QGraphicsView::NoAnchor);
    }

    // The scene rectangle and the flip both depend on the size, so they are set together with the
    // geometry. In a layer 300 high, scene y 0 lies on the bottom edge and y 300 on the top edge.
    void place(const QRect& rect)
    {
        setGeometry(rect);
        scene()->setSceneRect(0, 0, rect.width(), rect.height());
        setTransform(ui::bottomLeftSceneTransform(rect.height()));
    }
};

} // namespace

// Source types 2 and 5 are split further by subType, and an unlisted pair gets no handle: type 5
// with subType 8 gives Mosaic, with subType 9 Mask, and with subType 3 None.
VEPlayerHandleView::HandleKind VEPlayerHandleView::handleKindForSource(const VESource& source)
{
    switch (source.sourceType()) {
    case 1: return HandleKind::Asset;
    case 2: return source.subType() == 1 ? HandleKind::Asset : source.subType() == 2 ? HandleKind::Sticker
                                                                                      : HandleKind::None;
    case 4: return HandleKind::Text;
    case 5: return source.subType() == 8 ? HandleKind::Mosaic : source.subType() == 9 ? HandleKind::Mask
                                                                                       : HandleKind::None;
    default: return HandleKind::None;
    }
}

// The guide view is made after the canvas and raised, so guides are drawn over the handles. Both
// are children of this widget, which deletes them.
VEPlayerHandleView::VEPlayerHandleView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_scene = new QGraphicsScene(this);
    auto* canvas = new HandleCanvasView(m_scene, this);
    m_sourceContentView = canvas;
    canvas->place(rect());
    m_adsorptionContentView = new VEPreviewAdsorptionView(this);
    m_adsorptionContentView->raise();
}

// Handles are deleted at once here, while the scene still exists; the base destructor deletes the
// scene afterwards as a child.
VEPlayerHandleView::~VEPlayerHandleView()
{
    clearCache(true);
}

// Drops every handle made since the last reload. The collections are emptied first and the loop
// runs over a copy, so a call that comes back into this view during the loop finds no handle that
// is about to go. Removing an item from its scene hands its ownership to the caller, so the delete
// here is the only one. The selection is left alone.
void VEPlayerHandleView::clearCache(bool now)
{
    m_visibleViews.clear();
    m_viewForSource.clear();
    const QList<VESourceView*> views = m_cacheViews;
    m_cacheViews.clear();
    for (VESourceView* view : views) {
        view->setDelegate(nullptr);
        if (view->scene())
            view->scene()->removeItem(view);
        // A reload may come from a report of a handle whose gesture is still
        // running: the handle goes once that event is over.
        if (now)
            delete view;
        else
            view->deleteLater();
    }
}

// A null project gives scale 1.0 and, through reloadData, an empty layer. setScale still runs over
// the old tracks; reloadData then replaces them and their handles.
void VEPlayerHandleView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    setScale(project ? project->scale() : 1.0);
    reloadData();
}

void VEPlayerHandleView::setScale(double scale)
{
    m_scale = scale;
    updateSourceViewWithTime(m_currentTime);
}

// Handles that are made but not shown get the state too; those made later receive it in
// updateSourceViewWithTime.
void VEPlayerHandleView::setEditHandleModelState(int64_t state)
{
    m_editHandleModelState = state;
    for (VESourceView* view : m_cacheViews)
        view->setHandleModelState(state);
}

void VEPlayerHandleView::setPreviewRect(const QRectF& rect)
{
    m_previewRect = rect;
    placeGuides();
    updateSourceViewWithTime(m_currentTime);
}

// Only when both x and y are negative do the guides take the whole layer. A rectangle at (-20,
// -10) does so, one at (-20, 15) is used as it is. toAlignedRect rounds outwards, so no part of a
// fractional rectangle is cut off.
void VEPlayerHandleView::placeGuides()
{
    const QRectF frame = m_previewRect.x() < 0 && m_previewRect.y() < 0 ? QRectF(rect()) : m_previewRect;
    m_adsorptionContentView->setGeometry(frame.toAlignedRect());
}

// The canvas flip and the handles' y-up picture rectangle both come from the layer's height, so
// both are worked out again after a resize.
void VEPlayerHandleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    static_cast<HandleCanvasView*>(m_sourceContentView)->place(rect());
    placeGuides();
    updateSourceViewWithTime(m_currentTime);
}

// The state is not used: the handles depend on the time alone.
void VEPlayerHandleView::seekToTime(double time, int64_t)
{
    m_currentTime = time;
    updateSourceViewWithTime(time);
}

// Hides QWidget::update: called on this type it rebuilds the handles instead of scheduling a
// repaint.
void VEPlayerHandleView::update()
{
    reloadData();
}

void VEPlayerHandleView::reset()
{
    reloadData();
}

// The list is not read; every handle is rebuilt, whichever clips changed. updateTracks does the
// same.
void VEPlayerHandleView::updateSources(const QList<std::shared_ptr<VESource>>&)
{
    reloadData();
}

void VEPlayerHandleView::updateTracks(const QList<std::shared_ptr<VETrackItem>>&)
{
    reloadData();
}

// Runs two passes: the first, with an empty selection, deselects every shown handle, and the
// second selects the wanted ones. A clip selected both before and after thus gets
// setSelected(false) and then setSelected(true).
void VEPlayerHandleView::selectSources(const QList<std::shared_ptr<VESource>>& sources)
{
    m_multiSelectSources.clear();
    updateSourceViewWithTime(m_currentTime);
    m_multiSelectSources = sources;
    updateSourceViewWithTime(m_currentTime);
}

void VEPlayerHandleView::selectView(VESourceView* view)
{
    m_multiSelectSources.clear();
    updateSourceViewWithTime(m_currentTime);
    if (view && view->source())
        m_multiSelectSources = {view->source()};
    updateSourceViewWithTime(m_currentTime);
}

void VEPlayerHandleView::cancelAllSelect()
{
    m_multiSelectSources.clear();
    updateSourceViewWithTime(m_currentTime);
}

// Keeps only non-null tracks of type 1, so the update pass can use them without a check. The
// selection survives the reload: it holds clips, not handles, and the new handle of a selected
// clip is selected again.
void VEPlayerHandleView::reloadData()
{
    m_videoTracks.clear();
    clearCache(false);
    if (m_project)
        for (const auto& track : m_project->tracks())
            if (track && track->trackType() == 1)
                m_videoTracks.append(track);
    updateSourceViewWithTime(m_currentTime);
}

QList<std::shared_ptr<VESource>> VEPlayerHandleView::visibleSources() const
{
    QList<std::shared_ptr<VESource>> sources;
    for (VESourceView* view : m_visibleViews)
        sources.append(view->source());
    return sources;
}

// Searches the shown handles only. A handle that was taken off is found through m_viewForSource
// instead.
VESourceView* VEPlayerHandleView::sourceViewForSource(const std::shared_ptr<VESource>& source) const
{
    for (VESourceView* view : m_visibleViews)
        if (view->source() == source)
            return view;
    return nullptr;
}

VESourceView* VEPlayerHandleView::makeSourceView(const std::shared_ptr<VESource>& source)
{
    VESourceView* view = nullptr;
    switch (handleKindForSource(*source)) {
    case HandleKind::Asset: view = new VEAssetHandleView; break;
    case HandleKind::Sticker: view = new VEStickerHandleView; break;
    case HandleKind::Text: {
        auto* text = new VETextHandleView;
        text->setTextDelegate(this);
        view = text;
        break;
    }
    case HandleKind::Mosaic: view = new VEMosaicHandleView; break;
    case HandleKind::Mask: view = new VEMaskHandleView; break;
    case HandleKind::None: return nullptr;
    }
    return view;
}

// The handle stays in m_cacheViews and m_viewForSource, so the same object returns when its clip
// is shown again.
void VEPlayerHandleView::takeOff(VESourceView* view)
{
    if (view->scene())
        view->scene()->removeItem(view);
    m_visibleViews.removeAll(view);
}

// The order number only grows. If handles 1 and 2 are shown and the first goes and comes back, it
// gets 3 and lies above the second. The caller adds the handle to m_visibleViews.
void VEPlayerHandleView::showView(VESourceView* view)
{
    // Above every handle shown so far.
    view->setZValue(m_nextStackOrder++);
    m_scene->addItem(view);
}

// Brings the shown handles in line with the given time. It can be repeated for the same time: a
// handle already shown is refreshed, not added twice. New handles stack in track order, then in
// clip order within the track.
void VEPlayerHandleView::updateSourceViewWithTime(double time)
{
    // The handles take the picture rectangle y up, as the scene is.
    const QRectF preview = ui::frameFromWidgetRect(m_previewRect, height());
    for (const auto& track : m_videoTracks) {
        if (!track->isVisible()) {
            for (const auto& source : track->sources())
                if (VESourceView* view = sourceViewForSource(source))
                    takeOff(view);
            continue;
        }
        for (const auto& source : track->sources()) {
            if (!source)
                continue;
            // The end is exclusive, so clips that touch never overlap: with spans 0 to 2 and 2 to
            // 5, time 2 shows only the second.
            const bool visible = source->startTime() <= time && time < source->endTime()
                                 && canVisibleWithSource(*source);
            VESourceView* view = sourceViewForSource(source);
            if (!visible || handleKindForSource(*source) == HandleKind::None) {
                if (view)
                    takeOff(view);
                continue;
            }
            if (view) {
                // A handle that took itself off the canvas comes back.
                if (view->scene() != m_scene)
                    showView(view);
                view->setScale(static_cast<float>(m_scale));
                view->updateWithTime(time);
            } else {
                // Gives null for a clip that has had no handle since the last reload; otherwise
                // the earlier handle is reused, with its delegate and clip already set.
                view = m_viewForSource.value(source.get());
                const bool made = !view;
                if (made) {
                    view = makeSourceView(source);
                    if (!view)
                        continue;
                    m_viewForSource.insert(source.get(), view);
                    m_cacheViews.append(view);
                }
                showView(view);
                if (made) {
                    // The delegate comes before the clip, so a report made while the clip is being
                    // set already reaches this layer.
                    view->setDelegate(this);
                    view->setSource(source);
                }
                view->setScale(static_cast<float>(m_scale));
                view->setHandleModelState(m_editHandleModelState);
                m_visibleViews.append(view);
                view->updateWithTime(time);
            }
            view->setPreviewRect(preview);
            view->setSelected(m_multiSelectSources.contains(source));
        }
    }
}

// Clips of type 4 and 5 need no file, so for them only the hidden flag counts: a text clip with an
// empty path still gets its handle. The restriction to clip sources is applied last and holds for
// every type.
bool VEPlayerHandleView::canVisibleWithSource(const VESource& source) const
{
    bool visible = source.isFileExist() && !source.hidden() && !source.filePath().isEmpty();
    if (source.sourceType() == 4 || source.sourceType() == 5)
        visible = !source.hidden();
    if (m_supportOperationSourceType == 1)
        visible = visible && source.isClipSource();
    return visible;
}

void VEPlayerHandleView::mousePressEvent(QMouseEvent* event)
{
    // A click outside every handle: nothing is selected any more.
    cancelAllSelect();
    if (m_delegate)
        m_delegate->playerHandleViewDidSelectSources(this, {}, 3);
    // Accepting the press keeps it from going on to the parent widget.
    event->accept();
}

// ---- Handle reports -------------------------------------------------------------------------

void VEPlayerHandleView::sourceViewDidSelectSource(VESourceView* view, const std::shared_ptr<VESource>&,
                                                   int64_t state)
{
    if (m_editHandleModelState == 0)
        return;
    if (state == 1)
        selectView(view);
    // The delegate is handed a list of its own: what it does with the
    // selection (the viewer selects its current clip again) replaces this
    // view's list, and with it the clips it held.
    const QList<std::shared_ptr<VESource>> selected = m_multiSelectSources;
    if (m_delegate)
        m_delegate->playerHandleViewDidSelectSources(this, selected, state);
}

// Hands over the crop before the gesture first, then the current one. Either is null when its clip
// or the clip's render parameter is missing.
void VEPlayerHandleView::reportCropChange(const std::shared_ptr<VESource>& source,
                                          const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (!m_delegate)
        return;
    auto cropOf = [](const std::shared_ptr<VESource>& clip) -> std::shared_ptr<VECropFilter> {
        if (!clip || !clip->renderParameter())
            return nullptr;
        return clip->renderParameter()->cropFilter();
    };
    m_delegate->playerHandleViewCropRectChange(this, source, cropOf(originSource), cropOf(source), state);
}

// Mode 2 reports a move and mode 3 a crop change; in other modes the gesture is dropped.
void VEPlayerHandleView::sourceViewMoveSource(VESourceView* view, const std::shared_ptr<VESource>& source,
                                              const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_editHandleModelState == 2) {
        const QList<std::shared_ptr<VESource>> selected = m_multiSelectSources;
        if (m_delegate)
            m_delegate->playerHandleViewMoveSource(this, source, selected, originSource, state);
        // State 3 clears the guides, any other state shows those the handle asks for. The handle
        // still exists here even if the delegate caused a reload, since reloadData frees handles
        // through deleteLater.
        m_adsorptionContentView->setAdsorptionOptions(state == 3 ? 0 : view->adsorptionOptions());
    } else if (m_editHandleModelState == 3) {
        reportCropChange(source, originSource, state);
    }
}

void VEPlayerHandleView::sourceViewScaleSource(VESourceView*, const std::shared_ptr<VESource>& source,
                                               const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_editHandleModelState == 2) {
        if (m_delegate)
            m_delegate->playerHandleViewScaleSource(this, source, originSource, state);
    } else if (m_editHandleModelState == 3) {
        reportCropChange(source, originSource, state);
    }
}

// The edit mode is not consulted here, nor for delete and edit reports, unlike moving and scaling.
void VEPlayerHandleView::sourceViewRotateSource(VESourceView*, const std::shared_ptr<VESource>& source,
                                                const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->playerHandleViewRotateSource(this, source, originSource, state);
}

void VEPlayerHandleView::sourceViewDeleteSource(VESourceView*, const std::shared_ptr<VESource>& source,
                                                int64_t state)
{
    if (m_delegate)
        m_delegate->playerHandleViewDeleteSource(this, source, state);
}

void VEPlayerHandleView::sourceViewEditSource(VESourceView*, const std::shared_ptr<VESource>& source, int64_t state)
{
    if (m_delegate)
        m_delegate->playerHandleViewEditSource(this, source, state);
}
