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

#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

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
