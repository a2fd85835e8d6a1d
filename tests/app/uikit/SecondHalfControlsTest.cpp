/*
 * Drives small controls and bubble windows through setters, synthetic mouse and key events and
 * event-loop pumping, then checks geometry, values and the sequence of handler calls. Handlers
 * append to local vectors or counters, which pins down the order and number of reports as well as
 * the final state. Rectangles read through ui::frame are y-up, so a smaller y is lower on screen,
 * while positions given to uievents are in the widget's own y-down coordinates. Work that the
 * controls put off, such as deletion or hiding, shows up after posted events are sent or the loop
 * is pumped.
 */
#include "uikit/FileNotFoundWindow.h"
#include "uikit/FloatInputView.h"
#include "uikit/HelpAlertWindow.h"
#include "uikit/TLAlertView.h"
#include "uikit/TextFieldFormatter.h"
#include "uikit/YVMoveView.h"
#include "uikit/YVMoveWindow.h"
#include "uikit/ZStepSlider.h"

#include "platform/ui/BottomLeftFrame.h"
#include "support/TestSupport.h"

#include "UiEvents.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

TEST(TLAlertView, CentredBoxThatGoesAfterItsTime)
{
    QWidget window;
    window.resize(500, 300);
    auto* child = new QWidget(&window);
    // QPointer turns null once the toast has been destroyed, which is how the checks below see
    // that it is gone.
    QPointer<TLAlertView> toast = TLAlertView::alertView();
    toast->showFromView(child, QStringLiteral("Done"));
    EXPECT_EQ(toast->parentWidget(), &window);
    // The 200 x 60 box is centred in the child's window, not in the child: (500 - 200) / 2 = 150
    // and (300 - 60) / 2 = 120.
    EXPECT_EQ(toast->geometry(), QRect(150, 120, 200, 60));

    // A narrow host wraps the text, 10 points from both sides.
    QWidget narrow;
    narrow.resize(220, 200);
    QPointer<TLAlertView> wrapped = TLAlertView::alertView();
    wrapped->showInView(&narrow, QStringLiteral("Rename failed. Another file with the same name already exists."));
    EXPECT_EQ(wrapped->x(), 10);
    // 220 less 10 on the left and 10 on the right leaves 200.
    EXPECT_EQ(wrapped->width(), 200);
    EXPECT_GT(wrapped->height(), 40);
    EXPECT_EQ(wrapped->titleField()->height() + 10, wrapped->height());

    // A window on screen given as the view: the toast lies over its content.
    QWidget shown;
    shown.resize(400, 200);
    shown.show();
    QPointer<TLAlertView> onWindow = TLAlertView::alertView();
    onWindow->showFromView(&shown, QStringLiteral("Not imported"));
    // Had the toast asked for its own deletion, this would carry it out, so the null check after
    // it means something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(onWindow.isNull());
    EXPECT_EQ(onWindow->parentWidget(), &shown);
    EXPECT_TRUE(onWindow->isVisible());

    // A view outside any window shows nothing.
    QWidget loose;
    // Like the widget before it, this one has no parent, but it was never shown, so there is no
    // window on screen to lie over.
    QPointer<TLAlertView> none = TLAlertView::alertView();
    none->showFromView(&loose, QStringLiteral("x"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(none.isNull());

    // Each toast is due to go 3.5 s after it was shown; run the clock forward.
    for (TLAlertView* shown : {toast.data(), wrapped.data()}) {
        // The timer is found by its object name, so renaming it in the control breaks this lookup.
        auto* removal = shown->findChild<QTimer*>(QStringLiteral("removal"));
        ASSERT_TRUE(removal);
        EXPECT_TRUE(removal->isActive());
        EXPECT_EQ(removal->interval(), 3500);
        // Restarting with 0 makes the timeout due on the next loop pass, which spares the test the
        // real 3.5 s wait.
        removal->start(0);
    }
    // A zero timer still needs the event loop, so nothing is deleted inside start().
    EXPECT_FALSE(toast.isNull());
    EXPECT_TRUE(testsupport::pumpMainUntil([&] {
        // Deletions are sent by hand because Qt's processEvents leaves DeferredDelete events in
        // the queue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return toast.isNull() && wrapped.isNull();
    }, 1.5));
}

TEST(FileNotFoundWindow, LaysOutFromItsDictionary)
{
    auto window = FileNotFoundWindow::window();
    EXPECT_EQ(window->size(), QSize(530, 186));
    // Before a dictionary arrives, the confirm button is the one button on show.
    EXPECT_TRUE(window->cancelBtn()->isHidden());
    EXPECT_FALSE(window->openBtn()->isHidden());
    EXPECT_TRUE(window->otherBtn()->isHidden());

    // A button follows its key's text: Cancel appears because it gets a title, while the empty
    // string keeps the other button hidden.
    window->updateInfoDict({{QStringLiteral("AlertWindowTitleKey"), QStringLiteral("Note")},
                            {QStringLiteral("AlertWindowSubTitleKey"), QStringLiteral("Are you sure to quit the schedule recording?")},
                            {QStringLiteral("AlertWindowCancelBtnKey"), QStringLiteral("Cancel")},
                            {QStringLiteral("AlertWindowConfirmBtnKey"),
                             QStringLiteral("Exit and keep every clip recorded so far")},
                            {QStringLiteral("AlertWindowOtherBtnKey"), QString()}});
    EXPECT_FALSE(window->cancelBtn()->isHidden());
    EXPECT_TRUE(window->otherBtn()->isHidden());
    // Cancel ends at 268 + 111 = 379, which leaves a gap of 12 before the confirm button at 391.
    EXPECT_EQ(ui::frame(window->cancelBtn()), QRectF(268, 28, 111, 32));
    const QRectF confirm = ui::frame(window->openBtn());
    EXPECT_EQ(confirm.x(), 391);
    // 111 is a minimum width here: a longer title widens the button to the right while its left
    // edge and height stay.
    EXPECT_GT(confirm.width(), 111);
    EXPECT_EQ(confirm.height(), 32);

    std::vector<unsigned> results;
    window->setOperationHandle([&](FileNotFoundWindow*, unsigned r) { results.push_back(r); });
    window->cancelBtn()->click();
    window->openBtn()->click();
    // The handler gets 0 for cancel and 1 for confirm, in click order.
    EXPECT_EQ(results, (std::vector<unsigned>{0, 1}));

    QString longText;
    for (int i = 0; i < 12; ++i)
        longText += QStringLiteral("A sentence that goes on. ");
    // Twelve copies of 25 characters make 300, too long for the standard height of 186, so the
    // window has to grow. A dictionary with just the subtitle key is accepted.
    window->updateInfoDict({{QStringLiteral("AlertWindowSubTitleKey"), longText}});
    EXPECT_GT(window->height(), 186);
}

TEST(FloatInputView, ClampsStepsAndDrags)
{
    FloatInputView view;
    view.resize(70, 22);
    std::vector<int> states;
    // The codes seen below are 0 when a press arms a drag, 1 for a drag step and 2 for a finished
    // change.
    view.setUpdateHandle([&](FloatInputView*, int s) { states.push_back(s); });

    // Disabled: keys and presses do nothing.
    view.setMaxValue(10);
    view.setCurrentValue(5);
    uievents::key(view.inputTF(), QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(view.currentValue(), 5);
    // The empty list also shows that setCurrentValue() from code does not call the handler.
    EXPECT_TRUE(states.empty());

    view.setEnabled(true);
    view.setEditEnabled(true);
    view.inputTF()->setText(QStringLiteral("10.5"));
    // QLineEdit::setText() does not emit editingFinished, so the end of typing is signalled by
    // hand. 10.5 is then cut to the maximum 10 and rewritten with two decimals.
    emit view.inputTF()->editingFinished();
    EXPECT_EQ(view.inputTF()->text(), QStringLiteral("10.00"));
    EXPECT_EQ(view.currentValue(), 10);
    view.inputTF()->clear();
    emit view.inputTF()->editingFinished();
    // Empty text counts as 0 and does not bring back the previous value.
    EXPECT_EQ(view.currentValue(), 0);

    // An up-arrow click at the maximum: 2 (the step), 0 (armed), 2 at release.
    states.clear();
    view.setCurrentValue(10);
    const QRect arrows = view.arrowBGView()->geometry();
    // Two points below the top edge falls in the upper half of the arrow area, which means a step
    // up.
    const QPointF up(arrows.center().x(), arrows.top() + 2);
    uievents::press(&view, up);
    uievents::release(&view, up);
    // The step is still reported although the maximum holds the value at 10.
    EXPECT_EQ(view.currentValue(), 10);
    EXPECT_EQ(states, (std::vector<int>{2, 0, 2}));

    // Arrows hidden: a press arms a drag without stepping; one point is one step.
    view.setHideArrowImage(true);
    view.setMaxValue(40);
    view.setCurrentValue(10);
    states.clear();
    uievents::press(&view, up);
    uievents::drag(&view, up + QPointF(37, 0));
    // 10 + 37 = 47 is cut to the maximum of 40.
    EXPECT_EQ(view.currentValue(), 40);
    uievents::drag(&view, up);
    // Returning to the press point gives 10 again, not 40 - 37 = 3. The value follows the whole
    // offset from the press, so the part cut off at the maximum is not lost on the way back.
    EXPECT_EQ(view.currentValue(), 10);
    uievents::release(&view, up);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 1, 2}));

    // Shift-Down at 5 with minimum 0 gives 0, clamped before it shows.
    view.setCurrentValue(5);
    uievents::key(view.inputTF(), QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.currentValue(), 0);
    EXPECT_EQ(view.inputTF()->text(), QStringLiteral("0.00"));

    // Percent mode shows whole percentages; a negative minimum lets the minus sign in.
    view.setIsPercentMode(true);
    view.setCurrentValue(0.5);
    EXPECT_EQ(view.inputTF()->text(), QStringLiteral("50%"));
    // percentValue() is separate from the current value: it reads 0.1 while the value is 0.5.
    EXPECT_DOUBLE_EQ(view.percentValue(), 0.1);
    view.setIsPercentMode(false);
    view.setMinValue(-20);
    EXPECT_TRUE(view.sizeFieldFormatter()->isPartialStringValid(QStringLiteral("-12")));
    view.setMinValue(0);
    // The same text is refused once the minimum is back at 0, so the formatter has to follow later
    // changes of the minimum too.
    EXPECT_FALSE(view.sizeFieldFormatter()->isPartialStringValid(QStringLiteral("-12")));
}

