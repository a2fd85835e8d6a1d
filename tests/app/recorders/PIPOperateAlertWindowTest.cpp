// The picture-in-picture tip: shown once, above the point it is given; a
// tip seen before only calls the handler; "OK" calls it, a click elsewhere
// closes the tip without it.

#include "recorders/screen/PIPOperateAlertWindow.h"

#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {

void settle()
{
    testsupport::pumpMainFor(0.02);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(PIPOperateAlertWindowTest, ShownOnceOKCallsTheHandlerAClickElsewhereDoesNot)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setBool(false, PIPOperateAlertWindow::kShownKey);
    int calls = 0;

    QPointer<PIPOperateAlertWindow> tip = PIPOperateAlertWindow::window();
    EXPECT_EQ(PIPOperateAlertWindow::window(), tip.data()); // the shared one
    EXPECT_EQ(tip->alertString(), QStringLiteral("You can move or zoom the window"));
    tip->setHander([&] { ++calls; });
    tip->showAtPoint(QPoint(500, 400));
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->geometry().bottom() + 1, 400); // its bottom edge through the point
    EXPECT_NEAR(tip->geometry().center().x(), 500, 1);
    EXPECT_TRUE(defaults.boolForKey(PIPOperateAlertWindow::kShownKey));

    // A click elsewhere in the application: closed, no handler.
    QWidget elsewhere;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&elsewhere, &release);
    settle();
    EXPECT_FALSE(tip);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(PIPOperateAlertWindow::sharedWindow(), nullptr);

    // Seen before: only the handler, nothing shown.
    QPointer<PIPOperateAlertWindow> again = PIPOperateAlertWindow::window();
    again->setHander([&] { ++calls; });
    again->showAtPoint(QPoint(500, 400));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(again->isVisible());

    // "OK" calls the handler and closes.
    defaults.setBool(false, PIPOperateAlertWindow::kShownKey);
    again->showAtPoint(QPoint(300, 300));
    ASSERT_TRUE(again->isVisible());
    again->hiddenAction();
    settle();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(again);
}

// A press of the left button over another application closes the tip; one
// held since before it showed, or over a window of ours, does not.
TEST(PIPOperateAlertWindowTest, APressOverAnotherApplicationClosesTheTip)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setBool(false, PIPOperateAlertWindow::kShownKey);
    PIPOperateAlertWindow::Pointer pointer{true, QPoint(700, 20), true};
    PIPOperateAlertWindow::setPointerSource([&] { return pointer; });
    int calls = 0;
    QPointer<PIPOperateAlertWindow> tip = PIPOperateAlertWindow::window();
    tip->setHander([&] { ++calls; });
    tip->showAtPoint(QPoint(300, 400));
    ASSERT_TRUE(tip->isVisible());
    testsupport::pumpMainFor(0.2);
    EXPECT_TRUE(tip) << "held down before the tip showed";
    pointer.leftButtonDown = false;
    tip->checkPointer();
    pointer.position = tip->geometry().center(); // over the tip itself: its own events decide
    pointer.leftButtonDown = true;
    tip->checkPointer();
    settle();
    ASSERT_TRUE(tip);
    pointer = {true, QPoint(tip->geometry().right() + 40, 5), false};
    tip->checkPointer();
    pointer.leftButtonDown = true;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { settle(); return !tip; }, 2));
    EXPECT_EQ(calls, 0);
    PIPOperateAlertWindow::setPointerSource({});
}

} // namespace
