/*
 * Runs one sender's session: answers the requests of its control connection and holds the sockets
 * for picture, sound, timing and events. didReceivedData picks a branch by the request's first
 * line. A SETUP needs a completed pair-verify; it opens the sockets, stores the unwrapped stream
 * key and derives the picture and sound keys from it before it answers with the ports. The streams
 * call the handers from their own threads, so these are read under m_handerLock, and close ends
 * the streams before anything they use goes.
 */
#include "airplay/DeviceControl.h"

#include "airplay/AKAirplayManager.h"
#include "airplay/AirAudioChannel.h"
#include "airplay/AirAudioDecoders.h"
#include "airplay/AirData.h"
#include "airplay/AirMirrorStream.h"
#include "airplay/AirSetupRequest.h"
#include "airplay/AirStreamKey.h"
#include "airplay/raop_rtp.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/SignalByName.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QStringList>
#include <QUuid>
#include <QTcpSocket>
#include <QUdpSocket>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace airplay {

namespace {

const char* const kControlLog = "airplay";
const QString kJackStatus = QStringLiteral("connected; type=analog");

// Shared by all sessions of the process, which therefore draw different ports until the counter
// wraps.
std::atomic<int> nextStreamPort{DeviceControl::kFirstStreamPort};
std::atomic<unsigned long> nextQueueLabel{0};

// An unreadable body, or one that holds no dictionary, gives an empty map, so callers look values
// up without a check of their own.
QVariantMap readPlist(const QByteArray& body)
{
    return foundation::PropertyList::fromData(body).value_or(QVariant()).toMap();
}

QByteArray binaryPlist(const QVariantMap& map)
{
    return foundation::PropertyList::toData(map, foundation::PlistFormat::Binary);
}

// The descriptor stays open and the caller's. A failed lookup gives a null address, which sameHost
// matches with nothing, so such a connection is refused.
QHostAddress peerOf(qintptr descriptor)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
}

// The answer is the same for each request; no value is read from a running stream.
QVariantMap playbackInfo()
{
    return {
        {QStringLiteral("duration"), qint64(60)},
        {QStringLiteral("loadedTimeRanges"),
            QVariantList{QVariantMap{{QStringLiteral("duration"), qint64(51)}, {QStringLiteral("start"), 0.0}}}},
        {QStringLiteral("playbackBufferEmpty"), qint64(1)},
        {QStringLiteral("playbackBufferFull"), qint64(0)},
        {QStringLiteral("playbackLikelyToKeepUp"), qint64(1)},
        {QStringLiteral("position"), qint64(18)},
        {QStringLiteral("rate"), qint64(1)},
        {QStringLiteral("readyToPlay"), qint64(1)},
        {QStringLiteral("seekableTimeRanges"),
            QVariantList{QVariantMap{{QStringLiteral("duration"), qint64(1801)}, {QStringLiteral("start"), 0.0}}}},
    };
}

// Only the date and the address differ from one answer to the next; the address is the
// Content-Location kept from the last play request.
QVariantMap accessLog(const QString& uri)
{
    const QVariantMap entry{
        {QStringLiteral("bytes"), qint64(1818336)},
        {QStringLiteral("c-duration-downloaded"), qint64(70)},
        {QStringLiteral("c-duration-watched"), 18.15410202741623},
        {QStringLiteral("c-frames-dropped"), qint64(0)},
        {QStringLiteral("c-observed-bitrate"), 14598047.30236747},
        {QStringLiteral("c-overdue"), qint64(0)},
        {QStringLiteral("c-stalls"), qint64(0)},
        {QStringLiteral("c-start-time"), 0.0},
        {QStringLiteral("c-startup-time"), 0.27732497453689575},
        {QStringLiteral("cs-guid"), QStringLiteral("B475F105-78FD-4200-96BC-148BAB6DAC11")},
        {QStringLiteral("date"), QDateTime::currentDateTimeUtc()},
        {QStringLiteral("s-ip"), QStringLiteral("192.168.1.2")},
        {QStringLiteral("s-ip-changes"), qint64(0)},
        {QStringLiteral("sc-count"), qint64(7)},
        {QStringLiteral("uri"), uri},
    };
    return {{QStringLiteral("errorCode"), qint64(0)}, {QStringLiteral("value"), QVariantList{entry}}};
}

} // namespace

// An IPv4 sender on the IPv6 socket shows up as a mapped address, so mapped and plain forms of one
// address must compare equal. A null address equals nothing here, not even another null one.
bool AirStreamServer::sameHost(const QHostAddress& a, const QHostAddress& b)
{
    return !a.isNull() && a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

AirStreamServer::~AirStreamServer()
{
    // The notifier goes before the descriptor is closed, or it would go on watching a number that
    // the system may hand out again.
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

// Opens the listener once; a second call on a listening object returns false and leaves it as it
// is. After a failure errorString has the reason and the object can be tried with another port
// only by the caller's choice.
bool AirStreamServer::listen(quint16 port)
{
    if (m_socket >= 0)
        return false;
    // One IPv6 socket takes IPv4 connections too; a host without IPv6 gets an IPv4 one.
    int family = AF_INET6;
    // Non-blocking, because acceptPending calls accept until nothing is left and must then return
    // to the event loop.
    int socket = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0 && (errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT)) {
        family = AF_INET;
        socket = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    }
    if (socket < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int on = 1, off = 0;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_storage address{};
    socklen_t length = 0;
    // With IPV6_V6ONLY off the socket also takes IPv4 senders.
    if (family == AF_INET6) {
        ::setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_any;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_ANY);
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
    }
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(socket, 50) != 0) {
        // Read before the close, which may change errno.
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(socket);
        return false;
    }
    m_socket = socket;
    m_notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &AirStreamServer::acceptPending);
    return true;
}

