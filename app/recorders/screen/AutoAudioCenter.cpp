/*
 * Picks the microphone and output to use, and mixes microphone and system sound into one
 * recordable source on the sound server. beginCombinedSource() loads a null sink and two loopbacks
 * into it, then starts a timer whose checkAudioSetting() swaps a loopback when the chosen device
 * changes. endCombinedSource() unloads them all and also cleans up after a failed start. m_modules
 * and m_loopbacks are guarded by m_modulesMutex, while the device lists are a snapshot that
 * refresh() replaces. The config methods change the server's defaults and can restore those found
 * at construction.
 */
#include "recorders/screen/AutoAudioCenter.h"

#include "platform/audio/SoundDevices.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

constexpr auto kSourceWait = std::chrono::seconds(3);

// A loopback from `source` into the combined sink. Names are quoted for the
// server, quotes and backslashes removed: no device name becomes an argument of its own.
QString loopbackArguments(const QString& source)
{
    const QString quoted = QStringLiteral("\"%1\"").arg(QString(source).remove(QLatin1Char('"')).remove(QLatin1Char('\\')));
    // The two dont_move flags keep the server from moving the loopback to another device, so
    // following a device change is left to checkAudioSetting(). Both values go in through one
    // arg() call, so a "%2" in a device name is not expanded.
    return QStringLiteral("source=%1 sink=%2 latency_msec=30 source_dont_move=true sink_dont_move=true")
        .arg(quoted, AutoAudioCenter::kCombinedSink);
}

// A monitor carries what an output plays, so it must not pass for a microphone.
bool realInput(const SSAudioDevice& d)
{
    return !d.isMonitor() && !d.isFilter() && !SSAudioDevice::hasFilteredName(d.coreAudioDeviceUID());
}

} // namespace

AutoAudioCenter& AutoAudioCenter::defaultCenter()
{
    static AutoAudioCenter center;
    return center;
}

AutoAudioCenter::AutoAudioCenter()
{
    // The defaults found here are what the config methods return to when given null. They are read
    // once, when defaultCenter() is first called, and not updated later.
    refresh();
    m_originInput = m_defaultSource;
    m_originOutput = m_defaultSink;
}

AutoAudioCenter::~AutoAudioCenter()
{
    endCombinedSource();
}

void AutoAudioCenter::installPlginsWithBlock(const std::function<void()>& block)
{
    if (block)
        block();
}

bool AutoAudioCenter::hasTavloDriver() const
{
    return true;
}

void AutoAudioCenter::refresh()
{
    const audio::SoundServerState state = audio::SoundDevices::query();
    m_inputs = SSAudioDeviceCenter::entries(state.sources);
    m_outputs = SSAudioDeviceCenter::entries(state.sinks);
    m_defaultSource = state.defaultSource;
    m_defaultSink = state.defaultSink;
}

// Returns a copy, so the result outlives the next refresh(), which replaces both lists.
std::optional<SSAudioDevice> AutoAudioCenter::deviceWithUID(const QString& uid, bool input) const
{
    for (const SSAudioDevice& d : input ? m_inputs : m_outputs)
        if (d.coreAudioDeviceUID() == uid)
            return d;
    return std::nullopt;
}

// System sound is recorded from the monitor of the default sink, which the server lists among the
// inputs. Empty when either of the two is not in the lists.
std::optional<SSAudioDevice> AutoAudioCenter::plugDevice()
{
    refresh();
    const auto sink = deviceWithUID(m_defaultSink, false);
    return sink ? deviceWithUID(sink->info().monitorSource, true) : std::nullopt;
}

// The server's default wins if it is a real input, wherever it stands in the list. Next comes the
// first recognised device for which isBlueDevice() is false, then the first real one of any kind.
// So with a monitor as default, a recognised "blue" headset listed before a recognised USB
// microphone still loses to the microphone, but is taken when it is alone.
std::optional<SSAudioDevice> AutoAudioCenter::preferredInput(const std::vector<SSAudioDevice>& inputs,
                                                             const QString& defaultSource)
{
    const SSAudioDevice* recognised = nullptr;
    const SSAudioDevice* real = nullptr;
    for (const SSAudioDevice& d : inputs) {
        if (!realInput(d))
            continue;
        if (d.coreAudioDeviceUID() == defaultSource)
            return d;
        if (!recognised && d.isRecognized() && !d.isBlueDevice())
            recognised = &d;
        if (!real)
            real = &d;
    }
    if (recognised)
        return *recognised;
    if (real)
        return *real;
    return std::nullopt;
}

