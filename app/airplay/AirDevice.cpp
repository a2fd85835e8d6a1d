/*
 * Runs one sender's control connection from its accepted socket to its delayed release. Incoming
 * bytes go through readRequests into the reader, and each complete request goes to handleRequest,
 * which answers it, passes it to pairing or hands it to the delegate. Two timers end connections
 * that stay silent or do not pair. Failures, time-outs and refusals go through socketClosing,
 * which tells the manager's delegate and the connection's own before close does the teardown. Once
 * m_closed is set, sending, refusing and closing do nothing.
 */
#include "airplay/AirDevice.h"

#include "airplay/AKAirplayManager.h"
#include "airplay/AirData.h"
#include "airplay/AirReceiverIdentity.h"
#include "airplay/DeviceControl.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/SignalByName.h"

#include <QStringList>
#include <QTcpSocket>
#include <QVariantList>

namespace airplay {

namespace {

const char* const kDeviceLog = "airplay";

const QString kPublicMethods = QStringLiteral(
    "ANNOUNCE, SETUP, PLAY, DESCRIBE, REDIRECT, RECORD, PAUSE, FLUSH, TEARDOWN, OPTIONS, GET_PARAMETER, "
    "SET_PARAMETER, POST, GET");

const QString kOctetStream = QStringLiteral("application/octet-stream");

// Formats the identity's address as upper-case hex pairs, two digits per byte, so a byte of 10
// reads "0A".
QString macColonText()
{
    const auto bytes = AirReceiverIdentity::macBytes(AirReceiverIdentity::macAddressText());
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
        bytes[5]);
}

} // namespace

// The socket must not be null, since its peer address is read in the initialiser list. That copy
// is what peerAddress returns after the socket has disconnected.
AirDevice::AirDevice(QTcpSocket* socket, QSizeF videoSize, AKAirplayManager* manager, QObject* parent)
    : QObject(parent), m_socket(socket), m_manager(manager), m_videoSize(videoSize), m_peerAddress(socket->peerAddress())
{
    // The shared identity has to exist before the first connection is made: the pairing state
    // below is built from it.
    const AirReceiverIdentity* identity = AirReceiverIdentity::shared();
    Q_ASSERT(identity);
    m_rsaTools = std::make_unique<RSATools>(*identity);
    // As a child, the socket is destroyed with this object and needs no delete of its own.
    m_socket->setParent(this);
    // What the connection holds is bounded until it pairs: its socket's buffer, a head
    // and a short body, for a few seconds.
    m_socket->setReadBufferSize(64 * 1024);
    // answerPairVerify raises this limit once the sender has proved itself.
    m_reader.setMaxBodyLength(kUnpairedMaxBodyLength);
    m_readTimeout.setSingleShot(true);
    m_readTimeout.setInterval(kReadTimeoutMs);
    connect(&m_readTimeout, &QTimer::timeout, this, [this] { socketClosing(QStringLiteral("read timed out")); });
    m_readTimeout.start();
    m_pairingTimeout.setSingleShot(true);
    m_pairingTimeout.setInterval(kPairingTimeoutMs);
    // answerPairVerify stops this timer on success; the check inside covers a connection that is
    // verified when the time-out fires.
    connect(&m_pairingTimeout, &QTimer::timeout, this, [this] {
        if (!m_rsaTools->isVerified())
            socketClosing(QStringLiteral("not paired in time"));
    });
    m_pairingTimeout.start();
    connect(m_socket, &QTcpSocket::readyRead, this, &AirDevice::readRequests);
    net::connectByName(m_socket, SIGNAL(disconnected()), this, [this] { socketClosing({}); });
    // A peer that hangs up raises RemoteHostClosedError as well as disconnected(). It is skipped
    // here so that the close is reported once, by the handler above, with the empty text that
    // means an orderly end.
    net::connectByName(m_socket, SIGNAL(errorOccurred(QAbstractSocket::SocketError)), this, [this] {
        if (m_socket->error() != QAbstractSocket::RemoteHostClosedError)
            socketClosing(m_socket->errorString());
    });
}