TEST(ZStepSlider, StepCentresAndChoices)
{
    ZStepSlider slider;
    slider.resize(215, 40);
    slider.setNumberOfStep(1);
    // Dots are spread over count - 1 gaps, so a count of 1 would leave no gap and is raised to 2.
    EXPECT_EQ(slider.numberOfStep(), 2);
    slider.setNumberOfStep(4);
    slider.setMargin(5);
    slider.setIndex(7);
    // The slider is never shown, so the test asks for the layout itself before reading the
    // rectangles.
    slider.layoutSteps();
    ASSERT_EQ(slider.stepRectArray().size(), 4u);
    // The track is 215 - 2 x 5 = 205 long and has three gaps of 68.333, which puts the dots at 5,
    // 73.333, 141.667 and 210.
    const double centres[] = {5, 73.333333, 141.666667, 210};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(slider.stepRectArray()[size_t(i)].center().x(), centres[i], 1e-4);
    // Index 7 is beyond the four steps and was cut to the last one, 3.
    EXPECT_EQ(slider.index(), 3);
    EXPECT_NEAR(slider.thumbCenter().x(), 210, 1e-9);

    std::vector<std::string> calls;
    slider.currentSlectedValue = [&](float, qint64 i) { calls.push_back("short " + std::to_string(i)); };
    slider.stepsliderCurrentSlectedValue = [&](ZStepSlider*, float, qint64 i) { calls.push_back("long " + std::to_string(i)); };
    // A tap on the second dot (y down for the events: the track lies in the middle).
    uievents::press(&slider, QPointF(73, 20));
    uievents::release(&slider, QPointF(74, 20));
    EXPECT_EQ(slider.index(), 1);
    // Both handlers run once for the tap, the short one first.
    EXPECT_EQ(calls, (std::vector<std::string>{"short 1", "long 1"}));

    // A drag released halfway between dots 1 and 2 chooses the left one.
    calls.clear();
    uievents::press(&slider, QPointF(73, 20));
    uievents::drag(&slider, QPointF(107.5, 20));
    uievents::release(&slider, QPointF(107.5, 20));
    EXPECT_EQ(slider.index(), 1);
    EXPECT_NEAR(slider.thumbCenter().x(), 73.333333, 1e-4);
    // The chosen index is 1 as before, yet both handlers run: a finished drag reports even without
    // a change.
    EXPECT_EQ(calls.size(), 2u);

    // A tap outside every hit area reports nothing.
    calls.clear();
    uievents::press(&slider, QPointF(107, 2));
    uievents::release(&slider, QPointF(107, 2));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(slider.index(), 1);
    // Neither handler runs for a change made from code. The index check at the end of the disabled
    // case still finds 1, so 9 is ignored here, whereas setIndex() cut 7 to the last step.
    slider.resetDotWithIndex(9);
    EXPECT_TRUE(calls.empty());

    // Disabled, nothing moves.
    slider.setSliderEnabled(false);
    uievents::press(&slider, QPointF(210, 20));
    uievents::release(&slider, QPointF(210, 20));
    EXPECT_EQ(slider.index(), 1);

    // Continuous mode with a zero maximum divides by nothing.
    ZStepSlider continuous;
    continuous.resize(200, 30);
    continuous.setType(0);
    continuous.setMaximumValue(0);
    continuous.layoutSteps();
    EXPECT_EQ(continuous.ChangeX(), 20);
    continuous.setMaximumValue(4);
    continuous.valueChangeForX(60);
    // The result fits a track from 20 to 180 in the width of 200: (60 - 20) / 160 x 4 = 1.
    EXPECT_DOUBLE_EQ(continuous.value(), 1);
}

