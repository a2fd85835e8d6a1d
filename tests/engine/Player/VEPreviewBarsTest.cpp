/*
 * Checks the controls around the preview: the tool bar, pop-up selectors, menus and panels, and
 * the progress bar with its in and out marks. The widgets are driven through their own actions or
 * simulated mouse events, while handlers that write to locals record what was reported and in
 * which order. The open selector, the current menu and the shown panel are shared by the whole
 * process, so opening one can close another. Some geometry counts y from the bottom and is
 * converted before mouse events use it.
 */
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEBasePopMenuCell.h"
#include "Core/Player/VEBasePopMenuTopCell.h"
#include "Core/Player/VEBasePopView.h"
#include "Core/Player/VEBasePopWindow.h"
#include "Core/Player/VEPopMenu.h"
#include "Core/Player/VEPreviewProgressSliderView.h"
#include "Core/Player/VEPreviewProgressView.h"
#include "Core/Player/VEPreviewToolBar.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"

#include "MouseTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/BottomLeftView.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Makes a bare clip whose class follows the kind number; a kind outside 1 to 5 gives a plain
// VESource. The separated flag matters for kind 1 alone, as the other cases ignore it.
std::shared_ptr<VESource> barClip(int kind, int subType = 0, bool separated = false)
{
    std::shared_ptr<VESource> source;
    switch (kind) {
    case 1: {
        auto video = std::make_shared<VEVideoSource>();
        video->setIsSeparateAudio(separated);
        source = video;
        break;
    }
    case 2: source = std::make_shared<VEImageSource>(); break;
    case 3: source = std::make_shared<VEAudioSource>(); break;
    case 4: source = std::make_shared<VETextSource>(); break;
    case 5: source = std::make_shared<VEFilterSource>(); break;
    default: source = std::make_shared<VESource>(); break;
    }
    source->setSubType(subType);
    return source;
}

// One flag per button, so a single comparison covers these ten. The fields are filled by position
// in enabledOf(), and the literals in the tests use the same order; a new or moved field has to be
// changed in all of these places, and a new one in operator== too.
struct Enabled {
    bool play, replay, slow, quick, transform, crop, speed, volume, shot, full;
};

Enabled enabledOf(const VEPreviewToolBar& bar)
{
    return {bar.playButton()->isEnabled(),      bar.replayButton()->isEnabled(), bar.slowButton()->isEnabled(),
            bar.quickButton()->isEnabled(),     bar.transformButton()->isEnabled(),
            bar.tailorButton()->isEnabled(),    bar.speedButton()->isEnabled(),  bar.volumeButton()->isEnabled(),
            bar.screenshotButton()->isEnabled(), bar.fullScreenButton()->isEnabled()};
}

bool operator==(const Enabled& a, const Enabled& b)
{
    return a.play == b.play && a.replay == b.replay && a.slow == b.slow && a.quick == b.quick &&
           a.transform == b.transform && a.crop == b.crop && a.speed == b.speed && a.volume == b.volume &&
           a.shot == b.shot && a.full == b.full;
}

} // namespace

TEST(VEPreviewToolBar, OptionSetsFollowTheClipKind)
{
    // The sets are sums of button bits. Video has 14238, which is 12702 + 512 + 1024, and 512 is
    // the tag the speed button reports in the mode button test. Audio has 13854, which is 14238 -
    // 128 - 256, the tags of transform and crop.
    const struct {
        int kind, subType;
        int64_t options;
    } cases[] = {{0, 0, 12702}, {1, 0, 14238}, {2, 1, 12702}, {2, 2, 12446}, {3, 0, 13854},
                 {4, 0, 12446}, {5, 8, 12446}, {5, 3, 12318}, {5, 1, 12702}, {5, 2, 12446}};
    for (const auto& c : cases) {
        // A fresh bar per case, because a clip of an unlisted role keeps the set of the clip
        // before it and could hide a wrong result.
        VEPreviewToolBar bar;
        bar.setSource(barClip(c.kind, c.subType));
        EXPECT_EQ(bar.previewToolBarHandleOptions(), c.options) << c.kind << "/" << c.subType;
        EXPECT_EQ(VEPreviewToolBar::optionsForSource(bar.source().get(), 0), c.options);
    }
    // An image of another role keeps the previous set and the buttons.
    VEPreviewToolBar bar;
    bar.setSource(barClip(1));
    // Sub-type 7 is none of the image roles listed above, so the video's 14238 and its enabled
    // speed button stay.
    bar.setSource(barClip(2, 7));
    EXPECT_EQ(bar.previewToolBarHandleOptions(), 14238);
    EXPECT_TRUE(bar.speedButton()->isEnabled());
}

