/*
 * Keeps the model and routes both setFrame and Qt's resize events to layoutControl, which
 * subclasses override.
 */
#include "Core/Player/VEEditToolItemView.h"

#include "Core/Player/VEEditToolItem.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QResizeEvent>

VEEditToolItemView::VEEditToolItemView(std::shared_ptr<VEEditToolItem> item, QWidget* parent)
    : QWidget(parent), m_item(std::move(item))
{
}

VEEditToolItemView::~VEEditToolItemView() = default;

QRectF VEEditToolItemView::frame() const
{
    if (!parentWidget())
        return QRectF(0, 0, width(), height());
    return ui::frame(this);
}

void VEEditToolItemView::setFrame(const QRectF& frame)
{
    if (parentWidget())
        ui::setFrame(this, frame);
    else
        resize(std::max(0, int(frame.width())), std::max(0, int(frame.height())));
    // Qt sends no resize event for an unchanged size and delays it for a hidden widget, so the
    // control is laid out here at once.
    layoutControl();
}

void VEEditToolItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControl();
}
