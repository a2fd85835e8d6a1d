#include "AirTestSender.h"

#include "airplay/AirStreamKey.h"
#include "platform/foundation/PropertyList.h"

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {

int openSocket(quint16 port, const char* source)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

quint16 AirTestSender::Response::dataPort() const
{
    const QVariantMap answer = foundation::PropertyList::fromData(body).value_or(QVariant()).toMap();
    return quint16(answer.value(QStringLiteral("streams")).toList().value(0).toMap().value(QStringLiteral("dataPort")).toInt());
}

AirTestSender::AirTestSender()
{
    airplay::randomBytes(m_seed.data(), m_seed.size());
    m_ed25519 = airplay::ed25519PublicKey(m_seed).value_or(airplay::Key32{});
    airplay::randomBytes(m_streamKey.data(), m_streamKey.size());
}

AirTestSender::~AirTestSender()
{
    disconnect();
}

bool AirTestSender::connectTo(quint16 port, const char* source)
{
    disconnect();
    m_fd = openSocket(port, source);
    return m_fd >= 0;
}

int AirTestSender::connectStream(quint16 port, const char* source)
{
    return openSocket(port, source);
}

bool AirTestSender::sendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray AirTestSender::mirrorPacket(int type, const QByteArray& payload, qint64 declaredLength)
{
    const uint32_t length = uint32_t(declaredLength < 0 ? payload.size() : declaredLength);
    QByteArray head(128, '\0');
    head[0] = char(length);
    head[1] = char(length >> 8);
    head[2] = char(length >> 16);
    head[3] = char(length >> 24);
    head[4] = char(type);
    // What the receiver does not read is not zero, as a real sender's timestamps are not.
    for (int i = 5; i < 128; ++i)
        head[i] = char(0x5a ^ i);
    return head + payload;
}

int AirTestSender::udpSocket(const char* source)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

quint16 AirTestSender::localPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

void AirTestSender::sendTo(int fd, quint16 port, const std::vector<uint8_t>& datagram)
{
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&remote), sizeof(remote));
}

std::vector<uint8_t> AirTestSender::soundDatagram(uint16_t seqnum, const std::vector<uint8_t>& frame,
                                                  const airplay::Block16& key, const airplay::Block16& iv)
{
    std::vector<uint8_t> packet = {0x80, 0x60, uint8_t(seqnum >> 8), uint8_t(seqnum), 0, 0, 0x15, 0x60, 0x2a, 0x0b, 0x9c, 0x41};
    std::vector<uint8_t> payload(frame);
    const int whole = int(frame.size()) / 16 * 16;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key.data(), iv.data());
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, payload.data(), &written, frame.data(), whole);
    EVP_CIPHER_CTX_free(context);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

std::optional<AirTestSender::Response> AirTestSender::setupSound(qint64 format, quint16 controlPort)
{
    QVariantMap stream{{QStringLiteral("type"), qint64(96)}, {QStringLiteral("audioFormat"), format}};
    if (controlPort != 0)
        stream.insert(QStringLiteral("controlPort"), qint64(controlPort));
    return request("SETUP rtsp://127.0.0.1/4101 RTSP/1.0",
                   {{"Content-Type", "application/x-apple-binary-plist"}, {"User-Agent", "AirPlay/356.19"}},
                   foundation::PropertyList::toData(QVariantMap{{QStringLiteral("streams"), QVariantList{stream}}},
                                                    foundation::PlistFormat::Binary));
}

void AirTestSender::disconnect()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
}

std::optional<AirTestSender::Response> AirTestSender::exchange(const QByteArray& bytes)
{
    if (m_fd < 0 || !sendAll(m_fd, bytes))
        return std::nullopt;
    return readResponse();
}

std::optional<AirTestSender::Response> AirTestSender::request(const QByteArray& firstLine, Headers headers,
                                                              const QByteArray& body)
{
    QByteArray bytes = firstLine + "\r\n";
    bytes += "CSeq: " + QByteArray::number(++m_cseq) + "\r\n";
    for (const auto& [name, value] : headers)
        bytes += name + ": " + value + "\r\n";
    if (!body.isEmpty())
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "\r\n" + body;
    return exchange(bytes);
}

std::optional<AirTestSender::Response> AirTestSender::readResponse()
{
    char chunk[4096];
    auto readMore = [&]() {
        const ssize_t n = ::recv(m_fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return false;
        m_pending.append(chunk, n);
        return true;
    };
    qsizetype blank = -1;
    while ((blank = m_pending.indexOf("\r\n\r\n")) < 0) {
        if (!readMore())
            return std::nullopt;
    }
    Response response;
    const QList<QByteArray> lines = m_pending.left(blank).split('\n');
    response.statusLine = QString::fromLatin1(lines.value(0).trimmed());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(": ");
        if (colon > 0)
            response.headers.insert(QString::fromLatin1(lines.at(i).left(colon)),
                                    QString::fromLatin1(lines.at(i).mid(colon + 2).trimmed()));
    }
    const qsizetype length = response.headers.value(QStringLiteral("Content-Length")).toLongLong();
    const qsizetype start = blank + 4;
    while (m_pending.size() - start < length) {
        if (!readMore())
            return std::nullopt;
    }
    response.body = m_pending.mid(start, length);
    m_pending.remove(0, start + length);
    return response;
}

