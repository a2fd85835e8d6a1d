// The mirroring stream end to end: the test sender streams H.264 made here,
// encrypted in counter mode as the session keyed it, and the receiver decrypts and
// decodes it on the stream's own thread into pictures that match the sent ones;
// packets that declare too much or lie about their parameter sets are refused
// while the sender stays served. Below it, the packet reader and the decoder.

#include "AirReceiverFixture.h"
#include "H264TestStream.h"

#include "airplay/AirMirrorReader.h"
#include "airplay/DeviceControl.h"
#include "airplay/H264VideoDecoder.h"
#include "platform/foundation/PropertyList.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <malloc.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define AIR_TEST_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define AIR_TEST_SANITIZED_HEAP 1
#endif
#ifdef AIR_TEST_SANITIZED_HEAP
#include <sanitizer/allocator_interface.h>
#endif

using namespace airplay;
using testsupport::AirTestSender;
using testsupport::H264TestStream;
using testsupport::onSenderThread;

namespace {

QImage imageOf(const media::PixelBufferPtr& picture)
{
    // Copied at once: the decoder's buffers go back to its pool.
    const QImage view(picture->baseAddress(), picture->width(), picture->height(), int(picture->bytesPerRow()),
                      QImage::Format_RGB32);
    return view.copy();
}

// The bytes the process's heap holds (the sanitizers' allocator keeps freed blocks
// aside for a while, so its own count is read there).
size_t heapInUse()
{
#ifdef AIR_TEST_SANITIZED_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// What the session hands out on the stream's thread.
struct Received {
    std::mutex lock;
    QList<QImage> pictures;
    QList<int> types;
    QStringList threads;

    void attach(DeviceControl* session)
    {
        session->setVideoHander([this](DeviceControl*, const QByteArray&, int type) {
            std::lock_guard guard(lock);
            types.append(type);
        });
        session->setVideoBufferHander([this](DeviceControl*, const media::PixelBufferPtr& picture) {
            const QImage image = imageOf(picture);
            std::lock_guard guard(lock);
            pictures.append(image);
            threads.append(QThread::currentThread()->objectName());
        });
    }
    qsizetype pictureCount()
    {
        std::lock_guard guard(lock);
        return pictures.size();
    }
};

class AirMirroring : public testsupport::AirReceiverFixture {
protected:
    // Pairs, sets up mirroring and returns the data port (0 on failure).
    quint16 setUpMirroring(AirTestSender& sender, qint64 connectionID)
    {
        const auto answer = onSenderThread([&]() -> std::optional<AirTestSender::Response> {
            if (!sender.connectTo(port) || !sender.pairSetup() || !sender.pairVerify() || !sender.setupSession())
                return std::nullopt;
            return sender.setupMirroring(connectionID);
        });
        return answer && answer->ok() ? answer->dataPort() : quint16(0);
    }
    QByteArray encrypted(AesCtrStream& cipher, QByteArray payload)
    {
        cipher.apply(reinterpret_cast<uint8_t*>(payload.data()), size_t(payload.size()));
        return payload;
    }
};

} // namespace

TEST_F(AirMirroring, StreamsDecryptedPicturesThatMatchTheSentOnes)
{
    // Five seconds at 30 pictures a second, of a size no default would give.
    const H264TestStream stream = H264TestStream::make(336, 190, 150);
    ASSERT_EQ(stream.accessUnits.size(), 150) << "libx264 is missing";
    AirTestSender sender;
    const qint64 connectionID = 0x1234567890abLL;
    const quint16 dataPort = setUpMirroring(sender, connectionID);
    ASSERT_NE(dataPort, 0);
    AirDevice* device = deviceNamed(QStringLiteral("Test Sender (loopback)"));
    ASSERT_TRUE(device);
    Received received;
    received.attach(device->deviceControl());

    const auto keys = sender.mirrorKeys(connectionID, 356.19);
    AesCtrStream cipher;
    cipher.setKey(keys.first, keys.second);
    const int fd = onSenderThread([&] {
        const int fd = AirTestSender::connectStream(dataPort);
        // The codec packet goes first; a heartbeat in between uses no keystream.
        bool sent = fd >= 0 && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(1, stream.codecPayload()))
            && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(2, QByteArray("beat!")));
        for (qsizetype i = 0; i < stream.accessUnits.size(); ++i) {
            // Packets are written in pieces, as TCP may deliver them.
            const QByteArray packet = AirTestSender::mirrorPacket(0, encrypted(cipher, stream.accessUnits.at(i)));
            sent = sent && AirTestSender::sendAll(fd, packet.left(70)) && AirTestSender::sendAll(fd, packet.mid(70));
            // The control connection is kept alive meanwhile, as a real sender does.
            if (i % 30 == 29)
                sent = sent && sender.request("POST /feedback RTSP/1.0").has_value();
        }
        return sent ? fd : -1;
    });
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(testsupport::waitWhileAlive(sender, [&] { return received.pictureCount() == 150; }, 120))
        << received.pictureCount() << " pictures arrived";
    ::close(fd);

    std::lock_guard guard(received.lock);
    ASSERT_EQ(received.pictures.size(), 150);
    double worst = 1000;
    for (qsizetype i = 0; i < received.pictures.size(); ++i) {
        ASSERT_EQ(received.pictures.at(i).size(), QSize(336, 190)) << i;
        worst = std::min(worst, testsupport::psnr(received.pictures.at(i), stream.pictures.at(i)));
    }
    EXPECT_GT(worst, 35.0);
    EXPECT_EQ(received.types.value(0), 1);
    EXPECT_EQ(received.types.value(1), 2);
    EXPECT_EQ(received.types.count(0), 150);
    // Pictures come on the stream's own thread, not the main thread.
    EXPECT_TRUE(received.threads.value(0).startsWith(QStringLiteral("com.plenwick.videoDelegate")))
        << received.threads.value(0).toStdString();
}

