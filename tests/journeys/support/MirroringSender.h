#pragma once
// The suite's test sender as a phone mirrors with it: from a thread of its
// own and in real time, 30 pictures a second of an H.264 stream (over and
// over) and a 1 kHz tone, with a control request every second as real
// senders send. Its picture can turn to another stream mid-run (a new codec
// packet, then that stream's pictures), and it stops as a phone that goes
// away stops: its connections just close.

#include "AirTestSender.h"
#include "H264TestStream.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace journey {

class MirroringSender {
public:
    MirroringSender() = default;
    ~MirroringSender() { disconnect(); }
    MirroringSender(const MirroringSender&) = delete;
    MirroringSender& operator=(const MirroringSender&) = delete;

    // Pairs and sets up the session; the reason when it cannot.
    QString connect(quint16 port);
    // Sets up the picture and the sound and starts sending them; the reason when it cannot.
    QString start(const testsupport::H264TestStream& stream);
    // From the next picture on, the other stream, announced by its codec packet.
    void turnTo(const testsupport::H264TestStream& stream);
    // Stops sending; every connection closes, the control connection last: the
    // phone went out of reach.
    void disconnect();
    // Stops as the phone's own Stop Mirroring does: the sound's and the picture's
    // TEARDOWN, then every connection closes.
    void stopMirroring();
    // Whether every picture went out and every control request was answered.
    bool served() const { return m_served; }

private:
    void run();

    testsupport::AirTestSender m_sender;
    testsupport::H264TestStream m_stream;
    std::mutex m_lock;
    testsupport::H264TestStream m_next;
    bool m_turn = false;
    airplay::AesCtrStream m_cipher;
    int m_picture = -1;
    int m_control = -1;
    quint16 m_soundPort = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_served{true};
};

} // namespace journey
