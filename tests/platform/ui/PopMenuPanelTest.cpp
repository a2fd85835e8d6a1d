// The shared pop-up menu body: each kind of menu keeps its own "shown now"
// record, and a menu that would run past the screen's right edge ends where
// its view ends, also on a screen that does not start at 0.

#include "platform/ui/PopMenuEntry.h"
#include "platform/ui/PopMenuPanel.h"
#include "platform/ui/PopMenuRows.h"

#include <gtest/gtest.h>

namespace {

template <int Kind>
class KindMenu : public ui::PopMenuPanel {
public:
    KindMenu() : ui::PopMenuPanel(slot(), Kind == 1) {}
    static QPointer<ui::PopMenuPanel>& slot()
    {
        static QPointer<ui::PopMenuPanel> current;
        return current;
    }

protected:
    ui::PopMenuRow* makeRow() override { return new ui::PopMenuRow(QStringLiteral("edit_ic_right_white")); }
    ui::PopMenuHeader* makeHeader() override { return new ui::PopMenuHeader; }
};

} // namespace

TEST(PopMenuPanel, EachKindKeepsItsOwnShownMenu)
{
    QWidget window;
    window.resize(320, 240);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(30, 20, 90, 22);
    window.show();
    KindMenu<1> a1, a2;
    KindMenu<2> b;
    const QVariantList rows{ui::popmenu::itemForTitle(QStringLiteral("x"), {}, false, true, {})};
    for (ui::PopMenuPanel* menu : {static_cast<ui::PopMenuPanel*>(&a1), static_cast<ui::PopMenuPanel*>(&a2),
                                   static_cast<ui::PopMenuPanel*>(&b)})
        menu->setItems(rows);
    int a1Hidden = 0;
    a1.setHiddenHander([&](ui::PopMenuPanel*) { ++a1Hidden; });
    a1.showInView(anchor);
    b.showInView(anchor);
    EXPECT_EQ(KindMenu<1>::slot(), &a1);
    EXPECT_EQ(KindMenu<2>::slot(), &b);
    a2.showInView(anchor);
    EXPECT_EQ(a1Hidden, 1) << "a second menu of the kind hides the first";
    EXPECT_EQ(KindMenu<1>::slot(), &a2);
    a2.hidden();
    EXPECT_EQ(KindMenu<1>::slot(), nullptr);
    EXPECT_EQ(KindMenu<2>::slot(), &b);
    b.hidden();
    // No view: nothing shows.
    a1.showInView(nullptr);
    EXPECT_FALSE(a1.isVisible());
}

TEST(PopMenuPanel, HeadersFollowEditingOnlyWhereTheKindSaysSo)
{
    KindMenu<1> follows;
    KindMenu<2> stays;
    const QVariantList items{ui::popmenu::groupForGroupTitle(
        QStringLiteral("G"), {ui::popmenu::itemForTitle(QStringLiteral("r"), {}, false, true, {})})};
    for (ui::PopMenuPanel* menu : {static_cast<ui::PopMenuPanel*>(&follows), static_cast<ui::PopMenuPanel*>(&stays)}) {
        menu->setItems(items);
        menu->setEditEnable(false);
        menu->setEditEnable(true);
        EXPECT_TRUE(qobject_cast<ui::PopMenuRow*>(menu->viewForRow(1))->editEnable());
    }
    EXPECT_TRUE(qobject_cast<ui::PopMenuHeader*>(follows.viewForRow(0))->editEnable());
    EXPECT_FALSE(qobject_cast<ui::PopMenuHeader*>(stays.viewForRow(0))->editEnable());
}

TEST(PopMenuPanel, AboveTheViewItEndsAtTheScreensRightEdge)
{
    // A second screen to the right of the first: its visible frame starts at x 1000.
    const QRectF screen(1000, 0, 700, 500);
    // 60 points below the view: the 150-high menu goes above it.
    const QRectF fits = ui::PopMenuPanel::frameForView(QRectF(1300, 60, 90, 24), screen, 170, 150, 0);
    EXPECT_EQ(fits, QRectF(1300, 84, 171, 150)) << "inside the screen it stays left-aligned with the view";
    const QRectF edge = ui::PopMenuPanel::frameForView(QRectF(1560, 60, 90, 24), screen, 170, 150, 0);
    EXPECT_EQ(edge, QRectF(1479, 84, 171, 150));
}
