/*
 * Checks the styling of text in strings and controls, the fallback fonts and named colours, the
 * shortening of paths and the encoding of images. The text tests put attributes on an
 * AttributedString or a control and read them back by character index, so a wrong range shows as a
 * wrong attribute at a known position. Fonts and colours come from manager objects reached through
 * static accessors. The widgets are never shown, so what is read back comes from their properties
 * and not from painted pixels.
 */
#include "uikit/AttributedString.h"
#include "uikit/ControlText.h"
#include "uikit/ImageHelpers.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"
#include "uikit/ThemeColors.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace uikit;

TEST(SystemFonts, MissingFacesFallBackToTheSystemFontOfTheirWeight)
{
    // The test machine carries no SF Pro faces.
    ASSERT_FALSE(SFRegularFontWithSize(13));
    EXPECT_FALSE(SFSemiBoldFontWithSize(13));
    EXPECT_FALSE(SFMediumFontWithSize(9));
    EXPECT_FALSE(SFHeavyFontWithSize(30));
    const SystemFontManager& fonts = SystemFontManager::systemFontManager();
    // QFont::pixelSize() is -1 for a font sized in points, so the size check also requires that
    // each of these fonts was made with a pixel size.
    struct Case {
        QFont font;
        int size;
        QFont::Weight weight;
    } cases[] = {
        {fonts.title1(), 13, QFont::Bold},     {fonts.title3(), 11, QFont::Bold},
        {fonts.title5(), 12, QFont::Medium},   {fonts.subTitle1(), 13, QFont::Normal},
        {fonts.subTitle3(), 11, QFont::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font.pixelSize(), c.size);
        EXPECT_EQ(c.font.weight(), c.weight);
    }
    // Comparing addresses shows that a second call hands out the same instance and not an equal
    // copy.
    EXPECT_EQ(&SystemFontManager::systemFontManager(), &fonts);
}

TEST(ThemeColors, NamedColours)
{
    EXPECT_EQ(f_windowBackgroundColor(), QColor(0x36, 0x35, 0x3D));
    EXPECT_EQ(f_alertViewBGColor(), QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(cellHighlightColor(), QColor(0xC0, 0x4C, 0xF8));
    EXPECT_EQ(SystemColorManager::systemColorManager().lineColor14(), QColor(0x69, 0x66, 0x77));
}

TEST(AttributedText, RestylesOnlyTheFirstOccurrence)
{
    // Positions in the text: the first "go FAQ" covers 0 to 5, the comma is 6 and the second "go
    // FAQ" covers 13 to 18. Index 3 is therefore inside the restyled part, 6 is the first
    // character after it and 16 lies in the occurrence that must stay as it was.
    TextAttributes red;
    red.foreground = QColor(Qt::red);
    AttributedString text(QStringLiteral("go FAQ, then go FAQ"), red);
    text.exchangeString(QStringLiteral("go FAQ"), std::optional<QUrl>(QUrl(QStringLiteral("https://example.org/faq"))));
    const TextAttributes first = text.attributesAt(3);
    EXPECT_EQ(first.link, QUrl(QStringLiteral("https://example.org/faq")));
    // Giving a link also underlines the text, though no underline was asked for, while the red set
    // at construction stays.
    EXPECT_EQ(first.underline, 1);
    EXPECT_EQ(first.foreground, QColor(Qt::red));
    EXPECT_FALSE(text.attributesAt(16).link);
    EXPECT_FALSE(text.attributesAt(6).link);

    // A first occurrence carrying two colours ends with its first character's colour.
    AttributedString mixed(QStringLiteral("Preferences -> Recording"), red);
    TextAttributes blue;
    blue.foreground = QColor(Qt::blue);
    // The blue begins inside the eleven letters of "Preferences", so the later exchange meets a
    // substring that is not of one style.
    mixed.setAttributes(blue, 5, 4);
    QFont bold = systemFontOfSize(13, QFont::Bold);
    mixed.exchangeString(QStringLiteral("Preferences"), std::optional<QFont>(bold));
    for (qsizetype i = 0; i < 11; ++i) {
        EXPECT_EQ(mixed.attributesAt(i).foreground, QColor(Qt::red)) << i;
        EXPECT_EQ(mixed.attributesAt(i).font, bold) << i;
    }
    // Index 11 is the space after the word and 12 the "-" of the arrow. A font there would mean
    // that the new style ran past the substring.
    EXPECT_FALSE(mixed.attributesAt(12).font);

    // Missing substrings and values change nothing.
    const AttributedString before = mixed;
    // Three ways to do nothing: a substring that does not occur, a substring that occurs but comes
    // with no value, and an empty substring. The copy taken before them must still compare equal
    // after all three.
    mixed.exchangeString(QStringLiteral("absent"), std::optional<QColor>(QColor(Qt::green)));
    mixed.exchangeString(QStringLiteral("Recording"), std::optional<QColor>());
    mixed.exchangeString(QString(), std::optional<QColor>(QColor(Qt::green)));
    EXPECT_EQ(mixed, before);
}

TEST(AttributedText, ControlsGiveTheirOwnStyle)
{
    QLabel label;
    // palette() gives a copy, so the changed colour reaches the label only through setPalette().
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(10, 200, 30));
    label.setPalette(palette);
    label.setAlignment(Qt::AlignRight);
    label.setFont(systemFontOfSize(17));
    const AttributedString styled = attributeStringWithString(&label, QStringLiteral("Hi"));
    const TextAttributes a = styled.attributesAt(0);
    EXPECT_EQ(a.foreground, QColor(10, 200, 30));
    EXPECT_EQ(a.font->pixelSize(), 17);
    EXPECT_EQ(a.alignment, Qt::AlignRight);
    // An empty text gives no runs at all, not one run of length zero, so there is no first
    // character whose attributes could be read.
    EXPECT_TRUE(attributeStringWithString(&label, QString()).runs().empty());
    // A colour passed in wins over the one from the label's palette.
    EXPECT_EQ(attributeStringWithString(&label, QStringLiteral("x"), QColor(Qt::blue)).attributesAt(0).foreground,
              QColor(Qt::blue));

    // A button's default colour is black whatever its title shows.
    QPushButton button(QStringLiteral("Export"));
    // The yellow goes into the button's attributed title only. The default colour is not derived
    // from that title, and the plain text stays readable beneath the styling.
    updateTitleWithTextColor(&button, QColor(Qt::yellow));
    EXPECT_EQ(defaultTextcolor(&button), QColor(Qt::black));
    EXPECT_EQ(attributedValue(&button)->attributesAt(0).foreground, QColor(Qt::yellow));
    EXPECT_EQ(defalutStringValue(&button), QStringLiteral("Export"));

    // An empty plain text is the text; only a missing one falls back.
    QLineEdit field;
    field.setText(QStringLiteral(""));
    EXPECT_EQ(defalutStringValue(&field), QString());
    QLabel attributed;
    // Only a styled text is set here, so the plain value has to come from the characters of that
    // text.
    setAttributedValue(&attributed, AttributedString(QStringLiteral("styled")));
    EXPECT_EQ(defalutStringValue(&attributed), QStringLiteral("styled"));
    convertToAttributeStringWithTextColor(&attributed, QColor(Qt::cyan));
    EXPECT_EQ(attributedValue(&attributed)->attributesAt(0).foreground, QColor(Qt::cyan));
    EXPECT_EQ(defalutStringValue(nullptr), QString());
}

