/*
 * Checks the colour adjustment panel from both sides. A clip's render parameter is filled and
 * shown, and the rows' fields are read; then sliders and fields are worked, and the reports of
 * type, state and fraction are compared. The fixture's show() has to run after each change to the
 * parameter and before a row is read. The fraction from 0 to 1 is the common scale that joins
 * slider, report and parameter, while each type has its own field values.
 */
#include "inspector/Edit_RenderItem.h"
#include "inspector/VideoEdit_RenderInfoView.h"

#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEVideoSource.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../uikit/UiEvents.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"

namespace {

// The defaulted comparison matches the fraction exactly, so whole reports are compared only where
// it is an exact number such as 0.5 or 1; elsewhere the members are checked with a tolerance.
struct Report {
    unsigned type;
    int state;
    double fraction;
    bool operator==(const Report&) const = default;
};

struct RenderFixture : ::testing::Test {
    VideoEdit_RenderInfoView panel;
    std::shared_ptr<VEVideoSource> clip = std::make_shared<VEVideoSource>();
    std::vector<Report> reports;
    std::vector<unsigned> resets;

    void SetUp() override
    {
        panel.resize(310, 400);
        panel.setValueUpdateHandle([this](VideoEdit_RenderInfoView*, unsigned type, int state, double fraction) {
            reports.push_back({type, state, fraction});
        });
        panel.setRebackBlock([this](VideoEdit_RenderInfoView*, unsigned type) { resets.push_back(type); });
    }
    void show()
    {
        panel.setSource(clip);
        // Gives the main queue a moment to run, so that work put off to a later turn is done
        // before the rows are read.
        testsupport::pumpMainFor(0.05);
    }
    // Row types start at 2, so type 2 is rows()[0] and type 9 is rows()[7]. Type 1 has no row: it
    // is the type reported by the reset of the whole panel.
    Edit_RenderItem* row(unsigned type) { return panel.rows()[type - 2]; }
};

} // namespace

TEST_F(RenderFixture, RowsShowTheClipsValuesOnTheirOwnScalesAndSwitchAdjustmentsOn)
{
    auto p = clip->renderParameter();
    p->setIsSupportSaturation(false);
    p->setContrast(1);
    p->setColorTemp(1000);
    p->setTint(-1000);
    p->setBrightness(-37);
    show();

    struct Case {
        unsigned type;
        double field;
    };
    // Brightness shows at half its value, −37 as −18.5, while a contrast of 1 shows as 25. The
    // values not set above show where an untouched clip stands: 0, except for type 6 at 100.
    for (const Case& c : {Case{2, -18.5}, Case{3, 25}, Case{4, 0}, Case{5, 0}, Case{6, 100}, Case{7, 0},
                          Case{8, -50}, Case{9, -50}})
        EXPECT_NEAR(row(c.type)->sizeInputView()->size(), c.field, 1e-4) << c.type;
    p->setColorTemp(9000);
    show();
    EXPECT_NEAR(row(8)->sizeInputView()->size(), 50, 1e-4);

    // The test itself switched none of these on; showing the clip did.
    EXPECT_TRUE(p->isSupportHue() && p->isSupportBrightness() && p->isSupportContrast() && p->isSupportSharpen()
                && p->isSupportShadow() && p->isSupportHighlight() && p->isSupportTint() && p->isSupportLightness());
    EXPECT_EQ(p->isSupportColorTemp(), 1);
    EXPECT_FALSE(p->isSupportSaturation()) << "saturation rides on the hue switch";

    // Rows fill down from the header; a one-line title keeps its row 36 high,
    // a title that wraps at 86 points grows its row.
    EXPECT_EQ(row(2)->y(), VideoEdit_RenderInfoView::kHeaderHeight);
    EXPECT_EQ(row(2)->height(), 36);
    // QRect::bottom() is the last line inside the rectangle, so one more is where the next row has
    // to start, without gap or overlap.
    for (unsigned type = 3; type <= 9; ++type)
        EXPECT_EQ(row(type)->y(), row(type - 1)->geometry().bottom() + 1) << type;
    EXPECT_EQ(row(8)->titleLbl()->text(), "Color Temperature:");

    // The receiver's inverse maps undo the rows' maps.
    for (unsigned type = 2; type <= 9; ++type)
        EXPECT_NEAR(Edit_RenderItem::parameterFromFraction(type, Edit_RenderItem::fractionOfParameter(type, *p)),
                    type == 2 ? -37 : type == 3 ? 1 : type == 8 ? 9000 : type == 9 ? -1000 : type == 6 ? 1 : 0, 1e-9)
            << type;
}

TEST_F(RenderFixture, ReportsCarryTheRowsTypeStateAndFractionAndResetsTheirType)
{
    show();
    ProgressView* highlight = row(6)->progressView();
    // With a width of 200 a press at 100 is the middle, hence 0.5. Type 6 stood at 1 before it, so
    // the old and new fractions are easy to tell apart.
    highlight->resize(200, 20);
    uievents::press(highlight, QPointF(100, 10));
    uievents::release(highlight, QPointF(100, 10));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (Report{6, 1, 1.0})) << "began carries the fraction before the press";
    EXPECT_EQ(reports[1].state, 3);
    EXPECT_NEAR(reports[1].fraction, 0.5, 1e-6);

    // A field value strictly between -1 and 1 is taken as 0.
    reports.clear();
    clip->renderParameter()->setBrightness(1);
    show();
    EXPECT_NEAR(row(2)->sizeInputView()->size(), 0.5, 1e-5);
    QLineEdit* input = row(2)->sizeInputView()->inputTF();
    emit input->textEdited(input->text());
    ASSERT_FALSE(reports.empty());
    // On this row the fraction is (field + 50) / 100. A field of 0.5 would give 0.505, so the
    // reported 0.5 shows that the value had become 0 before the first report.
    EXPECT_EQ(reports[0], (Report{2, 1, 0.5}));
    EXPECT_DOUBLE_EQ(row(2)->sizeInputView()->size(), 0);

    panel.renderRebackBtn()->click();
    row(9)->rebackBtn()->click();
    EXPECT_EQ(resets, (std::vector<unsigned>{1, 9}));
}

TEST_F(RenderFixture, DigitsTypedIntoAFieldAtZeroAreKept)
{
    show();
    QLineEdit* input = row(2)->sizeInputView()->inputTF();
    // Each textEdited makes the row work on its value. If it wrote that value back into the box
    // while typing, the next digit would land in a changed text.
    for (const QString& typed : {QStringLiteral("2"), QStringLiteral("25")}) {
        input->setText(typed);
        emit input->textEdited(typed);
        EXPECT_EQ(input->text(), typed) << "the field rewrote what is being typed";
    }
    emit input->editingFinished();
    EXPECT_DOUBLE_EQ(row(2)->sizeInputView()->size(), 25);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().state, 3);
    // The finished 25 gives (25 + 50) / 100 = 0.75.
    EXPECT_NEAR(reports.back().fraction, 0.75, 1e-6);
}
