/*
 * Exercises the text style as a value that is written to a dictionary, read back, copied and
 * merged. Most tests follow the same path: set up a VETextParameter, call dictionaryOfParameter,
 * pass the map to initWithParameterDictionary and compare the getters of the result. Font lookup
 * through fontWithName gets the closest attention, since a face may be installed, missing,
 * replaced by the system or added while the program runs. The font tests rely on DejaVu Sans being
 * installed.
 */
#include "Core/Project/VETextParameter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace {

// Builds a map that holds just the listed keys, so a test can tell an absent key from one that
// carries a default. If a key is listed twice, the later value wins, because insert replaces.
QVariantMap only(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap d;
    for (const auto& [key, value] : entries)
        d.insert(key, value);
    return d;
}

} // namespace

TEST(VETextParameter, NewStyleWritesItsDefaults)
{
    const QVariantMap d = VETextParameter().dictionaryOfParameter();
    EXPECT_EQ(d.value("textFontName").toString(), "Helvetica");
    EXPECT_EQ(d.value("textFontSize").toDouble(), 18.0);
    // Colours are written with alpha last, whereas Qt's own eight-digit form puts it first. Opaque
    // white looks the same either way; the half-transparent red in the round-trip test tells the
    // two apart.
    EXPECT_EQ(d.value("textColor").toString(), "#FFFFFFFF");
    EXPECT_EQ(d.value("textAligment").toLongLong(), 0);
    EXPECT_EQ(d.value("fieldColor").toString(), "#00000000");
    EXPECT_EQ(d.value("outlineColor").toString(), "#00000000");
    EXPECT_EQ(d.value("kern").toDouble(), 0.0);
    EXPECT_EQ(d.value("lineSpacing").toDouble(), 0.0);
    EXPECT_EQ(d.value("thickness").toDouble(), 0.5);
    EXPECT_EQ(d.value("textAttributed").toLongLong(), 0);
    EXPECT_TRUE(d.value("textAttributeEnabled").toBool());
    EXPECT_FALSE(d.value("textStrokeEnabled").toBool());
    EXPECT_FALSE(d.value("textBackgroundEnabled").toBool());
    // An absent key yields an invalid QVariant, which converts to 0 or false, so the zero and
    // false checks above would pass without their keys. The count closes that gap: the thirteen
    // keys read above must all be there, and no others.
    EXPECT_EQ(d.size(), 13);
}

TEST(VETextParameter, ADictionaryIsReadKeyByKey)
{
    const auto style = VETextParameter::initWithParameterDictionary(
        only({{"textFontName", "DejaVuSans"}, {"textFontSize", 24.0}}));
    // The value is dereferenced below, so the test has to stop here if the font was not found.
    ASSERT_TRUE(style->textFont().has_value());
    // The dictionary holds the face name without a space, and the lookup must map it to the family
    // name with one.
    EXPECT_EQ(style->textFont()->family(), "DejaVu Sans");
    EXPECT_EQ(style->textFont()->pointSizeF(), 24.0);
    // Keys left out of a given dictionary do not fall back to the new-style defaults: the text
    // colour is invalid instead of white, and the thickness below is 0 instead of 0.5.
    EXPECT_FALSE(style->textColor().isValid());
    EXPECT_FALSE(style->fieldColor().isValid());
    EXPECT_FALSE(style->outlineColor().isValid());
    EXPECT_EQ(style->thickness(), 0.0);
    EXPECT_FALSE(style->textAttributeEnabled());
    EXPECT_FALSE(style->textStrokeEnabled());
    EXPECT_FALSE(style->textBackgroundEnabled());

    // No dictionary keeps the defaults.
    const auto defaults = VETextParameter::initWithParameterDictionary(std::nullopt);
    EXPECT_EQ(defaults->thickness(), 0.5);
    EXPECT_TRUE(defaults->textAttributeEnabled());
}

