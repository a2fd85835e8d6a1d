#include "Core/Project/NSStringGeometry.h"

#include "platform/foundation/DecimalText.h"
#include "platform/foundation/PlistView.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string_view>

namespace {

// Room for the longest "%0.3f": 309 digits, a sign, the point and three decimals.
constexpr int kFixed3Room = 320;

// "{a,b,...}" of up to four numbers in "%0.3f" (0 for one that is not
// finite), built whole in place: a large project writes hundreds of
// thousands of them.
GeometryText fixed3List(std::initializer_list<double> values)
{
    static_assert(sizeof(GeometryText::text) >= 4 * (kFixed3Room + 1) + 1);
    GeometryText out;
    char* const buffer = out.text;
    char* p = buffer;
    *p++ = '{';
    for (const double v : values) {
        // As printf prints it.
        p = foundation::decimal::fixed3(p, p + kFixed3Room, std::isfinite(v) ? v : 0.0);
        *p++ = ',';
    }
    p[-1] = '}';
    out.size = p - buffer;
    return out;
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

float engineNumber(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return 0;
    return static_cast<float>(v);
}

float engineNumber(const QString& part)
{
    bool ok = false;
    const double v = part.trimmed().toDouble(&ok);
    return ok ? engineNumber(v) : 0;
}

// The `count` numbers of a text exactly in the engine's written form
// ("{%0.3f,...}": a sign, digits without a leading zero, three decimals),
// read as the general reading below reads them; false for any other text,
// which that reading takes. Projects hold hundreds of thousands of these.
// The form is all ASCII: read alike from a text's UTF-16 or its UTF-8.
template <typename Unit>
bool writtenNumbers(const Unit* p, const Unit* const end, double* out, int count)
{
    if (p == end || *p++ != Unit('{'))
        return false;
    auto digit = [&](const Unit* at) { return at < end && *at >= Unit('0') && *at <= Unit('9'); };
    for (int i = 0; i < count; ++i) {
        char number[48];
        int n = 0;
        if (p < end && *p == Unit('-'))
            number[n++] = char(*p++);
        const Unit* const first = p;
        while (digit(p) && n < 40)
            number[n++] = char(*p++);
        if (p == first || (*first == Unit('0') && p - first > 1) || p == end || *p++ != Unit('.'))
            return false;
        number[n++] = '.';
        for (int d = 0; d < 3; ++d) {
            if (!digit(p))
                return false;
            number[n++] = char(*p++);
        }
        if (p == end || *p++ != Unit(i + 1 < count ? ',' : '}'))
            return false;
        if (std::from_chars(number, number + n, out[i]).ec != std::errc())
            return false;
    }
    return p == end;
}

bool writtenNumbers(const QString& text, double* out, int count)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    return writtenNumbers(p, p + text.size(), out, count);
}

// Shortest general notation, as the platform prints geometry: the fewest
// significant digits that read back to the same double ("%.*g"), and plain
// digits (no exponent) while the number lies within [1e-4, 1e17).
char* shortest(char* out, double v)
{
    if (!std::isfinite(v))
        v = 0;
    // Zero, and a value of at most three places from a thousandth on, print
    // as their plain digits (without trailing zeros), as below.
    // A whole number (most are) as its integer's digits.
    if (v != 0 && std::fabs(v) < 1e12 && v == std::trunc(v))
        return std::to_chars(out, out + 24, static_cast<long long>(v)).ptr;
    long long thousandths = 0;
    if (v == 0 || (std::fabs(v) >= 0.001 && std::fabs(v) < 1e12 && foundation::decimal::exactThousandths(v, thousandths)))
        return foundation::decimal::writeThousandths(out, thousandths, std::signbit(v), false);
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
    // "%g" writes an exponent unless the precision exceeds it; to_chars with
    // a precision prints exactly as "%.*g" does.
    const int precision = plain ? std::max(digits, power + 1) : digits;
    return std::to_chars(out, out + 48, v, std::chars_format::general, std::clamp(precision, 1, 17)).ptr;
}

// "{a, b}" of two numbers in their shortest form, at `p`.
char* shortestPair(char* p, double a, double b)
{
    *p++ = '{';
    p = shortest(p, a);
    *p++ = ',';
    *p++ = ' ';
    p = shortest(p, b);
    *p++ = '}';
    return p;
}
GeometryText shortestPair(double a, double b)
{
    GeometryText out;
    out.size = shortestPair(out.text, a, b) - out.text;
    return out;
}

QString geometryString(const GeometryText& text)
{
    return QString(text.view());
}

// The numbers of a platform geometry text, in order: every run that reads as
// a number; whatever lies between is ignored. The first `wanted` (at most 4)
// go to `out`, 0 for each one missing. A short text (every one a project
// holds) is read from a copy on the stack: projects hold hundreds of
// thousands of them.
void platformNumbers(const char* p, size_t size, int wanted, double* out);

void platformNumbers(const QString& text, int wanted, double* out)
{
    char shortText[128];
    const qsizetype size = text.size();
    if (size >= qsizetype(sizeof shortText)) {
        const QByteArray longText = text.toLatin1();
        platformNumbers(longText.constData(), size_t(size), wanted, out);
        return;
    }
    // As toLatin1 makes it: a character past Latin-1 reads as "?".
    const char16_t* from = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < size; ++i)
        shortText[i] = from[i] < 0x100 ? char(from[i]) : '?';
    shortText[size] = 0;
    platformNumbers(shortText, size_t(size), wanted, out);
}