std::optional<SSAudioDevice> AutoAudioCenter::preferredOutput(const std::vector<SSAudioDevice>& outputs,
                                                              const QString& defaultSink)
{
    const SSAudioDevice* recognised = nullptr;
    for (const SSAudioDevice& d : outputs) {
        if (d.coreAudioDeviceUID() == defaultSink && !d.isNullSink() && !d.isFiltered())
            return d;
        if (!recognised && d.isRecognized())
            recognised = &d;
    }
    if (recognised)
        return *recognised;
    // Unlike the input choice, this falls back to the first sink of any kind, so the result is
    // empty only for an empty list.
    if (!outputs.empty())
        return outputs.front();
    return std::nullopt;
}

std::optional<SSAudioDevice> AutoAudioCenter::defaultInputDevice()
{
    refresh();
    return preferredInput(m_inputs, m_defaultSource);
}

std::optional<SSAudioDevice> AutoAudioCenter::defaultOutputDevice()
{
    refresh();
    return preferredOutput(m_outputs, m_defaultSink);
}

bool AutoAudioCenter::hasCombinedSource() const
{
    std::lock_guard lock(m_modulesMutex);
    return !m_modules.empty();
}

// Calling it again while modules are loaded returns the same monitor name and loads nothing.
// Otherwise it blocks the caller until the new source is listed, for up to kSourceWait. `error` is
// written only on failure.
QString AutoAudioCenter::beginCombinedSource(QString* error)
{
    if (hasCombinedSource())
        return kCombinedSink + QStringLiteral(".monitor");
    const auto mic = defaultInputDevice();
    const auto system = plugDevice();
    // Every module is recorded as soon as it is loaded, so endCombinedSource() can undo a start
    // that stopped halfway.
    auto fail = [&](const QString& why) {
        endCombinedSource();
        if (error)
            *error = why;
        return QString();
    };
    if (!mic || !system)
        return fail(QStringLiteral("no microphone or no system sound to record"));
    // The order matters: the sink comes first because both loopbacks name it as their target.
    const struct {
        const char* module;
        QString arguments;
    } steps[] = {
        {"module-null-sink",
         QStringLiteral("sink_name=%1 rate=44100 channels=2 sink_properties=device.description=Tavlo-combined")
             .arg(kCombinedSink)},
        {"module-loopback", loopbackArguments(mic->coreAudioDeviceUID())},
        {"module-loopback", loopbackArguments(system->coreAudioDeviceUID())},
    };
    const QString sources[] = {QString(), mic->coreAudioDeviceUID(), system->coreAudioDeviceUID()};
    for (int i = 0; i < 3; ++i) {
        QString why;
        const int64_t index =
            audio::SoundDevices::loadModule(QString::fromLatin1(steps[i].module), steps[i].arguments, &why);
        // This return comes before the lock is taken, because fail() leads to endCombinedSource(),
        // which locks the same mutex.
        if (index < 0)
            return fail(QStringLiteral("%1 cannot be loaded: %2").arg(QString::fromLatin1(steps[i].module), why));
        std::lock_guard lock(m_modulesMutex);
        m_modules.push_back(uint32_t(index));
        // Step 1 fills slot 0 with the microphone and step 2 fills slot 1 with the system sound;
        // checkAudioSetting() relies on the same order.
        if (i > 0)
            m_loopbacks[i - 1] = {sources[i], uint32_t(index)};
    }
    const QString monitor = kCombinedSink + QStringLiteral(".monitor");
    const auto deadline = std::chrono::steady_clock::now() + kSourceWait;
    while (std::chrono::steady_clock::now() < deadline) {
        refresh();
        if (deviceWithUID(monitor, true)) {
            // The timer is made once and only stopped and restarted afterwards. It fires in the
            // thread that created it, which therefore needs a running event loop.
            if (!m_checkTimer) {
                m_checkTimer = std::make_unique<QTimer>();
                m_checkTimer->setInterval(300);
                QObject::connect(m_checkTimer.get(), &QTimer::timeout, m_checkTimer.get(),
                                 [this] { checkAudioSetting(); });
            }
            m_checkTimer->start();
            return monitor;
        }
        QThread::msleep(20);
    }
    return fail(QStringLiteral("the combined source did not appear"));
}

