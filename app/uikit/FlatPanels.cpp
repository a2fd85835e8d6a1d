#include "uikit/FlatPanels.h"

#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace uikit {

QPainterPath roundedPanelPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // Corners that do not fit both in the width and in the height are square.
    if (radius <= 0 || 2 * radius > rect.width() || 2 * radius > rect.height()) {
        path.addRect(rect);
        return path;
    }
    const qreal r = radius;
    const qreal left = rect.x(), top = rect.y(), right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
    // Clockwise from the top edge, each corner an arc of its own square.
    path.moveTo(left + r, top);
    path.lineTo(right - r, top);
    path.arcTo(right - 2 * r, top, 2 * r, 2 * r, 90, -90);
    path.lineTo(right, bottom - r);
    path.arcTo(right - 2 * r, bottom - 2 * r, 2 * r, 2 * r, 0, -90);
    path.lineTo(left + r, bottom);
    path.arcTo(left, bottom - 2 * r, 2 * r, 2 * r, 270, -90);
    path.lineTo(left, top + r);
    path.arcTo(left, top, 2 * r, 2 * r, 180, -90);
    return path;
}

namespace {

// The one opaque colour the nearest ancestor of `widget` that fills its
// background (else the window) fills it with, if it is one.
std::optional<QColor> solidGround(const QWidget* widget)
{
    const QWidget* ground = widget ? widget->parentWidget() : nullptr;
    while (ground && !ground->autoFillBackground() && !ground->isWindow())
        ground = ground->parentWidget();
    if (!ground)
        return std::nullopt;
    const QBrush brush = ground->palette().brush(ground->backgroundRole());
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return std::nullopt;
    return brush.color();
}

// The corners of a panel of the radius over the ground: a square twice the
// corner wide whose quarters are the four corners of the outline, filled
// smoothed as fillPanel's outline fills them. Every panel of that radius and
// those colours has these corners, so each is drawn once and copied from then
// on: an outline filled through a clip of its corners costs more than the
// rest of the panel.
const QImage& panelCorners(qreal radius, int corner, const QColor& fill, const QColor& ground)
{
    struct Key {
        qreal radius;
        QRgb fill, ground;
        bool operator==(const Key& other) const
        {
            return radius == other.radius && fill == other.fill && ground == other.ground;
        }
    };
    struct Made {
        Key key;
        QImage corners;
    };
    // A window shows few kinds of panel: the last few made are kept.
    static std::vector<Made> made;
    const Key key{radius, fill.rgba(), ground.rgba()};
    for (const Made& kept : made)
        if (kept.key == key)
            return kept.corners;
    QImage corners(2 * corner, 2 * corner, QImage::Format_RGB32);
    corners.fill(ground);
    {
        QPainter painter(&corners);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedPanelPath(QRectF(corners.rect()), radius), fill);
    }
    if (made.size() >= 16)
        made.erase(made.begin());
    made.push_back({key, corners});
    return made.back().corners;
}

// Whether images drawn by `painter` land pixel for pixel on the device: whole
// pixels, copied over what is there.
bool copiesPixelForPixel(const QPainter& painter)
{
    const QTransform to = painter.deviceTransform();
    return to.type() <= QTransform::TxTranslate && to.dx() == std::floor(to.dx()) && to.dy() == std::floor(to.dy())
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0
        && painter.device() && painter.device()->devicePixelRatio() == 1;
}

} // namespace

QColor colorOverGround(const QWidget* widget, const QColor& fill)
{
    if (fill.alpha() == 255 || !widget)
        return fill;
    const std::optional<QColor> ground = solidGround(widget);
    if (!ground)
        return fill;
    // Blended as the paint engine blends it onto the window, so the colour is the one it would have drawn.
    static QHash<QPair<QRgb, QRgb>, QRgb> made;
    const QPair<QRgb, QRgb> key(ground->rgba(), fill.rgba());
    auto found = made.constFind(key);
    if (found == made.constEnd()) {
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(*ground);
        {
            QPainter painter(&pixel);
            painter.fillRect(QRect(0, 0, 1, 1), fill);
        }
        if (made.size() > 64)
            made.clear();
        found = made.insert(key, pixel.pixel(0, 0));
    }
    return QColor::fromRgb(*found);
}

void fillPanel(QPainter& painter, const QWidget* onto, const QRect& rect, const QColor& fill, qreal radius)
{
    const QPainterPath outline = roundedPanelPath(QRectF(rect), radius);
    const QColor solid = colorOverGround(onto, fill);
    const bool square = outline.elementCount() == 5;
    const int corner = square ? 0 : int(std::ceil(radius));
    painter.save();
    if (solid != fill || fill.alpha() == 255) {
        // Whole pixels inside the outline: the straight edges lie on pixel borders.
        painter.fillRect(rect.adjusted(corner, 0, -corner, 0), solid);
        painter.fillRect(rect.adjusted(0, corner, 0, -corner), solid);
        if (square) {
            painter.restore();
            return;
        }
        const std::optional<QColor> ground = solidGround(onto);
        if (ground && copiesPixelForPixel(painter)) {
            const QImage& corners = panelCorners(radius, corner, fill, *ground);
            const int right = rect.right() - corner + 1, bottom = rect.bottom() - corner + 1;
            painter.drawImage(rect.topLeft(), corners, QRect(0, 0, corner, corner));
            painter.drawImage(QPoint(right, rect.top()), corners, QRect(corner, 0, corner, corner));
            painter.drawImage(QPoint(rect.left(), bottom), corners, QRect(0, corner, corner, corner));
            painter.drawImage(QPoint(right, bottom), corners, QRect(corner, corner, corner, corner));
            painter.restore();
            return;
        }
        QRegion corners;
        corners += QRect(rect.left(), rect.top(), corner, corner);
        corners += QRect(rect.right() - corner + 1, rect.top(), corner, corner);
        corners += QRect(rect.left(), rect.bottom() - corner + 1, corner, corner);
        corners += QRect(rect.right() - corner + 1, rect.bottom() - corner + 1, corner, corner);
        painter.setClipRegion(corners, Qt::IntersectClip);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, fill);
    painter.restore();
}

} // namespace uikit

