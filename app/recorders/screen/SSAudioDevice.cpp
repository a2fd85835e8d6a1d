/*
 * Wraps one device description together with a port index and sorts devices into kinds by their
 * server properties, driver and name. The static rules work on the bare description, and the
 * member versions forward to them. The two broad rules, isRecognized() and isFiltered(), are built
 * from the narrow ones, so a change to isMonitor(), isNullSink() or isFilter() alters both.
 */
#include "recorders/screen/SSAudioDevice.h"

#include <array>

namespace {

QString property(const audio::SoundDeviceInfo& info, const char* key)
{
    return info.properties.value(QString::fromLatin1(key));
}

} // namespace

SSAudioDevice::SSAudioDevice(audio::SoundDeviceInfo info, int port) : m_info(std::move(info)), m_port(port)
{
    // An index past the end becomes -1, the mark for no port, so the later lookups need to test
    // only for a negative value.
    if (m_port >= m_info.ports.size())
        m_port = -1;
}

QString SSAudioDevice::coreAudioSourceType() const
{
    return m_port >= 0 ? m_info.ports.at(m_port) : QString();
}

QString SSAudioDevice::name() const
{
    const QString portName = m_port >= 0 ? m_info.portDescriptions.value(m_port) : QString();
    // A device "Built-in" with two ports gives "Built-in: Headphones"; with that port alone it
    // gives "Headphones".
    if (!portName.isEmpty() && portName != m_info.description && m_info.ports.size() > 1)
        return QStringLiteral("%1: %2").arg(m_info.description, portName);
    return portName.isEmpty() ? m_info.description : portName;
}

bool SSAudioDevice::isMonitor(const audio::SoundDeviceInfo& info)
{
    return info.isInput && (!info.monitorOf.isEmpty() || property(info, "device.class") == QLatin1String("monitor"));
}

bool SSAudioDevice::isNullSink(const audio::SoundDeviceInfo& info)
{
    return !info.isInput && (info.driver.startsWith(QLatin1String("module-null-sink")) ||
                             property(info, "device.class") == QLatin1String("abstract"));
}

bool SSAudioDevice::isFilter(const audio::SoundDeviceInfo& info)
{
    return property(info, "device.class") == QLatin1String("filter");
}

bool SSAudioDevice::isBlueDevice(const audio::SoundDeviceInfo& info)
{
    return property(info, "device.bus") == QLatin1String("bluetooth") ||
           property(info, "device.api") == QLatin1String("bluez") || info.name.startsWith(QLatin1String("bluez_"));
}

// The name is not looked at here, so a device can be recognised and still be filtered by
// hasFilteredName(). One with another class may be neither.
bool SSAudioDevice::isRecognized(const audio::SoundDeviceInfo& info)
{
    // A real card of the machine (or a Bluetooth one), never what a module made.
    if (isMonitor(info) || isNullSink(info) || isFilter(info))
        return false;
    return property(info, "device.class") == QLatin1String("sound") || isBlueDevice(info);
}

bool SSAudioDevice::hasFilteredName(const QString& name)
{
    static const std::array<const char*, 22> fragments = {
        "Aggregate",       "com.apowersoft",  "ApowersoftEngine", "com.audiojinglex.soundtree.mastereffect",
        "com.aunbox.audio", "BGMDevice",       "BlackHole",        "CAMDevice",
        "com.rogueamoeba", "AudioDevice_UID", "AudioDriver_UID",  "AirBeamTVEngine",
        "driver",          "Boom2Engine",     "Tavlo",            "Plugin",
        "Virtual",         "~:RUD2",          "Vumo",             "Soundflower",
        "com.toofifi",     "zoom"};
    for (const char* fragment : fragments)
        if (name.contains(QLatin1String(fragment), Qt::CaseSensitive))
            return true;
    return false;
}

bool SSAudioDevice::isFiltered(const audio::SoundDeviceInfo& info)
{
    return isMonitor(info) || isNullSink(info) || isFilter(info) || hasFilteredName(info.name);
}

bool SSAudioDevice::operator==(const SSAudioDevice& other) const
{
    return m_info.isInput == other.m_info.isInput && m_info.name == other.m_info.name &&
           coreAudioSourceType() == other.coreAudioSourceType();
}
