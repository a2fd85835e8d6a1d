#include "Core/Project/NSStringGeometry.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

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

// Shortest general notation, as the platform prints geometry.
QString shortest(double v)
{
    if (!std::isfinite(v))
        v = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    // Use the shortest form that reads back to the same double.
    // Plain digits while the number has no more than 17 of them, as the
    // platform prints geometry.
    const bool plain = std::fabs(v) < 1e17 && (v == 0 || std::fabs(v) >= 1e-4);
    for (int precision = 1; precision <= 17; ++precision) {
        char attempt[64];
        std::snprintf(attempt, sizeof attempt, "%.*g", precision, v);
        if (std::strtod(attempt, nullptr) == v && (!plain || !std::strchr(attempt, 'e')))
            return QString::fromLatin1(attempt);
    }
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
