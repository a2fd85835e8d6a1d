#include "platform/audio/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace audio {

namespace {

void onContextState(pa_context*, void* userdata)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

// Raised on the loop's thread, under its lock, when the server has been silent for the time-out.
struct Deadline {
    pa_threaded_mainloop* loop;
    bool passed = false;
};

void onDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
{
    auto* deadline = static_cast<Deadline*>(userdata);
    deadline->passed = true;
    pa_threaded_mainloop_signal(deadline->loop, 0);
}

} // namespace

PulseConnection::PulseConnection(double timeoutSeconds)
{
    m_mainloop = pa_threaded_mainloop_new();
    if (!m_mainloop) {
        m_error = QStringLiteral("cannot create the sound main loop");
        return;
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), "Tavlo Editor");
    if (!m_context) {
        m_error = QStringLiteral("cannot create the sound context");
        return;
    }
    pa_context_set_state_callback(m_context, onContextState, m_mainloop);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        return;
    }
    if (pa_threaded_mainloop_start(m_mainloop) < 0) {
        m_error = QStringLiteral("cannot start the sound main loop");
        return;
    }
    Lock lock(*this);
    // The time-out is for a server that does not answer: a timer of the loop
    // wakes the wait once that long has passed without a change of state (a
    // server that takes the connection and never answers changes none for the
    // client library's own half minute); each step of a slow but answering
    // server starts it again.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_mainloop);
    const auto dueFromNow = [timeoutSeconds] {
        struct timeval due;
        pa_timeval_add(pa_gettimeofday(&due), pa_usec_t(std::max(timeoutSeconds, 0.0) * PA_USEC_PER_SEC));
        return due;
    };
    Deadline deadline{m_mainloop};
    const struct timeval firstDue = dueFromNow();
    pa_time_event* timer = api->time_new(api, &firstDue, onDeadline, &deadline);
    pa_context_state_t last = pa_context_get_state(m_context);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) {
            m_ready = true;
            break;
        }
        if (!PA_CONTEXT_IS_GOOD(state)) {
            m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            break;
        }
        if (state != last && timer) {
            last = state;
            deadline.passed = false;
            const struct timeval due = dueFromNow();
            api->time_restart(timer, &due);
        } else if (deadline.passed) {
            m_error = QStringLiteral("the sound server does not answer");
            break;
        }
        // Woken by the state callback or the timer.
        pa_threaded_mainloop_wait(m_mainloop);
    }
    if (timer)
        api->time_free(timer);
}

PulseConnection::~PulseConnection()
{
    if (m_mainloop)
        pa_threaded_mainloop_stop(m_mainloop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_mainloop)
        pa_threaded_mainloop_free(m_mainloop);
}

PulseConnection::Lock::Lock(const PulseConnection& c) : m_loop(c.mainloop())
{
    if (m_loop)
        pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Lock::~Lock()
{
    if (m_loop)
        pa_threaded_mainloop_unlock(m_loop);
}

} // namespace audio
