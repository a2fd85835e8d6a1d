#include "uikit/AlertActionWindow.h"
#include "uikit/AlertWindow.h"
#include "uikit/BasePopWindow.h"
#include "uikit/GuideStringAlertWindow.h"
#include "uikit/AutoResize.h"

#include "platform/ui/BottomLeftFrame.h"
#include "support/TestSupport.h"

#include "UiEvents.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// A window with one button-sized view to attach things to, placed on the
// screen at a y-up frame.
struct BubbleHost {
    explicit BubbleHost(QRectF frame = QRectF(200, 200, 500, 300))
    {
        ui::setFrame(&window, frame);
        view = new QWidget(&window);
        ui::setFrame(view, QRectF(100, 150, 80, 30));
        window.show();
    }
    QWidget window;
    QWidget* view;
};

} // namespace

TEST(BasePopWindow, OnePanelAtATimeAndOutsideClicks)
{
    BubbleHost host;
    QWidget other;
    other.resize(100, 80);
    other.show();
    std::vector<bool> preview;
    BasePopWindow::setMediaSourcePreEnabledHandler([&](bool on) { preview.push_back(on); });

    auto a = BasePopWindow::popWindow();
    auto b = BasePopWindow::popWindow();
    int aHidden = 0, bHidden = 0;
    a->setDisapperHandle([&] { ++aHidden; });
    b->setDisapperHandle([&] { ++bHidden; });

    a->showInWindow(&host.window, QRectF(250, 260, 120, 70));
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(ui::frame(a.get()), QRectF(250, 260, 120, 70));
    EXPECT_EQ(BasePopWindow::currentPopWindow(), a.get());
    // Showing the current panel again only moves it.
    a->showInWindow(&host.window, QRectF(260, 270, 120, 70));
    EXPECT_EQ(aHidden, 0);

    b->showInView(host.view, QSizeF(140, 90));
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(aHidden, 1);
    EXPECT_EQ(BasePopWindow::currentPopWindow(), b.get());
    // Below the view's bottom edge, centred on its left edge.
    EXPECT_EQ(ui::frame(b.get()), QRectF(200 + 100 - 70, 200 + 150 - 90, 140, 90));

    // Clicks inside keep it; a right click elsewhere too; a left click elsewhere hides it, once.
    uievents::click(b.get(), QPointF(10, 10));
    uievents::click(&other, QPointF(5, 5), Qt::RightButton);
    EXPECT_TRUE(b->isVisible());
    uievents::click(&other, QPointF(5, 5));
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(bHidden, 1);
    EXPECT_EQ(BasePopWindow::currentPopWindow(), nullptr);

    // Resizing any window hides it.
    a->showInWindow(&host.window, QRectF(250, 260, 120, 70));
    other.resize(130, 90);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !a->isVisible(); }, 2));
    EXPECT_EQ(aHidden, 2);
    EXPECT_EQ(preview, (std::vector<bool>{false, false, true, false, true, false, true}));
    BasePopWindow::setMediaSourcePreEnabledHandler(nullptr);
}

TEST(AlertWindow, SizePlacementAndOneAnswer)
{
    BubbleHost host;
    auto alert = AlertWindow::window();
    alert->setAlertString(QStringLiteral("The export finished."));
    const QSizeF fitted = uikit::sizeThatFits(alert->alertLbl(), QSizeF(300, qInf()));
    EXPECT_EQ(alert->width(), int(fitted.width() + 32));
    EXPECT_EQ(alert->height(), int(32 + 15 + fitted.height() + 5 + 15 + 18));
    EXPECT_FALSE(alert->titleLbl()->isVisible());
    EXPECT_GE(alert->moreBtn()->width(), 40);
    EXPECT_EQ(alert->moreBtn()->height(), 32);
    alert->setDoneBtnTitle(std::nullopt);
    EXPECT_EQ(alert->moreBtn()->width(), 40);

    std::vector<bool> answers;
    alert->setHander([&](bool done) { answers.push_back(done); });
    alert->showForView(host.view);
    const QRectF r = BubbleWindow::viewRectOnScreen(host.view);
    const QRectF frame = ui::frame(alert.get());
    // Centred over the view to the whole pixel a window has (the text's width, and so
    // whether the half is exact, depends on the machine's interface font).
    EXPECT_EQ(frame, QRectF(std::lround(r.center().x() - alert->width() / 2.0), r.y() - alert->height(),
                            alert->width(), alert->height()));
    EXPECT_FALSE(alert->markIV()->isMirrored());
    EXPECT_EQ(alert->pWindow(), &host.window);
    EXPECT_EQ(AlertWindow::currentAlertWindow(), alert.get());

    // The done button answers true once; nothing more comes afterwards.
    alert->moreBtn()->click();
    alert->hidden();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(AlertWindow::currentAlertWindow(), nullptr);

    // A second alert hides the first, which answers false; the timer hides the second.
    auto second = AlertWindow::window();
    second->setAlertString(QStringLiteral("Saved."));
    int secondAnswers = 0;
    second->setHander([&](bool done) {
        EXPECT_FALSE(done);
        ++secondAnswers;
    });
    alert->setHander([&](bool done) { answers.push_back(done); });
    alert->setEnabledAutoHidden(false);
    alert->showForView(host.view);
    second->setAutoHiddenTimeInterval(0);
    second->showForView(host.view);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !second->isVisible(); }, 2));
    EXPECT_EQ(secondAnswers, 1);
}

