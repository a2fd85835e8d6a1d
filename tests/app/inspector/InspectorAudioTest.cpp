// The sound tab's equaliser: sliders and preset pop-up show the clip's gains
// and preset, band gestures report from the old position on, presets and
// "Reset All" leave through the inspector's delegate and the panel reads back
// what the receiver applied.

#include "inspector/VideoEditsView.h"
#include "inspector/VideoEditsViewDelegate.h"
#include "inspector/VideoEdit_AudioEditView.h"
#include "inspector/VideoEdit_SpeedView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"
#include "uikit/BasePopMenuCell.h"
#include "uikit/BasePopView.h"
#include "uikit/PopMenu.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "inspector/Edit_TimeInfoView.h"
#include "uikit/VerticalProgressView.h"
#include "uikit/ZStepSlider.h"
#include <QLabel>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <tuple>

#include "../uikit/UiEvents.h"

namespace {

// The tests drive the sound panel in two ways: inside the whole inspector view, whose delegate
// writes the reports back to the clip, and alone, with its handle callbacks recording what it
// sends. Mouse events, clicks and typed text go in; the recorded reports, the widgets and the
// clip's audio parameters are then compared. In the gesture reports state 1 is the beginning and
// carries the old value, 2 a change and 3 the end. A clip has to be set up before it is opened or
// shown, because that is when the panel reads it.
struct GainReport {
    unsigned band;
    double position;
    int state;
};

// Applies the equaliser reports as the editor does.
struct SoundEditor : VideoEditsViewDelegate {
    std::vector<GainReport> gains;
    std::vector<int32_t> presets;
    std::vector<unsigned> resets;
    // Stays at 0 dB on every band until a gesture ends, so choosing preset 11 before that gives
    // flat sliders.
    std::array<float, 10> customGains{};

    void videoEditsViewDidUpdateSourceGainInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip, unsigned band,
                                               double position, int state) override
    {
        gains.push_back({band, position, state});
        auto sound = std::dynamic_pointer_cast<VEPlaybackSource>(clip)->audioRenderParameter();
        // The preset moves to 11, shown as "Custom", on the beginning report, so the pop-up has
        // already changed while the button is still held.
        if (state == 1)
            sound->setAudioPeakEffectType(11);
        auto values = sound->gains();
        // The slider's 0 to 1 spans -20 to +20 dB in a straight line: 0.875 gives 15 and 0.25
        // gives -10. It undoes the panel's own (gain + 20) / 40.
        values[band] = float(40 * position - 20);
        sound->setGains(values);
        // Kept at the end of a gesture alone, so the values passed on the way never become the
        // custom set.
        if (state == 3)
            customGains = values;
    }
    void videoEditsViewDidUpdateSourceGainType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                               int32_t preset) override
    {
        presets.push_back(preset);
        auto sound = std::dynamic_pointer_cast<VEPlaybackSource>(clip)->audioRenderParameter();
        sound->setAudioPeakEffectType(preset);
        // The custom gains come from this editor and the others from the effect manager, so a
        // custom set survives a visit to another preset.
        sound->setGains(preset == 11 ? customGains : VEEffectManager::defaultManager().paramsWithEffectType(preset)->gains());
    }
    void videoEditsViewDidUpdateSourceRebackWithType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                     unsigned code) override
    {
        resets.push_back(code);
        auto sound = std::dynamic_pointer_cast<VEPlaybackSource>(clip)->audioRenderParameter();
        // Code 1 resets the equaliser to preset 0 with ten zero gains. Another code is recorded
        // but changes nothing here.
        if (code == 1) {
            sound->setAudioPeakEffectType(0);
            sound->setGains({});
        }
    }
};

struct AudioTab : ::testing::Test {
    // Declared ahead of the view, which keeps a pointer to it: members are destroyed in reverse
    // order, so the delegate outlives the view.
    SoundEditor editor;
    VideoEditsView view;
    std::shared_ptr<VEVideoSource> clip = std::make_shared<VEVideoSource>();

