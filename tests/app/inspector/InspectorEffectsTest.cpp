/*
 * Drives the effect rows, the mosaic panel and the inspector shell as real Qt widgets without
 * showing them, and checks what they report to recording delegates and handlers. A test builds a
 * clip with the helpers, connects the recorder, hands the clip to the view, and then clicks
 * buttons or sends mouse events. Value reports carry a state number: 1 for the press, 2 for a move
 * and 3 for the final value. Rows work on the clip's own filter and transition objects, so a flag
 * flipped by a row can be read back from the clip at once.
 */
#include "inspector/EffectEditFilterView.h"
#include "inspector/VideoEditEffectViewDelegate.h"
#include "inspector/VideoEdit_EffectView.h"
#include "inspector/VideoEditsManager.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <cmath>

#include "../uikit/UiEvents.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"

namespace {

using Types = std::vector<unsigned>;

// Filter numbers: 1 a plain look (with an intensity), 9 "Blur" (a special
// effect without one), 31 "Ghost" (special), 46 a custom look-up.
std::shared_ptr<VEVideoSource> videoWith(std::initializer_list<std::shared_ptr<VEFilterSource>> filters)
{
    // An empty list gives a clip without filters, which keeps filter rows out of the row counts in
    // the animation and transition tests.
    auto clip = std::make_shared<VEVideoSource>();
    clip->renderParameter()->setFilters(filters);
    return clip;
}

// A zero in or out length also sets that end's base type to 0, while the cycle base type is 1
// whatever the length. The type decides which lengths count: in the tests below, 1 gives the in
// and out rows, 2 gives the cycle row and 3 gives none.
void setAnimation(VESource& clip, int64_t type, double in, double out, double cycle)
{
    auto animation = std::make_shared<VEAnimation>();
    animation->setAnimationType(type);
    animation->setInAnimationTypeBaseType(in > 0 ? 1 : 0);
    animation->setOutAnimationTypeBaseType(out > 0 ? 1 : 0);
    animation->setAnimationTypeCycleType(1);
    animation->setInAnimationDuration(in);
    animation->setOutAnimationDuration(out);
    animation->setCycleAnimationDuration(cycle);
    clip.setAnimation(animation);
}

// Keeps the arguments of the reports in the order they arrive. Strengths and animation lengths are
// only noted, not written, so a clip still has the values the test gave it after a drag or a
// reset.
struct EffectsRecorder : VideoEditEffectViewDelegate {
    std::vector<std::tuple<unsigned, double, int>> durations;
    std::vector<std::pair<double, int>> strengths;
    std::vector<std::shared_ptr<VEFilterSource>> hiddenToggles, deletions;
    int refreshes = 0;

