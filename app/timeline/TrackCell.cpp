/*
 * Keeps the state of one track row and derives its background from it. The setters for index,
 * lock, visibility, selection and options store their value and then call `updateBackgroundColor`,
 * which takes the shade from `rowColor`.
 */
#include "timeline/TrackCell.h"

#include "uikit/SystemColorManager.h"

#include "Core/Project/VETrackItem.h"

#include <QMouseEvent>

TrackCell::TrackCell(QWidget* parent) : BaseDraggedSourceView(parent)
{
    updateBackgroundColor();
}

void TrackCell::setTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    m_trackItem = trackItem;
    // A null track leaves the index, lock and visibility of the one before.
    if (!trackItem)
        return;
    setIndex(trackItem->trackIndex());
    setIsLock(trackItem->isLock());
    setIsVisibleTrack(trackItem->isVisible());
}

void TrackCell::setIndex(int64_t index)
{
    m_index = index;
    updateBackgroundColor();
}

void TrackCell::setIsLock(bool lock)
{
    m_isLock = lock;
    // Kept as the opposite of the lock; `rightMouseUp` reports nothing while it is false.
    m_isCanEdit = !lock;
    updateBackgroundColor();
}

void TrackCell::setIsVisibleTrack(bool visible)
{
    m_isVisibleTrack = visible;
    updateBackgroundColor();
}

void TrackCell::setIsSelected(bool selected)
{
    BaseDraggedSourceView::setIsSelected(selected);
    updateBackgroundColor();
}

void TrackCell::setCurrentOptions(int64_t options)
{
    // The moving look a row shows while its header is dragged; the colour does not change.
    m_shownOptions = options;
    updateBackgroundColor();
}

QColor TrackCell::rowColor() const
{
    const auto& colors = SystemColorManager::systemColorManager();
    // Lock wins over selection, and selection over the alternating shade, so a locked row looks
    // the same whether selected or not.
    if (m_isLock)
        return QColor(0, 0, 0, 128);
    if (isSelected())
        return colors.trackSelectedColor();
    return m_index % 2 != 0 ? colors.trackBG2() : colors.trackBG1();
}

void TrackCell::updateBackgroundColor()
{
    setBackgroundColor(rowColor());
}

void TrackCell::rightMouseUp(QMouseEvent* event)
{
    if (m_isCanEdit && m_rightMouseDown)
        m_rightMouseDown(this, m_trackItem, event);
}
