/*
 * Checks the two bars below the preview: the tool bar, whose buttons follow the clip, the editing
 * model, the time and the scale, and the transport bar, whose labels and slider follow time,
 * duration, marks and volume. Most tests set a state through the bar's setters and then read its
 * child widgets, usually from a table of cases with a fresh bar for each. Presses and drags go in
 * as clicks and synthetic mouse events, and the bar's callbacks collect what comes out. The
 * transport tests share a fixture that sets a project of 25 frames a second as the current one,
 * which fixes the frame digits in the time labels.
 */
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Player/VEPreviewProgressSliderView.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"
#include "preview/PreviewProgressView.h"
#include "preview/PreviewToolBar.h"
#include "uikit/BaseButton.h"
#include "uikit/BasePopView.h"
#include "uikit/BasePopWindow.h"
#include "uikit/VerticalProgressView.h"
#include "platform/ui/BottomLeftView.h"

#include <QCoreApplication>

#include "support/TestSupport.h"

#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds the smallest source of a kind: 1 video, 2 image, 3 audio, 4 text, 5 filter. The role
// becomes the sub type of whichever was made, while sound and separated matter just for a video.
std::shared_ptr<VESource> clip(int kind, int role = 0, bool sound = false, bool separated = false)
{
    std::shared_ptr<VESource> source;
    switch (kind) {
    case 1: {
        auto video = std::make_shared<VEVideoSource>();
        video->setIsSeparateAudio(separated);
        // Whether a video has sound is told by its info object, so one is made here for the silent
        // case too.
        auto info = std::make_shared<VESourceInfo>();
        info->setIsContainAudio(sound);
        video->setInfo(info);
        source = video;
        break;
    }
    case 2: source = std::make_shared<VEImageSource>(); break;
    case 3: source = std::make_shared<VEAudioSource>(); break;
    case 4: source = std::make_shared<VETextSource>(); break;
    case 5: source = std::make_shared<VEFilterSource>(); break;
    // Leaves at once, as there is no source to set the sub type on.
    default: return nullptr;
    }
    source->setSubType(role);
    return source;
}

std::shared_ptr<VEProject> projectAt(double fps)
{
    auto project = VEProject::init();
    project->setFps(fps);
    return project;
}

} // namespace

TEST(PreviewToolBar, EnabledButtonsFollowTheClip)
{
    // The option sets are sums of bits. 14238 - 13214 = 1024, the difference between a video with
    // its own sound and one that is silent or has it separated, and the rows with that bit are the
    // ones with volume on. In the same way the rows with 512 have speed on, and the two without
    // 128, audio and the plain filter, have transform off.
    struct Case {
        const char* what;
        std::shared_ptr<VESource> source;
        int64_t options;
        bool speed, volume, transform;
    };
    const std::vector<Case> cases = {
        {"none", nullptr, 12702, false, false, true},
        {"video with its sound", clip(1, 0, true), 14238, true, true, true},
        {"video, sound separated", clip(1, 0, true, true), 13214, true, false, true},
        {"silent video", clip(1, 0, false), 13214, true, false, true},
        {"image role 1", clip(2, 1), 12702, false, false, true},
        {"image role 2", clip(2, 2), 12446, false, false, true},
        {"audio", clip(3), 13854, true, true, false},
        {"text", clip(4), 12446, false, false, true},
        {"mosaic", clip(5, 8), 12446, false, false, true},
        {"mask", clip(5, 9), 12446, false, false, true},
        {"plain filter", clip(5, 4), 12318, false, false, false},
        {"filter of an image's role", clip(5, 2), 12446, false, false, true},
    };
    for (const Case& c : cases) {
        // A new bar for each case, because a bar can carry its set over from the clip before, as
        // the check after the loop shows.
        PreviewToolBar bar;
        bar.setSource(c.source);
        EXPECT_EQ(bar.handleEnabledOptions(), c.options) << c.what;
        EXPECT_EQ(bar.speedButton()->isEnabled(), c.speed) << c.what;
        EXPECT_EQ(bar.volumeButton()->isEnabled(), c.volume) << c.what;
        EXPECT_EQ(bar.transformButton()->isEnabled(), c.transform) << c.what;
        EXPECT_TRUE(bar.playButton()->isEnabled()) << c.what;
    }
    // An image of another role keeps the video's set, but is neither video nor audio.
    PreviewToolBar bar;
    // The video goes in first to give the bar the set 14238. An image of role 3 then leaves that
    // number as it is, yet speed and volume go off, so the set alone does not tell whether those
    // two buttons can be used.
    bar.setSource(clip(1, 0, true));
    bar.setSource(clip(2, 3));
    EXPECT_EQ(bar.handleEnabledOptions(), 14238);
    EXPECT_FALSE(bar.speedButton()->isEnabled());
    EXPECT_FALSE(bar.volumeButton()->isEnabled());
}

