// The transform tab's crop and speed sections and its key-frame button and
// resets: margins shown from crop rectangles (applied ones outside a
// key-framed clip), the lock and its limits, gestures aimed at a crop key
// frame, part bits set without adding, each section's own key-frame flag,
// one speed choice as one gesture, and the resets with the values from before.

#include "inspector/VideoEdit_SpeedView.h"
#include "inspector/VideoEdit_TailInfoView.h"
#include "inspector/VideoEdit_TransformView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "uikit/BasePopMenuCell.h"
#include "uikit/BasePopView.h"
#include "uikit/PopMenu.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/ZStepSlider.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "../uikit/UiEvents.h"

namespace {

// One callback as the section sent it. Every handle writes into the same log, so the tests can
// check the order across different callbacks as well as the contents of each.
struct CropReport {
    std::string kind;
    // Gesture step: 1 at its start, 2 while it moves, 3 at its end. It stays 0 for callbacks that
    // have no step.
    int state = 0;
    // Fractions of the picture, not points. Deletes and static resets carry no rectangle and leave
    // it empty.
    QRectF rect;
    // Null for the two static kinds, "crop" and "reset". The tests compare this pointer to prove
    // that a gesture stays on one key frame.
    std::shared_ptr<VEKeyFramesPoint> point;
};

// Compares side by side so that a failure names the side that differs. The tolerance absorbs
// rounding from sums of fractions such as 1 − 0.4 − 0.5.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// A video clip from 2 s to 10 s on a 1920 × 1080 canvas.
struct CropSection : ::testing::Test {
    VideoEdit_TailInfoView panel;
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VEVideoSource> clip = std::make_shared<VEVideoSource>();
    std::vector<CropReport> reports;

    // With the clip starting at 2 s, a playhead of 5 falls on clip time 3. Key frames below are
    // placed in clip time and playheads are given in timeline time.
    void SetUp() override
    {
        project->setVideoSize(QSizeF(1920, 1080));
        clip->setProject(project);
        clip->setStartTime(2);
        clip->setDuration(8);
        clip->setBaseFrame(QRectF(480, 270, 960, 540));
        panel.resize(310, VideoEdit_TailInfoView::kOwnHeight);
        wire(panel, reports);
    }
    // Static, with the log passed in, so that a second section can be wired to a log of its own.
    // The callbacks hold the log by reference, so it must stay alive for as long as the section
    // may report.
    static void wire(VideoEdit_TailInfoView& section, std::vector<CropReport>& log)
    {
        section.cropRectUpdateHandle = [&log](VideoEdit_TailInfoView*, int state, const QRectF& rect) {
            log.push_back({"crop", state, rect, nullptr});
        };
        section.cropRectResetHandle = [&log](VideoEdit_TailInfoView*) { log.push_back({"reset", 0, {}, nullptr}); };
        section.addKeyFrameHandle = [&log](VideoEdit_TailInfoView*, const auto& point) {
            // The rectangle is copied at the moment of the call. The point is shared and may be
            // rewritten later in the gesture, so reading it afterwards could show a different
            // crop.
            log.push_back({"add", 0, point->tailor()->tailor, point});
        };
        section.keyFrameResetHandle = [&log](VideoEdit_TailInfoView*, const auto& point) {
            log.push_back({"keyReset", 0, point->tailor()->tailor, point});
        };
        section.deleteKeyFrameHandle = [&log](VideoEdit_TailInfoView*, const auto& point) {
            log.push_back({"delete", 0, {}, point});
        };
        section.updateKeyFrameBlock = [&log](VideoEdit_TailInfoView*, const auto& point, int state, const QRectF& rect) {
            log.push_back({"key", state, rect, point});
        };
    }
    // Called again after a test has changed the clip directly, so that the fields are filled from
    // the clip's new values.
    void show(double playhead)
    {
        panel.setSource(clip);
        panel.setCurrentTime(playhead);
    }
    void setStaticCrop(const QRectF& rect) { clip->renderParameter()->cropFilter()->setCropRect(rect); }
    void addCropKeyframe(const std::shared_ptr<VESource>& source, double clipTime, const QRectF& rect, int64_t parts)
    {
        // `clipTime` counts from the clip's start, not from the start of the timeline.
        auto point = KeyValuesModel::fetchKeyFramesWithSource(*source, clipTime);
        point->setTime(clipTime);
        point->tailor()->tailor = rect;
        KeyValuesModel::setKeyFrameParameterTime(clipTime, *source, VEKeyFramesParameter::kKindCrop, point, true);
        // Written after the point is stored, so the point ends with exactly `parts`, whatever bits
        // storing it may have set.
        point->setKeyFramesPointType(parts);
    }
    // A drag across a margin field: a press on its arrow area, moves of
    // `steps` points each (a hundredth each), the release at the last.
    static void dragField(SizeInputView* field, const std::vector<int>& steps)
    {
        // The press has to land on the arrow area, since that is where a drag of the value begins;
        // the text part of the field is for typing.
        const QPointF start = QRectF(field->arrowBGView()->geometry()).center();
        uievents::press(field, start);
        QPointF at = start;
        for (int step : steps) {
            // Steps add up: {10, 10, 30} ends 50 points right of the press and so asks for 0.5
            // more.
            at += QPointF(step, 0);
            uievents::drag(field, at);
        }
        // Released where the last move ended, so the release itself asks for no further change.
        uievents::release(field, at);
    }
};

} // namespace