QStringList AutoAudioCenter::combinedSources() const
{
    std::lock_guard lock(m_modulesMutex);
    if (m_modules.empty())
        return {};
    return {m_loopbacks[0].source, m_loopbacks[1].source};
}

void AutoAudioCenter::checkAudioSetting()
{
    if (!hasCombinedSource())
        return;
    refresh();
    const auto mic = defaultInputDevice();
    const auto system = plugDevice();
    // A device that has vanished gives an empty name, and the loop then leaves the old loopback in
    // place.
    const QString wanted[] = {mic ? mic->coreAudioDeviceUID() : QString(),
                              system ? system->coreAudioDeviceUID() : QString()};
    for (int i = 0; i < 2; ++i) {
        Loopback old;
        {
            std::lock_guard lock(m_modulesMutex);
            old = m_loopbacks[i];
        }
        // The combined sink's own monitor is never fed back into it.
        if (wanted[i].isEmpty() || wanted[i] == old.source || wanted[i] == kCombinedSink + QStringLiteral(".monitor"))
            continue;
        // The replacement is loaded before the old loopback is unloaded, so a failed load leaves
        // the old one working. Its recorded source then stays different from the wanted one, and
        // the next tick tries again.
        const int64_t index =
            audio::SoundDevices::loadModule(QStringLiteral("module-loopback"), loopbackArguments(wanted[i]));
        if (index < 0)
            continue;
        {
            std::lock_guard lock(m_modulesMutex);
            // The new index takes the old one's place in the list, so the sink stays first and is
            // still unloaded last.
            std::replace(m_modules.begin(), m_modules.end(), old.module, uint32_t(index));
            m_loopbacks[i] = {wanted[i], uint32_t(index)};
        }
        audio::SoundDevices::unloadModule(old.module);
    }
}

bool AutoAudioCenter::endCombinedSource()
{
    if (m_checkTimer)
        m_checkTimer->stop();
    std::vector<uint32_t> modules;
    {
        std::lock_guard lock(m_modulesMutex);
        // The list is emptied under the lock and unloaded outside it, so the lock is not held
        // during server calls. A second call finds nothing and returns true.
        modules.swap(m_modules);
        m_loopbacks[0] = m_loopbacks[1] = {};
    }
    bool ok = true;
    // Unloading backwards removes the loopbacks before the sink they feed. The call stands to the
    // left of `&&`, so one failure does not skip the remaining modules.
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        ok = audio::SoundDevices::unloadModule(*it) && ok;
    return ok;
}

bool AutoAudioCenter::configAudioForType(int)
{
    return true;
}

// Null means going back to the input found at construction. The flag records whether a device was
// chosen here, which resetAudioConfig() checks. An empty target, or one that is already the
// default after the refresh, counts as success without a server call.
bool AutoAudioCenter::configInputSSAudio(const SSAudioDevice* device)
{
    const QString target = device ? device->coreAudioDeviceUID() : m_originInput;
    m_isConfigInput = device != nullptr;
    refresh();
    if (target.isEmpty() || target == m_defaultSource)
        return true;
    return audio::SoundDevices::setDefault(true, target);
}

bool AutoAudioCenter::configOutputAudio(const SSAudioDevice* device)
{
    const QString target = device ? device->coreAudioDeviceUID() : m_originOutput;
    m_isConfigOutput = device != nullptr;
    refresh();
    if (target.isEmpty() || target == m_defaultSink)
        return true;
    return audio::SoundDevices::setDefault(false, target);
}

// Restores only the sides that were changed here. The null calls clear the flags, so a second
// reset does nothing.
void AutoAudioCenter::resetAudioConfig()
{
    if (m_isConfigInput)
        configInputSSAudio(nullptr);
    if (m_isConfigOutput)
        configOutputAudio(nullptr);
}