// The same of a text's UTF-8, without making the text: a character of
// Latin-1 as its byte, any other (or a byte of no character) as "?", which
// like the "?" above is no part of a number.
void platformNumbers(std::string_view utf8, int wanted, double* out)
{
    char shortText[128];
    if (utf8.size() >= sizeof shortText) {
        platformNumbers(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), wanted, out);
        return;
    }
    size_t size = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (c < 0x80) {
            shortText[size++] = char(c);
        } else if ((c == 0xC2 || c == 0xC3) && (next & 0xC0) == 0x80) {
            shortText[size++] = char(((c & 0x1F) << 6) | (next & 0x3F));
            ++i;
        } else {
            shortText[size++] = '?';
        }
    }
    shortText[size] = 0;
    platformNumbers(shortText, size, wanted, out);
}

// The numbers of a Latin-1 text that ends in a NUL after `size` characters.
void platformNumbers(const char* p, size_t size, int wanted, double* out)
{
    const char* end = p + size;
    int found = 0;
    while (p < end && found < wanted) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* stop = nullptr;
            const double v = std::strtod(p, &stop);
            if (stop && stop > p) {
                out[found++] = std::isfinite(v) ? v : 0.0;
                p = stop;
                continue;
            }
        }
        ++p;
    }
    while (found < wanted)
        out[found++] = 0.0;
}

} // namespace

GeometryText engineRectText(const QRectF& rect)
{
    return fixed3List({rect.x(), rect.y(), rect.width(), rect.height()});
}

GeometryText engineSizeText(const QSizeF& size)
{
    return fixed3List({size.width(), size.height()});
}

QString stringFromRect(const QRectF& rect)
{
    return geometryString(engineRectText(rect));
}

QString stringFromSize(const QSizeF& size)
{
    return geometryString(engineSizeText(size));
}

QRectF rectValue(const QString& text)
{
    if (double n[4]; writtenNumbers(text, n, 4))
        return {engineNumber(n[0]), engineNumber(n[1]), engineNumber(n[2]), engineNumber(n[3])};
    const QStringList parts = engineParts(text);
    if (parts.size() != 4)
        return {};
    return {engineNumber(parts[0]), engineNumber(parts[1]), engineNumber(parts[2]), engineNumber(parts[3])};
}

QSizeF sizeValue(const QString& text)
{
    if (double n[2]; writtenNumbers(text, n, 2))
        return {engineNumber(n[0]), engineNumber(n[1])};
    const QStringList parts = engineParts(text);
    if (parts.size() != 2)
        return {0, 0};
    return {engineNumber(parts[0]), engineNumber(parts[1])};
}