    void effectViewDidRefreshView(VideoEdit_EffectView*) override { ++refreshes; }
    void effectViewDidUpdateFilterSource(VideoEdit_EffectView*, const std::shared_ptr<VEFilterSource>&, double strength,
                                         int state) override
    {
        strengths.emplace_back(strength, state);
    }
    void effectViewDidUpdateSourceAnimationDuration(VideoEdit_EffectView*, const std::shared_ptr<VESource>&,
                                                    unsigned kind, double seconds, int state) override
    {
        durations.emplace_back(kind, seconds, state);
    }
    void effectViewDidFilterSourceVisiableStatusUpdated(VideoEdit_EffectView*,
                                                        const std::shared_ptr<VEFilterSource>& filter) override
    {
        hiddenToggles.push_back(filter);
    }
    void effectViewDidDeleteFilterSource(VideoEdit_EffectView*, const std::shared_ptr<VEFilterSource>& filter) override
    {
        deletions.push_back(filter);
    }
    // Like the editor, the length is written to the clip on every report.
    std::vector<std::tuple<unsigned, double, int>> transitionLengths;
    std::vector<int64_t> transitionDeletions;
    std::vector<unsigned> transitionToggles;
    void effectViewDidUpdateSourceTransitionDuration(VideoEdit_EffectView*, const std::shared_ptr<VESource>& clip,
                                                     unsigned side, double seconds, int state) override
    {
        transitionLengths.emplace_back(side, seconds, state);
        // The write matters for the range of the opposite row: its upper limit depends on the
        // length stored in the clip, so without this a drag of the head would leave the tail's
        // limit where it was.
        const auto parameter = clip->transitionParameter();
        (side == 1 ? parameter->headTransition() : parameter->tailTransition())->setDuration(seconds);
    }
    void effectViewDidDeleteSourceTransition(VideoEdit_EffectView*, int64_t side) override
    {
        transitionDeletions.push_back(side);
    }
    void effectViewDidSourceHeadTranstionVisiableStatusUpdated(VideoEdit_EffectView*,
                                                               const std::shared_ptr<VESource>&) override
    {
        // Head and tail visibility arrive through separate callbacks; storing 1 and 2 puts them in
        // one list, with the side numbers that the length and deletion reports also use.
        transitionToggles.push_back(1);
    }
    void effectViewDidSourceTailTranstionVisiableStatusUpdated(VideoEdit_EffectView*,
                                                               const std::shared_ptr<VESource>&) override
    {
        transitionToggles.push_back(2);
    }
};

// A transition of the kind and length at one end of the clip; location 1 or 2 makes it
// a half of a transition between two clips.
void setTransition(VESource& clip, bool head, int32_t kind, double length, int64_t location = 0)
{
    auto transition = std::make_shared<VETransition>();
    transition->setTransitionType(kind);
    transition->setDuration(length);
    // With the default 0 the transition belongs to this clip alone, which is the case that gets a
    // row.
    transition->setSourceLocationType(location);
    if (head)
        clip.transitionParameter()->setHeadTransition(transition);
    else
        clip.transitionParameter()->setTailTransition(transition);
}

// Presses at one fraction of the track, moves to another and releases there. At width 220 with 10
// pixels free at both ends the track is 200 wide, so 0.2 lands at x = 50 and 0.5 at x = 110. The
// size is fixed first because the positions are worked out from the width.
void dragSlider(ProgressView* slider, double from, double to)
{
    slider->resize(220, 20);
    auto at = [&](double fraction) { return QPointF(10 + fraction * (slider->width() - 20), 10); };
    uievents::press(slider, at(from));
    uievents::drag(slider, at(to));
    uievents::release(slider, at(to));
}

} // namespace