// Reads the margins back for static and key-framed crops, with the playhead before, inside and
// after the clip. The crop rectangle's y is counted from the bottom edge: {0.05, 0.1, 0.8, 0.6}
// gives left 0.05, bottom 0.1, right 1 − 0.05 − 0.8 = 0.15 and top 1 − 0.1 − 0.6 = 0.3.
TEST_F(CropSection, MarginsComeFromTheCropRectangleAndOutsideAKeyFramedClipFromTheAppliedCrop)
{
    struct Case {
        const char* name;
        QRectF keyframe; // empty: no crop key frame
        QRectF staticCrop;
        double playhead;
        // Expected margins in the order top, left, bottom, right, which differs from the x, y,
        // width, height order of the rectangles before them.
        double t, l, b, r;
    };
    const Case cases[] = {
        {"static whole picture inside", {}, {0, 0, 1, 1}, 5, 0, 0, 0, 0},
        {"static whole picture outside", {}, {0, 0, 1, 1}, 11, 0, 0, 0, 0},
        {"static crop outside", {}, {0.05, 0.1, 0.8, 0.6}, 1, 0.3, 0.05, 0.1, 0.15},
        {"key frame inside", {0.1, 0.2, 0.7, 0.6}, {0, 0, 1, 1}, 5, 0.2, 0.1, 0.2, 0.2},
        // The static crop of a key-framed clip is not what the picture shows.
        {"key frame, playhead after the clip", {0.1, 0.2, 0.7, 0.6}, {0.3, 0.3, 0.1, 0.1}, 12, 0.2, 0.1, 0.2, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip is shared by all cases, so each one starts with an empty key-frame list;
        // otherwise the key frame of one case would still be there in the next.
        clip->setKeyFramesParameter(std::make_shared<VEKeyFramesParameter>());
        setStaticCrop(c.staticCrop);
        if (!c.keyframe.isEmpty())
            addCropKeyframe(clip, 3, c.keyframe, VEKeyFramesParameter::kPartCrop);
        show(c.playhead);
        // In the last case the static crop would give top 0.6, left 0.3, bottom 0.3 and right 0.6,
        // so reading the wrong source cannot pass by chance.
        const auto shown = panel.shownMargins();
        EXPECT_NEAR(shown.top, c.t, 1e-9);
        EXPECT_NEAR(shown.left, c.l, 1e-9);
        EXPECT_NEAR(shown.bottom, c.b, 1e-9);
        EXPECT_NEAR(shown.right, c.r, 1e-9);
        // The button works only while the playhead is inside the clip. The cases use 1, 5, 11 and
        // 12, which leaves the exact edges at 2 and 10 open.
        EXPECT_EQ(panel.keyFrameBtn()->isEnabled(), c.playhead > 2 && c.playhead < 10);
        EXPECT_EQ(panel.topView()->textForValue(shown.top), QString::asprintf("%.2f", c.t));
    }
}

TEST_F(CropSection, TheLockMovesTheOppositeMarginAndBothLimitsKeepATenthOfThePicture)
{
    // T 0.1 and B 0.2: T may reach 0.1 + (0.9 − 0.1 − 0.2) / 2 = 0.4, dragging B along.
    setStaticCrop(QRectF(0, 0.2, 1, 0.7));
    // Read from the rectangle, bottom is its y, 0.2, and top is 1 − 0.2 − 0.7 = 0.1.
    show(5);
    ASSERT_TRUE(panel.isTailLocked());
    // Asks for 0.1 + 0.5 = 0.6, beyond the limit of 0.4, so the last step has to be clamped.
    dragField(panel.topView(), {10, 10, 30});
    // A start, at least one move and an end. The exact number of moves is left open, and the check
    // guards the indexing below.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().state, 1);
    // The start step carries the crop from before the drag, which gives the receiver the value to
    // go back to.
    expectRect(reports.front().rect, QRectF(0, 0.2, 1, 0.7));
    for (size_t i = 1; i + 1 < reports.size(); ++i)
        EXPECT_EQ(reports[i].state, 2);
    EXPECT_EQ(reports.back().state, 3);
    EXPECT_NEAR(panel.topView()->size(), 0.4, 1e-9);
    EXPECT_NEAR(panel.bottomView()->size(), 0.5, 1e-9);
    // Bottom 0.5 becomes the y, and the height left is 1 − 0.4 − 0.5 = 0.1, the tenth that must
    // remain.
    expectRect(reports.back().rect, QRectF(0, 0.5, 1, 0.1));
    for (const CropReport& r : reports)
        EXPECT_EQ(r.kind, "crop");

    // Without the lock the other margin stays and the limit is what it leaves.
    reports.clear();
    // The lock belongs to the panel and not to the clip, so it stays off when the clip is shown
    // again below.
    panel.tailLockBtn()->click();
    setStaticCrop(QRectF(0, 0.3, 1, 0.7));
    show(5);
    // Top starts at 1 − 0.3 − 0.7 = 0 and the drag asks for 0.9. With bottom fixed at 0.3 and a
    // tenth kept, it stops at 1 − 0.1 − 0.3 = 0.6.
    dragField(panel.topView(), {90});
    EXPECT_NEAR(panel.topView()->size(), 0.6, 1e-9);
    EXPECT_NEAR(panel.bottomView()->size(), 0.3, 1e-9);
    EXPECT_EQ(panel.tailLockBtn()->property("imageName").toString(), QStringLiteral("ic_checker_lock_off"));
}

TEST_F(CropSection, AGestureOnAKeyFramedCropMakesTheKeyFrameAtThePlayheadOnceAndNothingOutsideTheClip)
{
    // This key frame sits at playhead 3, while the gesture happens at playhead 6. The clip
    // therefore counts as key-framed but has no point on the frame being edited, which is what
    // forces a new one.
    addCropKeyframe(clip, 1, QRectF(0, 0, 1, 1), VEKeyFramesParameter::kPartCrop);
    show(6);
    dragField(panel.leftView(), {10, 10});
    ASSERT_GE(reports.size(), 3u);
    // The new point is announced before the first gesture step, so the receiver can store it
    // before it is told to change it.
    EXPECT_EQ(reports[0].kind, "add");
    const auto fresh = reports[0].point;
    ASSERT_TRUE(fresh);
    // Masked, because only the crop bit matters here and the point may carry others.
    EXPECT_EQ(fresh->keyFramesPointType() & VEKeyFramesParameter::kPartCrop, VEKeyFramesParameter::kPartCrop);
    EXPECT_EQ(fresh->source(), clip);
    EXPECT_EQ(reports[1].kind, "key");
    EXPECT_EQ(reports[1].state, 1);
    for (size_t i = 2; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].kind, "key");
        // The same point object throughout: a second one made during the drag would leave two key
        // frames on one frame.
        EXPECT_EQ(reports[i].point, fresh);
    }
    EXPECT_EQ(reports.back().state, 3);
    // The lock moves R with L: 0.2 each.
    expectRect(reports.back().rect, QRectF(0.2, 0, 0.6, 1));
    // Announced with the crop shown when the gesture began; later steps are the receiver's to write.
    expectRect(reports[0].rect, QRectF(0, 0, 1, 1));

    // The playhead past the clip: the fields move, nothing leaves.
    reports.clear();
    // Past the clip's end at 10 there is no frame to put a key frame on, and writing the static
    // crop instead would change something the key frames override.
    show(10.5);
    dragField(panel.leftView(), {5});
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(panel.keyFrameBtn()->isEnabled());
}

