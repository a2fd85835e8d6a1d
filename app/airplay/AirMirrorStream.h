#pragma once

// The mirroring stream of one session, read on a thread of its own
// ("com.plenwick.videoDelegate<n>.<uuid>"): packets are cut out, picture payloads
// decrypted in counter mode and decoded, codec packets set the decoder up, and
// everything reaches the session through its sink, on that thread. A later
// connection to the data port takes the stream over.

#include "airplay/AirMirrorPackets.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QThread;

namespace airplay {

class AirMirrorWorker;

class AirMirrorStream
{
public:
    using Sink = AirMirrorPackets::Sink;

    AirMirrorStream(const QString& threadName, Sink sink);
    // Waits for the packet in hand, then ends the connection and the thread.
    ~AirMirrorStream();
    AirMirrorStream(const AirMirrorStream&) = delete;
    AirMirrorStream& operator=(const AirMirrorStream&) = delete;

    // Takes over an accepted connection's descriptor; a connection before it is closed.
    void takeConnection(qintptr descriptor);
    QString threadName() const;

private:
    std::unique_ptr<QThread> m_thread;
    AirMirrorWorker* m_worker = nullptr;
};

} // namespace airplay
