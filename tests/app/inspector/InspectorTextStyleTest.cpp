/*
 * Checks text styling at three levels: font-face helpers fed with literal name lists, a live text
 * panel driven by clicks, typed text and mouse gestures, and a colour well on its own. Panel tests
 * prepare the clip's text parameter first, then show the clip, act on the panel, and compare the
 * clip with what a recording delegate received. That delegate writes colours, alignment and
 * section switches into the clip itself, while font and style reports are only recorded, so a
 * changed font on the clip is the panel's own work. Font tests depend on faces loaded once per
 * process.
 */
#include "inspector/EditColorListView.h"
#include "inspector/SharedColorPanel.h"
#include "inspector/TextFontChoice.h"
#include "inspector/Text_ColorEditView.h"
#include "inspector/VideoEdit_TextView.h"
#include "inspector/VideoEditsView.h"
#include "inspector/VideoEditsViewDelegate.h"

#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>

#include "../uikit/UiEvents.h"
#include "uikit/BasePopView.h"
#include "uikit/CustomTextField.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"

namespace {

// The faces the font tests draw with, loaded by the test itself.
QString dejaVuSans()
{
    // A function-local static runs the lambda on the first call only, so the font files are
    // registered once however many tests ask for the family.
    static const QString family = [] {
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                 "DejaVuSans-BoldOblique.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(file));
        // Asked for after the loop, so that the faces just registered are already in the font
        // database.
        return testsupport::testFontFamily();
    }();
    return family;
}

} // namespace

// Faces keep the order in which the list first names them. "Helvetica-Regular" therefore stays
// between Oblique and BoldOblique, and Regular goes to the end only when the list doesn't name it,
// as for Helvetica Neue below. The bare "Helvetica" adds no face at its own position, and the
// second "Helvetica-Bold" adds nothing.
TEST(TextFontChoice, FacesOfAFamilyComeFromItsPostScriptNamesWithRegularLast)
{
    const QStringList names = {"Helvetica",        "Helvetica-Bold",    "HelveticaNeue-Bold", "Helvetica-Oblique",
                               "Arial-BoldMT",     "Helvetica-Bold",    "Helvetica-Regular",  "Helvetica-BoldOblique",
                               "xHelvetica-Light", "Times-Roman"};
    EXPECT_EQ(TextFontChoice::facesOfFamily("Helvetica", names),
              QStringList({"Bold", "Oblique", "Regular", "BoldOblique"}))
        << "the prefix before the first dash must be the family, faces appear once, Regular once";
    // The family is compared with its spaces removed: "Helvetica Neue" finds "HelveticaNeue-Bold",
    // which plain "Helvetica" must not pick up.
    EXPECT_EQ(TextFontChoice::facesOfFamily("Helvetica Neue", names), QStringList({"Bold", "Regular"}));
    // A family without a single match still offers Regular, so a face list has something to
    // select; only an empty family name gives an empty list.
    EXPECT_EQ(TextFontChoice::facesOfFamily("Courier", names), QStringList({"Regular"}));
    EXPECT_TRUE(TextFontChoice::facesOfFamily(QString(), names).isEmpty());

    // The face is what follows the last dash, unlike the family, which ends at the first. A name
    // without a dash comes back whole.
    EXPECT_EQ(TextFontChoice::faceOfPostScriptName("Helvetica-Light-Oblique"), "Oblique");
    EXPECT_EQ(TextFontChoice::faceOfPostScriptName("Helvetica"), "Helvetica");
    // Candidates run from the most specific to the least: joined family with face, joined family
    // alone, then the family as the user sees it, spaces included.
    EXPECT_EQ(TextFontChoice::lookupNames("Times New Roman", "Regular"),
              QStringList({"TimesNewRoman-Regular", "TimesNewRoman", "Times New Roman"}));
}

