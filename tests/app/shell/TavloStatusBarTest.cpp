/*
 * Drives the one shared status bar through its recorder bits, elapsed times, stop and pause
 * actions and hot keys, then checks the menu rows, labels and handler calls that follow. The bar,
 * main menu, settings and notification center are process-wide objects, so what one test sets is
 * still there for the next. Tests that start a recording therefore go back to record type 0.
 * Handlers that capture a local list are replaced by a null one before that list goes out of
 * scope.
 */
#include "shell/TavloStatusBar.h"

#include "platform/foundation/NotificationCenter.h"
#include "shell/GeneralSettings.h"
#include "shell/HotKey.h"
#include "shell/MainMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

namespace {
// One call of the bar's handler. The kind is a recorder bit (1 screen, 2 camera, 4 iOS, 8 audio)
// and the action is 0 to start, 1 to pause or 2 to stop. The equality operator lets whole lists be
// compared, order included.
struct Call {
    int kind, action;
    bool operator==(const Call& other) const { return kind == other.kind && action == other.action; }
};

QStringList leadingRows(QMenu* menu)
{
    QStringList list;
    for (QAction* action : menu->actions()) {
        // The closing "-" proves where the leading group ends. A menu without a separator returns
        // all its rows and no "-".
        if (action->isSeparator()) {
            list.append(QStringLiteral("-"));
            break;
        }
        list.append(action->text());
    }
    return list;
}

void pressHotKey(uint code, uint modifiers)
{
    // No key is grabbed or faked here: the notification is posted straight to the center, with the
    // key code and modifiers under the keys a hot key press uses.
    foundation::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kHotKeyReceivedNotificationKey), {},
        {{QString::fromLatin1(kHotKeyIDKey), code}, {QString::fromLatin1(kModifiersKey), modifiers}});
}
} // namespace

TEST(TavloStatusBar, RunningRecorderRowsLeadTheMenu)
{
    TavloStatusBar& bar = TavloStatusBar::statusBar();
    // 2 | 8 runs camera and audio together, which gives one row each above the separator.
    bar.setRecordtype(2 | 8);
    EXPECT_EQ(leadingRows(bar.menu()), (QStringList{QStringLiteral("Camera Recording(00:00:00)"),
                                                    QStringLiteral("Audio Recording(00:00:00)"), QStringLiteral("-")}));
    // 3725 s is 1 h, 2 min and 5 s. Dropping the camera bit afterwards must remove its row without
    // resetting the audio time.
    bar.updateRecordTime(3725, 8);
    bar.setRecordtype(8);
    EXPECT_EQ(leadingRows(bar.menu()), (QStringList{QStringLiteral("Audio Recording(01:02:05)"), QStringLiteral("-")}));
    // While audio runs, quitting and a second audio recording are blocked, but a camera recording
    // may still be started.
    EXPECT_FALSE(bar.row(QStringLiteral("quitItem"))->isEnabled());
    EXPECT_FALSE(bar.row(QStringLiteral("arMenuItem"))->isEnabled());
    EXPECT_TRUE(bar.row(QStringLiteral("crMenuItem"))->isEnabled());
    // No device and no sender: the iOS row stays disabled.
    EXPECT_FALSE(bar.row(QStringLiteral("irMenuItem"))->isEnabled());
    bar.setRecordtype(0);
    EXPECT_TRUE(bar.row(QStringLiteral("quitItem"))->isEnabled());
    EXPECT_EQ(leadingRows(bar.menu()).value(0), QStringLiteral("Record Screen"));
}

TEST(TavloStatusBar, RunningTimes)
{
    const struct {
        qint64 seconds;
        // 59 is the last value before the minutes carry. 360000 s is 100 hours, so the hours grow
        // to three digits instead of wrapping.
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TavloStatusBar::timeText(c.seconds), QString::fromLatin1(c.text));
    TavloStatusBar& bar = TavloStatusBar::statusBar();
    bar.updateRecordTime(3725, 1);
    EXPECT_EQ(bar.screenRecordTimeLbl()->text(), QStringLiteral("01:02:05"));
    // The camera row may hold a time from an earlier test, so its text is read first and compared,
    // not assumed. Kind 16 is none of the four recorder bits and must change neither text.
    const QString camera = bar.cameraRecordItem()->text();
    bar.updateRecordTime(99, 16);
    EXPECT_EQ(bar.screenRecordTimeLbl()->text(), QStringLiteral("01:02:05"));
    EXPECT_EQ(bar.cameraRecordItem()->text(), camera);
    // The device name becomes the start of the iOS row's text, so it is set before the time is
    // checked.
    bar.setIOSDeviceName(QStringLiteral("Pad"));
    bar.updateRecordTime(61, 4);
    EXPECT_EQ(bar.iOSRecordItem()->text(), QStringLiteral("Pad Recording(00:01:01)"));
}

