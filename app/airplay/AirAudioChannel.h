#pragma once

// The sound stream of one session, received on a thread of its own
// ("com.plenwick.audioDelegate<n>.<uuid>"): datagrams of the paired sender's
// address on the data port go through the RTP session into PCM, resend requests
// go out on the control socket. The RTP session is released on that thread, so
// no datagram is ever handled by a session being released.

#include "airplay/raop_rtp.h"

#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QThread;

namespace airplay {

class AirAudioWorker;

class AirAudioChannel
{
public:
    AirAudioChannel(const QString& threadName, const QHostAddress& sender);
    ~AirAudioChannel();
    AirAudioChannel(const AirAudioChannel&) = delete;
    AirAudioChannel& operator=(const AirAudioChannel&) = delete;

    // Binds the data socket; its local port, or 0 when the port is taken.
    quint16 bindData(quint16 port);
    quint16 dataPort() const { return m_dataPort; }
    // Connects the control socket to the sender's control port; 0 leaves it as it is.
    // The local port of the control socket, 0 without one.
    quint16 connectControl(quint16 senderPort);
    // Replaces the RTP session; the old one is stopped and released on the channel's
    // thread once the datagram in hand is done. Takes ownership.
    void setSession(raop_rtp_t* rtp);
    // Datagrams from other addresses dropped so far.
    int strangerDatagrams() const;
    QString threadName() const;

private:
    std::unique_ptr<QThread> m_thread;
    AirAudioWorker* m_worker = nullptr;
    quint16 m_dataPort = 0;
};

} // namespace airplay