// Asks the system for the port in use, so the result holds for whatever the socket was bound to; 0
// means not listening.
quint16 AirStreamServer::serverPort() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (m_socket < 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port
                                               : reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

void AirStreamServer::acceptPending()
{
    // A handler of `accepted` may delete the listener (the event connection takes its
    // place): nothing of it is touched after that.
    QPointer<AirStreamServer> self(this);
    // The guard is tested before m_socket, since after an accepted handler has deleted the
    // listener the member must not be read.
    while (self && m_socket >= 0) {
        const int descriptor = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) {
            // A call cut short by a signal, or a sender that gave up while queued, says nothing
            // about the next connection in the queue.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // Stream sockets listen on every address, so anyone could connect; only the
        // sender that paired on the control connection is served.
        if (!sameHost(peerOf(descriptor), m_allowedPeer)) {
            foundation::log(kControlLog, QStringLiteral("stream connection from another address refused"));
            ::close(descriptor);
            continue;
        }
        // The descriptor belongs to the receiving slot from here on. It is in blocking mode, as
        // only SOCK_CLOEXEC was asked for.
        emit accepted(descriptor);
    }
}

// The device takes ownership of the new session; the returned pointer is borrowed and valid only
// as long as the device keeps it.
DeviceControl* DeviceControl::deviceControlWithDevice(AirDevice* device)
{
    auto* control = new DeviceControl(device);
    device->setDelegate(control);
    device->setDeviceControl(std::unique_ptr<DeviceControl>(control));
    return control;
}

// The peer's address is read once, here, and later decides who may connect to the stream
// listeners, so the device needs its connected socket by now.
DeviceControl::DeviceControl(AirDevice* device)
    : m_device(device), m_keyUnwrap(std::make_shared<PairVerifyStreamKey>()), m_peer(device->socket()->peerAddress())
{
}

DeviceControl::~DeviceControl()
{
    close();
}

quint16 DeviceControl::takeNextPort()
{
    // After the last port the counter starts again at the first: the ports of sessions
    // that ended are free again, and bindFromCounter passes over those still taken.
    int port = nextStreamPort.load();
    // A failed exchange reloads port with the current count, so the next value is computed afresh.
    // The value before the step is returned: a count of 65535 is handed out and the counter goes
    // back to the first port.
    while (!nextStreamPort.compare_exchange_weak(port, port >= 65535 ? kFirstStreamPort : port + 1)) {
    }
    return quint16(port);
}

void DeviceControl::setNextPortForTesting(int port)
{
    nextStreamPort = port;
}

// After acceptEventConnection has removed the listener, the remembered port is reported, so that
// later SETUP answers name the same one.
quint16 DeviceControl::eventPort() const
{
    return tcp_eventSocket ? tcp_eventSocket->serverPort() : m_eventConnection ? m_eventPort : 0;
}

quint16 DeviceControl::dataPort() const
{
    return tcp_dataSocket ? tcp_dataSocket->serverPort() : 0;
}

quint16 DeviceControl::timingPort() const
{
    return udp_timingSocket ? udp_timingSocket->localPort() : 0;
}

// Reads the number after "seq=": "seq=1234;rtptime=99" gives 1234. A missing number, or one above
// 65535 such as 70000, gives -1, since RTP sequence numbers have 16 bits.
int DeviceControl::flushSequence(const QString& rtpInfo)
{
    const qsizetype at = rtpInfo.indexOf(QStringLiteral("seq="));
    if (at < 0)
        return -1;
    // Skips the four characters of "seq=" and then takes at most five digits.
    qsizetype end = at + 4;
    while (end < rtpInfo.size() && rtpInfo.at(end).isDigit() && end - at - 4 < 5)
        ++end;
    bool ok = false;
    const int sequence = rtpInfo.mid(at + 4, end - at - 4).toInt(&ok);
    return ok && sequence <= 65535 ? sequence : -1;
}

// Finds one "name=port" element: "RTP/AVP/UDP;unicast;control_port=6001" gives 6001 for
// "control_port". The first element of that name decides, and 0 stands for absent or out of range.
int DeviceControl::transportPort(const QString& transport, const QString& name)
{
    for (const QString& element : transport.split(QLatin1Char(';'))) {
        const QStringList pair = element.trimmed().split(QLatin1Char('='));
        if (pair.size() == 2 && pair.at(0) == name) {
            const int port = pair.at(1).toInt();
            return port > 0 && port <= 65535 ? port : 0;
        }
    }
    return 0;
}

// Maps -30..0 dB linearly to 0..1: -15 gives 0.5, and anything below -30, such as a mute of -144,
// gives 0.
float DeviceControl::volumeFromDecibels(float decibels)
{
    // Written as a negation so that NaN, which fails every comparison, is caught together with
    // positive values.
    if (!(decibels <= 0))
        decibels = 0;
    if (decibels < -30)
        decibels = -30;
    return (decibels + 30) / 30;
}

// The device may be gone before the session; the answer is then dropped.
void DeviceControl::answer(const QVariantMap& headers, const QByteArray& body)
{
    if (m_device)
        m_device->sendData(AirData::okResponse(headers, body));
}

// Picks the branch by a substring of the first line, so the order of the tests matters:
// "/playback-info" contains "play" and has to be tested before it. A request that matches nothing
// still gets a plain OK answer.
void DeviceControl::didReceivedData(AirDevice* device, const AirRequest& request, int tag)
{
    Q_UNUSED(device);
    Q_UNUSED(tag);
    const QString head = request.headString();
    const auto headers = request.info();
    // A missing or unusable body counts as an empty one from here on.
    const QByteArray body = request.contentData().value_or(QByteArray());
    const QVariantMap common = AirData::commonHeaders(request, 0);
    // RECORD and SET_PARAMETER are answered without a Content-Length header.
    const QVariantMap noLength = [&] {
        QVariantMap map = common;
        map.remove(QStringLiteral("Content-Length"));
        return map;
    }();

    if (head.contains(QStringLiteral("SETUP"))) {
        handleSetup(request);
    } else if (head.contains(QStringLiteral("GET_PARAMETER"))) {
        QString text = QString::fromLatin1(body);
        // The sender ends the parameter name with a line break, so "volume\r\n" has to be stripped
        // before it compares equal.
        text.remove(QStringLiteral("\r\n"));
        // The length in the answer's headers has to be that of this text, "Volume: 1.0\r\n" with
        // 13 bytes, so the headers are built after it.
        const QByteArray answerBody
            = text == QStringLiteral("volume") ? QString::asprintf("Volume: %.1f\r\n", 1.0).toLatin1() : QByteArray();
        answer(
            AirData::withHeaders(AirData::commonHeaders(request, answerBody.size()),
                {{"Content-Type", headers.value(QStringLiteral("Content-Type"))}, {"Audio-Jack-Status", kJackStatus}}),
            answerBody);
    } else if (head.contains(QStringLiteral("RECORD"))) {
        answer(AirData::withHeaders(noLength, {{"Audio-Latency", QStringLiteral("441")}, {"Audio-Jack-Status", kJackStatus}}));
    } else if (head.contains(QStringLiteral("/playback-info"))) {
        const QByteArray xml = foundation::PropertyList::toData(playbackInfo(), foundation::PlistFormat::Xml);
        answer(
            AirData::withHeaders(AirData::commonHeaders(request, xml.size()), {{"Content-Type", QStringLiteral("text/x-apple-plist+xml")}}),
            xml);
    } else if (head.contains(QStringLiteral("play"))) {
        const QVariantMap plist = readPlist(body);
        // Kept as text for the access log; the receiver never opens a sender's address.
        if (plist.contains(QStringLiteral("Content-Location")))
            m_contentLocation = plist.value(QStringLiteral("Content-Location")).toString();
        answer(common);
    } else if (head.contains(QStringLiteral("reverse"))) {
        if (photoDataHander)
            photoDataHander(this, body);
        answer(common);
    } else if (head.contains(QStringLiteral("photo"))) {
        answer(common);
    } else if (head.contains(QStringLiteral("SET_PARAMETER"))) {
        handleSetParameter(request, body);
        answer(AirData::withHeaders(noLength, {{"Audio-Jack-Status", kJackStatus}}));
    } else if (head.contains(QStringLiteral("ANNOUNCE"))) {
        answer(common);
    } else if (head.contains(QStringLiteral("TEARDOWN"))) {
        handleTeardown(body);
        answer(common);
    } else if (head.contains(QStringLiteral("FLUSH"))) {
        // -1 is passed on when the request names no usable sequence number.
        const int sequence = flushSequence(headers.value(QStringLiteral("RTP-Info")));
        // Applied by the sound stream's thread before its next datagram.
        if (m_rtp)
            raop_rtp_flush(m_rtp, sequence);
        answer(AirData::withHeaders(common, {{"RTP-Info", QStringLiteral("rtptime=1147914212")}}));
    } else if (head.contains(QStringLiteral("setProperty")) || head.contains(QStringLiteral("getProperty"))) {
        const QByteArray plist = head.contains(QStringLiteral("setProperty"))
            ? binaryPlist(accessLog(m_contentLocation))
            : binaryPlist({{QStringLiteral("errorCode"), qint64(0)}});
        answer(AirData::withHeaders(AirData::commonHeaders(request, plist.size()),
                   {{"Content-Type", AirData::kBinaryPlist}}),
            plist);
    } else {
        answer(common);
    }
}

// Turns the body into AirParams for setParamsHander, choosing by Content-Type. Text may hold
// several lines, and each volume or progress line makes a call of its own; tagged metadata and
// images are passed on whole. Without a hander nothing is parsed.
void DeviceControl::handleSetParameter(const AirRequest& request, const QByteArray& body)
{
    if (!setParamsHander)
        return;
    const QString type = request.info().value(QStringLiteral("Content-Type"));
    if (type == QStringLiteral("text/parameters")) {
        for (const QString& line : QString::fromLatin1(body).split(QStringLiteral("\r\n"))) {
            if (line.isEmpty())
                continue;
            // Exactly one colon is expected: "volume: -15.0" splits into the name and " -15.0",
            // which is why the value is trimmed.
            const QStringList pieces = line.split(QLatin1Char(':'));
            if (pieces.size() != 2)
                continue;
            AirParams params;
            if (pieces.at(0) == QStringLiteral("volume")) {
                params.kind = AirParams::Volume;
                params.volume = volumeFromDecibels(pieces.at(1).trimmed().toFloat());
                setParamsHander(this, params);
            } else if (pieces.at(0) == QStringLiteral("progress")) {
                // The value is "start/current/end", three numbers; any other count of parts is
                // skipped.
                const QStringList parts = pieces.at(1).trimmed().split(QLatin1Char('/'));
                if (parts.size() != 3)
                    continue;
                // Converting a double beyond int's range is undefined in C++, so large numbers are
                // limited first: 4294967295 becomes 2147483647.
                auto clamped = [](const QString& text) {
                    const double value = text.toDouble();
                    return int(std::clamp(value, double(std::numeric_limits<int>::min()),
                        double(std::numeric_limits<int>::max())));
                };
                params.kind = AirParams::Progress;
                params.start = clamped(parts.at(0));
                params.current = clamped(parts.at(1));
                params.end = clamped(parts.at(2));
                setParamsHander(this, params);
            }
        }
    } else if (type.startsWith(QStringLiteral("application/x-dmap-tagged")) || type.startsWith(QStringLiteral("image/"))) {
        AirParams params;
        params.kind = type.startsWith(QStringLiteral("image/")) ? AirParams::Artwork : AirParams::Metadata;
        params.data = body;
        setParamsHander(this, params);
    }
}

// Ends the sound when the first stream listed has type 96, the sound stream. Any other teardown
// changes nothing here: a mirror stream runs on until close.
void DeviceControl::handleTeardown(const QByteArray& body)
{
    const QVariantList streams = readPlist(body).value(QStringLiteral("streams")).toList();
    if (streams.isEmpty() || streams.first().toMap().value(QStringLiteral("type")).toLongLong() != 96)
        return;
    m_audioDidConnect = false;
    if (audioConnectHander)
        audioConnectHander(this, false, 0, 0, 0, 0);
    // Only the session goes. The channel and its bound ports stay, so a later SETUP can start
    // sound again on them.
    releaseAudioSession();
}

// Serves the classic Transport form and the property list form. A property list without "streams"
// brings the key and the timing port; a later one announces a stream, whose type selects the keys
// to derive and the ports to answer. Each path sends its answer last, when the ports it names
// exist.
void DeviceControl::handleSetup(const AirRequest& request)
{
    if (!m_device)
        return;
    // Streams are keyed from the pair-verify secret and carry the sender's screen:
    // a sender that has not proved its key on this connection sets nothing up.
    if (!m_device->rsaTools().isVerified()) {
        foundation::log(kControlLog, QStringLiteral("SETUP refused: the sender has not completed pair-verify"));
        m_device->sendData(AirData::errorResponse(AirData::kAuthorizationRequired, request, false));
        return;
    }
    const auto headers = request.info();
    // "AirPlay/409.16" becomes 409.16. Without the header the version is 0, which selects the key
    // derivation of older senders.
    QString agent = headers.value(QStringLiteral("User-Agent"));
    agent.remove(QStringLiteral("AirPlay/"));
    const double version = agent.trimmed().toDouble();
    const QByteArray body = request.contentData().value_or(QByteArray());
    const QVariantMap common = AirData::commonHeaders(request, 0);
    // The bare answer for steps that return no body: length 0 and the date and sequence number
    // taken from the common headers.
    QVariantMap lengthDateSeq{{QStringLiteral("Content-Length"), QStringLiteral("0")},
        {QStringLiteral("Date"), common.value(QStringLiteral("Date"))}, {QStringLiteral("CSeq"), common.value(QStringLiteral("CSeq"))}};

    // Must run before any answer is built, because the answers carry these sockets' ports.
    ensureStreamSockets();
    const QString transport = headers.value(QStringLiteral("Transport"));
    if (headers.value(QStringLiteral("Content-Type")) != AirData::kBinaryPlist) {
        // The classic transport request of sound-only senders.
        setupTimingSocket(transportPort(transport, QStringLiteral("timing_port")));
        const int controlPort = transportPort(transport, QStringLiteral("control_port"));
        // connectControl takes the sender's control port and returns the one to announce to the
        // sender, so it has to come before the Transport header is put together.
        if (controlPort != 0 && m_audioChannel)
            m_controlPort = m_audioChannel->connectControl(quint16(controlPort));
        QVariantMap answerHeaders = AirData::withHeaders(lengthDateSeq,
            {{"Session", QStringLiteral("1")}, {"Audio-Jack-Status", QStringLiteral("Connected")}});
        if (transport.contains(QStringLiteral("RTP/AVP/TCP")))
            answerHeaders.insert(QStringLiteral("Transport"),
                QStringLiteral("RTP/AVP/TCP; unicast; interleaved=0-1; mode=record; server_port=%1")
                    .arg(tcp_a_dataSocket ? tcp_a_dataSocket->serverPort() : 0));
        else
            answerHeaders.insert(QStringLiteral("Transport"),
                QStringLiteral("RTP/AVP/UDP; unicast; mode=record; timing_port=%1; events; control_port=%2; server_port=%3")
                    .arg(timingPort())
                    .arg(m_controlPort)
                    .arg(m_audioChannel ? m_audioChannel->dataPort() : 0));
        answer(answerHeaders);
        return;
    }

    const AirSetupRequest setup = AirSetupRequest::fromBody(body);
    // A reference, not a copy: the keys stored through it are what keyMirrorStream and setupAudio
    // read later, also in a following SETUP.
    AirPairingRecord& record = m_device->rsaTools().pari_Data();
    if (setup.model)
        m_device->setModel(*setup.model);
    if (setup.name)
        m_device->setName(*setup.name);
    if (setup.ekey && setup.eiv) {
        // Only a vector of exactly 16 bytes is taken; otherwise the record keeps the one it had.
        if (const auto iv = arrayOf<16>(*setup.eiv); iv && setup.eiv->size() == 16)
            record.streamEiv = *iv;
        // connectHander hears of the connection only here, once the key has been unwrapped and
        // stored.
        if (const auto key = m_keyUnwrap->unwrap(*setup.ekey, record)) {
            record.streamKey = *key;
            record.hasStreamKey = true;
            if (connectHander)
                connectHander(this, true);
        } else if (PairVerifyStreamKey::isProprietary(*setup.ekey)) {
            foundation::log(kControlLog, QStringLiteral("the sender wraps its stream key in the proprietary scheme, "
                                                 "which this receiver does not support"),
                foundation::LogLevel::Error);
        }
    }

    // Tests for the entry itself: an absent "streams" means the opening SETUP, an empty one is
    // answered as a session without a stream in the next step.
    if (!setup.hasStreams) {
        int timing = 0;
        if (headers.contains(QStringLiteral("Transport"))) {
            timing = transportPort(transport, QStringLiteral("timing_port"));
        } else {
            m_deviceInfo = setup.plist;
            timing = setup.timingPort;
        }
        // The socket is made before the answer goes out, so that the sender's timing datagrams
        // find a receiver.
        setupTimingSocket(timing);
        answer(lengthDateSeq);
        return;
    }
    if (setup.streamsEmpty) {
        answer(AirData::withHeaders(lengthDateSeq, {{"Session", QStringLiteral("1")}, {"Audio-Jack-Status", kJackStatus}}));
        return;
    }
    // Keyed before the answer: the sender may connect and send encrypted picture data as soon as
    // it knows the data port.
    if (setup.streamType == 110 && setup.streamConnectionID)
        keyMirrorStream(*setup.streamConnectionID, version);
    ensureStreamSockets();
    if (setup.streamType == 110) {
        const QVariantMap answerPlist{
            {QStringLiteral("eventPort"), qint64(eventPort())},
            {QStringLiteral("streams"),
                QVariantList{QVariantMap{{QStringLiteral("dataPort"), qint64(dataPort())}, {QStringLiteral("type"), qint64(110)}}}},
            {QStringLiteral("timingPort"), qint64(timingPort())},
        };
        const QByteArray answerBody = binaryPlist(answerPlist);
        answer(AirData::withHeaders(AirData::commonHeaders(request, answerBody.size()),
                   {{"Content-Type", AirData::kBinaryPlist}}),
            answerBody);
        return;
    }
    if (setup.streamType == 96) {
        // Comes before the answer is built, since it sets the m_controlPort that the answer
        // announces.
        setupAudio(setup, version);
        QVariantMap answerPlist{
            {QStringLiteral("streams"),
                QVariantList{QVariantMap{{QStringLiteral("dataPort"), qint64(m_audioChannel ? m_audioChannel->dataPort() : 0)},
                    {QStringLiteral("controlPort"), qint64(m_controlPort)}, {QStringLiteral("type"), qint64(96)}}}},
            {QStringLiteral("timingPort"), qint64(timingPort())},
        };
        // Senders from version 230 on get no event port in the answer to a sound stream.
        if (version < 230)
            answerPlist.insert(QStringLiteral("eventPort"), qint64(eventPort()));
        const QByteArray answerBody = binaryPlist(answerPlist);
        answer(AirData::withHeaders(AirData::commonHeaders(request, answerBody.size()),
                   {{"Session", QStringLiteral("1")}, {"Content-Type", AirData::kBinaryPlist},
                       {"Audio-Jack-Status", kJackStatus}}),
            answerBody);
        return;
    }
    answer(lengthDateSeq);
}

// Derives the cipher key and counter of the picture stream from the stored stream key and the
// connection's number, and puts them into the RSATools that the mirror stream decrypts with. The
// stream key must have been stored by then.
void DeviceControl::keyMirrorStream(qint64 streamConnectionID, double senderVersion)
{
    AirPairingRecord& record = m_device->rsaTools().pari_Data();
    // Written as unsigned decimal, because the text itself is hashed: an ID of -1 becomes
    // "18446744073709551615", and a minus sign would give a different key.
    const QByteArray number = QByteArray::number(quint64(streamConnectionID));
    // Newer senders bind the stream to this pairing: their base key also hashes in the
    // pair-verify secret.
    QByteArray baseKey = airplay::bytesOf(record.streamKey);
    // At 220.68 the stream key is used as it is; at 409.16 it is the first 16 bytes of SHA-512
    // over the stream key and the secret.
    if (senderVersion >= 230)
        baseKey = airplay::bytesOf(airplay::sha512({baseKey, airplay::bytesOf(record.sharedSecret)})).left(16);
    // Key and counter differ only in the label hashed in, and the first 16 of the 64 digest bytes
    // are used of each.
    const auto key = airplay::sha512({QByteArrayLiteral("AirPlayStreamKey") + number, baseKey});
    const auto counter = airplay::sha512({QByteArrayLiteral("AirPlayStreamIV") + number, baseKey});
    airplay::Block16 key16{}, counter16{};
    std::copy_n(key.begin(), 16, key16.begin());
    std::copy_n(counter.begin(), 16, counter16.begin());
    m_device->rsaTools().g_aes_crt_setkey(key16, counter16);
}

// Makes the sockets that are not there yet and keeps the others, so repeated SETUPs answer with
// the same ports. It runs up to twice in one SETUP.
void DeviceControl::ensureStreamSockets()
{
    // Once the sender's event connection has taken the listener's place, there is
    // no event listener to make again.
    if (!tcp_eventSocket && !m_eventConnection)
        tcp_eventSocket = createTCPSocket();
    if (!tcp_dataSocket)
        tcp_dataSocket = createTCPSocket();
    if (!tcp_a_dataSocket)
        tcp_a_dataSocket = createTCPSocket();
    ensureAudioChannel();
    // Old connections of the signal are dropped before the new one is made; otherwise each
    // repeated call would add one and a single descriptor would be handled several times.
    if (tcp_dataSocket)
        disconnect(tcp_dataSocket, &AirStreamServer::accepted, nullptr, nullptr);
    if (tcp_dataSocket)
        connect(tcp_dataSocket, &AirStreamServer::accepted, this, &DeviceControl::acceptDataConnection);
    if (tcp_eventSocket) {
        disconnect(tcp_eventSocket, &AirStreamServer::accepted, nullptr, nullptr);
        connect(tcp_eventSocket, &AirStreamServer::accepted, this, &DeviceControl::acceptEventConnection);
    }
    if (tcp_a_dataSocket) {
        disconnect(tcp_a_dataSocket, &AirStreamServer::accepted, nullptr, nullptr);
        connect(tcp_a_dataSocket, &AirStreamServer::accepted, this, &DeviceControl::acceptDrainedConnection);
    }
}

// Calls bind with successive counter values and returns the port that worked. 0 means failure
// after kPortAttempts tries; each failed try uses up its port, so the next caller does not start
// on it again.
quint16 DeviceControl::bindFromCounter(const std::function<bool(quint16)>& bind)
{
    // A port that another program holds is passed over, up to a bounded number of
    // tries: the counter alone would leave the stream without a socket for this SETUP.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        const quint16 port = takeNextPort();
        if (bind(port))
            return port;
    }
    return 0;
}

