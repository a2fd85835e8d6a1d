// The automatic audio mode's tip and help panel.

#include "recorders/devices/AutoModeHelpAlertWindow.h"
#include "recorders/devices/AutoModelAlertWindow.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

// The tip changes size in place, then goes through its life as the current one: showing it makes
// it current, window() hands back that same tip, and hidden() or the done button gives it up. Each
// stage starts from the state the one before left, so their order matters.
TEST(AutoModelAlertWindow, TextResizesAboutTheCentreAndOneTipShows)
{
    AutoModelAlertWindow* tip = AutoModelAlertWindow::window();
    tip->setGeometry(400, 300, tip->width(), tip->height());
    const QRect before = tip->geometry();
    tip->setAlertString(QStringLiteral("A much longer tip that wraps onto many more lines than the first one did, "
                                       "so the window has to grow downwards and upwards alike around its centre; "
                                       "it goes on about meetings, lessons, the audio driver, the order in which "
                                       "to launch the programs and where the preferences are, line after line."));
    const QRect longer = tip->geometry();
    EXPECT_GT(longer.height(), before.height());
    // Centres are whole pixels, so uneven growth may move one by a pixel: top 300 with height 100
    // has its centre at 349, but one row more above and two more below give 350.
    EXPECT_LE(std::abs(longer.center().y() - before.center().y()), 1);
    EXPECT_LE(std::abs(longer.center().x() - before.center().x()), 1);
    tip->setAlertString(QStringLiteral("Short."));
    EXPECT_LT(tip->geometry().height(), longer.height());
    EXPECT_LE(std::abs(tip->geometry().center().y() - before.center().y()), 1);

    QWidget anchor;
    anchor.setGeometry(100, 50, 600, 40);
    tip->showForMenu(&anchor);
    EXPECT_EQ(AutoModelAlertWindow::currentTip(), tip);
    // QRect::bottom() is the last row inside, here 50 + 40 - 1 = 89, so the tip starts at row 90.
    EXPECT_EQ(tip->geometry().top(), anchor.frameGeometry().bottom() + 1);
    tip->showForMenu(&anchor);
    EXPECT_TRUE(tip->isVisible()) << "the same tip again stays";
    QPointer<AutoModelAlertWindow> first(tip);
    AutoModelAlertWindow* second = AutoModelAlertWindow::window();
    EXPECT_EQ(second, tip) << "the current tip is the one asked for";
    tip->hidden();
    // The test never returns to an event loop, so deletions posted with deleteLater() have to be
    // delivered by asking for their event type. The old pointer is not used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AutoModelAlertWindow::currentTip(), nullptr);
    AutoModelAlertWindow* fresh = AutoModelAlertWindow::window();
    fresh->showForMenu(&anchor);
    EXPECT_EQ(AutoModelAlertWindow::currentTip(), fresh);
    // click() runs its handlers before returning, and no events are delivered before the next
    // check, so the tip must stop being current within the click itself.
    fresh->doneBtn()->click();
    EXPECT_EQ(AutoModelAlertWindow::currentTip(), nullptr);
}

TEST(AutoModeHelpAlertWindow, HiddenLinesTakeNoRoomAndTheLinkButtonFollowsItsWords)
{
    AutoModeHelpAlertWindow* panel = AutoModeHelpAlertWindow::window();
    EXPECT_EQ(AutoModeHelpAlertWindow::window(), panel);
    const int full = panel->height();
    EXPECT_EQ(full, panel->descCV()->height() + 32 + 82);
    const int thirdAt = panel->line(2)->y();
    const int secondAt = panel->line(1)->y();
    panel->line(1)->hide();
    panel->layoutLines();
    EXPECT_EQ(panel->line(2)->y(), secondAt) << "the third line moves up into the second's place";
    EXPECT_LT(panel->height(), full);
    // The distance between the two tops is the second line's height plus the gap below it, so the
    // gap has to go along with the line.
    EXPECT_EQ(full - panel->height(), thirdAt - secondAt);
    panel->line(1)->show();
    panel->layoutLines();
    // Showing the line again must restore the exact height, so repeated layouts may not add up
    // differences.
    EXPECT_EQ(panel->height(), full);

    // The button lies over "go FAQ"; a text without those words leaves it where it was.
    const QRect over = panel->faqBtn()->geometry();
    EXPECT_GT(over.x(), panel->line(3)->x());
    EXPECT_GT(over.width(), 10);
    panel->line(3)->setText(QStringLiteral("Bitte lesen Sie die Hilfe."));
    panel->placeFaqButton(QStringLiteral("go FAQ"));
    EXPECT_EQ(panel->faqBtn()->geometry(), over);
    EXPECT_TRUE(AutoModeHelpAlertWindow::helpAddress().toString().endsWith(QStringLiteral("/en/tavloscreen/help")));
    // window() keeps handing out one panel, so it is given up here; otherwise a later caller in
    // this process would get the one with the replaced text.
    panel->cancelBtn()->click();
    EXPECT_EQ(AutoModeHelpAlertWindow::keptWindow(), nullptr);
}
