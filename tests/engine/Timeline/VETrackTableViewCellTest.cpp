/*
 * Plays presses, drags and releases on single timeline cells and checks what the cell does to its
 * own frame and what it tells its delegate. CellFixture is both the stage and the delegate: it
 * holds the parent widget, replaces the shared clock, and writes each call into `calls` in order.
 * A gesture must run as press, drags, release, and the drag that starts it only sets the origin,
 * so a test needs a second drag to see the cell move or change its width. The last test covers the
 * separate cover view, its insets and its gate for mouse presses.
 */
#include "engine/Timeline/TimelineTestSupport.h"

#include "Core/Project/VEVideoSource.h"
#include "Core/Timeline/VETrackTableViewCell.h"
#include "Core/Timeline/VETrackViewCoverView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace timelinetest;

namespace {

// A cell in a parent, with a clock the test moves, recording what it tells its delegate.
struct CellFixture : VETrackTableViewCellDelegate {
    QWidget parent;
    // Owned by `parent` through Qt once setParent has run, so the fixture never deletes it.
    VETrackTableViewSourceCell* cell;
    double now = 100;
    std::function<double()> savedClock;
    std::vector<std::tuple<char, int64_t, int64_t>> calls; // kind, handle, state
    // When false the delegate gives no rectangle, and the cell has to go on with the one it
    // proposed.
    bool answerRect = true;

    CellFixture()
    {
        // The clock is shared by all cells, so the old one is saved before it is replaced and the
        // destructor puts it back. The new one reads this fixture's `now`.
        savedClock = VETrackTableViewDragBaseCell::clock();
        VETrackTableViewDragBaseCell::clock() = [this] { return now; };
        parent.resize(600, 200);
        cell = VETrackTableViewSourceCell::initWithSource<VETrackTableViewSourceCell>(clip<VEVideoSource>(1, 1));
        cell->setParent(&parent);
        cell->setFrame(QRectF(50, 40, 100, 76));
        cell->setDelegate(this);
        parent.show();
        cell->show();
    }
    ~CellFixture() override { VETrackTableViewDragBaseCell::clock() = savedClock; }

    void trackTableViewCellDidSelected(VETrackTableViewCell*, QMouseEvent*, int64_t state) override
    {
        calls.emplace_back('s', 0, state);
    }
    std::optional<QRectF> trackTableViewCellDragRect(VETrackTableViewCell* c, const QRectF& r, int64_t handle,
                                                    QMouseEvent*) override
    {
        // Every request is recorded with the rectangle the cell proposed, which is returned
        // unchanged, so the frame a test sees is the cell's own reckoning.
        calls.emplace_back('r', handle, 0);
        proposed.push_back(r);
        return answerRect ? std::optional<QRectF>(r) : std::nullopt;
        (void)c;
    }
    void trackTableViewCellDrag(VETrackTableViewCell*, QMouseEvent*, int64_t handle, int64_t state) override
    {
        calls.emplace_back('d', handle, state);
    }
    std::vector<QRectF> proposed;

    // Press, drags and release at points of the parent (bottom-left).
    void press(const QPointF& p)
    {
        auto e = mouseAt(&parent, QEvent::MouseButtonPress, p);
        cell->mouseDown(&e);
    }
    void drag(const QPointF& p)
    {
        auto e = mouseAt(&parent, QEvent::MouseMove, p);
        cell->mouseDragged(&e);
    }
    void release(const QPointF& p)
    {
        auto e = mouseAt(&parent, QEvent::MouseButtonRelease, p);
        cell->mouseUp(&e);
    }
};

} // namespace

TEST(VETrackTableViewDragBaseCell, DoublePressesNeedLessThanTheClickInterval)
{
    struct Case {
        double gap;
        int selects;
        int doubles;
    };
    // The interval lies between the two gaps: 0.15 s makes the second press a double press, which
    // does not select again, and 0.25 s makes it a second selection.
    for (const Case cs : {Case{0.15, 1, 1}, Case{0.25, 2, 0}}) {
        CellFixture f;
        int selects = 0, doubles = 0;
        // Overrides the two hooks that a press ends in, so presses are counted without a delegate.
        // A local struct can't use the test's local variables, hence the pointers.
        struct Counter : VETrackTableViewCell {
            int* selects;
            int* doubles;
            void beginSelected(QMouseEvent*) override { ++*selects; }
            void beginDoubleSelected(QMouseEvent*) override { ++*doubles; }
        };
        // Declared after the fixture, so it goes first and takes itself out of the parent. The
        // other way round the parent would try to delete an object on the stack.
        Counter counter;
        counter.selects = &selects;
        counter.doubles = &doubles;
        counter.setParent(&f.parent);
        counter.setFrame(QRectF(300, 40, 100, 76));
        auto e = mouseAt(&f.parent, QEvent::MouseButtonPress, QPointF(320, 60));
        counter.mouseDown(&e);
        f.now += cs.gap;
        counter.mouseDown(&e);
        EXPECT_EQ(selects, cs.selects) << cs.gap;
        EXPECT_EQ(doubles, cs.doubles) << cs.gap;
    }
}

