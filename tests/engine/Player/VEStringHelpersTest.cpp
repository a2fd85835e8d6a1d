// The engine's text operations and switches.

#include "Core/Player/VEStringHelpers.h"
#include "Core/Player/VEVideoCustomConfig.h"

#include <gtest/gtest.h>

TEST(VEStringHelpers, ColoursToHexText)
{
    const QColor orange = QColor::fromRgbF(1, 0.5, 0, 0.5);
    EXPECT_EQ(VEStringHelpers::hexStringWithColor(QColor::fromRgbF(1, 0.5, 0)), QStringLiteral("#FF8000"));
    // Alpha goes in front of the colour digits, and 0.5 rounds up to 0x80.
    EXPECT_EQ(VEStringHelpers::hexStringWithColor(orange, true), QStringLiteral("#80FF8000"));
    EXPECT_EQ(VEStringHelpers::hexStringWithColor(orange, false), QStringLiteral("#FF8000"));
    EXPECT_EQ(VEStringHelpers::hexStringWithColor(QColor::fromRgbF(0.2, 0.2, 0.2)), QStringLiteral("#333333"));
    // Other colour models are converted to RGB first: red is (1 - 0) × (1 - 0.2) = 0.8, or CC, and
    // blue is 0.4 × 0.8 = 0.32, or 52.
    EXPECT_EQ(VEStringHelpers::hexStringWithColor(QColor::fromCmykF(0, 1, 0.6, 0.2)), QStringLiteral("#CC0052"));
    EXPECT_EQ(VEStringHelpers::hexStringWithColor(std::nullopt), QStringLiteral("#000000"));
    // With no colour, passing false gives eight digits and the default six, whereas for a real
    // colour false leaves the alpha digits out.
    EXPECT_EQ(VEStringHelpers::hexStringWithColor(std::nullopt, false), QStringLiteral("#00000000"));
}