TEST(TextFontChoice, FamiliesAreNamedOnceWithoutTheDatabasesMakerTag)
{
    // Only a bracketed tag at the end, after a real name, is cut, together with the space before
    // it. "Odd]" has no opening bracket and "[tag]" would leave an empty name, so both stay as
    // they are.
    for (const auto& [listed, plain] : std::initializer_list<std::pair<QString, QString>>{
             {"Nimbus Sans [urw]", "Nimbus Sans"},
             {"Standard Symbols PS [URW ]", "Standard Symbols PS"},
             {"DejaVu Sans", "DejaVu Sans"},
             {"Odd]", "Odd]"},
             {"[tag]", "[tag]"}})
        EXPECT_EQ(TextFontChoice::plainFamily(listed), plain) << listed.toStdString();
    const QStringList families = TextFontChoice::validFontNames();
    // A set drops duplicates, so equal sizes mean that no family is listed twice once its tag is
    // gone.
    EXPECT_EQ(QSet<QString>(families.begin(), families.end()).size(), families.size()) << families.join(", ").toStdString();
    for (const QString& family : families)
        EXPECT_EQ(TextFontChoice::plainFamily(family), family);
    // A family the machine lacks is shown as the installed one it is drawn in.
    const QFont missing(QStringLiteral("No Such Family Here"));
    // QFontInfo tells which font was actually matched, whereas QFont::family() would just repeat
    // the missing name that was asked for.
    EXPECT_EQ(TextFontChoice::familyOfFont(missing), TextFontChoice::plainFamily(QFontInfo(missing).family()));
    EXPECT_TRUE(families.contains(TextFontChoice::familyOfFont(missing))) << families.join(", ").toStdString();
    // With an installed family nothing is substituted, and the name comes back unchanged.
    EXPECT_EQ(TextFontChoice::familyOfFont(QFont(dejaVuSans())), dejaVuSans());
}

TEST(TextFontChoice, BoldAndItalicClicksWalkTheFacesAndTheButtonsFollowTheFace)
{
    // bold and italic are the button states after the click, and clickedBold tells which of the
    // two was clicked. The same two flags are later expected back from buttonsForFace, so choosing
    // a face and showing it must agree.
    struct Step {
        bool bold, italic, clickedBold;
        QString expected;
    };
    const QStringList faces = {"Bold", "BoldOblique", "Oblique", "Regular"};
    // Each step starts from the face the previous one chose: Regular, Bold, BoldOblique, then
    // Oblique when bold is released, and Regular again when italic is.
    qsizetype selected = faces.indexOf("Regular");
    for (const Step& step : std::initializer_list<Step>{{true, false, true, "Bold"},
                                                        {true, true, false, "BoldOblique"},
                                                        {false, true, true, "Oblique"},
                                                        {false, false, false, "Regular"}}) {
        selected = TextFontChoice::faceIndexForBoldItalic(step.bold, step.italic, step.clickedBold, faces, selected);
        // The lookup can answer with the list's size when no face fits, so the index is checked
        // before it is used on the list.
        ASSERT_LT(selected, faces.size());
        EXPECT_EQ(faces[selected], step.expected);
        const auto buttons = TextFontChoice::buttonsForFace(faces[selected], faces);
        EXPECT_EQ(buttons.boldOn, step.bold) << step.expected.toStdString();
        EXPECT_EQ(buttons.italicOn, step.italic) << step.expected.toStdString();
    }

    // "Semibold" enables bold (it contains "bold") and is what bold selects,
    // but is not "Bold", so the button springs back off.
    const QStringList semibold = {"Semibold", "Regular"};
    EXPECT_TRUE(TextFontChoice::buttonsForFace("Regular", semibold).boldEnabled);
    // Neither "Semibold" nor "Regular" is an italic or oblique face, so italic has nothing to
    // switch to.
    EXPECT_FALSE(TextFontChoice::buttonsForFace("Regular", semibold).italicEnabled);
    const qsizetype pick = TextFontChoice::faceIndexForBoldItalic(true, false, true, semibold, 1);
    // value() yields an empty string for an index past the end, so a failed lookup shows up as a
    // mismatch here and not as an out-of-range access.
    EXPECT_EQ(semibold.value(pick), "Semibold");
    EXPECT_FALSE(TextFontChoice::buttonsForFace(semibold.value(pick), semibold).boldOn);

    const QStringList light = {"Light", "LightItalic", "Regular"};
    // Italic asked from Light finds index 1: a compound face such as "LightItalic" counts as
    // italic without being named exactly "Italic".
    EXPECT_EQ(light.value(TextFontChoice::faceIndexForBoldItalic(false, true, false, light, 0)), "LightItalic");
    // Bold asked of a family without it: no face, past the end (the list shows its last).
    EXPECT_EQ(TextFontChoice::faceIndexForBoldItalic(true, false, true, light, 0), light.size());
}

