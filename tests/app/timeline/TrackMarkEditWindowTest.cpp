/*
 * Drives the marker edit window through its click methods and checks the ways out of it: plain
 * close, save and delete. A colour click writes straight into the shared TrackMark, while typed
 * text stays in the fields until a save copies it over. The callbacks append to one event list, so
 * each test checks their order as well as the mark's state at the time of the call.
 */
#include "timeline/TrackMarkEditWindow.h"
#include "projects/TrackMark.h"

#include "TimelineFixture.h"

#include "uikit/BaseButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Each mark gets the same markID, so a test that must tell two marks apart by id has to set its
// own.
std::shared_ptr<TrackMark> markAt(double time, const char* colour)
{
    auto mark = std::make_shared<TrackMark>();
    mark->markID = QStringLiteral("20261218052500");
    mark->markName = QStringLiteral("Chorus");
    mark->markTime = time;
    mark->markContent = QStringLiteral("two\nlines");
    mark->markColor = QColor(QString::fromLatin1(colour));
    return mark;
}

std::vector<int> borders(const TrackMarkEditWindow& window)
{
    std::vector<int> out;
    for (BaseButton* b : window.colorButtons())
        out.push_back(int(b->borderWidth()));
    return out;
}

} // namespace

TEST(TrackMarkEditWindow, ShowsTheMarkerAndUndoesAnUnsavedColourOnClose)
{
    auto project = timelinefixture::makeProject(1, 2, 30);
    // 0.999 s at 30 frames a second is 29.97 frames, which rounds to 30 and has to carry through
    // seconds and minutes to 00:01:00:00.
    auto mark = markAt(59.999, "#2FBC9E");
    TrackMarkEditWindow window;
    std::vector<std::string> events;
    window.setUpdateBlock([&](TrackMarkEditWindow* w) {
        events.push_back("update " + w->trackmark()->markColor.name().toStdString());
    });
    window.setCloseHandle([&] { events.push_back("close"); });
    window.setTrackmark(mark);
    EXPECT_EQ(window.title(), QStringLiteral("Chorus"));
    EXPECT_EQ(window.nameField()->text(), QStringLiteral("Chorus"));
    EXPECT_EQ(window.timeValueLbl()->text(), QStringLiteral("00:01:00:00"));
    EXPECT_EQ(window.markInfoTextView()->toPlainText(), QStringLiteral("two\nlines"));
    EXPECT_EQ(borders(window), (std::vector<int>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(window.selColorBtn()->borderColor(), QColor(0xC0, 0x4C, 0xF8));

    // Typed but not saved: the name stays; the chosen colour shows at once and goes back on close.
    window.nameField()->setText(QStringLiteral("Verse"));
    window.colorBtnClicked(window.colorButtons()[1]);
    EXPECT_EQ(borders(window), (std::vector<int>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(mark->markColor, QColor(0xEF, 0x33, 0x33));
    window.show();
    window.close();
    EXPECT_EQ(mark->markColor, QColor(0x2F, 0xBC, 0x9E));
    EXPECT_EQ(mark->markName, QStringLiteral("Chorus"));
    // Only the click reports an update. Putting the old colour back on close is silent, so the
    // list holds no second entry with #2fbc9e.
    EXPECT_EQ(events, (std::vector<std::string>{"update #ef3333", "close"}));

    // A colour outside the flag colours: no button chosen.
    window.setTrackmark(markAt(1, "#123456"));
    EXPECT_EQ(window.selColorBtn(), nullptr);
    EXPECT_EQ(borders(window), (std::vector<int>(6, 0)));
}

TEST(TrackMarkEditWindow, SaveTakesTheFieldsAndDeleteReportsBeforeClosing)
{
    auto project = timelinefixture::makeProject(1, 2, 25);
    auto mark = markAt(65.5, "#F58929");
    TrackMarkEditWindow window;
    std::vector<std::string> events;
    window.setSaveHandle([&](TrackMarkEditWindow* w) {
        events.push_back("save " + w->trackmark()->markName.toStdString() + " " +
                         w->trackmark()->markColor.name().toStdString());
    });
    window.setDeleteHandle([&](TrackMarkEditWindow*) { events.push_back("delete"); });
    window.setCloseHandle([&] { events.push_back("close"); });
    window.setTrackmark(mark);
    // The 12.5 frames left after whole seconds round to the even 12. Rounding the whole count,
    // 65.5 * 25 = 1637.5, to even would give 1638 and show frame 13.
    EXPECT_EQ(window.timeValueLbl()->text(), QStringLiteral("00:01:05:12"));

    window.show();
    window.nameField()->clear();
    window.markInfoTextView()->setPlainText(QStringLiteral("new note"));
    window.colorBtnClicked(window.colorButtons()[5]);
    window.saveBtnClicked();
    EXPECT_TRUE(mark->markName.isEmpty());
    EXPECT_EQ(mark->markContent, QStringLiteral("new note"));
    // Saved: the colour stays after the close.
    EXPECT_EQ(mark->markColor, QColor(0xF0, 0x68, 0x9C));
    // The two spaces surround the empty name. They show that the fields were already copied into
    // the mark when the save handler ran.
    EXPECT_EQ(events, (std::vector<std::string>{"save  #f0689c", "close"}));

    events.clear();
    window.setTrackmark(mark);
    window.show();
    window.deleteBtnClicked();
    EXPECT_EQ(events, (std::vector<std::string>{"delete", "close"}));
    EXPECT_FALSE(window.isVisible());
}
