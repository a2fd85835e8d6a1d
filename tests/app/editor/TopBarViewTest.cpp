// The editor's top bar: tabs that close when clicked open, the aspect
// pop-up's types, the viewer switch and the export button's reports.

#include "editor/TopBarView.h"

#include "uikit/BasePopView.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives a real TopBarView through clicks, synthetic drag events and direct calls, and catches
// what it reports in lambdas set on its handlers. Each test builds its own bar, so no state passes
// between them. A source report pairs the tab now open, 0 for none, with whether a click caused
// it; setting the tab in code stays silent. The drag test also needs the event loop pumped,
// because a tab opens only after a wait.
TEST(TopBarView, TabsReportAndCloseWhenClickedOpen)
{
    TopBarView bar;
    bar.resize(1300, TopBarView::kHeight);
    std::vector<std::pair<int, bool>> reports;
    bar.sourceHander = [&](int type, bool clicked) { reports.emplace_back(type, clicked); };
    bar.setSourceType(1);
    EXPECT_TRUE(bar.colorLineView()->isVisibleTo(&bar));
    EXPECT_EQ(bar.colorLineView()->x(), bar.tabButton(1)->x());
    // The line starts at the tab's left edge and is 6 pixels wider, so the whole overhang lies on
    // the right.
    EXPECT_EQ(bar.colorLineView()->width(), bar.tabButton(1)->width() + 6);
    EXPECT_TRUE(reports.empty()) << "setting the tab in code reports nothing";

    bar.tabButton(3)->click();
    EXPECT_EQ(bar.sourceType(), 3);
    EXPECT_EQ(bar.colorLineView()->x(), bar.tabButton(3)->x());
    EXPECT_EQ(bar.tabButton(3)->findChildren<QLabel*>().front()->property("imageName").toString(),
              QStringLiteral("ic_big_navigationbar_select_3"));
    bar.tabButton(3)->click();
    EXPECT_EQ(bar.sourceType(), 0);
    EXPECT_FALSE(bar.colorLineView()->isVisibleTo(&bar));
    // The second click reports the state it leads to, not the tab clicked: tab 3 closing arrives
    // as {0, true}.
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{3, true}, {0, true}}));
}

TEST(TopBarView, ADragRestingOverATabOpensItAndOnePassingOverDoesNot)
{
    TopBarView bar;
    bar.resize(1300, TopBarView::kHeight);
    bar.setSourceType(2);
    std::vector<std::pair<int, bool>> reports;
    bar.sourceHander = [&](int type, bool clicked) { reports.emplace_back(type, clicked); };
    QMimeData payload;
    payload.setText(QStringLiteral("{}"));
    // Aims at the centre of the tab and delivers the event at once, which lets it live on the
    // stack. No event loop runs between two calls, so a wait begun by one cannot end before the
    // next.
    const auto send = [&](QEvent::Type type, int tab) {
        const QPoint at = bar.tabButton(tab)->geometry().center();
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&bar, &event);
            return event.dropAction();
        }
        QDragMoveEvent event(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &event);
        return event.dropAction();
    };
    // Over Effects, then on to Media before the wait is out: only Media opens.
    send(QEvent::DragEnter, 3);
    EXPECT_EQ(send(QEvent::DragMove, 1), Qt::IgnoreAction) << "the bar takes no drop";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !reports.empty(); }, 5));
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_EQ(bar.sourceType(), 1);
    // Resting over the open tab, or passing over another and leaving, opens nothing.
    send(QEvent::DragMove, 3);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&bar, &leave);
    // pumpMainFor takes seconds, hence the division. Twice the spring delay is long enough for a
    // wait that had survived the leave to fire and show up as a second report.
    testsupport::pumpMainFor(2 * TopBarView::kSpringDelayMs / 1000.0);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(bar.sourceType(), 1);
}

TEST(TopBarView, AspectPopUpOffersSixShapesAndSelectsNoneForOthers)
{
    TopBarView bar;
    const QStringList items = bar.aspectPop()->items();
    EXPECT_EQ(items, (QStringList{"Custom", "16:9", "9:16", "1:1", "4:3", "21:9"}));
    std::vector<qint64> chosen;
    bar.aspectHander = [&](qint64 type) { chosen.push_back(type); };
    bar.aspectChosen(int(items.indexOf(QStringLiteral("Custom"))));
    bar.aspectChosen(int(items.indexOf(QStringLiteral("21:9"))));
    bar.aspectChosen(int(items.indexOf(QStringLiteral("9:16"))));
    // Aspect types are not item positions: Custom is item 0 but type 12, 21:9 is item 5 but type
    // 10, and 9:16 is item 2 but type 3.
    EXPECT_EQ(chosen, (std::vector<qint64>{12, 10, 3}));
    EXPECT_EQ(bar.aspectType(), 3);
    EXPECT_EQ(bar.aspectPop()->title(), QStringLiteral("9:16"));

    // "Original" and "3:4" have no item: none is shown, never a neighbour's.
    for (qint64 type : {qint64(0), qint64(5), qint64(7)}) {
        bar.setAspectType(type);
        EXPECT_EQ(bar.aspectIndex(), -1) << type;
        EXPECT_TRUE(bar.aspectPop()->title().isEmpty()) << type;
    }
    // A type with an item brings the title back after the empty ones.
    bar.setAspectType(4);
    EXPECT_EQ(bar.aspectPop()->title(), QStringLiteral("4:3"));

    // Types 0 and 5 make the round trip through their titles although the pop-up has no item for
    // them. Type 0 is also the answer for an unknown title such as 2:1, so it cannot tell the two
    // apart.
    for (qint64 type : {0, 1, 2, 3, 4, 5, 10, 12})
        EXPECT_EQ(TopBarView::aspectTypeForTitle(TopBarView::titleForAspectType(type)), type);
    EXPECT_EQ(TopBarView::aspectTypeForTitle(QStringLiteral("2:1")), 0);
    EXPECT_TRUE(TopBarView::titleForAspectType(6).isEmpty());
}

TEST(TopBarView, ViewerSwitchAndExportReport)
{
    TopBarView bar;
    std::vector<bool> checks;
    int exports = 0;
    bar.checkHander = [&](bool on) { checks.push_back(on); };
    bar.exportHander = [&] { ++exports; };
    EXPECT_FALSE(bar.isExpand());
    EXPECT_FALSE(bar.exportEnabled());
    bar.checkBtn()->click();
    bar.checkBtn()->click();
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
    // The dimmed button still reports; the editor decides.
    bar.exportBtn()->click();
    bar.setExportEnabled(true);
    bar.exportBtn()->click();
    // One click came before enabling and one after. QPushButton ignores click() when the widget
    // itself is disabled, so the dimming has to leave the widget enabled for the count to reach 2.
    EXPECT_EQ(exports, 2);
}

} // namespace
