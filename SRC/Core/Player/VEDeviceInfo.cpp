/*
 * Reads facts about the machine, taking two identity keys from firmware files and leaving the
 * others to the platform layer.
 */
#include "Core/Player/VEDeviceInfo.h"

#include "platform/foundation/DeviceInfo.h"

#include <QFile>

namespace {

// A file that cannot be opened and one that holds only white space both count as missing. At most
// 4096 bytes are read, and trimming removes the trailing line break.
std::optional<QString> readFirmwareFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.read(4096)).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

std::optional<QString> device_registry_property(const QString& key)
{
    // The firmware's machine identity; readable by the administrator only on most systems.
    if (key == QLatin1String("IOPlatformUUID"))
        return readFirmwareFile("/sys/class/dmi/id/product_uuid");
    if (key == QLatin1String("IOPlatformSerialNumber"))
        return readFirmwareFile("/sys/class/dmi/id/product_serial");
    return foundation::platformExpertProperty(key);
}

QString device_model_name()
{
    // The plain string readers turn a missing property into an empty string, so callers cannot
    // tell the two apart.
    return device_registry_property(QStringLiteral("model")).value_or(QString());
}

QString device_compatible_name()
{
    return device_registry_property(QStringLiteral("compatible")).value_or(QString());
}

QString device_system_version()
{
    return foundation::systemVersionString().value_or(QString());
}
