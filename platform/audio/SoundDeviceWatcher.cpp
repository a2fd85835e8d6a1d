#include "platform/audio/SoundDeviceWatcher.h"

#include "platform/audio/PulseConnection.h"
#include "platform/foundation/DispatchQueue.h"

#include <pulse/pulseaudio.h>

#include <atomic>

namespace audio {

struct SoundDeviceWatcher::State : std::enable_shared_from_this<State> {
    Changed changed;   // main thread only
    bool alive = true; // main thread only
    std::atomic<bool> posted{false};
};

namespace {

// On the server's thread, under the main loop's lock; the watcher clears the
// callback under that lock before its state can go.
void onEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* userdata)
{
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // Devices that come and go, and new defaults; a volume or mute change of a device is none of these.
    const bool device = (facility == PA_SUBSCRIPTION_EVENT_SOURCE || facility == PA_SUBSCRIPTION_EVENT_SINK) &&
                        (kind == PA_SUBSCRIPTION_EVENT_NEW || kind == PA_SUBSCRIPTION_EVENT_REMOVE);
    if (!device && facility != PA_SUBSCRIPTION_EVENT_SERVER)
        return;
    auto* state = static_cast<SoundDeviceWatcher::State*>(userdata);
    // One call for a burst: a post already waiting covers this event too.
    if (state->posted.exchange(true))
        return;
    foundation::DispatchQueue::main()->async([state = state->shared_from_this()] {
        state->posted = false;
        if (state->alive && state->changed)
            state->changed();
    });
}

// The server's answer to the subscription, on the server's thread under the main loop's lock.
struct Subscribed {
    pa_threaded_mainloop* loop;
    bool answered = false;
    bool taken = false;
};

void onSubscribed(pa_context*, int success, void* userdata)
{
    auto* subscribed = static_cast<Subscribed*>(userdata);
    subscribed->answered = true;
    subscribed->taken = success != 0;
    pa_threaded_mainloop_signal(subscribed->loop, 0);
}

} // namespace

SoundDeviceWatcher::SoundDeviceWatcher(Changed changed) : m_state(std::make_shared<State>())
{
    m_state->changed = std::move(changed);
    m_connection = std::make_unique<PulseConnection>();
    if (!m_connection->isReady())
        return;
    PulseConnection::Lock lock(*m_connection);
    pa_context_set_subscribe_callback(m_connection->context(), onEvent, m_state.get());
    const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK |
                                             PA_SUBSCRIPTION_MASK_SERVER);
    // Watching from the server's answer on: a device that comes while the request is
    // still on its way would be missed. The wait ends too when the connection fails.
    Subscribed subscribed{m_connection->mainloop()};
    if (pa_operation* o = pa_context_subscribe(m_connection->context(), mask, onSubscribed, &subscribed)) {
        while (!subscribed.answered && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_connection->context())))
            pa_threaded_mainloop_wait(m_connection->mainloop());
        if (!subscribed.answered)
            pa_operation_cancel(o);
        pa_operation_unref(o);
        m_watching = subscribed.taken;
    }
}

SoundDeviceWatcher::~SoundDeviceWatcher()
{
    m_state->alive = false;
    if (m_connection && m_connection->isReady()) {
        PulseConnection::Lock lock(*m_connection);
        pa_context_set_subscribe_callback(m_connection->context(), nullptr, nullptr);
    }
    m_connection.reset();
}

} // namespace audio
