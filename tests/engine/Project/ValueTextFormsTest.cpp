/*
 * Pins the exact texts that colours, times, points, sizes and rectangles are written as, and what
 * damaged or unusual texts read as. Geometry comes in two families: the engine form, flat with
 * three decimals such as "{1920.000,1080.000}", and the platform form, nested with the shortest
 * digits such as "{{0, 0}, {1920, 1080}}". The earlier tests check the string readers and writers
 * against literals, printf or to_chars. The last test then uses those string readers as its
 * reference for the readers that take a text from a property list dictionary, so a change to a
 * string reader moves both sides there.
 */
#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEVideoGeneral.h"

#include "platform/foundation/PlistView.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/XmlPropertyList.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include <gtest/gtest.h>

TEST(VAGeneral, ColourTextsInEveryAcceptedSpelling)
{
    // Built with the same float division by 255 that the channels stand for, because QColor
    // equality is exact on the stored components.
    const QColor expected = QColor::fromRgbF(0x1F / 255.0f, 0x1F / 255.0f, 0x1F / 255.0f, 1.0f);
    // The four spellings cover the "#" prefix, an upper case "0X" prefix, surrounding white space,
    // and a seventh digit, which is dropped and leaves the colour opaque.
    for (const char* text : {"#1f1f1f", "0X1F1F1F", "  1F1F1F \n", "1F1F1F7"})
        EXPECT_EQ(VAGeneral::colorWithHexString(QString::fromLatin1(text)), expected) << text;
    // An eighth digit completes an alpha pair, which comes last: 0x80 is 128, so alpha is 128 /
    // 255, about 0.502.
    EXPECT_NEAR(VAGeneral::colorWithHexString("#1F1F1F80").alphaF(), 128 / 255.0, 1e-6);
    // The three-digit shorthand is not expanded. Fewer than six digits give an invalid colour, not
    // black, so callers can tell the two apart.
    EXPECT_FALSE(VAGeneral::colorWithHexString("#FFF").isValid());
    EXPECT_FALSE(VAGeneral::colorWithHexString("").isValid());
}

