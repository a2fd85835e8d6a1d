/*
 * Drives the application from start to quit inside one test process: first and later launches,
 * clearing of leftovers, the banner request, the quit prompt, and the change between start window
 * and editor. Each test that needs windows makes a start window and controller, hands them to the
 * shared AppDelegate, calls its entry points and pumps the event loop until the effect shows.
 * Defaults, bundle addresses, the media model, the analytics backend and the project store are
 * shared by the process. Tests therefore set the state they depend on first, and many put back
 * what they replaced.
 */
#include "shell/AppDelegate.h"

#include "HttpStub.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/AnalyticsService.h"
#include "shell/BundleInfo.h"
#include "shell/EditorLink.h"
#include "shell/MainMenu.h"
#include "shell/TavloStatusBar.h"
#include "shell/MainWindow.h"
#include "shell/ProjectStoreLink.h"
#include "shell/ShellServices.h"
#include "shell/UserConnectWindow.h"
#include "shell/ViewController.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "platform/media/AssetWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// The standard defaults, not a store made for one test: keys written by one test are there for the
// next, so a test removes those it depends on.
foundation::UserDefaults& store()
{
    return foundation::UserDefaults::standardUserDefaults();
}

// Pumps the event loop until the condition holds or the time is up. It does not say which of the
// two happened, so the caller checks the condition again afterwards.
void waitFor(const std::function<bool()>& done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        testsupport::pumpMainOnce();
}

// Pumps for the whole time. It is used before checks that something did not happen, to give it the
// chance to.
void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        testsupport::pumpMainOnce();
}

// The window is declared before the controller, which holds its address, so it is made first and
// destroyed last.
struct Launch {
    MainWindow window;
    ViewController controller{&window};
    Launch()
    {
        window.resize(1000, 700);
        AppDelegate::shared().setWindow(&window, &controller);
    }
};
} // namespace

TEST(Launch, FirstLaunchSendsNewUserOnceAndShowsTheWelcomeWindowCentred)
{
    HttpStub stub;
    // Both addresses point at the stub, so the requests of the launch stay on the loopback and can
    // be read back from it.
    BundleInfo::main().storeApiBase = stub.url(QStringLiteral("/"));
    BundleInfo::main().contentServerBase = stub.url(QString());
    QStringList events;
    // The backend refers to the local list, so it has to be removed before the test returns, as
    // the last line does.
    AnalyticsService::shared().setBackend(
        [&events](const QString& name, const std::optional<QVariantMap>&) { events.append(name); });
    // Nothing is kept of an earlier launch in this process (the welcome window lives on).
    for (const char* key : {"setCanPopWindow", "Guide_ProjectsEdit_key"})
        store().removeObject(QString::fromLatin1(key));
    ProjectStoreLink::current().welcomeWindow()->hide();
    // The counter runs on through the whole process, so the check below compares with this value
    // and not with zero.
    const int configRequests = AppDelegate::shared().configRequestsSent();
    Launch launch;
    AppDelegate::shared().applicationDidFinishLaunching();
    EXPECT_EQ(events, QStringList{QStringLiteral("NewUser")});
    EXPECT_FALSE(store().boolForKey(QStringLiteral("setCanPopWindow")));
    // boolForKey is also false for a missing key. Only this check shows that the first launch
    // really stored a false.
    EXPECT_TRUE(store().objectForKey(QStringLiteral("setCanPopWindow")).isValid());
    QWidget* welcome = ProjectStoreLink::current().welcomeWindow();
    EXPECT_FALSE(welcome->isVisible()); // not before 0.35 s
    waitFor([welcome] { return welcome->isVisible(); });
    ASSERT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->size(), QSize(610, 512));
    // The window is 610 by 512, so its top left corner lies 305 left of and 256 above the centre
    // of the start window.
    EXPECT_EQ(welcome->geometry().topLeft(), launch.window.frameGeometry().center() - QPoint(305, 256));
    EXPECT_EQ(store().stringForKey(QStringLiteral("Guide_ProjectsEdit_key")), QStringLiteral("YES"));
    // The welcome window is showing by now; the extra 200 ms would let a late configuration
    // request reach the stub.
    spin(200);
    EXPECT_EQ(AppDelegate::shared().configRequestsSent(), configRequests);
    for (const StubRequest& request : stub.requests())
        EXPECT_FALSE(request.target.contains("sys_configs"));

    // The next launch shows no welcome window and asks for the configuration.
    welcome->hide();
    bool fetched = false;
    QObject::connect(&AppDelegate::shared(), &AppDelegate::configInfoFetched, [&fetched](bool) { fetched = true; });
    // The answer is set before the launch that fetches it; its check_update value is what
    // checkUpdate() gives afterwards.
    stub.answer(200, "application/json", "{\"check_update\":true}");
    AppDelegate::shared().applicationDidFinishLaunching();
    waitFor([&fetched] { return fetched; });
    // The list still holds the event of the first launch, so a count of one means the second sent
    // none.
    EXPECT_EQ(events.count(QStringLiteral("NewUser")), 1);
    EXPECT_FALSE(welcome->isVisible());
    EXPECT_TRUE(AppDelegate::shared().checkUpdate());
    bool asked = false;
    for (const StubRequest& request : stub.requests())
        asked |= request.target.startsWith("/api/sys_configs?app_code=com.tavlo.editor&app_version=");
    EXPECT_TRUE(asked);
    AnalyticsService::shared().setBackend({});
}