TEST(VEPreviewToolBar, ButtonsEnableByBitAndClip)
{
    VEPreviewToolBar bar;
    // No clip: speed and volume stay off whatever their bits.
    EXPECT_EQ(enabledOf(bar), (Enabled{true, true, true, true, true, true, false, false, true, true}));
    EXPECT_TRUE(bar.inButton()->isHidden());
    EXPECT_TRUE(bar.outButton()->isHidden());
    // 0x3FFE sets bits 1 to 13, the speed bit 512 among them, yet without a clip the button stays
    // off: speed needs both its bit and a clip.
    bar.setPreviewToolBarHandleOptions(0x3FFE);
    EXPECT_FALSE(bar.speedButton()->isEnabled());

    bar.setSource(barClip(1));
    EXPECT_EQ(enabledOf(bar), (Enabled{true, true, true, true, true, true, true, true, true, true}));
    bar.setSource(barClip(1, 0, true));
    EXPECT_TRUE(bar.speedButton()->isEnabled());
    EXPECT_FALSE(bar.volumeButton()->isEnabled());
    bar.setSource(barClip(3));
    // The two false values are transform and crop, whose bits 128 and 256 are not in the audio
    // set.
    EXPECT_EQ(enabledOf(bar), (Enabled{true, true, true, true, false, false, true, true, true, true}));
    EXPECT_FALSE(bar.inButton()->isEnabled());
}

TEST(VEPreviewToolBar, ModeButtonsAreExclusiveAndEveryPressIsReported)
{
    VEPreviewToolBar bar;
    std::vector<int64_t> tags;
    bar.setActionHandle([&](VEBaseButton*, int64_t tag) { tags.push_back(tag); });
    bar.buttonAction(bar.playButton());
    EXPECT_TRUE(bar.playButton()->isSelected());
    bar.buttonAction(bar.transformButton());
    EXPECT_FALSE(bar.playButton()->isSelected());
    EXPECT_TRUE(bar.transformButton()->isSelected());
    bar.buttonAction(bar.tailorButton());
    bar.buttonAction(bar.tailorButton()); // pressing the selected crop button deselects it
    EXPECT_FALSE(bar.tailorButton()->isSelected());
    bar.buttonAction(bar.speedButton());
    bar.buttonAction(bar.screenshotButton());
    for (VEBaseButton* b : {bar.playButton(), bar.volumeButton(), bar.speedButton(), bar.tailorButton(),
                            bar.transformButton()})
        EXPECT_FALSE(b->isSelected());
    // Six presses give six tags. The second 256 is the press that deselected crop, so a
    // deselecting press is reported like the others.
    EXPECT_EQ(tags, (std::vector<int64_t>{2, 128, 256, 256, 512, 4096}));

    bar.setActionHandle(nullptr);
    bar.buttonAction(bar.volumeButton());
    EXPECT_TRUE(bar.volumeButton()->isSelected());

    bar.setIsShowIn(true);
    EXPECT_TRUE(bar.inButton()->isSelected());
    bar.setIsShowOut(false);
    EXPECT_FALSE(bar.outButton()->isSelected());
}

