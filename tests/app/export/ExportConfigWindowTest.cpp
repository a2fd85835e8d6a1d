// The export dialog and its four tabs: the chosen target lasting while the
// project is open, the presets the tabs store in the project's settings
// (the store's own objects), the rows they show, and how they end.
#include "export/ExportConfigWindow.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "export/EquipmentClassItem.h"
#include "export/EquipmentConfigView.h"
#include "export/ExportParamsManager.h"
#include "export/ExportVideoShareParamsView.h"
#include "export/FormatConfigTab.h"
#include "export/ShareConfigView.h"
#include "projects/TavloEditorExport.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Opens the export dialog on a throwaway project and follows presets from the shared store,
// through a tab, into the project's settings and out to the export handler. The usual order is
// project, window, setProject, then picking a tab and casting currentTab to its class. Some
// changes, such as a list being built again, finish only once the event loop runs; settle gives it
// that time, and rows are fetched afresh afterwards. ExportParamsManager is one object for the
// whole process, so a change to its presets outlives a test.
std::shared_ptr<VEProject> project(qint64 ratioType = 2)
{
    auto p = VEProject::init();
    // The dialog writes data.plist into the project's folder, so each project gets a temporary
    // one.
    p->setProjectPath(testsupport::makeTempFolder(QStringLiteral("dialogproject")));
    auto ratio = std::make_shared<VEAspectRatio>();
    ratio->setAspectRatioType(ratioType);
    p->setAspectRatio(ratio);
    p->setEditorExport(std::make_shared<TavloEditorExport>());
    return p;
}

// Hands back the project's own settings object, not a copy, so writes through it reach the
// project. The result is null if the settings are of another class.
std::shared_ptr<TavloEditorExport> settingsOf(const std::shared_ptr<VEProject>& p)
{
    return std::dynamic_pointer_cast<TavloEditorExport>(p->editorExport());
}

// Runs the event loop for 50 ms, enough for deferred work such as removing a tab or building a
// list again.
void settle()
{
    testsupport::pumpMainFor(0.05);
}

} // namespace

TEST(ExportDialog, TheChosenTargetLastsWhileTheProjectIsOpenAndCancelEndsOnce)
{
    auto p = project();
    std::unique_ptr<ExportConfigWindow> dialog(ExportConfigWindow::window());
    int cancels = 0;
    dialog->cancelHandle = [&](ExportConfigWindow*) { ++cancels; };
    dialog->setProject(p);
    dialog->show();
    // A project with no target chosen yet opens on the video tab.
    ASSERT_TRUE(dynamic_cast<VideoConfigView*>(dialog->currentTab()));
    EXPECT_TRUE(QFileInfo::exists(p->projectPath() + "/data.plist")); // saved before any export

    dialog->selecshare();
    auto* share = dynamic_cast<ShareConfigView*>(dialog->currentTab());
    ASSERT_TRUE(share);
    share->cancelAction();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(dialog->isVisible());
    settle();
    // The cancel is counted and the window hidden at once, but the tab is checked only after the
    // event loop has run.
    EXPECT_EQ(dialog->currentTab(), nullptr);

    // The same project is set again, and the share tab returns without being picked.
    dialog->setProject(p);
    dialog->show();
    EXPECT_TRUE(dynamic_cast<ShareConfigView*>(dialog->currentTab()));
    dialog->close(); // the title bar's close button
    // Closing by the title bar counts as one cancel, taking the total from 1 to 2.
    EXPECT_EQ(cancels, 2);
    EXPECT_FALSE(dialog->testExportBtn()->isVisibleTo(dialog.get()));
    dialog->testExportBtnClicked(); // no handler: nothing happens
}

TEST(ExportDialog, VideoTabStoresTheStoresOwnPresetAndExportHandsItOn)
{
    auto p = project();
    auto& store = ExportParamsManager::defaultManager();
    std::unique_ptr<ExportConfigWindow> dialog(ExportConfigWindow::window());
    std::shared_ptr<EditorExportParams> exported;
    dialog->exportHandler = [&](ExportConfigWindow*, const std::shared_ptr<EditorExportParams>& params) {
        exported = params;
    };
    dialog->setProject(p);
    auto* video = dynamic_cast<VideoConfigView*>(dialog->currentTab());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->selectType(), "MP4");
    // Comparing shared pointers compares identity: the settings must hold the store's own object,
    // and an equal copy would fail.
    EXPECT_EQ(settingsOf(p)->videoExportParams(), store.videoParams().front());
    EXPECT_EQ(video->listRows().size(), int(store.videoParams().size()));
    ASSERT_EQ(video->paramRows().size(), 1);
    EXPECT_EQ(video->paramRows().at(0)->height(), 303);

    video->normalTypeItem()->expanAction();
    settle();
    // Expanding adds a second row of its own height below the first.
    ASSERT_EQ(video->paramRows().size(), 2);
    EXPECT_EQ(video->paramRows().at(1)->height(), 380);

    // Another format: its preset becomes the slot.
    auto* mkvRow = dynamic_cast<MediaTypeItemView*>(video->listRows().at(2));
    ASSERT_TRUE(mkvRow);
    // The preset is taken before the selection, because the list is then built again and mkvRow
    // must not be used afterwards.
    const auto mkv = mkvRow->exportParams();
    video->mediaConfigItemDidSelected(mkvRow);
    settle(); // the list is built again
    EXPECT_EQ(video->selectType(), "MKV");
    EXPECT_EQ(settingsOf(p)->videoExportParams(), mkv);
    EXPECT_TRUE(dynamic_cast<MediaTypeItemView*>(video->listRows().at(2))->isSelected());

    video->exportAction();
    // The handler receives the very object that the store and the settings hold.
    EXPECT_EQ(exported, mkv);
    EXPECT_TRUE(QFileInfo::exists(store.videoParamsSavePath()));
}

