/*
 * Stateless geometry: centres a picture in a view and scales rectangles between canvas and view.
 */
#include "Core/Player/VEFrameTransitionTool.h"

QRectF VEFrameTransitionTool::fetchFitRectWithFatherSize(const QSizeF& father, const QSizeF& view)
{
    // The negated comparisons also refuse NaN, which a plain "<= 0" would let through.
    if (!(view.width() > 0) || !(view.height() > 0) || !(father.height() > 0))
        return {};
    const double q = view.width() / view.height();
    // The tighter side decides: 1920 by 1080 in 400 by 400 has q 1.78, above 1, so the width fills
    // and the height is 225.
    const QSizeF size = q > father.width() / father.height() ? QSizeF(father.width(), father.width() / q)
                                                             : QSizeF(q * father.height(), father.height());
    // In that example the top margin is (400 - 225) / 2 = 87.5.
    return {QPointF((father.width() - size.width()) / 2, (father.height() - size.height()) / 2), size};
}

QRectF VEFrameTransitionTool::baseFrameToViewFrame(const QRectF& frame, double scale)
{
    return {frame.x() * scale, frame.y() * scale, frame.width() * scale, frame.height() * scale};
}

QSizeF VEFrameTransitionTool::baseSizeToViewSize(const QSizeF& size, double scale)
{
    return size * scale;
}

QRectF VEFrameTransitionTool::viewFrameToBaseFrame(const QRectF& frame, double scale)
{
    if (scale == 0)
        return {};
    return {frame.x() / scale, frame.y() / scale, frame.width() / scale, frame.height() / scale};
}