TEST(VEPreviewToolBar, ZoomChoicesReportFactorsAndTitlesFollowTheScale)
{
    VEPreviewToolBar bar;
    EXPECT_EQ(bar.aspectPopView()->items().size(), 9);
    std::vector<double> scales;
    bar.setAspectHandle([&](double s) { scales.push_back(s); });
    // The menu has to exist before popMenu() can give it, and setting the index makes it. The
    // lambda runs at once so that both steps serve one initialiser.
    auto* menu = [&] {
        bar.aspectPopView()->setIndexOfSelected(0); // makes the menu
        return bar.aspectPopView()->popMenu();
    }();
    ASSERT_NE(menu, nullptr);
    // Choosing a row as the user would: "150%" then "Fit".
    for (int row : {6, 0}) {
        auto* cell = qobject_cast<VEBasePopMenuCell*>(menu->viewForRow(row));
        ASSERT_NE(cell, nullptr);
        cell->performClick();
    }
    // Two values for two clicks: setting index 0 in code above reported nothing. Fit has no fixed
    // factor and is reported as -1.
    EXPECT_EQ(scales, (std::vector<double>{1.5, -1.0}));

    // With Fit chosen a new scale leaves the title alone; after a percentage is chosen the same
    // call rewrites it.
    bar.setScale(0.5);
    EXPECT_EQ(bar.aspectPopView()->titleLbl()->text(), QStringLiteral("Fit"));
    bar.aspectPopView()->setIndexOfSelected(1);
    bar.setScale(0.5);
    EXPECT_EQ(bar.aspectPopView()->titleLbl()->text(), QStringLiteral("50%"));
    bar.setScale(1.37);
    EXPECT_EQ(bar.aspectPopView()->titleLbl()->text(), QStringLiteral("137%"));
    EXPECT_EQ(bar.aspectPopView()->indexOfSelected(), 1u);
    bar.aspectPopView()->setIndexOfSelected(12); // past the presets: the last one
    // Nine entries end at index 8, so 12 is clamped to 8, whose factor is 2.0.
    EXPECT_DOUBLE_EQ(bar.fetchCurrentScale(), 2.0);
}

TEST(VEBasePopView, ChoiceClampsResetsAndMarksTheMenu)
{
    VEBasePopView selector;
    selector.resize(80, 24);
    selector.setItems({"a", "b", "c"});
    // Three items have indices 0 to 2, so 7 becomes 2, and the check mark and the title follow the
    // clamped index, not the one passed in.
    selector.setIndexOfSelected(7);
    EXPECT_EQ(selector.indexOfSelected(), 2u);
    const QVariantList entries = selector.popMenu()->items();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[2].toMap().value("kMenuItemIsCheckKey").toBool());
    EXPECT_FALSE(entries[0].toMap().value("kMenuItemIsCheckKey").toBool());
    EXPECT_EQ(selector.titleLbl()->text(), QStringLiteral("c"));

    selector.setSubItems({"first"});
    const QVariantList withSub = selector.popMenu()->items();
    EXPECT_EQ(withSub[0].toMap().value("kMenuItemSubTitleKey").toString(), QStringLiteral("first"));
    EXPECT_TRUE(withSub[1].toMap().value("kMenuItemSubTitleKey").toString().isEmpty());

    selector.setItems({"x", "y"});
    EXPECT_EQ(selector.indexOfSelected(), 0u);

    // An empty list shows the placeholder and the box takes no clicks.
    selector.setPlaceHoldString(QStringLiteral("none"));
    selector.setItems({});
    EXPECT_EQ(selector.titleLbl()->text(), QStringLiteral("none"));
    EXPECT_FALSE(selector.btn()->isEnabled());

    // An item is put back first, so the disabled button below comes from setEnabled(false) and not
    // from the empty list.
    selector.setItems({"x"});
    selector.setEnabled(false);
    EXPECT_DOUBLE_EQ(selector.alphaValue(), 0.5);
    EXPECT_FALSE(selector.btn()->isEnabled());
}

TEST(VEBasePopView, OpeningASecondSelectorClosesTheFirstInOrder)
{
    QWidget window;
    window.resize(400, 300);
    auto* first = new VEBasePopView(&window);
    auto* second = new VEBasePopView(&window);
    first->setGeometry(10, 10, 80, 24);
    second->setGeometry(200, 10, 80, 24);
    window.show();
    first->setItems({"a", "b"});
    second->setItems({"c", "d"});
    std::vector<std::string> log;
    first->setDisapperHandle([&](bool gone) { log.push_back(gone ? "first YES" : "first NO"); });
    second->setDisapperHandle([&](bool gone) { log.push_back(gone ? "second YES" : "second NO"); });
    first->itemAction();
    EXPECT_EQ(VEBasePopView::openSelector(), first);
    EXPECT_TRUE(first->popMenu()->isVisible());
    second->itemAction();
    EXPECT_FALSE(first->popMenu()->isVisible());
    EXPECT_EQ(VEBasePopView::openSelector(), second);
    // NO stands for a menu that opens and YES for one that has gone. The first selector reports
    // its closing before the second reports its opening, so a listener sees one menu close before
    // the next opens.
    EXPECT_EQ(log, (std::vector<std::string>{"first NO", "first YES", "second NO"}));
    second->itemAction(); // a second click closes it
    EXPECT_FALSE(second->popMenu()->isVisible());
    EXPECT_EQ(VEBasePopView::openSelector(), nullptr);
}