// The list is ordered by kind, not by position: the video's filters are added as special effect,
// mask and plain look, yet the mask's 9 comes after 6 and 7. The animation's 3 and 4, for in and
// out, follow the filters. On an image or a filter clip a special effect counts as 6, while the
// video with both sorts of filter lists 6 and 7.
TEST(InspectorEffectsTab, CollectsTheKindsEachClipHas)
{
    auto mask = std::make_shared<VEMaskFilter>();
    auto video = videoWith({VEFilterSource::filterWithType(31), mask, VEFilterSource::filterWithType(1)});
    setAnimation(*video, 1, 0.5, 0.7, 0);
    auto cycling = videoWith({});
    setAnimation(*cycling, 2, 0, 0, 1);
    auto image = std::make_shared<VEImageSource>();
    image->renderParameter()->setFilters({VEFilterSource::filterWithType(31)});
    auto text = std::make_shared<VETextSource>();
    setAnimation(*text, 3, 0, 0, 0);

    struct Case {
        const char* name;
        std::shared_ptr<VESource> clip;
        Types expected;
    };
    const Case cases[] = {
        {"video", video, {6, 7, 9, 3, 4}},
        {"cycle only", cycling, {5}},
        {"image with a special effect", image, {6}},
        {"filter clip", VEFilterSource::filterWithType(9), {6}},
        {"mask clip", mask, {9}},
        {"special text animation", text, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoEdit_EffectView::effectTypesOfSource(*c.clip), c.expected) << c.name;
}

// Checks the limits of the length sliders. An in animation may take half the clip and a cycle the
// whole clip, with 0.1 seconds as the lower limit. Where the clip is too short for that, the upper
// limit is raised to 0.1, so the range shrinks to a single value.
TEST(InspectorEffectRow, AnimationRangeFollowsTheClipAndNeverInvertsOnShortClips)
{
    struct Case {
        double length, in, cycle;
        double inMax, inSlider, inAtHalf;
        double cycleMax, cycleSlider;
    };
    // For 10 seconds the in limit is 5, so a length of 1 sits at (1 - 0.1) / (5 - 0.1) = 0.9 /
    // 4.9, and half the slider gives 0.1 + 4.9 / 2 = 2.55. For 0.2 seconds the cycle runs from 0.1
    // to 0.2, which puts 0.15 at 0.5. For 0.1 seconds half the clip would be 0.05, below the
    // minimum, so both limits are 0.1 and the slider rests at 0.
    const Case cases[] = {
        {10, 1, 1, 5, 0.9 / 4.9, 2.55, 10, 0.9 / 9.9},
        {0.2, 0.1, 0.15, 0.1, 0, 0.1, 0.2, 0.5},
        {0.1, 0.05, 0.1, 0.1, 0, 0.1, 0.1, 0},
    };
    for (const Case& c : cases) {
        auto clip = videoWith({});
        clip->setDuration(c.length);
        // In and out rows come from animation type 1; the cycle row from type 2.
        setAnimation(*clip, 1, c.in, c.in, c.cycle);
        // Declared before the tab so that it is destroyed after it; the tab is given its bare
        // address.
        EffectsRecorder recorder;
        VideoEdit_EffectView tab;
        tab.resize(300, 400);
        tab.setDelegate(&recorder);
        tab.setSource(clip);
        auto rows = tab.rows();
        ASSERT_EQ(rows.size(), 2u) << c.length;
        EffectEditFilterView* in = rows[0];
        ASSERT_EQ(in->effectType(), 3u);
        EXPECT_DOUBLE_EQ(in->minValue(), 0.1) << c.length;
        EXPECT_NEAR(in->maxValue(), c.inMax, 1e-9) << c.length;
        EXPECT_NEAR(in->progressView()->currentValue(), c.inSlider, 1e-6) << c.length;
        dragSlider(in->progressView(), 0.2, 0.5);
        // The press, the move and the release give one report each. Index 1 is the move, so it has
        // state 2 and the value at half the slider.
        ASSERT_EQ(recorder.durations.size(), 3u);
        const auto& [kind, seconds, state] = recorder.durations[1];
        EXPECT_EQ(kind, 3u);
        EXPECT_EQ(state, 2);
        EXPECT_NEAR(seconds, c.inAtHalf, 1e-6) << c.length;
        // When both limits are 0.1, a fraction computed as (value - min) / (max - min) would be 0
        // / 0, which is why the reports must be finite as well as no shorter than 0.1. The small
        // allowance is for rounding.
        for (const auto& report : recorder.durations) {
            EXPECT_TRUE(std::isfinite(std::get<1>(report)));
            EXPECT_GE(std::get<1>(report), 0.1 - 1e-9);
        }

        // Replaces the animation on the same clip. The tab has to be given the clip again and the
        // rows fetched anew, because the earlier list describes the in and out animation; the
        // count drops from two to one.
        setAnimation(*clip, 2, 0, 0, c.cycle);
        tab.setSource(clip);
        rows = tab.rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0]->maxValue(), c.cycleMax, 1e-9) << c.length;
        EXPECT_NEAR(rows[0]->progressView()->currentValue(), c.cycleSlider, 1e-6) << c.length;
    }
}

