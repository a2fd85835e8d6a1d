/*
 * Checks the number fields: the formatter that judges a text while it is being typed, the input
 * view with its arrow area, and the view whose value is dragged. Synthetic mouse and key events go
 * in, and value, shown text and reported states are read back. Both views report 0 when a change
 * begins, 1 while it goes on and 2 when it ends. Tests that depend on edit options run the event
 * loop after setting them, before they send events or read the look.
 */
#include "uikit/SizeDragView.h"
#include "uikit/SizeInputView.h"
#include "uikit/TextFieldFormatter.h"

#include "support/TestSupport.h"

#include "UiEvents.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

TEST(TextFieldFormatter, AcceptsTextsThatCanStillReachTheRange)
{
    // A text passes if more typing could still bring it into the range. With 10 to 99, "5" passes
    // although it is too small, and "500" fails because further digits only make it larger. In the
    // same way "-30" fails against -10. A text with no digits yet, empty or a lone "-", passes.
    // The point allowed in "12.5" is refused in "5.0" once "%" is the special character.
    struct Case {
        const char* special;
        qint64 min, max;
        const char* text;
        bool accepted;
    } cases[] = {
        {"", 0, 100, "12.5", true},
        {"", 0, 100, "-3", false},
        {"", 0, 100, "1,5", false},
        {"", 50, 100, "", true},
        {"-", -10, 10, "-3", true},
        {"-", -10, 10, "-", true},
        {"-", -10, 10, "3-", true},
        {"-", -10, 10, "-30", false},
        {"%", 0, 100, "50%", true},
        {"%", 0, 100, "5.0", false},
        {"", 10, 99, "5", true},   // on its way to "50"
        {"", 10, 99, "5.", false}, // the point ends the whole number
        {"", 10, 99, "500", false},
        {"", 0, 3000000000LL, "2999999999", true}, // beyond 32 bits, read as it is
        {"", 0, 2147483647LL, "99999999999", false},
        {"]", 0, 100, "5]", true}, // a bracket stands for itself
        {"]", 0, 100, "5[", false},
        {"\\", 0, 100, "5\\", true},
    };
    for (const Case& c : cases) {
        TextFieldFormatter formatter;
        formatter.setIsOnlyNumber(true);
        formatter.setSpecialChart(QString::fromLatin1(c.special));
        formatter.setMinValue(c.min);
        formatter.setMaxValue(c.max);
        EXPECT_EQ(formatter.isPartialStringValid(QString::fromLatin1(c.text)), c.accepted) << c.text << " " << c.special;
    }
    TextFieldFormatter anything;
    // Without the number restriction the text is not judged at all.
    EXPECT_TRUE(anything.isPartialStringValid(QStringLiteral("abc")));
    // Twenty nines do not fit in 64 bits, so the result stops at the largest value and does not
    // wrap to a small or negative one that could pass a range check.
    EXPECT_EQ(TextFieldFormatter::leadingInteger(QStringLiteral("99999999999999999999")),
              std::numeric_limits<qint64>::max());
}

namespace {

// A view with a list of the states it reported. The handler captures the fixture itself, so the
// fixture must not be copied or moved.
struct InputFixture {
    InputFixture()
    {
        view.resize(90, 24);
        view.setValueHandle([this](SizeInputView*, unsigned state) { states.push_back(state); });
    }
    // A press in the upper or lower half of the arrow area.
    QPointF arrow(bool upper) const
    {
        // Qt's y grows downwards, so the upper half begins at top(). The geometry is read at each
        // call, because it is valid only for the view's present layout.
        const QRect area = view.arrowBGView()->geometry();
        return QPointF(area.center().x(), upper ? area.top() + 3 : area.bottom() - 3);
    }
    SizeInputView view;
    std::vector<unsigned> states;
};

} // namespace

TEST(SizeInputView, FormatsTheValue)
{
    // Format 1 shows whole numbers, 2 two decimals and 3 a percentage of a fraction, so 0.256
    // becomes 25.6 and then "26%". A negative value that rounds to zero loses its sign: -0.3 gives
    // "0" and -0.005 gives "0.00", while -0.01 keeps it.
    SizeInputView view;
    struct Case {
        unsigned format;
        double value;
        const char* text;
    } cases[] = {
        {1, -0.3, "0"},    {1, 0.7, "1"},      {1, -12.6, "-13"}, {2, -0.005, "0.00"},
        {2, -0.01, "-0.01"}, {2, 3.14159, "3.14"}, {3, 0.256, "26%"}, {3, 0.5, "50%"},
    };
    for (const Case& c : cases) {
        view.setValueFormat(c.format);
        view.setSize(c.value);
        EXPECT_EQ(view.inputTF()->text(), QString::fromLatin1(c.text)) << c.format << " " << c.value;
        // Rounding touches only the text; the value stays as it was set.
        EXPECT_EQ(view.size(), c.value);
    }
    view.setValueFormat(2);
    EXPECT_DOUBLE_EQ(view.percentValue(), 0.1);
    view.setValueFormat(3);
    EXPECT_DOUBLE_EQ(view.percentValue(), 0.01);
    EXPECT_EQ(view.sizeFieldFormatter()->specialChart(), QStringLiteral("%"));
}

