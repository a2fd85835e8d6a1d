// The editor's export commands: the dialog over a cover, an export of a copy
// of the project through the progress window to the file shown at the end,
// a cancel that leaves nothing, and a failure that says why and gives the
// editor back.
#include "editor/EditExportController.h"
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"
#include "shell/ActionRouter.h"

#include "Core/Project/EditorExport.h"
#include "Core/Project/VEProject.h"
#include "app/export/ExportTestProject.h"
#include "export/ExportConfigTab.h"
#include "export/ExportConfigWindow.h"
#include "export/ExportItem.h"
#include "export/ExportManager.h"
#include "export/ExportParamsManager.h"
#include "export/ExportProgressWindow.h"
#include "projects/EditorExportParams.h"
#include "projects/ProjectEditorState.h"
#include "projects/TavloEditorExport.h"
#include "support/TestSupport.h"

#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

constexpr const char* kMp4 = "mov,mp4,m4a,3gp,3g2,mj2";

// With TAVLO_SHOT_DIR naming a folder, saves what the screen shows (under
// Xvfb the whole X screen) as NAME.png there.
void saveShot(const QString& name)
{
    // Without the variable the function returns before the pump below, so an ordinary run neither
    // waits 0.2 s nor lets the export move on here.
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (dir.isEmpty())
        return;
    testsupport::pumpMainFor(0.2);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}

// Gives a test its own folder, project and editor. The user defaults and the export manager are
// shared by the whole process, so what a test sets there outlives it unless it is set again.
class EditorExportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::makeTempFolder(QStringLiteral("editorexports"));
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        // The export takes its target folder from this default, so it is set before an export
        // dialog is opened. The checks on files and on an empty folder all look in this folder.
        defaults.setObject(folder, QStringLiteral("defaultExportPath"));
        project = exporttestproject::oneSecondProject();
        // A fatal failure here skips the test body but still runs TearDown, which is why the
        // controller is tested for null there.
        ASSERT_TRUE(project);
        // The project name becomes the file name: "Harbour cut" ends as "Harbour cut.mp4" in the
        // folder.
        ProjectEditorState::of(*project).zip_projectName = QStringLiteral("Harbour cut");
        controller = new EditViewController;
        controller->setProject(project);
        controller->editWindow()->show();
        // Collects the paths in order, so a test can check that one file was shown exactly once,
        // or that none was.
        controller->revealHandler = [this](const QString& path) { revealed << path; };
    }
    void TearDown() override
    {
        if (controller)
            controller->close();
        testsupport::pumpMainFor(0.05);
        // Objects given to deleteLater are not freed by a nested pump alone. Sending the deferred
        // deletes here keeps this test's windows from living on into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the dialog and presses Export on its current tab.
    void exportFromDialog()
    {
        controller->exports().showExportWindow();
        // A fatal assertion in a helper leaves the helper and not the test, so the caller checks
        // for the progress window itself.
        ASSERT_TRUE(controller->exports().exportWindow());
        ASSERT_TRUE(controller->exports().exportWindow()->currentTab());
        controller->exports().exportWindow()->currentTab()->exportAction();
    }

    QString folder;
    std::shared_ptr<VEProject> project;
    // Turns null when the controller is destroyed, so TearDown cannot close a dead one.
    QPointer<EditViewController> controller;
    QStringList revealed;
};

} // namespace