TEST(VETextParameter, RoundTripKeepsInstalledFontsAndSinglePrecisionNumbers)
{
    VETextParameter style;
    style.setTextFont(VETextParameter::fontWithName("DejaVu Sans", 30));
    ASSERT_TRUE(style.textFont().has_value());
    // 0.3 has no exact binary form, so it shows whether the number passes through single
    // precision. The kern of 1.5 is exact in both precisions and must come back unchanged.
    style.setThickness(0.3);
    style.setKern(1.5);
    style.setTextAligment(2);
    style.setTextAttributed(2);
    style.setTextColor(QColor(255, 0, 0, 128));
    const QVariantMap d = style.dictionaryOfParameter();
    EXPECT_EQ(d.value("textFontName").toString(), "DejaVuSans");
    // Red 255, green 0, blue 0 and alpha 128 give FF, 00, 00 and 80 in that order. Read in Qt's
    // alpha-first order, the same text would be an opaque dark blue.
    EXPECT_EQ(d.value("textColor").toString(), "#FF000080");

    const auto back = VETextParameter::initWithParameterDictionary(d);
    ASSERT_TRUE(back->textFont().has_value());
    EXPECT_EQ(back->textFont()->family(), "DejaVu Sans");
    EXPECT_EQ(back->textFont()->pointSizeF(), 30.0);
    // The result is the float nearest to 0.3 widened to double, about 0.300000012, so a comparison
    // with the plain literal 0.3 would fail.
    EXPECT_EQ(back->thickness(), static_cast<double>(0.3f));
    EXPECT_EQ(back->kern(), 1.5);
    EXPECT_EQ(back->textAligment(), 2);
    EXPECT_EQ(back->textAttributed(), 2);
    EXPECT_EQ(back->textColor().alpha(), 128);
}

TEST(VETextParameter, AFontThatIsNotInstalledReadsAsNone)
{
    EXPECT_FALSE(VETextParameter::fontWithName("NoSuchFont-Regular", 18).has_value());
    const auto style = VETextParameter::initWithParameterDictionary(
        only({{"textFontName", "NoSuchFont-Regular"}, {"textFontSize", 18}}));
    // The style reports no font, yet it still keeps the name and size it was read with, so opening
    // and saving a project on a machine without the face does not change the stored style.
    EXPECT_FALSE(style->textFont().has_value());
    // The face it was made with is written back, not lost.
    const QVariantMap again = style->dictionaryOfParameter();
    EXPECT_EQ(again.value("textFontName").toString(), "NoSuchFont-Regular");
    EXPECT_EQ(again.value("textFontSize").toDouble(), 18.0);
    // Clearing the font on purpose differs from failing to find it: the remembered name goes too,
    // and the key is left out of the dictionary.
    style->setTextFont(std::nullopt);
    EXPECT_FALSE(style->dictionaryOfParameter().contains("textFontName"));
}

TEST(VETextParameter, TheDefaultFaceReadsBackAtItsSizeWhereverItIsInstalledOrNot)
{
    VETextParameter style;
    std::optional<QFont> larger = style.textFont();
    ASSERT_TRUE(larger.has_value());
    // This changes a local copy of the font, which reaches the style through setTextFont below. 80
    // is far from the default of 18, so a reader that fell back to the default size would be
    // caught.
    larger->setPointSizeF(80);
    style.setTextFont(larger);
    const auto back = VETextParameter::initWithParameterDictionary(style.dictionaryOfParameter());
    ASSERT_TRUE(back->textFont().has_value()) << "a new title's face read back as none";
    EXPECT_EQ(back->textFont()->family(), style.textFont()->family());
    EXPECT_EQ(back->textFont()->pointSizeF(), 80.0);
    EXPECT_EQ(back->dictionaryOfParameter().value("textFontName").toString(), "Helvetica");
}