TEST(PreviewToolBar, VisibleControlsFollowTheModel)
{
    struct Case {
        int64_t model, options;
        bool inOut, zoom, transform, play;
        int rightConst;
    };
    // Models 0, 1 and 4 share one row of controls and so do 3 and 5. Model 2 differs from those
    // two by 12390 - 12294 = 96, which goes with the in and out buttons, and model 6 shows none of
    // the controls checked here.
    for (const Case& c : {Case{0, 65536, false, true, true, true, 70}, Case{1, 65536, false, true, true, true, 70},
                          Case{2, 12390, true, false, false, true, 8}, Case{3, 12294, false, false, false, true, 8},
                          Case{4, 65536, false, true, true, true, 70}, Case{5, 12294, false, false, false, true, 8},
                          Case{6, 0, false, false, false, false, 70}}) {
        PreviewToolBar bar;
        bar.setEditModelType(c.model);
        EXPECT_EQ(bar.handleShowOptions(), c.options) << c.model;
        // isHidden() is asked instead of isVisible(), because the bar is never shown here: each
        // child would count as not visible, while the hidden flag still tells what the bar chose.
        EXPECT_EQ(!bar.inButton()->isHidden(), c.inOut) << c.model;
        EXPECT_EQ(bar.inButton()->isEnabled(), c.inOut) << c.model << ": the visible set enables in and out";
        EXPECT_EQ(!bar.outButton()->isHidden(), c.inOut) << c.model;
        EXPECT_EQ(!bar.aspectPopView()->isHidden(), c.zoom) << c.model;
        EXPECT_EQ(!bar.speedButton()->isHidden(), c.zoom) << c.model;
        EXPECT_EQ(!bar.volumeButton()->isHidden(), c.zoom) << c.model;
        EXPECT_EQ(!bar.transformButton()->isHidden(), c.transform) << c.model;
        EXPECT_EQ(!bar.playButton()->isHidden(), c.play) << c.model;
        EXPECT_EQ(bar.screenShotBtnRightConst(), c.rightConst) << c.model;
    }
    // Full screen centres the controls once its window has laid the bar out.
    PreviewToolBar bar;
    bar.resize(900, 56);
    bar.setEditModelType(5);
    // Right after the model is set, the play button is still at its normal place; the centring
    // comes later.
    EXPECT_EQ(bar.playBtnLeftConst(), 12);
    // Needs the event loop to run, so the main thread is pumped until the value arrives. The
    // target is 900 / 2 - 52 = 398, so it depends on the width set above.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return bar.playBtnLeftConst() == 900 / 2 - 52; }, 2));
}

// However narrow the viewer (beside an open inspector), the bar's controls never lie over each
// other and stay inside it.
TEST(PreviewToolBar, NoControlLiesOverAnotherAtAnyWidth)
{
    for (const int width : {536, 397, 315, 262}) {
        for (const int64_t model : {1, 2}) {
            SCOPED_TRACE(testing::Message() << width << " wide, model " << model);
            PreviewToolBar bar;
            bar.setEditModelType(model);
            bar.resize(width, 56);
            // Shown so that the layout is applied to the new width before positions are read.
            bar.show();
            QList<QWidget*> shown;
            for (QWidget* control : bar.buttons())
                if (!control->isHidden())
                    shown.append(control);
            // The zoom menu is added to the list apart from the bar's buttons, and just when the
            // model shows it.
            if (!bar.aspectPopView()->isHidden())
                shown.append(bar.aspectPopView());
            // Keeps the loops below from passing on an empty or nearly empty list.
            ASSERT_GE(shown.size(), 5);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                EXPECT_TRUE(bar.rect().contains(shown[i]->geometry())) << shown[i]->toolTip().toStdString();
                // Starting at i + 1 compares each pair once and no control with itself.
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                        << shown[i]->toolTip().toStdString() << " and " << shown[j]->toolTip().toStdString();
            }
        }
    }
}