TEST(TextFontChoice, InstalledFacesAndTheFontMadeBackFromThem)
{
    const QString family = dejaVuSans();
    ASSERT_FALSE(family.isEmpty()) << "DejaVuSans.ttf (fonts-dejavu-core) cannot be loaded";
    const QStringList faces = TextFontChoice::fontTypeWithName(family);
    for (const char* face : {"Bold", "Oblique", "BoldOblique", "Regular"})
        EXPECT_TRUE(faces.contains(QLatin1String(face))) << face << " in " << faces.join(',').toStdString();
    // The plain face is named "DejaVuSans", without a dash, so Regular has to be supplied for it,
    // and supplied once.
    EXPECT_EQ(faces.count("Regular"), 1);

    // The result is empty when the family can't be found, as the last check of this test shows, so
    // it is tested before being dereferenced.
    const auto bold = TextFontChoice::fontFor(family, "Bold", 24);
    ASSERT_TRUE(bold);
    EXPECT_EQ(TextFontChoice::faceOfFont(*bold), "Bold");
    EXPECT_EQ(int(bold->pointSizeF()), 24);
    // "Regular" is no PostScript name here: the family's plain face stands in.
    const auto regular = TextFontChoice::fontFor(family, "Regular", 31);
    ASSERT_TRUE(regular);
    // Regular is found through the second lookup candidate: "DejaVuSans-Regular" doesn't exist,
    // "DejaVuSans" does.
    EXPECT_EQ(VETextParameter::postScriptNameOfFont(*regular), "DejaVuSans");
    EXPECT_FALSE(TextFontChoice::fontFor("No Such Family", "Bold", 24));
}

namespace {

// Applies the text panel's value reports as the editor does and records them.
struct StyleEditor : VideoEditsViewDelegate {
    // The style before the change, or nothing, paired with the gesture state: 1 on press, 2 while
    // dragging, 3 at the end.
    std::vector<std::pair<std::optional<QVariantMap>, int>> fontReports;
    std::vector<QVariantMap> styleReports;
    std::vector<int64_t> alignments;
    std::vector<QColor> textColors, strokeColors, fillColors;
    // Colour and thickness as the panel offered them with the click, kept even when the switch
    // turns the outline off.
    std::vector<std::pair<QColor, double>> strokeSwitches;
    std::vector<QColor> backSwitches;

