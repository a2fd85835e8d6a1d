/*
 * Pins down text conversions by their exact results: percent escapes, MD5 digests, Base64, email
 * checks, hexadecimal, unique names and the removal of null markers from nested values. Inputs
 * that share a rule sit in a table run through one loop, and single expectations cover the rest.
 * Several helpers answer bad input with no value, which the tests keep apart from an empty result.
 * The tests share no state, so their order does not matter.
 */
#include "platform/foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

using namespace foundation;

TEST(TextHelpers, PercentEscapes)
{
    // Both encoders escape the space, the percent sign, the double quote and non-ASCII text, but
    // only URLEncode escapes separators such as & and /. The percent sign has to become %25 in
    // both, or decoding could not tell it from the start of an escape.
    struct Case {
        QString text, urlEncoded, utf8Encoded;
    } cases[] = {
        {QStringLiteral("a b&c=9"), QStringLiteral("a%20b%26c%3D9"), QStringLiteral("a%20b&c=9")},
        {QStringLiteral("x/y?z#w"), QStringLiteral("x%2Fy%3Fz%23w"), QStringLiteral("x/y?z#w")},
        {QStringLiteral("!*'();:@+$,%[]\""), QStringLiteral("%21%2A%27%28%29%3B%3A%40%2B%24%2C%25%5B%5D%22"),
         QStringLiteral("!*'();:@+$,%25[]%22")},
        {QStringLiteral("Ab9-._~"), QStringLiteral("Ab9-._~"), QStringLiteral("Ab9-._~")},
        {QStringLiteral("é"), QStringLiteral("%C3%A9"), QStringLiteral("%C3%A9")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(URLEncode(c.text), c.urlEncoded) << c.text.toStdString();
        EXPECT_EQ(UTF8Encode(c.text), c.utf8Encoded) << c.text.toStdString();
        EXPECT_EQ(URLDecode(c.urlEncoded), c.text);
        EXPECT_EQ(UTF8Decode(c.utf8Encoded), c.text);
    }
    // The encoding decides the bytes behind the escapes: é is the single byte E9 in Latin-1 but
    // the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(URLEncodeUsingEncoding(QStringLiteral("é"), QStringConverter::Latin1), QStringLiteral("%E9"));
    EXPECT_EQ(URLDecodeUsingEncoding(QStringLiteral("%E9"), QStringConverter::Latin1), QStringLiteral("é"));
    // A broken escape or bytes that are not UTF-8 do not decode.
    EXPECT_FALSE(URLDecode(QStringLiteral("50%")));
    EXPECT_FALSE(URLDecode(QStringLiteral("%G1")));
    // The escape itself is well formed, but E9 opens a three-byte UTF-8 sequence and nothing
    // follows it.
    EXPECT_FALSE(URLDecode(QStringLiteral("%E9")));
}

TEST(TextHelpers, MD5HashesEveryByte)
{
    EXPECT_EQ(MD5String(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(MD5String(QStringLiteral("Path:/m/a.mp4-FileSize:1048576")),
              MD5String(QStringLiteral("Path:/m/a.mp4-FileSize:1048576")));
    // A null text has no digest at all, although MD5 is defined for zero bytes.
    EXPECT_FALSE(MD5String(QString()));
    // A NUL inside the text is hashed too, so two texts that share only
    // their start never share a key.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // Hashing that stopped at the NUL would see just "a" here and give both texts the same digest.
    EXPECT_NE(MD5String(withNul), MD5String(QStringLiteral("a")));
    EXPECT_EQ(MD5String(withNul)->size(), 32);
}

TEST(TextHelpers, Base64)
{
    // 48 bytes are 16 groups of three, so they fill one line of 64 characters exactly and no break
    // may follow.
    const QByteArray bytes48(48, '\x5a');
    const QString line48 = base64EncodedString(bytes48);
    EXPECT_EQ(line48.size(), 64);
    EXPECT_FALSE(line48.contains(QLatin1Char('\n')));

    // The 49th byte starts a second line: 64 characters, CR LF, then two characters and two
    // padding signs, 70 in all.
    const QString lines49 = base64EncodedString(QByteArray(49, '\x5a'));
    ASSERT_EQ(lines49.size(), 64 + 2 + 4);
    EXPECT_EQ(lines49.mid(64, 2), QStringLiteral("\r\n"));
    EXPECT_TRUE(lines49.endsWith(QStringLiteral("==")));
    EXPECT_EQ(dataFromBase64String(lines49), QByteArray(49, '\x5a'));

    // A row with std::nullopt must be refused. Whitespace is skipped and padding may be left out,
    // so "QQ" still gives "A", but a lone "Q" carries six bits, less than a byte. Surplus padding,
    // text after the padding and characters outside the alphabet are refused. Empty text is valid
    // and gives empty bytes.
    struct Decode {
        QString text;
        std::optional<QByteArray> bytes;
    } decodes[] = {
        {QStringLiteral("QQ=="), QByteArray("A")},
        {QStringLiteral("QUI="), QByteArray("AB")},
        {QStringLiteral("QU\nJD"), QByteArray("ABC")},
        {QStringLiteral(" QQ\t=\r="), QByteArray("A")},
        {QStringLiteral("QQ"), QByteArray("A")},
        {QStringLiteral("Q="), std::nullopt},
        {QStringLiteral("Q"), std::nullopt},
        {QStringLiteral("QQ==QQ=="), std::nullopt},
        {QStringLiteral("QQ==="), std::nullopt},
        {QStringLiteral("Q*Q="), std::nullopt},
        {QStringLiteral("QQé="), std::nullopt},
        {QString(), QByteArray()},
    };
    for (const Decode& d : decodes)
        EXPECT_EQ(decodeBase64WithString(d.text), d.bytes) << d.text.toStdString();

    EXPECT_EQ(encodeBase64WithData(QByteArray("ABC")), QStringLiteral("QUJD"));
    // Unlike decoding, where empty text gives empty bytes, encoding no bytes gives no value.
    EXPECT_FALSE(encodeBase64WithData(QByteArray()));
    // The é takes two bytes in UTF-8, so six bytes become eight characters without padding.
    EXPECT_EQ(base64EncodeString(QStringLiteral("héllo")), QStringLiteral("aMOpbGxv"));
    EXPECT_EQ(base64DecodeString(QStringLiteral("aMOpbGxv")), QStringLiteral("héllo"));
    // Text that does not decode comes back unchanged, so the result alone does not tell a caller
    // whether decoding took place.
    EXPECT_EQ(base64DecodeString(QStringLiteral("not*base64")), QStringLiteral("not*base64"));
    // This decoder skips what decodeBase64WithString refuses: without the =, the * and the space,
    // "QUJD" is left.
    EXPECT_EQ(dataFromBase64String(QStringLiteral("Q=U*J D")), QByteArray("ABC"));
}

TEST(TextHelpers, EmailAddresses)
{
    // The whole text has to match, so a trailing space fails instead of being trimmed. The last
    // label needs at least two characters and no digit: "b.co" passes, "b.c" and "example.c0m" do
    // not.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"first.last+news@mail.example.org", true},
        {"a@b.co", true},
        {"someone@example.studio", true}, // last labels longer than four letters are real
        {"a@b.c", false},
        {"@example.com", false},
        {"some one@example.com", false},
        {"someone@example.com ", false},
        {"someone@example", false},
        {"someone@example.c0m", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidEmail(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(TextHelpers, HexadecimalTexts)
{
    EXPECT_EQ(hexStringWithValue(255), QStringLiteral("FF"));
    EXPECT_EQ(hexStringWithValue(0), QStringLiteral("0"));
    EXPECT_EQ(hexStringWithValue(-5), QStringLiteral("0"));
    // Ten digits need 37 bits, so this fails if the value is cut to 32 bits on the way.
    EXPECT_EQ(hexStringWithValue(0x1A2B3C4D5EL), QStringLiteral("1A2B3C4D5E"));
    // Values outside 0 to 15 are clamped to the nearest digit: -1 gives "0" and 16 gives "F".
    EXPECT_EQ(hexCharWithValue(-1), QStringLiteral("0"));
    EXPECT_EQ(hexCharWithValue(11), QStringLiteral("B"));
    EXPECT_EQ(hexCharWithValue(16), QStringLiteral("F"));
    EXPECT_EQ(valueWithHexChar(QStringLiteral("c")), 12);
    // Anything but a single digit gives 0, the same answer as for the digit "0".
    EXPECT_EQ(valueWithHexChar(QStringLiteral("cc")), 0);
    // A character that is not a digit counts as zero but keeps its place: 1 * 16 + 0 = 16.
    // Stopping at the g would give 1.
    EXPECT_EQ(valueWithHexString(QStringLiteral("1g")), 16);
    EXPECT_EQ(hexValue(QStringLiteral("ff")), 255);
    // Sixteen F digits wrap to -1 without overflowing a signed value.
    EXPECT_EQ(valueWithHexString(QStringLiteral("FFFFFFFFFFFFFFFF")), -1);
    // Of seventeen digits the first is shifted out of the 64 bits, which leaves 1.
    EXPECT_EQ(valueWithHexString(QStringLiteral("10000000000000001")), 1);

    EXPECT_EQ(hexString(QStringLiteral("AB")), QStringLiteral("4142"));
    // A small code is padded to two digits, while the euro sign below takes four, so the width per
    // character varies.
    EXPECT_EQ(hexString(QStringLiteral("\n")), QStringLiteral("0A"));
    EXPECT_EQ(hexString(QStringLiteral("€")), QStringLiteral("20AC"));
    EXPECT_EQ(hexString(QString()), QString());
    EXPECT_EQ(baseString(QStringLiteral("41")), QStringLiteral("A"));
    // Digits are read in pairs and a leftover one is dropped: "41" gives "A" and the last 4 is
    // ignored.
    EXPECT_EQ(baseString(QStringLiteral("414")), QStringLiteral("A"));
    EXPECT_EQ(baseString(QStringLiteral("4")), QString());
    EXPECT_EQ(baseString(QStringLiteral("4142")), QStringLiteral("AB"));
}

TEST(TextHelpers, UniqueNames)
{
    // Without a separator a space is used, and the counter goes before the extension. A free name
    // is returned as it is. A trailing number is replaced only in the rows where the separator
    // occurs once; "My Clip 3" and "a_b_2" keep theirs and get a new one. Counting starts at 1,
    // not at the old number: for "take-7.mov", 1 is taken, so the result is 2.
    struct Case {
        QString name;
        QStringList names;
        std::optional<QString> separator;
        QString result;
    } cases[] = {
        {QStringLiteral("Untitled"), {QStringLiteral("Untitled"), QStringLiteral("Untitled 1")}, std::nullopt,
         QStringLiteral("Untitled 2")},
        {QStringLiteral("Video 1.mp4"), {QStringLiteral("Video 1.mp4")}, std::nullopt, QStringLiteral("Video 2.mp4")},
        {QStringLiteral("Clip"), {QStringLiteral("Other")}, std::nullopt, QStringLiteral("Clip")},
        {QStringLiteral("My Clip 3"), {QStringLiteral("My Clip 3")}, std::nullopt, QStringLiteral("My Clip 3 1")},
        {QStringLiteral("a_b_2.txt"), {QStringLiteral("a_b_2.txt")}, QStringLiteral("_"), QStringLiteral("a_b_2_1.txt")},
        {QStringLiteral("take-7.mov"), {QStringLiteral("take-7.mov"), QStringLiteral("take-1.mov")},
         QStringLiteral("-"), QStringLiteral("take-2.mov")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validNameForContents(c.name, c.names, c.separator), c.result) << c.name.toStdString();
}

TEST(TextHelpers, NullMarkersLeaveDecodedJson)
{
    // This variant holds a nullptr, as Qt's JSON conversion gives for null, and differs from an
    // invalid QVariant(), which isNSNULL does not accept.
    const QVariant null = QVariant::fromValue(nullptr);
    QVariantMap inner{{QStringLiteral("gone"), null}, {QStringLiteral("kept"), 3}};
    QVariantMap outer{{QStringLiteral("list"), QVariantList{null, inner, QStringLiteral("x")}},
                      {QStringLiteral("nothing"), null}};
    // Filtering has to reach through the outer map and the list into the inner map.
    const QVariantMap filtered = filterNullObject(outer).toMap();
    EXPECT_EQ(filtered.keys(), QStringList{QStringLiteral("list")});
    const QVariantList list = filtered.value(QStringLiteral("list")).toList();
    // Null elements are removed, not blanked, so later ones move up. The assertion guards the
    // indexing below.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toMap(), (QVariantMap{{QStringLiteral("kept"), 3}}));
    EXPECT_EQ(list[1], QVariant(QStringLiteral("x")));
    EXPECT_TRUE(isNSNULL(null));
    EXPECT_FALSE(isNSNULL(QVariant()));
    EXPECT_EQ(filterNullObject(QVariant(7)), QVariant(7));
}
