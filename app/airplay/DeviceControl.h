#pragma once

// The RTSP session of one sender: answers what its connection hands on, sets up the
// mirroring stream the sender announces, owns that stream's sockets and tells the
// recorder window through its handlers of the connection, the pictures and the sound.

#include "airplay/AirDevice.h"
#include "airplay/raop_rtp.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTcpSocket;
class QUdpSocket;

namespace media {
class PixelBuffer;
}

namespace airplay {

class AirAudioChannel;
struct AirSetupRequest;
class AirMirrorStream;
class AirStreamKeyUnwrap;

// A listening stream socket on every address (IPv6 and IPv4) that takes
// connections only from the paired sender's address; it hands the accepted
// descriptor on. Its own socket, not a QTcpServer's: one would have to be
// derived from to see the descriptor, and a class derived from one of Qt
// Network's needs that library before main (the editor loads it on first use).
class AirStreamServer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~AirStreamServer() override;
    void setAllowedPeer(const QHostAddress& address) { m_allowedPeer = address; }
    static bool sameHost(const QHostAddress& a, const QHostAddress& b);
    bool listen(quint16 port);
    quint16 serverPort() const;
    QString errorString() const { return m_error; }

signals:
    void accepted(qintptr descriptor);

private:
    void acceptPending();

    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHostAddress m_allowedPeer;
    QString m_error;
};

// One parameter change of SET_PARAMETER.
struct AirParams {
    enum Kind { Volume = 0, Progress = 1, Artwork = 2, Metadata = 3 };
    int kind = Volume;
    float volume = 0;
    int start = 0, current = 0, end = 0;
    // Artwork and metadata; valid only during the call.
    QByteArray data;
};

class DeviceControl : public QObject, public AirDeviceDelegate
{
    Q_OBJECT
public:
    // Stream ports come from one counter that starts here and wraps back here after the last port.
    static constexpr int kFirstStreamPort = 4243;
    // Counter ports tried for one socket before it is given up.
    static constexpr int kPortAttempts = 64;

    // Makes the session of a connection; the connection owns it.
    static DeviceControl* deviceControlWithDevice(AirDevice* device);
    ~DeviceControl() override;

    AirDevice* device() const { return m_device; }

    using VideoHander = std::function<void(DeviceControl*, const QByteArray& payload, int type)>;
    using VideoBufferHander = std::function<void(DeviceControl*, const std::shared_ptr<media::PixelBuffer>& picture)>;

    std::function<void(DeviceControl*, bool connected)> connectHander;
    // Called on the mirroring stream's thread: every packet's payload (pictures after
    // decryption) and every decoded picture. Set from any thread.
    void setVideoHander(VideoHander hander);
    void setVideoBufferHander(VideoBufferHander hander);
    std::function<void(DeviceControl*, bool connected, int frames, int bits, int channels, int rate)>
        audioConnectHander;
    using AudioHander = std::function<void(DeviceControl*, const QByteArray& pcm, uint32_t count, double time)>;
    // Called on the sound stream's thread with each packet's 16-bit PCM. Set from any thread.
    void setAudioHander(AudioHander hander);
    std::function<void(DeviceControl*, const QByteArray& bytes)> photoDataHander;
    std::function<void(DeviceControl*, const AirParams& params)> setParamsHander;

    bool audioDidConnect() const { return m_audioDidConnect; }
    // The sound stream's frames per packet, bits, channels and rate while it is set up.
    float a_frame_size = 0;
    float a_bits = 0;
    float a_channels = 0;
    float a_samplerate = 0;
    // The sound stream's channel, while the session has one (tests look at its counter).
    AirAudioChannel* audioChannel() const { return m_audioChannel.get(); }
    QVariantMap deviceInfo() const { return m_deviceInfo; }
    QString contentLocation() const { return m_contentLocation; }
    // Local ports of the stream sockets (0 for one that could not be made).
    quint16 eventPort() const;
    quint16 dataPort() const;
    quint16 timingPort() const;

    // Replaces the ekey step (the pair-verify scheme by default).
    void setStreamKeyUnwrap(std::shared_ptr<AirStreamKeyUnwrap> unwrap) { m_keyUnwrap = std::move(unwrap); }

    // Tears the session down: every stream socket closed, the connection let go.
    void close();

    void didReceivedData(AirDevice* device, const AirRequest& request, int tag) override;
    void didDisconnectWithError(AirDevice* device, const QString& error) override;

    // The next stream port; after 65535 comes kFirstStreamPort again.
    static quint16 takeNextPort();
    // Binds through `bind` at the next counter ports, passing over ports that are taken
    // (at most kPortAttempts); the port, or 0.
    static quint16 bindFromCounter(const std::function<bool(quint16)>& bind);
    // Sets the counter (tests reach its end without making 60,000 sockets); a port of the counter's range.
    static void setNextPortForTesting(int port);
    // The sequence number of an "RTP-Info" header: the number after "seq=" wherever it
    // stands, -1 without one.
    static int flushSequence(const QString& rtpInfo);
    // The named element of a "Transport" header ("timing_port=…"); 0 when absent or
    // without a number.
    static int transportPort(const QString& transport, const QString& name);
    // The volume of a "volume" line: 0 at or below -30 dB, 1 at 0 dB and above.
    static float volumeFromDecibels(float decibels);

private:
    explicit DeviceControl(AirDevice* device);
    void answer(const QVariantMap& headers, const QByteArray& body = {});
    void handleSetup(const AirRequest& request);
    void handleSetParameter(const AirRequest& request, const QByteArray& body);
    void handleTeardown(const QByteArray& body);
    void ensureStreamSockets();
    void setupTimingSocket(int timingPort);
    void keyMirrorStream(qint64 streamConnectionID, double senderVersion);
    AirStreamServer* createTCPSocket();
    void ensureAudioChannel();
    void setupAudio(const AirSetupRequest& setup, double senderVersion);
    void releaseAudioSession();
    static void forwardPcm(void* cls, const void* buffer, int length);
    void acceptDataConnection(qintptr descriptor);
    void acceptDrainedConnection(qintptr descriptor);
    void acceptEventConnection(qintptr descriptor);
    QTcpSocket* drainedSocket(qintptr descriptor);

    QPointer<AirDevice> m_device;
    std::shared_ptr<AirStreamKeyUnwrap> m_keyUnwrap;
    QHostAddress m_peer;
    bool m_audioDidConnect = false;
    bool m_closed = false;
    QVariantMap m_deviceInfo;
    QString m_contentLocation;
    QPointer<AirStreamServer> tcp_eventSocket;
    // The sender's event connection, which takes the place of the event listener: a
    // sender has one, so no further event connection is accepted.
    QPointer<QTcpSocket> m_eventConnection;
    quint16 m_eventPort = 0;
    QPointer<AirStreamServer> tcp_dataSocket;
    QPointer<AirStreamServer> tcp_a_dataSocket;
    std::unique_ptr<AirAudioChannel> m_audioChannel;
    // Owned by the channel once handed over; kept for FLUSH, which only marks it.
    raop_rtp_t* m_rtp = nullptr;
    quint16 m_controlPort = 0;
    QPointer<QUdpSocket> udp_timingSocket;
    QList<QPointer<QTcpSocket>> m_drainedConnections;
    std::unique_ptr<AirMirrorStream> m_mirrorStream;
    std::mutex m_handerLock;
    VideoHander videoHander;
    VideoBufferHander videoBufferHander;
    AudioHander audioHander;
};

} // namespace airplay