TEST(VEPopMenu, GroupedRowsSizeAndCheckWithinTheirGroup)
{
    auto menu = VEPopMenu::menu();
    const QVariantList a{VEPopMenu::itemForTitle("a1"), VEPopMenu::itemForTitle("a2")};
    const QVariantList b{VEPopMenu::itemForTitle("b1")};
    // Groups are flattened into rows with a header each: 0 is header A, 1 and 2 its items, 3
    // header B, 4 its item. The row numbers used below come from this.
    menu->setItems({VEPopMenu::groupForGroupTitle("A", a), VEPopMenu::groupForGroupTitle("B", b)});
    EXPECT_EQ(menu->showItems().size(), 5);
    EXPECT_FLOAT_EQ(menu->showHeight(), 180.0f);
    auto* headerA = qobject_cast<VEBasePopMenuTopCell*>(menu->viewForRow(0));
    auto* headerB = qobject_cast<VEBasePopMenuTopCell*>(menu->viewForRow(3));
    ASSERT_TRUE(headerA && headerB);
    EXPECT_TRUE(headerA->disableSepLine());
    EXPECT_FALSE(headerB->disableSepLine());

    std::vector<std::pair<int64_t, QString>> chosen;
    menu->setComplention([&](VEPopMenu*, int64_t group, const QString& title) { chosen.emplace_back(group, title); });
    qobject_cast<VEBasePopMenuCell*>(menu->viewForRow(1))->performClick();
    qobject_cast<VEBasePopMenuCell*>(menu->viewForRow(4))->performClick();
    EXPECT_EQ(chosen, (std::vector<std::pair<int64_t, QString>>{{0, "a1"}, {1, "b1"}}));
    EXPECT_EQ(menu->indexOfSelectedForGroup(0), 0u);
    EXPECT_EQ(menu->indexOfSelectedForGroup(1), 0u);
    EXPECT_EQ(menu->indexOfSelectedForGroup(9), 0u);
    qobject_cast<VEBasePopMenuCell*>(menu->viewForRow(2))->performClick();
    EXPECT_EQ(menu->indexOfSelectedForGroup(0), 1u);
    // Group B's check stays.
    EXPECT_TRUE(qobject_cast<VEBasePopMenuCell*>(menu->viewForRow(4))->selected());

    auto plain = VEPopMenu::menu();
    // A row set without a group belongs to none: its group index is -1, yet asking for the choice
    // in group 0 still gives 0.
    const QVariantMap only = VEPopMenu::itemForTitle("x");
    plain->setItems({only});
    EXPECT_EQ(plain->groupIndexForItem(only), -1);
    EXPECT_EQ(plain->indexOfSelectedForGroup(0), 0u);
}

TEST(VEPopMenu, SizesCapAndDisabledRowsReportNothing)
{
    auto menu = VEPopMenu::menu();
    QVariantList rows;
    for (int i = 0; i < 14; ++i)
        rows.append(VEPopMenu::itemForTitle(QStringLiteral("row %1").arg(i)));
    // One very wide row pushes the width to its cap of 400, and the 16 rows together push the
    // height to its own cap of 400.
    rows.append(VEPopMenu::itemForTitle(QString(300, QLatin1Char('W'))));
    rows.append(VEPopMenu::itemForTitle("off", {}, false, false, {}, false));
    menu->setItems(rows);
    EXPECT_FLOAT_EQ(menu->showWidth(), 400.0f);
    EXPECT_FLOAT_EQ(menu->showHeight(), 400.0f);
    int reports = 0;
    menu->setComplention([&](VEPopMenu*, int64_t, const QString&) { ++reports; });
    auto* off = qobject_cast<VEBasePopMenuCell*>(menu->viewForRow(15));
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->editEnable());
    off->performClick();
    EXPECT_EQ(reports, 0);
    menu->setEditEnable(false);
    EXPECT_FALSE(qobject_cast<VEBasePopMenuCell*>(menu->viewForRow(0))->editEnable());
}