AirDevice::~AirDevice()
{
    // Set first, so that whatever the session calls on this connection while it is torn down
    // (sendData, refuse, close) returns at once.
    m_closed = true;
    // The session's teardown reaches back to this connection: it goes first.
    if (m_deviceControl)
        m_deviceControl->close();
    m_deviceControl.reset();
}

void AirDevice::setDeviceControl(std::unique_ptr<DeviceControl> control)
{
    m_deviceControl = std::move(control);
}

void AirDevice::sendData(const AirData& data, int tag)
{
    Q_UNUSED(tag);
    if (m_closed)
        return;
    // An answer counts as activity: the sender has the full 5 seconds again after it, even if the
    // request took long to handle.
    m_readTimeout.start();
    m_socket->write(data.data);
}

void AirDevice::refuse(const QString& statusLine, const AirRequest& request)
{
    if (m_closed)
        return;
    // The order matters: the refusal is written and flushed while the connection still counts as
    // open, and socketClosing then reports the end and closes.
    m_socket->write(AirData::errorResponse(statusLine, request, true).data);
    m_socket->flush();
    socketClosing(QStringLiteral("request refused"));
}

// Tears the connection down without telling a delegate; socketClosing does that first when the end
// has to be reported. A second call returns at once.
void AirDevice::close()
{
    if (m_closed)
        return;
    // Set before anything else, because closing the session or leaving the manager's list may lead
    // back into this connection.
    m_closed = true;
    m_readTimeout.stop();
    m_pairingTimeout.stop();
    if (m_deviceControl)
        m_deviceControl->close();
    // Cut before disconnecting, so that the socket's own disconnected signal no longer reaches
    // socketClosing.
    m_socket->disconnect(this);
    // What was answered last (a refusal) still goes out before the connection ends.
    m_socket->disconnectFromHost();
    if (m_manager)
        m_manager->removeClient(this);
    // The object stays alive for 3 seconds after closing, which gives the socket time to send what
    // is still buffered and callers further up the stack time to return.
    QTimer::singleShot(kReleaseDelayMs, this, &QObject::deleteLater);
}

// Reports the end to the manager's delegate and then to the connection's own. m_closed is still
// false meanwhile, so a delegate may call close itself; the call at the end then finds the work
// done.
void AirDevice::socketClosing(const QString& error)
{
    if (m_closed)
        return;
    if (m_manager) {
        m_manager->removeClient(this);
        if (auto* delegate = m_manager->delegate())
            delegate->didDisconnectToClient(m_manager, this, error);
    }
    if (m_delegate)
        m_delegate->didDisconnectWithError(this, error);
    close();
}

void AirDevice::readRequests()
{
    m_reader.append(m_socket->readAll());
    // One readyRead may bring part of a request or several at once: complete ones are taken until
    // none is left. m_closed is tested on every turn because handling a request can refuse it and
    // end the connection.
    while (!m_closed) {
        const auto request = m_reader.takeRequest();
        if (!request)
            break;
        m_readTimeout.start();
        handleRequest(*request);
    }
    // A length that is negative, not a number or too large loses the stream's framing:
    // the sender is told so and the connection ends.
    if (!m_closed && m_reader.refused())
        refuse(AirData::kBadRequest, AirRequest());
}