TEST(PreviewToolBar, PreviousFrameNeedsAFrameOfTime)
{
    struct Case {
        double fps, time;
        bool enabled;
    };
    // The button needs at least one full frame behind the current time. At 25 frames a second that
    // is 1 / 25 = 0.04 s, so 0.0399 is too early and 0.04 is enough. At 29.97 a frame lasts about
    // 0.03337 s, which puts 0.0333 just short.
    for (const Case& c : {Case{0, 5, false}, Case{25, 0, false}, Case{25, 0.0399, false}, Case{25, 0.04, true},
                          Case{29.97, 1 / 29.97, true}, Case{29.97, 0.0333, false}}) {
        PreviewToolBar bar;
        // The case with a rate of 0 stands for a bar without a project: with no frame length to go
        // by, the button stays off even at 5 s.
        if (c.fps > 0)
            bar.setProject(projectAt(c.fps));
        bar.setCurrentTime(c.time);
        EXPECT_EQ(bar.slowButton()->isEnabled(), c.enabled) << c.fps << " " << c.time;
    }
}

TEST(PreviewToolBar, ZoomShowsTheScaleAndReportsTheChoice)
{
    PreviewToolBar bar;
    std::vector<double> reported;
    bar.setAspectHandle([&](double s) { reported.push_back(s); });
    // 0.5 is entry 2 of the scale list further down, and the menu shows it as a percentage.
    bar.setScale(0.5);
    EXPECT_EQ(bar.aspectPopView()->indexOfSelected(), 2u);
    EXPECT_EQ(bar.aspectPopView()->title(), QStringLiteral("50%"));
    // -1 is the scale that stands for "Fit", the first entry.
    bar.setScale(-1);
    EXPECT_EQ(bar.aspectPopView()->indexOfSelected(), 0u);
    EXPECT_EQ(bar.aspectPopView()->title(), QStringLiteral("Fit"));
    bar.setScale(0.83); // no such item, "Fit" selected: "Fit" stays
    EXPECT_EQ(bar.aspectPopView()->title(), QStringLiteral("Fit"));
    // Moves the menu off "Fit" to entry 6, since an unlisted scale is treated differently there:
    // the selection stays at 6 and just the title turns to 83%.
    bar.setScale(1.5);
    bar.setScale(0.83); // another item selected: it stays, showing the scale
    EXPECT_EQ(bar.aspectPopView()->indexOfSelected(), 6u);
    EXPECT_EQ(bar.aspectPopView()->title(), QStringLiteral("83%"));
    // One value more than the menu's scales: index 9 lies past 2.0 and falls back to 1.0, so an
    // index out of range still gives a usable scale.
    const std::vector<double> scales = {-1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 1.0};
    for (size_t i = 0; i < scales.size(); ++i)
        EXPECT_DOUBLE_EQ(PreviewToolBar::scaleForIndex(i), scales[i]) << i;
    // Selects something other than the first entry, so that the reset by the language change can
    // be seen.
    bar.aspectPopView()->setIndexOfSelected(6);
    bar.updateLanguage();
    EXPECT_EQ(bar.aspectPopView()->indexOfSelected(), 0u) << "a language change leaves the first item";
}

TEST(PreviewToolBar, APressFlipsTheButtonAndReportsItsTag)
{
    PreviewToolBar bar;
    std::vector<std::pair<int64_t, bool>> presses;
    // Notes the selected state at the moment of the call, which shows that the button has already
    // flipped when its press is reported.
    bar.setActionHandle([&](BaseButton* b, int64_t tag) { presses.push_back({tag, b->isSelected()}); });
    // State 1 leaves the play button selected, so its press is the one that reports false; the
    // other two start unselected and report true.
    bar.setPlayerState(1);
    ASSERT_TRUE(bar.playButton()->isSelected());
    bar.playButton()->click();
    bar.transformButton()->click();
    bar.fullScreenButton()->click();
    // The pairs are tag and new state, in the order of the clicks.
    const std::vector<std::pair<int64_t, bool>> expected = {{2, false}, {128, true}, {8192, true}};
    EXPECT_EQ(presses, expected);
}