TEST(AlertWindow, GoesAboveWhenTheScreenBottomIsReached)
{
    // The view's bottom edge sits exactly one bubble height above the visible bottom.
    auto alert = AlertWindow::window();
    alert->setTitleString(std::nullopt);
    alert->setAlertString(QStringLiteral("Near the bottom"));
    const QRectF visible = ui::visibleFrame(nullptr);
    BubbleHost host(QRectF(100, visible.y() + alert->height() - 150, 500, 300));
    ASSERT_EQ(BubbleWindow::viewRectOnScreen(host.view).y() - alert->height(), visible.y());
    alert->showForView(host.view);
    const QRectF r = BubbleWindow::viewRectOnScreen(host.view);
    EXPECT_TRUE(alert->markIV()->isMirrored());
    EXPECT_EQ(ui::frame(alert.get()).y(), r.y() + r.height());
    // The empty title still takes its row.
    EXPECT_TRUE(alert->titleLbl()->isVisibleTo(alert.get()));
    alert->hiddenWithNoResponse();
}

TEST(AlertActionWindow, HeightFollowsTheActionAndClicksHide)
{
    BubbleHost host;
    auto bubble = AlertActionWindow::window();
    const int before = bubble->width() - bubble->alertLbl()->width();
    bubble->setAlertString(QStringLiteral("Screen recording needs permission"));
    EXPECT_EQ(bubble->height(), 75);
    const QFontMetricsF metrics(bubble->alertLbl()->font());
    EXPECT_NEAR(bubble->width(), before + metrics.boundingRect(QStringLiteral("Screen recording needs permission")).width() + 4, 1);
    int more = 0, hides = 0;
    bubble->setMoreHander([&] { ++more; });
    EXPECT_EQ(bubble->height(), 100);
    EXPECT_FALSE(bubble->moreBtn()->isHidden());
    bubble->setHander([&] { ++hides; });

    bubble->showForView(host.view);
    bubble->moreBtn()->click();
    EXPECT_EQ(more, 1);
    // The click's release in the application hides it.
    uievents::release(&host.window, QPointF(3, 3));
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(hides, 1);
    uievents::release(&host.window, QPointF(3, 3));
    EXPECT_EQ(hides, 1);
    bubble->setMoreHander(nullptr);
    EXPECT_EQ(bubble->height(), 75);
}

TEST(GuideStringAlertWindow, OffsetArrowAndPressesOutside)
{
    BubbleHost host;
    auto guide = GuideStringAlertWindow::alertWindow();
    const QString text = QStringLiteral("The export size may be any size between the two limits shown here.");
    guide->setTitleString(text);
    const QRectF used = QFontMetricsF(guide->infoLbl()->font()).boundingRect(QRectF(0, 0, 140, 1e7), Qt::TextWordWrap, text);
    EXPECT_EQ(guide->width(), 160);
    EXPECT_EQ(guide->height(), int(std::ceil(used.height()) + 22));
    EXPECT_GT(used.height(), 1.5 * QFontMetricsF(guide->infoLbl()->font()).height());

    int hides = 0;
    guide->setHiddenHandle([&] { ++hides; });
    guide->showForView(host.view, -40);
    const QRectF r = BubbleWindow::viewRectOnScreen(host.view);
    const QRectF frame = ui::frame(guide.get());
    EXPECT_EQ(frame.x(), r.center().x() - 80 + 40);
    // The arrow's middle stays over the view's middle.
    const QRectF arrow = ui::frame(guide->arrowImg());
    EXPECT_EQ(frame.x() + arrow.center().x(), r.center().x());

    // A press inside the panel keeps it; its release hides it.
    uievents::press(guide->contendView(), QPointF(20, 10));
    EXPECT_TRUE(guide->isVisible());
    uievents::release(guide->contendView(), QPointF(20, 10));
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(hides, 1);

    // A press outside hides it at once.
    guide->showForView(host.view);
    uievents::press(&host.window, QPointF(2, 2));
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(hides, 2);

    // Another guide bubble takes the place of the first.
    auto other = GuideStringAlertWindow::alertWindow();
    other->setTitleString(QStringLiteral("Noise"));
    guide->showForView(host.view);
    other->showForView(host.view);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(GuideStringAlertWindow::currentGuideStringAlertWindow(), other.get());
    EXPECT_EQ(hides, 3);
}