// A run killed while it exported left the hidden file beside the export
// and its folder of temporary files; the start clears both, behind the
// start window, however young they are.
TEST(Launch, TheStartClearsWhatAKilledRunWasWriting)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("left"));
    // The child's memory is its own after the fork, so the pipe is how the parent learns the names
    // of the two files.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Made and then dropped as a kill would: no finish, no exit handlers.
        // (A folder name of its own: one this process made before the fork would be the child's too.)
        const QByteArray made = (media::makeHiddenSiblingFile(folder + QStringLiteral("/Trip.mp4")) + QLatin1Char('\n') +
                                 media::privateTemporaryFolder(QStringLiteral("KilledRunTemporaries")))
                                    .toUtf8();
        // The result is not looked at in the child; if the write failed, the parent would notice
        // from the number of paths or from a path that does not exist.
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], made.constData(), size_t(made.size()));
        _exit(0);
    }
    ::close(pipe[1]);
    QByteArray made;
    char buffer[4096];
    // The parent has closed its own writing end, so read returns 0 once the child is gone. With
    // that end still open the loop would wait for ever.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        made.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    // Waits for the child's end, so the leftovers belong to a finished process before the launch
    // begins.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // One line break joins the two paths and none follows, so the split gives exactly two.
    const QStringList paths = QString::fromUtf8(made).split(QLatin1Char('\n'));
    ASSERT_EQ(paths.size(), 2);
    for (const QString& path : paths)
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // The hidden file takes its name from the export: "Trip.mp4" gives a name that begins with
    // ".Trip.".
    EXPECT_TRUE(QFileInfo(paths[0]).fileName().startsWith(QStringLiteral(".Trip.")));

    Launch launch;
    AppDelegate::shared().applicationDidFinishLaunching();
    // The clearing goes on after the launch call has returned, so the test has to wait for it.
    waitFor([&] { return !QFileInfo::exists(paths[0]) && !QFileInfo::exists(paths[1]); });
    EXPECT_FALSE(QFileInfo::exists(paths[0]));
    EXPECT_FALSE(QFileInfo::exists(paths[1]));
    // Hidden files are listed too, since the leftover was one and would not show up otherwise.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ProjectStoreLink::current().welcomeWindow()->hide();
}

TEST(Launch, TheBannerListIsAskedForOnceTheStartWindowHasPainted)
{
    HttpStub stub;
    const QString before = BundleInfo::main().contentServerBase;
    BundleInfo::main().contentServerBase = stub.url(QString());
    stub.answer(200, "application/json", "{\"data\":[]}");
    // Counts by path up to the question mark, so other requests to the stub do not disturb the
    // number.
    auto banners = [&stub] {
        int count = 0;
        for (const StubRequest& request : stub.requests())
            count += request.target.startsWith("/api/advertisements/list?") ? 1 : 0;
        return count;
    };
    Launch launch;
    // Nothing of the network is set up before the first paint.
    spin(200);
    EXPECT_EQ(banners(), 0);
    launch.window.show();
    waitFor([&] { return banners() == 1; });
    EXPECT_EQ(banners(), 1);
    // Later paints ask nothing more.
    launch.window.hide();
    launch.window.show();
    // repaint() paints at once instead of waiting for the event loop, so at least one more paint
    // has surely taken place.
    launch.window.repaint();
    spin(200);
    EXPECT_EQ(banners(), 1);
    launch.window.hide();
    BundleInfo::main().contentServerBase = before;
}