TEST(SizeInputView, ClampsOnEveryPath)
{
    InputFixture f;
    f.view.setValueFormat(1);
    f.view.setMinSize(0);
    f.view.setMaxSize(100);
    f.view.setEditOptions(30);
    testsupport::pumpMainFor(0.01);

    // Arrow presses stop at the bounds.
    f.view.setSize(0);
    // A step down from 0 would give -1 and is held at 0. The press and the release are still
    // reported, so a handler must not take a report as proof of a change.
    uievents::press(&f.view, f.arrow(false));
    uievents::release(&f.view, f.arrow(false));
    EXPECT_EQ(f.view.size(), 0);
    f.view.setSize(100);
    uievents::press(&f.view, f.arrow(true));
    uievents::release(&f.view, f.arrow(true));
    EXPECT_EQ(f.view.size(), 100);
    EXPECT_EQ(f.states, (std::vector<unsigned>{0, 2, 0, 2}));

    // Shift-Up at 95 goes to 100; the keys act on release only, once however long held.
    f.states.clear();
    f.view.setSize(95);
    uievents::key(f.view.inputTF(), QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(f.view.size(), 95);
    // The last argument marks an auto-repeat. While a key is held, Qt can send repeated releases
    // too, and acting on them would step the value many times for one press.
    uievents::key(f.view.inputTF(), QEvent::KeyRelease, Qt::Key_Up, Qt::ShiftModifier, {}, true);
    EXPECT_EQ(f.view.size(), 95);
    uievents::key(f.view.inputTF(), QEvent::KeyRelease, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(f.view.size(), 100);
    uievents::key(f.view.inputTF(), QEvent::KeyRelease, Qt::Key_Down);
    // Without Shift the step is 1, from 100 to 99.
    EXPECT_EQ(f.view.size(), 99);
    EXPECT_EQ(f.states, (std::vector<unsigned>{0, 2, 0, 2}));

    // Typing past the upper bound of a percent field.
    f.states.clear();
    f.view.setValueFormat(3);
    // The bound of a percent field is a fraction: the typed 150 means 1.5, is cut to 1.0 and is
    // shown again as "100%".
    f.view.setMaxSize(1);
    f.view.inputTF()->setText(QString());
    // QLineEdit emits textEdited for typed keys but not for setText, so a real key comes first to
    // begin the edit and setText only fills in the rest.
    uievents::key(f.view.inputTF(), QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    f.view.inputTF()->setText(QStringLiteral("150"));
    emit f.view.inputTF()->editingFinished();
    EXPECT_DOUBLE_EQ(f.view.size(), 1.0);
    EXPECT_EQ(f.view.inputTF()->text(), QStringLiteral("100%"));
    EXPECT_EQ(f.states, (std::vector<unsigned>{0, 1, 2}));

    // A release after a press outside the arrow area does nothing.
    f.states.clear();
    uievents::press(&f.view, QPointF(5, 12));
    uievents::release(&f.view, QPointF(5, 12));
    EXPECT_TRUE(f.states.empty());
    EXPECT_TRUE(f.view.inputTF()->isEnabled());
}

TEST(SizeInputView, DragsFromTheArrowArea)
{
    // Both halves must give the same result, because a press that turns into a drag must not add
    // the arrow's own step as well.
    for (bool upper : {true, false}) {
        InputFixture f;
        f.view.setValueFormat(2);
        f.view.setMinSize(0);
        f.view.setMaxSize(10);
        f.view.setEditOptions(30);
        testsupport::pumpMainFor(0.01);
        f.view.setSize(2.0);
        const QPointF start = f.arrow(upper);
        uievents::press(&f.view, start);
        // The text field is off while the arrow area is held and comes back with the release.
        EXPECT_FALSE(f.view.inputTF()->isEnabled());
        uievents::drag(&f.view, start + QPointF(30, 0));
        uievents::release(&f.view, start + QPointF(30, 0));
        // Each point is worth 0.1 in this format, so 30 points add 3 to the 2.0 at the start.
        EXPECT_NEAR(f.view.size(), 5.0, 1e-9) << upper;
        EXPECT_EQ(f.view.inputTF()->text(), QStringLiteral("5.00"));
        EXPECT_TRUE(f.view.inputTF()->isEnabled());
        EXPECT_EQ(f.states, (std::vector<unsigned>{0, 1, 2}));
    }
}

TEST(SizeInputView, ZeroBoundsAreUnboundedEverywhere)
{
    // No bounds are set here. If the zeros counted as limits, each of the three ways of changing
    // the value would end at 0 instead of 6, 7 and 8.
    InputFixture f;
    f.view.setValueFormat(1);
    f.view.setEditOptions(30);
    testsupport::pumpMainFor(0.01);
    f.view.setSize(5);
    uievents::press(&f.view, f.arrow(true));
    uievents::release(&f.view, f.arrow(true));
    EXPECT_EQ(f.view.size(), 6);
    EXPECT_EQ(f.view.percentValue(), 1);
    f.view.inputTF()->setText(QStringLiteral("7"));
    // setText alone does not count as typing, so the signal is sent by hand before the edit is
    // finished.
    emit f.view.inputTF()->textEdited(QStringLiteral("7"));
    emit f.view.inputTF()->editingFinished();
    EXPECT_EQ(f.view.size(), 7);
    uievents::key(f.view.inputTF(), QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(f.view.size(), 8);
}

TEST(SizeInputView, OptionBitsSetTheLook)
{
    SizeInputView view;
    view.setEditOptions(1);
    testsupport::pumpMainFor(0.01);
    EXPECT_FALSE(view.inputTF()->isEnabled());
    EXPECT_FALSE(view.addEnable());
    std::vector<unsigned> states;
    view.setValueHandle([&](SizeInputView*, unsigned s) { states.push_back(s); });
    uievents::press(&view, QPointF(view.width() - 5, 5));
    EXPECT_TRUE(states.empty());

    // The options change twice on the same view, so each setting must undo the look of the one
    // before: the disabled field comes back, and the arrow image hidden here is visible again
    // under the next.
    view.setEditOptions(62);
    testsupport::pumpMainFor(0.01);
    EXPECT_TRUE(view.inputTF()->isEnabled());
    EXPECT_FALSE(view.inputTF()->isReadOnly());
    EXPECT_TRUE(view.ascImg()->isHidden());
    view.setEditOptions(2);
    testsupport::pumpMainFor(0.01);
    EXPECT_TRUE(view.inputTF()->isReadOnly());
    EXPECT_FALSE(view.ascImg()->isHidden());
    EXPECT_EQ(view.ascImg()->property("arrowOpacity").toDouble(), 0.5);
}

TEST(SizeDragView, DragCoversTheRange)
{
    struct Case {
        double min, max, from, dx, expected;
    } cases[] = {
        {0, 10, 5, 100, 10},      // 5 + 10 x 100 / 200
        {0, 10, 5, -40, 3},
        {0, 1, 0, 100, 0.25},     // half the range over 200 points
        {0, 1000, 400, 30, 430},  // one point, one unit
        {0, 1000, 990, 30, 1000},
    };
    // The second case gives 5 - 10 * 40 / 200 = 3. The last would reach 1020 and is held at 1000.
    for (const Case& c : cases) {
        SizeDragView view;
        view.resize(60, 22);
        view.setMinValue(c.min);
        view.setMaxValue(c.max);
        view.setCurrentValue(c.from);
        std::vector<int> states;
        view.setValueHandle([&](int s, double) { states.push_back(s); });
        uievents::press(&view, QPointF(20, 10));
        // The pointer may leave the view, which is only 60 wide, to either side; the drag goes on
        // from the press all the same.
        uievents::drag(&view, QPointF(20 + c.dx, 10));
        uievents::release(&view, QPointF(20 + c.dx, 10));
        EXPECT_NEAR(view.currentValue(), c.expected, 1e-9) << c.max << " " << c.dx;
        EXPECT_EQ(states, (std::vector<int>{0, 1, 2}));
    }
    SizeDragView percent;
    percent.setIsPercentMode(true);
    percent.setMaxValue(1);
    percent.setCurrentValue(0.256);
    EXPECT_EQ(percent.sizeField()->text(), QStringLiteral("26%"));
    // The formatter judges the text as typed, in percent, so its upper limit is 100 while the
    // value's own limit is 1.
    EXPECT_EQ(percent.sizeFieldFormatter()->maxValue(), 100);
}

TEST(SizeDragView, DoublePressStartsTypingOnlyWithTheKeyboard)
{
    SizeDragView view;
    view.resize(60, 22);
    view.show();
    // Times are passed in explicitly, so the result does not depend on how fast the test runs.
    // Presses 200 apart count as a double press.
    quint64 t = 5000000;
    uievents::press(&view, QPointF(10, 10), Qt::LeftButton, t);
    uievents::release(&view, QPointF(10, 10));
    uievents::press(&view, QPointF(10, 10), Qt::LeftButton, t + 200);
    uievents::release(&view, QPointF(10, 10));
    EXPECT_FALSE(view.isEditing());

    view.setKeyboardEnabled(true);
    // The jump in time keeps the next press from pairing with those before it.
    t += 10000;
    uievents::press(&view, QPointF(10, 10), Qt::LeftButton, t);
    uievents::release(&view, QPointF(10, 10));
    uievents::press(&view, QPointF(10, 10), Qt::LeftButton, t + 200);
    EXPECT_TRUE(view.isEditing());
    EXPECT_FALSE(view.sizeField()->isReadOnly());

    std::vector<std::pair<int, double>> reports;
    // Set only after typing has begun, so the single report expected is the one that ends the
    // edit, with state 2.
    view.setValueHandle([&](int s, double v) { reports.push_back({s, v}); });
    view.sizeField()->setText(QStringLiteral("7.5"));
    emit view.sizeField()->editingFinished();
    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(view.currentValue(), 7.5);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 2);

    // A third quick press counts as no new double press.
    uievents::press(&view, QPointF(10, 10), Qt::LeftButton, t + 400);
    EXPECT_FALSE(view.isEditing());
}
