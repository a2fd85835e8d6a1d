// The editor's device recordings over a device platform of the test's own:
// the capture devices fill the main menu's "Record iOS" submenu, a device
// chosen there or in the media bin opens the device recorder window on it,
// and its movie lands in the media bin under its date-and-time name.

#include "app/editor/ActionFakePanes.h"
#include "editor/EditRecordingController.h"
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "editing/VEUndoRedoManager.h"
#include "projects/TLMediaSource.h"
#include "projects/ProjectEditorState.h"
#include "recorders/devices/DeviceRecorderWindow.h"
#include "shell/GeneralSettings.h"
#include "shell/MainMenu.h"
#include "shell/ShellServices.h"
#include "media/MediaEmptyView.h"
#include "media/MediaListView.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>

#include <optional>

#include <gtest/gtest.h>

namespace {

struct CaptureState {
    QString sessionDevice;
    CameraCapture::Hander recording;
};

class StandInCapture final : public CameraCapture {
public:
    explicit StandInCapture(CaptureState* state) : m_state(state) {}
    void setCompressLevel(int) override {}
    void setDefaultSavePath(const QString&) override {}
    void setQuality(int) override {}
    int quality() const override { return 2; }
    void setFps(int) override {}
    void setPowerHander(PowerHander) override {}
    QWidget* previewView() override { return nullptr; }
    void startSessionWithDevice(const CaptureDeviceInfo& video, const std::optional<CaptureDeviceInfo>&,
                                SessionHander complention) override
    {
        m_state->sessionDevice = video.uniqueID;
        complention(true);
    }
    void setVideoPathExtention(const QString&) override {}
    void startRecordScreenWithComplention(Hander hander) override { m_state->recording = std::move(hander); }
    void stopRecording() override {}
    void pauseRecording() override {}
    void resumeRecording() override {}
    void stopSession() override {}
    float duration() const override { return 0; }
    int audioChannelCount() const override { return 2; }
    void setVolume(float, int) override {}

private:
    CaptureState* m_state;
};

const MuxedDevice kCard{{QStringLiteral("/dev/video2"), QStringLiteral("Capture Card"), QSize(1920, 1080)},
                        CaptureDeviceInfo{QStringLiteral("alsa_input.usb-card"), QStringLiteral("Card Sound"), {}}};
const MuxedDevice kPhone{{QStringLiteral("/dev/video5"), QStringLiteral("Phone Cam"), QSize(720, 1280)}, std::nullopt};

QStringList submenuTitles()
{
    QStringList titles;
    for (QAction* item : MainMenu::menu().submenu(QStringLiteral("file_iOSItems"))->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return titles;
}

} // namespace

TEST(DeviceRecording, TheDevicesFillTheMenuAndTheChosenOneIsRecordedIntoTheMediaBin)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("device-recording"));
    GeneralSettings::defaults().setDefaultVideoPath(folder);
    editortest::ActionEditor editor;
    editortest::makeActionEditor(QStringLiteral("Device recording"), editor);
    ASSERT_TRUE(editor.controller);
    EditViewController& controller = *editor.controller;

    std::vector<MuxedDevice> devices;
    CaptureState state;
    auto platform = std::make_shared<DevicePlatform>();
    platform->muxedDevices = [&] { return devices; };
    platform->makeCapture = [&] { return std::make_unique<StandInCapture>(&state); };
    platform->visibleFrame = [] { return QRectF(0, 40, 1200, 760); };

    // No device: nothing is offered and a device recording opens nothing.
    controller.recording().setDevicePlatform(platform);
    EXPECT_TRUE(MainMenu::menu().devices().isEmpty());
    EXPECT_TRUE(submenuTitles().isEmpty());
    EXPECT_FALSE(controller.respondsToSelector(QStringLiteral("project_recordiOSAction:")));
    controller.mediaListViewDidChooseRecordWithType(nullptr, 4, {});
    EXPECT_EQ(controller.recording().deviceRecordWindow(), nullptr);
    EXPECT_EQ(controller.recodeType() & 4, 0);

    // Two devices, listed as the main menu and the media bin show them.
    devices = {kCard, kPhone};
    controller.recording().reloadDevicesMenu();
    ASSERT_EQ(MainMenu::menu().devices().size(), 2);
    EXPECT_EQ(MainMenu::menu().devices().at(1).uniqueID, kPhone.video.uniqueID);
    EXPECT_EQ(submenuTitles(), (QStringList{QStringLiteral("-"), QStringLiteral("[USB]Capture Card"),
                                            QStringLiteral("-"), QStringLiteral("[USB]Phone Cam")}));
    EXPECT_TRUE(controller.respondsToSelector(QStringLiteral("project_recordiOSAction:")));

    // The second USB item of the submenu records the second device.
    QAction* phoneItem = MainMenu::menu().submenu(QStringLiteral("file_iOSItems"))->actions().at(3);
    ASSERT_TRUE(controller.performCommand(QStringLiteral("project_recordiOSAction:"), QVariant::fromValue(phoneItem)));
    QPointer<QWidget> shown = controller.recording().deviceRecordWindow();
    auto* window = dynamic_cast<DeviceRecorderWindow*>(shown.data());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller.recodeType() & 4, 4);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recordEnabled(); }, 5));
    EXPECT_EQ(state.sessionDevice, kPhone.video.uniqueID);
    // While it is open no second one is offered or opened.
    EXPECT_FALSE(controller.respondsToSelector(QStringLiteral("project_recordiOSAction:")));
    controller.mediaListViewDidChooseRecordWithType(nullptr, 4, {nullptr, MainMenu::menu().devices().at(0)});
    EXPECT_EQ(controller.recording().deviceRecordWindow(), shown.data());
    EXPECT_EQ(state.sessionDevice, kPhone.video.uniqueID);

    // The recording's movie goes to the media bin under its date-and-time name and the window goes.
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(state.recording);
    // While it records the editor stays open, asked to close by the flow or by its window.
    EXPECT_EQ(controller.recording().recordingWindow(), window);
    std::optional<bool> outcome;
    controller.closeWindowWithComplention([&](bool closed) { outcome = closed; });
    EXPECT_EQ(outcome, false);
    controller.editWindow()->close();
    testsupport::pumpMainFor(0.05);
    EXPECT_FALSE(controller.isClosed());
    EXPECT_EQ(EditViewController::currentEditViewController(), &controller);
    EXPECT_TRUE(window->isVisible());
    const QString movie = folder + QStringLiteral("/take.mp4");
    ASSERT_TRUE(mediafixture::write(movie));
    window->finishWithComplention({});
    state.recording(QUrl::fromLocalFile(movie), {}, {});
    EXPECT_EQ(controller.recodeType() & 4, 0);
    EXPECT_EQ(controller.recording().deviceRecordWindow(), nullptr);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shown.isNull(); }, 5));
    EXPECT_FALSE(QFile::exists(movie));
    const QRegularExpression stem(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$"));
    auto landed = [&] {
        for (const auto& item : ProjectEditorState::of(*editor.project).mediaSources)
            if (item && stem.match(item->fileName).hasMatch() && QFileInfo(item->filePath).path() == folder)
                return true;
        return false;
    };
    EXPECT_TRUE(testsupport::pumpMainUntil(landed, 30));

    // The media bin's choice of the first device opens the window on it.
    controller.mediaListViewDidChooseRecordWithType(nullptr, 4, {nullptr, MainMenu::menu().devices().at(0)});
    shown = controller.recording().deviceRecordWindow();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return state.sessionDevice == kCard.video.uniqueID; }, 5));
    static_cast<DeviceRecorderWindow*>(shown.data())->exit();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shown.isNull(); }, 5));
    EXPECT_EQ(controller.recodeType() & 4, 0);

    devices.clear();
    controller.recording().reloadDevicesMenu();
    EXPECT_TRUE(MainMenu::menu().devices().isEmpty());
    controller.close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VEUndoRedoManager::shareInstance().clearActions();
    VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
}