    void SetUp() override
    {
        view.resize(310, 620);
        view.setDelegate(&editor);
    }
    // Selects the source, lets the main queue run and then switches to tab 4. The pump comes in
    // between so that work queued by the new source is done before the tab is chosen and cannot
    // move it afterwards. The result may be null, hence the assertions in the callers.
    VideoEdit_AudioEditView* open(const std::shared_ptr<VESource>& source)
    {
        view.setSource(source);
        testsupport::pumpMainFor(0.05);
        view.changeEditViewsType(4);
        return view.audioView();
    }
    QString shownPreset(VideoEdit_AudioEditView* panel) const
    {
        // An index outside the list makes value() return an empty string, so a wrong selection
        // fails the comparison instead of reading out of bounds.
        return panel->presetPopView()->items().value(qsizetype(panel->presetPopView()->indexOfSelected()));
    }
    std::array<float, 10> sliderPositions(VideoEdit_AudioEditView* panel) const
    {
        std::array<float, 10> result{};
        for (int band = 0; band < 10; ++band)
            result[size_t(band)] = panel->bandSlider(band)->currentValue();
        return result;
    }
    // The pointer over a band's slider at a position.
    QPointF pointAt(VerticalProgressView* slider, double position) const
    {
        // The travel leaves 5 pixels free at each end, and y grows downwards, so a higher position
        // has a smaller y. With a height of 110, position 1 is at y 5, 0.25 at 80 and 0 at 105.
        return {5, slider->height() - 5 - position * (slider->height() - 10.0)};
    }
};

} // namespace

TEST_F(AudioTab, ShowsTheClipsGainsAndPresetAndSwitchesItsEqualiserOn)
{
    struct Case {
        const char* name;
        int32_t preset;
        std::array<float, 10> gains;
        std::array<float, 10> shown;
        const char* entry;
    };
    // Each shown value is (gain + 20) / 40 held to 0 to 1: -12.5 gives 0.1875, while 30 would give
    // 1.25 and shows as 1, and -35 would fall below 0 and shows as 0. Preset 42 has no entry of
    // its own and shows as "Custom".
    const Case cases[] = {
        {"flat", 0, {}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, "Default"},
        {"ends and beyond", 8, {20, -20, 30, -35, 10, -5, 0, 2.5f, -12.5f, 19}, {1, 0, 1, 0, 0.75f, 0.375f, 0.5f, 0.5625f, 0.1875f, 0.975f}, "Rock"},
        {"unknown number", 42, {}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, "Custom"},
    };
    for (const Case& c : cases) {
        auto sound = clip->audioRenderParameter();
        // Switched off again for each case, so the check at the end of the loop proves that this
        // very opening turned it on.
        sound->setEnableEQFilter(false);
        sound->setAudioPeakEffectType(c.preset);
        sound->setGains(c.gains);
        VideoEdit_AudioEditView* panel = open(clip);
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(view.shownPanel(), panel) << c.name;
        for (int band = 0; band < 10; ++band)
            EXPECT_FLOAT_EQ(sliderPositions(panel)[size_t(band)], c.shown[size_t(band)]) << c.name << " band " << band;
        EXPECT_EQ(shownPreset(panel), QString::fromLatin1(c.entry)) << c.name;
        EXPECT_TRUE(sound->enableEQFilter()) << c.name;
    }
    EXPECT_TRUE(editor.gains.empty() && editor.presets.empty()) << "showing a clip reports nothing";
}

TEST_F(AudioTab, ABandGestureBeginsAtTheOldGainAndShowsCustomFromItsFirstReport)
{
    clip->audioRenderParameter()->setAudioPeakEffectType(1);
    clip->audioRenderParameter()->setGains(VEEffectManager::defaultManager().paramsWithEffectType(1)->gains());
    // Copied before the press, because the delegate overwrites the clip's gain during the gesture.
    const float oldGain = clip->audioRenderParameter()->gains()[5];
    VideoEdit_AudioEditView* panel = open(clip);
    ASSERT_TRUE(panel);
    ASSERT_EQ(shownPreset(panel), QStringLiteral("Pop"));
    VerticalProgressView* slider = panel->bandSlider(5);
    // The pointer positions are worked out from the slider's height, so a slider that was not laid
    // out would make the rest meaningless.
    ASSERT_GT(slider->height(), 40);

    uievents::press(slider, pointAt(slider, 0.875));
    // One press makes two reports: the beginning with the old position, then a change to the place
    // pressed.
    ASSERT_EQ(editor.gains.size(), 2u);
    EXPECT_EQ(editor.gains[0].band, 5u);
    EXPECT_EQ(editor.gains[0].state, 1);
    EXPECT_NEAR(editor.gains[0].position, (oldGain + 20) / 40, 1e-6) << "began carries the gain from before the press";
    EXPECT_EQ(editor.gains[1].state, 2);
    // The tolerance covers the rounding of the pointer to pixels on a short slider.
    EXPECT_NEAR(editor.gains[1].position, 0.875, 0.02);
    EXPECT_EQ(shownPreset(panel), QStringLiteral("Custom"));
    uievents::drag(slider, pointAt(slider, 0.25));
    uievents::release(slider, pointAt(slider, 0.25));
    // The drag and the release add one report each to the two of the press.
    ASSERT_EQ(editor.gains.size(), 4u);
    EXPECT_EQ(editor.gains[3].state, 3);
    // Position 0.25 is 40 * 0.25 - 20 = -10 dB. The 0.8 dB allowed equals 0.02 of the slider's
    // travel, the same tolerance as above.
    EXPECT_NEAR(clip->audioRenderParameter()->gains()[5], -10, 0.8);
    // The lowest and highest bands report their own indexes.
    for (int band : {0, 9}) {
        uievents::click(panel->bandSlider(band), pointAt(panel->bandSlider(band), 0.5));
        EXPECT_EQ(editor.gains.back().band, unsigned(band));
    }
}

