// Runs in a process of its own under Xvfb: global hot keys grabbed on the X
// root window, the desktop entry and the package type, and a second start
// handing its file to the first.

#include "shell/GeneralSettings.h"
#include "shell/HotKey.h"
#include "shell/SingleInstance.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {
// Runs the event loop while it polls, because key events and socket messages are delivered there.
// It returns silently when time runs out, so the caller must check the condition again.
void waitFor(const std::function<bool()>& done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        testsupport::pumpMainOnce();
}

// A tool's exit code (-1 when it could not run or did not end in 30 s).
int run(const QString& program, const QStringList& arguments)
{
    testsupport::ChildProcess tool;
    if (!tool.start(QStandardPaths::findExecutable(program), arguments,
                    testsupport::makeTempFolder(QStringLiteral("tool")) + QStringLiteral("/out.log")))
        return -1;
    return tool.wait(30);
}

// Injects the key through the XTEST extension, so the server treats it like a real one and grabs
// on the root window fire. The server takes key codes, not symbols, hence the lookup in the
// current layout. Without the flush the request could stay in the client's buffer.
void fakeKey(xcb_connection_t* connection, Display* display, unsigned long keysym, bool press)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    xcb_test_fake_input(connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection);
}
} // namespace

TEST(DesktopIntegration, DefaultShortcutsGrabCtrl1AndCtrl2AndAPressPostsTheNotification)
{
    // This is null when Qt runs on a platform other than X11.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        GTEST_SKIP() << "no X11 display";
    ASSERT_TRUE(HotKey::isAvailable());
    QTemporaryDir dir;
    // A defaults file of its own gives the test the built-in shortcuts and leaves the shared store
    // alone. The folder is declared first so that it outlives the store and settings.
    foundation::UserDefaults store(dir.path() + QStringLiteral("/defaults.plist"));
    GeneralSettings settings(store);
    settings.setRegistShortCuts(true);
    // Main-row and keypad digits of both shortcuts.
    EXPECT_EQ(HotKey::registrationCount(), 4);
    // These checks also guard the dereferences that follow.
    for (const HotKeyRef& ref : {settings.pauseHotKeyRefs()[0], settings.pauseHotKeyRefs()[1],
                                 settings.stopHotKeyRefs()[0], settings.stopHotKeyRefs()[1]})
        ASSERT_TRUE(ref);
    // 18 is the main-row 1, used for pausing, and 19 the main-row 2, used for stopping.
    EXPECT_EQ(settings.pauseHotKeyRefs()[0]->keyCode, 18u);
    EXPECT_EQ(settings.stopHotKeyRefs()[0]->keyCode, 19u);

    QList<std::pair<uint, uint>> received;
    auto& center = foundation::NotificationCenter::defaultCenter();
    const auto token = center.addObserver(
        QStringLiteral("kHotKeyReceivedNotificationKey"), [&received](const foundation::Notification& note) {
            received.append({note.userInfo.value(QStringLiteral("kHotKeyIDKey")).toUInt(),
                             note.userInfo.value(QStringLiteral("kModifiersKey")).toUInt()});
        });
    // The center outlives the test, and the list goes with it.
    const auto stopObserving = qScopeGuard([&center, token] { center.removeObserver(token); });
    xcb_connection_t* connection = x11->connection();
    Display* display = x11->display();
    // Control has to be down before the digit and is released after it. A key left down would stay
    // pressed in the server and disturb the second round.
    fakeKey(connection, display, XK_Control_L, true);
    fakeKey(connection, display, XK_2, true);
    fakeKey(connection, display, XK_2, false);
    fakeKey(connection, display, XK_Control_L, false);
    waitFor([&received] { return !received.isEmpty(); });
    ASSERT_EQ(received.size(), 1);
    // 19 is the digit 2, and Control arrives as modifier 256. One entry for a press and a release
    // shows that only the press posts.
    EXPECT_EQ(received[0], (std::pair<uint, uint>{19, 256}));

    // Turning the shortcuts off must release all four grabs, so the same keys sent again should
    // reach nobody.
    settings.setRegistShortCuts(false);
    EXPECT_EQ(HotKey::registrationCount(), 0);
    received.clear();
    fakeKey(connection, display, XK_Control_L, true);
    fakeKey(connection, display, XK_2, true);
    fakeKey(connection, display, XK_2, false);
    fakeKey(connection, display, XK_Control_L, false);
    // There is no condition to wait for when nothing should happen, so events are run for 300 ms
    // before the list is checked.
    QDeadlineTimer quiet(300);
    while (!quiet.hasExpired())
        testsupport::pumpMainOnce();
    EXPECT_TRUE(received.isEmpty());
}