TEST_F(CropSection, EachSectionKeepsItsOwnKeyFrameFlagForItsGesture)
{
    // One section's gesture begins on a key-framed clip, another's on a plain
    // clip in between; the first goes on aiming at its key frame.
    addCropKeyframe(clip, 1, QRectF(0, 0, 1, 1), VEKeyFramesParameter::kPartCrop);
    show(6);
    SizeInputView* field = panel.topView();
    const QPointF start = QRectF(field->arrowBGView()->geometry()).center();
    // The press is left without a release, so this gesture is still open while the other section
    // runs a complete one.
    uievents::press(field, start);

    auto plain = std::make_shared<VEVideoSource>();
    plain->setProject(project);
    plain->setStartTime(0);
    plain->setDuration(4);
    VideoEdit_TailInfoView other;
    other.resize(310, VideoEdit_TailInfoView::kOwnHeight);
    std::vector<CropReport> otherReports;
    wire(other, otherReports);
    // Playhead 1 lies inside this clip's 0 to 4 s, and it has no key frames, so its gesture takes
    // the static path.
    other.setSource(plain);
    other.setCurrentTime(1);
    dragField(other.topView(), {5});
    ASSERT_FALSE(otherReports.empty());
    EXPECT_EQ(otherReports.front().kind, "crop");

    // Drops what the press reported, so that only steps sent after the other section's gesture are
    // judged. With a flag common to both sections, these would arrive as "crop".
    reports.clear();
    uievents::drag(field, start + QPointF(10, 0));
    uievents::release(field, start + QPointF(10, 0));
    ASSERT_FALSE(reports.empty());
    for (const CropReport& r : reports)
        EXPECT_EQ(r.kind, "key") << "a plain clip's gesture elsewhere never turns this one static";
}