TEST_F(AudioTab, PresetsAndResetReportAndTheSlidersShowWhatTheEditorApplied)
{
    clip->audioRenderParameter()->setAudioPeakEffectType(8);
    clip->audioRenderParameter()->setGains(VEEffectManager::defaultManager().paramsWithEffectType(8)->gains());
    VideoEdit_AudioEditView* panel = open(clip);
    ASSERT_TRUE(panel);
    // The pick helper asserts that the menu is visible, which needs the inspector on screen.
    view.show();
    BasePopView* pop = panel->presetPopView();
    // Opens the pop-up through its button and toggles the cell of a row, as a user would. An
    // ASSERT inside a lambda leaves just the lambda, so when the menu does not open the failure is
    // recorded and the test body goes on.
    auto pick = [&](int row) {
        pop->btn()->click();
        ASSERT_TRUE(pop->popMenu()->isVisible());
        qobject_cast<BasePopMenuCell*>(pop->popMenu()->viewForRow(row))->toggleAction();
        testsupport::pumpMainFor(0.01);
    };
    // Uses the panel's own conversion, so the float arrays can be compared exactly, without a
    // tolerance.
    auto positionsOf = [](const std::array<float, 10>& gains) {
        std::array<float, 10> result{};
        for (size_t band = 0; band < gains.size(); ++band)
            result[band] = float(VideoEdit_AudioEditView::positionOfGain(gains[band]));
        return result;
    };

    // "Custom" before any band gesture: the kept gains are all 0 dB.
    pick(11);
    ASSERT_EQ(editor.presets, (std::vector<int32_t>{11}));
    EXPECT_EQ(sliderPositions(panel), positionsOf({}));
    pick(5);
    EXPECT_EQ(editor.presets.back(), 5);
    EXPECT_EQ(shownPreset(panel), QStringLiteral("Jazz"));
    const auto jazz = VEEffectManager::defaultManager().paramsWithEffectType(5)->gains();
    // Guards the next check: were the Jazz gains all zero, flat sliders would pass it without the
    // preset having been applied.
    ASSERT_NE(jazz, (std::array<float, 10>{}));
    EXPECT_EQ(sliderPositions(panel), positionsOf(jazz));

    panel->presetRebackBtn()->click();
    // The button reports code 1, which the delegate turns into preset 0 and flat gains; the two
    // checks below show that the panel read these back.
    EXPECT_EQ(editor.resets, (std::vector<unsigned>{1}));
    EXPECT_EQ(shownPreset(panel), QStringLiteral("Default"));
    EXPECT_EQ(sliderPositions(panel), positionsOf({}));
}

namespace {

struct VolumeReport {
    std::string kind; // "volume", "update", "add", "delete"
    // Null for a "volume" report, which concerns the clip's static level and no keyframe.
    std::shared_ptr<VEKeyFramesPoint> point;
    double volume;
    // Stays 0 for "add" and "delete", whose callbacks pass no gesture state.
    int state;
};

// The panel alone on a 10 s music clip placed at 2 s, its fades off.
struct VolumeSection : ::testing::Test {
    VideoEdit_AudioEditView panel;
    std::shared_ptr<VEAudioSource> clip = std::make_shared<VEAudioSource>();
    std::vector<VolumeReport> reports;
    std::vector<std::pair<int, int>> fadeSwitches; // (which, state after)
    std::vector<std::tuple<int, double, int>> fadeTimes;