bool AirTestSender::receiverClosed()
{
    if (m_fd < 0)
        return true;
    char byte;
    const ssize_t n = ::recv(m_fd, &byte, 1, 0);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

bool AirTestSender::pairSetup()
{
    const auto response = request("POST /pair-setup RTSP/1.0", {{"Content-Type", "application/octet-stream"}},
                                  airplay::bytesOf(m_ed25519));
    if (!response || !response->ok() || response->body.size() != 32)
        return false;
    m_receiverEd25519 = *airplay::arrayOf<32>(response->body);
    return true;
}

bool AirTestSender::pairVerify()
{
    airplay::Key32 secret{};
    airplay::randomBytes(secret.data(), secret.size());
    const auto ownPublic = airplay::x25519PublicKey(secret);
    if (!ownPublic)
        return false;
    const QByteArray step1 = QByteArray("\x01\x00\x00\x00", 4) + airplay::bytesOf(*ownPublic) + airplay::bytesOf(m_ed25519);
    const auto first = request("POST /pair-verify RTSP/1.0", {{"Content-Type", "application/octet-stream"}}, step1);
    if (!first || !first->ok() || first->body.size() != 96)
        return false;
    const auto receiverPublic = *airplay::arrayOf<32>(first->body);
    auto receiverSignature = *airplay::arrayOf<64>(first->body, 32);
    const auto shared = airplay::x25519SharedSecret(secret, receiverPublic);
    if (!shared)
        return false;
    m_shared = *shared;
    airplay::AesCtrStream cipher;
    cipher.setKey(airplay::deriveKey16("Pair-Verify-AES-Key", shared->data(), 32),
                  airplay::deriveKey16("Pair-Verify-AES-IV", shared->data(), 32));
    cipher.apply(receiverSignature.data(), receiverSignature.size());
    if (!airplay::ed25519Verify(m_receiverEd25519, airplay::bytesOf(receiverPublic) + airplay::bytesOf(*ownPublic),
                                receiverSignature.data()))
        return false;
    auto signature = airplay::ed25519Sign(m_seed, airplay::bytesOf(*ownPublic) + airplay::bytesOf(receiverPublic));
    if (!signature)
        return false;
    cipher.apply(signature->data(), signature->size());
    const auto second = request("POST /pair-verify RTSP/1.0", {{"Content-Type", "application/octet-stream"}},
                                QByteArray(4, '\0') + airplay::bytesOf(*signature));
    return second && second->ok();
}

std::optional<AirTestSender::Response> AirTestSender::setupSession(const QByteArray& userAgent)
{
    airplay::randomBytes(m_eiv.data(), m_eiv.size());
    const QVariantMap plist{
        {QStringLiteral("ekey"), airplay::PairVerifyStreamKey::wrap(m_streamKey, m_shared)},
        {QStringLiteral("eiv"), airplay::bytesOf(m_eiv)},
        {QStringLiteral("name"), QStringLiteral("Test Sender (loopback)")},
        {QStringLiteral("model"), QStringLiteral("iPhone10,6")},
        {QStringLiteral("timingPort"), qint64(7011)},
    };
    return request("SETUP rtsp://127.0.0.1/4101 RTSP/1.0",
                   {{"Content-Type", "application/x-apple-binary-plist"}, {"User-Agent", userAgent}},
                   foundation::PropertyList::toData(plist, foundation::PlistFormat::Binary));
}

std::optional<AirTestSender::Response> AirTestSender::setupMirroring(qint64 streamConnectionID, const QByteArray& userAgent)
{
    const QVariantMap stream{{QStringLiteral("type"), qint64(110)},
                             {QStringLiteral("streamConnectionID"), streamConnectionID}};
    const QVariantMap plist{{QStringLiteral("streams"), QVariantList{stream}}};
    return request("SETUP rtsp://127.0.0.1/4101 RTSP/1.0",
                   {{"Content-Type", "application/x-apple-binary-plist"}, {"User-Agent", userAgent}},
                   foundation::PropertyList::toData(plist, foundation::PlistFormat::Binary));
}

airplay::Block16 AirTestSender::audioKey(double version) const
{
    if (version < 280)
        return m_streamKey;
    const auto digest = airplay::sha512({airplay::bytesOf(m_streamKey), airplay::bytesOf(m_shared)});
    airplay::Block16 key{};
    std::copy_n(digest.begin(), 16, key.begin());
    return key;
}

QPair<airplay::Block16, airplay::Block16> AirTestSender::mirrorKeys(qint64 streamConnectionID, double version) const
{
    const QByteArray number = QByteArray::number(quint64(streamConnectionID));
    QByteArray base = airplay::bytesOf(m_streamKey);
    if (version >= 230)
        base = airplay::bytesOf(airplay::sha512({base, airplay::bytesOf(m_shared)})).left(16);
    const auto key = airplay::sha512({"AirPlayStreamKey" + number, base});
    const auto counter = airplay::sha512({"AirPlayStreamIV" + number, base});
    QPair<airplay::Block16, airplay::Block16> keys;
    std::copy_n(key.begin(), 16, keys.first.begin());
    std::copy_n(counter.begin(), 16, keys.second.begin());
    return keys;
}

} // namespace testsupport
