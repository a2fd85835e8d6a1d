/*
 * Maps a device class's name to the fixed device names that EquipmentConfigView compares with its
 * presets to sort them into classes.
 */
#include "export/DeviceItem.h"

QStringList DeviceItem::subDeviceTypeNames() const
{
    if (deviceName == QLatin1String("Mobile"))
        return {"iPhone", "iPad", "iPod", "Android  Generic", "Samsung  Galaxy S"};
    if (deviceName == QLatin1String("TV"))
        return {"Apple TV 4K", "Apple TV", "LG  1080P", "LG  4K"};
    if (deviceName == QLatin1String("Other"))
        return {"PSP", "Xbox One", "Playstation"};
    return {};
}