    void SetUp() override
    {
        panel.resize(310, VideoEdit_AudioEditView::kOwnHeight);
        // The clip covers 2 to 12 s of the project, so a clip time is the playhead less 2:
        // playhead 3.5 is clip time 1.5.
        clip->setStartTime(2);
        clip->setDuration(10);
        clip->audioRenderParameter()->setVolume(0.8f);
        panel.volumeUpdateHandle = [this](VideoEdit_AudioEditView*, double volume, int state) {
            reports.push_back({"volume", nullptr, volume, state});
        };
        panel.updateKeyFrameHandle = [this](VideoEdit_AudioEditView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                            double volume, int state) {
            reports.push_back({"update", point, volume, state});
        };
        panel.addKeyFrameHandle = [this](VideoEdit_AudioEditView*, const std::shared_ptr<VEKeyFramesPoint>& point) {
            // The level is copied out of the point at the moment of the report, so a later change
            // to the shared point does not alter the record.
            reports.push_back({"add", point, point->audio()->volume, 0});
        };
        panel.deleteKeyFrameHandle = [this](VideoEdit_AudioEditView*, const std::shared_ptr<VEKeyFramesPoint>& point) {
            reports.push_back({"delete", point, 0, 0});
        };
        // Applies the switches and lengths as the editor does.
        panel.audioFadeStatusChangedHandle = [this](VideoEdit_AudioEditView*, int which) {
            // 0 means the fade-in at the clip's head; another value means the fade-out at its
            // tail. The callback gets no new state, so the receiver has to flip the flag itself.
            if (which == 0)
                clip->setAudioHeadTransitionEnabled(!clip->audioHeadTransitionEnabled());
            else
                clip->setAudioTailTransitionEnabled(!clip->audioTailTransitionEnabled());
            // Recorded after the flip, so the second number is the state the switch ended in.
            fadeSwitches.emplace_back(which, which == 0 ? clip->audioHeadTransitionEnabled()
                                                        : clip->audioTailTransitionEnabled());
        };
        panel.audioFadeTimeChangedHandle = [this](VideoEdit_AudioEditView*, int which, double seconds, int state) {
            fadeTimes.emplace_back(which, seconds, state);
        };
    }
    void show(double playhead)
    {
        // The playhead goes in before the source, so the panel reads the clip at the right time.
        // Calling this again with the same clip makes the panel take up changes made to the clip
        // since.
        panel.setCurrentTime(playhead);
        panel.setSource(clip);
    }
    // A volume keyframe at a clip time, as the editor writes one.
    std::shared_ptr<VEKeyFramesPoint> addVolumeKeyframe(double clipTime, double volume, int64_t otherParts = 0)
    {
        // The point is fetched for the clip time, then given its time, its part flags and its
        // level before it is written to the clip. Tests compare the returned pointer with the
        // reported one to tell an edited keyframe from a new one.
        auto point = KeyValuesModel::fetchKeyFramesWithSource(*clip, clipTime);
        point->setTime(clipTime);
        // The parts are bit flags, so a point can hold volume along with other parts passed by the
        // caller.
        point->setKeyFramesPointType(VEKeyFramesParameter::kPartAudio | otherParts);
        point->audio()->volume = volume;
        KeyValuesModel::setKeyFrameParameterTime(clipTime, *clip, VEKeyFramesParameter::kKindAudio, point, true);
        return point;
    }
    QPointF along(double fraction) const
    {
        // The track is inset by 10 pixels at both ends: on a slider 220 wide, fraction 0.25 is at
        // x 10 + 0.25 * 200 = 60.
        ProgressView* slider = panel.volumeProgressView();
        return {10 + fraction * (slider->width() - 20), slider->height() / 2.0};
    }
};

} // namespace

TEST_F(VolumeSection, ShowsTheLevelAtThePlayheadFadedAndTheKeyFrameButtonOnlyInsideTheClip)
{
    // With a level of 1 the value shown equals the fade's factor itself, which keeps the expected
    // numbers plain.
    clip->audioRenderParameter()->setVolume(1);
    clip->setAudioHeadTransitionEnabled(true);
    clip->setAudioHeadTransitionDuration(2);
    struct Case {
        double playhead;
        bool buttonEnabled;
        double shown;
    };
    // On the clip's start and end the static level shows; 1 s into the 2 s fade-in, half of it.
    for (const Case c : {Case{2, false, 1}, Case{12, false, 1}, Case{3, true, 0.5}, Case{7.5, true, 1}, Case{1, false, 1}}) {
        show(c.playhead);
        EXPECT_EQ(panel.volumnKeyFrameBtn()->isEnabled(), c.buttonEnabled) << c.playhead;
        EXPECT_NEAR(panel.volumeProgressView()->currentValue(), c.shown, 1e-5) << c.playhead;
        // The number field counts in percent, so a slider at 0.5 goes with 50.
        EXPECT_NEAR(panel.volumeSizeView()->size(), 100 * c.shown, 1e-3) << c.playhead;
        EXPECT_FALSE(panel.didExitKeyFrame());
    }
    // Clip time 5.5 is playhead 7.5, the place shown next, where the button has to carry the check
    // mark.
    addVolumeKeyframe(5.5, 0.4);
    show(7.5);
    EXPECT_TRUE(panel.didExitKeyFrame());
    EXPECT_EQ(panel.volumnKeyFrameBtn()->property("imageName").toString(), QStringLiteral("ic_checker_mark"));
}