AirStreamServer* DeviceControl::createTCPSocket()
{
    auto* server = new AirStreamServer(this);
    // Set before the socket listens, because acceptPending refuses everybody while no peer is
    // known.
    server->setAllowedPeer(m_peer);
    if (bindFromCounter([server](quint16 port) { return server->listen(port); }) == 0) {
        std::printf("\nBind TCP Port Fail:%s", qPrintable(server->errorString()));
        std::fflush(stdout);
        delete server;
        // Callers take null as no listener; the next ensureStreamSockets tries again.
        return nullptr;
    }
    return server;
}

// Creates the channel once for the life of the session; sound sessions come and go inside it
// through setSession.
void DeviceControl::ensureAudioChannel()
{
    if (m_audioChannel)
        return;
    // The process-wide count and the UUID keep the names of different channels apart.
    const QString name = QStringLiteral("com.plenwick.audioDelegate%1.%2")
                             .arg(nextQueueLabel++)
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    m_audioChannel = std::make_unique<AirAudioChannel>(name, m_peer);
    AirAudioChannel* channel = m_audioChannel.get();
    if (bindFromCounter([channel](quint16 port) { return channel->bindData(port) != 0; }) == 0) {
        std::printf("\nS Bind UDP Port Fail:%s", "no stream port could be bound");
        std::fflush(stdout);
    }
}

