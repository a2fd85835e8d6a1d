/*
 * Checks how a text clip turns its style into drawing attributes, measures its text and survives a
 * dictionary round trip or a copy. The measuring tests build a clip with a known font, read
 * textSize and compare it with a line box computed separately from QFontMetricsF. A measured size
 * is expected to be the exact size rounded up plus one pixel, which is why many checks subtract 1
 * before comparing. The style is reached through textParameter, and changes made there take effect
 * at the next fetch or measurement.
 */
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The measuring fonts are picked by family, so sizes do not depend on what
// the machine would substitute for an uninstalled face.
std::shared_ptr<VETextSource> textClip(const QString& text, double points = 18)
{
    auto clip = std::make_shared<VETextSource>();
    clip->setText(text);
    clip->textParameter()->setTextFont(VETextParameter::fontWithName(QStringLiteral("DejaVu Sans"), points));
    // An ASSERT cannot be used in a function that returns a value, so a missing font is recorded
    // as a failure here and the test carries on.
    EXPECT_TRUE(clip->textParameter()->textFont().has_value());
    return clip;
}

// The line box of the font at 72 dots per inch: one point to a pixel.
QSizeF lineBox(const QFont& font, const QString& text)
{
    // The image is never drawn on; it just gives the metrics a resolution. 72 dots per inch
    // divided by 0.0254 metres is 2834.6, rounded to 2835. Without it, the metrics would follow
    // the screen's resolution and vary by machine.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    const QFontMetricsF metrics(font, &device);
    // Leading is added by hand because QFontMetricsF::height covers just ascent and descent.
    return {metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent() + metrics.leading()};
}

bool isWhole(double v)
{
    return v == std::floor(v);
}

} // namespace

TEST(VETextSource, AttributesFollowTheStyleAtTheScale)
{
    VETextSource clip;
    const auto style = clip.textParameter();
    style->setThickness(0.5);
    style->setKern(2);
    style->setLineSpacing(3);
    style->setTextAttributed(2);
    style->setTextAligment(2);
    const VETextAttributes outline = clip.fetchAtttributeWithScale(2, true);
    const VETextAttributes plain = clip.fetchAtttributeWithScale(2);
    // The second argument switches the outline on: a thickness of 0.5 at scale 2 then gives -1.5,
    // and without the argument the width is zero.
    EXPECT_DOUBLE_EQ(outline.strokeWidth, -1.5);
    EXPECT_EQ(plain.strokeWidth, 0.0);
    // Negative zero compares equal to 0.0, so the check above cannot see the sign and signbit is
    // needed.
    EXPECT_TRUE(std::signbit(plain.strokeWidth));
    // Lengths grow with the scale: kern 2 becomes 4, line spacing 3 becomes 6 and the 18 point
    // font becomes 36. The alignment is a choice, not a length, and stays 2.
    EXPECT_EQ(plain.kern, 4);
    EXPECT_EQ(plain.lineSpacing, 6);
    EXPECT_EQ(plain.underlineStyle, 1);
    EXPECT_EQ(plain.alignment, 2);
    EXPECT_EQ(plain.font.pointSizeF(), 36);
    // A font sized in pixels (the resource previews') scales by its pixels.
    QFont pixels;
    pixels.setPixelSize(13);
    style->setTextFont(pixels);
    // 13 × 2.5 is 32.5, and pixel sizes are integers, so it rounds to 33. A font sized in pixels
    // reports a point size of -1, so scaling by points would not work for it.
    EXPECT_EQ(clip.fetchAtttributeWithScale(2.5).font.pixelSize(), 33);
    // Still 13 after the scaled fetch, so fetching does not alter the style's own font.
    EXPECT_EQ(clip.fetchAtttributeWithScale(1).font.pixelSize(), 13);

    // A style without font or colours falls back to the system font and clear.
    style->setTextFont(std::nullopt);
    style->setTextColor(QColor());
    style->setOutlineColor(QColor());
    style->setTextAttributed(1);
    const VETextAttributes fallback = clip.fetchAtttribute();
    EXPECT_EQ(fallback.font.pointSizeF(), 18);
    // An invalid QColor reports an alpha of 255, so zero shows that it was replaced by a clear
    // colour and not passed through.
    EXPECT_EQ(fallback.foregroundColor.alpha(), 0);
    EXPECT_EQ(fallback.strokeColor.alpha(), 0);
    // The value 1 gives no underline, whereas 2 gave one above.
    EXPECT_EQ(fallback.underlineStyle, 0);
}