TEST_F(VolumeSection, ASliderDragOnAClipWithoutKeyframesBeginsAtTheOldLevelBeforeTheFade)
{
    // 1 s into a 2 s fade-in the slider shows half the 0.8 level.
    clip->setAudioHeadTransitionEnabled(true);
    clip->setAudioHeadTransitionDuration(2);
    show(3);
    ASSERT_NEAR(panel.volumeProgressView()->currentValue(), 0.4, 1e-5);
    ProgressView* slider = panel.volumeProgressView();
    // The press lands away from the shown 0.4, yet its report still has to carry the clip's own
    // level, 0.8.
    uievents::press(slider, along(0.25));
    uievents::drag(slider, along(0.3));
    uievents::release(slider, along(0.3));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].state, 1);
    EXPECT_NEAR(reports[0].volume, 0.8, 1e-5) << "a press alone changes no level";
    EXPECT_EQ(reports[1].state, 2);
    EXPECT_EQ(reports[2].state, 3);
    // The slider shows the level after the fade. Halfway up the ramp the panel divides by 0.5, so
    // a slider at 0.3 reports 0.6; without that, each drag within a fade would lower the stored
    // level.
    EXPECT_NEAR(reports[2].volume, 2 * slider->currentValue(), 1e-5) << "the level before the fade's ramp";
    for (const auto& report : reports)
        EXPECT_EQ(report.kind, "volume");
}

TEST_F(VolumeSection, ATypedPercentIsOneGestureFromTheOldLevelEndingClamped)
{
    show(4);
    QLineEdit* input = panel.volumeSizeView()->inputTF();
    // QLineEdit::setText does not emit textEdited, so the signal is sent by hand for each entry,
    // as typing would.
    for (const char* text : {"1", "15", "150"}) {
        input->setText(QString::fromLatin1(text));
        emit input->textEdited(input->text());
    }
    emit input->editingFinished();
    // The number of changes in between is left open; what matters is one beginning, one end and
    // the values they carry.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().state, 1);
    EXPECT_NEAR(reports.front().volume, 0.8, 1e-5);
    EXPECT_EQ(reports.back().state, 3) << "the entry ends its gesture, so the editor records it";
    // 150 percent is held to 100, which is level 1, and both the field and the slider have to show
    // the limited value.
    EXPECT_NEAR(reports.back().volume, 1.0, 1e-6);
    // Three edits and the finishing signal share a single beginning; a second one would split the
    // entry into two gestures for the receiver.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const auto& r) { return r.state == 1; }), 1);
    EXPECT_DOUBLE_EQ(panel.volumeSizeView()->size(), 100);
    EXPECT_FLOAT_EQ(panel.volumeProgressView()->currentValue(), 1);
}

TEST_F(VolumeSection, WithVolumeKeyframesAGestureEditsTheOneAtThePlayheadOrAddsOneAtItsEnd)
{
    const auto existing = addVolumeKeyframe(1.5, 0.6);
    ProgressView* slider = panel.volumeProgressView();
    auto dragTo = [&](double to) {
        // Cleared at the start of each drag, so the counts below belong to that drag alone.
        reports.clear();
        uievents::press(slider, along(0.5));
        uievents::drag(slider, along(to));
        uievents::release(slider, along(to));
    };

    show(3.5); // on the keyframe
    dragTo(0.3);
    ASSERT_EQ(reports.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[size_t(i)].kind, "update");
        // Compared by pointer: the gesture has to edit the keyframe already there, not a copy or a
        // new one.
        EXPECT_EQ(reports[size_t(i)].point, existing);
        EXPECT_EQ(reports[size_t(i)].state, i + 1);
    }

    show(8); // inside the clip, on no keyframe
    dragTo(0.75);
    ASSERT_EQ(reports.size(), 1u) << "nothing until the release";
    EXPECT_EQ(reports[0].kind, "add");
    EXPECT_NE(reports[0].point, existing);
    // A new point has to be marked as carrying audio, since the flags tell which of its parts
    // count.
    EXPECT_TRUE(reports[0].point->keyFramesPointType() & VEKeyFramesParameter::kPartAudio);
    EXPECT_NEAR(reports[0].volume, slider->currentValue(), 1e-5);
    EXPECT_EQ(reports[0].point->source(), clip);

    // Playhead 13 is clip time 11, beyond the 10 s length.
    show(13); // past the clip's end
    dragTo(0.2);
    EXPECT_TRUE(reports.empty()) << "no keyframe is written outside the clip";
}