TEST(EditorExportBuckets, EditingTimeBuckets)
{
    // The lower bound of a bucket belongs to it: 1800 s is already "30mins—2hours" and 7200 s is
    // "2hours—5hours". Zero, negative and NaN durations give an empty text. The first label has a
    // shorter dash than the others, and the comparison is exact.
    const std::pair<double, const char*> cases[] = {
        {0, ""}, {-3, ""}, {qQNaN(), ""}, {1, "0–30mins"}, {1800, "30mins—2hours"}, {2700, "30mins—2hours"},
        {7200, "2hours—5hours"}, {18000, "5hours—10hours"}, {36000, ">10hours"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(EditExportController::validTrackDurationWithTime(seconds), QString::fromUtf8(text)) << seconds;
}

TEST_F(EditorExportRun, TheDialogOpensOverACoverAndTheExportEndsWithTheFileShown)
{
    // File > Export reaches the editor through the menu router.
    EditWindow* window = controller->editWindow();
    ASSERT_TRUE(window->respondsToAction("project_exportAction:"));
    ActionResponder* responder = ActionRouter::responderFor(window);
    ASSERT_EQ(responder, static_cast<ActionResponder*>(window));
    responder->performAction("project_exportAction:", QVariant());
    EXPECT_FALSE(window->respondsToAction("project_exportAction:")); // not while an export runs
    ExportConfigWindow* dialog = controller->exports().exportWindow();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(controller->coverView());
    // The exporting state starts with the open dialog, before Export is pressed, and lasts until
    // the export has ended.
    EXPECT_TRUE(controller->exports().isExporting());
    EXPECT_EQ(project->editorExport()->exportFileName, "Harbour cut");
    EXPECT_EQ(project->editorExport()->exportFilePath, folder);

    dialog->currentTab()->exportAction();
    EXPECT_FALSE(dialog->isVisible());
    // Nothing is pumped since exportAction, so the dialog must hide and the progress window must
    // exist by the time that call returns.
    ASSERT_TRUE(controller->exports().exportProgressWindow());
    EXPECT_FALSE(controller->editWindow()->closeButton()->isEnabled());
    // The end arrives through the main loop, so the test has to pump while it waits; 120 s is the
    // limit for a slow machine.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !controller->exports().isExporting(); }, 120));

    EXPECT_EQ(revealed, QStringList{folder + "/Harbour cut.mp4"});
    const auto probe = exporttestproject::probe(folder + "/Harbour cut.mp4");
    EXPECT_EQ(probe.videoCodec, "h264");
    EXPECT_EQ(probe.audioCodec, "aac");
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(320, 180)); // "Original": the project's canvas
    EXPECT_FALSE(controller->exports().exportProgressWindow());
    EXPECT_FALSE(controller->coverView());
    EXPECT_TRUE(controller->editWindow()->closeButton()->isEnabled());
    // The flag is a string, "YES" after a finished export and still empty after a cancel.
    EXPECT_EQ(ProjectEditorState::of(*project).project_didExport, "YES");

    // The dialog is kept and opens again with the name reset.
    project->editorExport()->exportFileName = "changed";
    controller->exports().showExportWindow();
    EXPECT_EQ(controller->exports().exportWindow(), dialog);
    EXPECT_EQ(project->editorExport()->exportFileName, "Harbour cut");
}

TEST_F(EditorExportRun, EveryTabExportsItsTargetWithMovingProgress)
{
    // The order of the rows matters, because all four exports go to one folder. The video tab
    // takes "Harbour cut.mp4" and the sound its .mp3, so the next two .mp4 files get "-1" and
    // "-2".
    struct Case {
        void (ExportConfigWindow::*select)();
        const char* file;
        const char* container; // FFmpeg's format name
        const char* video; // empty: sound only
        QSize size;
    } cases[] = {{&ExportConfigWindow::selectVideo, "Harbour cut.mp4", kMp4, "h264", {320, 180}},
                 {&ExportConfigWindow::selectAudio, "Harbour cut.mp3", "mp3", "", {0, 0}},
                 {&ExportConfigWindow::selectEquipment, "Harbour cut-1.mp4", kMp4, "h264", {1920, 1080}},
                 {&ExportConfigWindow::selecshare, "Harbour cut-2.mp4", kMp4, "h264", {1280, 720}}};
    for (const auto& c : cases) {
        controller->exports().showExportWindow();
        (controller->exports().exportWindow()->*c.select)();
        // The slot holds the rates the tab is about to export with; they are compared with the
        // finished file below.
        const auto chosen = controller->exports().exportWindow()->currentTab()->slot();
        ASSERT_TRUE(chosen) << c.file;
        saveShot(QStringLiteral("dialog-") + c.file);
        controller->exports().exportWindow()->currentTab()->exportAction();
        // The window is destroyed when the export ends, possibly during the pump below, and the
        // guarded pointer then reads as null.
        QPointer<ExportProgressWindow> progress = controller->exports().exportProgressWindow();
        ASSERT_TRUE(progress);
        // The reports are watched on their way to the editor's handler: on a
        // busy machine several of them and the end can arrive in one turn of
        // the loop, after which the window is gone.
        auto seen = std::make_shared<float>(0);
        auto& manager = ExportManager::defaultManager();
        // The previous handler is captured before the new one replaces it, and is called on so
        // that the editor still gets its reports. The maximum is held by a shared pointer because
        // this handler can stay in the manager after the loop pass is over.
        manager.exportProgressHandler = [seen, editors = manager.exportProgressHandler](
                                            const std::shared_ptr<ExportItem>& item, float fraction) {
            *seen = std::max(*seen, fraction);
            if (editors)
                editors(item, fraction);
        };
        // The result is left unchecked, since this wait just picks a moment for the picture; a
        // quick export may end first.
        testsupport::pumpMainUntil([&] { return !progress || *seen > 0.3f; }, 60);
        saveShot(QStringLiteral("progress-") + c.file);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !controller->exports().isExporting(); }, 120));
        EXPECT_GT(*seen, 0.0f) << c.file;
        const auto probe = exporttestproject::probe(folder + "/" + c.file);
        EXPECT_EQ(probe.container, c.container) << c.file;
        EXPECT_EQ(probe.videoCodec, c.video) << c.file;
        // An empty codec name marks the sound-only row, which has no frame rate to compare. The
        // tolerance of 0.01 still tells 29.97 from 30.
        if (*c.video)
            EXPECT_NEAR(probe.fps, chosen->frame_rates.toDouble(), 0.01) << c.file;
        EXPECT_FALSE(probe.audioCodec.isEmpty()) << c.file;
        EXPECT_EQ(probe.sampleRate, chosen->sample_rates.toInt()) << c.file;
        EXPECT_EQ(QSize(probe.width, probe.height), c.size) << c.file;
        // Codecs work in whole frames and may pad the sound, so a one-second project may come out
        // between 0.8 and 1.2 s.
        EXPECT_NEAR(probe.duration, 1.0, 0.2) << c.file;
    }
}