    void videoEditsViewDidUpdateSourceChangeTextFont(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                     const std::optional<QVariantMap>& original, int state) override
    {
        // The clip is left alone here; the size tests rely on this to show that the panel has
        // already changed the font by itself.
        fontReports.emplace_back(original, state);
    }
    void videoEditsViewDidUpdateTextSource(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                           const QVariantMap& original) override
    {
        styleReports.push_back(original);
    }
    void videoEditsViewDidUpdateSourceWithTextAlignment(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                        int64_t alignment) override
    {
        alignments.push_back(alignment);
        clip->textParameter()->setTextAligment(alignment);
    }
    void videoEditsViewDidSelectTextColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                          const QColor& color) override
    {
        textColors.push_back(color);
        clip->textParameter()->setTextColor(color);
    }
    void videoEditsViewDidUpdateSourceTextStrokeColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                      const QColor& color) override
    {
        strokeColors.push_back(color);
        clip->textParameter()->setOutlineColor(color);
    }
    void videoEditsViewDidUpdateSourceTextBackgroundColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                          const QColor& color) override
    {
        fillColors.push_back(color);
        clip->textParameter()->setFieldColor(color);
    }
    void videoEditsViewDidUpdateTextStrokeEnabled(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                  const QColor& color, double thickness) override
    {
        strokeSwitches.emplace_back(color, thickness);
        auto p = clip->textParameter();
        // The flag is flipped first because the next two lines read its new value: switching on
        // stores the offered colour and thickness, switching off stores a transparent colour and
        // 0. Set before the flip, they would be the wrong way round.
        p->setTextStrokeEnabled(!p->textStrokeEnabled());
        p->setOutlineColor(p->textStrokeEnabled() ? color : QColor(Qt::transparent));
        p->setThickness(p->textStrokeEnabled() ? thickness : 0);
    }
    void videoEditsViewDidUpdateTextBackEnabled(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                const QColor& color) override
    {
        backSwitches.push_back(color);
        auto p = clip->textParameter();
        // Same order as for the outline: flip, then choose the fill by the new state.
        p->setTextBackgroundEnabled(!p->textBackgroundEnabled());
        p->setFieldColor(p->textBackgroundEnabled() ? color : QColor(Qt::transparent));
    }
};

struct TextStyleFixture : ::testing::Test {
    // Declared before the view, and so destroyed after it: the view holds a pointer to this
    // delegate for its whole life.
    StyleEditor editor;
    VideoEditsView view;
    std::shared_ptr<VETextSource> clip = std::make_shared<VETextSource>();
    // Null until show() has run, so a test has to call show() before it touches the panel.
    VideoEdit_TextView* panel = nullptr;

    void SetUp() override
    {
        view.resize(310, 570);
        view.setDelegate(&editor);
    }
    void show()
    {
        // The text panel may not be up when setSource returns, so events are pumped until the view
        // reports it as the shown one. Tests set up the clip beforehand, so that the panel is
        // filled from the finished values.
        view.setSource(clip);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.shownPanel() == view.textView(); }));
        panel = view.textView();
    }
    static void commit(QLineEdit* field, const QString& text)
    {
        // setText doesn't emit editingFinished, so the signal that commits the text is sent by
        // hand.
        field->setText(text);
        emit field->editingFinished();
    }
};

} // namespace

TEST_F(TextStyleFixture, ShowsAClipWithoutSizeAndWithItsSectionsOff)
{
    auto p = clip->textParameter();
    // Without a font the clip has no size of its own, and the panel falls back to 80.
    p->setTextFont(std::nullopt);
    p->setTextAligment(4);
    p->setTextAttributed(2);
    p->setTextColor(QColor(0x12, 0xAB, 0x3C));
    p->setTextStrokeEnabled(false);
    // Red here and green for the fill are stored on purpose while both sections are off: the panel
    // must offer its defaults and not these colours.
    p->setOutlineColor(QColor(Qt::red));
    p->setTextBackgroundEnabled(false);
    p->setFieldColor(QColor(Qt::green));
    show();

    EXPECT_EQ(panel->curFontSize(), 80);
    // The size slider covers 10 to 100, so 80 sits at (80 - 10) / 90.
    EXPECT_FLOAT_EQ(panel->sizeRow().slider->currentValue(), 70.f / 90.f);
    // The attribute value 2 set above is what the panel shows as underline.
    EXPECT_TRUE(panel->underlineBtn()->isChecked());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(panel->alignmentButton(i)->isChecked()) << "alignment 4 has no button";
    EXPECT_EQ(panel->colorRow().hexField->text(), "#12AB3C");
    // A switched-off outline offers black, 2 thick; a switched-off fill black.
    EXPECT_EQ(panel->strokeColorRow().hexField->text(), "#000000");
    EXPECT_DOUBLE_EQ(panel->strokeThickRow().field->size(), 2);
    // The thickness slider is full at 20: 2 / 20 = 0.1.
    EXPECT_FLOAT_EQ(panel->strokeThickRow().slider->currentValue(), 0.1f);
    EXPECT_EQ(panel->fillRow().hexField->text(), "#000000");
    EXPECT_FALSE(panel->strokeColorRow().well->isWellEnabled());

    // Each click sends the offered values to the delegate, which flips the clip's flag, so both
    // sections must read as on afterwards.
    panel->strokeSection().check->click();
    panel->backgroundSection().check->click();
    ASSERT_EQ(editor.strokeSwitches.size(), 1u);
    EXPECT_EQ(editor.strokeSwitches[0].first, QColor(Qt::black));
    EXPECT_NEAR(editor.strokeSwitches[0].second, 2, 1e-6);
    EXPECT_TRUE(panel->textStrokEnable());
    EXPECT_EQ(editor.backSwitches, std::vector<QColor>{QColor(Qt::black)});
    EXPECT_TRUE(panel->textBackEnable());

    // Buttons report the platform's numbers: left 0, centre 2, right 1, justified 3.
    for (int i : {1, 2, 3})
        panel->alignmentButton(i)->click();
    EXPECT_EQ(editor.alignments, (std::vector<int64_t>{2, 1, 3}));
    EXPECT_TRUE(panel->alignmentButton(3)->isChecked());
}