// The sound thread may be copying the hander in forwardPcm at this moment, hence the lock.
void DeviceControl::setAudioHander(AudioHander hander)
{
    std::lock_guard guard(m_handerLock);
    audioHander = std::move(hander);
}

// A static function, since the sound library calls back through a plain pointer; cls is the
// DeviceControl that setupAudio stored in the callbacks.
void DeviceControl::forwardPcm(void* cls, const void* buffer, int length)
{
    auto* self = static_cast<DeviceControl*>(cls);
    // Copied under the lock and called outside it, so a hander may set a new one without a
    // deadlock and a slow one does not hold up the setter.
    AudioHander hander;
    {
        std::lock_guard guard(self->m_handerLock);
        hander = self->audioHander;
    }
    // The samples are copied into a QByteArray, so the hander may keep them after the library
    // reuses its buffer.
    if (hander && buffer && length > 0)
        hander(self, QByteArray(static_cast<const char*>(buffer), length), 1, 0.0);
}

void DeviceControl::releaseAudioSession()
{
    // The channel releases it on its own thread, after the datagram in hand.
    if (m_audioChannel)
        m_audioChannel->setSession(nullptr);
    // m_rtp only borrows the session that the channel owns. It is cleared at once, so that a FLUSH
    // arriving now does not reach a session about to be freed.
    m_rtp = nullptr;
}

