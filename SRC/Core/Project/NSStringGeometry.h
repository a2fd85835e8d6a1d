#pragma once
// Text forms of geometry in the engine's property lists:
// - the engine's own: rectangles "{%0.3f,%0.3f,%0.3f,%0.3f}" and sizes
//   "{%0.3f,%0.3f}", read back by splitting at commas;
// - the platform's point and rectangle texts ("{12.5, 300}",
//   "{{0, 0}, {1920, 1080}}"), shortest number forms, read leniently
//   (a missing or unreadable text gives zero).

#include <QLatin1StringView>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace foundation {
class PlistDictView;
}

// A geometry text made in place, for a writer that copies its characters
// (all ASCII) straight into a file: a large project writes hundreds of
// thousands, and a string made and let go for each costs more than the text.
struct GeometryText {
    char text[1320]; // four of the longest "%0.3f" numbers and their marks
    qsizetype size = 0;
    QLatin1StringView view() const { return QLatin1StringView(text, size); }
};

QString stringFromRect(const QRectF& rect);
QString stringFromSize(const QSizeF& size);
// The same texts, made in place.
GeometryText engineRectText(const QRectF& rect);
GeometryText engineSizeText(const QSizeF& size);
QRectF rectValue(const QString& text);
QSizeF sizeValue(const QString& text);
// rectValue, sizeValue, NSPointFromString and NSRectFromString of a
// dictionary's text at `key` (of none where the value is not a text), read
// where it lies in a dictionary read in place: a large project holds
// hundreds of thousands of them.
QRectF engineRectAt(const foundation::PlistDictView& d, const QString& key);
QSizeF engineSizeAt(const foundation::PlistDictView& d, const QString& key);
QPointF platformPointAt(const foundation::PlistDictView& d, const QString& key);
QRectF platformRectAt(const foundation::PlistDictView& d, const QString& key);
// "%.0f_%d": seconds since 1970 and a random number below 10000; names the
// per-clip parameter files.
QString fileName();
// Random bits from a generator of the calling thread's own, seeded once from
// the system's source: clips are made by the thousand when a project opens,
// each naming itself, and neither the system source (a processor instruction
// per word, slow on a busy machine) nor the shared generator (one lock for
// every thread) keeps up.
quint64 threadRandom();

QString NSStringFromPoint(const QPointF& point);
QPointF NSPointFromString(const QString& text);
QString NSStringFromSize(const QSizeF& size);
QSizeF NSSizeFromString(const QString& text);
QString NSStringFromRect(const QRectF& rect);
QRectF NSRectFromString(const QString& text);
// NSStringFromPoint's and NSStringFromRect's texts, made in place.
GeometryText platformPointText(const QPointF& point);
GeometryText platformRectText(const QRectF& rect);

// A value object holding a point, and the point it holds.
QVariant valueFromPoint(const QPointF& point);
QPointF point(const QVariant& value);
