/*
 * Paints a marker's tinted flag and turns mouse events into calls on an optional delegate. A
 * double click reaches the delegate as click, release, click, release and then the double-click
 * call, with m_secondClick carrying the fact from the second press to its release.
 */
#include "timeline/TrackMarkItemView.h"

#include "projects/TrackMark.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TrackMarkItemView::TrackMarkItemView(QWidget* parent) : BottomLeftView(parent) {}

QPixmap TrackMarkItemView::changeImageColor(const QPixmap& image, const QColor& color)
{
    // The copy detaches when it is painted on, so the caller's image stays as it was. SourceAtop
    // keeps the alpha already there: an edge pixel of alpha 128 filled with opaque red becomes red
    // at alpha 128.
    QPixmap tinted = image;
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(tinted.rect(), color);
    return tinted;
}

void TrackMarkItemView::setTrackMark(const std::shared_ptr<TrackMark>& mark)
{
    m_trackMark = mark;
    QPixmap flag = ui::imageNamed(QStringLiteral("ic_trackMark_fill"));
    if (flag.isNull()) {
        // Without the picture the flag is a pennant of the same size.
        flag = QPixmap(10, 14);
        // A new pixmap's content is undefined, so the corners beside the pennant's point have to
        // be cleared first.
        flag.fill(Qt::transparent);
        QPainter painter(&flag);
        QPainterPath pennant;
        pennant.moveTo(0, 0);
        pennant.lineTo(10, 0);
        pennant.lineTo(10, 10);
        pennant.lineTo(5, 14);
        pennant.lineTo(0, 10);
        pennant.closeSubpath();
        painter.fillPath(pennant, Qt::white);
    }
    const QColor color = mark && mark->markColor.isValid() ? mark->markColor : QColor(Qt::transparent);
    m_image = changeImageColor(flag, color);
    update();
}

void TrackMarkItemView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_image);
}

void TrackMarkItemView::mousePressEvent(QMouseEvent* event)
{
    m_secondClick = false;
    if (m_delegate)
        m_delegate->trackMarkItemViewDidClicked(this, event);
}

void TrackMarkItemView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click as its own event.
    m_secondClick = true;
    if (m_delegate)
        m_delegate->trackMarkItemViewDidClicked(this, event);
}

void TrackMarkItemView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton && m_delegate)
        m_delegate->trackMarkItemDidMosueDrag(this, event);
}

void TrackMarkItemView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_delegate)
        return;
    m_delegate->trackMarkItemDidMouseUp(this, event);
    // Comes after trackMarkItemDidMouseUp(), so the delegate has seen the press end before it
    // handles the double click.
    if (m_secondClick)
        m_delegate->trackMarkItemViewDidDoubleClicked(this);
    m_secondClick = false;
}