TEST(InspectorEffectRow, AClipsOwnEndTransitionsHaveRowsWhoseRangesLeaveRoomForEachOther)
{
    // Kinds 3 "Blend" and 9 "Cross Zoom"; halves of transitions between clips and kind 0 show none.
    auto clip = videoWith({VEFilterSource::filterWithType(1)});
    clip->setDuration(6);
    setTransition(*clip, true, 3, 1.5);
    setTransition(*clip, false, 9, 2.0);
    auto paired = videoWith({});
    paired->setDuration(6);
    setTransition(*paired, true, 3, 0.5, 2);
    setTransition(*paired, false, 0, 1.0);
    // This list puts the filter first, as 6, 1, 2, while the rows below come as head, tail,
    // filter. Pairing the two by index would mix them up.
    EXPECT_EQ(VideoEdit_EffectView::effectTypesOfSource(*clip), (Types{6, 1, 2}));
    EXPECT_EQ(VideoEdit_EffectView::effectTypesOfSource(*paired), Types{});

    EffectsRecorder recorder;
    VideoEdit_EffectView tab;
    tab.resize(300, 400);
    tab.setDelegate(&recorder);
    tab.setSource(clip);
    const auto rows = tab.rows();
    ASSERT_EQ(rows.size(), 3u);
    // Head, tail, then the filter.
    EffectEditFilterView* head = rows[0];
    EffectEditFilterView* tail = rows[1];
    ASSERT_EQ(head->effectType(), 1u);
    ASSERT_EQ(tail->effectType(), 2u);
    EXPECT_EQ(rows[2]->effectType(), 6u);
    EXPECT_EQ(head->typeNameLbl()->text(), QStringLiteral("Blend"));
    EXPECT_EQ(tail->typeNameLbl()->text(), QStringLiteral("Cross Zoom"));
    EXPECT_EQ(head->infoLbl()->text(), QStringLiteral("Time:(s)"));
    EXPECT_DOUBLE_EQ(head->minValue(), 0.1);
    // Each limit is the clip length less the other transition: 6 - 2.0 = 4.0 for the head and 6 -
    // 1.5 = 4.5 for the tail. The head's own 1.5 therefore sits at (1.5 - 0.1) / (4.0 - 0.1) on
    // its slider.
    EXPECT_DOUBLE_EQ(head->maxValue(), 4.0);
    EXPECT_DOUBLE_EQ(tail->maxValue(), 4.5);
    EXPECT_NEAR(head->progressView()->currentValue(), 1.4 / 3.9, 1e-6);

    // A drag of the head reports its side; once it ends, the tail's room follows.
    dragSlider(head->progressView(), 0.2, 0.5);
    ASSERT_EQ(recorder.transitionLengths.size(), 3u);
    const auto& [side, seconds, state] = recorder.transitionLengths.back();
    EXPECT_EQ(side, 1u);
    EXPECT_EQ(state, 3);
    // Half the slider is 0.1 + 1.95 = 2.05 seconds. The recorder has stored that in the clip, so
    // the tail's limit falls from 4.5 to 3.95, while the head keeps 4.0 because the tail is still
    // 2.0 long.
    EXPECT_NEAR(seconds, 0.1 + 3.9 * 0.5, 1e-6);
    EXPECT_NEAR(tail->maxValue(), 6 - seconds, 1e-6);
    EXPECT_DOUBLE_EQ(head->maxValue(), 4.0);

    // The rows flip their own flag, then report their side; a deletion names its side.
    tail->visiableBtn()->click();
    EXPECT_TRUE(clip->transitionParameter()->tailTransition()->isHidden());
    EXPECT_FALSE(clip->transitionParameter()->headTransition()->isHidden());
    EXPECT_EQ(recorder.transitionToggles, std::vector<unsigned>{2});
    // Read just before the click, since earlier steps may have asked for refreshes too; only the
    // difference belongs to the deletion.
    const int refreshes = recorder.refreshes;
    head->deleteBtn()->click();
    EXPECT_EQ(recorder.transitionDeletions, std::vector<int64_t>{1});
    EXPECT_EQ(recorder.refreshes, refreshes + 1);
}

TEST(InspectorEffectRow, FilterRowsShowTheirIntensityResetToFullAndToggleTheirOwnHiddenFlag)
{
    auto look = VEFilterSource::filterWithType(1);
    look->setIntensity(0.35f);
    auto blur = VEFilterSource::filterWithType(9);
    auto clip = videoWith({look, blur});
    // The expanded state lives in a shared manager under the filter's source ID, not in the row,
    // so it is set before the tab builds its rows.
    VideoEditsManager::manager().setExpandStatus(true, look->sourceID());
    VideoEditsManager::manager().setExpandStatus(true, blur->sourceID());
    EffectsRecorder recorder;
    VideoEdit_EffectView tab;
    tab.resize(300, 400);
    tab.setDelegate(&recorder);
    tab.setSource(clip);
    const auto rows = tab.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->height(), EffectEditFilterView::kExpandedHeight);
    // Compared with the float literal because 0.35f widened to double is not equal to 0.35.
    EXPECT_DOUBLE_EQ(rows[0]->sizeInputView()->size(), 0.35f);
    // The blur filter was marked as expanded too, so this shows that having no intensity outweighs
    // the stored state.
    EXPECT_EQ(rows[1]->height(), EffectEditFilterView::kHeaderHeight) << "no intensity, no value area";
    // isHidden tells whether a widget was hidden itself. In a tab that is not shown, isVisible
    // would be false for all of its buttons and prove nothing.
    EXPECT_TRUE(rows[1]->expandBtn()->isHidden());
    EXPECT_TRUE(rows[1]->infoBGView()->isHidden());
    EXPECT_TRUE(rows[0]->deleteBtn()->isHidden() && rows[0]->refreshBtn()->isHidden());

    // A hidden button still reacts to click() as long as it is enabled, so the reset can be tested
    // without making the button appear. It gives a single report, already with the final state 3.
    rows[0]->refreshBtn()->click();
    EXPECT_EQ(recorder.strengths, (std::vector<std::pair<double, int>>{{1.0, 3}}));
    rows[1]->visiableBtn()->click();
    EXPECT_TRUE(blur->isFilterHidden());
    EXPECT_EQ(recorder.hiddenToggles, std::vector<std::shared_ptr<VEFilterSource>>{blur});
    EXPECT_EQ(rows[1]->visiableBtn()->property("imageName").toString(), "ic_axis_show_off");

    // Collapsing changes the stored state of this filter and asks for one refresh. The count of 1
    // also proves that the reset and the visibility click asked for none.
    rows[0]->expandBtn()->click();
    EXPECT_FALSE(VideoEditsManager::manager().isExpandForKey(look->sourceID()));
    EXPECT_EQ(recorder.refreshes, 1);
    rows[0]->deleteBtn()->click();
    EXPECT_EQ(recorder.deletions, std::vector<std::shared_ptr<VEFilterSource>>{look});
    EXPECT_GT(tab.contendHeight(), 24 + 72 + 16 + 28);
}

