#pragma once
// One device class of the Device tab ("Mobile", "TV", "Other"), open or
// closed, with the names of its devices.

#include <QString>
#include <QStringList>

class DeviceItem {
public:
    QString deviceName;
    bool isExpanded = false;
    // Compared exactly, double blanks included; another class has none.
    QStringList subDeviceTypeNames() const;
};
