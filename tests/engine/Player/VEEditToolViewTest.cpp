/*
 * Drives the editor's tool strip and its controls with synthetic mouse events and checks the
 * frames, values and reports that result. Items hold the settings, the strip builds a matching
 * view for an item, and a user's action travels from that view through the strip to a delegate,
 * here one that records calls. The slider, progress bar and volume button are also tested alone,
 * through a callback given a state and a value. Expected values come from the geometry: position
 * less inset, divided by track length, clamped to 0...1. Frames count y from the bottom, mouse
 * points from the top.
 */
#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEEditToolButtonItem.h"
#include "Core/Player/VEEditToolItemButton.h"
#include "Core/Player/VEEditToolItemPopButton.h"
#include "Core/Player/VEEditToolItemSlider.h"
#include "Core/Player/VEEditToolItemVolume.h"
#include "Core/Player/VEEditToolPopButtonItem.h"
#include "Core/Player/VEEditToolSliderItem.h"
#include "Core/Player/VEEditToolView.h"
#include "Core/Player/VEEditToolViewDelegate.h"
#include "Core/Player/VEEditToolVolumeItem.h"
#include "Core/Player/VEPreviewPlayerToolView.h"
#include "Core/Player/VEProgressView.h"
#include "Core/Player/VEVolumeButton.h"

#include "MouseTestSupport.h"

#include "platform/ui/BottomLeftView.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A new pixmap gets its own cache key even for the same colour, while copies share it. The tests
// rely on this: equal cacheKey() values prove that a button shows the very image it was given.
// Compare with a kept pixmap, not with a second solid() call.
QPixmap solid(const QColor& c)
{
    QPixmap p(6, 6);
    p.fill(c);
    return p;
}

// Top-left widget point of a bottom-left x along a view's vertical middle.
QPointF at(const QWidget* w, double x)
{
    // Half the height is the same from the top as from the bottom, so no flip is needed here. A
    // point off the middle needs one.
    return QPointF(x, w->height() / 2.0);
}

// State 1 comes with a press, 2 with a change and 3 with the end of a gesture. Opening the volume
// pop-up also reports 3.
struct Report {
    int32_t state;
    double value;
    // The tolerance covers double rounding but not float rounding: 0.4f widened to double is about
    // 6e-9 away from 0.4, so those two differ here. Write such expectations with the f suffix; 0,
    // 0.5 and 1 are exact in both types.
    bool operator==(const Report& o) const { return state == o.state && std::abs(value - o.value) < 1e-9; }
};

// Keeps the reports in the order they arrive. Volume and slider reports are stored without their
// item, so a test that uses two sliders could not tell them apart.
struct RecordingDelegate : VEEditToolViewDelegate {
    std::vector<int64_t> buttonTags;
    std::vector<std::pair<int64_t, int64_t>> pops; // tag, index
    std::vector<Report> volumes, sliders;
    void editToolViewButtonDidSelect(VEEditToolView*, const std::shared_ptr<VEEditToolItem>& item) override
    {
        buttonTags.push_back(item->tag());
    }
    void editToolViewPopButtonDidSelectItem(VEEditToolView*, const std::shared_ptr<VEEditToolItem>& item,
                                            int64_t index) override
    {
        pops.emplace_back(item->tag(), index);
    }
    void editToolViewVolumeDidChange(VEEditToolView*, const std::shared_ptr<VEEditToolItem>&, float value,
                                     int32_t state) override
    {
        volumes.push_back({state, value});
    }
    void editToolViewSliderDidChange(VEEditToolView*, const std::shared_ptr<VEEditToolItem>&, double value,
                                     int32_t state) override
    {
        sliders.push_back({state, value});
    }
};

} // namespace

TEST(VEEditToolSliderItem, DefaultsAndTheirViewStartAtTheRightEnd)
{
    auto item = std::make_shared<VEEditToolSliderItem>();
    EXPECT_EQ(item->type(), 4);
    EXPECT_DOUBLE_EQ(item->value(), 1.0);
    EXPECT_DOUBLE_EQ(item->pointCornerRadius(), 8.0);
    EXPECT_DOUBLE_EQ(item->height(), 2.0);
    EXPECT_TRUE(VEEditToolButtonItem().isEnable());
    EXPECT_EQ(VEEditToolVolumeItem().volume(), 0.0f);

    QWidget host;
    host.resize(200, 40);
    VEEditToolItemSlider slider(item, &host);
    // Empty parts until the strip gives a frame.
    EXPECT_TRUE(slider.backgroundView()->frame().isEmpty());
    // This frame is in the parent's coordinates. The parts are placed in the slider's own, so the
    // 10 and 7 do not show up in them.
    slider.setFrame(QRectF(10, 7, 100, 24));
    // An inset of 8 on both sides leaves 100 - 16 = 84. The bar is 2 high and centred in 24: (24 -
    // 2) / 2 = 11. At value 1 the progress part covers the whole track.
    EXPECT_EQ(slider.backgroundView()->frame(), QRectF(8, 11, 84, 2));
    EXPECT_EQ(slider.progressView()->frame(), QRectF(8, 11, 84, 2));
    // Point centred on the track's right end (92).
    EXPECT_EQ(slider.pointView()->frame(), QRectF(88, 8, 8, 8));
}