TEST_F(VolumeSection, TheKeyFrameButtonTakesTheCropKeyframeThereAndStoresTheLevelBeforeTheFade)
{
    clip->setAudioTailTransitionEnabled(true);
    clip->setAudioTailTransitionDuration(4);
    auto crop = KeyValuesModel::fetchKeyFramesWithSource(*clip, 9);
    crop->setTime(9);
    crop->setKeyFramesPointType(VEKeyFramesParameter::kPartCrop);
    // Put straight into the clip's list with the crop flag alone, so a keyframe exists at this
    // time that does not hold a volume yet.
    clip->keyFramesParameter()->keyframePoints().push_back(crop);
    show(11); // clip time 9: 1 s before the end, a quarter into the 4 s fade-out's ramp
    ASSERT_NEAR(panel.volumeProgressView()->currentValue(), 0.8 * 0.25, 1e-5);
    panel.volumnKeyFrameBtn()->click();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, "add");
    // The same point is reported, now with both flags: the button adds volume to the crop keyframe
    // instead of placing a second one at the same time.
    EXPECT_EQ(reports[0].point, crop);
    EXPECT_EQ(crop->keyFramesPointType(), VEKeyFramesParameter::kPartCrop | VEKeyFramesParameter::kPartAudio);
    // The slider stood at 0.2, which is 0.8 * 0.25. Storing that would apply the fade twice on
    // playback.
    EXPECT_NEAR(crop->audio()->volume, 0.8, 1e-5) << "stored without the fade's ramp";
    EXPECT_TRUE(panel.didExitKeyFrame());

    // The callback here merely records, so the test does the receiver's part and writes the
    // keyframe. The second click then finds a volume there and asks for its removal.
    KeyValuesModel::setKeyFrameParameterTime(9, *clip, VEKeyFramesParameter::kKindAudio, crop, true);
    panel.volumnKeyFrameBtn()->click();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].kind, "delete");
    EXPECT_EQ(reports[1].point, crop);
}

