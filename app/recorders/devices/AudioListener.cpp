/*
 * Opens one capture stream per listed input and turns each block into a copied buffer plus a level
 * for a single listener. setDevices() leads to rebuild(), which opens the streams at once or
 * leaves a timer polling for the first input. The streams call deliver(), which posts to the main
 * queue, where the listener runs. Posted work carries a weak copy of m_alive, so that it does
 * nothing once the object is gone, and m_listenerGeneration ties each posted call to the listener
 * it was made for.
 */
#include "recorders/devices/AudioListener.h"

#include "recorders/devices/VEAudioRecorder.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

bool onMainThread()
{
    // Without an application object this is false, so callers post their work instead of running
    // it in place.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool serverListsDevice(const AudioListener::Device& device)
{
    for (const AudioListener::Device& d : VEAudioRecorder::audioDevices())
        if (d.id == device.id)
            return true;
    return false;
}

} // namespace

AudioListener& AudioListener::defaultListener()
{
    // Made once, whichever thread asks first.
    static AudioListener listener;
    return listener;
}

AudioListener::AudioListener() : m_connected(serverListsDevice) {}

AudioListener::AudioListener(const std::vector<Device>& devices) : AudioListener()
{
    // On the main thread the streams open before the constructor returns; blocks that arrive
    // before setListener() are dropped in deliver().
    setDevices(devices);
}

AudioListener::~AudioListener()
{
    // The streams stop calling deliver() before the token it copies goes.
    m_hasListener = false;
    closeStreams();
    // Work still queued on the main thread sees the expired token and leaves without touching this
    // object.
    m_alive.reset();
    // The timer's handler holds a bare this, without the token, so the timer must go before the
    // object does.
    delete m_connectObserver;
}

float AudioListener::levelOfSamples(const float* samples, size_t count)
{
    if (!samples || count == 0)
        return 0;
    // Summed in double so that long blocks lose little precision. For samples 0.6 and -0.8 the sum
    // is 1.0, the mean 0.5 and the level about 0.707.
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    const double level = std::sqrt(sum / double(count));
    // One NaN or infinite sample spoils the whole sum, so the block then counts as silent.
    return std::isfinite(level) ? float(level) : 0.0f;
}

void AudioListener::setDevices(const std::vector<Device>& devices)
{
    const std::weak_ptr<bool> alive = m_alive;
    // The list is captured by value, because the caller's vector may be gone by the time the
    // posted work runs.
    const auto work = [this, alive, devices] {
        if (!alive.expired())
            rebuild(devices);
    };
    if (onMainThread())
        work();
    else
        foundation::DispatchQueue::main()->async(work);
}

void AudioListener::setListener(Listener listener)
{
    m_listener = std::move(listener);
    // Raised on every change, clearing included, so calls posted earlier no longer match and are
    // dropped.
    ++m_listenerGeneration;
    m_hasListener = static_cast<bool>(m_listener);
}

void AudioListener::rebuild(const std::vector<Device>& devices)
{
    m_devices = devices;
    // An empty list stops the streams and keeps the old inputs as they were.
    if (m_devices.empty()) {
        pauseListener();
        return;
    }
    closeStreams();
    delete m_connectObserver;
    m_connectObserver = nullptr;
    if (m_connected(m_devices.front())) {
        openStreams();
        return;
    }
    // The first input is not there yet: look again every second until it is.
    m_connectObserver = new QTimer;
    m_connectObserver->setInterval(1000);
    QObject::connect(m_connectObserver, &QTimer::timeout, [this] {
        if (m_devices.empty() || !m_connected(m_devices.front()))
            return;
        // The timer is in the middle of its own signal here, so it is deleted later, not at once.
        // The pointer is nulled now, which ends isWaitingForDevice() and lets continueListener()
        // work again.
        m_connectObserver->deleteLater();
        m_connectObserver = nullptr;
        if (!m_running)
            openStreams();
    });
    m_connectObserver->start();
}

void AudioListener::openStreams()
{
    // Closing first keeps a repeated call from leaving two streams on one input.
    closeStreams();
    const std::weak_ptr<bool> alive = m_alive;
    for (const Device& device : m_devices) {
        auto stream = audio::AudioCaptureStream::open(device.id, kSampleRate, 1,
                                                      [this, alive](const float* samples, uint32_t frames) {
                                                          if (!alive.expired())
                                                              deliver(samples, frames);
                                                      });
        // An input the server refuses is left out without a report.
        if (stream)
            m_streams.push_back(std::move(stream));
    }
    // One open stream is enough to count as running. With none, continueListener() may try again.
    m_running = !m_streams.empty();
}

void AudioListener::closeStreams()
{
    for (auto& stream : m_streams)
        stream->close();
    m_streams.clear();
    m_running = false;
}

void AudioListener::deliver(const float* samples, uint32_t frames)
{
    if (!m_hasListener)
        return;
    // This constructor copies the bytes, so the posted call does not depend on the stream's
    // buffer.
    const QByteArray data(reinterpret_cast<const char*>(samples), qsizetype(frames * sizeof(float)));
    const float level = std::clamp(levelOfSamples(samples, frames), 0.0f, 1.0f);
    const uint64_t generation = m_listenerGeneration.load();
    const std::weak_ptr<bool> alive = m_alive;
    foundation::DispatchQueue::main()->async([this, alive, data, level, generation] {
        // A call posted for a listener that has been cleared or replaced since is dropped.
        if (alive.expired() || generation != m_listenerGeneration.load() || !m_listener)
            return;
        m_listener(data, level);
    });
}

void AudioListener::pauseListener()
{
    if (m_running)
        closeStreams();
}

void AudioListener::continueListener()
{
    // While the timer waits for the first input, opening is left to it.
    if (!m_running && !m_devices.empty() && !m_connectObserver)
        openStreams();
}

void AudioListener::stopListener()
{
    // The listener goes first, so blocks delivered while the streams close are not passed on.
    setListener({});
    closeStreams();
}

void AudioListener::resetSession()
{
    if (onMainThread()) {
        closeStreams();
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    foundation::DispatchQueue::main()->async([this, alive] {
        if (!alive.expired())
            closeStreams();
    });
}