FilledButton::FilledButton(const QColor& fill, qreal radius, const QColor& title, QWidget* parent)
    : QPushButton(parent), fill_(fill), radius_(radius), title_(title)
{
}

void FilledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    uikit::fillPanel(painter, this, rect(), fill_, radius_);
    painter.setPen(title_);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

ThinScrollBar::ThinScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QSize ThinScrollBar::sizeHint() const
{
    return orientation() == Qt::Vertical ? QSize(thickness, 2 * minimumHandle) : QSize(2 * minimumHandle, thickness);
}

QRect ThinScrollBar::handleRect() const
{
    const bool vertical = orientation() == Qt::Vertical;
    const int length = vertical ? height() : width();
    int handle = length;
    if (maximum() != minimum()) {
        const qint64 range = qint64(maximum()) - minimum();
        handle = int(qint64(pageStep()) * length / (range + pageStep()));
        if (handle < minimumHandle || range > INT_MAX / 2)
            handle = minimumHandle;
        handle = std::min(handle, length);
    }
    const int start =
        QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), length - handle, invertedAppearance());
    return vertical ? QRect(0, start, width(), handle) : QRect(start, 0, handle, height());
}

void ThinScrollBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    uikit::fillPanel(painter, this, handleRect(), QColor(255, 255, 255, 60), thickness / 2.0);
}

int ThinScrollBar::valueAt(int position) const
{
    const QRect handle = handleRect();
    const bool vertical = orientation() == Qt::Vertical;
    const int span = (vertical ? height() - handle.height() : width() - handle.width());
    return QStyle::sliderValueFromPosition(minimum(), maximum(), position, std::max(span, 0), invertedAppearance());
}

void ThinScrollBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || maximum() == minimum()) {
        event->ignore();
        return;
    }
    const QRect handle = handleRect();
    const bool vertical = orientation() == Qt::Vertical;
    const QPoint at = event->position().toPoint();
    const int along = vertical ? at.y() : at.x();
    if (handle.contains(at)) {
        // The handle follows the pointer from where it was taken.
        grabOffset_ = along - (vertical ? handle.y() : handle.x());
        setSliderDown(true);
        return;
    }
    // Beside the handle a press pages towards the pointer, and keeps paging while held.
    const bool before = along < (vertical ? handle.y() : handle.x());
    const SliderAction step = before ? SliderPageStepSub : SliderPageStepAdd;
    triggerAction(step);
    setRepeatAction(step);
}

void ThinScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    if (grabOffset_ < 0)
        return;
    const QPoint at = event->position().toPoint();
    setSliderPosition(valueAt((orientation() == Qt::Vertical ? at.y() : at.x()) - grabOffset_));
}

void ThinScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setRepeatAction(SliderNoAction);
    if (grabOffset_ >= 0) {
        grabOffset_ = -1;
        setSliderDown(false);
    }
}

RoundedLineEdit::RoundedLineEdit(const QColor& fill, qreal radius, QWidget* parent)
    : QLineEdit(parent), fill_(fill), radius_(radius)
{
    setFrame(false);
    // The field's own panel stays clear: the fill below is its ground.
    QPalette look = palette();
    look.setColor(QPalette::Base, Qt::transparent);
    setPalette(look);
}

void RoundedLineEdit::setTextColor(const QColor& color)
{
    QPalette look = palette();
    look.setColor(QPalette::Text, color);
    QColor hint = color;
    hint.setAlpha((color.alpha() + 1) / 2);
    look.setColor(QPalette::PlaceholderText, hint);
    setPalette(look);
}

QSize RoundedLineEdit::sizeHint() const
{
    // As the field measures itself, one point of margin above and below the
    // text and two beside it, less what the style would add for a frame.
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = textMargins();
    return {metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 4 + margins.left() + margins.right(),
            std::max(metrics.height(), 14) + 2 + margins.top() + margins.bottom()};
}

QSize RoundedLineEdit::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = textMargins();
    return {metrics.maxWidth() + margins.left() + margins.right(),
            metrics.height() + std::max(2, metrics.leading()) + margins.top() + margins.bottom()};
}

void RoundedLineEdit::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        uikit::fillPanel(painter, this, rect(), fill_, radius_);
    }
    QLineEdit::paintEvent(event);
}
