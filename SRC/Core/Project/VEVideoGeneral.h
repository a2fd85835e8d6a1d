#pragma once
// Geometry checks, scaling and time texts the model and the nodes share.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class VEVideoGeneral {
public:
    // "HH:MM:SS" text to seconds; fewer than three fields give 0.
    static double timeWithString(const QString& text);
    // Seconds (single precision, truncated) to "HH:MM:SS".
    static QString stringFromTime(float seconds);

    static QRectF rect(const QRectF& rect, float scale);
    static QRectF rect(const QRectF& rect, double scaleX, double scaleY);
    static QPointF point(const QPointF& point, float scale);
    static QPointF point(const QPointF& point, double scaleX, double scaleY);

    // x and y are numbers, width and height (single precision) finite and above 1.
    static bool isNormalRect(const QRectF& rect);
    // Width and height (single precision) finite and above 1.
    static bool isNormalSize(const QSizeF& size);
};
