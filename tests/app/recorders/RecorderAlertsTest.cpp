// The volume button with its pop-up slider, the minimised-window alert and
// the system-sound prompt (whose fix loads a sink into the private sound
// server, nothing else).

#include "recorders/devices/ClosedAlertWindow.h"
#include "recorders/devices/SystemAlertWindow.h"
#include "recorders/devices/VolumeBtn.h"

#include "platform/audio/SoundDevices.h"
#include "platform/foundation/UserDefaults.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"
#include "uikit/ProgressView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace {

// Runs the main loop for 10 ms, then hands out the deletions still waiting from deleteLater, which
// Qt otherwise holds until control is back in a suitable event loop. The QPointer checks that
// follow a call need this, since a window may still exist right after it has closed.
void settle()
{
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(VolumeBtn, MutesAtTheLowestValuesAndRestoresTheLastLevel)
{
    QWidget host;
    host.resize(300, 200);
    auto* button = new VolumeBtn(&host);
    button->setGeometry(120, 150, 30, 30);
    host.show();
    std::vector<std::pair<float, int>> reported;
    button->setValueHander([&](float v, int phase) { reported.emplace_back(v, phase); });

    // Below 0.001 the button counts as muted and the slider shows 0, yet latestValue keeps the
    // 0.0005 it was given. Setting the volume this way reports nothing: the three entries counted
    // further down are the three slider moves.
    button->setVolume(0.0005f);
    EXPECT_FALSE(button->audioEnabled());
    EXPECT_EQ(button->imageName(), QStringLiteral("record_ic_sound_none"));
    EXPECT_FLOAT_EQ(button->sliderView()->currentValue(), 0.0f);
    EXPECT_FLOAT_EQ(button->latestValue(), 0.0005f);

    // Dragged to 0 it mutes, up again past 0.001 it follows the drag.
    button->sliderMoved(0.6f, 0);
    EXPECT_TRUE(button->audioEnabled());
    button->sliderMoved(0.0f, 1);
    EXPECT_FALSE(button->audioEnabled());
    button->sliderMoved(0.35f, 2);
    EXPECT_TRUE(button->audioEnabled());
    EXPECT_FLOAT_EQ(button->volume(), 0.35f);
    EXPECT_FLOAT_EQ(button->sliderView()->currentValue(), 0.35f);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported.back(), std::make_pair(0.35f, 2));

    // Opening reports the current volume with phase 2; the panel sits over the button.
    reported.clear();
    button->expendAction();
    EXPECT_TRUE(button->isExpend());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front(), std::make_pair(0.35f, 2));
    const QRect panel = button->sliderWindow()->geometry();
    const QPoint top = button->mapToGlobal(QPoint(button->width() / 2, 0));
    // QRect::center rounds down, so a panel of even width has its centre one pixel left of the
    // true middle. With the middle at 135, a width of 40 runs from 115 to 154 and gives 134, while
    // a width of 41 runs from 115 to 155 and gives 135.
    EXPECT_EQ(panel.center().x(), top.x() - (panel.width() % 2 == 0 ? 1 : 0));
    // QRect::bottom is the last row inside the rectangle, so one more is the edge. The panel
    // therefore covers the upper 15 of the button's 30 pixels.
    EXPECT_EQ(panel.bottom() + 1, top.y() + 15);

    struct Press {
        QPoint at;
        bool otherApplication;
        bool staysOpen;
    };
    // The second point lies 20 pixels down the button, below the part the panel covers, so it
    // tests the button and not the panel. A press there has to leave the panel open: the click
    // that follows toggles it through expendAction, and would open it again if the press had
    // already closed it.
    const Press presses[] = {
        {panel.center(), false, true},
        {button->mapToGlobal(QPoint(3, 20)), false, true},
        {host.mapToGlobal(QPoint(10, 10)), false, false},
    };
    for (const Press& p : presses) {
        button->setIsExpend(true);
        button->pressedAt(p.at, p.otherApplication);
        EXPECT_EQ(button->isExpend(), p.staysOpen) << p.at.x() << "," << p.at.y();
    }
    // The panel's centre kept it open in the table; the same point closes it when the press
    // belongs to another application, so position alone does not decide.
    button->setIsExpend(true);
    button->pressedAt(panel.center(), true);
    EXPECT_FALSE(button->isExpend());
    // The button's own click closes an open panel.
    button->expendAction();
    button->expendAction();
    EXPECT_FALSE(button->isExpend());
}

