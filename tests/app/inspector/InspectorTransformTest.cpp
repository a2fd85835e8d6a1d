// The Transform tab: placement shown relative to the centred picture at the
// playhead, the locks, the zoom that keeps the picture's centre, rotation's
// 45-degree rule, and key-frame mode aiming every gesture at the keyframe at
// the playhead (announcing a new one once).

#include "inspector/VideoEdit_TransformView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "../uikit/UiEvents.h"

namespace {

// One handler call from the panel, flattened so a test can check order and content in a single
// list. What a and b hold depends on kind: x and y for the location kinds, the W and H factors for
// "scale", degrees in a for "rotate", opacity from 0 to 1 in a for "opacityKey".
struct TransformReport {
    std::string kind;
    int state;
    double a;
    double b;
    std::shared_ptr<VEKeyFramesPoint> point;
    // Filled only by the two key-frame handlers. Every other kind leaves it false, so it says
    // nothing there.
    bool needUndo = false;
};

// A 400 × 300 picture on a 1920 × 1080 canvas, a clip from 2 s to 10 s.
struct TransformTab : ::testing::Test {
    VideoEdit_TransformView panel;
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VEVideoSource> clip = std::make_shared<VEVideoSource>();
    std::vector<TransformReport> reports;
    // The base frame from the latest zoom report; it stays empty until a zoom is sent.
    QRectF frame;

    void SetUp() override
    {
        project->setVideoSize(QSizeF(1920, 1080));
        clip->setProject(project);
        clip->setStartTime(2);
        clip->setDuration(8);
        // Exactly centred: (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390. These two numbers
        // are the zero point of the position fields in the tests below.
        clip->setBaseFrame(QRectF(760, 390, 400, 300));
        panel.resize(310, VideoEdit_TransformView::kOwnHeight);
        panel.locationUpdateHandle = [this](VideoEdit_TransformView*, int state, double x, double y) {
            reports.push_back({"location", state, x, y, nullptr});
        };
        panel.locationKeyFrameUpdateHandle = [this](VideoEdit_TransformView*, const auto& point, bool needUndo,
                                                    int state, double x, double y) {
            reports.push_back({"locationKey", state, x, y, point, needUndo});
        };
        // Applies the zoom as the editor does.
        panel.scaleUpdateHandle = [this](VideoEdit_TransformView*, int state, double w, double h, const QRectF& f) {
            reports.push_back({"scale", state, w, h, nullptr});
            frame = f;
            // Scale and frame are written back together, because the panel reads both from the
            // clip at the next show(). With the frame alone, the picture would be placed for a
            // zoom the clip does not have.
            clip->transformParameter()->setScalePoint(QPointF(w, h));
            clip->setBaseFrame(f);
        };
        panel.rotateUpdateHandle = [this](VideoEdit_TransformView*, int state, double degrees) {
            reports.push_back({"rotate", state, degrees, 0, nullptr});
        };
        panel.opacityKeyFrameUpdateHandle = [this](VideoEdit_TransformView*, const auto& point, bool needUndo,
                                                   int state, double opacity) {
            reports.push_back({"opacityKey", state, opacity, 0, point, needUndo});
        };
        panel.addKeyFrameHandle = [this](VideoEdit_TransformView*, const auto& point) {
            reports.push_back({"add", 0, 0, 0, point});
        };
    }
    // The playhead is in project seconds, not clip seconds, so the clip is under it from 2 to 10.
    // Calling this again makes the panel read values a test has changed directly on the clip.
    void show(double playhead)
    {
        panel.setSource(clip);
        panel.setCurrentTime(playhead);
    }
    // A typed entry: an edit (the value not yet taken over), then the end of editing.
    static void type(SizeInputView* field, double value)
    {
        QLineEdit* input = field->inputTF();
        input->setText(field->textForValue(value));
        // QLineEdit::setText does not emit textEdited, which stands for a change by the user, so
        // both signals are sent by hand in the order a keyboard entry gives them.
        emit input->textEdited(input->text());
        emit input->editingFinished();
    }
    // clipTime counts from the clip's start: 1.5 here lies under the playhead at 2 + 1.5 = 3.5.
    void addTransformKeyframe(double clipTime, double opacity)
    {
        auto point = KeyValuesModel::fetchKeyFramesWithSource(*clip, clipTime);
        point->setTime(clipTime);
        // Marks the point as carrying the transform part, the same flag the key-frame test looks
        // for on a point the panel creates.
        point->setKeyFramesPointType(VEKeyFramesParameter::kPartTransform);
        point->transform()->opacity = opacity;
        KeyValuesModel::setKeyFrameParameterTime(clipTime, *clip, VEKeyFramesParameter::kKindTransform, point, true);
    }
};

} // namespace