// Clicks the button with a crop key frame on the frame, then with one that lacks the crop part,
// and last resets a key-framed and a plain clip. Setting the bit is 6 | 2 = 6, whereas adding it
// would be 6 + 2 = 8, which is no longer crop and sound.
TEST_F(CropSection, TheKeyFrameButtonSetsTheCropBitWithoutAddingAndTheResetAimsAtTheKeyFrame)
{
    // A point already holding crop and sound: another press keeps 6, where adding would give 8.
    addCropKeyframe(clip, 3, QRectF(0.1, 0.1, 0.8, 0.8), VEKeyFramesParameter::kPartCrop | VEKeyFramesParameter::kPartAudio);
    // Playhead 5 is clip time 3, right on the key frame, so the button starts in its on state.
    show(5);
    ASSERT_TRUE(panel.didAddKeyFrame());
    panel.keyFrameBtn()->click(); // off: asks for the point there to go
    ASSERT_EQ(reports.size(), 1u);
    // The section only asks for the deletion. The handle here just logs, so the point stays in the
    // clip, and the next click relies on that.
    EXPECT_EQ(reports[0].kind, "delete");
    EXPECT_EQ(reports[0].point, clip->keyFramesParameter()->keyframePoints().front());
    reports.clear();
    // Forces the flag off so that the next click takes the adding path although a point exists on
    // this frame.
    panel.setDidAddKeyFrame(false);
    panel.keyFrameBtn()->click(); // on again, the point is still there
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, "add");
    EXPECT_EQ(reports[0].point->keyFramesPointType(), VEKeyFramesParameter::kPartCrop | VEKeyFramesParameter::kPartAudio);

    // A frame with a transform key frame only: that very point gains the crop bit.
    auto transformOnly = KeyValuesModel::fetchKeyFramesWithSource(*clip, 6);
    transformOnly->setTime(6);
    transformOnly->setKeyFramesPointType(VEKeyFramesParameter::kPartTransform);
    // Pushed straight into the list so that nothing else can touch its part bits; it must begin
    // without the crop bit for the check below to mean anything.
    clip->keyFramesParameter()->keyframePoints().push_back(transformOnly);
    reports.clear();
    show(8);
    panel.keyFrameBtn()->click();
    ASSERT_EQ(reports.size(), 1u);
    // Pointer equality shows that the existing point was extended and no second one was made on
    // its frame.
    EXPECT_EQ(reports[0].point, transformOnly);
    EXPECT_EQ(transformOnly->keyFramesPointType(), VEKeyFramesParameter::kPartTransform | VEKeyFramesParameter::kPartCrop);

    // The reset of a key-framed crop reports a whole-picture point, never the static reset.
    reports.clear();
    // The playhead is still at 8, where the point now holds a crop part.
    panel.rebackBtn()->click();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, "keyReset");
    expectRect(reports[0].rect, QRectF(0, 0, 1, 1));
    // The section is not shown again after this, so the second reset proves that the choice
    // between key frame and static is made from the clip's state at the click.
    clip->keyFramesParameter()->keyframePoints().clear();
    reports.clear();
    panel.rebackBtn()->click();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, "reset");
}

