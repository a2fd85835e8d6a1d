/*
 * display() stores a frame and repaints before it returns, while setDisplayBuffer() only stores it
 * for some later paint. Each paint clears the view, then places a BGRA32 frame with drawRect(),
 * which works in device pixels from the bottom-left corner. paintEvent() turns that rectangle into
 * top-left logical coordinates for the painter.
 */
#include "recorders/devices/PlayerView.h"

#include <QImage>
#include <QPainter>

#include <cmath>

PlayerView::PlayerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PlayerView::display(const std::shared_ptr<BufferObject>& buffer)
{
    m_displayBuffer = buffer;
    repaint();
}

QSize PlayerView::drawableSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

QRect PlayerView::drawRect(const QSize& buffer, const QSize& drawable)
{
    // A height of 0 gives infinity or NaN and a width of 0 gives 0; the check below stops them all
    // before `a` is used as a divisor.
    const float a = float(buffer.width()) / float(buffer.height());
    if (!std::isfinite(a) || a <= 0)
        return {};
    const int W = drawable.width();
    const int H = drawable.height();
    int dw = 0;
    int dh = 0;
    // The tighter side fills the drawable: 200x100 in 400x400 has a = 2 > 1, so dw = 400, dh = 200
    // and y = 100.
    if (a > float(W) / float(H)) {
        dw = W;
        dh = int(float(dw) / a);
    } else {
        dh = H;
        dw = int(float(dh) * a);
    }
    // Halves go to the even neighbour, as the default rounding does.
    const int x = int(std::nearbyint((W - dw) / 2.0));
    const int y = int(std::nearbyint((H - dh) / 2.0));
    return QRect(x, y, dw, dh);
}

void PlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode overwrites instead of blending; with the default mode the transparent fill would
    // leave the old pixels standing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    const media::PixelBufferPtr buffer = m_displayBuffer ? m_displayBuffer->pixBuffer() : nullptr;
    if (!buffer || buffer->pixelFormatType() != media::PixelFormatType::BGRA32)
        return;
    // Held until the drawing is done, as the image below reads this memory directly; a return
    // added in between would have to unlock first.
    buffer->lockBaseAddress(media::PixelBuffer::LockReadOnly);
    const QSize drawable = drawableSize();
    const QRect bottomLeft = drawRect(QSize(buffer->width(), buffer->height()), drawable);
    if (!bottomLeft.isEmpty()) {
        // The picture is read in place, no copy of its pixels.
        const QImage picture(buffer->baseAddress(), buffer->width(), buffer->height(), qsizetype(buffer->bytesPerRow()),
                             QImage::Format_ARGB32);
        const QRect pixels(bottomLeft.x(), drawable.height() - bottomLeft.y() - bottomLeft.height(), bottomLeft.width(),
                           bottomLeft.height());
        const double dpr = devicePixelRatioF();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(pixels.x() / dpr, pixels.y() / dpr, pixels.width() / dpr, pixels.height() / dpr),
                          picture);
    }
    buffer->unlockBaseAddress(media::PixelBuffer::LockReadOnly);
}