// Replaces the running sound session by one for the announced format. It derives the sound key,
// describes the codec in SDP terms, starts the new session and hands it to the channel;
// audioConnectHander is told last, when the format is known.
void DeviceControl::setupAudio(const AirSetupRequest& setup, double senderVersion)
{
    AirPairingRecord& record = m_device->rsaTools().pari_Data();
    // Newer senders bind their sound to this pairing as well, from a later version on
    // than the picture.
    record.audioKey = record.streamKey;
    // At version 250 the picture key is bound to the pairing but the sound key is still the plain
    // stream key; from 280 on both are bound.
    if (senderVersion >= 280) {
        const auto digest = sha512({bytesOf(record.streamKey), bytesOf(record.sharedSecret)});
        std::copy_n(digest.begin(), 16, record.audioKey.begin());
    }
    record.audioIv = record.streamEiv;
    if (setup.controlPort != 0 && m_audioChannel)
        m_controlPort = m_audioChannel->connectControl(quint16(setup.controlPort));

    // Both stay empty for a format that is not listed below.
    const char* rtpmap = "";
    const char* fmtp = "";
    if (setup.audioFormat == 0x40000) {
        rtpmap = "96 AppleLossless";
        // Among these numbers are 352 frames per packet, 16 bits, 2 channels and 44100 Hz.
        fmtp = "96 352 0 16 40 10 14 2 255 0 0 44100";
    } else if (setup.audioFormat == 0x1000000) {
        rtpmap = "96 mpeg4-generic/44100/2";
        fmtp = "96 mode=AAC-eld; constantDuration=480";
    } else if (setup.audioFormat == 0x400000) {
        rtpmap = "96 mpeg4-generic/44100/2";
        fmtp = "96 mode=AAC-main; constantDuration=1024";
    }
    const QString host = m_peer.toString();
    // An address text without a dot, as plain IPv6 has, leaves the remote description empty.
    const QByteArray remote = host.contains(QLatin1Char('.')) ? ("IN IP4 " + host.toLatin1()) : QByteArray();

    // The old session leaves the channel before the new one is made, so that the two never feed
    // the hander side by side.
    releaseAudioSession();
    raop_callbacks_t callbacks{};
    callbacks.cls = this;
    callbacks.audio_process = &DeviceControl::forwardPcm;
    raop_rtp_t* rtp = raop_rtp_init(&callbacks, remote.constData(), rtpmap, fmtp, record.audioKey.data(),
        record.audioIv.data());
    // The channel has not taken the new session yet, so it is freed here. audioConnectHander is
    // not called, and no sound is reported that did not start.
    if (!rtp || !m_audioChannel)
        return raop_rtp_free(rtp);
    raop_rtp_start(rtp, quint16(setup.controlPort), timingPort(), m_audioChannel->dataPort());
    int bits = 0, channels = 0, rate = 0;
    raop_rtp_get_format(rtp, &bits, &channels, &rate);
    // A packet holds 352 frames of ALAC and 480 of AAC-ELD.
    const int frames = raop_rtp_get_codec(rtp) == 3 ? AacEldDecoder::kFrameLength : AlacDecoder::kFrameLength;
    m_rtp = rtp;
    // The channel owns the session from here on, and m_rtp is kept beside it only for FLUSH.
    m_audioChannel->setSession(rtp);
    a_frame_size = float(frames);
    a_bits = float(bits);
    a_channels = float(channels);
    a_samplerate = float(rate);
    m_audioDidConnect = true;
    if (audioConnectHander)
        audioConnectHander(this, true, frames, bits, channels, rate);
}