// Sets speeds from code first, which must stay silent, then chooses through the list and through
// the slider, which must each report once. The steps 0 to 4 stand for 0.25, 0.5, 1, 1.5 and 2.
TEST(SpeedSection, ShowsASpeedOnItsStepAndEntryAndReportsEachChoiceOnce)
{
    VideoEdit_SpeedView speed;
    speed.resize(310, VideoEdit_SpeedView::kOwnHeight);
    speed.setSpeedValueArr(VideoEdit_SpeedView::defaultSpeedValues());
    std::vector<double> chosen;
    speed.updateHandle = [&](VideoEdit_SpeedView*, double value) { chosen.push_back(value); };
    struct Case {
        double given, shown;
        qint64 step;
        const char* entry;
    };
    // 3 and 0.1 lie outside the offered speeds and are pulled to the nearest end, 2 and 0.25.
    // Slider and list must both follow, since they show the same value.
    for (const Case& c : {Case{3, 2, 4, "2.0x"}, Case{0.1, 0.25, 0, "0.25x"}, Case{1.5, 1.5, 3, "1.5x"},
                          Case{0.5, 0.5, 1, "0.5x"}}) {
        speed.setSpeed(c.given);
        EXPECT_DOUBLE_EQ(speed.speed(), c.shown);
        EXPECT_EQ(speed.stepSlider()->index(), c.step);
        // An index out of range yields an empty string here, so a missing selection fails the
        // comparison instead of crashing.
        EXPECT_EQ(speed.speedPopView()->items().value(qsizetype(speed.speedPopView()->indexOfSelected())),
                  QString::fromLatin1(c.entry));
    }
    EXPECT_TRUE(chosen.empty()) << "showing a speed reports nothing";

    speed.setSourceDuration(3725.6);
    // 3725.6 s is 1 h, 2 min and 5.6 s, and the fraction is cut off, not rounded up to 06. The
    // speed is 0.5 at this point and does not scale the time shown.
    EXPECT_EQ(speed.timeValueLbl()->text(), QStringLiteral("01:02:05"));

    // The menu's visibility is checked next, and in Qt a child widget inside a hidden parent does
    // not count as visible.
    speed.show();
    BasePopView* list = speed.speedPopView();
    list->btn()->click();
    ASSERT_TRUE(list->popMenu()->isVisible());
    qobject_cast<BasePopMenuCell*>(list->popMenu()->viewForRow(0))->toggleAction();
    // Lets the event loop run briefly before counting, so that a report delivered late, or a
    // second one, would be noticed.
    testsupport::pumpMainFor(0.01);
    EXPECT_EQ(chosen, (std::vector<double>{0.25}));
    // The slider follows the choice made in the list, and the exact match of `chosen` above shows
    // that moving it caused no report of its own.
    EXPECT_EQ(speed.stepSlider()->index(), 0);
    // Calls the slider's notification directly in place of a mouse drag; the last argument is the
    // step, and step 3 is speed 1.5.
    speed.stepSlider()->stepsliderCurrentSlectedValue(speed.stepSlider(), 0, 3);
    EXPECT_EQ(chosen, (std::vector<double>{0.25, 1.5}));
}

namespace {

// The transform tab with its sections: a 960 × 540 picture on a 1920 × 1080 canvas.
struct TransformSections : ::testing::Test {
    VideoEdit_TransformView panel;
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VEVideoSource> clip = std::make_shared<VEVideoSource>();

    // Zoom, rotation and opacity all start away from their neutral values, so that a reset which
    // skips one of them is noticed. At zoom 2 the picture fills the canvas, which makes origin (0,
    // 0) the centred position.
    void SetUp() override
    {
        project->setVideoSize(QSizeF(1920, 1080));
        clip->setProject(project);
        clip->setStartTime(2);
        clip->setDuration(8);
        clip->setBaseFrame(QRectF(0, 0, 960, 540));
        clip->transformParameter()->setScalePoint(QPointF(2, 2));
        clip->transformParameter()->setRotate(-45);
        clip->transformParameter()->setOpacity(0.5);
        panel.resize(310, VideoEdit_TransformView::kOwnHeight);
    }
    void show(double playhead)
    {
        panel.setSource(clip);
        panel.setCurrentTime(playhead);
    }
};

} // namespace