TEST_F(AirMirroring, RefusesOversizedAndLyingPacketsAndKeepsServingTheSender)
{
    const H264TestStream stream = H264TestStream::make(200, 120, 2, 17);
    ASSERT_EQ(stream.accessUnits.size(), 2) << "libx264 is missing";
    AirTestSender sender;
    const quint16 dataPort = setUpMirroring(sender, 99);
    ASSERT_NE(dataPort, 0);
    AirDevice* device = deviceNamed(QStringLiteral("Test Sender (loopback)"));
    ASSERT_TRUE(device);
    Received received;
    received.attach(device->deviceControl());
    const auto keys = sender.mirrorKeys(99, 356.19);
    AesCtrStream cipher;
    cipher.setKey(keys.first, keys.second);

    const bool first = onSenderThread([&] {
        const int fd = AirTestSender::connectStream(dataPort);
        const bool sent = fd >= 0 && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(1, stream.codecPayload()))
            && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(0, encrypted(cipher, stream.accessUnits.at(0))));
        if (fd >= 0)
            ::close(fd);
        return sent;
    });
    ASSERT_TRUE(first);
    ASSERT_TRUE(testsupport::waitWhileAlive(sender, [&] { return received.pictureCount() == 1; }, 30));

    // A head that declares 4 GB, and one just over 8 MB: the stream is dropped unread.
    for (const qint64 declared : {qint64(0xffffffff), qint64((8 << 20) + 1)}) {
        const bool dropped = onSenderThread([&] {
            const int fd = AirTestSender::connectStream(dataPort);
            char byte = 0;
            const bool closed = fd >= 0 && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(0, {}, declared))
                && ::recv(fd, &byte, 1, 0) == 0;
            if (fd >= 0)
                ::close(fd);
            return closed;
        });
        EXPECT_TRUE(dropped) << declared;
    }

    // A codec packet whose SPS length runs past its end is ignored: the decoder keeps
    // its parameter sets and the next key frame still decodes.
    QByteArray lying = stream.codecPayload();
    lying[6] = char(0x01);
    lying[7] = char(0xf4);
    const QByteArray shortPps = stream.codecPayload().left(stream.codecPayload().size() - 2);
    const int second = onSenderThread([&] {
        const int fd = AirTestSender::connectStream(dataPort);
        const bool sent = fd >= 0 && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(1, lying))
            && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(1, shortPps))
            && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(0, encrypted(cipher, stream.accessUnits.at(0))));
        // Kept open until the picture is in.
        return sent ? fd : -1;
    });
    ASSERT_GE(second, 0);
    EXPECT_TRUE(testsupport::waitWhileAlive(sender, [&] { return received.pictureCount() == 2; }, 30));
    ::close(second);
    {
        std::lock_guard guard(received.lock);
        ASSERT_EQ(received.pictures.size(), 2);
        EXPECT_GT(testsupport::psnr(received.pictures.at(1), stream.pictures.at(0)), 35.0);
    }
    const auto still = onSenderThread([&] { return sender.request("POST /feedback RTSP/1.0"); });
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->ok());
}

