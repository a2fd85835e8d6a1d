#include "platform/ui/LayerShapes.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Looks kept at once: a timeline shows a few kinds of clip, each in a few
// narrow widths.
constexpr size_t kLayerShapesKept = 48;
// The straight columns kept between the corners, drawn as many times as a
// wide layer needs.
constexpr int kLayerShapesMiddle = 32;
constexpr int kLayerShapesTallest = 2048;

bool layerShapesWhole(double value)
{
    return std::isfinite(value) && value == std::floor(value);
}

// The columns of each corner: the arc and the border that crosses it, and
// one more for the antialiased edge.
int layerShapesCorner(double borderWidth, double cornerRadius)
{
    return int(std::ceil(std::max(0.0, cornerRadius) + std::max(0.0, borderWidth))) + 1;
}

// Qt's raster engine hands a picture of more rows than this to its thread
// pool, whose start costs far more than the few thousand pixels of a tall
// layer's corner column.
constexpr int kLayerShapesBand = 64;

// The part of the kept picture at the point, a band of rows at a time.
void layerShapesDraw(QPainter& painter, QPoint at, const QImage& picture, const QRect& part)
{
    for (int top = 0; top < part.height(); top += kLayerShapesBand)
        painter.drawImage(at + QPoint(0, top), picture,
                          QRect(part.x(), part.y() + top, part.width(), std::min(kLayerShapesBand, part.height() - top)));
}

} // namespace

LayerShapes& LayerShapes::shared()
{
    static LayerShapes shapes;
    return shapes;
}

void LayerShapes::paintPath(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& border,
                            double borderWidth, double cornerRadius)
{
    const bool fill = background.isValid() && background.alpha() > 0;
    const bool stroke = borderWidth > 0 && border.isValid();
    if (!fill && !stroke)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = stroke ? borderWidth / 2 : 0;
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    if (fill)
        painter.fillPath(path, background);
    if (stroke)
        painter.strokePath(path, QPen(border, borderWidth));
    painter.restore();
}

const LayerShapes::Shape& LayerShapes::shape(int width, int height, const QColor& background, const QColor& border,
                                             double borderWidth, double cornerRadius)
{
    const QRgba64 fill = background.isValid() ? background.rgba64() : QRgba64::fromRgba64(0);
    const QRgba64 line = border.isValid() ? border.rgba64() : QRgba64::fromRgba64(0);
    for (auto it = m_shapes.begin(); it != m_shapes.end(); ++it) {
        if (it->width == width && it->height == height && it->background == fill && it->border == line &&
            it->borderWidth == borderWidth && it->cornerRadius == cornerRadius) {
            m_shapes.splice(m_shapes.begin(), m_shapes, it);
            return m_shapes.front();
        }
    }
    if (m_shapes.size() >= kLayerShapesKept)
        m_shapes.pop_back();
    Shape shape{width, height, fill, line, borderWidth, cornerRadius, QImage(), {}};
    shape.picture = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    shape.picture.fill(Qt::transparent);
    {
        QPainter painter(&shape.picture);
        paintPath(painter, QRectF(0, 0, width, height), background, border, borderWidth, cornerRadius);
    }
    const int middle = layerShapesCorner(borderWidth, cornerRadius);
    if (width > 2 * middle) {
        for (int y = 0; y < height; ++y) {
            const QRgb pixel = shape.picture.pixel(middle, y);
            if (qAlpha(pixel) != 255) {
                shape.runs.clear();
                break;
            }
            if (!shape.runs.empty() && shape.runs.back().color == pixel)
                ++shape.runs.back().rows;
            else
                shape.runs.push_back({y, 1, pixel});
        }
    }
    m_shapes.push_front(std::move(shape));
    return m_shapes.front();
}

bool LayerShapes::paint(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& border,
                        double borderWidth, double cornerRadius)
{
    // Kept for the main thread's views only, which is where a timeline paints.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || !painter.isActive() || !painter.device())
        return false;
    if (painter.device()->devicePixelRatioF() != 1 || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform transform = painter.combinedTransform();
    if (transform.type() > QTransform::TxTranslate || !layerShapesWhole(transform.dx()) ||
        !layerShapesWhole(transform.dy()))
        return false;
    if (!layerShapesWhole(rect.x()) || !layerShapesWhole(rect.y()) || !layerShapesWhole(rect.width()) ||
        !layerShapesWhole(rect.height()) || rect.width() < 1 || rect.height() < 1 ||
        rect.height() > kLayerShapesTallest || !std::isfinite(borderWidth) || !std::isfinite(cornerRadius))
        return false;
    const bool fill = background.isValid() && background.alpha() > 0;
    const bool stroke = borderWidth > 0 && border.isValid();
    if (!fill && !stroke)
        return true;
    const int x = int(rect.x());
    const int y = int(rect.y());
    const int width = int(rect.width());
    const int height = int(rect.height());
    if (cornerRadius <= 0 && !stroke) {
        // A square layer without a border covers its whole pixels.
        painter.fillRect(QRect(x, y, width, height), background);
        return true;
    }
    const int corner = layerShapesCorner(borderWidth, cornerRadius);
    if (width < 2 * corner) {
        const QImage& picture = shape(width, height, background, border, borderWidth, cornerRadius).picture;
        layerShapesDraw(painter, QPoint(x, y), picture, picture.rect());
        return true;
    }
    // A wide layer's columns between its corners are all alike: the kept
    // picture's middle column, drawn as far as the painter can draw (a row
    // of a long timeline runs far past the window).
    const int kept = 2 * corner + kLayerShapesMiddle;
    const Shape& made = shape(kept, height, background, border, borderWidth, cornerRadius);
    layerShapesDraw(painter, QPoint(x, y), made.picture, QRect(0, 0, corner, height));
    layerShapesDraw(painter, QPoint(x + width - corner, y), made.picture, QRect(kept - corner, 0, corner, height));
    QRect drawable = transform.inverted().mapRect(QRect(0, 0, painter.device()->width(), painter.device()->height()));
    if (painter.hasClipping())
        drawable &= painter.clipBoundingRect().toAlignedRect();
    const int from = std::max(x + corner, drawable.left());
    const int to = std::min(x + width - corner, drawable.right() + 1);
    if (from >= to)
        return true;
    if (!made.runs.empty()) {
        for (const Shape::Run& run : made.runs)
            painter.fillRect(QRect(from, y + run.top, to - from, run.rows), QColor::fromRgba(run.color));
        return true;
    }
    for (int left = from; left < to; left += kLayerShapesMiddle) {
        const int columns = std::min(kLayerShapesMiddle, to - left);
        layerShapesDraw(painter, QPoint(left, y), made.picture, QRect(corner, 0, columns, height));
    }
    return true;
}

} // namespace ui
