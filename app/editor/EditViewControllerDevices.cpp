// The editor's device recordings. Linux captures no phone or tablet over
// USB: what the "Record iOS" menus offer are the V4L2 video nodes, each
// with the sound-server source of its USB device, which the device
// recorder window records into one movie. The list follows nodes plugged in
// or out (looked at once a second) and AirPlay senders coming and going.
#include "editor/EditViewController.h"

#include "recorders/devices/DeviceRecorderWindow.h"
#include "shell/MainMenu.h"
#include "shell/TLTrackEventManager.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

constexpr int kNodeLookMs = 1000;

CaptureDevice menuDevice(const MuxedDevice& device)
{
    return {device.video.uniqueID, device.video.localizedName};
}

} // namespace

void EditViewController::setDevicePlatform(std::shared_ptr<DevicePlatform> platform)
{
    devicePlatform_ = std::move(platform);
    if (deviceNodeTimer_)
        deviceNodeTimer_->deleteLater();
    registerDeviceNotifications();
}

void EditViewController::registerDeviceNotifications()
{
    if (!devicePlatform_)
        devicePlatform_ = std::make_shared<DevicePlatform>(DevicePlatform::system());
    reloadDevicesMenu();
    if (!devicePlatform_->watchNodes)
        return;
    deviceNodes_ = DevicePlatform::videoNodeNames();
    deviceNodeTimer_ = new QTimer(this);
    deviceNodeTimer_->setInterval(kNodeLookMs);
    connect(deviceNodeTimer_, &QTimer::timeout, this, [this] {
        const QStringList now = DevicePlatform::videoNodeNames();
        if (now == deviceNodes_)
            return;
        deviceNodes_ = now;
        reloadDevicesMenu();
    });
    deviceNodeTimer_->start();
}

void EditViewController::reloadDevicesMenu()
{
    devices_.clear();
    if (devicePlatform_ && devicePlatform_->muxedDevices)
        for (const MuxedDevice& device : devicePlatform_->muxedDevices())
            devices_.append(menuDevice(device));
    MainMenu& menu = MainMenu::menu();
    menu.setAirDevice(airDevice_);
    menu.setDevices(devices_);
    if (mediaListView_)
        mediaListView_->connectDeviceChanged();
}

void EditViewController::deviceRecord(const MediaRecordDevice& device)
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("ReciOS"), std::nullopt);
    if (device.airDevice) {
        airplayRecord(device.airDevice);
        return;
    }
    std::optional<MuxedDevice> chosen;
    if (device.usbDevice && devicePlatform_ && devicePlatform_->muxedDevices)
        for (const MuxedDevice& listed : devicePlatform_->muxedDevices())
            if (listed.video.uniqueID == device.usbDevice->uniqueID)
                chosen = listed;
    if (chosen) {
        if (deviceRecordWindow_)
            return;
        auto* window = new DeviceRecorderWindow(*devicePlatform_);
        deviceRecordWindow_ = window;
        window->setShowFilelistHandle([] {});
        openRecorderWindow(window, window, 4, {}, [window, chosen] { window->startWithDevice(chosen); });
        return;
    }
    // With no device given, the connected AirPlay sender is recorded when there is one.
    if (!device.usbDevice && airplayRecord(airDevice_))
        return;
    // A device that went away since the menu was made, or none: an open recorder comes forward.
    if ((recodeType_ & 4) && deviceRecordWindow_) {
        deviceRecordWindow_->show();
        deviceRecordWindow_->raise();
    }
}

void EditViewController::recordiOSAction(QAction* item)
{
    QMenu* submenu = MainMenu::menu().submenu(QStringLiteral("file_iOSItems"));
    const QList<QAction*> items = submenu ? submenu->actions() : QList<QAction*>();
    const int position = items.indexOf(item);
    if (position == 0 && airDevice_) {
        deviceRecord({airDevice_, std::nullopt});
        return;
    }
    // Its place among the USB items is its device's place in the list; an
    // item no longer in the submenu takes the last device.
    int usb = -1;
    for (int i = 0; i <= position; ++i)
        if (!items.at(i)->isSeparator() && !(i == 0 && airDevice_))
            ++usb;
    if (position < 0)
        usb = int(devices_.size()) - 1;
    MediaRecordDevice device;
    if (usb >= 0 && usb < devices_.size())
        device.usbDevice = devices_.at(usb);
    deviceRecord(device);
}