TEST_F(EditorExportRun, ACancelFromTheProgressWindowLeavesNothing)
{
    exportFromDialog();
    ASSERT_TRUE(controller->exports().exportProgressWindow());
    controller->exports().exportProgressWindow()->cancelAction();
    EXPECT_FALSE(controller->exports().isExporting());
    EXPECT_FALSE(controller->coverView());
    // The state is already reset when cancelAction returns. This pump gives late work a chance to
    // write a file or show one, which the next checks would catch.
    testsupport::pumpMainFor(0.3);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_TRUE(ProjectEditorState::of(*project).project_didExport.isEmpty());
}

TEST_F(EditorExportRun, AFailedExportSaysWhyAndGivesTheEditorBack)
{
    controller->exports().showExportWindow();
    controller->exports().exportWindow()->selectEquipment();
    auto settings = std::dynamic_pointer_cast<TavloEditorExport>(project->editorExport());
    ASSERT_TRUE(settings && settings->deviceExportParams());
    const QString kept = settings->deviceExportParams()->resolutions;
    // A width of zero makes the export fail on its frame size, and the message looked for below
    // names that reason.
    settings->deviceExportParams()->resolutions = "{0, 720}";
    // Both flags start opposite to the expected outcome, so a callback that never ran could not
    // pass for a reported failure.
    bool ended = false, finished = true;
    // The export is begun directly here, without the tab's exportAction that hides the dialog in
    // the other tests, so the dialog is hidden by hand.
    controller->exports().exportWindow()->hide();
    controller->exports().beginExportWithParams(settings->deviceExportParams(), false, [&](bool f) {
        ended = true;
        finished = f;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ended; }, 30));
    EXPECT_FALSE(finished);
    EXPECT_FALSE(controller->exports().isExporting());
    EXPECT_FALSE(controller->exports().exportProgressWindow());
    EXPECT_FALSE(controller->coverView());
    EXPECT_TRUE(controller->editWindow()->closeButton()->isEnabled());
    EXPECT_TRUE(QDir(folder).isEmpty());
    settings->deviceExportParams()->resolutions = kept;

    // The failure is said over the editor, and stays until it is dismissed.
    const auto failureBox = [&]() -> QMessageBox* {
        // Searches afresh on each call, because a box found earlier may have been destroyed while
        // the loop was pumped.
        for (QMessageBox* box : controller->editWindow()->findChildren<QMessageBox*>())
            if (box->isVisible() && box->text().contains(QStringLiteral("has a side without pixels")))
                return box;
        return nullptr;
    };
    ASSERT_TRUE(failureBox());
    // Long enough for a message that closes itself within 4.5 s to be gone, which the second
    // search would show.
    testsupport::pumpMainFor(4.5);
    QMessageBox* box = failureBox();
    ASSERT_TRUE(box) << "gone by itself";
    box->button(QMessageBox::Ok)->click();
    testsupport::pumpMainFor(0.1);
    EXPECT_FALSE(failureBox());
}