TEST(DesktopIntegration, TheDesktopEntryValidatesAndPackagesHaveTheirType)
{
    const QString entry = QStringLiteral(TAVLO_SOURCE_DIR "/resources/linux/tavlo-editor.desktop");
    const QString types = QStringLiteral(TAVLO_SOURCE_DIR "/resources/linux/tavlo-editor-project.xml");
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {entry}), 0);
    // Where this process's shared-MIME lookups read user types from.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With an empty location the paths below would start at "/mime" in the file system root.
    ASSERT_FALSE(data.isEmpty());
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/mime/packages")));
    // QFile::copy does not overwrite, so a file left by an earlier run would make it fail.
    QFile::remove(data + QStringLiteral("/mime/packages/tavlo-editor-project.xml"));
    ASSERT_TRUE(QFile::copy(types, data + QStringLiteral("/mime/packages/tavlo-editor-project.xml")));
    // The lookup reads the database this tool builds, so it has to run after the copy. It takes
    // the mime folder, not the packages folder inside it.
    ASSERT_EQ(run(QStringLiteral("update-mime-database"), {data + QStringLiteral("/mime")}), 0);
    // Matching by extension looks at the name alone, so x.tvpj need not exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.tvpj"), QMimeDatabase::MatchExtension);
    EXPECT_EQ(type.name(), QStringLiteral("application/x-tavlo-project"));
}

TEST(DesktopIntegration, ASecondStartHandsItsFileToTheFirst)
{
    // No name is passed, so this instance and the editor process started below must arrive at the
    // same socket by themselves.
    SingleInstance first;
    QStringList received;
    // Listening has to begin before the child starts, or the child would find no running editor to
    // hand its file to.
    ASSERT_TRUE(first.listen([&received](const QStringList& paths) { received = paths; }));
    QTemporaryDir dir;
    // The second editor is started in the folder, with a file named relative to it.
    testsupport::ChildProcess second;
    // After the script, "sh" fills $0, the folder $1 and the editor's path $2, and the quotes keep
    // paths with spaces whole. Because of exec the editor replaces the shell, so the exit code
    // read below is its own.
    ASSERT_TRUE(second.start(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && exec \"$2\" x.tvpj"), QStringLiteral("sh"),
                              dir.path(), QStringLiteral(TAVLO_EDITOR_PATH)},
                             dir.path() + QStringLiteral("/second.log"),
                             {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0")}));
    // Both conditions are needed, since the file can arrive before the second process has ended.
    waitFor([&] { return !received.isEmpty() && !second.running(); }, 20000);
    // The first instance does not share the child's working folder, so the relative x.tvpj must
    // arrive as an absolute path.
    EXPECT_EQ(received, QStringList{QDir(dir.path()).absoluteFilePath(QStringLiteral("x.tvpj"))});
    EXPECT_EQ(second.wait(5), 0) << second.output().toStdString();
}

TEST(DesktopIntegration, TheEditorStartsOnAPlatformWithoutAnXConnection)
{
    // The offscreen platform with no display: nothing for the start to flush its window to.
    QTemporaryDir dir;
    testsupport::ChildProcess editor;
    ASSERT_TRUE(editor.start(QStringLiteral(TAVLO_EDITOR_PATH), {}, dir.path() + QStringLiteral("/editor.log"),
                             {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("DISPLAY="),
                              QStringLiteral("ASAN_OPTIONS=detect_leaks=0")}));
    // This wait is expected to run out: it ends early only if the editor quits, so a passing run
    // takes the full 4 seconds.
    waitFor([&] { return !editor.running(); }, 4000);
    EXPECT_TRUE(editor.running()) << editor.output().toStdString();
}