TEST_F(TextStyleFixture, SizeGesturesWriteTheFontAndCarryTheStyleFromBefore)
{
    const QString family = dejaVuSans();
    ASSERT_FALSE(family.isEmpty());
    clip->textParameter()->setTextFont(VETextParameter::fontWithName(family, 80));
    clip->textParameter()->setTextAttributed(2);
    show();
    ProgressView* slider = panel->sizeRow().slider;
    // A fixed width makes the pointer positions predictable: the press lands at x = 100, the
    // middle, and the drag ends at x = 199, the last pixel, which must give the full size of 100.
    slider->resize(200, 20);
    const QPointF end(slider->width() - 1, 10);
    uievents::press(slider, QPointF(slider->width() / 2.0, 10));
    uievents::drag(slider, end);
    uievents::release(slider, end);
    ASSERT_EQ(editor.fontReports.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Press, drag and release give one report each, with states 1, 2 and 3.
        EXPECT_EQ(editor.fontReports[i].second, int(i) + 1);
        ASSERT_TRUE(editor.fontReports[i].first);
        EXPECT_DOUBLE_EQ(editor.fontReports[i].first->value("textFontSize").toDouble(), 80)
            << "every report of the gesture carries the size from before it";
    }
    EXPECT_EQ(int(clip->textParameter()->textFont()->pointSizeF()), 100);
    EXPECT_EQ(clip->textParameter()->textAttributed(), 2) << "the underline survives a size change";

    // Typed sizes go past the slider's 100, which then rests at its end.
    editor.fontReports.clear();
    QLineEdit* input = panel->sizeRow().field->inputTF();
    // setText doesn't emit textEdited, which Qt keeps for edits by the user. Both signals are sent
    // by hand, typing first and commit second, as they would arrive from the keyboard.
    input->setText(QStringLiteral("1000"));
    emit input->textEdited(input->text());
    emit input->editingFinished();
    EXPECT_EQ(int(clip->textParameter()->textFont()->pointSizeF()), 1000);
    EXPECT_FLOAT_EQ(slider->currentValue(), 1.f);
    ASSERT_FALSE(editor.fontReports.empty());
    EXPECT_EQ(editor.fontReports.back().second, 3);
    // The earlier gesture has ended, so this edit starts from its result: the size to go back to
    // is 100, no longer 80.
    EXPECT_DOUBLE_EQ(editor.fontReports.back().first->value("textFontSize").toDouble(), 100);

    // Bold moves to the family's bold face and reports the style before.
    panel->boldBtn()->click();
    EXPECT_EQ(panel->currentFontStyle(), "Bold");
    EXPECT_TRUE(panel->boldBtn()->isChecked());
    EXPECT_EQ(TextFontChoice::faceOfFont(*clip->textParameter()->textFont()), "Bold");
    ASSERT_EQ(editor.styleReports.size(), 1u);
    // This is the PostScript name of the plain face, which proves that the report was taken before
    // bold was applied.
    EXPECT_EQ(editor.styleReports[0].value("textFontName").toString(), "DejaVuSans");
}

