#include "Core/Player/VEThumbView.h"

#include "Core/Project/VESource.h"

#include <QPainter>

VEThumbView::VEThumbView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrame(frame);
}

void VEThumbView::setSource(const std::shared_ptr<VESource>& source)
{
    if (!source || !source->isClipSource() || source == m_source)
        return;
    m_source = source;
    updateImageWithState(3);
}

void VEThumbView::setWidthOfSeconds(double value)
{
    m_widthOfSeconds = value;
    updateImageWithState(2);
}

void VEThumbView::updateImageWithState(int64_t state)
{
    if (!m_source || m_source->duration() == 0 || m_widthOfSeconds == 0 || visibleRegion().isEmpty())
        return;
    ++m_refreshCount;
    m_lastState = state;
    update();
}

void VEThumbView::paintEvent(QPaintEvent*)
{
    if (!m_source || width() <= 0)
        return;
    QPainter painter(this);
    const int h = height();
    const int tile = std::max(1, h * 16 / 9);
    for (int x = 0; x < width(); x += tile) {
        painter.fillRect(QRect(x, 0, tile - 1, h), QColor(255, 255, 255, 28));
        painter.fillRect(QRect(x + tile / 4, h / 4, tile / 2, h / 2), QColor(255, 255, 255, 20));
    }
}