TEST_F(TransformSections, AVideoClipHasTheCropSectionUnderTheFlipsAndTheSpeedUnderItWiredOnce)
{
    clip->setSpeed(1);
    show(5);
    // Showing the same clip twice must reuse the sections. A second set would show up in the child
    // counts or as doubled reports below.
    show(5);
    ASSERT_TRUE(panel.tailInfoView());
    ASSERT_TRUE(panel.speedInfoView());
    EXPECT_EQ(panel.findChildren<VideoEdit_TailInfoView*>().size(), 1);
    EXPECT_EQ(panel.findChildren<VideoEdit_SpeedView*>().size(), 1);
    const QRect crop = panel.tailInfoView()->geometry();
    // QRect's bottom() is the last row inside the rectangle, so the next free row is one further;
    // 24 is the gap after the flips.
    EXPECT_EQ(crop.top(), panel.flipView()->geometry().bottom() + 1 + 24);
    EXPECT_EQ(crop.height(), 176);
    EXPECT_EQ(panel.speedInfoView()->geometry().top(), crop.bottom() + 1);
    EXPECT_EQ(panel.speedInfoView()->geometry().height(), 87);
    EXPECT_EQ(panel.speedInfoView()->stepSlider()->index(), 2);

    std::vector<std::pair<int, double>> speeds;
    panel.speedUpdateHandle = [&](VideoEdit_TransformView*, int state, double value) { speeds.emplace_back(state, value); };
    panel.speedInfoView()->stepSlider()->stepsliderCurrentSlectedValue(panel.speedInfoView()->stepSlider(), 0, 4);
    // A single choice arrives as a start and an end carrying the same value, so the receiver can
    // treat it like any other gesture. Wiring the section twice would give four entries.
    EXPECT_EQ(speeds, (std::vector<std::pair<int, double>>{{1, 2.0}, {3, 2.0}}));

    std::vector<int> deletedKinds;
    panel.deleteKeyFrameHandle = [&](VideoEdit_TransformView*, const auto&, int kind) { deletedKinds.push_back(kind); };
    // Puts the button in its on state, so the click asks for a deletion. The tab passes it on and
    // adds the kind, 11 for the crop.
    panel.tailInfoView()->setDidAddKeyFrame(true);
    panel.tailInfoView()->keyFrameBtn()->click();
    EXPECT_EQ(deletedKinds, (std::vector<int>{11}));

    // A picture clip gets the crop section only; a text clip neither.
    auto picture = std::make_shared<VEImageSource>();
    picture->setProject(project);
    picture->setDuration(4);
    // The change of source must also take away sections that no longer apply: the speed section
    // was present for the video clip.
    panel.setSource(picture);
    EXPECT_TRUE(panel.tailInfoView());
    EXPECT_FALSE(panel.speedInfoView());
    panel.setSource(std::make_shared<VETextSource>());
    EXPECT_FALSE(panel.tailInfoView());
    EXPECT_FALSE(panel.speedInfoView());
}

