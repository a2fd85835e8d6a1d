// A voice-over made through the audio recorder window the editor opens, on
// the private sound server's sine source: the sound lands on the open
// project's timeline at the playhead noted when the recording started, as
// long as it was recorded, and the window goes once it has reported.

#include "app/editor/ActionFakePanes.h"
#include "editor/EditViewController.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "editing/VEUndoRedoManager.h"
#include "recorders/devices/AudioRecorderWindow.h"
#include "shell/GeneralSettings.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

TEST(VoiceOverWindow, ARecordingThroughTheWindowLandsOnTheTimelineAtItsStartPlayhead)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    GeneralSettings::defaults().setDefaultAudioPath(testsupport::makeTempFolder(QStringLiteral("voice-over")));
    editortest::ActionEditor editor;
    editortest::makeActionEditor(QStringLiteral("Voice over"), editor);
    ASSERT_TRUE(editor.controller);
    EditViewController& controller = *editor.controller;

    controller.setCurrentTime(2.75);
    controller.mediaListViewDidChooseRecordWithType(nullptr, 8, {});
    QPointer<AudioRecorderWindow> window = controller.audioRecordWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // Asked again, the open window comes to the front instead of a second one.
    controller.mediaListViewDidChooseRecordWithType(nullptr, 8, {});
    EXPECT_EQ(controller.audioRecordWindow(), window.data());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recordEnabled(); }, 10));

    // The stop is asked for 3 s after the start and comes later on a loaded machine: the
    // sound is the 3 s at least (less the stream's start) and no longer than the time
    // between the two calls.
    auto stoppedAfter = std::make_shared<double>(0.0);
    QElapsedTimer recording;
    recording.start();
    window->audioRecord();
    ASSERT_TRUE(window->isRecording());
    EXPECT_EQ(controller.recodeType() & 8, 8);
    // The project plays on under the voice-over.
    controller.setCurrentTime(5.5);
    QTimer::singleShot(3000, Qt::PreciseTimer, window, [window, recording, stoppedAfter] {
        if (!window)
            return;
        *stoppedAfter = recording.elapsed() / 1000.0;
        window->audioRecord();
    });
    std::shared_ptr<VESource> placed;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        for (const auto& clip : editor.project->allSources())
            if (clip->filePath().endsWith(QStringLiteral(".m4a")))
                placed = clip;
        return placed != nullptr;
    }, 30));
    EXPECT_DOUBLE_EQ(placed->startTime(), 2.75);
    EXPECT_GE(*stoppedAfter, 3.0);
    EXPECT_GE(placed->duration(), 3.0 - 0.1);
    EXPECT_LE(placed->duration(), *stoppedAfter + 0.05);
    EXPECT_EQ(controller.recodeType() & 8, 0);
    // The window is hidden at once and closed a moment later.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isNull(); }, 5));
    EXPECT_EQ(controller.audioRecordWindow(), nullptr);

    controller.close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VEUndoRedoManager::shareInstance().clearActions();
    VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
}

TEST(VoiceOverWindow, AVolumeTurnedUpInTheViewerDuringARecordingSwitchesMuteProjectOff)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    GeneralSettings::defaults().setDefaultAudioPath(testsupport::makeTempFolder(QStringLiteral("voice-over-mute")));
    GeneralSettings::defaults().setIsProjectMuteRecording(true);
    editortest::ActionEditor editor;
    editortest::makeActionEditor(QStringLiteral("Voice over mute"), editor);
    ASSERT_TRUE(editor.controller);
    EditViewController& controller = *editor.controller;
    editor.project->setVolume(0.8F);

    controller.mediaListViewDidChooseRecordWithType(nullptr, 8, {});
    QPointer<AudioRecorderWindow> window = controller.audioRecordWindow();
    ASSERT_TRUE(window);
    auto muteImage = [&] {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->property("imageName").toString().startsWith(QStringLiteral("ic_checker")))
                return button->property("imageName").toString();
        return QString();
    };
    // Before a recording runs, a volume change leaves the switch alone.
    controller.projectVolumeChange(0.8, 0.8, 3);
    EXPECT_TRUE(GeneralSettings::defaults().isProjectMuteRecording());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recordEnabled(); }, 10));

    window->audioRecord();
    ASSERT_TRUE(window->isRecording());
    EXPECT_FLOAT_EQ(editor.project->volume(), 0.0F);
    EXPECT_EQ(muteImage(), QStringLiteral("ic_checker_selected"));
    // Turned down to nothing, the project stays muted.
    controller.projectVolumeChange(0.0, 0.0, 3);
    EXPECT_TRUE(GeneralSettings::defaults().isProjectMuteRecording());
    controller.projectVolumeChange(0.0, 0.375, 3);
    EXPECT_FALSE(GeneralSettings::defaults().isProjectMuteRecording());
    EXPECT_EQ(muteImage(), QStringLiteral("ic_checker_unselect"));
    EXPECT_FLOAT_EQ(editor.project->volume(), 0.375F);

    window->audioRecord();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isNull(); }, 30));
    // The recording's end keeps the volume the user set during it.
    EXPECT_FLOAT_EQ(editor.project->volume(), 0.375F);

    GeneralSettings::defaults().setIsProjectMuteRecording(false);
    controller.close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VEUndoRedoManager::shareInstance().clearActions();
    VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
}