TEST(InspectorEffectRow, ALookUpFilterIsNamedAfterItsImageLessASevenCharacterTail)
{
    // Without its extension, Harbour_lut_512 has 15 characters, and dropping the last seven,
    // lut_512, leaves Harbour_. Kyoto17 is just seven characters long and is shown whole; the same
    // cut would leave an empty name.
    for (const auto& [path, name] : std::vector<std::pair<QString, QString>>{
             {"/looks/Kyoto17.cube", "Kyoto17"}, {"/looks/Harbour_lut_512.png", "Harbour_"}}) {
        auto filter = VEFilterSource::filterWithType(46);
        // The path is set through the derived type, so number 46 has to create one; the assertion
        // ends the test before a null pointer could be used.
        auto* lookup = dynamic_cast<VECustomLookupFilter*>(filter.get());
        ASSERT_NE(lookup, nullptr);
        lookup->setWannaLookUpPath(path);
        EffectEditFilterView row;
        row.setFilterSource(filter);
        EXPECT_EQ(row.typeNameLbl()->text(), name);
    }
}

#include "inspector/MosaicItemView.h"
#include "inspector/VideoEdit_MosaicView.h"

#include "Core/Parameters/VEMosaicFilter.h"

#include <QLineEdit>

TEST(InspectorMosaicPanel, MarksTheFiltersTileAndReportsTypeAndStrengthWithoutWriting)
{
    auto filter = std::make_shared<VEMosaicFilter>();
    filter->setMosaicType(2);
    filter->setStrength(32);
    VideoEdit_MosaicView panel;
    std::vector<int32_t> types;
    std::vector<std::pair<double, int>> strengths;
    // The handlers are connected before the filter is set, so the exact match on one reported type
    // further down also shows that loading a filter reports no type.
    panel.setMosaicTypeUpdateHandle([&](VideoEdit_MosaicView*, int32_t type) { types.push_back(type); });
    panel.setStrengthUpdateHandle([&](VideoEdit_MosaicView*, double s, int state) { strengths.emplace_back(s, state); });
    panel.setMosaicFilter(filter);

    const auto tiles = panel.tiles();
    ASSERT_EQ(tiles.size(), 4u);
    auto tileOf = [&](int32_t type) {
        for (MosaicItemView* tile : tiles)
            if (tile->mosaicType() == type)
                return tile;
        // A lambda's return statements must agree on one type, so the null result for a type
        // without a tile is cast to the pointer type returned above.
        return static_cast<MosaicItemView*>(nullptr);
    };
    ASSERT_NE(tileOf(2), nullptr);
    EXPECT_TRUE(tileOf(2)->isMosaicSelected());
    EXPECT_EQ(tileOf(2)->mosaicImg()->property("borderWidth").toInt(), 2);
    // Strength runs to 100 and the slider to 1, so 32 appears as 0.32 on the slider and unchanged
    // in the input.
    EXPECT_FLOAT_EQ(panel.blurProgressView()->currentValue(), 0.32f);
    EXPECT_DOUBLE_EQ(panel.blurInputView()->size(), 32);

    tileOf(0)->selectBtn()->click();
    tileOf(0)->selectBtn()->click();
    EXPECT_EQ(types, std::vector<int32_t>{0}) << "a click on the marked tile reports nothing";
    EXPECT_TRUE(tileOf(0)->isMosaicSelected());
    EXPECT_FALSE(tileOf(2)->isMosaicSelected());
    // The panel moved its mark by itself, so from here mark and filter disagree, 0 against 2,
    // until the filter is set again.
    EXPECT_EQ(filter->mosaicType(), 2) << "the panel never writes the filter";

    // The same object is changed from outside and handed over again, which has to reload the panel
    // even though the pointer is unchanged. The strength of 20 is also the starting value for the
    // slider check below.
    filter->setMosaicType(3);
    filter->setStrength(20);
    panel.setMosaicFilter(filter);
    for (MosaicItemView* tile : tiles)
        EXPECT_FALSE(tile->isMosaicSelected()) << "type 3 has no tile";

    ProgressView* slider = panel.blurProgressView();
    slider->resize(220, 20);
    uievents::press(slider, QPointF(110, 10));
    uievents::release(slider, QPointF(110, 10));
    ASSERT_EQ(strengths.size(), 2u);
    // The press still reports the old 20, although it lands in the middle of the track. The
    // release at x = 110 is (110 - 10) / 200 = 0.5, so the final report is 50.
    EXPECT_NEAR(strengths[0].first, 20, 1e-4);
    EXPECT_EQ(strengths[0].second, 1);
    EXPECT_NEAR(strengths[1].first, 50, 1e-4);
    EXPECT_EQ(strengths[1].second, 3);

    strengths.clear();
    QLineEdit* input = panel.blurInputView()->inputTF();
    input->setText(QStringLiteral("150"));
    // setText does not emit textEdited, and code alone does not finish an edit, so both signals
    // are sent by hand. The typed 150 is then limited to 100, and the slider follows to its end.
    emit input->textEdited(input->text());
    emit input->editingFinished();
    ASSERT_FALSE(strengths.empty());
    EXPECT_EQ(strengths.back(), (std::pair<double, int>{100, 3}));
    EXPECT_FLOAT_EQ(slider->currentValue(), 1.f);
}