TEST(ExportDialog, ExportWithoutAnyPresetIsRefused)
{
    auto& store = ExportParamsManager::defaultManager();
    const auto saved = store.audioParams();
    // The presets are emptied before the window exists, so the audio tab finds none to put in the
    // settings.
    store.setAudioParams({});
    auto p = project();
    std::unique_ptr<ExportConfigWindow> dialog(ExportConfigWindow::window());
    int exports = 0;
    dialog->exportHandler = [&](ExportConfigWindow*, const std::shared_ptr<EditorExportParams>&) { ++exports; };
    dialog->setProject(p);
    dialog->selectAudio();
    auto* audio = dynamic_cast<AudioConfigView*>(dialog->currentTab());
    ASSERT_TRUE(audio);
    audio->exportAction();
    EXPECT_EQ(exports, 0);
    // The other tests in this process use the same store, so its presets are put back.
    store.setAudioParams(saved);
}

TEST(ExportDialog, DeviceTabListsClassesThatOpenAndPicksTheIphoneFirst)
{
    auto p = project();
    std::unique_ptr<ExportConfigWindow> dialog(ExportConfigWindow::window());
    dialog->setProject(p);
    dialog->selectEquipment();
    auto* device = dynamic_cast<EquipmentConfigView*>(dialog->currentTab());
    ASSERT_TRUE(device);
    EXPECT_EQ(settingsOf(p)->deviceExportParams()->deviceNameString, "iPhone");
    auto rows = device->listRows();
    ASSERT_EQ(rows.size(), 8); // Mobile and its five, TV, Other
    auto* iphone = dynamic_cast<EquipmentClassItem*>(rows.at(1));
    ASSERT_TRUE(iphone && iphone->device());
    EXPECT_EQ(iphone->backgroundColor(), QColor(0xC0, 0x4C, 0xF8));

    auto* tv = dynamic_cast<EquipmentClassItem*>(rows.at(6));
    ASSERT_TRUE(tv && tv->deviceClass());
    tv->openIconClicked();
    settle();
    // Opening TV adds its four devices to the 8 rows and leaves Mobile open.
    EXPECT_EQ(device->listRows().size(), 12);
    auto* mobile = dynamic_cast<EquipmentClassItem*>(device->listRows().at(0));
    device->equipmentItemClicked(mobile); // closing the chosen device's class keeps the choice
    settle();
    // Closing Mobile takes away its five devices: 12 - 5 = 7.
    EXPECT_EQ(device->listRows().size(), 7);
    EXPECT_EQ(settingsOf(p)->deviceExportParams()->deviceNameString, "iPhone");
    EXPECT_EQ(device->paramRows().at(0)->height(), 310);
}

TEST(ExportDialog, ShareRowWarnsWhenTheCanvasHasAnotherRatio)
{
    // The warning makes the row 80 pixels taller, 410 against 330. Vimeo's 720 by 720 differs from
    // the canvas of project type 2, while Youtube's 1280 by 720 fits it.
    struct Case {
        qint64 projectRatio;
        const char* platform;
        int rowHeight;
        QSizeF size;
    } cases[] = {{3, "Tiktok", 330, {720, 1280}}, {2, "Vimeo", 410, {720, 720}}, {2, "Youtube", 330, {1280, 720}}};
    // A fresh project and window for each case keep one platform's choice from reaching the next.
    for (const auto& c : cases) {
        auto p = project(c.projectRatio);
        std::unique_ptr<ExportConfigWindow> dialog(ExportConfigWindow::window());
        dialog->setProject(p);
        dialog->selecshare();
        auto* share = dynamic_cast<ShareConfigView*>(dialog->currentTab());
        ASSERT_TRUE(share);
        auto preset = share->paramsWithSelectedType(c.platform);
        ASSERT_TRUE(preset) << c.platform;
        // The scale is cleared and the resolution fixed before reloadData, so the expected size
        // does not depend on an earlier choice; 720P makes the shorter side 720.
        preset->sharePlatScale.clear();
        preset->resolutions = "720P";
        settingsOf(p)->setShareExportParams(preset);
        share->reloadData();
        ASSERT_EQ(share->paramRows().size(), 1);
        EXPECT_EQ(share->paramRows().at(0)->height(), c.rowHeight) << c.platform;
        EXPECT_EQ(share->normalTypeItem()->warningShown(), c.rowHeight == 410) << c.platform;
        EXPECT_EQ(preset->videoSize, c.size) << c.platform;
    }
}