// A path in a label too narrow for it: both ends stay, the whole is the tool tip; a short one shows whole.
TEST(PathText, ALongPathKeepsBothEndsAndTheWholeIsItsToolTip)
{
    QLabel label;
    const QString deep = QStringLiteral("/home/ann/Videos/Harbour films/2026/summer/raw takes/Stills of the quay");
    // The limit is the 180 passed in, not the width of the label, which is never laid out. The
    // result is measured with the label's own font metrics, so the font must be set before the
    // path.
    uikit::setPathText(&label, deep, 180);
    // Only a few characters are required at each end, because how many fit in 180 pixels depends
    // on the font of the machine.
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("/ho")) && label.text().endsWith(QStringLiteral("quay")))
        << label.text().toStdString();
    EXPECT_LT(label.text().size(), deep.size());
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), 180);
    EXPECT_EQ(label.toolTip(), deep);
    // The same label is used again, so the short path must also replace the shortened text left by
    // the first call.
    uikit::setPathText(&label, QStringLiteral("/tmp/out"), 180);
    EXPECT_EQ(label.text(), QStringLiteral("/tmp/out"));
}

TEST(ImageHelpers, EncodeAndDecode)
{
    QImage bitmap(192, 108, QImage::Format_ARGB32);
    bitmap.fill(QColor(20, 140, 220));
    EXPECT_EQ(imageWithCGImage(bitmap).size(), QSize(192, 108));
    // PNG is lossless, so the colour can be compared exactly after the round trip. JPEG is not, so
    // below only the presence of its data is checked.
    const auto png = dataOfPNGFile(bitmap);
    ASSERT_TRUE(png);
    const auto back = imageWithData(*png);
    ASSERT_TRUE(back);
    // Pixel (191, 107) is the last one of a 192 x 108 image, so reading it also shows that the
    // full size came back.
    EXPECT_EQ(back->pixelColor(191, 107), QColor(20, 140, 220));
    EXPECT_TRUE(dataOfJPEGFile(bitmap));
    // Input that cannot be encoded, decoded or opened gives an empty result, which callers must
    // test before they dereference it.
    EXPECT_FALSE(dataOfPNGFile(QImage()));
    EXPECT_FALSE(imageWithData(QByteArray("not an image")));
    EXPECT_FALSE(imageWithContentsOfFile(QStringLiteral("/nonexistent/x.png")));
}
