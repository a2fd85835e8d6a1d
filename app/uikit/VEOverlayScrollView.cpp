/*
 * Keeps an overlay scroller and the hidden real scroll bar in step through signals in both
 * directions. The real bar passes on its range and value, and the overlay passes back the user's
 * scrolling. The exchange ends by itself because setValue signals only a changed value.
 */
#include "uikit/VEOverlayScrollView.h"

#include "uikit/ZBaseScroller.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

VEOverlayScrollView::VEOverlayScrollView(QWidget* parent)
    : QScrollArea(parent), scroller_(new ZBaseScroller(Qt::Vertical, this))
{
    setFrameShape(QFrame::NoFrame);
    // The content takes the whole width; the overlay scroller mirrors the real one.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* real = verticalScrollBar();
    connect(real, &QScrollBar::rangeChanged, scroller_, &QScrollBar::setRange);
    connect(real, &QScrollBar::valueChanged, scroller_, &QScrollBar::setValue);
    connect(scroller_, &QScrollBar::valueChanged, real, &QScrollBar::setValue);
    scroller_->setFixedWidth(15);
    // No content widget is set yet, so this starts at 0. A value given later through
    // setHeaderOffset takes effect at the next tile().
    headerOffset_ = tableHeaderOffsetFromSuperview();
}

qint64 VEOverlayScrollView::tableHeaderOffsetFromSuperview() const
{
    const QTableView* table = qobject_cast<const QTableView*>(widget());
    // The content may be the table itself or a widget holding one.
    if (!table)
        table = widget() ? widget()->findChild<QTableView*>() : nullptr;
    if (!table || !table->horizontalHeader() || table->horizontalHeader()->isHidden())
        return 0;
    return qint64(table->horizontalHeader()->height());
}

void VEOverlayScrollView::tile()
{
    const int w = scroller_->width();
    scroller_->setGeometry(width() - w, int(headerOffset_), w, std::max(0, height() - int(headerOffset_)));
    scroller_->raise();
}

void VEOverlayScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    tile();
}