TEST(TavloStatusBar, StopAndPauseReachTheHandlerWithTheirKinds)
{
    TavloStatusBar& bar = TavloStatusBar::statusBar();
    QList<Call> calls;
    bar.setHander([&calls](int kind, int action, const QVariant&) { calls.append({kind, action}); });
    bar.setRecordtype(1 | 2 | 4 | 8);
    bar.setScreenRecording(true);
    EXPECT_TRUE(bar.mainControlView()->isVisible());
    EXPECT_TRUE(MainMenu::menu().item(QStringLiteral("stop_screenRecordItems"))->isVisible());
    bar.setEnabled(true);
    // The sender alone decides the kind: the bar's own button means screen (1), and the camera,
    // iOS and audio items mean 2, 4 and 8.
    bar.stopRecordAction(bar.ownButton());
    EXPECT_FALSE(bar.enabled()); // the stop button disables the controls
    bar.stopRecordAction(bar.cameraRecordItem());
    bar.stopRecordAction(bar.iOSRecordItem());
    bar.stopRecordAction(bar.audioRecordItem());
    QObject stranger;
    bar.stopRecordAction(&stranger); // names no recorder
    bar.screenPauseAction();
    // Six actions give five calls, because the unknown sender adds none. The last entry is the
    // pause, kind 1 with action 1.
    EXPECT_EQ(calls, (QList<Call>{{1, 2}, {2, 2}, {4, 2}, {8, 2}, {1, 1}}));
    bar.setScreenPausing(true);
    EXPECT_EQ(MainMenu::menu().item(QStringLiteral("pause_ScreenRecordItems"))->text(),
              QStringLiteral("Resume Screen Recording"));
    // Clearing the record type must also clear the recording and pausing flags and hide the
    // controls; neither flag is reset by hand.
    bar.setRecordtype(0);
    EXPECT_FALSE(bar.screenRecording());
    EXPECT_FALSE(bar.screenPausing());
    EXPECT_FALSE(bar.mainControlView()->isVisible());
    EXPECT_FALSE(MainMenu::menu().item(QStringLiteral("pause_ScreenRecordItems"))->isVisible());
    bar.setHander(nullptr);
}

TEST(TavloStatusBar, HotKeysMatchTheStoredShortcutsInAnyOrder)
{
    // This backend grants each registration and ignores releases, so the test needs no real key
    // grab. Empty functions are put back at the end.
    HotKey::setBackend([](uint32_t, uint32_t) { return std::make_shared<HotKeyRegistration>(); }, [](const HotKeyRef&) {});
    TavloStatusBar& bar = TavloStatusBar::statusBar();
    GeneralSettings& settings = GeneralSettings::defaults();
    QList<Call> calls;
    bar.setHander([&calls](int kind, int action, const QVariant&) { calls.append({kind, action}); });
    pressHotKey(19, 256); // no recording yet: ignored
    bar.setRecordtype(1);
    bar.setScreenRecording(true);
    EXPECT_TRUE(settings.registShortCuts());
    // The digit is stored before the modifier here and the other way round for the stop shortcut
    // below; both orders must match the same press.
    settings.setPausingCuts({QStringLiteral("1"), QStringLiteral("⌘")});
    pressHotKey(19, 256); // stop
    pressHotKey(83, 256); // keypad 1: pause
    pressHotKey(20, 256); // matches nothing
    // Both shortcuts are now the same, so code 18 (main-row 1) fits stop as well as pause, yet
    // only one call may come out.
    settings.setStopCuts({QStringLiteral("⌘"), QStringLiteral("1")});
    pressHotKey(18, 256); // equal shortcuts: pause wins
    settings.setEnabledRecordShortCut(false);
    pressHotKey(18, 256);
    // Code 19 gave the stop, 83 the first pause and 18 the second. The presses before recording,
    // with code 20 and after disabling left nothing.
    EXPECT_EQ(calls, (QList<Call>{{1, 2}, {1, 1}, {1, 1}}));
    bar.setRecordtype(0);
    EXPECT_FALSE(settings.registShortCuts());
    settings.resetShortCuts();
    bar.setHander(nullptr);
    HotKey::setBackend({}, {});
}

// With no recorder installed, a start or an edit from the tray menu says why nothing happens.
TEST(TavloStatusBar, RowsWithoutARecorderShowANotice)
{
    TavloStatusBar& bar = TavloStatusBar::statusBar();
    bar.setHander(nullptr);
    QWidget host;
    host.resize(420, 260);
    host.show();
    host.activateWindow();
    struct Case {
        std::function<void()> press;
        const char* notice;
    };
    // The edit case stands between two recording cases, so the camera press has to replace the
    // edit text to pass.
    const std::vector<Case> cases = {
        {[&bar] { bar.screenRecordAction(); }, "Recording is not available in this version."},
        {[&bar] { bar.editAction(); }, "There is no recording to edit."},
        {[&bar] { bar.cameraRecordAction(); }, "Recording is not available in this version."},
        {[&bar] { bar.audioRecordAction(); }, "Recording is not available in this version."},
    };
    for (const Case& c : cases) {
        c.press();
        EXPECT_EQ(bar.lastNotice(), QString::fromUtf8(c.notice));
    }
    // A handler takes the rows over: no notice then.
    QList<Call> calls;
    bar.setHander([&calls](int kind, int action, const QVariant&) { calls.append({kind, action}); });
    bar.cameraRecordAction();
    EXPECT_EQ(calls, (QList<Call>{{2, 0}}));
    bar.setHander(nullptr);
}