// A press off the point starts no drag. The value changes at release, with a single state 2 report
// and no 1 or 3 around it.
TEST(VEEditToolItemSlider, ClickAwayFromThePointJumpsOnReleaseAndReportsChangeOnly)
{
    struct Case {
        // The track runs from 8 to 92, so the value is (x - 8) / 84: 50 gives 42 / 84 = 0.5 and 29
        // gives 21 / 84 = 0.25. 3 and 99 lie beyond the ends and are clamped.
        double x, value;
    } cases[] = {{50, 0.5}, {3, 0.0}, {99, 1.0}, {29, 0.25}};
    for (const auto& c : cases) {
        auto item = std::make_shared<VEEditToolSliderItem>();
        // 8 + 0.75 * 84 = 71, so the point covers 67 to 75. The pressed positions and the drag to
        // 60 all miss it.
        item->setValue(0.75); // point at 71
        VEEditToolItemSlider slider(item);
        slider.setFrame(QRectF(0, 0, 100, 20));
        std::vector<Report> reports;
        slider.setSliderDidChange([&](VEEditToolItemSlider*, int32_t s, double v) { reports.push_back({s, v}); });
        mousetest::press(&slider, at(&slider, c.x));
        mousetest::drag(&slider, at(&slider, 60)); // not on the point: nothing moves
        EXPECT_DOUBLE_EQ(slider.value(), 0.75) << c.x;
        mousetest::release(&slider, at(&slider, c.x));
        EXPECT_EQ(reports, (std::vector<Report>{{2, c.value}})) << c.x;
        EXPECT_DOUBLE_EQ(slider.value(), c.value) << c.x;
    }
}

TEST(VEEditToolItemSlider, DragFromThePointReportsPressMovesAndRelease)
{
    auto item = std::make_shared<VEEditToolSliderItem>();
    // 8 + 0.5 * 84 = 50 is the point's centre.
    item->setValue(0.5); // point 46..54
    VEEditToolItemSlider slider(item);
    slider.setFrame(QRectF(0, 0, 100, 20));
    std::vector<Report> reports;
    slider.setSliderDidChange([&](VEEditToolItemSlider*, int32_t s, double v) { reports.push_back({s, v}); });
    // 51 would map to 43 / 84, about 0.512, yet the press reports 0.5: taking hold of the point
    // does not move it.
    mousetest::press(&slider, at(&slider, 51));
    EXPECT_TRUE(slider.isDrag());
    mousetest::drag(&slider, at(&slider, 29));
    // 200 lies outside the widget; the drag goes on and the value stops at 1.
    mousetest::drag(&slider, at(&slider, 200));
    // The release position is not used. 10 would give about 0.024, but the closing report repeats
    // the 1.0 of the last drag.
    mousetest::release(&slider, at(&slider, 10));
    EXPECT_EQ(reports, (std::vector<Report>{{1, 0.5}, {2, 0.25}, {2, 1.0}, {3, 1.0}}));
    EXPECT_FALSE(slider.isDrag());
}

// With 8 taken off both ends, widths 16, 10 and 0 leave track lengths of 0, -6 and -16. Such a
// slider still answers a click with one report, and its value is 0.
TEST(VEEditToolItemSlider, NarrowerThanItsInsetsNeverDividesByZero)
{
    for (double width : {16.0, 10.0, 0.0}) {
        VEEditToolItemSlider slider(std::make_shared<VEEditToolSliderItem>());
        slider.setFrame(QRectF(0, 0, width, 20));
        std::vector<Report> reports;
        slider.setSliderDidChange([&](VEEditToolItemSlider*, int32_t s, double v) { reports.push_back({s, v}); });
        mousetest::click(&slider, at(&slider, 2));
        ASSERT_EQ(reports.size(), 1u) << width;
        EXPECT_FALSE(std::isnan(reports[0].value)) << width;
        EXPECT_DOUBLE_EQ(slider.value(), 0.0) << width;
        // QRectF accepts a negative width, so an unclamped width - 16 would show up here.
        EXPECT_GE(slider.backgroundView()->frame().width(), 0.0) << width;
    }
}

