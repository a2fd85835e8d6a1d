// The countdown over the recording area and the recorders' alert pieces:
// the error overlay's choices and the one-time hint under the status item.

#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/MenuAlertWindow.h"
#include "recorders/devices/TimerView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BottomLeftFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

struct CountdownCase {
    qint64 seconds;
    std::vector<double> tickTimes; // seconds after the start, each one tick
    std::vector<QString> shown;    // the number after each tick (the start's own tick first)
    int handlerCalls;              // once the main thread has turned
};

} // namespace

TEST(TimerView, CountsWholeSecondsAndEndsOnceInALaterTurn)
{
    const CountdownCase cases[] = {
        // 3 at once, 2 after one second (not at 0.999), 1 after two, gone at three.
        {3, {0.999, 1.0, 2.5, 3.0}, {"3", "3", "2", "1", "0"}, 1},
        // Short of the end nothing runs.
        {3, {2.9999}, {"3", "1"}, 0},
        // Zero and negative lengths end on the start's own tick, once, reading 0.
        {0, {1.0, 2.0}, {"0", "0", "0"}, 1},
        {-2, {}, {"0"}, 1},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        QWidget host;
        host.resize(900, 500);
        double now = 1000.5;
        TimerView* view = TimerView::view();
        view->setClock([&now] { return now; });
        view->setSeconds(c.seconds);
        int calls = 0;
        view->setHander([&calls] { ++calls; });
        view->showInView(&host, QRectF(100, 50, 600, 300));
        QPointer<TimerView> alive(view);
        view->startTimer();
        std::vector<QString> shown{view->timeLbl()->text()};
        for (double t : c.tickTimes) {
            now = 1000.5 + t;
            view->tick();
            shown.push_back(view->timeLbl()->text());
        }
        // The handler never runs inside the tick that saw the end.
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(shown, c.shown);
        testsupport::pumpMainFor(0.05);
        EXPECT_EQ(calls, c.handlerCalls);
        EXPECT_EQ(view->isVisable(), c.handlerCalls == 0);
        EXPECT_EQ(view->isCounting(), c.handlerCalls == 0);
        delete alive.data();
    }
}

TEST(TimerView, AbandonedCountdownRunsOutWithoutItsHandler)
{
    QWidget host;
    host.resize(640, 360);
    double now = 50;
    TimerView* view = TimerView::view();
    view->setClock([&now] { return now; });
    view->setSeconds(3);
    int calls = 0;
    view->setHander([&calls] { ++calls; });
    view->showInView(&host, QRectF(0, 0, 640, 360));
    view->startTimer();
    view->setParent(nullptr);
    view->setHander({});
    now = 53;
    view->tick();
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(calls, 0);
    delete view;
}

TEST(TimerView, FrameFitsThePanelAndTheHost)
{
    const QSizeF panel(260, 200);
    struct Case {
        QRectF area, bounds, expected;
    } cases[] = {
        // The area holds the panel: the area itself.
        {{100, 50, 600, 300}, {0, 0, 900, 500}, {100, 50, 600, 300}},
        // Smaller than the panel in both sides: the panel's size centred on the area.
        {{300, 100, 100, 60}, {0, 0, 900, 500}, {220, 30, 260, 200}},
        // Narrower only: grown sideways, the height kept.
        {{300, 100, 200, 250}, {0, 0, 900, 500}, {270, 100, 260, 250}},
        // Reaching outside the host: the host's bounds.
        {{-50, 20, 600, 300}, {0, 0, 900, 500}, {0, 0, 900, 500}},
        // ...grown to the panel where the host is smaller.
        {{-50, 20, 600, 300}, {0, 0, 200, 500}, {-30, 0, 260, 500}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimerView::frameForRect(c.area, c.bounds, panel), c.expected) << c.area.x() << "," << c.area.y();

    // Placed in a host, the frame is bottom-left: an area at the host's bottom edge sits at its foot.
    QWidget host;
    host.resize(900, 500);
    TimerView* view = TimerView::view();
    view->showInView(&host, QRectF(300, 100, 100, 60));
    EXPECT_EQ(view->geometry(), QRect(220, 270, 260, 200)) << "the panel grown about a bottom-left area";
    view->updateFrame(QRectF(0, 0, 900, 500));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 900, 500));
    EXPECT_EQ(view->parentWidget(), &host);
}

TEST(TimerView, MarkHangsUnderTheMessage)
{
    TimerView* view = TimerView::view();
    view->setAlertString(QStringLiteral("Get Ready"));
    const int oneLine = view->markIV()->y() - view->alertLbl()->y();
    view->setAlertString(QStringLiteral("Get Ready to schedule recording, and then a second line of words "
                                        "long enough to wrap twice in the label"));
    const int threeLines = view->markIV()->y() - view->alertLbl()->y();
    EXPECT_GT(threeLines, oneLine + 10);
    const int x = view->markIV()->x();
    view->setAttributedAlertString(QStringLiteral("<b>Get Ready</b>"));
    EXPECT_EQ(view->markIV()->x(), x);
    // The attributed message keeps 10 points under it, the plain one 5.
    EXPECT_NEAR(view->markIV()->y() - view->alertLbl()->y(), oneLine + 5, 2);
    view->setShowStatusBarIcon(false);
    EXPECT_TRUE(view->markIV()->isHidden());
    delete view;
}