TEST(VEPopMenu, PlacementBelowAboveAndAtTheScreenEdge)
{
    // The origin is at the bottom left, so a menu below the view has the smaller y: 500 - 180 =
    // 320. Above, it starts at the view's top, 100 + 24 = 124. The width is 160 + 1, and at the
    // right edge x becomes 900 + 90 - 161 = 829.
    const QRectF screen(0, 0, 1000, 800);
    const struct {
        QRectF view;
        // Subtracted from y, so a negative value lifts the menu over the view: 500 - 180 + 37 =
        // 357.
        double cover;
        QRectF expected;
    } cases[] = {
        // Room below: hangs under the view, one point wider.
        {QRectF(100, 500, 120, 24), 0, QRectF(100, 320, 161, 180)},
        // 100 points below a 180-high menu: above the view.
        {QRectF(100, 100, 120, 24), 0, QRectF(100, 124, 161, 180)},
        // Above and past the right edge: moved left to end at the view's right edge.
        {QRectF(900, 100, 90, 24), 0, QRectF(829, 124, 161, 180)},
        // Covering: the menu's top lies (35 + 15) / 2 above the view's centre.
        {QRectF(100, 500, 120, 24), -(35 + 15) / 2.0 - 12, QRectF(100, 357, 161, 180)},
    };
    for (const auto& c : cases) {
        const QRectF frame = VEPopMenu::frameForView(c.view, screen, 160, 180, c.cover);
        EXPECT_EQ(frame, c.expected) << c.view.x() << "," << c.view.y();
    }
    const QRectF covered = VEPopMenu::frameForView(QRectF(100, 500, 120, 24), screen, 160, 180, -37);
    EXPECT_DOUBLE_EQ(covered.y() + covered.height(), 512 + 25);
    // A view wider than the menu widens it; a zero-sized view is no division.
    EXPECT_DOUBLE_EQ(VEPopMenu::frameForView(QRectF(0, 500, 300, 20), screen, 160, 180, 0).width(), 301);
    const QRectF none = VEPopMenu::frameForView(QRectF(), QRectF(), 0, 0, 0);
    EXPECT_FALSE(std::isnan(none.x()) || std::isnan(none.y()));
}

TEST(VEPopMenu, ShowingASecondMenuHidesTheFirst)
{
    QWidget window;
    window.resize(300, 300);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(20, 20, 80, 20);
    window.show();
    auto first = VEPopMenu::menu();
    auto second = VEPopMenu::menu();
    first->setItems({VEPopMenu::itemForTitle("a")});
    second->setItems({VEPopMenu::itemForTitle("b")});
    int hiddenFirst = 0;
    first->setHiddenHander([&](VEPopMenu*) { ++hiddenFirst; });
    first->showInView(anchor);
    EXPECT_EQ(VEPopMenu::currentMenu(), first.get());
    second->showInView(anchor);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(hiddenFirst, 1);
    EXPECT_EQ(VEPopMenu::currentMenu(), second.get());
    second->hidden();
    EXPECT_EQ(VEPopMenu::currentMenu(), nullptr);
}

TEST(VEBasePopWindow, HangsBelowTheAnchorAndClosesOnlyOnOutsidePresses)
{
    // The panel is centred on the anchor's left edge, 200 + 100 - 30 / 2 = 285, and its top meets
    // the anchor's lower edge, 300 + 40 - 95 = 245.
    EXPECT_EQ(VEBasePopWindow::frameForAnchor(QRectF(100, 40, 50, 20), QPointF(200, 300), QSizeF(30, 95)),
              QRectF(285, 245, 30, 95));

    QWidget window;
    window.resize(300, 200);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(100, 100, 40, 20);
    window.show();
    auto panel = VEBasePopWindow::popWindow();
    auto other = VEBasePopWindow::popWindow();
    EXPECT_EQ(panel->windowLevel(), VEBasePopWindow::kMainMenuLevel);
    int closings = 0, otherClosings = 0;
    panel->setDisapperHandle([&] { ++closings; });
    other->setDisapperHandle([&] { ++otherClosings; });
    panel->showInView(anchor, QSizeF(30, 95));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(VEBasePopWindow::shownWindow(), panel.get());
    // A press inside the panel leaves it open.
    mousetest::press(panel->contendView(), QPointF(5, 5));
    EXPECT_TRUE(panel->isVisible());
    // A press in another window closes it, and nothing else.
    mousetest::press(anchor, QPointF(5, 5));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(otherClosings, 0);
    EXPECT_EQ(panel->windowLevel(), VEBasePopWindow::kNormalLevel);

    // The notification closes every panel that listens.
    panel->showInWindow(&window, QRectF(10, 10, 30, 95));
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("BasePopWindowHiddenNoti"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(closings, 2);
    // Gone with the panel: its filter and its observation.
    panel.reset();
    mousetest::press(anchor, QPointF(5, 5));
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("BasePopWindowHiddenNoti"));
    // The handler is the one place that raises this count; 2 shows that neither the destruction,
    // the press nor the notification called it again.
    EXPECT_EQ(closings, 2);
}