namespace {

// A reading of a dictionary's text at `key`: of the text where it lies when
// the dictionary is read in place, else of the text its value gives.
template <typename FromUtf8, typename FromString>
auto geometryAt(const foundation::PlistDictView& d, const QString& key, const FromUtf8& fromUtf8,
                const FromString& fromString)
{
    if (std::string_view utf8; d.textInPlace(key, utf8))
        return fromUtf8(utf8);
    const QVariant value = d.value(key);
    return fromString(value.typeId() == QMetaType::QString ? value.toString() : QString());
}

} // namespace

QRectF engineRectAt(const foundation::PlistDictView& d, const QString& key)
{
    return geometryAt(d, key, [](std::string_view utf8) -> QRectF {
        if (double n[4]; writtenNumbers(utf8.data(), utf8.data() + utf8.size(), n, 4))
            return {engineNumber(n[0]), engineNumber(n[1]), engineNumber(n[2]), engineNumber(n[3])};
        return rectValue(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }, [](const QString& text) { return rectValue(text); });
}

QSizeF engineSizeAt(const foundation::PlistDictView& d, const QString& key)
{
    return geometryAt(d, key, [](std::string_view utf8) -> QSizeF {
        if (double n[2]; writtenNumbers(utf8.data(), utf8.data() + utf8.size(), n, 2))
            return {engineNumber(n[0]), engineNumber(n[1])};
        return sizeValue(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }, [](const QString& text) { return sizeValue(text); });
}

QPointF platformPointAt(const foundation::PlistDictView& d, const QString& key)
{
    return geometryAt(d, key, [](std::string_view utf8) -> QPointF {
        double n[2];
        platformNumbers(utf8, 2, n);
        return {n[0], n[1]};
    }, [](const QString& text) { return NSPointFromString(text); });
}

QRectF platformRectAt(const foundation::PlistDictView& d, const QString& key)
{
    return geometryAt(d, key, [](std::string_view utf8) -> QRectF {
        double n[4];
        platformNumbers(utf8, 4, n);
        return {n[0], n[1], n[2], n[3]};
    }, [](const QString& text) { return NSRectFromString(text); });
}

QString fileName()
{
    char buffer[64];
    char* p = buffer;
    p = std::to_chars(p, buffer + 30, static_cast<long long>(std::floor(QDateTime::currentMSecsSinceEpoch() / 1000.0))).ptr;
    *p++ = '_';
    p = std::to_chars(p, buffer + sizeof buffer, static_cast<int>(threadRandom() % 10000)).ptr;
    return QString::fromLatin1(buffer, p - buffer);
}

quint64 threadRandom()
{
    thread_local std::mt19937_64 generator = [] {
        quint32 words[8];
        QRandomGenerator::system()->fillRange(words);
        std::seed_seq seed(std::begin(words), std::end(words));
        return std::mt19937_64(seed);
    }();
    return generator();
}

GeometryText platformPointText(const QPointF& point)
{
    return shortestPair(point.x(), point.y());
}

QString NSStringFromPoint(const QPointF& point)
{
    return geometryString(platformPointText(point));
}

QPointF NSPointFromString(const QString& text)
{
    double n[2];
    platformNumbers(text, 2, n);
    return {n[0], n[1]};
}

QString NSStringFromSize(const QSizeF& size)
{
    return geometryString(shortestPair(size.width(), size.height()));
}

QSizeF NSSizeFromString(const QString& text)
{
    double n[2];
    platformNumbers(text, 2, n);
    return {n[0], n[1]};
}

GeometryText platformRectText(const QRectF& rect)
{
    GeometryText out;
    char* p = out.text;
    *p++ = '{';
    p = shortestPair(p, rect.x(), rect.y());
    *p++ = ',';
    *p++ = ' ';
    p = shortestPair(p, rect.width(), rect.height());
    *p++ = '}';
    out.size = p - out.text;
    return out;
}

QString NSStringFromRect(const QRectF& rect)
{
    return geometryString(platformRectText(rect));
}

QRectF NSRectFromString(const QString& text)
{
    double n[4];
    platformNumbers(text, 4, n);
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