// ---- Transport bar ----

namespace {

// Gives each transport test a bar 600 wide and a project of its own. The bar is a member and so is
// built before the constructor's body makes the project current.
struct Transport {
    std::shared_ptr<VEProject> project = projectAt(25);
    PreviewProgressView bar;
    Transport()
    {
        // The bar is not handed the project directly. It is set on the shared manager, and the
        // labels count its 25 frames to the second.
        VEProjectManager::defaultManager()->setCurrentProject(project);
        bar.resize(600, 24);
    }
    // A press, a drag step and a release on the slider at fractions of its track.
    void drag(double from, double to)
    {
        VEPreviewProgressSliderView* slider = bar.progressView();
        // The track can be narrower than the slider, so the fractions are measured on the track's
        // own rectangle: 0 is its left edge and 1 its right.
        const QRectF track = slider->backgroundView()->geometry();
        const auto at = [&](double f) { return QPointF(track.x() + f * track.width(), slider->height() / 2.0); };
        const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
            QMouseEvent e(type, p, slider->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
            // sendEvent() delivers at once, so whatever the bar reports for this event has been
            // reported when the call returns.
            QCoreApplication::sendEvent(slider, &e);
        };
        send(QEvent::MouseButtonPress, at(from), Qt::LeftButton);
        send(QEvent::MouseMove, at(to), Qt::LeftButton);
        // A release carries no held button, as Qt sends it: the button let go is named, but is no
        // longer among those pressed.
        send(QEvent::MouseButtonRelease, at(to), Qt::NoButton);
    }
    // The same from the in mark's handle to a fraction of the track.
    void dragInMark(double to)
    {
        VEPreviewProgressSliderView* slider = bar.progressView();
        const QRectF track = slider->backgroundView()->geometry();
        // The press has to land on the in mark's handle, or it would move something else. It
        // therefore starts at the handle's centre, and the drag keeps to that height.
        const QPointF from = QRectF(slider->inView()->geometry()).center();
        const QPointF at(track.x() + to * track.width(), from.y());
        const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
            QMouseEvent e(type, p, slider->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
};

} // namespace

TEST(PreviewProgressView, TimesStayWithinTheDuration)
{
    Transport t;
    t.bar.setDuration(20);
    struct Case {
        double time, shown;
        QString label;
    };
    // 7.5 s is 7 full seconds and 0.5 x 25 = 12.5 frames, cut to 12. Times outside 0 to 20 are
    // held at the nearer end, and the slider gets the held time as a fraction, so 26 gives 20 / 20
    // = 1.
    for (const Case& c : {Case{-3, 0, "00:00:00:00"}, Case{7.5, 7.5, "00:00:07:12"}, Case{26, 20, "00:00:20:00"}}) {
        t.bar.setCurrentTime(c.time);
        EXPECT_DOUBLE_EQ(t.bar.currentTime(), c.shown);
        EXPECT_EQ(t.bar.currentTimeLabel()->text(), c.label);
        EXPECT_FLOAT_EQ(t.bar.progressView()->currentValue(), float(c.shown / 20));
    }
    // A shorter clip pulls the time back within it, the label with it.
    t.bar.setCurrentTime(15);
    // The order matters: 15 s is valid for the 20 s clip and becomes too long just when the
    // duration drops to 10, so the setter for the duration has to correct the time itself.
    t.bar.setDuration(10);
    EXPECT_DOUBLE_EQ(t.bar.currentTime(), 10);
    EXPECT_EQ(t.bar.currentTimeLabel()->text(), QStringLiteral("00:00:10:00"));
    EXPECT_FLOAT_EQ(t.bar.progressView()->currentValue(), 1.0f);
    // Without a duration there is nothing to divide by, so the slider rests at 0 instead of
    // getting an undefined fraction.
    t.bar.setDuration(0);
    EXPECT_EQ(t.bar.currentTime(), 0);
    EXPECT_EQ(t.bar.currentTimeLabel()->text(), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(t.bar.durationTimeLabel()->text(), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(t.bar.progressView()->currentValue(), 0.0f);
    // Marks set while the duration is 0 give no fractions either; the slider keeps the full range
    // from 0 to 1.
    t.bar.setInTime(4);
    t.bar.setOutTime(9);
    EXPECT_EQ(t.bar.progressView()->inValue(), 0.0f);
    EXPECT_EQ(t.bar.progressView()->outValue(), 1.0f);
}

TEST(PreviewProgressView, DragsReportSeconds)
{
    Transport t;
    t.bar.setDuration(20);
    std::vector<std::pair<int64_t, double>> scrubs;
    QString labelAtReport;
    t.bar.setSliderHandle([&](int64_t, int64_t state, double time) {
        scrubs.push_back({state, time});
        // Read inside the callback and not after the drag, because the label must already be up to
        // date when the owner is told.
        labelAtReport = t.bar.currentTimeLabel()->text();
    });
    t.drag(0.25, 0.75);
    // One report each for the press, the move and the release. A quarter of 20 s is 5 and three
    // quarters are 15; the release comes with state 3.
    ASSERT_EQ(scrubs.size(), 3u);
    EXPECT_NEAR(scrubs[0].second, 5, 0.05);
    EXPECT_NEAR(scrubs[2].second, 15, 0.05);
    EXPECT_EQ(scrubs[2].first, 3);
    EXPECT_EQ(labelAtReport, QStringLiteral("00:00:15:00")) << "the label shows the time before the report";

    t.bar.setEditModelType(2);
    t.bar.setIsShowIn(true);
    t.bar.setIsShowOut(true);
    // As fractions of 20 s the marks stand at 0.1 and 0.8. They are set before the drag, since the
    // drag looks up where the in handle lies.
    t.bar.setInTime(2);
    t.bar.setOutTime(16);
    std::vector<std::tuple<int64_t, int64_t, double, double>> marks;
    t.bar.setInOutHandle([&](int64_t kind, int64_t state, double in, double out) {
        marks.push_back({kind, state, in, out});
    });
    // Pulls the in mark from 0.1 to 0.3, which is 0.3 x 20 = 6 s. The out mark is reported along
    // with it and stays at 0.8 x 20 = 16.
    t.dragInMark(0.3);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(std::get<0>(marks[1]), 2);
    EXPECT_NEAR(std::get<2>(marks[2]), 6, 0.05);
    EXPECT_NEAR(std::get<3>(marks[2]), 16, 0.01) << "the out time from the unchanged out fraction";
    EXPECT_NEAR(t.bar.inTime(), 6, 0.05);

    // Leaving the model with marks takes them off the slider, but the bar remembers that they were
    // asked for.
    t.bar.setEditModelType(0);
    EXPECT_FALSE(t.bar.progressView()->isShowInOut());
    EXPECT_TRUE(t.bar.isShowIn()) << "the marks' flags stay as they were";
}

TEST(PreviewProgressView, VolumeButtonShowsTheLevelAndTogglesItsPopOver)
{
    Transport t;
    // Just a volume of exactly 0 gets the muted picture; 0.01 already counts as on. 1.6 comes last
    // on purpose, as the slider check after the loop reads the volume it leaves behind.
    for (const auto& [volume, name] : std::vector<std::pair<double, QString>>{
             {0, "ic_play_sound_off"}, {0.01, "ic_player_sound_on_nor"}, {1.6, "ic_player_sound_on_nor"}}) {
        t.bar.setVolume(volume);
        EXPECT_EQ(t.bar.volumeBtn()->property("imageName").toString(), name) << volume;
    }
    EXPECT_FLOAT_EQ(t.bar.volumeProgressView()->currentValue(), 1.0f) << "the slider shows it clamped";
    // The bar has to be on screen before the click, since the pop-over's visibility is what is
    // checked.
    t.bar.show();
    t.bar.volumeBtn()->click();
    // Asserted before it is used, because the two checks that follow call through this pointer.
    ASSERT_TRUE(t.bar.volumePopWindow());
    EXPECT_TRUE(t.bar.volumePopWindow()->isVisible());
    t.bar.volumeBtn()->click();
    EXPECT_FALSE(t.bar.volumePopWindow()->isVisible());
}
