// The sound tab's equaliser: sliders and preset pop-up show the clip's gains
// and preset, band gestures report from the old position on, presets and
// "Reset All" leave through the inspector's delegate and the panel reads back
// what the receiver applied.

#include "inspector/VideoEditsView.h"
#include "inspector/VideoEditsViewDelegate.h"
#include "inspector/VideoEdit_AudioEditView.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEVideoSource.h"
#include "uikit/BasePopMenuCell.h"
#include "uikit/BasePopView.h"
#include "uikit/PopMenu.h"
#include "uikit/VerticalProgressView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "../uikit/UiEvents.h"

namespace {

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
    std::array<float, 10> customGains{};

    void videoEditsViewDidUpdateSourceGainInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip, unsigned band,
                                               double position, int state) override
    {
        gains.push_back({band, position, state});
        auto sound = std::dynamic_pointer_cast<VEPlaybackSource>(clip)->audioRenderParameter();
        if (state == 1)
            sound->setAudioPeakEffectType(11);
        auto values = sound->gains();
        values[band] = float(40 * position - 20);
        sound->setGains(values);
        if (state == 3)
            customGains = values;
    }
    void videoEditsViewDidUpdateSourceGainType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                               int32_t preset) override
    {
        presets.push_back(preset);
        auto sound = std::dynamic_pointer_cast<VEPlaybackSource>(clip)->audioRenderParameter();
        sound->setAudioPeakEffectType(preset);
        sound->setGains(preset == 11 ? customGains : VEEffectManager::defaultManager().paramsWithEffectType(preset)->gains());
    }
    void videoEditsViewDidUpdateSourceRebackWithType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                     unsigned code) override
    {
        resets.push_back(code);
        auto sound = std::dynamic_pointer_cast<VEPlaybackSource>(clip)->audioRenderParameter();
        if (code == 1) {
            sound->setAudioPeakEffectType(0);
            sound->setGains({});
        }
    }
};

struct AudioTab : ::testing::Test {
    SoundEditor editor;
    VideoEditsView view;
    std::shared_ptr<VEVideoSource> clip = std::make_shared<VEVideoSource>();

    void SetUp() override
    {
        view.resize(310, 620);
        view.setDelegate(&editor);
    }
    VideoEdit_AudioEditView* open(const std::shared_ptr<VESource>& source)
    {
        view.setSource(source);
        testsupport::pumpMainFor(0.05);
        view.changeEditViewsType(4);
        return view.audioView();
    }
    QString shownPreset(VideoEdit_AudioEditView* panel) const
    {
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
    const Case cases[] = {
        {"flat", 0, {}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, "Default"},
        {"ends and beyond", 8, {20, -20, 30, -35, 10, -5, 0, 2.5f, -12.5f, 19}, {1, 0, 1, 0, 0.75f, 0.375f, 0.5f, 0.5625f, 0.1875f, 0.975f}, "Rock"},
        {"unknown number", 42, {}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, "Custom"},
    };
    for (const Case& c : cases) {
        auto sound = clip->audioRenderParameter();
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
    const float oldGain = clip->audioRenderParameter()->gains()[5];
    VideoEdit_AudioEditView* panel = open(clip);
    ASSERT_TRUE(panel);
    ASSERT_EQ(shownPreset(panel), QStringLiteral("Pop"));
    VerticalProgressView* slider = panel->bandSlider(5);
    ASSERT_GT(slider->height(), 40);

    uievents::press(slider, pointAt(slider, 0.875));
    ASSERT_EQ(editor.gains.size(), 2u);
    EXPECT_EQ(editor.gains[0].band, 5u);
    EXPECT_EQ(editor.gains[0].state, 1);
    EXPECT_NEAR(editor.gains[0].position, (oldGain + 20) / 40, 1e-6) << "began carries the gain from before the press";
    EXPECT_EQ(editor.gains[1].state, 2);
    EXPECT_NEAR(editor.gains[1].position, 0.875, 0.02);
    EXPECT_EQ(shownPreset(panel), QStringLiteral("Custom"));
    uievents::drag(slider, pointAt(slider, 0.25));
    uievents::release(slider, pointAt(slider, 0.25));
    ASSERT_EQ(editor.gains.size(), 4u);
    EXPECT_EQ(editor.gains[3].state, 3);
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
    view.show();
    BasePopView* pop = panel->presetPopView();
    auto pick = [&](int row) {
        pop->btn()->click();
        ASSERT_TRUE(pop->popMenu()->isVisible());
        qobject_cast<BasePopMenuCell*>(pop->popMenu()->viewForRow(row))->toggleAction();
        testsupport::pumpMainFor(0.01);
    };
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
    ASSERT_NE(jazz, (std::array<float, 10>{}));
    EXPECT_EQ(sliderPositions(panel), positionsOf(jazz));

    panel->presetRebackBtn()->click();
    EXPECT_EQ(editor.resets, (std::vector<unsigned>{1}));
    EXPECT_EQ(shownPreset(panel), QStringLiteral("Default"));
    EXPECT_EQ(sliderPositions(panel), positionsOf({}));
}