TEST(VEPreviewProgressView, TimesClampIntoTheDuration)
{
    VEPreviewProgressView bar;
    bar.resize(400, 30);
    bar.setDuration(8);
    const struct {
        double in, stored;
    } cases[] = {{-2, 0}, {4, 4}, {9.5, 8}, {std::nan(""), 0}};
    // NaN needs its own treatment, as ordered comparisons with it are false and a plain clamp
    // could let it through; here it is stored as 0. A time of 9.5 in a duration of 8 is stored as
    // 8, which is progress 1.
    for (const auto& c : cases) {
        bar.setCurrentTime(c.in);
        EXPECT_DOUBLE_EQ(bar.currentTime(), c.stored) << c.in;
        EXPECT_FLOAT_EQ(bar.progressView()->currentValue(), float(c.stored / 8)) << c.in;
    }
    bar.setCurrentTime(4);
    // Shortening the duration clamps the time already stored. With 0 the range shrinks to a single
    // point, and progress has to be 0, not the NaN of 0 / 0.
    bar.setDuration(0);
    EXPECT_DOUBLE_EQ(bar.currentTime(), 0.0);
    bar.setCurrentTime(3);
    EXPECT_DOUBLE_EQ(bar.currentTime(), 0.0);
    EXPECT_FLOAT_EQ(bar.progressView()->currentValue(), 0.0f);
    // With no duration the marks fall back to the ends, out to 1 and in to 0, although the times
    // passed are 5 and 2.
    bar.setOutTime(5);
    EXPECT_FLOAT_EQ(bar.progressView()->outValue(), 1.0f);
    bar.setInTime(2);
    EXPECT_FLOAT_EQ(bar.progressView()->inValue(), 0.0f);

    VEPreviewProgressSliderView slider;
    slider.setCurrentValue(1.7f);
    EXPECT_FLOAT_EQ(slider.currentValue(), 1.0f);
    // The in value is stored as given, unlike the current value, so keeping it within 0 to 1 is up
    // to the caller.
    slider.setInValue(1.7f);
    EXPECT_FLOAT_EQ(slider.inValue(), 1.7f);
}

TEST(VEPreviewProgressView, ScrubbingReportsSecondsAndMovesThePoint)
{
    VEPreviewProgressView bar;
    bar.resize(400, 30);
    bar.show();
    bar.setDuration(10);
    VEPreviewProgressSliderView* slider = bar.progressView();
    const QRectF track = slider->backgroundView()->frame();
    std::vector<std::pair<int64_t, double>> reports;
    bar.setSliderHandle([&](int64_t, int64_t state, double t) { reports.emplace_back(state, t); });
    // A quarter of the track stands for 2.5 s of 10. The track's own x is added because mouse
    // positions count from the slider's edge, not from the start of the track.
    const QPointF quarter(track.x() + track.width() / 4, slider->height() / 2.0);
    mousetest::click(slider, quarter);
    // State 1 comes with the press and 3 with the release; a click has no drag between them.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, 1);
    EXPECT_EQ(reports[1].first, 3);
    EXPECT_NEAR(reports[0].second, 2.5, 1e-4);
    EXPECT_NEAR(reports[1].second, 2.5, 1e-4);
    EXPECT_NEAR(bar.currentTime(), 2.5, 1e-4);
    EXPECT_NEAR(slider->sliderPointView()->frame().center().x(), quarter.x(), 0.5);

    // Disabled: nothing reported.
    slider->setEnabled(false);
    mousetest::click(slider, quarter);
    EXPECT_EQ(reports.size(), 2u);
}