TEST(VEStringHelpers, MD5OfTheTextUpToItsFirstNul)
{
    struct Case {
        QString text;
        const char* digest;
    };
    // The last text is built with an explicit length of 7 so that it really contains the NUL. Its
    // digest equals that of "abc", since what follows the NUL is not hashed.
    for (const Case& c : {Case{QStringLiteral("a"), "0cc175b9c0f1b6a831c399e269772661"},
                          Case{QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72"},
                          Case{QStringLiteral("message digest"), "f96b697d7cb7938d525a2f31aaf161d0"},
                          Case{QStringLiteral("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b"},
                          Case{QString::fromUtf16(u"abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72"}})
        EXPECT_EQ(VEStringHelpers::MD5String(c.text), QString::fromLatin1(c.digest)) << c.digest;
    // A null text, or one that starts with NUL, gives no value at all instead of the digest of
    // empty input.
    EXPECT_FALSE(VEStringHelpers::MD5String(QString()));
    EXPECT_FALSE(VEStringHelpers::MD5String(QString::fromUtf16(u"\0abc", 4)));
}

TEST(VEStringHelpers, EmailAddresses)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The ending after the last dot decides several rows: two and four letters pass, one and six
    // do not. The trailing space fails because the whole text has to match.
    for (const Case& c : {Case{"first.last+tag%x@mail.example.org", true}, Case{"a@b.co", true},
                          Case{"a@b.info", true}, Case{"a@localhost", false}, Case{"a@b.museum", false},
                          Case{"a@b.c", false}, Case{"@b.com", false}, Case{"a b@c.com", false},
                          Case{"a@b.com ", false}})
        EXPECT_EQ(VEStringHelpers::isValidEmail(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(VEStringHelpers, HexNumbersAndTexts)
{
    EXPECT_EQ(VEStringHelpers::valueWithHexString(QStringLiteral("1f")), 31);
    // A character that is not a hex digit counts as 0 but keeps its place, so "1g" is 1 × 16 + 0.
    EXPECT_EQ(VEStringHelpers::valueWithHexString(QStringLiteral("1g")), 16);
    EXPECT_EQ(VEStringHelpers::hexStringWithValue(255), QStringLiteral("FF"));
    EXPECT_EQ(VEStringHelpers::hexStringWithValue(0), QStringLiteral("0"));
    EXPECT_EQ(VEStringHelpers::hexStringWithValue(-5), QStringLiteral("0"));
    EXPECT_EQ(VEStringHelpers::hexCharWithValue(-1), QStringLiteral("0"));
    // Values outside 0 to 15 are clamped to the nearest digit, not wrapped.
    EXPECT_EQ(VEStringHelpers::hexCharWithValue(16), QStringLiteral("F"));
    EXPECT_EQ(VEStringHelpers::valueWithHexChar(QStringLiteral("b")), 11);
    EXPECT_EQ(VEStringHelpers::valueWithHexChar(QStringLiteral("bb")), 0);
    EXPECT_EQ(VEStringHelpers::hexString(QStringLiteral("A")), QStringLiteral("41"));
    EXPECT_EQ(VEStringHelpers::hexString(QString(QChar(0x100))), QStringLiteral("100"));
    // Each character gives at least two digits, and more when its code needs them, as 0x100 does
    // above.
    EXPECT_EQ(VEStringHelpers::hexString(QString(QChar(0))), QStringLiteral("00"));
    // Digits are read in pairs and an odd one at the end is dropped, so "4" alone leaves nothing.
    EXPECT_EQ(VEStringHelpers::baseString(QStringLiteral("414")), QStringLiteral("A"));
    EXPECT_EQ(VEStringHelpers::baseString(QStringLiteral("4")), QString());
}

TEST(VEStringHelpers, UniqueNames)
{
    struct Case {
        QStringList list;
        QString name;
        std::optional<QString> separator;
        QString expected;
    };
    // A taken name that ends in a number counts on from it: with 1 and 2 in use, "clip 1" becomes
    // "clip 3", not "clip 1 1". In the underscore row the old number stays and a new one is
    // appended. The number goes before the extension, and a free name comes back unchanged.
    for (const Case& c : {Case{{"clip.mp4"}, "clip.mp4", std::nullopt, "clip 1.mp4"},
                          Case{{"clip.mp4", "clip 1.mp4", "clip 2.mp4"}, "clip 1.mp4", std::nullopt, "clip 3.mp4"},
                          Case{{"a_b_2.txt"}, "a_b_2.txt", QStringLiteral("_"), "a_b_2_1.txt"},
                          Case{{"notes"}, "notes", std::nullopt, "notes 1"},
                          Case{{"x.mov"}, "free.mov", std::nullopt, "free.mov"}})
        EXPECT_EQ(VEStringHelpers::validNameForContents(c.name, c.list, c.separator), c.expected)
            << c.expected.toStdString();
}

TEST(VEStringHelpers, PercentEscapes)
{
    const QString text = QStringLiteral("a b/c?d=e&f+g#h[i]~-._é");
    const QString encoded = VEStringHelpers::URLEncode(text);
    // The unreserved marks ~-._ stay as they are, and é becomes two escapes because its UTF-8 form
    // has two bytes.
    EXPECT_EQ(encoded, QStringLiteral("a%20b%2Fc%3Fd%3De%26f%2Bg%23h%5Bi%5D~-._%C3%A9"));
    EXPECT_EQ(VEStringHelpers::URLDecode(encoded), text);
    // C3 opens a two-byte UTF-8 sequence, but 28 cannot continue one, so decoding gives no value.
    EXPECT_FALSE(VEStringHelpers::URLDecode(QStringLiteral("%C3%28")));
}

TEST(VEVideoCustomConfig, Switches)
{
    EXPECT_FALSE(VEVideoCustomConfig::isPrevailForProjectDurationUseLastClipSource());
    EXPECT_EQ(VEVideoCustomConfig::sourceMoveHandleType(), 3);
    EXPECT_EQ(VEVideoCustomConfig::supportSelectType(), 4);
    EXPECT_EQ(VEVideoCustomConfig::editViewBackgroundColor(), QColor(Qt::black));
    EXPECT_EQ(VEVideoCustomConfig::shadowColor(), QColor(Qt::red));
}