TEST_F(TextStyleFixture, ASizeTypedForAFontNoInstalledFaceNamesKeepsTheFont)
{
    // A family the system only substitutes, as a new title's font is where Helvetica is not installed.
    const QString family = QStringLiteral("Tavlo Substituted Sans");
    // The test means something only while the family is absent; on a machine that has it, the
    // ordinary lookup would succeed.
    ASSERT_FALSE(QFontDatabase::families().contains(family));
    QFont substituted(family);
    substituted.setPointSizeF(80);
    // Looking up a face by name gives nothing for such a family, so the new size has to be put on
    // the clip's own font.
    clip->textParameter()->setTextFont(substituted);
    show();
    QLineEdit* input = panel->sizeRow().field->inputTF();
    input->setText(QStringLiteral("150"));
    emit input->textEdited(input->text());
    emit input->editingFinished();
    ASSERT_TRUE(clip->textParameter()->textFont()) << "the size change dropped the clip's font";
    // QFont::family() returns the requested name and not the substitute, so it shows whether the
    // request itself survived.
    EXPECT_EQ(clip->textParameter()->textFont()->family(), family);
    EXPECT_EQ(int(clip->textParameter()->textFont()->pointSizeF()), 150);
}

TEST_F(TextStyleFixture, HexFieldsCommitValidColoursAndFallBackEachTheirOwnWay)
{
    auto p = clip->textParameter();
    p->setTextColor(QColor(0x20, 0x40, 0x60));
    p->setTextStrokeEnabled(true);
    p->setOutlineColor(QColor(0x10, 0x20, 0x30));
    p->setThickness(5);
    p->setTextBackgroundEnabled(true);
    p->setFieldColor(QColor(0x70, 0x80, 0x90));
    show();

    // The leading "#" is optional and lower case is accepted; the field then shows the colour in
    // upper case with the "#".
    commit(panel->colorRow().hexField, QStringLiteral("ef3333"));
    // Five digits make no colour. The first commit left the well at EF3333, so that value is
    // reported a second time.
    commit(panel->colorRow().hexField, QStringLiteral("#12345"));
    EXPECT_EQ(editor.textColors, (std::vector<QColor>{QColor(0xEF, 0x33, 0x33), QColor(0xEF, 0x33, 0x33)}))
        << "an invalid text colour reports the well's colour again";
    EXPECT_EQ(panel->colorRow().hexField->text(), "#EF3333");

    // One digit too many is as invalid as one too few. For the outline this means no colour, which
    // the field spells "None".
    commit(panel->strokeColorRow().hexField, QStringLiteral("#1234567"));
    EXPECT_EQ(editor.strokeColors.back().alpha(), 0) << "an invalid outline colour is clear";
    EXPECT_EQ(panel->strokeColorRow().hexField->text(), "None");

    commit(panel->fillRow().hexField, QStringLiteral("zzzzzz"));
    EXPECT_EQ(editor.fillColors.back(), QColor(0x70, 0x80, 0x90)) << "an invalid fill keeps the fill";
    EXPECT_EQ(panel->fillRow().hexField->text(), "#708090");
    // A doubled "#" and mixed case still parse, and this time the fill does change.
    commit(panel->fillRow().hexField, QStringLiteral("##0a0B0c"));
    EXPECT_EQ(p->fieldColor(), QColor(0x0A, 0x0B, 0x0C));
    EXPECT_DOUBLE_EQ(panel->strokeThickRow().field->size(), 5);
    // 5 / 20 = 0.25, on the same scale as the default thickness.
    EXPECT_FLOAT_EQ(panel->strokeThickRow().slider->currentValue(), 0.25f);
}

