#pragma once
// Fitting the picture into a view and converting rectangles between canvas
// pixels and view points (multiplied or divided by the display scale).

#include <QRectF>
#include <QSizeF>

class VEFrameTransitionTool {
public:
    VEFrameTransitionTool() = delete;

    // The largest rectangle of the view size's proportions inside the
    // father size, centred; the zero rectangle for an empty view size.
    static QRectF fetchFitRectWithFatherSize(const QSizeF& father, const QSizeF& view);
    static QRectF baseFrameToViewFrame(const QRectF& frame, double scale);
    static QSizeF baseSizeToViewSize(const QSizeF& size, double scale);
    // The zero rectangle for a scale of 0.
    static QRectF viewFrameToBaseFrame(const QRectF& frame, double scale);
};