namespace {

// A 200 x 150 window at (200, 300) inside a 1000 x 700 visible area, with every reported frame
// recorded. The size limits are left at the window's defaults, which the tests show as 100 x 75
// and 300 x 225.
struct MoveFixture {
    MoveFixture()
    {
        window.setVisableRect(QRectF(0, 0, 1000, 700));
        ui::setFrame(&window, QRectF(200, 300, 200, 150));
        // The handler captures this, so the fixture has to stay where it was built.
        window.setMoveHander([this](YVMoveWindow*, const QRectF& f) { frames.push_back(f); });
    }
    // Drags from a point of the window's own y-up coordinates by an offset.
    void drag(QPointF from, QPointF by)
    {
        // In y-up coordinates topLeft() is the lower left corner, so adding the offset gives the
        // grab point on screen. The frame is read afresh, which lets one test drag several times.
        const QPointF start = ui::frame(&window).topLeft() + from;
        window.beginDrag(start);
        window.dragTo(start + by);
    }
    YVMoveWindow window;
    std::vector<QRectF> frames;
};

} // namespace

TEST(YVMoveWindow, CornersHoldTheRatioWithinTheSizes)
{
    // Pulling the right-bottom corner keeps the top edge at 300 + 150 = 450. At the maximum height
    // the lower edge is 450 - 225 = 225, at the minimum 450 - 75 = 375, and for the small drag 450
    // - 180 = 270.
    struct Case {
        QPointF by;
        QRectF expected;
    } cases[] = {
        {QPointF(500, -500), QRectF(200, 225, 300, 225)}, // far out: the maximum, the left-top corner stays
        {QPointF(-500, 500), QRectF(200, 375, 100, 75)},  // far in: the minimum
        {QPointF(40, -30), QRectF(200, 270, 240, 180)},
    };
    for (const Case& c : cases) {
        MoveFixture f;
        f.drag(QPointF(197, 3), c.by); // the right-bottom corner
        EXPECT_EQ(ui::frame(&f.window), c.expected) << c.by.x();
        // One dragTo() gives one report, also where a limit cut the size.
        EXPECT_EQ(f.frames.size(), 1u);
    }
}