TEST(VEEditToolView, BuildsOneViewPerKnownTypeInOrderAtItsFrame)
{
    VEEditToolView::Items items;
    // Types 0 and 5 get no view. They stand among the known ones to show that a skipped item
    // leaves no gap: of tags 100 to 105, views exist for 101, 102, 104 and 105, in that order.
    const int64_t types[] = {0, 1, 2, 5, 3, 4};
    for (int i = 0; i < 6; ++i) {
        std::shared_ptr<VEEditToolItem> item;
        switch (types[i]) {
        case 1: item = std::make_shared<VEEditToolButtonItem>(); break;
        case 2: item = std::make_shared<VEEditToolPopButtonItem>(); break;
        case 3: item = std::make_shared<VEEditToolVolumeItem>(); break;
        case 4: item = std::make_shared<VEEditToolSliderItem>(); break;
        // The plain item is told its type; the subclasses above bring their own.
        default: item = std::make_shared<VEEditToolItem>(); item->setType(types[i]); break;
        }
        item->setTag(100 + i);
        item->setFrame(QRectF(10 + 40 * i, 5 + i, 30, 18));
        items.push_back(item);
    }
    VEEditToolView view(items);
    view.resize(300, 36);
    view.show(); // a hidden widget is told of its size when shown
    ASSERT_EQ(view.itemViews().size(), 4);
    const int64_t tags[] = {101, 102, 104, 105};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.itemViews()[i]->item()->tag(), tags[i]);
        EXPECT_EQ(view.itemViews()[i]->frame(), view.itemViews()[i]->item()->frame());
    }
    EXPECT_NE(qobject_cast<VEEditToolItemButton*>(view.itemViews()[0]), nullptr);
    EXPECT_NE(qobject_cast<VEEditToolItemPopButton*>(view.itemViews()[1]), nullptr);
    EXPECT_NE(qobject_cast<VEEditToolItemVolume*>(view.itemViews()[2]), nullptr);
    EXPECT_NE(qobject_cast<VEEditToolItemSlider*>(view.itemViews()[3]), nullptr);
    // A 1-point-high frame 5 above the bottom stays 5 above after the strip grows.
    view.resize(300, 60);
    // This view's item has y = 5 + 1 = 6. QRect::bottom() is the last pixel row, top + height - 1,
    // hence the extra 1: row 53 of 60.
    EXPECT_EQ(view.itemViews()[0]->geometry().bottom(), 60 - 6 - 1);

    view.setItems({items[1]});
    EXPECT_EQ(view.itemViews().size(), 1);
    // findChildren() counts whatever still has the strip as an ancestor, so the replaced views
    // must be detached at once. With deleteLater() alone they would be counted until the event
    // loop ran.
    EXPECT_EQ(view.findChildren<VEEditToolItemView*>().size(), 1);
}