// Points the timing socket at the sender's port. Its own local port is what the SETUP answers
// report.
void DeviceControl::setupTimingSocket(int timingPort)
{
    // The same port again keeps the socket, so the local port already told to the sender remains
    // right.
    if (udp_timingSocket && udp_timingSocket->peerPort() == timingPort)
        return;
    if (udp_timingSocket) {
        udp_timingSocket->close();
        udp_timingSocket->deleteLater();
    }
    auto* socket = new QUdpSocket(this);
    // Connecting a UDP socket fixes its peer, so datagrams from other addresses are not delivered
    // to it.
    socket->connectToHost(m_peer, quint16(timingPort));
    connect(socket, &QUdpSocket::readyRead, socket, [socket] {
        // Emptied to the last datagram, because Qt does not signal readyRead again while earlier
        // ones wait. A size of 0 discards the contents.
        while (socket->hasPendingDatagrams())
            socket->receiveDatagram(0);
    });
    udp_timingSocket = socket;
}

// Takes the lock because the mirror stream's thread copies the hander for each packet.
void DeviceControl::setVideoHander(VideoHander hander)
{
    std::lock_guard guard(m_handerLock);
    videoHander = std::move(hander);
}

void DeviceControl::setVideoBufferHander(VideoBufferHander hander)
{
    std::lock_guard guard(m_handerLock);
    videoBufferHander = std::move(hander);
}