TEST(YVMoveWindow, EdgesMovesAndSettings)
{
    // An edge handle is off by default: the press moves the window.
    MoveFixture f;
    f.drag(QPointF(197, 75), QPointF(30, 10));
    EXPECT_EQ(ui::frame(&f.window), QRectF(230, 310, 200, 150));

    // Free resizing follows the right edge up to the visible edge, beyond the maximum.
    MoveFixture free;
    // Two zeros switch the ratio off, unlike a pair with a single zero, which is refused further
    // down.
    free.window.setAspectRatio(QSizeF(0, 0));
    free.window.setEnableDragType(421 | 64);
    free.drag(QPointF(197, 75), QPointF(2000, 0));
    // The right edge stops at 200 + 800 = 1000, the end of the visible area.
    EXPECT_EQ(ui::frame(&free.window), QRectF(200, 300, 800, 150));
    // The window is now 800 wide, so its right edge is grabbed at 797. The minimum width of 100
    // still holds without a ratio.
    free.drag(QPointF(797, 75), QPointF(-2000, 0));
    EXPECT_EQ(ui::frame(&free.window).width(), 100);

    // A ratio with one zero part is refused.
    f.window.setAspectRatio(QSizeF(0, 3));
    EXPECT_EQ(f.window.aspectRatio(), QSizeF(100, 75));

    // The room for a left-moving corner counts from the visible rectangle's left edge.
    MoveFixture room;
    room.window.setVisableRect(QRectF(150, 0, 850, 700));
    room.drag(QPointF(3, 147), QPointF(-300, 300)); // left-top corner, out
    const QRectF grown = ui::frame(&room.window);
    // The right edge must stay at 200 + 200 = 400, so with the visible area starting at 150 the
    // width can reach 250, less than the usual maximum of 300.
    EXPECT_EQ(grown.left() + grown.width(), 400);
    EXPECT_GE(grown.left(), 150);
    // The ratio is 4:3 up to rounding: 250 x 188 would give 750 against 752, within the tolerance.
    EXPECT_NEAR(grown.width() * 3, grown.height() * 4, 4);

    // A move stays inside; with moving off nothing happens.
    MoveFixture clamp;
    clamp.drag(QPointF(100, 75), QPointF(-900, -900));
    EXPECT_EQ(ui::frame(&clamp.window).topLeft(), QPointF(0, 0));
    clamp.window.setMoveEnable(false);
    clamp.drag(QPointF(100, 75), QPointF(50, 50));
    EXPECT_EQ(ui::frame(&clamp.window).topLeft(), QPointF(0, 0));
    // With moving off the proposed size is ignored and the current one comes back.
    EXPECT_EQ(clamp.window.windowWillResize(QSizeF(900, 10)), QSizeF(200, 150));
    clamp.window.setMoveEnable(true);
    // Width and height are limited separately, 900 to 300 and 10 to 75, without restoring the
    // ratio.
    EXPECT_EQ(clamp.window.windowWillResize(QSizeF(900, 10)), QSizeF(300, 75));
}

