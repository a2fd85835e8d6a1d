#include "Core/Player/VEPlayerHandleView.h"

#include "Core/Player/VEPreviewAdsorptionView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"

#include <QMouseEvent>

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

VEPlayerHandleView::VEPlayerHandleView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_sourceContentView = new QWidget(this);
    m_sourceContentView->setAttribute(Qt::WA_TranslucentBackground);
    m_sourceContentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_adsorptionContentView = new VEPreviewAdsorptionView(this);
    m_adsorptionContentView->raise();
}

VEPlayerHandleView::~VEPlayerHandleView() = default;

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

void VEPlayerHandleView::setPreviewRect(const QRectF& rect)
{
    m_previewRect = rect;
    placeGuides();
    updateSourceViewWithTime(m_currentTime);
}

void VEPlayerHandleView::placeGuides()
{
    const QRectF frame = m_previewRect.x() < 0 && m_previewRect.y() < 0 ? QRectF(rect()) : m_previewRect;
    m_adsorptionContentView->setGeometry(frame.toAlignedRect());
}

void VEPlayerHandleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_sourceContentView->setGeometry(rect());
    placeGuides();
    updateSourceViewWithTime(m_currentTime);
}

void VEPlayerHandleView::seekToTime(double time, int64_t)
{
    m_currentTime = time;
    updateSourceViewWithTime(time);
}

void VEPlayerHandleView::update()
{
    reloadData();
}

void VEPlayerHandleView::reset()
{
    reloadData();
}

void VEPlayerHandleView::updateSources(const QList<std::shared_ptr<VESource>>&)
{
    reloadData();
}

void VEPlayerHandleView::updateTracks(const QList<std::shared_ptr<VETrackItem>>&)
{
    reloadData();
}

void VEPlayerHandleView::selectSources(const QList<std::shared_ptr<VESource>>& sources)
{
    m_multiSelectSources.clear();
    updateSourceViewWithTime(m_currentTime);
    m_multiSelectSources = sources;
    updateSourceViewWithTime(m_currentTime);
}

void VEPlayerHandleView::cancelAllSelect()
{
    m_multiSelectSources.clear();
    updateSourceViewWithTime(m_currentTime);
}

void VEPlayerHandleView::reloadData()
{
    m_videoTracks.clear();
    m_visibleSources.clear();
    if (m_project)
        for (const auto& track : m_project->tracks())
            if (track && track->trackType() == 1)
                m_videoTracks.append(track);
    updateSourceViewWithTime(m_currentTime);
}

void VEPlayerHandleView::updateSourceViewWithTime(double time)
{
    QList<std::shared_ptr<VESource>> visible;
    for (const auto& track : m_videoTracks) {
        if (!track->isVisible())
            continue;
        for (const auto& source : track->sources())
            if (source && source->startTime() <= time && time < source->endTime() && canVisibleWithSource(*source)
                && handleKindForSource(*source) != HandleKind::None)
                visible.append(source);
    }
    m_visibleSources = visible;
}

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
    event->accept();
}
