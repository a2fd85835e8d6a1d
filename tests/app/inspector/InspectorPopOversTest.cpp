// The clip pop-overs: the speed ladder and its step counts (one report per
// press, the reset back to the speed given first), the volume bar and a
// reset that begins with the volume it replaces, and the filter view's
// title, bar and reports.

#include "inspector/Track_FilterPopView.h"
#include "inspector/Track_SpeedPopView.h"
#include "inspector/Track_VolumnPopView.h"

#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "uikit/ProgressView.h"
#include "uikit/ZStepSlider.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "../uikit/UiEvents.h"

namespace {

// With TAVLO_SHOT_DIR naming a folder, the widget is saved there as NAME.
void savePopOverShot(QWidget* widget, const char* name)
{
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

} // namespace

TEST(SpeedPopOver, EveryPressReportsOnceOnTheLadderAndTheResetGoesBackToTheFirstSpeed)
{
    Track_SpeedPopView pop;
    pop.resize(136, 92);
    std::vector<double> reports;
    // A speed report has no state, unlike those of the volume and filter pop-overs, so one change
    // must be one call.
    pop.updateHandle = [&](Track_SpeedPopView*, double speed) { reports.push_back(speed); };
    EXPECT_DOUBLE_EQ(pop.oldSpeed(), 1) << "loaded at 1";
    // The step is the index on the slider's ladder: 0.25, 0.5, 1.0, 1.5 and 2.0 are steps 0 to 4.
    struct Case {
        const char* name;
        double from;
        bool up;
        double to;
        qint64 step;
        const char* text;
    };
    // At either end the speed stays but the press is still reported. A speed off the ladder need
    // not go to its nearest lower step: 0.7 lies between 0.5 and 1.0, and down from it gives 0.25.
    const Case cases[] = {
        {"up from 2.0 stays", 2.0, true, 2.0, 4, "2.0x"},     {"down from 0.25 stays", 0.25, false, 0.25, 0, "0.25x"},
        {"up from 0.25", 0.25, true, 0.5, 1, "0.5x"},         {"down from 0.5", 0.5, false, 0.25, 0, "0.25x"},
        {"up from 1.0", 1.0, true, 1.5, 3, "1.5x"},           {"down from 1.5", 1.5, false, 1.0, 2, "1.0x"},
        {"down from an odd 0.7", 0.7, false, 0.25, 0, "0.25x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pop.setSpeed(c.from);
        // Cleared after setSpeed, so that only what the press itself causes is counted.
        reports.clear();
        (c.up ? pop.upBtn() : pop.downBtn())->click();
        ASSERT_EQ(reports.size(), 1u) << "one press, one report";
        EXPECT_DOUBLE_EQ(reports[0], c.to);
        EXPECT_EQ(pop.stepSlider()->index(), c.step);
        EXPECT_EQ(pop.speedValueLbl()->text(), QString::fromLatin1(c.text));
    }
    // A step picked on the slider, then the reset: one report each.
    reports.clear();
    // Calls the slider's selection directly with step 3, which is 1.5 on the ladder.
    pop.stepSlider()->currentSlectedValue(0, 3);
    pop.rebackBtn()->click();
    // The reset goes to the 1 from loading, although setSpeed has since been called with seven
    // other starting speeds.
    EXPECT_EQ(reports, (std::vector<double>{1.5, 1.0}));
    EXPECT_EQ(pop.speedValueLbl()->text(), QStringLiteral("1.0x"));
    EXPECT_DOUBLE_EQ(pop.oldSpeed(), 1) << "later speeds never replace the first";
    pop.show();
    savePopOverShot(&pop, "popover-speed.png");
}

TEST(VolumePopOver, ShowsTheHeldVolumeAndItsResetIsAGestureFromTheOldVolume)
{
    Track_VolumnPopView pop;
    pop.resize(136, 92);
    std::vector<std::pair<int, double>> reports;
    // The states here are 0 for the start and 2 for the end, not the 1 and 3 of the filter
    // pop-over further down.
    pop.updateHandle = [&](int state, double volume) { reports.emplace_back(state, volume); };
    // Values outside 0 to 1 are held at the bound. 0.375 is stored as it is and only its label is
    // rounded, from 37.5 to 38.
    for (auto [given, stored, text] : {std::tuple{1.4, 1.0, "100"}, std::tuple{-0.2, 0.0, "0"}, std::tuple{0.375, 0.375, "38"}}) {
        pop.setVolume(given);
        EXPECT_DOUBLE_EQ(pop.volume(), stored);
        EXPECT_EQ(pop.valueLbl()->text(), QString::fromLatin1(text));
    }
    EXPECT_TRUE(reports.empty()) << "showing a volume reports nothing";

    pop.setVolume(0.4);
    pop.rebackBtn()->click();
    // A reset gives exactly two reports, with no step between them: the start with the volume
    // being replaced, then the end with 1.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, 0);
    EXPECT_NEAR(reports[0].second, 0.4, 1e-6) << "the step's old value";
    EXPECT_EQ(reports[1], (std::pair<int, double>{2, 1.0}));

    // A press on the bar begins with the volume from before it.
    reports.clear();
    pop.setVolume(0.2);
    pop.show();
    savePopOverShot(&pop, "popover-volume.png");
    ProgressView* bar = pop.volumeProgressView();
    // Ten points in from the right end, at mid height. The exact value there depends on the bar's
    // drawing, so the end is only expected to be above 0.9.
    const QPointF end(bar->width() - 10, bar->height() / 2.0);
    uievents::press(bar, end);
    uievents::release(bar, end);
    // A step between the press and the release is allowed, so just the first and last reports are
    // pinned down.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().first, 0);
    EXPECT_NEAR(reports.front().second, 0.2, 1e-6);
    EXPECT_EQ(reports.back().first, 2);
    EXPECT_GT(reports.back().second, 0.9);
}

TEST(FilterPopOver, TitlesDropOnlyARealLookupEndingAndTheBarShowsOnlyForIntensityFilters)
{
    struct Case {
        const char* path;
        const char* title;
    };
    // The ending goes only as a whole "_lookup" right before the extension. "_look" is too short
    // and ".lookup" has a dot in place of the underscore, so both stay; of "Dusk.lookup.png" only
    // ".png" is taken off.
    for (const Case& c : {Case{"/looks/Warm_lookup.png", "Warm"}, Case{"/looks/Sepia.png", "Sepia"},
                          Case{"/looks/Sunset_look.png", "Sunset_look"}, Case{"/looks/Dusk.lookup.png", "Dusk.lookup"}})
        EXPECT_EQ(Track_FilterPopView::lookupTitle(QString::fromLatin1(c.path)), QString::fromLatin1(c.title)) << c.path;

    Track_FilterPopView pop;
    pop.resize(200, 92);
    auto lookup = std::make_shared<VECustomLookupFilter>();
    lookup->setFilterType(46);
    lookup->setWannaLookUpPath(QStringLiteral("/looks/Warm_lookup.png"));
    // An intensity of 0.25 is shown as 25, and the same value must come back in the first report
    // of the press below.
    lookup->setIntensity(0.25f);
    pop.setFilterSource(lookup);
    EXPECT_EQ(pop.titleStr(), QStringLiteral("Warm"));
    EXPECT_EQ(pop.stressValueLbl()->text(), QStringLiteral("25"));
    // The pop-over is not on screen yet, so isVisible would be false for each child. isVisibleTo
    // tells whether the bar would appear along with it.
    EXPECT_TRUE(pop.progressView()->isVisibleTo(&pop));

    // A look-up filter without a picture keeps the title; a filter without an intensity shows no bar.
    auto bare = std::make_shared<VECustomLookupFilter>();
    bare->setFilterType(46);
    // The order matters: this filter has to follow the one titled "Warm", because the check is
    // that the earlier title stays.
    bare->setWannaLookUpPath(QString());
    pop.setFilterSource(bare);
    EXPECT_EQ(pop.titleStr(), QStringLiteral("Warm"));
    auto plain = std::make_shared<VEFilterSource>();
    plain->setFilterType(30);
    pop.setFilterSource(plain);
    EXPECT_FALSE(pop.progressView()->isVisibleTo(&pop));
    // Hiding the bar leaves the delete button in place, so a filter without an intensity can still
    // be removed.
    EXPECT_TRUE(pop.deleteBtn()->isVisibleTo(&pop));

    int deletes = 0;
    pop.deleteHandle = [&](Track_FilterPopView*) { ++deletes; };
    pop.deleteBtn()->click();
    EXPECT_EQ(deletes, 1);

    // A press reports 1 with the value from before, the release 3 with the final one.
    pop.setFilterSource(lookup);
    pop.show();
    savePopOverShot(&pop, "popover-filter.png");
    std::vector<std::pair<int, double>> reports;
    pop.updateHandle = [&](Track_FilterPopView*, int state, double value) { reports.emplace_back(state, value); };
    ProgressView* bar = pop.progressView();
    const QPointF end(bar->width() - 10, bar->height() / 2.0);
    uievents::press(bar, end);
    uievents::release(bar, end);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().first, 1);
    EXPECT_NEAR(reports.front().second, 0.25, 1e-6);
    EXPECT_EQ(reports.back().first, 3);
    EXPECT_GT(reports.back().second, 0.9);
    // The handler above only records. Since the filter still has 0.25 after a release near 1,
    // applying the value is left to whoever receives the report.
    EXPECT_FLOAT_EQ(lookup->intensity(), 0.25f) << "the view never changes the filter";
}