TEST(YVMoveView, StopsAtTheBorderAndReturnsTheRest)
{
    QWidget parent;
    parent.resize(400, 300);
    YVMoveView view(&parent);
    ui::setFrame(&view, QRectF(50, 40, 60, 30));
    view.setVisableRect(QRectF(0, 0, 400, 300));
    int reports = 0;
    view.setMoveHander([&](YVMoveView*, const QRectF&) { ++reports; });
    const QPointF rest = view.move(QPointF(500, -10));
    EXPECT_EQ(ui::frame(&view), QRectF(340, 30, 60, 30));
    // The view can go right as far as 400 - 60 = 340. That uses 290 of the 500 and hands back 210;
    // the 10 downwards fit entirely, so nothing is left of them.
    EXPECT_EQ(rest, QPointF(210, 0));
    EXPECT_EQ(reports, 1);

    // Dragging works only while moving is on.
    uievents::press(&view, QPointF(5, 5));
    uievents::drag(&view, QPointF(-45, 5));
    EXPECT_EQ(ui::frame(&view).x(), 340);
    view.setMoveEnable(true);
    uievents::press(&view, QPointF(5, 5));
    uievents::drag(&view, QPointF(-45, 5));
    // The pointer went from 5 to -45, so the view moves by -50, from 340 to 290.
    EXPECT_EQ(ui::frame(&view).x(), 290);
}