#include "inspector/VideoEditsView.h"
#include "inspector/VideoEditsViewDelegate.h"

#include "support/TestSupport.h"

namespace {

// Records what the shell passes on from its panels. Keeping the shared pointers lets the test
// compare identity: a forwarded report must name the very clip or filter that was set, not an
// equal one.
struct ShellEffectsRecorder : VideoEditsViewDelegate {
    std::vector<std::pair<std::shared_ptr<VESource>, int32_t>> mosaicTypes;
    std::vector<std::pair<std::shared_ptr<VEFilterSource>, int>> strengths;

    void videoEditsViewDidUpdateMosaicSourceType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                 int32_t type) override
    {
        mosaicTypes.emplace_back(clip, type);
    }
    void videoEditsViewDidUpdateFilterSource(VideoEditsView*, const std::shared_ptr<VEFilterSource>& filter, double,
                                             int state) override
    {
        strengths.emplace_back(filter, state);
    }
};

} // namespace

TEST(InspectorShell, MosaicAndEffectsTabsShowTheirPanelsAndForwardTheirReports)
{
    ShellEffectsRecorder recorder;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&recorder);

    auto mosaic = std::make_shared<VEMosaicFilter>();
    mosaic->setSubType(VESourceSubTypeMosaic);
    view.setSource(mosaic);
    // The main loop runs until the panel is shown, so the switch need not be complete when
    // setSource returns. The assertion keeps the test from clicking in a panel that never
    // appeared.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.shownPanel() == view.mosaicView(); }));
    // A click on a marked tile reports nothing, so the one report also requires that a new filter
    // does not mark the front tile.
    view.mosaicView()->tiles().front()->selectBtn()->click();
    ASSERT_EQ(recorder.mosaicTypes.size(), 1u);
    EXPECT_EQ(recorder.mosaicTypes[0].first, mosaic);

    auto look = VEFilterSource::filterWithType(1);
    auto video = videoWith({look});
    view.setSource(video);
    // The video is set before the tab is chosen, so the effects panel has a clip to build its
    // single row from.
    view.changeEditViewsType(16);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.shownPanel() == view.effectView(); }));
    ASSERT_EQ(view.effectView()->rows().size(), 1u);
    view.effectView()->rows()[0]->refreshBtn()->click();
    ASSERT_EQ(recorder.strengths.size(), 1u);
    EXPECT_EQ(recorder.strengths[0], (std::pair<std::shared_ptr<VEFilterSource>, int>{look, 3}));
}
