// The Effects tab's mask row: values shown from the mask, slider and field
// gestures reported with their states, the zoom lock keeping the proportion
// (and standing aside for a zoom of 0), the resets (the zoom fitted to a mask
// clip's picture, 1 without one), the remembered lock, and the tab passing
// each report on as the mask's whole placement.

#include "inspector/EffectEditMaskView.h"
#include "inspector/VideoEditEffectViewDelegate.h"
#include "inspector/VideoEditsManager.h"
#include "inspector/VideoEdit_EffectView.h"

#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEVideoSource.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "../uikit/UiEvents.h"

namespace {

// With TAVLO_SHOT_DIR naming a folder, the widget is saved there as NAME.
void saveShot(QWidget* widget, const char* name)
{
    // qgetenv gives an empty array when the variable is not set, so an ordinary run takes no
    // picture and writes no file.
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// One delegate call flattened, so that all kinds can be compared in one list. A single-value
// report uses a alone; scaleXY puts X in a and Y in b. The invert call carries no value or state
// and leaves the three numbers at 0.
struct MaskReport {
    std::string kind;
    double a = 0, b = 0;
    int state = 0;
};

// Keeps the reports in order of arrival and writes nothing to the mask. What the tests see in the
// fields is therefore the row's own doing, not that of a receiver applying the values.
struct Recorder : EffectEditMaskViewDelegate {
    std::vector<MaskReport> reports;
    void effectEditMaskViewDidUpdateInvertStatus(EffectEditMaskView*) override { reports.push_back({"invert"}); }
    void effectEditMaskViewDidUpdateStrength(EffectEditMaskView*, double v, int s) override
    {
        reports.push_back({"strength", v, 0, s});
    }
    void effectEditMaskViewDidUpdateLocationX(EffectEditMaskView*, double v, int s) override
    {
        reports.push_back({"x", v, 0, s});
    }
    void effectEditMaskViewDidUpdateLocationY(EffectEditMaskView*, double v, int s) override
    {
        reports.push_back({"y", v, 0, s});
    }
    void effectEditMaskViewDidUpdateScaleX(EffectEditMaskView*, double v, int s) override
    {
        reports.push_back({"scaleX", v, 0, s});
    }
    void effectEditMaskViewDidUpdateScaleY(EffectEditMaskView*, double v, int s) override
    {
        reports.push_back({"scaleY", v, 0, s});
    }
    void effectEditMaskViewDidUpdateScaleXY(EffectEditMaskView*, double x, double y, int s) override
    {
        reports.push_back({"scaleXY", x, y, s});
    }
};

// Typing into a field: keystrokes (the value not yet taken over), then the end of editing.
void type(SizeInputView* field, const QString& text, int keystrokes = 1)
{
    // QLineEdit::setText does not emit textEdited, which Qt keeps for edits by the user. The
    // helper therefore emits it by hand after each setText, and likewise editingFinished, as no
    // key press or focus change takes place.
    QLineEdit* input = field->inputTF();
    // Each turn sets a longer prefix by integer division: "150" in 3 keystrokes gives lengths
    // 3*1/3, 3*2/3 and 3*3/3, thus "1", "15" and "150". With the default of 1 the whole text
    // arrives at once.
    for (int i = 1; i <= keystrokes; ++i) {
        input->setText(text.left(text.size() * i / keystrokes));
        emit input->textEdited(input->text());
    }
    emit input->editingFinished();
}

// Gives each test a fresh row, mask and recorder. The lock is the exception: it is remembered
// outside the row, in VideoEditsManager, and so outlives a fixture.
struct MaskRow : ::testing::Test {
    EffectEditMaskView row;
    Recorder recorder;
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VEVideoSource> clip = std::make_shared<VEVideoSource>();
    std::shared_ptr<VEMaskFilter> mask = std::make_shared<VEMaskFilter>();

    void SetUp() override
    {
        // The 16:9 size matters to the zoom reset, whose expected Y of 1920 / 1080 comes from it.
        project->setVideoSize(QSizeF(1920, 1080));
        clip->setProject(project);
        row.resize(300, EffectEditMaskView::kExpandedHeight);
        row.setDelegate(&recorder);
        // With a video clip as the source, the mask counts as one of the clip's filters. The reset
        // test makes the mask itself the source to get the other case.
        row.setSource(clip);
    }
};

} // namespace

TEST_F(MaskRow, ShowsANewMaskAndReportsSliderAndFieldGesturesWithTheirStates)
{
    row.setMaskFilter(mask);
    // The slider runs from 0 to 1 over positions from −1 to 1, so a position of 0 stands at 0.5.
    EXPECT_FLOAT_EQ(row.locationXProgressView()->currentValue(), 0.5f);
    EXPECT_EQ(row.locationXSizeView()->textForValue(row.locationXSizeView()->size()), QStringLiteral("0.00"));
    EXPECT_EQ(row.zoomXSizeView()->textForValue(row.zoomXSizeView()->size()), QStringLiteral("100%"));
    EXPECT_EQ(row.strenghtSizeView()->textForValue(row.strenghtSizeView()->size()), QStringLiteral("0%"));
    EXPECT_TRUE(recorder.reports.empty()) << "showing reports nothing";

    // The X slider from the middle to the left end: 1 with 0, 2s on the way, 3 with −1.
    row.show();
    ProgressView* slider = row.locationXProgressView();
    const double y = slider->height() / 2.0;
    // The press lands on the value already shown, so the first report reads 0 whether it is taken
    // before or after the press. The volume and filter pop-over tests press elsewhere and tell the
    // two apart.
    uievents::press(slider, QPointF(slider->width() / 2.0, y));
    uievents::drag(slider, QPointF(slider->width() / 4.0, y));
    // One point in from the left edge must already read as the very end of the range, since −1 is
    // expected to within 1e-6.
    uievents::drag(slider, QPointF(1, y));
    uievents::release(slider, QPointF(1, y));
    // How many 2s a drag yields is left open, so only a lower bound is asserted. It has to be an
    // ASSERT, because front() and back() on an empty vector are undefined.
    ASSERT_GE(recorder.reports.size(), 3u);
    EXPECT_EQ(recorder.reports.front().kind, "x");
    EXPECT_EQ(recorder.reports.front().state, 1);
    EXPECT_NEAR(recorder.reports.front().a, 0, 1e-6);
    EXPECT_EQ(recorder.reports.back().state, 3);
    EXPECT_NEAR(recorder.reports.back().a, -1, 1e-6);
    // The field follows the slider without a receiver writing the value back.
    EXPECT_NEAR(row.locationXSizeView()->size(), -1, 1e-6);

    // A typed position beyond the range ends at the bound; intensity reports 20 × the field.
    recorder.reports.clear();
    type(row.locationYSizeView(), QStringLiteral("-3"));
    EXPECT_EQ(recorder.reports.back().state, 3);
    EXPECT_NEAR(recorder.reports.back().a, -1, 1e-6);
    // The field reads percent, so "50" is held as 0.5 and goes out as 20 × 0.5 = 10, while the
    // slider stands at 0.5.
    type(row.strenghtSizeView(), QStringLiteral("50"));
    EXPECT_EQ(recorder.reports.back().kind, "strength");
    EXPECT_NEAR(recorder.reports.back().a, 10, 1e-5);
    EXPECT_FLOAT_EQ(row.strenghtProgressView()->currentValue(), 0.5f);
}

TEST_F(MaskRow, TheLockKeepsTheProportionClampedAndStandsAsideForAZoomOf0)
{
    mask->setScaleX(1);
    // 1 and 0.5 are exact as floats, as are the results 1.5 and 0.75, which lets the tolerances
    // below be as small as 1e-9.
    mask->setScaleY(0.5f);
    row.setMaskFilter(mask);
    ASSERT_TRUE(row.zoomLocked()) << "a mask never seen starts locked";
    type(row.zoomXSizeView(), QStringLiteral("150"), 3);
    // One report opens the gesture, three follow for the keystrokes and one closes it. The first
    // four still carry 1 and 0.5, because a typed value is taken over only at the end of editing.
    ASSERT_EQ(recorder.reports.size(), 5u);
    EXPECT_EQ(recorder.reports[0].kind, "scaleXY");
    EXPECT_EQ(recorder.reports[0].state, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(recorder.reports[size_t(i)].a, 1, 1e-9);
        EXPECT_NEAR(recorder.reports[size_t(i)].b, 0.5, 1e-9);
    }
    EXPECT_EQ(recorder.reports.back().state, 3);
    // X goes from 1 to 1.5, and Y keeps its half of X: 1.5 × 0.5 = 0.75.
    EXPECT_NEAR(recorder.reports.back().a, 1.5, 1e-9);
    EXPECT_NEAR(recorder.reports.back().b, 0.75, 1e-9);

    // 150% and 100%, Y taken to 200%: X would be 300% and stops at 200%.
    mask->setScaleX(1.5f);
    mask->setScaleY(1);
    // The same mask is handed over again so that the row takes up the zooms just changed; the lock
    // then works from 1.5 to 1.
    row.setMaskFilter(mask);
    type(row.zoomYSizeView(), QStringLiteral("200"));
    EXPECT_NEAR(row.zoomXSizeView()->size(), 2, 1e-9);

    // A zoom of 0 leaves no proportion: the other field stays, nothing turns into a non-number.
    mask->setScaleX(0.5f);
    mask->setScaleY(0);
    row.setMaskFilter(mask);
    recorder.reports.clear();
    type(row.zoomXSizeView(), QStringLiteral("80"));
    EXPECT_EQ(row.zoomYSizeView()->size(), 0);
    // Every report of the gesture is looked at, not just the last, since a quotient with 0 could
    // turn up at an earlier step.
    for (const MaskReport& r : recorder.reports) {
        EXPECT_TRUE(std::isfinite(r.a) && std::isfinite(r.b));
    }
    // The tolerance also shows that the value comes from the field as a double: 0.8 stored as a
    // float is off by about 1.2e-8 and would fail.
    EXPECT_NEAR(recorder.reports.back().a, 0.8, 1e-9);

    // Unlocked: one field's own report; the lock is remembered for this mask only.
    row.zoomContactBtn()->click();
    recorder.reports.clear();
    type(row.zoomYSizeView(), QStringLiteral("40"));
    EXPECT_EQ(recorder.reports.back().kind, "scaleY");
    EXPECT_NEAR(row.zoomXSizeView()->size(), 0.8, 1e-9);
    // The lock lives in the shared row store under a key made from the mask. A key not asked for
    // before answers true, which is why a new mask starts out locked.
    EXPECT_FALSE(VideoEditsManager::manager().isExpandForKey(EffectEditMaskView::zoomLockKey(*mask)));
    auto other = std::make_shared<VEMaskFilter>();
    row.setMaskFilter(other);
    EXPECT_TRUE(row.zoomLocked());
    // Going to another mask and back shows that the choice is read from the store again, not just
    // left over in the button.
    row.setMaskFilter(mask);
    EXPECT_FALSE(row.zoomLocked());
}

TEST_F(MaskRow, ResetsAreWholeGesturesAndTheZoomFitsAMaskClipsPictureOrFallsBackTo1)
{
    mask->setBlurStrength(10);
    mask->setScaleX(0.5f);
    mask->setScaleY(0.25f);
    row.setMaskFilter(mask);
    row.refreshBtnClicked(EffectEditMaskView::kLineStrength);
    // A reset is told as a full gesture: 1 and 2 carry the old strength, and only 3 carries the
    // new one. A receiver that keeps the value given with 1 can thus restore 10.
    ASSERT_EQ(recorder.reports.size(), 3u);
    EXPECT_NEAR(recorder.reports[0].a, 10, 1e-5);
    EXPECT_EQ(recorder.reports[0].state, 1);
    EXPECT_NEAR(recorder.reports[1].a, 10, 1e-5);
    EXPECT_EQ(recorder.reports[1].state, 2);
    EXPECT_EQ(recorder.reports[2].a, 0);
    EXPECT_EQ(recorder.reports[2].state, 3);

    // The first two cases use the same square picture and differ only in the row's source. With
    // zooms taken as shares of the 1920 by 1080 frame, 1 by 1.7778 covers 1920 by 1920, which is
    // the picture's shape.
    struct Case {
        const char* name;
        bool maskClip;
        QSize picture;
        double x, y;
    };
    const Case cases[] = {
        {"a mask among a clip's filters", false, QSize(64, 64), 1, 1},
        {"a mask clip with a square picture", true, QSize(64, 64), 1, 1920.0 / 1080},
        {"a mask clip without a picture", true, QSize(), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = std::make_shared<VEMaskFilter>();
        // Two of the cases make the mask the row's source, so it needs a project, and with it a
        // frame size, of its own.
        shown->setProject(project);
        shown->setScaleX(0.5f);
        shown->setScaleY(0.25f);
        // A default QSize is −1 by −1 and counts as empty, which gives the case without a picture
        // a null image. For the others only the size matters; the pixels are left unset.
        shown->setMaskImage(c.picture.isEmpty() ? QImage() : QImage(c.picture, QImage::Format_ARGB32));
        // Both branches are cast to VESource because the conditional operator needs one common
        // type.
        row.setSource(c.maskClip ? std::static_pointer_cast<VESource>(shown) : std::static_pointer_cast<VESource>(clip));
        row.setMaskFilter(shown);
        recorder.reports.clear();
        row.refreshBtnClicked(EffectEditMaskView::kLineZoom);
        ASSERT_EQ(recorder.reports.size(), 3u);
        EXPECT_NEAR(recorder.reports[0].a, 0.5, 1e-6) << "began with the zoom from before";
        EXPECT_NEAR(recorder.reports[2].a, c.x, 1e-6);
        EXPECT_NEAR(recorder.reports[2].b, c.y, 1e-6);
    }

    // The invert box flips the mask itself and then reports.
    recorder.reports.clear();
    row.invertBtn()->click();
    EXPECT_EQ(recorder.reports.back().kind, "invert");
    // The mask is reached through the row, as the loop's own pointer has gone out of scope by now.
    // The row still shows the mask of the last case.
    EXPECT_TRUE(row.maskFilter()->invertMask());
}

TEST(MaskRowsInTheEffectsTab, AClipsMaskGetsARowWhoseReportsCarryTheWholePlacement)
{
    // Takes each report as the receiver of the tab gets it: the rectangle holds the position in x
    // and y and the two zooms in width and height.
    struct TabRecorder : VideoEditEffectViewDelegate {
        std::vector<std::pair<QRectF, int>> placements;
        std::vector<double> strengths;
        void effectViewDidUpdateMaskFilter(VideoEdit_EffectView*, const std::shared_ptr<VEMaskFilter>&,
                                           const QRectF& placement, double strength, int state) override
        {
            placements.emplace_back(placement, state);
            strengths.push_back(strength);
        }
    } recorder;
    auto project = VEProject::init();
    auto clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    clip->setDuration(6);
    auto mask = std::make_shared<VEMaskFilter>();
    mask->setX(0.25f);
    mask->setScaleX(1.5f);
    mask->setScaleY(0.75f);
    mask->setBlurStrength(4);
    // The row comes from the clip's filter list, so the mask has to be in it before the tab is
    // given the clip.
    clip->renderParameter()->setFilters({mask});
    VideoEdit_EffectView tab;
    tab.resize(310, 600);
    tab.setDelegate(&recorder);
    tab.setSource(clip);
    tab.refreshEffectItemView();
    // Stops the test here if there is no row, since front() below needs one.
    ASSERT_EQ(tab.maskRows().size(), 1u);
    EffectEditMaskView* row = tab.maskRows().front();
    EXPECT_EQ(row->maskFilter(), mask);
    tab.show();
    saveShot(&tab, "inspector-mask-row.png");
    type(row->locationYSizeView(), QStringLiteral("0.5"));
    ASSERT_FALSE(recorder.placements.empty());
    EXPECT_EQ(recorder.placements.front().second, 1);
    // Only Y was typed, yet position X and both zooms come along from the mask. The opening report
    // still has the old Y of 0, and the closing one has 0.5.
    EXPECT_EQ(recorder.placements.front().first, QRectF(0.25, 0, 1.5, 0.75));
    EXPECT_EQ(recorder.placements.back().second, 3);
    EXPECT_EQ(recorder.placements.back().first, QRectF(0.25, 0.5, 1.5, 0.75));
    // The strength is carried untouched through a gesture that moved only the position.
    EXPECT_EQ(recorder.strengths.back(), 4);
}
