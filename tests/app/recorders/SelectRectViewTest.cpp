// The screen-area picker's rules with made screens and a made stack of
// windows: size limits, one drag step of each grab area with and without the
// ratio lock, sizes asked from outside, the pixel grid, window picking, and
// the mouse from hover to a committed rectangle and its cancel.

#include "recorders/screen/SelectRectView.h"

#include <gtest/gtest.h>

#include <QRectF>

namespace {

using Grab = SelectRectView::Grab;
using Screen = SelectRectView::Screen;
using Window = SelectRectView::Window;

std::string text(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

std::unique_ptr<SelectRectView> pickerOn(std::vector<Screen> screens, std::vector<Window> windows = {})
{
    auto view = std::make_unique<SelectRectView>();
    view->setScreenList([screens] { return screens; });
    view->setWindowList([windows] { return windows; });
    return view;
}

TEST(SelectRectRules, SizeLimits)
{
    auto view = pickerOn({{1, QRectF(0, 0, 1440, 900), 1}});
    EXPECT_EQ(SelectRectView::minSize(), QSizeF(20, 20));
    EXPECT_EQ(view->maxSize(), QSizeF(1440, 900));
    EXPECT_EQ(SelectRectView::minSizeForLockScale(QSizeF(16, 9)), QSizeF(36, 20));
    EXPECT_EQ(view->maxSizeForLockScale(QSizeF(16, 9)), QSizeF(1440, 810));
    EXPECT_EQ(view->maxSizeForLockScale(QSizeF(4, 3)), QSizeF(1200, 900));
    // 20 / 3 * 1 = 6.67 -> 7 wide... the larger of the two factors decides: 20 x 60 for 1:3.
    EXPECT_EQ(SelectRectView::minSizeForLockScale(QSizeF(1, 3)), QSizeF(20, 60));
    // A ratio with a side that is not above 0 divides nothing and is refused.
    EXPECT_EQ(SelectRectView::minSizeForLockScale(QSizeF(0, 9)), QSizeF(20, 20));
    view->setLockScale(QSizeF(4, 3));
    view->setLockScale(QSizeF(16, 0));
    view->setLockScale(QSizeF(-1, 9));
    EXPECT_EQ(view->lockScale(), QSizeF(4, 3));
}

TEST(SelectRectRules, OneDragStepOfEachGrabArea)
{
    struct Case {
        const char* name;
        bool lock;
        QRectF frame, crop;
        Grab view;
        QPointF delta;
        QRectF expected;
    } cases[] = {
        {"lock, right side", true, {0, 0, 1920, 1080}, {100, 100, 320, 180}, Grab::Right, {160, 0}, {100, 10, 480, 270}},
        {"lock, right-top only right", true, {0, 0, 1920, 1080}, {100, 100, 320, 180}, Grab::RightTop, {160, 0},
         {100, 100, 320, 180}},
        {"lock, right-top outwards", true, {0, 0, 1920, 1080}, {100, 100, 320, 180}, Grab::RightTop, {160, 90},
         {100, 100, 480, 270}},
        {"lock, left-bottom outwards", true, {0, 0, 1920, 1080}, {400, 300, 320, 180}, Grab::LeftBottom, {-160, -90},
         {240, 210, 480, 270}},
        {"lock, top past the frame", true, {0, 0, 1920, 1080}, {1700, 900, 160, 90}, Grab::Top, {0, 500},
         {1540, 900, 320, 180}},
        {"lock, bottom keeps the left edge off 0", true, {0, 0, 1920, 1080}, {10, 500, 160, 90}, Grab::Bottom,
         {0, -90}, {0, 410, 320, 180}},
        {"left past the right edge", false, {0, 0, 1000, 800}, {100, 100, 300, 200}, Grab::Left, {900, 0},
         {380, 100, 20, 200}},
        {"left-top above the frame", false, {0, 0, 1000, 800}, {100, 100, 300, 200}, Grab::LeftTop, {-40, 900},
         {60, 100, 340, 700}},
        {"right-bottom", false, {0, 0, 1000, 800}, {100, 100, 300, 200}, Grab::RightBottom, {50.5, -30.5},
         {100, 70, 350, 230}},
        {"bottom only", false, {0, 0, 1000, 800}, {100, 100, 300, 200}, Grab::Bottom, {70, -200}, {100, 0, 300, 300}},
        {"move far left", false, {0, 0, 1000, 800}, {100, 100, 300, 200}, Grab::Move, {-5000, 30},
         {0, 130, 300, 200}},
        {"move far up right", true, {0, 0, 1000, 800}, {100, 100, 300, 200}, Grab::Move, {5000, 5000},
         {700, 600, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = pickerOn({{1, c.frame, 1}});
        view->setNeedScaleLock(c.lock);
        view->setLockScale(QSizeF(16, 9));
        view->setCropRect(c.crop);
        const QRectF got = view->grabbedRect(c.view, c.delta);
        EXPECT_EQ(got, c.expected) << text(got);
    }
}

TEST(SelectRectRules, SizesAskedFromOutside)
{
    struct Case {
        const char* name;
        bool lock;
        QRectF crop;
        QSizeF asked;
        QRectF expected;
    } cases[] = {
        {"grows about its centre", false, {500, 300, 100, 100}, {300, 100}, {400, 300, 300, 100}},
        {"what does not fit on the left goes right", false, {10, 10, 100, 100}, {200, 100}, {0, 10, 200, 100}},
        {"what does not fit on the right goes left", false, {900, 10, 90, 100}, {200, 100}, {800, 10, 200, 100}},
        {"limited by the least and greatest size", false, {500, 300, 100, 100}, {5, 5000}, {540, 0, 20, 800}},
        {"lock: the width decides", true, {300, 100, 160, 90}, {320, 90}, {220, 55, 320, 180}},
        {"lock: the height decides", true, {300, 100, 160, 90}, {160, 180}, {220, 55, 320, 180}},
        // The right edge caps the width (146.25 high snaps to 146).
        {"lock: capped by the right edge", true, {100, 100, 160, 90}, {320, 90}, {50, 72, 260, 146}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = pickerOn({{1, QRectF(0, 0, 1000, 800), 1}});
        view->setNeedScaleLock(c.lock);
        view->setLockScale(QSizeF(16, 9));
        view->setCropRect(c.crop);
        const QRectF got = view->updateCropSize(c.asked);
        EXPECT_EQ(got, c.expected) << text(got);
        EXPECT_EQ(view->selectRect(), got);
    }
}

TEST(SelectRectRules, RectanglesSnapToThePixelGridTiesToEven)
{
    auto view = pickerOn({{1, QRectF(0, 0, 1280, 800), 2}});
    view->setCropRect(QRectF(10.3, 10.3, 100.2, 50.2));
    EXPECT_EQ(view->cropRect(), QRectF(10.5, 10.5, 100, 50));
    EXPECT_EQ(view->sizeText(), QStringLiteral("200x100"));
    // 0.25 x 2 = 0.5 and 0.75 x 2 = 1.5 are ties: to even, 0 and 2.
    view->setCropRect(QRectF(0.25, 0.75, 40, 30));
    EXPECT_EQ(view->cropRect(), QRectF(0, 1, 40, 30));
}

// Two screens side by side, the second lower and at an offset; windows frontmost first.
const std::vector<Screen> kScreens = {{1, QRectF(0, 0, 1440, 900), 1}, {2, QRectF(1440, 100, 1280, 1024), 1}};
const std::vector<Window> kWindows = {
    {77, QRectF(0, 0, 1440, 900), QStringLiteral("the picker"), true},
    {11, QRectF(200, 150, 300, 200), QStringLiteral("small"), true},
    {12, QRectF(1300, 400, 400, 300), QStringLiteral("across"), true},   // centre on the second screen
    {13, QRectF(1200, 50, 600, 20), QStringLiteral("top-left"), true},   // centre above the second screen
    {14, QRectF(100, 100, 800, 600), QStringLiteral("hidden"), false},
    {15, QRectF(150, 120, 500, 400), QStringLiteral("below"), true},
    {16, QRectF(3000, 3000, 100, 100), QStringLiteral("nowhere"), true},
    {1, QRectF(0, 0, 1440, 900), QStringLiteral("desktop"), true},
};

TEST(SelectRectRules, WindowPickingOverAStackWithFrames)
{
    struct Case {
        QPointF pointer;
        uint32_t window;
    } cases[] = {
        {{250, 200}, 11},   // the frontmost window under the pointer (the picker itself skipped)
        {{160, 130}, 15},   // the hidden window above it does not count
        {{1000, 800}, 0},   // the desktop only
        {{1500, 500}, 12},  // on the second screen
        {{1350, 450}, 12},  // the same window on the first screen
        {{5000, 5000}, 0},  // on no screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectRectView::windowAt(c.pointer, kWindows, kScreens, 77), c.window)
            << c.pointer.x() << "," << c.pointer.y();

    const QRectF fallback(1, 2, 3, 4);
    // Relative to the screen, bottom-left, not clipped.
    EXPECT_EQ(SelectRectView::localRectForWindow(11, kWindows, kScreens, fallback), QRectF(200, 550, 300, 200));
    EXPECT_EQ(SelectRectView::localRectForWindow(12, kWindows, kScreens, fallback), QRectF(-140, 424, 400, 300));
    // Its centre is on no screen, its top-left corner on the first.
    EXPECT_EQ(SelectRectView::localRectForWindow(13, kWindows, kScreens, fallback), QRectF(1200, 830, 600, 20));
    EXPECT_EQ(SelectRectView::localRectForWindow(16, kWindows, kScreens, fallback), fallback);
    EXPECT_EQ(SelectRectView::localRectForWindow(99, kWindows, kScreens, fallback), fallback);
    EXPECT_EQ(SelectRectView::localPosition(QPointF(1500, 150), kScreens), QPointF(60, 974));
    EXPECT_EQ(SelectRectView::displayIDAt(QPointF(1500, 150), kScreens), 2u);
    EXPECT_EQ(SelectRectView::displayIDAt(QPointF(1500, 50), kScreens), 0u);
}

struct Report {
    bool finished;
    uint32_t window;
    QRectF rect;
};

TEST(SelectRectPicker, HoverClickDrawAndCancel)
{
    auto view = pickerOn(kScreens, kWindows);
    std::vector<Report> reports;
    view->setSelectHander([&](bool f, uint32_t w, const QRectF& r) { reports.push_back({f, w, r}); });
    int quits = 0;
    view->setQuitHander([&] { ++quits; });

    // Hovering highlights the window under the pointer, then the whole screen.
    view->moved(QPointF(250, 200));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back().rect, QRectF(200, 550, 300, 200));
    EXPECT_FALSE(reports.back().finished);
    view->moved(QPointF(1000, 800));
    EXPECT_EQ(reports.back().rect, QRectF(0, 0, 1440, 900));

    // A drawing of 19 x 200 ends as a click: the window under the release point, followed.
    view->down(QPointF(240, 190));
    view->dragged(QPointF(259, 390));
    EXPECT_EQ(reports.back().rect, QRectF(240, 510, 19, 200));
    view->up(QPointF(259, 300));
    EXPECT_TRUE(reports.back().finished);
    EXPECT_EQ(reports.back().window, 11u);
    EXPECT_EQ(view->cropRect(), QRectF(200, 550, 300, 200));
    EXPECT_EQ(view->displayID(), 1u);
    EXPECT_TRUE(view->handlesShown());
    EXPECT_FALSE(view->moveAreaShown()); // a followed window is not moved by hand

    // Escape with an owner that says no keeps everything; yes discards.
    bool answer = false;
    view->setShouldUpdateHander([&](bool, std::function<void(bool)> reply) { reply(answer); });
    view->cancelPickerAction();
    EXPECT_TRUE(view->didFinishPicker());
    answer = true;
    view->cancelPickerAction();
    EXPECT_FALSE(view->didFinishPicker());
    EXPECT_EQ(view->selectWindow(), 0u);
    EXPECT_EQ(view->selectRect(), QRectF());
    EXPECT_EQ(quits, 0);
    view->cancelPickerAction();
    EXPECT_EQ(quits, 1);

    // A real drawing from bottom right to top left is kept as drawn.
    view->down(QPointF(900, 700));
    view->dragged(QPointF(600, 500));
    view->up(QPointF(601, 499));
    EXPECT_EQ(view->cropRect(), QRectF(601, 200, 299, 201));
    EXPECT_EQ(view->selectWindow(), 0u);
    EXPECT_TRUE(view->moveAreaShown());

    // Grabbing the right handle and releasing applies the release point once more.
    const size_t before = reports.size();
    view->down(QPointF(900, 600)); // the right handle at (900, 300.5) bottom-left
    view->dragged(QPointF(950, 600));
    view->up(QPointF(960, 600));
    EXPECT_EQ(reports.size(), before + 2);
    EXPECT_EQ(view->cropRect(), QRectF(601, 200, 359, 201));
    // A small rectangle: the move area wins over every handle.
    view->setCropRect(QRectF(100, 100, 20, 20));
    EXPECT_EQ(view->grabAt(QPointF(110, 110)), Grab::Move);
    EXPECT_EQ(view->grabAt(QPointF(100, 100)), Grab::Move);

    // Disabled: no handles and a cancel that does nothing through the keys.
    view->setPickerEnabled(false);
    EXPECT_FALSE(view->handlesShown());
}

TEST(SelectRectPicker, FollowsThePointerFromScreenToScreenOnce)
{
    auto view = pickerOn(kScreens, kWindows);
    view->show();
    view->moved(QPointF(100, 100));
    EXPECT_EQ(view->screenMoves(), 0);
    view->moved(QPointF(1500, 500));
    view->moved(QPointF(1600, 700));
    view->moved(QPointF(2000, 900));
    EXPECT_EQ(view->screenMoves(), 1);
    EXPECT_EQ(view->currentScreen().number, 2u);
    EXPECT_EQ(view->geometry(), QRect(1440, 100, 1280, 1024));
    view->hide();
}

} // namespace
