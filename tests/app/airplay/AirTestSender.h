#pragma once
// A mirroring sender of the tests' own over loopback: it speaks the control
// connection with blocking POSIX sockets (so it runs on a thread of its own while
// the receiver serves on the main thread), pairs, verifies, wraps its stream key
// the receiver's way and sets up the mirroring stream.

#include "airplay/AirCrypto.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport {

class AirTestSender {
public:
    struct Response {
        QString statusLine;
        QHash<QString, QString> headers;
        QByteArray body;
        bool ok() const { return statusLine == QStringLiteral("RTSP/1.0 200 OK"); }
        // The "dataPort" of a mirroring SETUP's answer; 0 without one.
        quint16 dataPort() const;
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    AirTestSender();
    ~AirTestSender();
    AirTestSender(const AirTestSender&) = delete;
    AirTestSender& operator=(const AirTestSender&) = delete;

    // Connects from `source` (any 127.x address) to 127.0.0.1:port.
    bool connectTo(quint16 port, const char* source = "127.0.0.1");
    void disconnect();
    // A connection to one of the session's stream ports; -1 on failure.
    static int connectStream(quint16 port, const char* source = "127.0.0.1");
    static bool sendAll(int fd, const QByteArray& bytes);
    // One mirroring packet: the 128-byte head with the payload's length (or the one
    // given) and type, then the payload.
    static QByteArray mirrorPacket(int type, const QByteArray& payload, qint64 declaredLength = -1);

    // The sound stream's side: a UDP socket bound to `source` (any 127.x address, a
    // port of its own) with a 10 s receive time-out, its port, and one datagram sent to
    // 127.0.0.1:port.
    static int udpSocket(const char* source = "127.0.0.1");
    static quint16 localPort(int fd);
    static void sendTo(int fd, quint16 port, const std::vector<uint8_t>& datagram);
    // A sound datagram: the RTP header with the sequence number, the frame's whole
    // 16-byte blocks in AES-128-CBC from the stream's vector, the rest in clear.
    static std::vector<uint8_t> soundDatagram(uint16_t seqnum, const std::vector<uint8_t>& frame,
                                              const airplay::Block16& key, const airplay::Block16& iv);
    // The sound SETUP of `format` (0x40000 ALAC, 0x1000000 AAC-ELD) with the sender's
    // control port when it names one (0: none).
    std::optional<Response> setupSound(qint64 format, quint16 controlPort = 0);

    // Sends the bytes as they are and reads one answer (none when the receiver closed
    // the connection or did not answer within the time-out).
    std::optional<Response> exchange(const QByteArray& bytes);
    std::optional<Response> request(const QByteArray& firstLine, Headers headers = {}, const QByteArray& body = {});
    // True when the receiver has closed the connection (reading gives end of file, or the connection was reset).
    bool receiverClosed();

    bool pairSetup();
    // Both pair-verify steps; true when the receiver accepted our signature and its own
    // signature checked out.
    bool pairVerify();
    // The first SETUP (name, model, ekey, eiv), then the mirroring SETUP with the
    // given connection id; the mirroring answer.
    std::optional<Response> setupSession(const QByteArray& userAgent = "AirPlay/356.19");
    std::optional<Response> setupMirroring(qint64 streamConnectionID, const QByteArray& userAgent = "AirPlay/356.19");

    const airplay::Key32& receiverPublicKey() const { return m_receiverEd25519; }
    const airplay::Key32& sharedSecret() const { return m_shared; }
    const airplay::Block16& streamKey() const { return m_streamKey; }
    const airplay::Block16& eiv() const { return m_eiv; }
    // The sound's AES key for a sender of the version: the stream key, or from 280 on
    // its SHA-512 with the pairing secret.
    airplay::Block16 audioKey(double version) const;
    // The counter-mode key and counter block the receiver must decrypt the mirroring
    // stream with, computed here from first principles.
    QPair<airplay::Block16, airplay::Block16> mirrorKeys(qint64 streamConnectionID, double version) const;

private:
    std::optional<Response> readResponse();

    int m_fd = -1;
    int m_cseq = 0;
    QByteArray m_pending;
    airplay::Key32 m_seed{};
    airplay::Key32 m_ed25519{};
    airplay::Key32 m_receiverEd25519{};
    airplay::Key32 m_shared{};
    airplay::Block16 m_streamKey{};
    airplay::Block16 m_eiv{};
};

} // namespace testsupport
