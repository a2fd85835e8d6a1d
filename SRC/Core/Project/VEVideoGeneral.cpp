#include "Core/Project/VEVideoGeneral.h"

#include <QStringList>

#include <cmath>
#include <cstdio>

double VEVideoGeneral::timeWithString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return 0;
    // Integer values of the fields, as an integer scan reads them: "02.7" is 2.
    auto field = [](const QString& part) {
        const QString trimmed = part.trimmed();
        int end = 0;
        if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
            ++end;
        while (end < trimmed.size() && trimmed[end].isDigit())
            ++end;
        bool ok = false;
        const long long v = trimmed.left(end).toLongLong(&ok);
        return ok ? static_cast<double>(v) : 0.0;
    };
    return field(parts[0]) * 3600 + field(parts[1]) * 60 + field(parts[2]);
}

QString VEVideoGeneral::stringFromTime(float seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 2.0e9f)
        seconds = 0;
    const int whole = static_cast<int>(seconds);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", whole / 3600, (whole % 3600) / 60, whole % 60);
    return QString::fromLatin1(buffer);
}

QRectF VEVideoGeneral::rect(const QRectF& r, float scale)
{
    return rect(r, scale, scale);
}

QRectF VEVideoGeneral::rect(const QRectF& r, double scaleX, double scaleY)
{
    return {r.x() * scaleX, r.y() * scaleY, r.width() * scaleX, r.height() * scaleY};
}

QPointF VEVideoGeneral::point(const QPointF& p, float scale)
{
    return point(p, scale, scale);
}

QPointF VEVideoGeneral::point(const QPointF& p, double scaleX, double scaleY)
{
    return {p.x() * scaleX, p.y() * scaleY};
}

bool VEVideoGeneral::isNormalRect(const QRectF& r)
{
    if (std::isnan(r.x()) || std::isnan(r.y()))
        return false;
    return isNormalSize(r.size());
}

bool VEVideoGeneral::isNormalSize(const QSizeF& size)
{
    const float w = static_cast<float>(size.width());
    const float h = static_cast<float>(size.height());
    return std::isfinite(w) && std::isfinite(h) && w > 1 && h > 1;
}