TEST_F(TransformTab, ShowsThePlacementRelativeToTheCentredPicture)
{
    struct Case {
        const char* name;
        QRectF frame;
        float rotate;
        double playhead;
        double x, y;
    };
    // Shown value = frame origin minus centred origin, rounded down: 770.6 - 760 = 10.6 gives 10,
    // and 300.5 - 390 = -89.5 gives -90. Cutting off the fraction would give -89, so the negative
    // case tells the two roundings apart.
    const Case cases[] = {
        {"centred", QRectF(760, 390, 400, 300), -30, 5, 0, 0},
        {"10.6 right, floored", QRectF(770.6, 390, 400, 300), 30, 5, 10, 0},
        {"up and left", QRectF(700, 300.5, 400, 300), -30, 5, -60, -90},
        {"on the clip's start", QRectF(770.6, 390, 400, 300), -30, 2, 10, 0},
    };
    for (const Case& c : cases) {
        clip->setBaseFrame(c.frame);
        clip->transformParameter()->setRotate(c.rotate);
        show(c.playhead);
        EXPECT_DOUBLE_EQ(panel.locationXView()->size(), c.x) << c.name;
        EXPECT_DOUBLE_EQ(panel.locationYView()->size(), c.y) << c.name;
        // The sign is not shown: clips turned by -30 and by 30 both read 30.
        EXPECT_DOUBLE_EQ(panel.rotateInputView()->size(), 30) << c.name;
        // The slider's whole length stands for 360 degrees, so 30 degrees sits at one twelfth.
        EXPECT_NEAR(panel.rotateProgressView()->currentValue(), 30.0 / 360, 1e-6) << c.name;
        EXPECT_DOUBLE_EQ(panel.zoomWView()->size(), 1) << c.name;
    }
}

TEST_F(TransformTab, PositionFieldsReportCanvasOriginsAndTheLockMovesBoth)
{
    clip->setBaseFrame(QRectF(770, 410, 400, 300)); // shows X 10, Y 20
    show(5);
    ASSERT_DOUBLE_EQ(panel.locationYView()->size(), 20);
    // With the lock on, the other field moves by the same difference and is not set to the same
    // value: X goes from 10 to 15, so Y goes from 20 to 25.
    panel.locationLockBtn()->click();
    ASSERT_TRUE(panel.isLocationLocked());
    type(panel.locationXView(), 15);
    EXPECT_DOUBLE_EQ(panel.locationYView()->size(), 25);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().kind, "location");
    EXPECT_EQ(reports.back().state, 3);
    // Reports carry canvas origins, so the centred origin is added back: 775 and 415.
    EXPECT_DOUBLE_EQ(reports.back().a, 15 + 760);
    EXPECT_DOUBLE_EQ(reports.back().b, 25 + 390);
}

TEST_F(TransformTab, AZoomKeepsThePicturesCentreAndTheLockKeepsTheAspect)
{
    clip->setBaseFrame(QRectF(100, 50, 400, 300));
    show(5);
    // The zoom lock is already on without a click, so typing W alone must report both factors.
    ASSERT_TRUE(panel.isZoomLocked());
    type(panel.zoomWView(), 2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().kind, "scale");
    EXPECT_DOUBLE_EQ(reports.back().a, 2);
    EXPECT_DOUBLE_EQ(reports.back().b, 2);
    // The centre is (100 + 200, 50 + 150) = (300, 200). At factor 2 the picture covers 800 x 600,
    // so its corner moves to (300 - 400, 200 - 300) = (-100, -100). The frame's size stays the
    // unscaled 400 x 300, since the factor is kept apart from it.
    EXPECT_EQ(frame, QRectF(-100, -100, 400, 300));

    // W 1.0 and H 0.5 at the start: W to 1.5 gives H 0.75.
    clip->transformParameter()->setScalePoint(QPointF(1, 0.5));
    show(5);
    reports.clear();
    type(panel.zoomWView(), 1.5);
    ASSERT_FALSE(reports.empty());
    EXPECT_DOUBLE_EQ(reports.back().b, 0.75);
    EXPECT_DOUBLE_EQ(panel.zoomHView()->size(), 0.75);
}