TEST(HelpAlertWindow, HeightWidthPlacementAndHiding)
{
    QWidget host;
    ui::setFrame(&host, QRectF(100, 200, 600, 300));
    auto* control = new QWidget(&host);
    ui::setFrame(control, QRectF(250, 150, 60, 24));
    host.show();

    auto help = HelpAlertWindow::window();
    // The space around the label is measured, not written as a number, so the width check below
    // does not depend on it.
    const int margins = help->width() - help->alertLbl()->width();
    help->setAlertString(std::nullopt);
    // A missing text becomes a single space, not an empty string.
    EXPECT_EQ(help->alertString(), QStringLiteral(" "));
    EXPECT_EQ(help->height(), 75);
    help->setAlertString(QStringLiteral("Choose the part of the screen to record."));
    const double text = std::ceil(QFontMetricsF(help->alertLbl()->font()).horizontalAdvance(help->alertString()));
    // The window is as wide as the text on one line, rounded up, plus 4 and the space around the
    // label.
    EXPECT_EQ(help->width(), int(text + 4 + margins));
    int more = 0, hides = 0;
    help->setMoreHander([&] { ++more; });
    // With a text and a "more" handler set, the bubble is 100 high, against 75 for the blank one.
    EXPECT_EQ(help->height(), 100);
    help->setHander([&] { ++hides; });

    help->showForView(control);
    const QRectF r = BubbleWindow::viewRectOnScreen(control);
    const QRectF frame = ui::frame(help.get());
    // Both rectangles are y-up, so this puts the bubble's upper edge on the control's lower edge:
    // it hangs below the control.
    EXPECT_EQ(frame.top() + frame.height(), r.top());
    EXPECT_NEAR(frame.center().x(), r.center().x(), 0.5);

    // A second bubble hides the first and calls its handler.
    auto other = HelpAlertWindow::window();
    other->setAlertString(QStringLiteral("Other"));
    other->showForView(control);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(hides, 1);
    // The class keeps track of one current bubble, and showing another replaces it.
    EXPECT_EQ(HelpAlertWindow::currentHelpAlertWindow(), other.get());

    // A press elsewhere hides it on the next turn.
    int otherHides = 0;
    other->setHander([&] { ++otherHides; });
    uievents::press(&host, QPointF(5, 5));
    // The press itself must not hide the bubble yet; that waits for the event loop, which the next
    // line pumps for up to a second.
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return !other->isVisible(); }, 1));
    EXPECT_EQ(otherHides, 1);
    (void)more;
}