// Peers that open connections and send half a request head, short or long, from 50
// addresses while the paired sender mirrors: each is closed, at once beyond the
// receiver's connection limits or at its time limit for a first request, and what
// they made the receiver hold is let go, while the sender's pictures and requests
// go on being served.
TEST_F(AirMirroring, HalfSentHeadsAreClosedInTimeAndLetGoWhileThePairedSenderStreams)
{
    const H264TestStream stream = H264TestStream::make(336, 190, 40, 5);
    ASSERT_EQ(stream.accessUnits.size(), 40) << "libx264 is missing";
    AirTestSender sender;
    const qint64 connectionID = 0x3c0ffee;
    const quint16 dataPort = setUpMirroring(sender, connectionID);
    ASSERT_NE(dataPort, 0);
    AirDevice* device = deviceNamed(QStringLiteral("Test Sender (loopback)"));
    ASSERT_TRUE(device);
    std::atomic<int> pictures{0};
    device->deviceControl()->setVideoBufferHander([&](DeviceControl*, const media::PixelBufferPtr&) { ++pictures; });

    // The sender mirrors 20 pictures a second, over and over, and keeps its control
    // connection alive with a request a second, until told to stop.
    const auto keys = sender.mirrorKeys(connectionID, 356.19);
    AesCtrStream cipher;
    cipher.setKey(keys.first, keys.second);
    std::atomic<bool> stop{false};
    auto streaming = std::async(std::launch::async, [&] {
        const int fd = AirTestSender::connectStream(dataPort);
        bool served = fd >= 0 && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(1, stream.codecPayload()));
        for (int i = 0; served && !stop; ++i) {
            served = AirTestSender::sendAll(
                fd, AirTestSender::mirrorPacket(0, encrypted(cipher, stream.accessUnits.at(i % stream.accessUnits.size()))));
            if (i % 20 == 19) {
                const auto answer = sender.request("POST /feedback RTSP/1.0");
                served = served && answer && answer->ok();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (fd >= 0)
            ::close(fd);
        return served;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return pictures >= 20; }, 60));
    const size_t heapBefore = heapInUse();

    const QByteArray shortHalf = "SETUP rtsp://127.0.0.1/4101 RTSP/1.0\r\nCSeq: 3\r\nContent-Le";
    const QByteArray longHalf = "GET /info RTSP/1.0\r\nX-Filler: " + QByteArray(12 * 1024, 'f');
    const int peers = 500;
    // Opened, and closed by the receiver within its time limit.
    auto flood = std::async(std::launch::async, [&] {
        std::vector<int> fds;
        for (int i = 0; i < peers; ++i) {
            const QByteArray source = "127.0.0." + QByteArray::number(2 + i / 10);
            const int fd = AirTestSender::connectStream(port, source.constData());
            if (fd < 0)
                continue;
            const QByteArray& half = i % 2 ? longHalf : shortHalf;
            // A peer already closed refuses the bytes.
            (void)::send(fd, half.constData(), size_t(half.size()), MSG_NOSIGNAL);
            fds.push_back(fd);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AirDevice::kReadTimeoutMs + 5000);
        int closed = 0;
        for (const int fd : fds) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
            timeval wait{time_t(std::max<qint64>(left.count(), 1) / 1000000), suseconds_t(std::max<qint64>(left.count(), 1) % 1000000)};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
            char byte = 0;
            const ssize_t got = ::recv(fd, &byte, 1, 0);
            closed += got == 0 || (got < 0 && errno == ECONNRESET);
        }
        // Kept open on this side: only the receiver's own closing lets go of what it held.
        return std::make_pair(fds, closed);
    });
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return flood.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 120));
    const auto [fds, closed] = flood.get();
    const int picturesAfterFlood = pictures;
    // Closed connections are released a while after they close.
    testsupport::pumpMainFor((AirDevice::kReleaseDelayMs + 1000) / 1000.0);
    const size_t heapAfter = heapInUse();
    for (const int fd : fds)
        ::close(fd);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return pictures >= picturesAfterFlood + 20; }, 60));
    stop = true;
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return streaming.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60));

    EXPECT_EQ(int(fds.size()), peers);
    EXPECT_EQ(closed, peers);
    EXPECT_LE(double(heapAfter), double(heapBefore) * 1.1) << heapBefore << " bytes before, " << heapAfter << " after";
    EXPECT_TRUE(streaming.get()) << "the paired sender was not served throughout";
    EXPECT_EQ(manager->connectClients(), QList<AirDevice*>{device});
}