TEST(Launch, QuitTable)
{
    // The prompt has not been shown, nor made (an earlier test in this process may have done both).
    store().removeObject(QStringLiteral("UserConnectWindowShowKey"));
    TLMediaModel& model = TLMediaModel::model();
    // The old window is deleted before the model forgets it. Deleting null does nothing, so this
    // also works when no prompt was ever made.
    delete model.connectWindow();
    model.setConnectWindow(nullptr);
    Launch launch;
    // 0 cancels the quit and 1 lets it go on. It is set back to 0 so that an answer left by an
    // earlier quit does not decide this one.
    model.setTerminateReply(0);
    launch.controller.LerminateReplyHandle();
    // The prompt is due: the quit is cancelled and the prompt shows.
    ASSERT_TRUE(UserConnectWindow::needShowConnect());
    EXPECT_EQ(AppDelegate::shared().applicationShouldTerminate(), 0);
    ASSERT_TRUE(model.connectWindow());
    EXPECT_TRUE(model.connectWindow()->isVisible());
    EXPECT_FALSE(UserConnectWindow::needShowConnect());
    // Closing it lets the next quit through without asking.
    model.connectWindow()->close();
    EXPECT_EQ(model.terminateReply(), 1);
    int asked = 0;
    // This callback takes the place of the start window's. The reply is already 1, so the quit
    // goes through without calling it and the count stays 0.
    model.setTerminateReplyHandle([&asked] { ++asked; });
    EXPECT_EQ(AppDelegate::shared().applicationShouldTerminate(), 1);
    EXPECT_EQ(asked, 0);

    // With the prompt already shown once, the start window's callback ends at once.
    model.setTerminateReply(0);
    launch.controller.LerminateReplyHandle();
    EXPECT_EQ(AppDelegate::shared().applicationShouldTerminate(), 1);
}

namespace {
// An editor whose user cancels the save question.
class CancellingEditor : public EditorWindow {
public:
    // Answers false, meaning the window was not closed, and leaves the editor as it is. An empty
    // completion is allowed and skipped.
    void closeWindowWithComplention(std::function<void(bool)> completion) override
    {
        ++asked;
        if (completion)
            completion(false);
    }
    // Static because the factory makes the editor, not the test; it counts over all instances and
    // is set to 0 before use.
    static inline int asked = 0;
};
} // namespace

TEST(Launch, EveryQuitEndsTheProcessOrLeavesAWindowShowing)
{
    Launch launch;
    launch.window.show();
    int exits = 0;
    // Counts the exits in place of ending the process, which would take the test with it.
    AppDelegate::shared().setExitHandler([&exits] { ++exits; });
    TLMediaModel& model = TLMediaModel::model();
    auto quitFromMenu = [] { MainMenu::menu().item(QStringLiteral("quitAPPItem"))->trigger(); };
    auto quitFromTray = [] { TavloStatusBar::statusBar().exit(); };

    // The first quit shows the newsletter prompt over the start window, which stays.
    store().removeObject(QStringLiteral("UserConnectWindowShowKey"));
    model.setTerminateReply(0);
    launch.controller.LerminateReplyHandle();
    quitFromMenu();
    EXPECT_EQ(exits, 0);
    ASSERT_TRUE(model.connectWindow());
    EXPECT_TRUE(model.connectWindow()->isVisible());
    EXPECT_TRUE(launch.window.isVisible());
    model.connectWindow()->close();
    // The prompt's first showing records itself (an earlier test made the window already).
    store().setObject(QStringLiteral("YES"), QStringLiteral("UserConnectWindowShowKey"));

    // The same steps run for each way to quit; the name tells in a failure which one it was.
    struct Path {
        const char* what;
        std::function<void()> quit;
    };
    const std::vector<Path> paths = {{"menu", quitFromMenu}, {"tray", quitFromTray}};
    for (const Path& path : paths) {
        // From the start window: the process ends.
        exits = 0;
        // The quit before leaves the reply at 1, which would let this one through without asking
        // the start window.
        model.setTerminateReply(0);
        launch.controller.LerminateReplyHandle();
        path.quit();
        EXPECT_EQ(exits, 1) << path.what;

        // With an editor open: the editor closes and the process ends.
        exits = 0;
        launch.controller.createProject(1);
        // createProject returns before the editor is there, so the test waits for it to become the
        // current one.
        waitFor([] { return EditorLink::currentEditViewController() != nullptr; });
        ASSERT_TRUE(EditorLink::currentEditViewController()) << path.what;
        launch.controller.LerminateReplyHandle();
        path.quit();
        EXPECT_EQ(exits, 1) << path.what;
        EXPECT_EQ(EditorLink::currentEditViewController(), nullptr) << path.what;
        // Lets the events queued by the closing editor run before the start window is brought
        // back.
        spin(50);
        launch.controller.returnToStart();
    }

    // An editor whose close is cancelled stays on screen, and nothing ends.
    EditorLink::setFactory([] { return new CancellingEditor; });
    CancellingEditor::asked = 0;
    exits = 0;
    launch.controller.createProject(1);
    waitFor([] { return EditorLink::currentEditViewController() != nullptr; });
    EditorWindow* editor = EditorLink::currentEditViewController();
    ASSERT_TRUE(editor);
    launch.controller.LerminateReplyHandle();
    quitFromMenu();
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(CancellingEditor::asked, 1);
    EXPECT_TRUE(editor->isVisible());
    // The normal factory is put back for later tests. This editor would go on refusing a close
    // that asks, so it is ended with closeEditor instead.
    EditorLink::setFactory({});
    editor->closeEditor();
    spin(50);
    AppDelegate::shared().setExitHandler({});
}