// Chooses the answer by looking for text in the head, and the first match wins. The order of the
// tests is therefore part of the behaviour, and a new test must not match heads that a later
// branch expects.
void AirDevice::handleRequest(const AirRequest& request)
{
    const QString head = request.headString();
    // Carries a Content-Length of 0 and so fits answers without a body; branches that send one
    // build their headers again with its size.
    const QVariantMap common = AirData::commonHeaders(request, 0);
    if (head.contains(QStringLiteral("OPTIONS"))) {
        sendData(AirData::okResponse(AirData::withHeaders(common, {{"Content-Type", kOctetStream}, {"Public", kPublicMethods}})));
    } else if (head.contains(QStringLiteral("pair-setup"))) {
        const QByteArray answer = m_rsaTools->pairSetup(request.contentData().value_or(QByteArray()));
        sendData(AirData::okResponse(
            AirData::withHeaders(AirData::commonHeaders(request, answer.size()), {{"Content-Type", kOctetStream}}), answer));
    } else if (head.contains(QStringLiteral("pair-verify"))) {
        answerPairVerify(request);
    } else if (head.contains(QStringLiteral("GET /info RTSP/1.0"))) {
        const QByteArray body
            = foundation::PropertyList::toData(informationPlist(m_videoSize), foundation::PlistFormat::Binary);
        sendData(AirData::okResponse(AirData::withHeaders(AirData::commonHeaders(request, body.size()),
                                                          {{"Content-Type", AirData::kBinaryPlist}}),
                                     body));
    } else if (head.contains(QStringLiteral(" v"))) {
        sendData(AirData::okResponse(common));
    } else if (head.contains(QStringLiteral("feedback"))) {
        sendData(AirData::okResponse(AirData::withHeaders(common, {{"Content-Type", kOctetStream}})));
    } else {
        // Runs before the request is handed on and sends nothing itself: the answer comes from the
        // delegate, or is a plain 200 when there is none.
        handleSideEffects(request, head);
        if (m_delegate)
            m_delegate->didReceivedData(this, request, 0);
        else
            sendData(AirData::okResponse(common));
    }
}

// Pairing takes two requests. A body whose first byte is 1 is the first step and gets an answer
// body; anything else, an empty body included, is checked as the second step. A failure in either
// is refused with status 470 and ends the connection.
void AirDevice::answerPairVerify(const AirRequest& request)
{
    const QByteArray body = request.contentData().value_or(QByteArray());
    if (!body.isEmpty() && body.at(0) == 1) {
        const auto answer = m_rsaTools->pairVerifyStep1(body);
        if (!answer) {
            refuse(AirData::kAuthorizationRequired, request);
            return;
        }
        sendData(AirData::okResponse(
            AirData::withHeaders(AirData::commonHeaders(request, answer->size()), {{"Content-Type", kOctetStream}}), *answer));
        return;
    }
    if (!m_rsaTools->pairVerifyStep2(body)) {
        foundation::log(kDeviceLog, QStringLiteral("pair-verify failed: the sender's signature does not match"));
        refuse(AirData::kAuthorizationRequired, request);
        return;
    }
    // Reached only after the second step has succeeded: the pairing deadline no longer applies,
    // and larger bodies are accepted from here on.
    m_pairingTimeout.stop();
    m_reader.setMaxBodyLength(AirRequest::kMaxContentLength);
    sendData(AirData::okResponse(AirData::withHeaders(AirData::commonHeaders(request, 0), {{"Content-Type", kOctetStream}})));
}

void AirDevice::handleSideEffects(const AirRequest& request, const QString& head)
{
    if (head.startsWith(QStringLiteral("POST /play"))) {
        // The address is a sender's text: it is passed on as text and never fetched here.
        const QString location = request.infos().value(QStringLiteral("Content-Location"));
        foundation::log(kDeviceLog, QStringLiteral("play request for %1").arg(location));
        // Texts of up to four characters, such as a bare "http", are logged but not posted.
        if (location.size() > 4)
            foundation::NotificationCenter::defaultCenter().post(
                QStringLiteral("kUserNotiPlay"), std::any(), {{QStringLiteral("url"), location}});
    } else if (head.startsWith(QStringLiteral("POST /rate")) || head.startsWith(QStringLiteral("POST /scrub"))) {
        QString line = head;
        // Without this the last value would keep the protocol text: "POST /rate?value=1.000000
        // HTTP/1.1" has to give "1.000000", which toFloat reads as 1 and which is logged as
        // playing. A missing query is logged as paused.
        line.remove(QStringLiteral(" HTTP/1.1"));
        const auto query = dictionaryWithUrlString(line);
        if (head.startsWith(QStringLiteral("POST /rate")))
            foundation::log(kDeviceLog, query && query->value(QStringLiteral("value")).toFloat() == 1.0f
                    ? QStringLiteral("playing")
                    : QStringLiteral("paused"));
        else if (query)
            foundation::log(kDeviceLog, QStringLiteral("dict position is %1").arg(query->value(QStringLiteral("position")).toString()));
    }
}