// The controls share one delegate, and the item's tag tells their reports apart.
TEST(VEEditToolView, ReportsEveryControlToItsDelegateByItem)
{
    auto button = std::make_shared<VEEditToolButtonItem>();
    button->setTag(7);
    button->setImage(solid(Qt::red));
    button->setSelectImage(solid(Qt::blue));
    button->setFrame(QRectF(0, 0, 20, 20));
    auto pop = std::make_shared<VEEditToolPopButtonItem>();
    pop->setTag(5);
    pop->setItems({"25%", "50%", "75%", "100%", "150%", "200%"});
    pop->setSelectIndex(3);
    pop->setFrame(QRectF(30, 0, 80, 20));
    auto slider = std::make_shared<VEEditToolSliderItem>();
    slider->setTag(9);
    slider->setFrame(QRectF(120, 0, 100, 20));

    VEEditToolView view({button, pop, slider});
    view.resize(240, 20);
    view.show();
    RecordingDelegate delegate;
    view.setDelegate(&delegate);

    auto* buttonView = qobject_cast<VEEditToolItemButton*>(view.itemViews()[0]);
    buttonView->button()->click();
    // The first click selects and shows the select image; the second goes back to the normal one.
    EXPECT_EQ(buttonView->button()->image().cacheKey(), button->selectImage().cacheKey());
    buttonView->button()->click();
    EXPECT_EQ(buttonView->button()->image().cacheKey(), button->image().cacheKey());
    // Selecting and deselecting are both reported, with nothing in the call to tell which it was;
    // the item's isSelect() holds that.
    EXPECT_EQ(delegate.buttonTags, (std::vector<int64_t>{7, 7}));
    EXPECT_FALSE(button->isSelect());

    auto* popView = qobject_cast<VEEditToolItemPopButton*>(view.itemViews()[1]);
    EXPECT_EQ(popView->popButton()->currentText(), QStringLiteral("100%"));
    popView->choose(1);
    EXPECT_EQ(delegate.pops, (std::vector<std::pair<int64_t, int64_t>>{{5, 1}}));
    // The choice reaches the delegate and the pop-up, but it is not written back: the item still
    // holds index 3.
    EXPECT_EQ(pop->selectIndex(), 3);

    auto* sliderView = qobject_cast<VEEditToolItemSlider*>(view.itemViews()[2]);
    // A new slider has its point at the right end, 88 to 96. A click at 50 misses it and so gives
    // one state 2 report.
    mousetest::click(sliderView, at(sliderView, 50));
    EXPECT_EQ(delegate.sliders, (std::vector<Report>{{2, 0.5}}));

    // Without a delegate every control still works.
    view.setDelegate(nullptr);
    buttonView->button()->click();
    popView->choose(4);
    EXPECT_EQ(popView->popButton()->currentIndex(), 4);
}

// The track is the width less 10 at both ends, 120 - 20 = 100, so the value is (x - 10) / 100.
TEST(VEProgressView, HorizontalTrackOf120PointsMapsClicksAndClamps)
{
    VEProgressView progress;
    progress.resize(120, 20);
    EXPECT_FLOAT_EQ(progress.trackLength(), 100.0f);
    std::vector<Report> reports;
    progress.setValueHander([&](int32_t s, float v) { reports.push_back({s, v}); });
    // Set after the handler is installed, yet absent from the reports below: a value set by code
    // is not reported.
    progress.setCurrentValue(0.3f);
    mousetest::click(&progress, at(&progress, 60));
    // The press reports the value from before the click, the release the one it lands on: (60 -
    // 10) / 100 = 0.5. Without movement there is no state 2.
    EXPECT_EQ(reports, (std::vector<Report>{{1, 0.3f}, {3, 0.5}}));
    EXPECT_FLOAT_EQ(progress.currentValue(), 0.5f);
    EXPECT_DOUBLE_EQ(progress.barView()->frame().center().x(), 60.0);
    EXPECT_EQ(progress.state(), 3);
    // The two parts together cover 5 ... width - 5.
    EXPECT_DOUBLE_EQ(progress.leftView()->frame().x(), 5.0);
    EXPECT_DOUBLE_EQ(progress.rightView()->frame().right(), 115.0);
    EXPECT_DOUBLE_EQ(progress.leftView()->frame().right(), progress.rightView()->frame().x());

    // 5 lies left of the track's start at 10; -0.05 is clamped to 0.
    mousetest::click(&progress, at(&progress, 5));
    EXPECT_FLOAT_EQ(progress.currentValue(), 0.0f);

    const struct {
        float in, out;
    } clamps[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.255f, 0.255f}};
    for (const auto& c : clamps) {
        progress.setCurrentValue(c.in);
        EXPECT_FLOAT_EQ(progress.currentValue(), c.out) << c.in;
    }
    progress.setCurrentValue(1.7f);
    // The bar is placed from the clamped value, 10 + 1 * 100, not from 1.7.
    EXPECT_DOUBLE_EQ(progress.barView()->frame().center().x(), 110.0);
}

TEST(VEProgressView, DisabledIgnoresTheMouseAndShortViewsNeverDivideByZero)
{
    VEProgressView progress;
    progress.resize(120, 20);
    int reports = 0;
    progress.setValueHander([&](int32_t, float) { ++reports; });
    progress.setEnabled(false);
    mousetest::click(&progress, at(&progress, 60));
    EXPECT_EQ(reports, 0);
    // 1 is the value a new view starts with, untouched by the click.
    EXPECT_FLOAT_EQ(progress.currentValue(), 1.0f);
    EXPECT_NE(progress.graphicsEffect(), nullptr);

    progress.setEnabled(true);
    // 14 - 20 = -6, so dividing by the length would give a meaningless value; the view falls back
    // to 0.
    progress.resize(14, 20); // a track of negative length
    mousetest::click(&progress, at(&progress, 7));
    // Both reports belong to this one click, its press and its release. The click while disabled
    // added none.
    EXPECT_EQ(reports, 2);
    EXPECT_FLOAT_EQ(progress.currentValue(), 0.0f);
    EXPECT_FALSE(std::isnan(progress.barView()->frame().x()));
}

