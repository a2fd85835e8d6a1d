// The sound stream end to end: after pairing and the mirroring session, the test
// sender sets up ALAC sound and streams five seconds of a tone as encrypted RTP
// datagrams; the receiver decrypts, orders and decodes them on the sound stream's
// thread into the same samples, asks for a missing packet on the sender's control
// port, ignores a flood from another address, and stops at TEARDOWN.

#include "AirReceiverFixture.h"
#include "AlacTestFrames.h"

#include "airplay/AirAudioChannel.h"
#include "airplay/DeviceControl.h"
#include "platform/foundation/PropertyList.h"

#include <QThread>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <mutex>
#include <thread>

using namespace airplay;
using testsupport::AirTestSender;
using testsupport::onSenderThread;

namespace {

constexpr int kFrames = 352;

int udpSocket(const char* source)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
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

quint16 localPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

void sendTo(int fd, quint16 port, const std::vector<uint8_t>& datagram)
{
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&remote), sizeof(remote));
}

// Five seconds of a 1 kHz tone, left and right at different levels and phases.
std::vector<int16_t> tone(int packets)
{
    std::vector<int16_t> samples(size_t(packets) * kFrames * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        const double t = double(i) / 44100.0;
        samples[2 * i] = int16_t(std::lround(9000 * std::sin(2 * M_PI * 1000 * t)));
        samples[2 * i + 1] = int16_t(std::lround(6000 * std::sin(2 * M_PI * 1000 * t + 1.1)));
    }
    return samples;
}

// The sender's datagram: RTP header, whole 16-byte blocks of the frame in
// AES-128-CBC from the stream's vector, the rest in clear.
std::vector<uint8_t> datagram(uint16_t seqnum, const int16_t* samples, const Block16& key, const Block16& iv)
{
    const std::vector<uint8_t> frame = testsupport::alacFrame(samples, kFrames);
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

double rmsDecibels(const int16_t* samples, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return 10 * std::log10(sum / double(count) / (32768.0 * 32768.0));
}

struct Heard {
    std::mutex lock;
    QByteArray pcm;
    QStringList threads;
    QList<QList<int>> connects;
    qsizetype size()
    {
        std::lock_guard guard(lock);
        return pcm.size();
    }
};

} // namespace

class AirAudio : public testsupport::AirReceiverFixture {};

