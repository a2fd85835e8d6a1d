#pragma once
// The screen recorder window's rules that follow the recorded area: the
// frame-rate choices that shrink as the area grows, where the floating
// control window goes, and the camera window of the picture-in-picture (its
// first frame, how it follows a changed area, and its place in the recorded
// picture). Areas and frames are bottom-left points; the area is the
// picker's, in the coordinates of the screen it covers.

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <optional>

struct ScreenRecorderLayout {
    // The side the camera window needs of the area, in points each way.
    static constexpr double kCameraAreaMinimum = 300;

    // The frame-rate entries for an area of `area` points on a screen of
    // `scale` pixels a point, with the quality pop-up's entry `quality`
    // (0 "1080P", 1 "720P"), and the entry chosen by default.
    struct FpsMenu {
        QStringList titles;
        QString defaultTitle;
    };
    static FpsMenu fpsMenuForArea(const QSizeF& area, double scale, int quality);
    // The entry to select after a rebuild: the default on a reset, else the
    // current one when the new list holds it.
    static QString chosenFps(const FpsMenu& menu, const QString& current, bool reset);
    // The shorter side of the area in pixels.
    static double shorterPixelSide(const QSizeF& area, double scale);

    // The control window's origin for an area inside a recorder of
    // `recorder` points: below, above, left of, right of or inside the
    // area, the first that fits; none when nothing does.
    static std::optional<QPointF> controlWindowOrigin(const QRectF& area, const QSizeF& control,
                                                      const QSizeF& recorder);

    // The settings window's origin for an area inside a recorder of
    // `recorder` points: below the area, left or right of it, inside it or
    // above it, the first that fits, then kept inside the recorder; none when
    // nothing fits (the window then stays where it is).
    static std::optional<QPointF> settingWindowOrigin(const QRectF& area, const QSizeF& setting,
                                                      const QSizeF& recorder);

    // Whether the area leaves room for the camera window.
    static bool cameraFits(const QRectF& area);
    // The camera window's first frame for a camera picture of `camera`
    // pixels: the camera's aspect in a box of 100 m × 75 m points (m the
    // area's size over 300 points, 1 to 3), 20 points in from the area's
    // bottom-left corner. Empty for a camera of no size.
    static QRectF cameraWindowFrame(const QRectF& area, const QSize& camera);
    // Where a camera window at `frame` goes when its area `from` becomes
    // `to`: grown with the area (within the window's limits), kept at the
    // same gap from an edge it was within 50 points of, else at the same
    // relative place, and inside the new area.
    static QRectF followArea(const QRectF& frame, const QRectF& from, const QRectF& to, const QSizeF& minimum,
                             const QSizeF& maximum);
    // The camera's place in the recorded picture: the camera window's frame
    // as fractions of the recorded rectangle, origin at the bottom left.
    static QRectF cameraRenderRect(const QRectF& cameraFrame, const QRectF& recorded);
};