TEST(VEVolumeButton, ThresholdMutesAtOneThousandthAndKeepsTheLastAudibleValue)
{
    const QPixmap on = solid(Qt::green), off = solid(Qt::gray);
    // 0.001 itself still counts as silent and 0.0011 is audible. A muted button shows 0 on its
    // slider, and 1.7 is clamped to 1.
    const struct {
        float volume;
        bool audible;
        float slider;
    } cases[] = {{0.001f, false, 0.0f}, {0.0011f, true, 0.0011f}, {0.5f, true, 0.5f}, {0.0f, false, 0.0f},
                 {1.7f, true, 1.0f}};
    for (const auto& c : cases) {
        VEVolumeButton button;
        button.setNormalImage(on);
        button.setMuteImage(off);
        int reports = 0;
        button.setValueHander([&](int32_t, float) { ++reports; });
        button.setVolume(c.volume);
        EXPECT_EQ(button.audioEnabled(), c.audible) << c.volume;
        EXPECT_EQ(button.isChecked(), c.audible) << c.volume;
        EXPECT_FLOAT_EQ(button.sliderView()->currentValue(), c.slider) << c.volume;
        EXPECT_EQ(button.image().cacheKey(), (c.audible ? on : off).cacheKey()) << c.volume;
        // setVolume() does not call the handler, so a handler may set the volume without calling
        // itself again.
        EXPECT_EQ(reports, 0);
    }
    // An untouched button is muted and yet remembers 1 as its latest value, so the two must be
    // read separately.
    VEVolumeButton fresh;
    EXPECT_FALSE(fresh.audioEnabled());
    EXPECT_FLOAT_EQ(fresh.latestValue(), 1.0f);
}

// The button follows its slider during the drag, not just at the end: sound and image switch as
// the value crosses the threshold.
TEST(VEVolumeButton, SliderDragMutesAndUnmutesWithReports)
{
    const QPixmap on = solid(Qt::green), off = solid(Qt::gray);
    VEVolumeButton button;
    button.setNormalImage(on);
    button.setMuteImage(off);
    button.setVolume(0.6f);
    std::vector<Report> reports;
    button.setValueHander([&](int32_t s, float v) { reports.push_back({s, v}); });
    VEProgressView* slider = button.sliderView();
    ASSERT_TRUE(slider->isVertical());
    // Upright: bottom-left y 10 is 0, height - 10 is 1.
    const auto y = [&](double bottomUp) { return QPointF(slider->width() / 2.0, slider->height() - bottomUp); };
    mousetest::press(slider, y(55));
    // 2 lies below the track's start at 10, so the value is 0 and the button mutes before the
    // release.
    mousetest::drag(slider, y(2));
    EXPECT_FALSE(button.audioEnabled());
    EXPECT_EQ(button.image().cacheKey(), off.cacheKey());
    // Here the release position does count, unlike in the strip's slider: the value goes from 0 to
    // 1 with no drag in between.
    mousetest::release(slider, y(slider->height() - 10));
    EXPECT_TRUE(button.audioEnabled());
    EXPECT_EQ(button.image().cacheKey(), on.cacheKey());
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].state, 1);
    // 0.6f is about 2.4e-8 away from 0.6, more than Report's comparison allows.
    EXPECT_NEAR(reports[0].value, 0.6, 1e-6);
    EXPECT_EQ(reports[1], (Report{2, 0.0}));
    EXPECT_EQ(reports[2], (Report{3, 1.0}));
}

