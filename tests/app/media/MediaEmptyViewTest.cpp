// The empty bin: its recording tiles, the iOS tile's devices, the drop
// area's light and the two layouts.
#include "media/MediaEmptyView.h"
#include "platform/ui/BottomLeftFrame.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "shell/MainMenu.h"
#include "uikit/CustomMenu.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TLFolder> folderWithID(const QString& id)
{
    auto folder = std::make_shared<TLFolder>();
    folder->folderID = id;
    return folder;
}

// Fills the shared MainMenu for the length of a scope and empties it again, so no device is left
// for the next test. The tests call connectDeviceChanged afterwards to bring an existing view up
// to date.
struct Devices {
    Devices(std::shared_ptr<AirDevice> air, QList<CaptureDevice> usb)
    {
        MainMenu::menu().setAirDevice(std::move(air));
        MainMenu::menu().setDevices(usb);
    }
    ~Devices()
    {
        MainMenu::menu().setAirDevice(nullptr);
        MainMenu::menu().setDevices({});
    }
};

// The handler keeps a pointer to this object, so it must stay in place while clicks can still
// reach it.
struct Reports {
    std::vector<std::pair<int, QString>> list;
    MediaEmptyView::RecordHandle handle()
    {
        return [this](int kind, const MediaRecordDevice& device, QWidget*) {
            QString name = device.airDevice ? QStringLiteral("air:") + device.airDevice->name : QString();
            // A USB device replaces an AirPlay name. With neither, the text stays a null QString,
            // which compares equal to the "" in the expected lists.
            if (device.usbDevice)
                name = QStringLiteral("usb:") + device.usbDevice->uniqueID;
            list.emplace_back(kind, name);
        };
    }
};

} // namespace

TEST(EmptyBin, TilesReportTheirRecorderAndRunningOnesIgnoreClicks)
{
    const Devices none(nullptr, {});
    MediaEmptyView view;
    view.resize(700, 500);
    Reports reports;
    view.setRecordHandle(reports.handle());
    view.setTlFolder(folderWithID(TLFolderManager::kProjectMediaFolderID));
    EXPECT_EQ(view.recordTitle(2)->text(), QStringLiteral("iOS"));
    EXPECT_TRUE(view.iosColorView()->isHidden());
    for (int i = 0; i < 4; ++i)
        view.recordButton(i)->click();
    // Kinds are bits, 1 << tile index. 1 | 8 marks tiles 0 and 3 as running, so the second round
    // adds just 2 and 4 to the four reports of the first.
    view.setRecodeType(1 | 8);
    for (int i = 0; i < 4; ++i)
        view.recordButton(i)->click();
    const std::vector<std::pair<int, QString>> expected{{1, ""}, {2, ""}, {4, ""}, {8, ""}, {2, ""}, {4, ""}};
    EXPECT_EQ(reports.list, expected);
}

TEST(EmptyBin, TheIosTileTakesItsOneDeviceOrAsksAmongSeveralByIndex)
{
    MediaEmptyView view;
    view.resize(700, 500);
    Reports reports;
    view.setRecordHandle(reports.handle());
    {
        const Devices one(nullptr, {CaptureDevice{QStringLiteral("id-pad"), QStringLiteral("iPad")}});
        view.connectDeviceChanged();
        EXPECT_EQ(view.recordTitle(2)->text(), QStringLiteral("iPad"));
        EXPECT_FALSE(view.iosColorView()->isHidden());
        // The argument is the tile's index but the report carries its bit: index 2 arrives as kind
        // 4, with the single device filled in.
        view.record(2);
        EXPECT_EQ(view.deviceMenu(), nullptr) << "one device needs no menu";
    }
    auto phone = std::make_shared<AirDevice>();
    phone->name = QStringLiteral("Phone");
    // The second device's name and id are both beginnings of the first one's, so a choice matched
    // by prefix could pick the wrong camera.
    const Devices several(phone, {CaptureDevice{QStringLiteral("id-cam2"), QStringLiteral("Cam 2")},
                                  CaptureDevice{QStringLiteral("id-cam"), QStringLiteral("Cam")}});
    view.connectDeviceChanged();
    EXPECT_EQ(view.recordTitle(2)->text(), QStringLiteral("Phone")) << "the AirPlay sender comes first";
    view.record(2);
    ASSERT_NE(view.deviceMenu(), nullptr);
    const QVariantList entries = view.deviceMenu()->itemDicts();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].toMap().value(QStringLiteral("ItemTitleKey")).toString(), QStringLiteral("[USB]Cam 2"));
    // Entry 0 is the AirPlay sender, so entry 1 is id-cam2. Choosing it reports at once and
    // renames the tile; the nullopt that follows, a menu closed without a choice, does neither.
    view.deviceMenuClicked(entries[1].toMap(), view.recordButton(2));
    view.deviceMenuClicked(std::nullopt, view.recordButton(2));
    EXPECT_EQ(view.recordTitle(2)->text(), QStringLiteral("Cam 2"));
    view.connectDeviceChanged();
    EXPECT_EQ(view.recordTitle(2)->text(), QStringLiteral("Cam 2")) << "a chosen device stays while listed";

    view.setRecodeType(4);
    view.record(2);
    const std::vector<std::pair<int, QString>> expected{{4, "usb:id-pad"}, {4, "usb:id-cam2"}};
    EXPECT_EQ(reports.list, expected);
}

TEST(EmptyBin, LayoutsAndTheDropAreasLight)
{
    const Devices none(nullptr, {});
    MediaEmptyView view;
    view.resize(700, 500);
    view.setTlFolder(folderWithID(TLFolderManager::kProjectMediaFolderID));
    // Wide: one row at y 20 from x = W/2 - 216, 16 apart.
    EXPECT_EQ(ui::frame(view.recordTile(0)), QRectF(134, 20, 96, 60));
    EXPECT_EQ(ui::frame(view.recordTile(3)), QRectF(470, 20, 96, 60));
    EXPECT_EQ(ui::frame(view.dragInfoView()), QRectF(141, 112, 418, 228));
    view.setIsFullSizeMode(false);
    // Narrow: two columns and two rows, still 16 apart. From tile 2 at (215, 10), tile 1 is at x
    // 215 + 127 + 16 = 358 and y 10 + 60 + 16 = 86.
    EXPECT_EQ(ui::frame(view.recordTile(1)), QRectF(358, 86, 127, 60));
    EXPECT_EQ(ui::frame(view.recordTile(2)), QRectF(215, 10, 127, 60));
    EXPECT_EQ(ui::frame(view.dragInfoView()), QRectF(214, 174, 272, 184));

    // Inside the narrow drop area, which spans x 214 to 486 and y 174 to 358. The favourites check
    // below reuses this point.
    view.setMouseMovePoint({300, 250});
    EXPECT_TRUE(view.isDropAreaLit());
    view.setMouseMovePoint({-1, -1});
    EXPECT_FALSE(view.isDropAreaLit());

    view.setTlFolder(folderWithID(TLFolderManager::kFavoriteFolderID));
    EXPECT_FALSE(view.collectEmptyLbl()->isHidden());
    EXPECT_TRUE(view.recordTile(0)->isHidden());
    EXPECT_TRUE(view.dragInfoView()->isHidden());
    view.setMouseMovePoint({300, 250});
    EXPECT_FALSE(view.isDropAreaLit());
}