// Resets the static transform as a whole and by rows, then repeats it on a key frame and on a
// frame without one. Each report must hold the values from before, while the clip or point already
// holds the new ones.
TEST_F(TransformSections, ResetsRewriteTheStaticTransformOrTheKeyFrameAndReportTheValuesFromBefore)
{
    std::vector<VideoEdit_TransformView::StaticTransform> statics;
    panel.updateHandle = [&](VideoEdit_TransformView*, const auto& before) { statics.push_back(before); };
    show(5);
    panel.transformRebackBtn()->click();
    ASSERT_EQ(statics.size(), 1u);
    EXPECT_EQ(statics[0].baseFrame.topLeft(), QPointF(0, 0));
    EXPECT_EQ(statics[0].scale, QPointF(2, 2));
    EXPECT_FLOAT_EQ(float(statics[0].rotate), -45);
    // Centred at zoom 1: (1920 − 960) / 2 = 480 and (1080 − 540) / 2 = 270.
    EXPECT_EQ(clip->baseFrame().topLeft(), QPointF(480, 270));
    EXPECT_EQ(clip->transformParameter()->scalePoint(), QPointF(1, 1));
    EXPECT_EQ(clip->transformParameter()->rotate(), 0);
    EXPECT_EQ(clip->transformParameter()->opacity(), 1);
    // The fields show the distance from the centred position and the opacity in percent, so the
    // stored 480 reads 0 and the stored 1 reads 100.
    EXPECT_EQ(panel.locationXView()->size(), 0);
    EXPECT_EQ(panel.opacityInputView()->size(), 100);

    // The zoom reset keeps the origin; the position reset centres for the zoom kept.
    clip->setBaseFrame(QRectF(100, 50, 960, 540));
    clip->transformParameter()->setScalePoint(QPointF(2, 2));
    panel.zoomRebackBtn()->click();
    EXPECT_EQ(clip->baseFrame().topLeft(), QPointF(100, 50));
    EXPECT_EQ(clip->transformParameter()->scalePoint(), QPointF(1, 1));
    clip->transformParameter()->setScalePoint(QPointF(0.5, 0.5));
    panel.locationRebackBtn()->click();
    // At zoom 0.5 the picture measures 480 × 270, so its centred origin is (1920 − 480) / 2 = 720
    // and (1080 − 270) / 2 = 405.
    EXPECT_EQ(clip->baseFrame().topLeft(), QPointF(720, 405));

    // With a transform key frame on the playhead's frame: centred for its zoom 2, then zoom 1.
    clip->setBaseFrame(QRectF(0, 0, 960, 540));
    auto key = KeyValuesModel::fetchKeyFramesWithSource(*clip, 3);
    key->setTime(3);
    key->transform()->scale = QPointF(2, 2);
    key->transform()->rotate = -45;
    key->transform()->opacity = 0.5;
    KeyValuesModel::setKeyFrameParameterTime(3, *clip, VEKeyFramesParameter::kKindTransform, key, true);
    std::vector<std::tuple<int, int, std::shared_ptr<VEKeyFramesPoint>>> updates;
    panel.updateKeyFrameHandle = [&](VideoEdit_TransformView*, const auto&, int kind, int state, const auto& before) {
        updates.emplace_back(kind, state, before);
    };
    std::vector<std::shared_ptr<VEKeyFramesPoint>> added;
    panel.addKeyFrameHandle = [&](VideoEdit_TransformView*, const auto& point) { added.push_back(point); };
    show(5);
    panel.transformRebackBtn()->click();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(std::get<0>(updates[0]), 10);
    // A reset is reported as one finished step, without a start or moves.
    EXPECT_EQ(std::get<1>(updates[0]), 3);
    ASSERT_TRUE(std::get<2>(updates[0]));
    // The zoom of 2 here against 1 in `key` below shows that the earlier values come in a separate
    // copy and not as the point that was just rewritten.
    EXPECT_EQ(std::get<2>(updates[0])->transform()->scale, QPointF(2, 2));
    // (1920 − 2 × 960) / 2 = 0: the position is worked out with the old zoom. Had the zoom been
    // reset first, it would be (480, 270).
    EXPECT_EQ(key->transform()->position, QPointF(0, 0));
    EXPECT_EQ(key->transform()->scale, QPointF(1, 1));
    EXPECT_EQ(key->transform()->rotate, 0);
    EXPECT_EQ(key->transform()->opacity, 1);
    EXPECT_TRUE(added.empty());

    // On a frame without one the changed point is added, never updated.
    show(7);
    panel.opacityRebackBtn()->click();
    EXPECT_EQ(updates.size(), 1u);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->transform()->opacity, 1);
}