TEST(VEVolumeButton, OpeningDimsReportsAndAnOutsidePressClosesOnlyIt)
{
    QWidget window;
    window.resize(300, 200);
    auto* button = new VEVolumeButton(&window);
    button->setGeometry(100, 150, 20, 20);
    auto* other = new QWidget(&window);
    other->setGeometry(0, 0, 50, 50);
    window.show();
    button->setVolume(0.4f);
    std::vector<Report> reports;
    button->setValueHander([&](int32_t s, float v) { reports.push_back({s, v}); });

    button->click();
    EXPECT_TRUE(button->isExpend());
    EXPECT_TRUE(button->sliderWindow()->isVisible());
    EXPECT_DOUBLE_EQ(button->alphaValue(), 0.5);
    // Opening reports the current volume with state 3, although nothing has changed.
    EXPECT_EQ(reports, (std::vector<Report>{{3, 0.4f}}));
    // Centred on the button; its bottom edge 15 points below the button's top edge.
    const QRect popup = button->sliderWindow()->geometry();
    const QPoint buttonTop = button->mapToGlobal(QPoint(0, 0));
    // For an even width QRect::center() rounds down to left + width / 2 - 1, hence the 1. The 10
    // is half the button's width.
    EXPECT_EQ(popup.center().x() + 1, buttonTop.x() + 10);
    // bottom() is the last row inside the rectangle, hence the 1. Global y grows downwards, so the
    // pop-up overlaps the upper 15 of the button's 20 rows.
    EXPECT_EQ(popup.bottom() + 1, buttonTop.y() + 15);

    // A press inside the pop-up leaves it open.
    mousetest::press(button->sliderCV(), QPointF(15, 5));
    EXPECT_TRUE(button->isExpend());
    // A press elsewhere closes it and reports nothing.
    mousetest::press(other, QPointF(10, 10));
    EXPECT_FALSE(button->isExpend());
    EXPECT_FALSE(button->sliderWindow()->isVisible());
    EXPECT_DOUBLE_EQ(button->alphaValue(), 1.0);
    EXPECT_EQ(reports.size(), 1u);

    // Gone with the button: its filter and its pop-up window.
    QPointer<QWidget> popupWindow = button->sliderWindow();
    // Deleting the button also takes it out of its parent, so the window will not delete it again.
    // The QPointer turns null once the pop-up is destroyed, which must therefore happen here and
    // not later.
    delete button;
    EXPECT_TRUE(popupWindow.isNull());
    // A filter left behind would make this press call into the deleted button.
    mousetest::press(other, QPointF(10, 10));
}

TEST(VEPreviewPlayerToolView, StartsWithItsEntriesChosenAndTheVolumeFull)
{
    const VEEditToolView::Items items = VEPreviewPlayerToolView::fetchItems();
    ASSERT_EQ(items.size(), 9u);
    for (size_t i = 0; i < items.size(); ++i) {
        // Tag and position are the same number, so a tag in the reports below is also an index
        // into the strip.
        EXPECT_EQ(items[i]->tag(), int64_t(i));
        EXPECT_DOUBLE_EQ(items[i]->frame().y(), 10.0);
        EXPECT_DOUBLE_EQ(items[i]->frame().height(), 20.0);
    }
    VEPreviewPlayerToolView bar;
    bar.resize(520, 40);
    ASSERT_EQ(bar.toolView()->itemViews().size(), 9);
    const struct {
        // Position in the strip, the text shown at the start, and the number of choices.
        int view;
        const char* shown;
        int count;
    } pops[] = {{0, "Move", 2}, {4, "1x", 9}, {5, "100%", 6}, {6, "16:9", 5}};
    for (const auto& p : pops) {
        auto* view = qobject_cast<VEEditToolItemPopButton*>(bar.toolView()->itemViews()[p.view]);
        ASSERT_NE(view, nullptr) << p.view;
        EXPECT_EQ(view->popButton()->currentText(), QString::fromUtf8(p.shown));
        EXPECT_EQ(view->popButton()->count(), p.count);
    }
    auto* rate = qobject_cast<VEEditToolItemPopButton*>(bar.toolView()->itemViews()[4]);
    EXPECT_EQ(rate->items().last(), QStringLiteral("16x"));
    auto* zoom = qobject_cast<VEEditToolItemPopButton*>(bar.toolView()->itemViews()[5]);
    EXPECT_EQ(zoom->items().at(4), QStringLiteral("150%"));
    auto* volume = qobject_cast<VEEditToolItemVolume*>(bar.toolView()->itemViews()[8]);
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->button()->volume(), 1.0f);
    EXPECT_TRUE(volume->button()->audioEnabled());

    RecordingDelegate delegate;
    bar.setDelegate(&delegate);
    zoom->choose(4);
    // 5 is the zoom entry's tag and 4 the chosen index, "150%".
    EXPECT_EQ(delegate.pops, (std::vector<std::pair<int64_t, int64_t>>{{5, 4}}));
    volume->button()->click();
    EXPECT_EQ(delegate.volumes, (std::vector<Report>{{3, 1.0}}));
    // Closes the pop-up that the click opened before the bar goes away.
    volume->button()->hiddenMenu();
}