// "/scrub?position=12.5&x" gives position = "12.5": a piece without exactly one '=' is skipped. A
// second '?' gives none. A repeated name keeps its last value, percent escapes stay as they are,
// and a query without a usable piece gives an empty map, not none.
std::optional<QVariantMap> AirDevice::dictionaryWithUrlString(const QString& text)
{
    if (text.isEmpty() || !text.contains(QLatin1Char('?')))
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('?'));
    if (parts.size() != 2 || parts.at(1).isEmpty())
        return std::nullopt;
    QVariantMap query;
    for (const QString& piece : parts.at(1).split(QLatin1Char('&'))) {
        const QStringList pair = piece.split(QLatin1Char('='));
        if (!piece.isEmpty() && pair.size() == 2)
            query.insert(pair.at(0), pair.at(1));
    }
    return query;
}

QVariantMap AirDevice::informationPlist(QSizeF videoSize)
{
    const AirReceiverIdentity* identity = AirReceiverIdentity::shared();
    const QString mac = macColonText();
    // Called for types 100 and 101 below, so both announce the same input and output formats.
    auto formats = [](qint64 type) {
        return QVariantMap{{QStringLiteral("audioInputFormats"), qint64(67108860)},
            {QStringLiteral("audioOutputFormats"), qint64(67108860)}, {QStringLiteral("type"), type}};
    };
    auto latencies = [](qint64 type) {
        return QVariantMap{{QStringLiteral("audioType"), QStringLiteral("default")},
            {QStringLiteral("inputLatencyMicros"), qint64(3)}, {QStringLiteral("outputLatencyMicros"), qint64(79)},
            {QStringLiteral("type"), type}};
    };
    // Fractions are dropped: a width of 1919.6 is announced as 1919. The same numbers serve as
    // size and as pixel size.
    const qint64 width = qint64(videoSize.width());
    const qint64 height = qint64(videoSize.height());
    const QVariantMap display{
        {QStringLiteral("height"), height},
        {QStringLiteral("width"), width},
        {QStringLiteral("rotation"), false},
        {QStringLiteral("widthPhysical"), false},
        {QStringLiteral("heightPhysical"), false},
        {QStringLiteral("heightPixels"), height},
        {QStringLiteral("widthPixels"), width},
        {QStringLiteral("refreshRate"), 12.0},
        {QStringLiteral("features"), qint64(14)},
        {QStringLiteral("overscanned"), false},
        {QStringLiteral("uuid"), QStringLiteral("e5f7a68d-7b0f-4305-984b-974f677a150b")},
    };
    // Without a shared identity the "pk" entry is empty bytes and the rest of the list is still
    // built.
    return {
        {QStringLiteral("pk"), identity ? airplay::bytesOf(identity->publicKey()) : QByteArray()},
        {QStringLiteral("name"), QStringLiteral("Apple TV")},
        {QStringLiteral("vv"), qint64(2)},
        {QStringLiteral("statusFlags"), qint64(68)},
        {QStringLiteral("keepAliveLowPower"), qint64(1)},
        {QStringLiteral("keepAliveSendStatsAsBody"), qint64(1)},
        {QStringLiteral("pi"), QStringLiteral("b08f5a79-db29-4384-b456-a4784d9e6055")},
        {QStringLiteral("sourceVersion"), QStringLiteral("220.68")},
        {QStringLiteral("deviceID"), mac},
        {QStringLiteral("macAddress"), mac},
        {QStringLiteral("model"), QStringLiteral("AppleTV3,2")},
        {QStringLiteral("audioFormats"), QVariantList{formats(100), formats(101)}},
        {QStringLiteral("audioLatencies"), QVariantList{latencies(100), latencies(101)}},
        {QStringLiteral("features"), qint64(130367356919)},
        {QStringLiteral("displays"), QVariantList{display}},
    };
}

} // namespace airplay