// Makes the mirror stream on the first data connection and gives later ones to the same stream.
// The descriptor goes either to the stream or is closed here, when the device is gone.
void DeviceControl::acceptDataConnection(qintptr descriptor)
{
    foundation::log(kControlLog, QStringLiteral("new TCP Data socket!"));
    if (!m_mirrorStream && m_device) {
        RSATools* tools = &m_device->rsaTools();
        AirMirrorStream::Sink sink;
        // The connection and its RSATools outlive the stream: `close` ends it first.
        sink.decrypt = [tools](uint8_t* bytes, size_t length) { return tools->g_aes_ctr_encrypt(bytes, length); };
        sink.packet = [this](const QByteArray& payload, int type) {
            VideoHander hander;
            {
                std::lock_guard guard(m_handerLock);
                hander = videoHander;
            }
            if (hander)
                hander(this, payload, type);
        };
        // As with packets, the hander is copied under the lock and called without it.
        sink.picture = [this](const media::PixelBufferPtr& picture) {
            VideoBufferHander hander;
            {
                std::lock_guard guard(m_handerLock);
                hander = videoBufferHander;
            }
            if (hander)
                hander(this, picture);
        };
        const QString name = QStringLiteral("com.plenwick.videoDelegate%1.%2")
                                 .arg(nextQueueLabel++)
                                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        m_mirrorStream = std::make_unique<AirMirrorStream>(name, std::move(sink));
    }
    if (m_mirrorStream)
        m_mirrorStream->takeConnection(descriptor);
    else
        ::close(int(descriptor));
}

