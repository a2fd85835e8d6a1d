#pragma once
// Tells its owner on the main thread when the sound server's devices change:
// a source or sink added or removed, or new defaults (not a device's volume).
// It keeps one connection with a subscription (pa_context_subscribe) open for
// as long as it lives; a burst of server events is one call, made once the main thread
// runs. Without a server it watches nothing and never calls.

#include <functional>
#include <memory>

namespace audio {

class PulseConnection;

class SoundDeviceWatcher {
public:
    using Changed = std::function<void()>;

    // Made and destroyed on the main thread.
    explicit SoundDeviceWatcher(Changed changed);
    ~SoundDeviceWatcher();
    SoundDeviceWatcher(const SoundDeviceWatcher&) = delete;
    SoundDeviceWatcher& operator=(const SoundDeviceWatcher&) = delete;

    // Whether the server took the subscription: every device change from the
    // constructor's end on is heard.
    bool isWatching() const { return m_watching; }

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::unique_ptr<PulseConnection> m_connection;
    bool m_watching = false;
};

} // namespace audio