TEST(VETextSource, MeasuredSizesAreWholeAndFollowTheFont)
{
    const auto clip = textClip(QStringLiteral("Hello world"));
    const QSizeF size = clip->textSize();
    EXPECT_TRUE(isWhole(size.width()) && isWhole(size.height()));
    const QSizeF box = lineBox(clip->fetchAtttribute().font, QStringLiteral("Hello world"));
    EXPECT_NEAR(size.width(), std::ceil(box.width()) + 1, 1.0);
    EXPECT_NEAR(size.height(), std::ceil(box.height()) + 1, 1.0);

    const QSizeF doubled = clip->textSizeWithScale(2);
    EXPECT_NEAR(doubled.width() - 1, 2 * (size.width() - 1), 3.0);
    EXPECT_NEAR(doubled.height() - 1, 2 * (size.height() - 1), 3.0);

    // Two lines are two line boxes tall, plus the line spacing between them.
    const auto lines = textClip(QStringLiteral("Hello\nworld"));
    lines->textParameter()->setLineSpacing(10);
    // The spacing of 10 counts once for two lines, not once per line.
    EXPECT_NEAR(lines->textSize().height() - 1, 2 * box.height() + 10, 2.0);
}

TEST(VETextSource, LetterSpacingAndUnderlineAreMeasured)
{
    const QString text = QStringLiteral("Hello world");
    const auto clip = textClip(text, 30);
    // The plain line box of the font, measured apart from the layout code.
    const QSizeF box = lineBox(clip->fetchAtttribute().font, text);
    struct Case {
        double kern;
        bool underline;
    };
    // The second and third cases differ just in the underline, so a size that changed with it
    // would show between them.
    for (const Case& c : {Case{0, false}, Case{5, false}, Case{5, true}, Case{2.5, true}}) {
        SCOPED_TRACE(testing::Message() << "kern " << c.kern << (c.underline ? " underlined" : ""));
        clip->textParameter()->setKern(c.kern);
        clip->textParameter()->setTextAttributed(c.underline ? 2 : 0);
        // With 11 characters, a kern of 5 should widen the line by 55. The width tolerance grows
        // with the kern, so leaving out the spacing after the last character is still accepted.
        const QSizeF size = clip->textSize();
        // The spacing follows every character; the underline takes no room.
        EXPECT_NEAR(size.width(), std::ceil(box.width() + c.kern * text.size()) + 1, c.kern + 1.0);
        EXPECT_NEAR(size.height(), std::ceil(box.height()) + 1, 1.0);
    }
}

TEST(VETextSource, TheBoxWrapsAtCharacters)
{
    const auto clip = textClip(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    const QSizeF wide = clip->textSize();
    // The text has no space to break at, and the height of 1000 leaves ample room, so the halved
    // width is what forces the wrap.
    const QSizeF narrow = clip->textSize(QSizeF(wide.width() / 2, 1000));
    EXPECT_LE(narrow.width(), wide.width() / 2 + 1);
    // Once the extra pixel is removed from both heights, the text must be at least two lines tall,
    // with one pixel allowed for rounding.
    EXPECT_GE(narrow.height() - 1, 2 * (wide.height() - 1) - 1) << "one word still breaks";
}

TEST(VETextSource, NoTextMeasuresASpace)
{
    const auto none = textClip(QString());
    const auto space = textClip(QStringLiteral(" "));
    EXPECT_EQ(none->textSize(), space->textSize());
    // An empty clip keeps the height of a line instead of collapsing to the single extra pixel.
    EXPECT_GT(none->textSize().height(), 1);
    // The substitution of a space belongs to textSize. Given empty text directly, the row
    // calculation returns just the extra pixel each way.
    EXPECT_EQ(VETextSource::calculateRowHeight(QString(), none->fetchAtttribute(), QSizeF(100, 100)), QSizeF(1, 1));
}

TEST(VETextSource, DictionaryAndCopies)
{
    const auto clip = textClip(QStringLiteral("Title"), 30);
    clip->setAnimationTextType(4);
    const QVariantMap d = clip->dictionaryOfParameter();
    // The two fours in the dictionary are separate values: a fresh text source already has type 4,
    // while the animation type was set above.
    EXPECT_EQ(d.value("type").toInt(), 4);
    EXPECT_EQ(d.value("text").toString(), "Title");
    EXPECT_EQ(d.value("animationTextType").toInt(), 4);
    EXPECT_EQ(d.value("textParameter").toMap().value("textFontName").toString(), "DejaVuSans");

    // The reader returns the base class, so the cast gives null if the dictionary led to another
    // kind of source.
    const auto read = std::dynamic_pointer_cast<VETextSource>(VESource::sourceWithParameterDictionary(d, QString()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(), "Title");
    EXPECT_EQ(read->animationTextType(), 4);
    ASSERT_TRUE(read->textParameter()->textFont().has_value());
    EXPECT_EQ(read->textParameter()->textFont()->pointSizeF(), 30);
    EXPECT_EQ(read->duration(), clip->duration());

    const auto copy = std::dynamic_pointer_cast<VETextSource>(clip->copy());
    ASSERT_NE(copy, nullptr);
    // Changing the copy's style and then reading the original's shows that the copy is deep and
    // does not share the style object.
    copy->textParameter()->setKern(9);
    EXPECT_EQ(clip->textParameter()->kern(), 0) << "a copy's style is its own";
    EXPECT_EQ(copy->text(), "Title");

    VETextSource fresh;
    EXPECT_EQ(fresh.duration(), 4.0);
    EXPECT_EQ(fresh.sourceType(), 4);
}