TEST_F(VolumeSection, FadeLengthsTogetherNeverExceedTheClip)
{
    clip->setAudioHeadTransitionEnabled(true);
    clip->setAudioTailTransitionEnabled(true);
    clip->setAudioTailTransitionDuration(8);
    show(4);
    testsupport::pumpMainFor(0.02);
    EXPECT_TRUE(panel.fadBGView()->isVisibleTo(&panel));
    // A fade-out of 8 s on the 10 s clip leaves 2 s for the fade-in.
    EXPECT_DOUBLE_EQ(panel.fadeInTimeView()->maxValue(), 2);

    // Stored lengths over the clip's: both show as stored, each bounded by the other.
    clip->setAudioHeadTransitionDuration(6);
    clip->setAudioTailTransitionDuration(6);
    show(4);
    EXPECT_DOUBLE_EQ(panel.fadeInTimeView()->currentValue(), 6);
    EXPECT_DOUBLE_EQ(panel.fadeOutTimeView()->currentValue(), 6);
    EXPECT_DOUBLE_EQ(panel.fadeInTimeView()->maxValue(), 4);
    EXPECT_DOUBLE_EQ(panel.fadeOutTimeView()->maxValue(), 4);

    // A typed fade-in of 3 s reports and bounds the fade-out by the 7 s left
    // (its began carrying the old 6 s bounds nothing); a fade-out of 5 s then
    // leaves the fade-in 5.
    panel.fadeInTimeView()->timeField()->setText(QStringLiteral("00:00:03"));
    panel.fadeInTimeView()->commit();
    ASSERT_FALSE(fadeTimes.empty());
    EXPECT_EQ(std::get<0>(fadeTimes.back()), 0);
    EXPECT_DOUBLE_EQ(std::get<1>(fadeTimes.back()), 3);
    EXPECT_EQ(std::get<2>(fadeTimes.back()), 3);
    EXPECT_DOUBLE_EQ(panel.fadeOutTimeView()->maxValue(), 7);
    // The limit is now 7, and the stored 6 fits under it, so the length itself stays as it was.
    EXPECT_DOUBLE_EQ(panel.fadeOutTimeView()->currentValue(), 6);
    panel.fadeOutTimeView()->timeField()->setText(QStringLiteral("00:00:05"));
    panel.fadeOutTimeView()->commit();
    EXPECT_EQ(std::get<0>(fadeTimes.back()), 1);
    // 10 - 5 leaves 5 s, and the typed 3 s are kept below that.
    EXPECT_DOUBLE_EQ(panel.fadeInTimeView()->maxValue(), 5);
    EXPECT_DOUBLE_EQ(panel.fadeInTimeView()->currentValue(), 3);

    // Turning the fade-in off gives the fade-out the whole clip again.
    panel.fadeInBtn()->click();
    // The pair reads: the fade-in switch, off afterwards.
    ASSERT_EQ(fadeSwitches, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_FALSE(panel.fadeInEnabled());
    EXPECT_DOUBLE_EQ(panel.fadeOutTimeView()->maxValue(), 10);
}

TEST_F(VolumeSection, AVideoWithoutSoundHasNoFadeSection)
{
    auto silent = std::make_shared<VEVideoSource>();
    silent->setDuration(4);
    silent->info()->setIsContainAudio(false);
    panel.setSource(silent);
    EXPECT_FALSE(panel.fadBGView()->isVisibleTo(&panel));
    auto withSound = std::make_shared<VEVideoSource>();
    withSound->setDuration(4);
    // The same panel is used again, so this also shows that the section comes back after a silent
    // clip has hidden it.
    panel.setSource(withSound);
    EXPECT_TRUE(panel.fadBGView()->isVisibleTo(&panel));
}

TEST_F(VolumeSection, NoiseRemovalLevelsAndTheSoundEffectArrangement)
{
    std::vector<std::pair<int, int>> levels;
    panel.backNoiceValueHandle = [&](VideoEdit_AudioEditView*, int level, int state) { levels.emplace_back(level, state); };
    clip->audioRenderParameter()->setEnableDenoise(true);
    clip->audioRenderParameter()->setDenoiseLevel(0);
    show(4);
    EXPECT_EQ(clip->audioRenderParameter()->denoiseLevel(), 1) << "a stored 0 becomes 1";
    EXPECT_DOUBLE_EQ(panel.denoiseSizeView()->size(), 1);
    EXPECT_TRUE(panel.denoiseControls()->isVisibleTo(&panel));
    // Mapped to the panel's own coordinates, so it can be compared after the rows have been
    // arranged anew.
    const int pitchTopWithNoise = panel.tonesProgressView()->mapTo(&panel, QPoint()).y();

    // The third step: its level, as one gesture.
    panel.stepSlider()->layoutSteps();
    panel.stepSlider()->resetDotWithIndex(2);
    // Index 2 is level 3, as steps count from 0 and levels from 1. Here the beginning already
    // carries the new level, unlike the typed entry below.
    EXPECT_EQ(levels, (std::vector<std::pair<int, int>>{{3, 1}, {3, 3}}));

    // A typed level begins from the clip's own.
    levels.clear();
    QLineEdit* input = panel.denoiseSizeView()->inputTF();
    input->setText(QStringLiteral("2"));
    emit input->textEdited(input->text());
    emit input->editingFinished();
    ASSERT_GE(levels.size(), 2u);
    // The callback only records, so the clip still has level 1 after the step to 3, and the typed
    // gesture begins from 1.
    EXPECT_EQ(levels.front(), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(levels.back(), (std::pair<int, int>{2, 3}));

    // A sound effect has no noise removal; its pitch row moves up.
    panel.setIsSoundEffect(true);
    // The source is set again so that the panel arranges itself for the changed flag.
    panel.setSource(clip);
    EXPECT_FALSE(panel.denoiseControls()->isVisibleTo(&panel));
    EXPECT_LT(panel.tonesProgressView()->mapTo(&panel, QPoint()).y(), pitchTopWithNoise);
}

TEST_F(VolumeSection, PitchReportsItsPositionAndTheBubbleShowsWholeSemitones)
{
    struct Case {
        double position;
        const char* text;
    };
    // The text is 24 * position - 12 rounded to a whole number: 0.52 gives 0.48 and shows "0",
    // while 0.53 gives 0.72 and shows "1".
    for (const Case c : {Case{0.5, "0"}, Case{0.51, "0"}, Case{0.52, "0"}, Case{0.53, "1"}, Case{0, "-12"},
                         Case{1, "12"}, Case{0.25, "-6"}})
        EXPECT_EQ(VideoEdit_AudioEditView::pitchText(c.position), QString::fromLatin1(c.text)) << c.position;

    std::vector<std::pair<double, int>> pitches;
    panel.pitchValueHandle = [&](VideoEdit_AudioEditView*, double position, int state) {
        pitches.emplace_back(position, state);
    };
    clip->audioRenderParameter()->setEnablePitchShift(true);
    clip->audioRenderParameter()->setShiftDegree(6);
    show(4);
    // A child widget counts as visible only when its parents are, so the panel must be shown
    // before the bubble is checked.
    panel.show();
    ProgressView* slider = panel.tonesProgressView();
    // A shift of 6 semitones is at (6 + 12) / 24 = 0.75.
    EXPECT_NEAR(slider->currentValue(), 0.75, 1e-6);
    const QPointF at(10 + 0.25 * (slider->width() - 20), slider->height() / 2.0);
    uievents::press(slider, at);
    EXPECT_TRUE(panel.tonesPopView()->isVisible()) << "the bubble shows while the slider is held";
    uievents::release(slider, at);
    EXPECT_FALSE(panel.tonesPopView()->isVisible());
    // With no drag in between there is a beginning and an end but no change, so the end itself has
    // to bring the pressed position.
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_EQ(pitches[0], (std::pair<double, int>{0.75, 1})) << "began carries the shift before the press";
    EXPECT_EQ(pitches[1].second, 3);
    EXPECT_EQ(panel.tonesPopLbl()->text(), VideoEdit_AudioEditView::pitchText(pitches[1].first));
}

TEST_F(AudioTab, AnAudioClipHasASpeedRowUnderTheVolumeThatReportsAChoiceAsOneGesture)
{
    struct SpeedEditor : SoundEditor {
        std::vector<std::pair<double, int>> speeds;
        void videoEditsViewDidUpdateSourceSpeed(VideoEditsView*, const std::shared_ptr<VESource>&, double speed,
                                                int state) override
        {
            speeds.emplace_back(speed, state);
        }
    } speedEditor;
    view.setDelegate(&speedEditor);
    VideoEdit_AudioEditView* videoPanel = open(clip);
    ASSERT_TRUE(videoPanel);
    EXPECT_FALSE(videoPanel->speedInfoView()) << "a video clip's speed is in its transform tab";
    // Taken from a panel without the speed row, as the base for measuring how far that row pushes
    // the fades down.
    const int fadeTopWithout = videoPanel->fadBGView()->geometry().top();

    auto music = std::make_shared<VEAudioSource>();
    music->setDuration(12);
    music->setSpeed(0.5);
    VideoEdit_AudioEditView* panel = open(music);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->speedInfoView());
    EXPECT_EQ(panel->speedInfoView()->stepSlider()->index(), 1);
    EXPECT_EQ(panel->speedInfoView()->geometry().height(), 87);
    EXPECT_EQ(panel->fadBGView()->geometry().top(), fadeTopWithout + 87);
    // Calls the slider's callback directly with step 0 and the ending state. The panel has to turn
    // that lone end into a beginning and an end, both with the new speed.
    panel->speedInfoView()->stepSlider()->stepsliderCurrentSlectedValue(panel->speedInfoView()->stepSlider(), 0, 3);
    EXPECT_EQ(speedEditor.speeds, (std::vector<std::pair<double, int>>{{1.5, 1}, {1.5, 3}}));
    // The local delegate goes away with the test body while the fixture's view lives on, so the
    // view must be handed the fixture's delegate again.
    view.setDelegate(&editor);
}

namespace {

// Whether a widget lies, top to bottom, inside each of its parents up to
// `top`, and so shows its whole height where `top` is shown.
bool wholeWithin(QWidget* widget, QWidget* top)
{
    // Climbs through the parents and maps the original widget into each, so one container that is
    // too short fails the check even when the outer panel is tall enough.
    for (QWidget* w = widget; w && w != top; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        // The top of the widget tree was reached without meeting `top`, so `top` is no ancestor
        // and nothing can be said for it.
        if (!parent)
            return false;
        const QRect inParent(widget->mapTo(parent, QPoint()), widget->size());
        // QRect::bottom() is top + height - 1 on both sides, so a widget that ends exactly at its
        // parent's edge passes.
        if (inParent.top() < 0 || inParent.bottom() > parent->rect().bottom())
            return false;
    }
    return true;
}

} // namespace

TEST_F(AudioTab, ThePitchSliderShowsWholeForEveryKindOfClip)
{
    VideoEdit_AudioEditView* videoPanel = open(clip);
    ASSERT_TRUE(videoPanel);
    EXPECT_TRUE(wholeWithin(videoPanel->tonesProgressView(), videoPanel)) << "a video clip with sound";
    // The height added to the top gives the first pixel row below the slider, which may equal the
    // panel's height but not exceed it.
    EXPECT_LE(videoPanel->tonesProgressView()->mapTo(videoPanel, QPoint(0, videoPanel->tonesProgressView()->height())).y(),
              videoPanel->height());

    auto music = std::make_shared<VEAudioSource>();
    music->setDuration(12);
    VideoEdit_AudioEditView* panel = open(music);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->speedInfoView());
    // The speed row pushes the rows under it down by its height, so this is the arrangement where
    // the slider is most easily cut off.
    EXPECT_TRUE(wholeWithin(panel->tonesProgressView(), panel)) << "a music clip, its speed row above";
    EXPECT_LE(panel->tonesProgressView()->mapTo(panel, QPoint(0, panel->tonesProgressView()->height())).y(),
              panel->height()) << "a music clip's panel ends above its pitch slider's lower edge";
}