TEST(ClosedAlertWindow, RemembersOnlyTickedAnswersAndIsFreshAfterEachChoice)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // The answer lives in the user defaults and outlasts any window, so it is cleared here and
    // again at the end. Both getters are false once this one key is gone.
    defaults.removeObject(ClosedAlertWindow::kUseCheckContinueKey);
    EXPECT_FALSE(ClosedAlertWindow::didChooseContinue());
    EXPECT_FALSE(ClosedAlertWindow::didChoosePause());

    struct Case {
        bool tick;
        int choice;
        bool continueAfter, pauseAfter;
    };
    // The rows build on each other, because the stored answer carries over from one to the next.
    // The third stores the pause answer, and the fourth must replace it with continue, not add to
    // it.
    const Case cases[] = {
        {false, 1, false, false}, // "Close" without the tick stores nothing
        {true, 2, false, false},  // the close button never stores
        {true, 1, false, true},
        {true, 0, true, false},
    };
    // A QPointer turns null when its window is deleted, where a plain pointer could match a new
    // window placed at the same address.
    QPointer<ClosedAlertWindow> previous;
    for (const Case& c : cases) {
        ClosedAlertWindow* alert = ClosedAlertWindow::window();
        EXPECT_EQ(ClosedAlertWindow::window(), alert);
        EXPECT_NE(alert, previous.data());
        EXPECT_TRUE(alert->alertString().startsWith(QStringLiteral("You are using Window Recording now.")));
        if (c.tick)
            alert->checkAction();
        EXPECT_EQ(alert->checkImageName(),
                  c.tick ? QStringLiteral("ic_checkbox_select") : QStringLiteral("ic_checkbox_nor"));
        std::vector<int> heard;
        alert->setHander([&](int choice) { heard.push_back(choice); });
        alert->show();
        // The window goes away after its choice, so from here on only its address is used, never
        // its members.
        alert->choose(c.choice);
        EXPECT_EQ(heard, std::vector<int>{c.choice});
        EXPECT_EQ(ClosedAlertWindow::didChooseContinue(), c.continueAfter) << c.choice;
        EXPECT_EQ(ClosedAlertWindow::didChoosePause(), c.pauseAfter) << c.choice;
        previous = alert;
        settle();
        EXPECT_TRUE(previous.isNull());
    }
    defaults.removeObject(ClosedAlertWindow::kUseCheckContinueKey);
}

TEST(SystemAlertWindow, ReportsEachChoiceOnceAndFitsItsMessageAboutItsCentre)
{
    EXPECT_FALSE(SystemAlertWindow::canPopWindow());
    SystemAlertWindow::setCanPopWindow(true);
    EXPECT_TRUE(SystemAlertWindow::canPopWindow());
    // The flag is static and shared by the whole process, so it is put back to the false that the
    // first check expects.
    SystemAlertWindow::setCanPopWindow(false);

    for (int choice : {0, 1, 2}) {
        SystemAlertWindow* prompt = SystemAlertWindow::window();
        EXPECT_EQ(SystemAlertWindow::window(), prompt);
        std::vector<int> heard;
        prompt->setHander([&](int c) { heard.push_back(c); });
        const QPushButton* fix = prompt->mainBtn();
        const QPushButton* cancel = prompt->secondBtn();
        EXPECT_EQ(fix->text(), QStringLiteral("Fix Now"));
        EXPECT_GE(fix->width(), 96);
        EXPECT_GE(cancel->width(), 96);
        EXPECT_EQ(fix->height(), 32);
        EXPECT_EQ(cancel->height(), 32);
        // QRect::right is the last column inside the button, hence the extra 1. A cancel button at
        // x 20 and 96 wide ends at column 115, and a fix button at 128 leaves 128 - 115 - 1 = 12
        // pixels between them.
        EXPECT_EQ(fix->x() - cancel->geometry().right() - 1, 12);
        QPointer<SystemAlertWindow> shown(prompt);
        // No event loop runs between the two calls, so the prompt must survive its first choice
        // long enough to take the second one.
        prompt->choose(choice);
        prompt->choose(choice); // a second press reports nothing more
        EXPECT_EQ(heard, std::vector<int>{choice});
        // Checked through sharedWindow because window() makes a new prompt when there is none. The
        // shared pointer has to be cleared at once, before the old prompt is deleted.
        EXPECT_EQ(SystemAlertWindow::sharedWindow(), nullptr);
        settle();
        EXPECT_TRUE(shown.isNull());
    }

    SystemAlertWindow* prompt = SystemAlertWindow::window();
    prompt->setAlertString(QStringLiteral("One line"));
    const QRect one = prompt->geometry();
    prompt->setAlertString(QStringLiteral("One line\nand a second, longer line"));
    const QRect two = prompt->geometry();
    EXPECT_GT(two.height(), one.height());
    // Half of an odd change in size cannot be a whole pixel, so the centre may shift by one.
    EXPECT_LE(std::abs(two.center().x() - one.center().x()), 1);
    EXPECT_LE(std::abs(two.center().y() - one.center().y()), 1);
    prompt->hidden();
    settle();
}

TEST(SystemAlertWindow, FixNowLoadsALoopbackSinkIntoTheUsersOwnServer)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.removeObject(SystemAlertWindow::kSoundGuideAlertKey);
    // Choice 1 only records that the guide was answered; the sink must still be absent afterwards.
    SystemAlertWindow::handleChoice(1);
    EXPECT_EQ(defaults.integerForKey(SystemAlertWindow::kSoundGuideAlertKey), 1);
    // Asks the server anew at each call, so the same lambda serves before and after the fix.
    const auto sinks = [] {
        QStringList names;
        for (const auto& sink : audio::SoundDevices::query().sinks)
            names << sink.name;
        return names;
    };
    EXPECT_FALSE(sinks().contains(SystemAlertWindow::kLoopbackSink));
    // Cleared again so that the 1 read below can only come from choice 0.
    defaults.removeObject(SystemAlertWindow::kSoundGuideAlertKey);
    SystemAlertWindow::handleChoice(0);
    EXPECT_TRUE(sinks().contains(SystemAlertWindow::kLoopbackSink));
    EXPECT_TRUE(SystemAlertWindow::hasLoopback());
    EXPECT_EQ(defaults.integerForKey(SystemAlertWindow::kSoundGuideAlertKey), 1);
    // Fixing again loads nothing more.
    EXPECT_TRUE(SystemAlertWindow::installLoopback());
    EXPECT_EQ(sinks().count(SystemAlertWindow::kLoopbackSink), 1);
    defaults.removeObject(SystemAlertWindow::kSoundGuideAlertKey);
}
