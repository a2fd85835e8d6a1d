/*
 * Sends key and mouse events straight to a search box, a text field and a draggable line, and
 * compares what their handlers report with what was sent. Where focus matters, the window is shown
 * and activated first, and the test waits for that through the event loop. The clipboard, the
 * active window and the provider of localized strings belong to the whole process, so what one
 * test leaves there the next one finds.
 */
#include "uikit/AdjustLineView.h"
#include "uikit/CustomSearchView.h"
#include "uikit/CustomTextField.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"

#include "UiEvents.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

TEST(CustomSearchView, ReportsTypingAndEndsOnOutsideClicks)
{
    QWidget window;
    window.resize(400, 200);
    auto* search = new CustomSearchView(&window);
    search->setGeometry(20, 20, 200, 26);
    QWidget* elsewhere = new QWidget(&window);
    elsewhere->setGeometry(250, 100, 100, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    // hasFocus() is true only in the active window, and activation may arrive later through the
    // event loop, hence the wait of up to 2 seconds.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isActiveWindow(); }, 2));
    std::vector<std::pair<int, QString>> reports;
    search->setSearchHandle([&](int s, const QString& t) { reports.push_back({s, t}); });

    // The old text is there to be cleared. beginSearch() empties the field without a report,
    // although the text changes.
    search->searchField()->setText(QStringLiteral("old words"));
    search->beginSearch();
    EXPECT_TRUE(search->searchField()->hasFocus());
    EXPECT_TRUE(search->searchField()->text().isEmpty());
    EXPECT_TRUE(reports.empty());

    uievents::key(search->searchField(), QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    uievents::key(search->searchField(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    uievents::key(search->searchField(), QEvent::KeyPress, Qt::Key_Return);
    // The first letter reports twice, as 0 and then as 1 with the same text. The next letter gives
    // 1 alone, and Return gives 0 with the final text.
    EXPECT_EQ(reports, (std::vector<std::pair<int, QString>>{
                           {0, QStringLiteral("c")}, {1, QStringLiteral("c")}, {1, QStringLiteral("ca")}, {0, QStringLiteral("ca")}}));
    EXPECT_EQ(search->searchString(), QStringLiteral("ca"));

    // A click inside the box while it watches is kept from the field.
    int fieldPresses = 0;
    // Counts presses and lets them through. An object's event filters run newest first, so this
    // one would see a press before any filter already on the field; a count of 0 means the press
    // was stopped earlier still.
    struct Counter : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                ++*n;
            return false;
        }
    } counter;
    counter.n = &fieldPresses;
    search->searchField()->installEventFilter(&counter);
    uievents::press(search->searchField(), QPointF(10, 5));
    EXPECT_EQ(fieldPresses, 0);

    // Typing again, then a click elsewhere ends it with -1.
    reports.clear();
    // The field still holds "ca", so this letter makes it "cat", the text that the closing -1
    // report carries.
    uievents::key(search->searchField(), QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
    ASSERT_TRUE(search->searchField()->hasFocus());
    uievents::press(elsewhere, QPointF(5, 5));
    EXPECT_FALSE(search->searchField()->hasFocus());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (std::pair<int, QString>{-1, QStringLiteral("cat")}));
    // Now nothing is watched: a press reaches the field again.
    uievents::press(search->searchField(), QPointF(10, 5));
    EXPECT_EQ(fieldPresses, 1);
    search->searchField()->removeEventFilter(&counter);
}

TEST(CustomSearchView, RelabelsItsPlaceholder)
{
    CustomSearchView search;
    EXPECT_EQ(search.searchField()->placeholderText(), QStringLiteral("Search"));
    // The provider has to be in place before the post, because the notification is what makes the
    // field look its text up again.
    uikit::setLocalizedStringProvider([](const QString& key, const QString&) { return key + QStringLiteral("!"); });
    foundation::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
    EXPECT_EQ(search.searchField()->placeholderText(), QStringLiteral("Search!"));
    // Takes the test's provider away, or later tests would get strings ending in "!".
    uikit::setLocalizedStringProvider(nullptr);
}

// The return value says whether the field took the shortcut. The method is called directly, so
// this part needs neither a shown window nor focus.
TEST(CustomTextField, OwnShortcutsOnlyWithCtrlAlone)
{
    CustomTextField field;
    field.setText(QStringLiteral("rename me"));
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(field.performKeyEquivalent(&selectAll));
    EXPECT_EQ(field.selectedText(), QStringLiteral("rename me"));
    // Copying relies on the selection that Ctrl+A has just made.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(field.performKeyEquivalent(&copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("rename me"));

    QKeyEvent shiftPaste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(field.performKeyEquivalent(&shiftPaste));
    // The clipboard takes ownership of the mime data, so it is not deleted here. It holds an image
    // and no text, so the field leaves Ctrl+V to others.
    auto* imageOnly = new QMimeData;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    imageOnly->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(imageOnly);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(field.performKeyEquivalent(&paste));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(field.performKeyEquivalent(&other));

    int began = 0;
    field.setWillBeginEditingHandler([&](CustomTextField*) { ++began; });
    field.resize(120, 22);
    field.show();
    QApplication::setActiveWindow(&field);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return field.isActiveWindow(); }, 2));
    // Activation may already have given the field focus; clearing it makes the next setFocus() a
    // real change.
    field.clearFocus();
    // The application focuses a clicked field before the press reaches it.
    field.setFocus(Qt::MouseFocusReason);
    uievents::click(&field, QPointF(5, 5));
    ASSERT_TRUE(field.hasFocus());
    EXPECT_EQ(began, 1);
    uievents::click(&field, QPointF(6, 5));
    // The second click lands in a field that is already being edited, so it does not count as a
    // new beginning.
    EXPECT_EQ(began, 1);
}

TEST(AdjustLineView, ReportsOffsetsFromThePress)
{
    QWidget parent;
    parent.resize(300, 400);
    // Declared after its parent, the line is destroyed first and leaves the parent's list of
    // children. The other way round, the parent would delete an object on the stack.
    AdjustLineView line(&parent);
    line.setGeometry(0, 200, 300, 6);
    std::vector<std::tuple<int, double, double>> reports;
    line.setDraggedHandle([&](int s, double dx, double dy) { reports.push_back({s, dx, dy}); });
    uievents::press(&line, QPointF(50, 3));
    uievents::release(&line, QPointF(50, 3));
    EXPECT_EQ(reports, (std::vector<std::tuple<int, double, double>>{{1, 0, 0}, {3, 0, 0}}));

    reports.clear();
    uievents::press(&line, QPointF(50, 3));
    uievents::drag(&line, QPointF(47, -37)); // 40 up
    uievents::release(&line, QPointF(47, 23)); // 20 down
    // Index 0 holds the press. Both offsets are measured from it, but dx has its sign turned: 50 -
    // 47 = 3, while dy is -37 - 3 = -40. The release is measured from the press too, not from the
    // last drag: 23 - 3 = 20.
    EXPECT_EQ(reports[1], (std::tuple<int, double, double>{2, 3, -40}));
    EXPECT_EQ(reports[2], (std::tuple<int, double, double>{3, 3, 20}));
    EXPECT_FALSE(line.isDragged());
}