TEST(VETextParameter, CopiesAreIndependentAndLeaveTheAnimationFlag)
{
    VETextParameter style;
    style.setIsSupportAnimationText(true);
    // The kern shows that ordinary values are copied, while the animation flag set beside it must
    // not follow.
    style.setKern(2);
    const auto copy = style.copy();
    EXPECT_EQ(copy->kern(), 2.0);
    EXPECT_FALSE(copy->isSupportAnimationText());
    copy->setTextColor(Qt::green);
    // The original is still white after the copy turned green, so the two share no colour state.
    EXPECT_EQ(style.textColor(), QColor(Qt::white));

    VETextParameter target;
    // The flag is set to the opposite of the one in the copy, so the merge would visibly clear it
    // if it carried the flag over.
    target.setIsSupportAnimationText(true);
    target.replaceParameterInfo(*copy);
    EXPECT_TRUE(target.isSupportAnimationText());
    EXPECT_EQ(target.textColor(), QColor(Qt::green));
}

TEST(VETextParameter, AFamilyTheSystemDrawsInAnotherReadsBackAsThatFamily)
{
    // A new style's Helvetica where it is not installed: the font system
    // draws it in a family it aliases to it, as it did before the style was
    // written, so the style reads back with it at its size.
    if (QFontDatabase::families().contains("Helvetica"))
        GTEST_SKIP() << "Helvetica is installed here";
    // QFont keeps the name it was asked for, while QFontInfo reports the family actually matched.
    // If Helvetica resolves to the same family as a made-up name, it merely got the general
    // fallback, and there is no alias to test.
    if (QFontInfo(QFont("Helvetica")).family() == QFontInfo(QFont("Tavlo Unknown Family")).family())
        GTEST_SKIP() << "no family stands in for Helvetica here";
    const QVariantMap written = VETextParameter().dictionaryOfParameter();
    const auto style = VETextParameter::initWithParameterDictionary(
        only({{"textFontName", written.value("textFontName")}, {"textFontSize", 80}}));
    ASSERT_TRUE(style->textFont().has_value());
    // This is the requested name, not the name of the family that stands in for it.
    EXPECT_EQ(style->textFont()->family(), "Helvetica");
    EXPECT_EQ(style->textFont()->pointSizeF(), 80);
    EXPECT_EQ(style->dictionaryOfParameter().value("textFontName").toString(), "Helvetica");
}

TEST(VETextParameter, AFamilyAddedOrRemovedWhileRunningIsFoundOrMissedFromThen)
{
    // A family no machine has: the suite's face under another name of the same length.
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray face = file.readAll();
    // Puts a zero byte before each character, which for ASCII text gives big-endian UTF-16, one of
    // the forms in which a TrueType file stores its names. "Ta" becomes 00 54 00 61.
    const auto wide = [](const char* text) {
        QByteArray out;
        for (; *text; ++text)
            out.append('\0').append(*text);
        return out;
    };
    // Both names have 11 characters, so the bytes after them do not move and the table offsets in
    // the file stay valid. The two passes cover the two-byte and the one-byte copies of the name.
    face.replace(wide("DejaVu Sans"), wide("Tavlo Sansq")).replace("DejaVu Sans", "Tavlo Sansq");

    // Asking before the font is added matters: a lookup that remembered this miss would fail the
    // check after the font is registered.
    EXPECT_FALSE(VETextParameter::fontWithName("Tavlo Sansq", 21.5).has_value());
    const int id = QFontDatabase::addApplicationFontFromData(face);
    ASSERT_GE(id, 0);
    // Confirms that the renaming took effect, since otherwise the lookups below would be asking
    // for a name that the loaded data does not carry.
    ASSERT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{"Tavlo Sansq"});
    const auto added = VETextParameter::fontWithName("Tavlo Sansq", 21.5);
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->family(), "Tavlo Sansq");
    // A fractional size must come through without rounding to a whole point.
    EXPECT_EQ(added->pointSizeF(), 21.5);

    ASSERT_TRUE(QFontDatabase::removeApplicationFont(id));
    // The same lookup succeeded a moment ago, so a remembered hit would show here.
    EXPECT_FALSE(VETextParameter::fontWithName("Tavlo Sansq", 21.5).has_value());
}