TEST(Launch, ReopenAndDockMenu)
{
    Launch launch;
    launch.window.hide();
    // The argument tells whether windows are showing. With true the hidden window is left alone,
    // with false it is brought back, and the answer is true both times.
    EXPECT_TRUE(AppDelegate::shared().applicationShouldHandleReopen(true));
    EXPECT_FALSE(launch.window.isVisible());
    EXPECT_TRUE(AppDelegate::shared().applicationShouldHandleReopen(false));
    EXPECT_TRUE(launch.window.isVisible());
    EXPECT_EQ(AppDelegate::shared().applicationDockMenu(), nullptr);
}

TEST(StartWindow, NewProjectsOpenAnEditorAndTheStartWindowReturns)
{
    Launch launch;
    launch.window.show();
    launch.controller.createProject(10);
    // Waits for the project as well as the window, since the checks below read from it.
    waitFor([] { return EditorLink::currentEditViewController() && EditorLink::currentEditViewController()->project(); });
    EditorWindow* editor = EditorLink::currentEditViewController();
    ASSERT_TRUE(editor);
    std::shared_ptr<VEProject> project = editor->project();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->projectName(), QStringLiteral("Untitled"));
    EXPECT_EQ(project->aspectRatio()->aspectRatioType(), 10);
    // Stops the test on a wrong count, as the next lines index into the tracks.
    ASSERT_EQ(project->tracks().size(), 3u);
    EXPECT_EQ(project->tracks()[0]->trackType(), 2);
    EXPECT_EQ(project->tracks()[1]->trackType(), 1);
    EXPECT_FALSE(launch.window.isVisible());

    // The project already open is not opened again: no event, no new window.
    QStringList events;
    AnalyticsService::shared().setBackend(
        [&events](const QString& name, const std::optional<QVariantMap>&) { events.append(name); });
    // The very same project object is passed again. The editor pointer must not change and the
    // event list must stay empty.
    launch.controller.openProject(project);
    spin(50);
    EXPECT_EQ(EditorLink::currentEditViewController(), editor);
    EXPECT_TRUE(events.isEmpty());
    AnalyticsService::shared().setBackend({});

    // Closing the editor is what brings the start window back, and no editor is current
    // afterwards.
    editor->close();
    waitFor([&launch] { return launch.window.isVisible(); });
    EXPECT_TRUE(launch.window.isVisible());
    EXPECT_EQ(EditorLink::currentEditViewController(), nullptr);
}