TEST(VETrackTableViewDragBaseCell, MovesStartPastFivePointsFromWhereTheDragBegan)
{
    CellFixture f;
    f.press(QPointF(100, 60));
    // 3 across and 4 up is exactly 5 points, and the distance must be greater than that. The next
    // drag is 5.01 points from the press and begins the move.
    f.drag(QPointF(103, 64)); // 5 points: nothing
    EXPECT_FALSE(f.cell->isDragging());
    f.drag(QPointF(105.01, 60));
    EXPECT_TRUE(f.cell->isDragging()) << "the drag begins";
    EXPECT_EQ(f.cell->frame(), QRectF(50, 40, 100, 76)) << "the threshold is not applied to the cell";
    // Counted from (105.01, 60), where the drag began, and not from the press: 20 across and 10 up
    // take the cell from (50, 40) to (70, 50).
    f.drag(QPointF(125.01, 70));
    EXPECT_NEAR(f.cell->frame().x(), 70, 1e-9);
    EXPECT_NEAR(f.cell->frame().y(), 50, 1e-9);
    f.release(QPointF(125.01, 70));
    EXPECT_EQ(f.cell->handleType(), 0);
    // One selection, then the drag with handle 5 for a move: begun (1), changed (2), ended (3).
    // The rectangle is asked for before the change is reported, and the drag that begins the move
    // asks for none.
    const std::vector<std::tuple<char, int64_t, int64_t>> expected{
        {'s', 0, 1}, {'d', 5, 1}, {'r', 5, 0}, {'d', 5, 2}, {'d', 5, 3}};
    EXPECT_EQ(f.calls, expected);
}

TEST(VETrackTableViewDragBaseCell, TrimsOnAHundredPointCell)
{
    struct Case {
        double pressX; // in the parent; the cell spans 50 to 150
        QRectF proposed;
        int64_t handle;
    };
    // Of the 21 points dragged, the first only begins the trim and 20 count. At the right edge the
    // width goes from 100 to 120. At the left edge x goes from 50 to 70 and the width to 80, so
    // the right edge stays at 150.
    for (const Case cs : {Case{145, QRectF(50, 40, 120, 76), 6}, Case{55, QRectF(70, 40, 80, 76), 7}}) {
        CellFixture f;
        f.press(QPointF(cs.pressX, 60));
        f.drag(QPointF(cs.pressX + 1, 60)); // a handle begins with the first movement
        EXPECT_TRUE(f.cell->isDragging());
        f.drag(QPointF(cs.pressX + 21, 60));
        ASSERT_EQ(f.proposed.size(), 1u);
        EXPECT_EQ(f.proposed[0], cs.proposed) << cs.handle;
        f.release(QPointF(cs.pressX + 21, 60));
        EXPECT_EQ(std::get<1>(f.calls.back()), cs.handle);
        EXPECT_EQ(std::get<2>(f.calls.back()), 3);
    }
}

TEST(VETrackTableViewDragBaseCell, HandlesAndOptions)
{
    CellFixture f;
    // Narrower than two handles: a press inside both trims at the right edge.
    f.cell->setFrame(QRectF(50, 40, 15, 76));
    // The cell spans 50 to 65, so this press is 7 points from the left edge and 8 from the right.
    // The right trim wins although the left edge is nearer.
    f.press(QPointF(57, 60));
    EXPECT_TRUE(f.cell->currentOptions() & VETrackTableViewDragBaseCell::kOptionTrimRight);
    f.cell->setOptions(9);
    EXPECT_TRUE(f.cell->leftTrimView() && f.cell->rightTrimView()) << "clearing bits removes no handle";
    // The trim chosen by the press keeps its bit, and the second drag would widen the cell by 30
    // points if that bit were enough.
    f.cell->setOptions(VETrackTableViewDragBaseCell::kOptionTrimRight);
    f.drag(QPointF(90, 60));
    f.drag(QPointF(120, 60));
    EXPECT_EQ(f.cell->frame().width(), 15) << "without the move bit no drag has an effect";
}