TEST_F(TransformTab, RotationOfExactly45StandsAs45Point01)
{
    show(5);
    struct Case {
        double typed;
        double reported;
    };
    // The neighbours 44 and 46 show that only the exact value is shifted.
    for (const Case c : {Case{45, 45.01}, Case{44, 44}, Case{46, 46}}) {
        reports.clear();
        type(panel.rotateInputView(), c.typed);
        ASSERT_FALSE(reports.empty()) << c.typed;
        EXPECT_DOUBLE_EQ(reports.back().a, c.reported) << c.typed;
        EXPECT_DOUBLE_EQ(panel.rotateInputView()->size(), c.reported) << c.typed;
    }
    // The slider at an eighth sends exactly 45.
    panel.show();
    ProgressView* slider = panel.rotateProgressView();
    reports.clear();
    panel.rotateProgressView()->setCurrentValue(0.125f);
    // An eighth of 360 is 45 degrees. The track begins 10 pixels in from either end, hence the
    // offset and the 20 taken off the width.
    const QPointF eighth(10 + 0.125 * (slider->width() - 20), slider->height() / 2.0);
    uievents::press(slider, eighth);
    uievents::release(slider, eighth);
    ASSERT_FALSE(reports.empty());
    // The tolerance is far below 0.01, so a 45.01 from the slider would fail here.
    EXPECT_NEAR(reports.front().a, 45, 1e-4);
}

TEST_F(TransformTab, KeyframeModeAimsAtTheKeyframeAtThePlayheadAndAnnouncesANewOneOnce)
{
    addTransformKeyframe(1.5, 0.9);
    // Clears first, so the list holds the reports of this one entry. The field takes percent while
    // the reports carry fractions: 30 arrives as 0.3.
    auto typedOpacity = [&](double percent) {
        reports.clear();
        type(panel.opacityInputView(), percent);
    };
    // A frame without a keyframe: one announcement first, then every step with needUndo false.
    show(6);
    typedOpacity(30);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, "add");
    // Kept to compare identity: every later step must carry this very object, not an equal copy.
    const auto fresh = reports[0].point;
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->keyFramesPointType() & VEKeyFramesParameter::kPartTransform);
    EXPECT_EQ(fresh->source(), clip);
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].kind, "opacityKey");
        EXPECT_EQ(reports[i].point, fresh);
        EXPECT_FALSE(reports[i].needUndo);
    }
    EXPECT_EQ(reports[1].state, 1);
    // The only keyframe has opacity 0.9, and that value also holds at the playhead 6, which is 4 s
    // into the clip.
    EXPECT_NEAR(reports[1].a, 0.9, 1e-6) << "began carries the opacity shown before the entry";
    EXPECT_EQ(reports.back().state, 3);
    EXPECT_NEAR(reports.back().a, 0.3, 1e-6);

    // On the keyframe's frame: no announcement, needUndo true.
    show(3.5);
    typedOpacity(55);
    ASSERT_FALSE(reports.empty());
    for (const TransformReport& r : reports) {
        EXPECT_EQ(r.kind, "opacityKey");
        EXPECT_TRUE(r.needUndo);
        EXPECT_NE(r.point, fresh) << "a keyframe found by an earlier gesture is not edited again";
    }

    // Away from the clip nothing is sent.
    show(11);
    typedOpacity(20);
    EXPECT_TRUE(reports.empty());
}

TEST_F(TransformTab, RowsByClipKindAndFlipsShowWhatTheEditorLeft)
{
    show(5);
    // isVisibleTo asks whether the row would show if the panel did. Plain isVisible would be false
    // for every row here, as the panel is never put on screen.
    EXPECT_TRUE(panel.flipView()->isVisibleTo(&panel));
    int flips = 0;
    panel.horizontalMirrorChangeBlock = [&](VideoEdit_TransformView*) {
        ++flips;
        // The handler makes the change itself. The button's image follows the clip's mirror flag
        // after the call, not the click.
        clip->renderParameter()->setIsHorizontalMirror(true);
    };
    panel.leftRightFlipBtn()->click();
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(panel.leftRightFlipBtn()->property("imageName").toString(), QStringLiteral("ic_checker_filp_orso_sel"));
    // A handler that changes nothing leaves the button as it was.
    panel.verticalMirrorChangeBlock = [](VideoEdit_TransformView*) {};
    panel.upDownFlipBtn()->click();
    EXPECT_EQ(panel.upDownFlipBtn()->property("imageName").toString(), QStringLiteral("ic_checker_filp_upside_nor"));

    auto title = std::make_shared<VETextSource>();
    panel.setSource(title);
    EXPECT_FALSE(panel.flipView()->isVisibleTo(&panel));
    EXPECT_TRUE(panel.rotateView()->isVisibleTo(&panel));

    auto mosaic = std::make_shared<VEMosaicFilter>();
    panel.setSource(mosaic);
    EXPECT_FALSE(panel.flipView()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.rotateView()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.opacityView()->isVisibleTo(&panel));

    auto sticker = std::make_shared<VEImageSource>();
    sticker->setSubType(2);
    panel.setSource(sticker);
    EXPECT_FALSE(panel.flipView()->isVisibleTo(&panel));
    // A click would normally switch the lock, so finding it still on shows that the click is
    // refused for this clip.
    panel.zoomLockBtn()->click();
    EXPECT_TRUE(panel.isZoomLocked()) << "a sticker keeps its aspect";
}