TEST_F(TransformSections, TheKeyFrameButtonJoinsAKeyFrameOnItsFrameAndTheRowResetsFollowThePointer)
{
    // Neutral and centred, so the values the key frame picks up below come from the controls and
    // not from the fixture's start values.
    clip->transformParameter()->setRotate(0);
    clip->setBaseFrame(QRectF(480, 270, 960, 540));
    clip->transformParameter()->setScalePoint(QPointF(1, 1));
    auto cropOnly = KeyValuesModel::fetchKeyFramesWithSource(*clip, 3);
    cropOnly->setTime(3);
    cropOnly->setKeyFramesPointType(VEKeyFramesParameter::kPartCrop);
    clip->keyFramesParameter()->keyframePoints().push_back(cropOnly);
    std::vector<std::shared_ptr<VEKeyFramesPoint>> added;
    panel.addKeyFrameHandle = [&](VideoEdit_TransformView*, const auto& point) { added.push_back(point); };
    show(5);
    // A quarter of a full turn is 90 degrees, stored with the opposite sign, hence the −90 below.
    panel.rotateProgressView()->setCurrentValue(0.25f);
    panel.transformKeyFrameBtn()->click();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], cropOnly) << "no second key frame on one frame";
    EXPECT_EQ(cropOnly->keyFramesPointType(), VEKeyFramesParameter::kPartCrop | VEKeyFramesParameter::kPartTransform);
    EXPECT_DOUBLE_EQ(cropOnly->transform()->rotate, -90);
    EXPECT_EQ(cropOnly->transform()->position, QPointF(480, 270));

    // Off on a frame without any key frame: nothing is sent, the button shows off.
    int deletes = 0;
    panel.deleteKeyFrameHandle = [&](VideoEdit_TransformView*, const auto&, int) { ++deletes; };
    panel.setCurrentTime(8);
    ASSERT_TRUE(panel.transformKeyFrameBtn()->isEnabled());
    panel.transformKeyFrameBtn()->click(); // on: a new point at 6 s
    // Takes the point away behind the button's back, so the next click finds the button on but
    // nothing to delete.
    clip->keyFramesParameter()->keyframePoints().clear();
    panel.transformKeyFrameBtn()->click(); // off
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(panel.transformKeyFrameBtn()->property("imageName").toString(), QStringLiteral("ic_checker_mark_nor"));

    // Over the rotation row its reset shows; over the row's field none does.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel.rotateView(), &enter);
    // The panel itself is never shown here, so isVisible() would be false throughout;
    // isVisibleTo() tells what would show if the panel did.
    EXPECT_TRUE(panel.rotateRebackBtn()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.opacityRebackBtn()->isVisibleTo(&panel));
    // Moving onto a child gives the row no Leave event of its own, so the field's Enter has to
    // hide the reset and its Leave has to bring it back.
    QCoreApplication::sendEvent(panel.rotateInputView(), &enter);
    EXPECT_FALSE(panel.rotateRebackBtn()->isVisibleTo(&panel));
    QCoreApplication::sendEvent(panel.rotateInputView(), &leave);
    EXPECT_TRUE(panel.rotateRebackBtn()->isVisibleTo(&panel));
    QCoreApplication::sendEvent(panel.rotateView(), &leave);
    EXPECT_FALSE(panel.rotateRebackBtn()->isVisibleTo(&panel));
}

TEST_F(TransformSections, InKeyFrameModeATypedPositionIsCentredForTheKeyFramesZoom)
{
    // The clip's static zoom is 2; the key frame on the playhead's frame has zoom 0.5.
    clip->transformParameter()->setScalePoint(QPointF(2, 2));
    auto key = KeyValuesModel::fetchKeyFramesWithSource(*clip, 3);
    key->setTime(3);
    key->transform()->scale = QPointF(0.5, 0.5);
    key->transform()->position = QPointF(720, 405); // centred for zoom 0.5
    KeyValuesModel::setKeyFrameParameterTime(3, *clip, VEKeyFramesParameter::kKindTransform, key, true);
    std::vector<QPointF> sent;
    panel.locationKeyFrameUpdateHandle = [&](VideoEdit_TransformView*, const auto&, bool, int, double x, double y) {
        sent.emplace_back(x, y);
    };
    show(5);
    // Origin (720, 405) is the centred position for zoom 0.5, so the field must read 0. Worked out
    // with the static zoom 2, whose centred origin is (0, 0), it would read 720.
    EXPECT_EQ(panel.locationXView()->size(), 0);
    QLineEdit* input = panel.locationXView()->inputTF();
    input->setText(QStringLiteral("10.00"));
    // setText() does not emit textEdited, which Qt reserves for typing by the user, so the test
    // emits it and the end of editing by hand.
    emit input->textEdited(input->text());
    emit input->editingFinished();
    ASSERT_FALSE(sent.empty());
    // Shown 0 came back as the key frame's own origin; 10 moves it by 10, not by the zoom difference.
    EXPECT_EQ(sent.front(), QPointF(720, 405));
    EXPECT_EQ(sent.back(), QPointF(730, 405));
}