TEST(AirMirrorReader, CutsPacketsAcrossReadsAndRefusesOversizedHeads)
{
    const QByteArray a = AirTestSender::mirrorPacket(0, QByteArray(100, 'a'));
    const QByteArray b = AirTestSender::mirrorPacket(-3, QByteArray(28, 'b'));
    AirMirrorReader reader;
    // A head split over three reads.
    reader.append(a.left(40));
    EXPECT_FALSE(reader.takePacket());
    reader.append(a.mid(40, 60));
    EXPECT_FALSE(reader.takePacket());
    reader.append(a.mid(100) + b);
    auto first = reader.takePacket();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, 0);
    EXPECT_EQ(first->payload, QByteArray(100, 'a'));
    auto second = reader.takePacket();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->type, -3);
    EXPECT_EQ(second->payload.size(), 28);
    EXPECT_FALSE(reader.takePacket());

    // Exactly 8 MB is waited for; one byte more is refused for good.
    AirMirrorReader limit;
    limit.append(AirTestSender::mirrorPacket(0, {}, 8 << 20));
    EXPECT_FALSE(limit.takePacket());
    EXPECT_FALSE(limit.refused());
    AirMirrorReader over;
    over.append(AirTestSender::mirrorPacket(0, {}, (8 << 20) + 1) + AirTestSender::mirrorPacket(1, "x"));
    EXPECT_FALSE(over.takePacket());
    EXPECT_TRUE(over.refused());
    over.append(AirTestSender::mirrorPacket(1, "x"));
    EXPECT_FALSE(over.takePacket());
}

TEST(AirMirrorReader, ChecksParameterSetLengthsAgainstThePayload)
{
    const QByteArray sps("\x67\x64\x00\x1f\xac\xd9", 6);
    const QByteArray pps("\x68\xeb\xe3", 3);
    QByteArray good("\x01\x64\x00\x1f\xff\xe1\x00\x06", 8);
    good += sps + QByteArray("\x01\x00\x03", 3) + pps;
    const auto sets = AirMirrorReader::parameterSets(good);
    ASSERT_TRUE(sets);
    EXPECT_EQ(sets->first, sps);
    EXPECT_EQ(sets->second, pps);
    EXPECT_EQ(H264VideoDecoder::configurationRecord(sps, pps), good);

    QByteArray longSps = good;
    longSps[7] = char(0x40);
    QByteArray longPps = good;
    longPps[16] = char(0x04);
    QByteArray zeroSps = good;
    zeroSps[7] = 0;
    for (const QByteArray& bad : {longSps, longPps, zeroSps, good.left(16), good.left(7), QByteArray()})
        EXPECT_FALSE(AirMirrorReader::parameterSets(bad)) << bad.toHex().constData();
}

TEST(H264VideoDecoder, KeepsItsSessionForTheSamePairAndDrainsOnANewOne)
{
    const H264TestStream wide = H264TestStream::make(336, 190, 6);
    const H264TestStream small = H264TestStream::make(200, 120, 3, 40);
    ASSERT_EQ(wide.accessUnits.size(), 6) << "libx264 is missing";
    ASSERT_EQ(small.accessUnits.size(), 3);
    H264VideoDecoder decoder;
    QList<QImage> pictures;
    decoder.setNewFrameAvailable([&](const media::PixelBufferPtr& picture) { pictures.append(imageOf(picture)); });

    // Nothing to decode with yet.
    decoder.decodeFrame(reinterpret_cast<const uint8_t*>(wide.accessUnits.at(0).constData()), wide.accessUnits.at(0).size());
    EXPECT_TRUE(pictures.isEmpty());

    decoder.setupWithSPS(wide.sps, wide.pps);
    for (int i = 0; i < 6; ++i) {
        if (i == 3)
            decoder.setupWithSPS(wide.sps, wide.pps);
        const QByteArray& unit = wide.accessUnits.at(i);
        decoder.decodeFrame(reinterpret_cast<const uint8_t*>(unit.constData()), unit.size());
        // Low delay: every access unit's picture is out before the call returns.
        ASSERT_EQ(pictures.size(), i + 1);
    }
    EXPECT_EQ(decoder.sessionCount(), 1);

    // A damaged access unit gives no picture and breaks nothing.
    QByteArray damaged = small.accessUnits.at(0);
    for (qsizetype i = 8; i < damaged.size(); i += 3)
        damaged[i] = char(damaged.at(i) ^ 0x5d);
    decoder.setupWithSPS(small.sps, small.pps);
    EXPECT_EQ(decoder.sessionCount(), 2);
    decoder.decodeFrame(reinterpret_cast<const uint8_t*>(damaged.constData()), damaged.size());
    const qsizetype beforeGood = pictures.size();
    for (const QByteArray& unit : small.accessUnits)
        decoder.decodeFrame(reinterpret_cast<const uint8_t*>(unit.constData()), unit.size());
    decoder.clean();
    ASSERT_GE(pictures.size(), beforeGood + 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(testsupport::psnr(pictures.at(i), wide.pictures.at(i)), 35.0) << i;
    for (int i = 0; i < 3; ++i) {
        const QImage& picture = pictures.at(pictures.size() - 3 + i);
        EXPECT_EQ(picture.size(), QSize(200, 120));
        EXPECT_GT(testsupport::psnr(picture, small.pictures.at(i)), 35.0) << i;
    }
}