TEST_F(TextStyleFixture, SettingsOffRestoresTheDefaultsAsOneUndoStepAndLeavesTheFieldsUsable)
{
    auto p = clip->textParameter();
    // Colour, kerning and line spacing all differ from the defaults of white, 1 and 0, so the
    // reset shows in each of them.
    p->setTextColor(QColor(0xF2, 0xC9, 0x4C));
    p->setKern(7.5);
    p->setLineSpacing(12);
    show();
    panel->attributeSection().check->click();

    EXPECT_FALSE(p->textAttributeEnabled());
    EXPECT_EQ(p->textColor(), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(p->kern(), 1);
    EXPECT_DOUBLE_EQ(p->lineSpacing(), 0);
    // A single report with the end state, and no press or drag before it, makes the whole reset
    // one step.
    ASSERT_EQ(editor.fontReports.size(), 1u);
    EXPECT_EQ(editor.fontReports[0].second, 3);
    ASSERT_TRUE(editor.fontReports[0].first);
    // Undo from the reported style brings the user's values back.
    const auto before = VETextParameter::initWithParameterDictionary(editor.fontReports[0].first);
    EXPECT_EQ(before->textColor(), QColor(0xF2, 0xC9, 0x4C));
    EXPECT_DOUBLE_EQ(before->kern(), 7.5);
    EXPECT_DOUBLE_EQ(before->lineSpacing(), 12);
    // The snapshot predates the click, so undoing also switches the section back on.
    EXPECT_TRUE(before->textAttributeEnabled());

    for (const auto* row : {&panel->sizeRow(), &panel->kernRow(), &panel->lineHeightRow()}) {
        EXPECT_FALSE(row->slider->enabled());
        EXPECT_EQ(row->field->editOptions(), 30);
    }
    EXPECT_FALSE(panel->colorRow().well->isWellEnabled());
    // The field must follow the reset too and show the default kerning, not the 7.5 from before.
    EXPECT_DOUBLE_EQ(panel->kernRow().field->size(), 1);
}

TEST(InspectorColorWell, SwatchesAndTheSharedPickerReachTheWellUntilItsPopupCloses)
{
    Text_ColorEditView well;
    std::vector<QColor> picked;
    well.setSelectHandle([&](const QColor& color) { picked.push_back(color); });
    well.setColor(QColor(Qt::transparent));
    well.togglePopup();
    ASSERT_TRUE(well.isPopupShown());
    EditColorListView* row = well.colorListView();
    // Swatch 0 is the clear colour and is reported with alpha 0; swatch 3 is EF3333.
    row->swatch(0)->click();
    row->swatch(3)->click();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].alpha(), 0);
    EXPECT_EQ(picked[1], QColor(0xEF, 0x33, 0x33));
    EXPECT_EQ(row->color(), QColor(0xEF, 0x33, 0x33));
    EXPECT_EQ(well.color(), QColor(0xEF, 0x33, 0x33)) << "the well takes the colour before reporting it";

    // With no colour of its own the row starts the picker at white.
    row->setColor(QColor());
    row->selectColorBtn()->click();
    QColorDialog* dialog = SharedColorPanel::panel().dialog();
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::white));
    // Setting the dialog's current colour emits its change signal, just as a choice made in the
    // dialog would.
    dialog->setCurrentColor(QColor(0x11, 0xA1, 0xF2));
    EXPECT_EQ(picked.back(), QColor(0x11, 0xA1, 0xF2));
    EXPECT_FALSE(row->color().isValid()) << "a picker change leaves the row's colour";

    well.togglePopup();
    EXPECT_FALSE(well.isPopupShown());
    // Counted after closing, so that the next change in the picker is the only thing that could
    // add an entry.
    const size_t count = picked.size();
    dialog->setCurrentColor(QColor(0x33, 0x44, 0x55));
    EXPECT_EQ(picked.size(), count) << "a closed pop-up hears nothing from the picker";
    // The dialog is shared and outlives this well, so it is hidden here and doesn't stay open for
    // later tests.
    dialog->hide();
}
