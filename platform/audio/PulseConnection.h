#pragma once
// A connection to the PulseAudio server on a threaded main loop of its own.
// Internal to the audio layer.

#include <QString>

struct pa_threaded_mainloop;
struct pa_context;

namespace audio {

class PulseConnection {
public:
    // Connects without starting a server; empty `error` on success. Gives up
    // when the server has not answered for `timeoutSeconds`.
    explicit PulseConnection(double timeoutSeconds = 1.0);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    bool isReady() const { return m_ready; }
    const QString& error() const { return m_error; }
    pa_threaded_mainloop* mainloop() const { return m_mainloop; }
    pa_context* context() const { return m_context; }

    // Holds the main loop's lock for a scope.
    class Lock {
    public:
        explicit Lock(const PulseConnection& c);
        ~Lock();

    private:
        pa_threaded_mainloop* m_loop;
    };

private:
    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    bool m_ready = false;
    QString m_error;
};

} // namespace audio
