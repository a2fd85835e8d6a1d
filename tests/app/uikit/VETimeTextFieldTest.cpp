/*
 * Pins how whole numbers turn into colon-separated time text and back, then how the text field
 * applies that conversion when an edit ends. The field formats what was typed, checks the pairs,
 * and either keeps the result or puts back the last accepted text.
 */
#include "uikit/VETimeTextField.h"

#include <gtest/gtest.h>

// The number is read as typed digits, not as a count of frames: 12345 becomes 01:23:45 behind a
// zero pair. Zero gives empty text, and a ninth digit pins the display at 99:99:99:99.
TEST(VETimeFormatter, LaysDigitsIntoPairsFromTheRight)
{
    VETimeFormatter formatter;
    struct Case {
        qint64 value;
        QString text;
    } cases[] = {
        {0, QString()},
        {5, QStringLiteral("00:00:00:05")},
        {123, QStringLiteral("00:00:01:23")},
        {990, QStringLiteral("00:00:09:90")},
        {12345, QStringLiteral("00:01:23:45")},
        {1234567, QStringLiteral("01:23:45:67")},
        {99999999, QStringLiteral("99:99:99:99")},
        {123456789, QStringLiteral("99:99:99:99")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatter.stringForObjectValue(c.value), c.text) << c.value;

    struct Parse {
        QString text;
        qint64 value;
    } parses[] = {
        {QStringLiteral("00:01:23:45"), 12345}, {QStringLiteral("1:2"), 12}, {QString(), 0},
        {QStringLiteral("00;00;01;00"), 100},   {QStringLiteral(":"), 0},    {QStringLiteral("12ab"), 12},
    };
    // Parsing joins the digits and drops the rest without padding pairs, so "1:2" is 12 and not
    // 102.
    for (const Parse& p : parses)
        EXPECT_EQ(VETimeFormatter::getObjectValue(p.text), p.value) << p.text.toStdString();

    EXPECT_TRUE(formatter.isPartialStringValid(QString()));
    EXPECT_TRUE(formatter.isPartialStringValid(QStringLiteral("12:3")));
    // Typing is stricter than parsing: the semicolons getObjectValue skips are refused here.
    EXPECT_FALSE(formatter.isPartialStringValid(QStringLiteral("12;3")));
    EXPECT_FALSE(formatter.isPartialStringValid(QStringLiteral("1a")));

    formatter.setFormatString(QString());
    // With no format there is no result at all, unlike zero, which gives a result equal to an
    // empty string.
    EXPECT_FALSE(formatter.stringForObjectValue(5));
}

TEST(VETimeTextField, ChecksPairsWhenEditingEnds)
{
    VETimeTextField field;
    struct Step {
        QString typed;
        QString shown;
    } steps[] = {
        {QStringLiteral("123"), QStringLiteral("00:00:01:23")},
        {QStringLiteral("6000"), QStringLiteral("00:00:01:23")},     // 60 seconds: the last good text returns
        {QStringLiteral("30"), QStringLiteral("00:00:00:30")},       // frames 30 pass at 30 fps
        {QStringLiteral("31"), QStringLiteral("00:00:00:30")},       // 31 do not
        {QStringLiteral("0"), QString()},                            // nothing typed is accepted
        {QStringLiteral("59"), QString()},                           // and is what a refusal restores
        {QStringLiteral("1:2:00"), QStringLiteral("00:00:12:00")},
        {QStringLiteral("100000000"), QStringLiteral("00:00:12:00")}, // more than eight digits is refused
    };
    // One field goes through all the steps, so their order matters: a refused entry shows whatever
    // the latest accepted step left behind.
    for (const Step& s : steps) {
        field.setText(s.typed);
        // Called directly, because setting the text in code does not end an edit.
        field.textDidEndEditing();
        EXPECT_EQ(field.text(), s.shown) << s.typed.toStdString();
    }

    // Given a frame rate of 60, frames up to 59 pass.
    VETimeTextField fast;
    // Without this, 45 would be refused, as 31 was above.
    fast.setFrameRate(60);
    fast.setText(QStringLiteral("45"));
    fast.textDidEndEditing();
    EXPECT_EQ(fast.text(), QStringLiteral("00:00:00:45"));
    EXPECT_EQ(fast.lastValue(), QStringLiteral("00:00:00:45"));
    EXPECT_FALSE(VETimeTextField().lastValue());

    // Letters never get in.
    int pos = 0;
    // validate takes its text by non-const reference, so it needs a named variable.
    QString typed = QStringLiteral("1x");
    EXPECT_EQ(field.validator()->validate(typed, pos), QValidator::Invalid);
}