TEST(StartWindow, APackageThatCannotBeReadIsReportedAndOpensNoEditor)
{
    Launch launch;
    launch.window.hide(); // as the open panel leaves it
    QStringList failed;
    QObject::connect(&launch.controller, &ViewController::packageFailed,
                     [&failed](const QString& path) { failed.append(path); });
    // Two ways in, the package loader and openDocument. Neither path exists, and each must report
    // its own path once, in order of the calls.
    launch.controller.loadProjectWithZipFilePath(QStringLiteral("/nowhere/x.tvpj"));
    launch.controller.openDocument(QStringLiteral("/nowhere/y.tvpj"));
    spin(50);
    EXPECT_EQ(failed, (QStringList{QStringLiteral("/nowhere/x.tvpj"), QStringLiteral("/nowhere/y.tvpj")}));
    EXPECT_TRUE(launch.window.isVisible());
    EXPECT_EQ(EditorLink::currentEditViewController(), nullptr);
    // Closes the message boxes still open, so that they do not remain on screen for later tests.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top))
            box->close();
    }
}

TEST(StartWindow, ACommandLineOpenBehavesAsOpeningFromTheBrowser)
{
    auto link = std::make_unique<MemoryProjectStoreLink>();
    // install takes over ownership, so this plain pointer is kept to add the package. It is good
    // only until another link is installed at the end.
    MemoryProjectStoreLink* store = link.get();
    ProjectStoreLink::install(std::move(link));
    // The project is made by this function when the path is opened, so no file is needed on disk.
    store->addPackage(QStringLiteral("/work/Trip.tvpj"), [] {
        auto project = VEProject::init();
        project->setProjectName(QStringLiteral("Trip"));
        return project;
    });
    Launch launch;
    launch.window.show();
    AppDelegate::shared().openFiles({QStringLiteral("/work/Trip.tvpj")});
    waitFor([] { return EditorLink::currentEditViewController() && EditorLink::currentEditViewController()->project(); });
    EditorWindow* editor = EditorLink::currentEditViewController();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->project()->projectName(), QStringLiteral("Trip"));
    // The start window steps aside, and comes back when the editor closes.
    EXPECT_FALSE(launch.window.isVisible());
    editor->close();
    waitFor([&launch] { return launch.window.isVisible(); });
    EXPECT_TRUE(launch.window.isVisible());
    // An empty store link replaces the one with the package, so later tests do not find it.
    ProjectStoreLink::install(std::make_unique<MemoryProjectStoreLink>());
}

TEST(StartWindow, BannerEntriesOnNow)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-05-10 12:00:30"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A null start or end leaves the key out entirely, which is not the same as a date that cannot
    // be read.
    auto entry = [](const char* id, bool status, const char* style, const char* start, const char* end) {
        QVariantMap item{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("status"), status},
                         {QStringLiteral("style_name"), QString::fromLatin1(style)}};
        if (start)
            item.insert(QStringLiteral("start_at"), QString::fromLatin1(start));
        if (end)
            item.insert(QStringLiteral("end_at"), QString::fromLatin1(end));
        return QVariant(item);
    };
    // The dates shut an entry out only when both can be read: "future-start-only" has no end and
    // stays although its start is weeks away, and so does "unreadable-dates". At 12:00:30 the
    // minute from 12:00:00 to 12:01:00 is on, while "outside" begins the next day. Another style
    // or a false status drops an entry whatever its dates.
    const QVariantList data = {
        entry("future-start-only", true, "Editor_banner_style", "2026-06-01 00:00:00", nullptr),
        entry("outside", true, "Editor_banner_style", "2026-05-11 00:00:00", "2026-05-12 00:00:00"),
        entry("inside", true, "Editor_banner_style", "2026-05-10 12:00:00", "2026-05-10 12:01:00"),
        entry("other-style", true, "Home_banner_style", nullptr, nullptr),
        entry("off", false, "Editor_banner_style", nullptr, nullptr),
        entry("unreadable-dates", true, "Editor_banner_style", "soon", "later"),
    };
    QStringList kept;
    // The moment is passed in rather than taken from the clock, so the result does not depend on
    // the day the test runs.
    for (const QVariant& item : ViewController::activeBannerEntries(QVariantMap{{QStringLiteral("data"), data}}, now))
        kept.append(item.toMap().value(QStringLiteral("id")).toString());
    EXPECT_EQ(kept, (QStringList{QStringLiteral("future-start-only"), QStringLiteral("inside"),
                                 QStringLiteral("unreadable-dates")}));
}
