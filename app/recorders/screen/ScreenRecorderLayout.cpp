/*
 * Places the recorder's floating windows around the recorded area and scales the camera window
 * with it, as pure functions that keep no state between calls. Rectangles are bottom-left ones
 * held in a QRectF, so y() is the lower edge on the screen and bottom(), y plus height, the upper
 * one. The camera's first frame comes from cameraWindowFrame(), followArea() carries it along when
 * the area changes, and cameraRenderRect() turns the result into fractions of the recorded
 * picture.
 */
#include "recorders/screen/ScreenRecorderLayout.h"

#include <algorithm>
#include <cmath>

ScreenRecorderLayout::FpsMenu ScreenRecorderLayout::fpsMenuForArea(const QSizeF& area, double scale, int quality)
{
    const double p = shorterPixelSide(area, scale);
    // The quality matters only above 1080 pixels: 1000 × 600 points at scale 2 have a shorter side
    // of 1200, which gives 12 and 15 fps at quality 0 but falls through to 15 and 20 at quality 1.
    if (p > 1080 && quality == 0)
        return {{QStringLiteral("12fps"), QStringLiteral("15fps")}, QStringLiteral("12fps")};
    if (p > 720)
        return {{QStringLiteral("15fps"), QStringLiteral("20fps")}, QStringLiteral("15fps")};
    return {{QStringLiteral("15fps"), QStringLiteral("23.976fps"), QStringLiteral("24fps"), QStringLiteral("25fps")},
            QStringLiteral("25fps")};
}

QString ScreenRecorderLayout::chosenFps(const FpsMenu& menu, const QString& current, bool reset)
{
    return !reset && menu.titles.contains(current) ? current : menu.defaultTitle;
}

double ScreenRecorderLayout::shorterPixelSide(const QSizeF& area, double scale)
{
    const double s = std::max(1.0, scale);
    return std::min(area.width() * s, area.height() * s);
}

std::optional<QPointF> ScreenRecorderLayout::controlWindowOrigin(const QRectF& r, const QSizeF& control,
                                                                 const QSizeF& recorder)
{
    const double cw = control.width(), ch = control.height(), W = recorder.width(), H = recorder.height();
    const double right = std::min(r.right(), W);
    const double bottom = std::max(0.0, r.y());
    // For a 220 × 36 window and an area of 800 × 600 at (100, 100), 100 > 41 holds and the origin
    // is (900 - 220 - 5, 100 - 36 - 5) = (675, 59).
    if (r.y() > ch + 5)
        return QPointF(right - cw - 5, r.y() - ch - 5);
    if (H - r.bottom() > ch + 5)
        return QPointF(right - cw - 5, r.bottom() + 5);
    if (r.x() > cw + 5)
        return QPointF(r.x() - cw - 5, bottom + 5);
    if (W - r.right() > cw + 5)
        return QPointF(right + 5, bottom + 5);
    if (r.height() > ch + 5 && r.width() > cw + 5)
        return QPointF(right - cw - 5, bottom + 5);
    return std::nullopt;
}

std::optional<QPointF> ScreenRecorderLayout::settingWindowOrigin(const QRectF& r, const QSizeF& setting,
                                                                 const QSizeF& recorder)
{
    const double w = setting.width(), h = setting.height(), W = recorder.width(), H = recorder.height();
    std::optional<QPointF> origin;
    if (r.y() > h + 5)
        origin = QPointF(r.right() - w - 5, r.y() - h - 5);
    else if (r.x() > w + 5)
        origin = QPointF(r.x() - w - 5, r.y() + 5);
    else if (W - r.right() > w + 5)
        origin = QPointF(r.right() + 5, r.y() + 5);
    else if (r.height() > h + 5 && r.width() > w + 5)
        origin = QPointF(r.right() - w - 5, r.y() + 5);
    else if (H - r.bottom() > h + 5)
        origin = QPointF(r.right() - w - 5, r.bottom() + 5);
    if (!origin)
        return std::nullopt;
    // Inside the recorder: the far edges first, then the near ones win.
    return QPointF(std::max(0.0, std::min(origin->x(), W - w)), std::max(0.0, std::min(origin->y(), H - h)));
}

bool ScreenRecorderLayout::cameraFits(const QRectF& area)
{
    return area.width() >= kCameraAreaMinimum && area.height() >= kCameraAreaMinimum;
}

QRectF ScreenRecorderLayout::cameraWindowFrame(const QRectF& c, const QSize& camera)
{
    if (camera.width() <= 0 || camera.height() <= 0)
        return {};
    const double w = camera.width(), h = camera.height();
    // An area of 900 × 600 gives m = 2 and so a box of 200 × 150; a 640 × 480 camera is divided by
    // k = 3.2 and fills it exactly.
    const double m = std::clamp(std::min(c.width() / 300, c.height() / 300), 1.0, 3.0);
    const double k = std::max(w / (100 * m), h / (75 * m));
    // Halves round to even, as the window server's frames do.
    return QRectF(std::nearbyint(c.x() + 20), std::nearbyint(c.y() + 20), std::nearbyint(w / k),
                  std::nearbyint(h / k));
}

QRectF ScreenRecorderLayout::followArea(const QRectF& P, const QRectF& V, const QRectF& N, const QSizeF& minimum,
                                        const QSizeF& maximum)
{
    if (!(V.width() > 0) || !(V.height() > 0))
        return P;
    const float k = float((N.height() / V.height() + N.width() / V.width()) / 2);
    const double w = std::max(std::min(P.width() * double(k), maximum.width()), minimum.width());
    const double h = std::max(std::min(P.height() * double(k), maximum.height()), minimum.height());
    double cy = N.y() + (P.center().y() - V.y()) / V.height() * N.height();
    double cx = 0;
    // The edges are tried in the order left, bottom, right, top, and only the first within 50
    // points holds its gap; the other axis keeps its relative place. A 100 × 75 window at (20, 20)
    // in a 300 × 300 area that doubles in size ends at (20, 40), at 200 × 150 where the limits
    // allow it.
    if (const double g = std::abs(P.x() - V.x()); g < 50) {
        cx = N.x() + g + w / 2;
    } else {
        cx = N.x() + (P.center().x() - V.x()) / V.width() * N.width();
        if (const double gb = std::abs(P.y() - V.y()); gb < 50)
            cy = N.y() + gb + h / 2;
        else if (const double gr = std::abs(P.right() - V.right()); gr < 50)
            cx = N.right() - gr - w / 2;
        else if (const double gt = std::abs(P.bottom() - V.bottom()); gt < 50)
            cy = N.bottom() - gt - h / 2;
    }
    // The near edges win when the window is larger than the new area.
    const double x = std::max(N.x(), std::min(cx - w / 2, N.right() - w));
    const double y = std::max(N.y(), std::min(cy - h / 2, N.bottom() - h));
    return QRectF(x, y, w, h);
}

QRectF ScreenRecorderLayout::cameraRenderRect(const QRectF& frame, const QRectF& recorded)
{
    if (!(recorded.width() > 0) || !(recorded.height() > 0))
        return {};
    return QRectF((frame.x() - recorded.x()) / recorded.width(), (frame.y() - recorded.y()) / recorded.height(),
                  frame.width() / recorded.width(), frame.height() / recorded.height());
}