TEST(VEPreviewProgressSliderView, MarkersStopAtEachOtherAndHiddenMarksIgnorePresses)
{
    VEPreviewProgressSliderView slider;
    slider.resize(216, 40); // a track of 200 from x 8
    slider.show();
    slider.setIsShowIn(true);
    slider.setIsShowOut(true);
    slider.setOutValue(0.5f);
    EXPECT_TRUE(slider.isShowInOut());
    std::vector<std::tuple<int64_t, int64_t, double, double>> reports;
    // The report gives the mark, 2 for in and 3 for out, then the state, then both values.
    slider.setInOutHandle([&](int64_t k, int64_t s, double in, double out) { reports.emplace_back(k, s, in, out); });
    // Mark frames count y from the bottom and mouse events from the top, so the frame is turned
    // over by the slider's height before its centre is taken.
    const auto topLeft = [&](const QRectF& frame) {
        return ui::widgetRectFromFrame(frame, slider.height()).center();
    };
    const double y = topLeft(slider.inView()->frame()).y();
    mousetest::press(&slider, topLeft(slider.inView()->frame()));
    // x 188 is (188 - 8) / 200 = 0.9 on the track, past the out mark at 0.5, so the in mark stops
    // at 0.5.
    mousetest::drag(&slider, QPointF(8 + 180, y));
    mousetest::release(&slider, QPointF(8 + 180, y));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], std::make_tuple(int64_t(2), int64_t(1), 0.0, 0.5));
    EXPECT_EQ(reports[2], std::make_tuple(int64_t(2), int64_t(3), 0.5, 0.5));
    EXPECT_EQ(slider.type(), 0);

    // The out marker dragged below the in marker stops at it.
    reports.clear();
    slider.setInValue(0.25f);
    mousetest::press(&slider, topLeft(slider.outView()->frame()));
    // No drag comes first: the release position alone, (18 - 8) / 200 = 0.05, moves the mark,
    // which stops at the in value 0.25.
    mousetest::release(&slider, QPointF(8 + 10, y));
    EXPECT_EQ(reports.back(), std::make_tuple(int64_t(3), int64_t(3), 0.25, 0.25));

    // A hidden mark: a press on its frame reports nothing, nor do the drag and release.
    VEPreviewProgressSliderView plain;
    plain.resize(216, 40);
    plain.show();
    int any = 0;
    plain.setInOutHandle([&](int64_t, int64_t, double, double) { ++any; });
    // Both handlers count into one number, so the press must neither move a mark nor scrub the
    // time instead.
    plain.setSliderHandle([&](int64_t, int64_t, double) { ++any; });
    const QPoint onIn = ui::widgetRectFromFrame(plain.inView()->frame(), plain.height()).center();
    mousetest::press(&plain, onIn);
    mousetest::drag(&plain, onIn + QPoint(30, 0));
    mousetest::release(&plain, onIn + QPoint(30, 0));
    EXPECT_EQ(any, 0);
}

TEST(VEPreviewProgressView, VolumePanelTogglesAndUpdateVolumeCloses)
{
    QWidget window;
    window.resize(500, 60);
    auto* bar = new VEPreviewProgressView(&window);
    bar->setGeometry(0, 20, 500, 30);
    window.show();
    // The same call opens a closed panel and closes an open one. The third click below opens it
    // again so that updateVolume() has something to close.
    bar->volumeClicked(bar->volumeButton());
    ASSERT_NE(bar->volumePopWindow(), nullptr);
    EXPECT_TRUE(bar->volumePopWindow()->isVisible());
    EXPECT_EQ(bar->volumePopWindow()->size(), QSize(30, 95));
    EXPECT_EQ(bar->volumePopWindow()->contendView()->backgroundColor(), QColor(0x2E, 0x2E, 0x2E));
    bar->volumeClicked(bar->volumeButton());
    EXPECT_FALSE(bar->volumePopWindow()->isVisible());
    bar->volumeClicked(bar->volumeButton());
    bar->updateVolume(0.4);
    EXPECT_DOUBLE_EQ(bar->volume(), 0.4);
    EXPECT_FALSE(bar->volumePopWindow()->isVisible());
}
