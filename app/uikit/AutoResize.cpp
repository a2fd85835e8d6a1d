#include "uikit/AutoResize.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/SystemFontManager.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <limits>
#include <memory>

namespace uikit {

namespace {

const char kMaskProperty[] = "tavloAutoresizingMask";
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

QRectF yUp(const QWidget* view)
{
    return ui::frame(view);
}

// A bound Qt can lay text out in: infinity becomes a very large width.
qreal layoutBound(qreal value)
{
    return std::isfinite(value) ? value : 1e7;
}

QSizeF boundsFromMask(const QWidget* control)
{
    const int mask = autoresizingMask(control);
    const QRectF frame = yUp(control);
    const bool widthPinned = !(mask & (kViewMinXMargin | kViewMaxXMargin)) && (mask & kViewWidthSizable);
    const bool heightPinned = !(mask & (kViewMinYMargin | kViewMaxYMargin)) && (mask & kViewHeightSizable);
    return QSizeF(widthPinned ? frame.width() : kUnbounded, heightPinned ? frame.height() : kUnbounded);
}

} // namespace

void setAutoresizingMask(QWidget* view, int mask)
{
    if (view)
        view->setProperty(kMaskProperty, mask);
}

int autoresizingMask(const QWidget* view)
{
    return view ? view->property(kMaskProperty).toInt() : 0;
}

float ar_minX(const QWidget* view) { return float(yUp(view).left()); }
float ar_maxX(const QWidget* view) { return float(yUp(view).left() + yUp(view).width()); }
float ar_minY(const QWidget* view) { return float(yUp(view).top()); }
float ar_maxY(const QWidget* view) { return float(yUp(view).top() + yUp(view).height()); }
float ar_width(const QWidget* view) { return float(yUp(view).width()); }
float ar_height(const QWidget* view) { return float(yUp(view).height()); }
float ar_midX(const QWidget* view) { return float(yUp(view).center().x()); }
float ar_midY(const QWidget* view) { return float(yUp(view).center().y()); }

QSizeF tv_sizeThatFits(const QTextEdit* view, const QSizeF& bounds)
{
    if (!view || view->document()->isEmpty())
        return QSizeF(0, 0);
    std::unique_ptr<QTextDocument> doc(view->document()->clone());
    doc->setDocumentMargin(0);
    QFont font = view->font();
    if (font.family().isEmpty()) {
        const QFont helvetica(QStringLiteral("Helvetica Neue"));
        font = QFontDatabase::families().contains(helvetica.family()) ? helvetica : systemFontOfSize(13);
    }
    doc->setDefaultFont(font);
    if (std::isfinite(bounds.width()))
        doc->setTextWidth(bounds.width());
    QSizeF size = doc->size();
    if (!std::isfinite(bounds.width()))
        size.setWidth(doc->idealWidth());
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

QSizeF sizeThatFits(const QWidget* control, const QSizeF& bounds)
{
    if (!control)
        return {};
    if (auto view = qobject_cast<const QTextEdit*>(control))
        return tv_sizeThatFits(view, bounds);
    if (auto label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty())
            return QSizeF(0, QFontMetricsF(label->font()).height());
        const QFontMetricsF metrics(label->font());
        const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRectF box(0, 0, layoutBound(bounds.width()), layoutBound(bounds.height()));
        const QRectF used = metrics.boundingRect(box, flags, label->text());
        return QSizeF(std::ceil(used.width()), std::ceil(used.height()));
    }
    const QSize hint = control->sizeHint();
    return QSizeF(std::min<qreal>(hint.width(), layoutBound(bounds.width())),
                  std::min<qreal>(hint.height(), layoutBound(bounds.height())));
}

QSizeF aspectFitSize(const QWidget* control)
{
    return sizeThatFits(control, boundsFromMask(control));
}

QSizeF aspectFitSizeInWidth(const QWidget* control, float width)
{
    return sizeThatFits(control, QSizeF(width, std::numeric_limits<double>::max()));
}

QSizeF aspectFitSizeInHeight(const QWidget* control, float height)
{
    return sizeThatFits(control, QSizeF(std::numeric_limits<double>::max(), height));
}

QSizeF aspectFitSizeInSize(const QWidget* control, const QSizeF& size)
{
    return sizeThatFits(control, size);
}

void autoSizeFit(QWidget* control)
{
    if (!control)
        return;
    const QSizeF fitted = aspectFitSizeInSize(control, boundsFromMask(control));
    const float w = float(fitted.width()), h = float(fitted.height());
    const int mask = autoresizingMask(control);
    const float minX = ar_minX(control), midX = ar_midX(control), maxX = ar_maxX(control);
    const float minY = ar_minY(control), midY = ar_midY(control), maxY = ar_maxY(control);

    float left, right, bottom, top;
    const bool leftFlexible = mask & kViewMinXMargin, rightFlexible = mask & kViewMaxXMargin;
    if (!leftFlexible && !rightFlexible) {
        left = minX;
        right = (mask & kViewWidthSizable) ? maxX : minX + w;
    } else if (rightFlexible && !leftFlexible) {
        left = minX;
        right = minX + w;
    } else if (leftFlexible && !rightFlexible) {
        right = maxX;
        left = maxX - w;
    } else {
        left = midX - w / 2;
        right = midX + w / 2;
    }
    const bool bottomFlexible = mask & kViewMinYMargin, topFlexible = mask & kViewMaxYMargin;
    if (!bottomFlexible && !topFlexible) {
        top = maxY;
        bottom = (mask & kViewHeightSizable) ? minY : maxY - h;
    } else if (bottomFlexible && !topFlexible) {
        top = maxY;
        bottom = maxY - h;
    } else if (topFlexible && !bottomFlexible) {
        bottom = minY;
        top = minY + h;
    } else {
        bottom = midY - h / 2;
        top = midY + h / 2;
    }
    ui::setFrame(control, QRectF(left, bottom, right - left, top - bottom));
}

void placeOnScreen(QWidget* window, const QSize& wanted, int frameHeight)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize size = wanted.boundedTo(area.size() - QSize(0, frameHeight)).expandedTo(window->minimumSize());
    window->resize(size);
    window->move(area.center() - QRect(QPoint(0, 0), size + QSize(0, frameHeight)).center());
}

} // namespace uikit
