/*
 * Plays the phone's side of a mirroring session: pairs, sets up a picture and a sound stream, then
 * sends both by one clock from a thread. While it runs, that thread makes the control requests and
 * writes the picture socket, so both ways of stopping set m_stop and join it before they use
 * either. turnTo() leaves the next stream under m_lock for the thread to pick up. A failed picture
 * send or a refused request clears m_served, which ends the loop too.
 */
#include "MirroringSender.h"

#include "SoundTestFrames.h"

#include "platform/foundation/PropertyList.h"

#include <chrono>
#include <unistd.h>

namespace journey {

namespace {

// At 44100 samples a second one packet lasts about 8 ms, so roughly 125 go out each second.
constexpr int kSoundFrames = 352;
constexpr qint64 kConnectionID = 0x51de5110;
constexpr double kVersion = 356.19;

} // namespace

using testsupport::AirTestSender;

QString MirroringSender::connect(quint16 port)
{
    if (!m_sender.connectTo(port) || !m_sender.pairSetup() || !m_sender.pairVerify() || !m_sender.setupSession())
        return QStringLiteral("the sender could not pair with the receiver on port %1").arg(port);
    return {};
}

QString MirroringSender::start(const testsupport::H264TestStream& stream)
{
    // run() takes the picture's index modulo their count, so an empty stream must not get past
    // here.
    if (stream.accessUnits.isEmpty())
        return QStringLiteral("libx264 is missing");
    m_stream = stream;
    const auto mirroring = m_sender.setupMirroring(kConnectionID);
    if (!mirroring || !mirroring->ok())
        return QStringLiteral("the mirroring SETUP was refused");
    // Opened before the sound SETUP because that request carries this socket's local port.
    m_control = AirTestSender::udpSocket();
    const auto sound = m_sender.setupSound(0x40000, AirTestSender::localPort(m_control));
    if (!sound || !sound->ok() || sound->dataPort() == 0)
        return QStringLiteral("the sound SETUP was refused");
    const auto keys = m_sender.mirrorKeys(kConnectionID, kVersion);
    m_cipher.setKey(keys.first, keys.second);
    m_picture = AirTestSender::connectStream(mirroring->dataPort());
    if (m_picture < 0 || !AirTestSender::sendAll(m_picture, AirTestSender::mirrorPacket(1, m_stream.codecPayload())))
        return QStringLiteral("the mirroring stream could not be opened");
    m_soundPort = sound->dataPort();
    // Started last, because run() reads the sockets, the sound port and the cipher without a lock.
    m_thread = std::thread([this] { run(); });
    return {};
}

void MirroringSender::turnTo(const testsupport::H264TestStream& stream)
{
    std::lock_guard guard(m_lock);
    m_next = stream;
    m_turn = true;
}

void MirroringSender::disconnect()
{
    // May run again, as it does from the destructor after stopMirroring(): a joined thread is no
    // longer joinable and closed descriptors are -1.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int* fd : {&m_picture, &m_control}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_sender.disconnect();
}

void MirroringSender::stopMirroring()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (const qint64 type : {96, 110}) {
        const QVariantMap streams{{QStringLiteral("streams"), QVariantList{QVariantMap{{QStringLiteral("type"), type}}}}};
        const auto answer = m_sender.request("TEARDOWN rtsp://127.0.0.1/4101 RTSP/1.0",
                                             {{"Content-Type", "application/x-apple-binary-plist"}},
                                             foundation::PropertyList::toData(streams, foundation::PlistFormat::Binary));
        m_served = m_served && answer && answer->ok();
    }
    disconnect();
}

void MirroringSender::run()
{
    const int data = AirTestSender::udpSocket();
    const airplay::Block16 key = m_sender.audioKey(kVersion);
    const auto begin = std::chrono::steady_clock::now();
    // `shown` counts the pictures of the current stream.
    int pictures = 0, shown = 0, packets = 0, requests = 0;
    while (!m_stop && m_served) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // Sends all that is due, so a late pass catches up: at t = 0.11 the bound is 3.3, and
        // pictures 0 to 3 go out.
        for (; pictures <= t * 30 && m_served; ++pictures, ++shown) {
            {
                std::lock_guard guard(m_lock);
                if (m_turn) {
                    m_turn = false;
                    m_stream = m_next;
                    shown = 0;
                    m_served = AirTestSender::sendAll(m_picture, AirTestSender::mirrorPacket(1, m_stream.codecPayload()));
                }
            }
            // A copy, detached by data(), so the cipher leaves m_stream's own bytes plain for the
            // next time round.
            QByteArray unit = m_stream.accessUnits.at(shown % m_stream.accessUnits.size());
            m_cipher.apply(reinterpret_cast<uint8_t*>(unit.data()), size_t(unit.size()));
            m_served = m_served && AirTestSender::sendAll(m_picture, AirTestSender::mirrorPacket(0, unit));
        }
        // The tone is computed from the packet's 64-bit position and runs on across packets; the
        // 16-bit number wraps after 65536 of them, about 523 seconds.
        for (; packets <= t * 44100 / kSoundFrames; ++packets) {
            const std::vector<int16_t> samples = testsupport::toneSamples(int64_t(packets) * kSoundFrames, kSoundFrames);
            AirTestSender::sendTo(data, m_soundPort,
                                  AirTestSender::soundDatagram(uint16_t(packets),
                                                               testsupport::alacFrame(samples.data(), kSoundFrames),
                                                               key, m_sender.eiv()));
        }
        // The first request is due at t = 1. Waiting for its answer holds up pictures and sound,
        // which the next pass makes good.
        if (requests < int(t)) {
            ++requests;
            const auto answer = m_sender.request("POST /feedback RTSP/1.0");
            m_served = m_served && answer && answer->ok();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    ::close(data);
}

} // namespace journey