// Wraps a descriptor in a socket whose input is read and thrown away. The socket is a child of
// this session and is listed for close to abort; null means that Qt did not accept the descriptor.
QTcpSocket* DeviceControl::drainedSocket(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return nullptr;
    }
    // Nothing the sender writes here is used; it is read so that its sends never stall.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    m_drainedConnections.append(socket);
    return socket;
}

void DeviceControl::acceptDrainedConnection(qintptr descriptor)
{
    // Deleted when the sender hangs up. Its entry in m_drainedConnections is a QPointer and turns
    // null, which close allows for.
    if (QTcpSocket* socket = drainedSocket(descriptor))
        net::connectByName(socket, SIGNAL(disconnected()), socket, [socket] { socket->deleteLater(); });
}

void DeviceControl::acceptEventConnection(qintptr descriptor)
{
    // The listener took this from the paired sender only; its connection now stands in
    // for the listener, which closes: no further event connection is accepted.
    QTcpSocket* socket = drainedSocket(descriptor);
    if (!socket || !tcp_eventSocket)
        return;
    foundation::log(kControlLog, QStringLiteral("new TCP Event socket!"));
    // Has to be read before the listener is deleted, as eventPort reports it from then on.
    m_eventPort = tcp_eventSocket->serverPort();
    m_eventConnection = socket;
    // This runs inside the listener's own accepted signal; acceptPending notices the deletion
    // through its guard and stops. The QPointer becomes null by itself.
    delete tcp_eventSocket.data();
}

// Ends the session before anyone is told, so no stream is still calling handers when the manager's
// delegate and connectHander learn of the end. connectHander gets false even if it never got true,
// as happens when no stream key was unwrapped.
void DeviceControl::didDisconnectWithError(AirDevice* device, const QString& error)
{
    Q_UNUSED(device);
    close();
    if (auto* manager = AKAirplayManager::existingManager(); manager && manager->delegate())
        manager->delegate()->didDisconnectToClient(manager, nullptr, error);
    if (connectHander)
        connectHander(this, false);
}

// Takes the session down in a fixed order, and only once: both a lost connection and the
// destructor end up here.
void DeviceControl::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Another delegate may have been set meanwhile; that one is left in place.
    if (m_device && m_device->delegate() == this)
        m_device->setDelegate(nullptr);
    // The stream's thread uses the connection's keys and this session's handlers: it
    // ends before either goes.
    m_mirrorStream.reset();
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_drainedConnections)) {
        if (socket)
            socket->abort();
    }
    m_drainedConnections.clear();
    // Deleting through the QPointers leaves all three null, so the port methods report no listener
    // afterwards.
    for (QPointer<AirStreamServer>* server : {&tcp_eventSocket, &tcp_dataSocket, &tcp_a_dataSocket}) {
        if (*server)
            delete server->data();
    }
    // The session is taken out of the channel first, while the thread that releases it still
    // exists.
    releaseAudioSession();
    m_audioChannel.reset();
    if (udp_timingSocket)
        delete udp_timingSocket.data();
    m_audioDidConnect = false;
}

} // namespace airplay