TEST(VETrackTableViewCell, LockedCellsIgnorePressesButNotRightPresses)
{
    CellFixture f;
    int rights = 0;
    struct Right : VETrackTableViewCellDelegate {
        int* count;
        void trackTableViewCellRightMouseDown(VETrackTableViewCell*, QMouseEvent*) override { ++*count; }
    } right;
    right.count = &rights;
    f.cell->setLock(true);
    f.press(QPointF(100, 60));
    // The two drags go far beyond 5 points, so the threshold can't be what holds the cell in
    // place.
    f.drag(QPointF(140, 60));
    f.drag(QPointF(160, 60));
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.cell->frame().x(), 50);
    f.cell->setDelegate(&right);
    auto e = mouseAt(&f.parent, QEvent::MouseButtonPress, QPointF(100, 60), Qt::RightButton);
    f.cell->rightMouseDown(&e);
    EXPECT_EQ(rights, 1);
    f.cell->reloadData();
    EXPECT_DOUBLE_EQ(f.cell->alphaValue(), 0.5);
}

TEST(VETrackTableViewCell, UnansweredRectangleKeepsTheProposedOne)
{
    CellFixture f;
    f.answerRect = false;
    f.press(QPointF(100, 60));
    f.drag(QPointF(110, 60));
    // The move began at 110, so the cell proposes 50 + 20.5 = 70.5 and takes it, as no answer came
    // back.
    f.drag(QPointF(130.5, 60));
    EXPECT_DOUBLE_EQ(f.cell->frame().x(), 70.5);
}

TEST(VETrackTableViewCell, CopiesHoldACopyOfTheClipAndTheSameReferences)
{
    CellFixture f;
    // This cell is never given a parent here, so the test deletes it itself at the end.
    auto* other = VETrackTableViewSourceCell::initWithSource<VETrackTableViewSourceCell>(clip<VEVideoSource>(3, 2));
    f.cell->setTempCell(other);
    f.cell->setContentViewInset(VEEdgeInsets{0, 5, 0, 5});
    std::unique_ptr<VETrackTableViewSourceCell> copy(static_cast<VETrackTableViewSourceCell*>(f.cell->copyCell()));
    // The clip is another object with the same start time, so changing the copy's start can't move
    // the original. The temporary cell is the same object in both.
    EXPECT_NE(copy->source(), f.cell->source());
    EXPECT_DOUBLE_EQ(copy->source()->startTime(), 1);
    EXPECT_EQ(copy->tempCell(), other);
    EXPECT_EQ(copy->contentViewInset(), f.cell->contentViewInset());
    f.cell->setSelected(true);
    f.cell->reloadData();
    EXPECT_DOUBLE_EQ(f.cell->contentView()->borderWidth(), 3);
    delete other;
}

TEST(VETrackViewCoverView, InsetsAndEditGate)
{
    VETrackViewCoverView cover(QRectF(0, 0, 200, 50));
    EXPECT_FALSE(cover.hasContentView());
    cover.setCoverBackgroundColor(Qt::red);
    EXPECT_TRUE(cover.hasContentView());
    cover.setInsets({2, 10, 4, 6});
    // The insets run top, left, bottom, right, and y counts from the bottom: x is 10, y is 4, the
    // width 200 - 10 - 6 = 184 and the height 50 - 2 - 4 = 44.
    EXPECT_EQ(cover.contentView()->frame(), QRectF(10, 4, 184, 44));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A new mouse event counts as accepted, so the flag is cleared first. Only then does finding
    // it set prove that the cover took the press.
    press.ignore();
    QCoreApplication::sendEvent(&cover, &press);
    EXPECT_TRUE(press.isAccepted()) << "swallowed until editing is allowed";
    cover.setIsCanEdit(true);
    // The same event goes in again, still accepted from the first time, so the cover's handling
    // has to clear the flag for the press to pass on.
    QCoreApplication::sendEvent(&cover, &press);
    EXPECT_FALSE(press.isAccepted());
}