TEST_F(AirAudio, StreamsAlacSoundThatMatchesTheSentSoundAndStopsAtTeardown)
{
    AirTestSender sender;
    ASSERT_TRUE(onSenderThread([&] {
        return sender.connectTo(port) && sender.pairSetup() && sender.pairVerify() && sender.setupSession();
    }));
    AirDevice* device = deviceNamed(QStringLiteral("Test Sender (loopback)"));
    ASSERT_TRUE(device);
    DeviceControl* session = device->deviceControl();
    Heard heard;
    session->audioConnectHander = [&](DeviceControl*, bool connected, int frames, int bits, int channels, int rate) {
        heard.connects.append({connected, frames, bits, channels, rate});
    };
    session->setAudioHander([&](DeviceControl*, const QByteArray& pcm, uint32_t, double) {
        std::lock_guard guard(heard.lock);
        heard.pcm += pcm;
        heard.threads.append(QThread::currentThread()->objectName());
    });

    const int control = udpSocket("127.0.0.1");
    ASSERT_GE(control, 0);
    const QVariantMap stream{{QStringLiteral("type"), qint64(96)}, {QStringLiteral("audioFormat"), qint64(0x40000)},
                             {QStringLiteral("controlPort"), qint64(localPort(control))}};
    const auto answer = onSenderThread([&] {
        return sender.request("SETUP rtsp://127.0.0.1/4101 RTSP/1.0",
                              {{"Content-Type", "application/x-apple-binary-plist"}, {"User-Agent", "AirPlay/356.19"}},
                              foundation::PropertyList::toData(QVariantMap{{QStringLiteral("streams"), QVariantList{stream}}},
                                                               foundation::PlistFormat::Binary));
    });
    ASSERT_TRUE(answer && answer->ok());
    const quint16 dataPort = answer->dataPort();
    ASSERT_NE(dataPort, 0);
    ASSERT_EQ(heard.connects, (QList<QList<int>>{{1, 352, 16, 2, 44100}}));
    EXPECT_TRUE(session->audioDidConnect());
    // A sender of this version keys its sound from the pairing too.
    const Block16 key = sender.audioKey(356.19);
    EXPECT_EQ(device->rsaTools().pari_Data().audioKey, key);
    EXPECT_NE(sender.audioKey(279.9), key);

    const int packets = (5 * 44100 + kFrames - 1) / kFrames;
    const std::vector<int16_t> samples = tone(packets);
    const uint16_t first = 65300; // the sequence numbers wrap during the stream
    std::vector<uint8_t> resend;
    const bool streamed = onSenderThread([&] {
        const int data = udpSocket("127.0.0.1");
        const int stranger = udpSocket("127.0.0.2");
        if (data < 0 || stranger < 0)
            return false;
        auto send = [&](int index) {
            sendTo(data, dataPort, datagram(uint16_t(first + index), samples.data() + size_t(index) * kFrames * 2, key,
                                            sender.eiv()));
        };
        // Packet 50 goes missing until the receiver asks for it.
        for (int i = 0; i < 60; ++i)
            if (i != 50)
                send(i);
        uint8_t request[16] = {};
        const ssize_t got = ::recv(control, request, sizeof(request), 0);
        resend.assign(request, request + std::max<ssize_t>(got, 0));
        send(50);
        for (int i = 60; i < packets; ++i) {
            send(i);
            // Far ahead of the stream: taken, they would restart the buffer.
            if (i % 100 == 0)
                for (int k = 0; k < 10; ++k)
                    sendTo(stranger, dataPort, datagram(uint16_t(first + i + 200), samples.data(), key, sender.eiv()));
            if (i % 16 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        ::close(data);
        ::close(stranger);
        return true;
    });
    ASSERT_TRUE(streamed);
    const qsizetype expected = qsizetype(samples.size() * sizeof(int16_t));
    EXPECT_TRUE(testsupport::waitWhileAlive(sender, [&] { return heard.size() >= expected; }, 60))
        << heard.size() << " of " << expected << " bytes arrived";

    ASSERT_EQ(resend.size(), 8u);
    EXPECT_EQ(resend[0], 0x80);
    EXPECT_EQ(resend[1], 0xd5);
    EXPECT_EQ((resend[4] << 8 | resend[5]), uint16_t(first + 50));
    EXPECT_EQ((resend[6] << 8 | resend[7]), 1);
    EXPECT_GE(session->audioChannel()->strangerDatagrams(), 50);
    {
        std::lock_guard guard(heard.lock);
        ASSERT_EQ(heard.pcm.size(), expected);
        const auto* received = reinterpret_cast<const int16_t*>(heard.pcm.constData());
        // Lossless: the samples themselves, so the level is the same to the last bit.
        EXPECT_EQ(std::memcmp(received, samples.data(), size_t(expected)), 0);
        EXPECT_NEAR(rmsDecibels(received, samples.size()), rmsDecibels(samples.data(), samples.size()), 1.0);
        EXPECT_TRUE(heard.threads.value(0).startsWith(QStringLiteral("com.plenwick.audioDelegate")));
    }

    // TEARDOWN of the sound ends it: told once, and later datagrams go nowhere.
    const QVariantMap teardown{{QStringLiteral("streams"), QVariantList{QVariantMap{{QStringLiteral("type"), qint64(96)}}}}};
    const auto down = onSenderThread([&] {
        return sender.request("TEARDOWN rtsp://127.0.0.1/4101 RTSP/1.0",
                              {{"Content-Type", "application/x-apple-binary-plist"}},
                              foundation::PropertyList::toData(teardown, foundation::PlistFormat::Binary));
    });
    ASSERT_TRUE(down && down->ok());
    EXPECT_EQ(heard.connects.size(), 2);
    EXPECT_EQ(heard.connects.value(1), (QList<int>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(session->audioDidConnect());
    onSenderThread([&] {
        const int data = udpSocket("127.0.0.1");
        for (int i = 0; i < 5; ++i)
            sendTo(data, dataPort, datagram(uint16_t(first + packets + i), samples.data(), key, sender.eiv()));
        ::close(data);
        return true;
    });
    testsupport::pumpMainFor(0.5);
    EXPECT_EQ(heard.size(), expected);
    ::close(control);
}
