#include "Core/Project/NSStringGeometry.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QString fixed3(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.3f", std::isfinite(v) ? v : 0.0);
    return QString::fromLatin1(buffer);
}

// Parts of the engine's own forms: the braces dropped when both occur, split at ",".
QStringList engineParts(const QString& text)
{
    if (text.size() <= 1)
        return {};
    QString body = text;
    if (body.contains(QLatin1Char('{')) && body.contains(QLatin1Char('}')))
        body = body.mid(1, body.size() - 2);
    return body.split(QLatin1Char(','));
}

float engineNumber(const QString& part)
{
    bool ok = false;
    const double v = part.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 3.0e38)
        return 0;
    return static_cast<float>(v);
}

// Shortest general notation, as the platform prints geometry: the fewest
// significant digits that read back to the same double ("%.*g"), and plain
// digits (no exponent) while the number lies within [1e-4, 1e17).
QString shortest(double v)
{
    if (!std::isfinite(v))
        v = 0;
    // The shortest digits that read back, and the decimal exponent.
    char scientific[64];
    const auto result = std::to_chars(scientific, scientific + sizeof scientific, v, std::chars_format::scientific);
    const char* exponent = std::find(scientific, result.ptr, 'e');
    int digits = 0;
    for (const char* c = scientific; c < exponent; ++c)
        digits += (*c >= '0' && *c <= '9');
    int power = 0;
    if (exponent < result.ptr)
        std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), result.ptr, power);
    const bool plain = std::fabs(v) < 1e17 && (v == 0 || std::fabs(v) >= 1e-4);
    // "%g" writes an exponent unless the precision exceeds it.
    const int precision = plain ? std::max(digits, power + 1) : digits;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", std::clamp(precision, 1, 17), v);
    return QString::fromLatin1(buffer);
}

// The numbers of a platform geometry text, in order: every run that reads as
// a number; whatever lies between is ignored.
QList<double> platformNumbers(const QString& text, int wanted)
{
    QList<double> numbers;
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end && numbers.size() < wanted) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* stop = nullptr;
            const double v = std::strtod(p, &stop);
            if (stop && stop > p) {
                numbers << (std::isfinite(v) ? v : 0.0);
                p = stop;
                continue;
            }
        }
        ++p;
    }
    while (numbers.size() < wanted)
        numbers << 0.0;
    return numbers;
}

} // namespace

QString stringFromRect(const QRectF& rect)
{
    return QStringLiteral("{%1,%2,%3,%4}")
        .arg(fixed3(rect.x()), fixed3(rect.y()), fixed3(rect.width()), fixed3(rect.height()));
}

QString stringFromSize(const QSizeF& size)
{
    return QStringLiteral("{%1,%2}").arg(fixed3(size.width()), fixed3(size.height()));
}

QRectF rectValue(const QString& text)
{
    const QStringList parts = engineParts(text);
    if (parts.size() != 4)
        return {};
    return {engineNumber(parts[0]), engineNumber(parts[1]), engineNumber(parts[2]), engineNumber(parts[3])};
}

QSizeF sizeValue(const QString& text)
{
    const QStringList parts = engineParts(text);
    if (parts.size() != 2)
        return {0, 0};
    return {engineNumber(parts[0]), engineNumber(parts[1])};
}

QString fileName()
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f_%d", std::floor(QDateTime::currentMSecsSinceEpoch() / 1000.0),
                  static_cast<int>(QRandomGenerator::global()->bounded(10000)));
    return QString::fromLatin1(buffer);
}

QString NSStringFromPoint(const QPointF& point)
{
    return QStringLiteral("{%1, %2}").arg(shortest(point.x()), shortest(point.y()));
}

QPointF NSPointFromString(const QString& text)
{
    const QList<double> n = platformNumbers(text, 2);
    return {n[0], n[1]};
}

QString NSStringFromSize(const QSizeF& size)
{
    return QStringLiteral("{%1, %2}").arg(shortest(size.width()), shortest(size.height()));
}

QSizeF NSSizeFromString(const QString& text)
{
    const QList<double> n = platformNumbers(text, 2);
    return {n[0], n[1]};
}

QString NSStringFromRect(const QRectF& rect)
{
    return QStringLiteral("{%1, %2}").arg(NSStringFromPoint(rect.topLeft()), NSStringFromSize(rect.size()));
}

QRectF NSRectFromString(const QString& text)
{
    const QList<double> n = platformNumbers(text, 4);
    return {n[0], n[1], n[2], n[3]};
}

QVariant valueFromPoint(const QPointF& point)
{
    return QVariant::fromValue(point);
}

QPointF point(const QVariant& value)
{
    return value.toPointF();
}