// A mirroring sender that finishes connecting is offered on the media bin's iOS tile
// as well as in the menus, and leaves both when it goes.
TEST(DeviceRecording, AConnectedMirroringSenderShowsOnTheBinsIosTileUntilItGoes)
{
    editortest::ActionEditor editor;
    editortest::makeActionEditor(QStringLiteral("Mirroring sender"), editor);
    ASSERT_TRUE(editor.controller);
    EditViewController& controller = *editor.controller;
    auto platform = std::make_shared<DevicePlatform>();
    platform->muxedDevices = [] { return std::vector<MuxedDevice>{}; };
    controller.recording().setDevicePlatform(platform);
    controller.setSourceType(1);
    ASSERT_TRUE(controller.mediaListView());
    const MediaEmptyView* bin = controller.mediaListView()->mediaEmptyView();
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->recordTitle(2)->text(), QStringLiteral("iOS"));

    // As the receiver tells the shell of a sender that has set up its session.
    QObject connection;
    ::AKAirplayManager::manager().senderDidConnect(&connection, QStringLiteral("Mia's phone (2)"));
    EXPECT_EQ(bin->recordTitle(2)->text(), QStringLiteral("Mia's phone (2)"));
    EXPECT_FALSE(bin->iosColorView()->isHidden());
    ASSERT_TRUE(MainMenu::menu().airDevice());
    EXPECT_EQ(MainMenu::menu().airDevice()->name, QStringLiteral("Mia's phone (2)"));

    // Its connection is no longer among the receiver's.
    ::AKAirplayManager::manager().senderDidDisconnect();
    EXPECT_EQ(bin->recordTitle(2)->text(), QStringLiteral("iOS"));
    EXPECT_TRUE(bin->iosColorView()->isHidden());
    EXPECT_FALSE(MainMenu::menu().airDevice());

    controller.close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VEUndoRedoManager::shareInstance().clearActions();
    VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
}