// Each channel from its own pair, in either letter case, with and without
// the "#"; a text of other letters, or spaced, still as the scanner read it.
TEST(VAGeneral, ColourTextsGiveEachChannelItsOwnPair)
{
    const auto rgba = [](int r, int g, int b, int a) { return QColor::fromRgbF(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); };
    // Alpha is read when exactly eight characters follow the prefix; with seven or nine the rest
    // is ignored and alpha stays 255. A pair that is not hexadecimal reads as 0 without spoiling
    // its neighbours, hence alpha 0 for "ZZ". In "##1A2B3C" one "#" is removed and the pairs
    // become "#1", "A2" and "B3", which gives 0, 0xA2, 0xB3.
    const struct {
        const char* text;
        QColor colour;
    } cases[] = {
        {"#1A2b3C", rgba(0x1A, 0x2B, 0x3C, 255)},     {"1a2b3c80", rgba(0x1A, 0x2B, 0x3C, 0x80)},
        {"#0A2B3CE1", rgba(0x0A, 0x2B, 0x3C, 0xE1)},  {"#1A2B3C4", rgba(0x1A, 0x2B, 0x3C, 255)},
        {"#1A2B3C4D5", rgba(0x1A, 0x2B, 0x3C, 255)},  {"#GG2B3C", rgba(0, 0x2B, 0x3C, 255)},
        {"#1A2B3CZZ", rgba(0x1A, 0x2B, 0x3C, 0)},     {" #1A2B3C", rgba(0x1A, 0x2B, 0x3C, 255)},
        {"0x1a2b3c", rgba(0x1A, 0x2B, 0x3C, 255)},    {"##1A2B3C", rgba(0, 0xA2, 0xB3, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VAGeneral::colorWithHexString(QString::fromLatin1(c.text)), c.colour) << c.text;
    EXPECT_FALSE(VAGeneral::colorWithHexString("#1A2B3").isValid());
}

TEST(VAGeneral, HexTextTruncatesComponents)
{
    // Components are cut, not rounded: 0.5 * 255 is 127.5, which is written 7F and not 80.
    EXPECT_EQ(VAGeneral::hexStringWithColor(QColor::fromRgbF(1, 0.5f, 0)), "#FF7F00");
    EXPECT_EQ(VAGeneral::hexStringWithAlphaColor(QColor::fromRgbF(0, 0, 0, 1)), "#000000FF");
    // An invalid colour writes an empty text, the counterpart of an empty text reading as an
    // invalid colour.
    EXPECT_TRUE(VAGeneral::hexStringWithColor(QColor()).isEmpty());
    // A single component follows the same cut and is padded to two digits: 0.02 * 255 is 5.1,
    // written "05".
    EXPECT_EQ(VAGeneral::colorStringWithValue(0.02), "05");
    EXPECT_EQ(VAGeneral::getHexByDecimal(255), "FF");
}

TEST(VAGeneral, TenthOfASecondTexts)
{
    // The last field is a separate count of tenths, rounded by itself: 0.96 s is 9.6 tenths,
    // written as 10, while the seconds field stays at 05.
    EXPECT_EQ(VAGeneral::timeStringWithSeconds(5.96), "00:00:05.10");
    // 3725.46 s is 3600 + 2 * 60 + 5.46, and 4.6 tenths round to 5.
    EXPECT_EQ(VAGeneral::timeStringWithSeconds(3725.46), "01:02:05.5");
    EXPECT_EQ(VAGeneral::timeStringWithSeconds(1.05), "00:00:01.0");
    // The caller's format must take four integers of size type, in the order hours, minutes,
    // seconds, tenths.
    EXPECT_EQ(VAGeneral::timeIntervalToString(3725.46f, "%02zi:%02zi:%02zi.%zi"), "01:02:05.5");
}

TEST(VEVideoGeneral, TimeTextsAndGeometryChecks)
{
    // Two fields are not taken as minutes and seconds; the text needs hours too, otherwise the
    // result is 0.
    EXPECT_EQ(VEVideoGeneral::timeWithString("01:02"), 0);
    // The fraction is dropped, so 60 + 2.7 gives 62; on the next line a fourth field is ignored in
    // the same way.
    EXPECT_EQ(VEVideoGeneral::timeWithString("00:01:02.7"), 62);
    EXPECT_EQ(VEVideoGeneral::timeWithString("01:00:00:99"), 3600);
    // Whole seconds are cut here, unlike the rounded tenths of VAGeneral: 5.9 stays 05.
    EXPECT_EQ(VEVideoGeneral::stringFromTime(3725.9f), "01:02:05");

    // A width of exactly 1 is refused and 1.5 is accepted, so the lower bound is exclusive.
    EXPECT_FALSE(VEVideoGeneral::isNormalSize(QSizeF(1, 100)));
    EXPECT_TRUE(VEVideoGeneral::isNormalSize(QSizeF(1.5, 100)));
    EXPECT_FALSE(VEVideoGeneral::isNormalSize(QSizeF(qInf(), 100)));
    EXPECT_FALSE(VEVideoGeneral::isNormalRect(QRectF(qQNaN(), 0, 100, 100)));
    // The origin must be a number but may be negative, since a rectangle can start outside the
    // frame.
    EXPECT_TRUE(VEVideoGeneral::isNormalRect(QRectF(-5, 0, 100, 100)));

    // The factor scales origin and size alike, while the point on the next line takes one factor
    // per axis.
    EXPECT_EQ(VEVideoGeneral::rect(QRectF(1, 2, 3, 4), 2.0f), QRectF(2, 4, 6, 8));
    EXPECT_EQ(VEVideoGeneral::point(QPointF(1, 2), 2.0, 3.0), QPointF(2, 6));
}

TEST(GeometryTexts, EngineFormsReadAndWrite)
{
    EXPECT_EQ(stringFromRect(QRectF(10.12345, 0, 100, 50)), "{10.123,0.000,100.000,50.000}");
    EXPECT_EQ(stringFromSize(QSizeF(1920, 1080)), "{1920.000,1080.000}");
    EXPECT_EQ(rectValue("1,2,3,4"), QRectF(1, 2, 3, 4));
    // A wrong count of numbers rejects the whole text instead of filling the gap with zero, and
    // texts too short to hold a number do the same.
    EXPECT_EQ(rectValue("{1,2,3}"), QRectF());
    EXPECT_EQ(rectValue("{}"), QRectF());
    EXPECT_EQ(rectValue("{"), QRectF());
    EXPECT_EQ(sizeValue("{64.000,48.000}"), QSizeF(64, 48));
    // The expected size is spelled out as (0, 0) because a default QSizeF is (-1, -1).
    EXPECT_EQ(sizeValue("{64.000,48.000,1}"), QSizeF(0, 0));
    // Read through single precision.
    EXPECT_EQ(rectValue(stringFromRect(QRectF(10.12345, 0, 100, 50))).x(), static_cast<double>(10.123f));
}

TEST(GeometryTexts, PlatformPointAndRectForms)
{
    // The platform form puts a space after the comma and writes whole numbers without a decimal
    // point.
    EXPECT_EQ(NSStringFromPoint(QPointF(12.5, 300)), "{12.5, 300}");
    EXPECT_EQ(NSStringFromPoint(QPointF(1.5, 0.75)), "{1.5, 0.75}");
    EXPECT_EQ(NSStringFromRect(QRectF(0, 0, 1920, 1080)), "{{0, 0}, {1920, 1080}}");
    EXPECT_EQ(NSPointFromString("{12.5, 300}"), QPointF(12.5, 300));
    EXPECT_EQ(NSRectFromString("{{1, 2}, {3, 4}}"), QRectF(1, 2, 3, 4));
    // Text without any number gives the zero point, the same result as an empty text, so a caller
    // cannot tell them from a real "{0, 0}".
    EXPECT_EQ(NSPointFromString("garbage"), QPointF());
    EXPECT_EQ(NSPointFromString(""), QPointF());
    EXPECT_TRUE(QRegularExpression("^\\d+_\\d{1,4}$").match(fileName()).hasMatch()) << fileName().toStdString();
}

TEST(GeometryTexts, PlatformFormsReadEveryCharacterAsItsLatin1Form)
{
    // A character past Latin-1 reads as one that is not a number (U+0131's
    // low byte is the digit 1), and a long text reads as a short one.
    const QString wide = QString::fromUtf8("{2\u01315, 7}");
    const QString padding(300, QLatin1Char(' '));
    const struct {
        QString text;
        QPointF point;
        QRectF rect;
    } cases[] = {
        {wide, QPointF(2, 5), QRectF(2, 5, 7, 0)},
        {padding + QStringLiteral("{12.5, -3}"), QPointF(12.5, -3), QRectF(12.5, -3, 0, 0)},
        {padding + wide + QStringLiteral(" {{9, 8}}"), QPointF(2, 5), QRectF(2, 5, 7, 9)},
        {QStringLiteral("{{0.25, 1e2}, {-4, 6.5}}"), QPointF(0.25, 100), QRectF(0.25, 100, -4, 6.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NSPointFromString(c.text), c.point);
        EXPECT_EQ(NSSizeFromString(c.text), QSizeF(c.point.x(), c.point.y()));
        EXPECT_EQ(NSRectFromString(c.text), c.rect);
    }
}

TEST(GeometryTexts, WrittenNumbersFollowThePrintfFormsAtEveryMagnitude)
{
    auto printed = [](const char* format, double v) {
        // The longest text here is a sign, 309 digits, the point and three decimals, 314
        // characters, so 400 leaves room for the terminator.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, format, v);
        return QString::fromLatin1(buffer);
    };
    // Ties at the third decimal, a negative zero, the largest double (309
    // digits before the point) and the smallest.
    const double values[] = {0.0625, -0.0005, 2.5e-5, 1e300, -1.7976931348623157e308, 123456.78951, 5e-324, 0.1 + 0.2};
    // Comparing with snprintf leaves the rounding of ties to the C library. 0.0625 lies exactly
    // between 0.062 and 0.063, so a writer that multiplies by 1000 and rounds half up could
    // differ.
    for (const double v : values) {
        SCOPED_TRACE(v);
        const QString f = printed("%0.3f", v);
        EXPECT_EQ(stringFromSize(QSizeF(v, 3.25)), "{" + f + ",3.250}");
        EXPECT_EQ(stringFromRect(QRectF(-7.5, v, 0.125, v)), "{-7.500," + f + ",0.125," + f + "}");
    }
    // The shortest form that reads back, without an exponent from 1e-4 up to 1e17.
    EXPECT_EQ(NSStringFromPoint(QPointF(0.1 + 0.2, -1e-4)), "{0.30000000000000004, -0.0001}");
    // These are the two sides of the switch to an exponent: 1e17 and 2.5e-5 use one, with at least
    // two exponent digits, while 1e16 on the next line is still written out in full.
    EXPECT_EQ(NSStringFromPoint(QPointF(1e17, 2.5e-5)), "{1e+17, 2.5e-05}");
    EXPECT_EQ(NSStringFromSize(QSizeF(123456789012345.6, 1e16)), "{123456789012345.6, 10000000000000000}");
    EXPECT_EQ(NSStringFromRect(QRectF(-0.5, 7, 1920, 1080.25)), "{{-0.5, 7}, {1920, 1080.25}}");
}

TEST(GeometryTexts, WrittenNumbersOnAndBesideThousandths)
{
    // Values of a few places and their neighbours one step either side, at
    // magnitudes from a thousandth to past a trillion: the platform form is
    // the shortest fixed-notation digits that read back, the engine form printf's.
    auto fixedShortest = [](double v) {
        char buffer[400];
        // Without a precision argument, to_chars gives the fewest digits that read back to the
        // same double. It adds no terminator, hence the explicit length.
        return QString::fromLatin1(buffer, std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed).ptr - buffer);
    };
    auto printed = [](double v) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%0.3f", v);
        return QString::fromLatin1(buffer);
    };
    const double scales[] = {1e-3, 7e-3, 0.5, 3, 250, 8191.875, 1e6, 4.2e9, 9.99e11, 3e12};
    for (const double scale : scales) {
        for (int k = -40; k <= 40; ++k) {
            // Dividing by 7 spreads the decimals, and rounding brings the value back to whole
            // thousandths: scale 3 with k = 1 gives 428.57, then 429, then 0.429. Scale 1e-3 with
            // k = -1 rounds to a negative zero, so that case is reached as well.
            const double base = std::round(scale * k * 1000.0 / 7.0) / 1000.0;
            // The neighbours differ from the base in the last bit alone. Their platform text needs
            // many more digits, so a writer that took them for plain thousandths would fail here.
            for (const double v : {base, std::nextafter(base, HUGE_VAL), std::nextafter(base, -HUGE_VAL)}) {
                // Below 1e-4 the platform form uses an exponent, which the fixed notation of the
                // reference cannot match. Zero is kept, and the neighbours of zero are skipped
                // here.
                if (v != 0 && std::fabs(v) < 1e-4)
                    continue;
                SCOPED_TRACE(fixedShortest(v).toStdString());
                // The sign of a zero is part of the text, and v == 0 holds for both zeros, so
                // signbit has to decide.
                const QString expected = v == 0 ? (std::signbit(v) ? "-0" : "0") : fixedShortest(v);
                ASSERT_EQ(NSStringFromPoint(QPointF(v, 2.5)), "{" + expected + ", 2.5}");
                ASSERT_EQ(stringFromSize(QSizeF(v, -0.0)), "{" + printed(v) + ",-0.000}");
            }
        }
    }
    EXPECT_EQ(NSStringFromRect(QRectF(-0.0, 0.001, 100000.5, 1e12)), "{{-0, 0.001}, {100000.5, 1000000000000}}");
}

TEST(GeometryTexts, EngineRectanglesReadTheSameInEveryForm)
{
    struct Case {
        const char* text;
        QRectF rect;
    };
    // The engine reader splits at commas and judges each number as a whole: "1.50a" is 0, not 1.5,
    // and leaves the other three intact. A missing closing brace costs the first number, and a
    // character after the brace costs the last. Three numbers in place of four give an empty
    // rectangle.
    const Case cases[] = {
        {"{1.500,-2.250,1920.000,1080.000}", {1.5, -2.25, 1920, 1080}},
        {"{-0.000,0.125,3.000,7.000}", {0, 0.125, 3, 7}},
        {"{ 1.5, 2 ,3,4}", {1.5, 2, 3, 4}},
        {"{01.500,2.0000,3,4e1}", {1.5, 2, 3, 40}},
        {"{1.500,2.000,3.000,4.000", {0, 2, 3, 4}},
        {"{1.500,2.000,3.000,4.000}x", {1.5, 2, 3, 0}},
        {"{1.500,2.000,3.000}", {}},
        {"{1.50a,2.000,3.000,4.000}", {0, 2, 3, 4}},
        // Beyond single precision reads as zero, as any damaged number does.
        {"{400000000000000000000000000000000000000.000,1.000,1.000,1.000}", {0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rectValue(QString::fromLatin1(c.text)), c.rect);
    }
    EXPECT_EQ(sizeValue("{1366.500,-768.000}"), QSizeF(1366.5, -768));
    // A trailing space counts as a character after the brace, so the height is lost while the
    // width is kept.
    EXPECT_EQ(sizeValue("{1366.500,-768.000} "), QSizeF(1366.5, 0));
    // Writing and reading back loses precision twice. -12.0625 is a tie written as -12.062, which
    // is then read as a float; 1e6 and 2.5 pass unchanged because a float holds them exactly.
    EXPECT_EQ(rectValue(stringFromRect(QRectF(-12.0625, 0.3, 1e6, 2.5))),
              QRectF(double(-12.062f), double(0.3f), 1e6, 2.5));
}

// A dictionary's geometry text read where it lies in the file reads as the
// same text made into a string does, whatever its characters (Latin-1 ones,
// one past it whose low byte is a digit, references, a long run), and a value
// that is not a text, or none, reads as no text.
TEST(GeometryTexts, TextsReadInPlaceReadAsTheirStrings)
{
    const QString padding(200, QLatin1Char(' '));
    // The texts must differ from each other, since the test later counts the distinct ones it has
    // seen.
    const QString texts[] = {
        QStringLiteral("{12.5, -3}"),
        QStringLiteral("{{0.25, 1e2}, {-4, 6.5}}"),
        QStringLiteral("{1.500,-2.250,1920.000,1080.000}"),
        QStringLiteral("{1366.500,-768.000}"),
        QStringLiteral("{ 1.5, 2 ,3,4}"),
        QString::fromUtf8("{2\u01315, 7}"),
        QString::fromUtf8("{1\u00e97.5, 3\u00a04}"),
        QString::fromUtf8("{\U0001F600-8, 9}"),
        QStringLiteral("<{3.000,4.000}> & {5, 6}"),
        padding + QString::fromUtf8("{12.5, \u0131-3}"),
        QString(),
    };
    QByteArray clips;
    for (const QString& text : texts) {
        // Escaping keeps the document well formed for the text with "<", ">" and "&", and makes
        // the reader resolve references.
        QString escaped = text.toHtmlEscaped();
        clips += "\t\t<dict>\n\t\t\t<key>g</key>\n\t\t\t<string>" + escaped.toUtf8() + "</string>\n\t\t</dict>\n";
    }
    // Not texts: a number, a dictionary, and no entry at all.
    clips += "\t\t<dict>\n\t\t\t<key>g</key>\n\t\t\t<integer>5</integer>\n\t\t</dict>\n";
    clips += "\t\t<dict>\n\t\t\t<key>g</key>\n\t\t\t<dict/>\n\t\t</dict>\n";
    // The entry exists under another key, so a reader that ignored the key would return (7, 8)
    // here.
    clips += "\t\t<dict>\n\t\t\t<key>h</key>\n\t\t\t<string>{7, 8}</string>\n\t\t</dict>\n";
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>clips</key>\n\t<array>\n" + clips + "\t</array>\n</dict>\n</plist>\n";

    struct Read {
        QString text;
        QRectF engineRect, platformRect;
        QSizeF engineSize;
        QPointF platformPoint;
        bool inPlace = false;
    };
    const auto readAll = [](const foundation::PlistDictView& d) {
        Read r;
        std::string_view utf8;
        // The result tells whether the view can answer from the file's bytes, not whether it found
        // a text: it is expected to be true for a file dictionary even when "g" is a number or
        // absent.
        r.inPlace = d.textInPlace(QStringLiteral("g"), utf8);
        const QVariant value = d.value(QStringLiteral("g"));
        // The type is checked first because QVariant would turn the integer 5 into the text "5".
        r.text = value.typeId() == QMetaType::QString ? value.toString() : QString();
        r.engineRect = engineRectAt(d, QStringLiteral("g"));
        r.engineSize = engineSizeAt(d, QStringLiteral("g"));
        r.platformPoint = platformPointAt(d, QStringLiteral("g"));
        r.platformRect = platformRectAt(d, QStringLiteral("g"));
        return r;
    };
    std::mutex mutex;
    std::vector<Read> reads;
    const auto read = foundation::xmlplist::read(document, foundation::PropertyList::kMaxDepth, {"clips"},
                                                 [&](int, const foundation::PlistValueView& element) -> QVariant {
                                                     const auto dict = element.dict();
                                                     if (dict) {
                                                         // And the same dictionary as a map, read apart.
                                                         const Read inPlace = readAll(*dict);
                                                         const Read asMap = readAll(foundation::PlistDictView(dict->toMap()));
                                                         // Both reads are added under one lock, so a pair
                                                         // stays adjacent even if callbacks overlap. The even
                                                         // and odd test below depends on that; the order of
                                                         // the pairs does not matter.
                                                         std::lock_guard lock(mutex);
                                                         reads.push_back(inPlace);
                                                         reads.push_back(asMap);
                                                     }
                                                     return element.value();
                                                 });
    ASSERT_TRUE(read);
    // 11 texts and 3 entries that are not texts make 14 dictionaries, each read twice, so 28
    // reads.
    ASSERT_EQ(reads.size(), 2 * (std::size(texts) + 3));
    std::set<QString> seen;
    for (size_t i = 0; i < reads.size(); ++i) {
        const Read& r = reads[i];
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(r.inPlace, i % 2 == 0);
        seen.insert(r.text);
        EXPECT_EQ(r.engineRect, rectValue(r.text));
        EXPECT_EQ(r.engineSize, sizeValue(r.text));
        EXPECT_EQ(r.platformPoint, NSPointFromString(r.text));
        EXPECT_EQ(r.platformRect, NSRectFromString(r.text));
    }
    // The three entries without a text count as the empty text, which is already in the table, so
    // the number of distinct texts equals the table's size.
    EXPECT_EQ(seen.size(), std::size(texts));
    // The readings the table compares are not all nothing.
    EXPECT_EQ(platformPointAt(foundation::PlistDictView(QVariantMap{{"g", texts[5]}}), "g"), QPointF(2, 5));
    EXPECT_EQ(engineRectAt(foundation::PlistDictView(QVariantMap{{"g", texts[2]}}), "g"), QRectF(1.5, -2.25, 1920, 1080));
}