TEST(ErrorAlertView, ChoicesFollowTheFileAndTheButton)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("erroralert"));
    const QString kept = QDir(folder).filePath(QStringLiteral("kept.mp4"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("movie");
    file.close();
    const QString deleted = QDir(folder).filePath(QStringLiteral("gone.mp4"));

    struct Case {
        const char* name;
        QUrl url;
        bool retry;
        QString second;
        int choice;
    } cases[] = {
        {"file kept, save", QUrl::fromLocalFile(kept), false, "Save", ErrorAlertView::Save},
        {"file kept, re-record", QUrl::fromLocalFile(kept), true, "Save", ErrorAlertView::ReRecord},
        {"file deleted", QUrl::fromLocalFile(deleted), false, "Done", ErrorAlertView::Done},
        {"no file", QUrl(), false, "Done", ErrorAlertView::Done},
        {"folder, not a file", QUrl::fromLocalFile(folder), false, "Done", ErrorAlertView::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(1000, 600);
        ErrorAlertView* alert = ErrorAlertView::view();
        alert->setAlertTitle(QStringLiteral("Something wrong with camera recording..."));
        alert->setFileURL(c.url);
        std::vector<int> choices;
        alert->setHander([&choices](int choice) { choices.push_back(choice); });
        alert->showInView(&host);
        EXPECT_EQ(alert->geometry(), host.rect());
        EXPECT_EQ(alert->saveBtn()->text(), c.second);
        QPointer<ErrorAlertView> alive(alert);
        if (c.retry)
            alert->retryBtn()->click();
        else
            alert->saveBtn()->click();
        EXPECT_EQ(choices, std::vector<int>{c.choice});
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(alert->parentWidget(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive) << "the overlay goes once answered";
    }
}

TEST(ErrorAlertView, PanelShrinksToASmallerHostCentred)
{
    ErrorAlertView* alert = ErrorAlertView::view();
    const QSize init = alert->initSize();
    QWidget large;
    large.resize(init.width() + 300, init.height() + 101);
    alert->showInView(&large);
    EXPECT_EQ(alert->contentCV()->geometry(), QRect(150, 50, init.width(), init.height()));
    QWidget small;
    small.resize(init.width() - 100, init.height() - 40);
    small.show();
    alert->showInView(&small);
    EXPECT_EQ(alert->contentCV()->geometry(), QRect(0, 0, init.width() - 100, init.height() - 40));
    // A later resize of the overlay centres the panel again.
    alert->resize(init.width() + 40, init.height());
    EXPECT_EQ(alert->contentCV()->geometry(), QRect(20, 0, init.width(), init.height()));
    delete alert;
}

TEST(MenuAlertWindow, ShowsOnceOnOneScreenElseGoesOnAtOnce)
{
    foundation::UserDefaults& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject({}, MenuAlertWindow::kShowMenuAlertKey);
    const QRect item(700, 0, 24, 22);

    // Two screens: nothing shows, the caller goes on, the hint can still come later.
    MenuAlertWindow::setScreenCountForTesting(2);
    int calls = 0;
    MenuAlertWindow* two = MenuAlertWindow::window();
    two->setHander([&calls] { ++calls; });
    two->showForMenu(item);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(defaults.objectForKey(MenuAlertWindow::kShowMenuAlertKey).isValid());
    EXPECT_EQ(MenuAlertWindow::sharedWindow(), nullptr);
    testsupport::pumpMainFor(0.01);

    // One screen, first time: shown centred under the item, the handler waits for "OK".
    MenuAlertWindow::setScreenCountForTesting(1);
    calls = 0;
    MenuAlertWindow* first = MenuAlertWindow::window();
    first->setHander([&calls] { ++calls; });
    first->showForMenu(item);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(MenuAlertWindow::sharedWindow(), first);
    EXPECT_TRUE(defaults.boolForKey(MenuAlertWindow::kShowMenuAlertKey));
    EXPECT_NEAR(QRectF(first->geometry()).center().x(), QRectF(item).center().x(), 1);
    EXPECT_EQ(first->geometry().top(), item.bottom() + 1);
    EXPECT_EQ(first->alertString(), QStringLiteral("Click here to stop recording"));
    first->closeBtn()->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(MenuAlertWindow::sharedWindow(), nullptr);

    // Second time in the life of the defaults: the handler at once, nothing shown.
    calls = 0;
    MenuAlertWindow* again = MenuAlertWindow::window();
    again->setHander([&calls] { ++calls; });
    again->showForMenu(item);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(MenuAlertWindow::sharedWindow(), nullptr);
    testsupport::pumpMainFor(0.01);
    MenuAlertWindow::setScreenCountForTesting(0);
    defaults.setObject({}, MenuAlertWindow::kShowMenuAlertKey);
}

TEST(MenuAlertWindow, LongerHintWidensAboutTheCentre)
{
    MenuAlertWindow* hint = MenuAlertWindow::window();
    hint->move(300, 200);
    const QRect before = hint->geometry();
    hint->setAlertString(QStringLiteral("Click here to stop recording, or press the shortcut you chose"));
    const QRect after = hint->geometry();
    EXPECT_GT(after.width(), before.width() + 50);
    EXPECT_LE(std::abs(after.center().x() - before.center().x()), 1);
    hint->hidden();
    EXPECT_EQ(MenuAlertWindow::sharedWindow(), nullptr);
}
