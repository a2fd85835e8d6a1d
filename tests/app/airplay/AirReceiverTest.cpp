// The receiver over loopback: the test sender pairs, verifies and sets up mirroring
// with the listener, its connections and their sessions on the main thread, while
// senders that skip pair-verify or break the framing are refused.

#include "AirReceiverFixture.h"

#include "airplay/AKAirplayManager.h"
#include "airplay/AirDevice.h"
#include "airplay/AirReceiverIdentity.h"
#include "airplay/AirRequest.h"
#include "airplay/DeviceControl.h"
#include "platform/foundation/PropertyList.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

using namespace airplay;
using testsupport::AirTestSender;
using testsupport::onSenderThread;

class AirReceiverLoopback : public testsupport::AirReceiverFixture {};

TEST_F(AirReceiverLoopback, PairsVerifiesAndSetsUpMirroring)
{
    AirTestSender sender;
    std::optional<AirTestSender::Response> info, mirroring;
    const bool paired = onSenderThread([&] {
        if (!sender.connectTo(port))
            return false;
        const auto options = sender.request("OPTIONS * RTSP/1.0");
        EXPECT_TRUE(options && options->ok() && options->headers.value("Public").contains("SETUP"));
        info = sender.request("GET /info RTSP/1.0");
        return sender.pairSetup() && sender.pairVerify();
    });
    ASSERT_TRUE(paired);
    ASSERT_TRUE(info && info->ok());
    const QVariantMap plist = foundation::PropertyList::fromData(info->body).value_or(QVariant()).toMap();
    const AirReceiverIdentity* identity = AirReceiverIdentity::shared();
    ASSERT_TRUE(identity);
    // The information answer carries the same key that pair-setup gave.
    EXPECT_EQ(plist.value("pk").toByteArray(), bytesOf(identity->publicKey()));
    EXPECT_EQ(sender.receiverPublicKey(), identity->publicKey());
    const QVariantMap display = plist.value("displays").toList().value(0).toMap();
    EXPECT_EQ(display.value("width").toLongLong(), 1280);
    EXPECT_EQ(display.value("height").toLongLong(), 720);
    ASSERT_EQ(manager->connectClients().size(), 1);
    EXPECT_EQ(delegate.willConnect, manager->connectClients());

    // A negative id is written as its 64-bit two's complement in the key names.
    const qint64 connectionID = -1;
    const auto session = onSenderThread([&] { return sender.setupSession(); });
    mirroring = onSenderThread([&] { return sender.setupMirroring(connectionID); });
    ASSERT_TRUE(session && session->ok());
    ASSERT_TRUE(mirroring && mirroring->ok());
    AirDevice* device = deviceNamed(QStringLiteral("Test Sender (loopback)"));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->model(), QStringLiteral("iPhone10,6"));
    EXPECT_EQ(delegate.didConnect, QList<AirDevice*>{device});
    EXPECT_EQ(device->rsaTools().pari_Data().streamKey, sender.streamKey());

    const QVariantMap answer = foundation::PropertyList::fromData(mirroring->body).value_or(QVariant()).toMap();
    const QVariantMap stream = answer.value("streams").toList().value(0).toMap();
    EXPECT_EQ(stream.value("type").toLongLong(), 110);
    EXPECT_EQ(stream.value("dataPort").toLongLong(), device->deviceControl()->dataPort());
    EXPECT_NE(stream.value("dataPort").toLongLong(), 0);
    EXPECT_NE(answer.value("eventPort").toLongLong(), 0);
    EXPECT_NE(answer.value("timingPort").toLongLong(), 0);

    // The receiver's stream keystream is the one the sender derives for its version.
    const auto keys = sender.mirrorKeys(connectionID, 356.19);
    AesCtrStream expected;
    expected.setKey(keys.first, keys.second);
    QByteArray ours(48, '\x11');
    QByteArray theirs = ours;
    expected.apply(reinterpret_cast<uint8_t*>(ours.data()), 48);
    device->rsaTools().g_aes_ctr_encrypt(reinterpret_cast<uint8_t*>(theirs.data()), 48);
    EXPECT_EQ(theirs, ours);
    const auto olderKeys = sender.mirrorKeys(connectionID, 220.68);
    EXPECT_NE(olderKeys.first, keys.first) << "newer senders' keys must depend on the pairing";

    // Stopping the receiver leaves none of its ports listening, the sessions' included.
    const quint16 dataPort = quint16(stream.value("dataPort").toInt());
    const quint16 eventPort = quint16(answer.value("eventPort").toInt());
    const quint16 listenPort = manager->port();
    ASSERT_TRUE(testsupport::listeningPorts(::getpid()).contains(listenPort));
    manager->stopAirServer();
    const QList<quint16> left = testsupport::listeningPorts(::getpid());
    for (const quint16 freed : {dataPort, eventPort, listenPort})
        EXPECT_FALSE(left.contains(freed)) << freed;
}

TEST_F(AirReceiverLoopback, RefusesUnverifiedAndUnframedSendersAndKeepsServingThePairedOne)
{
    AirTestSender paired;
    ASSERT_TRUE(onSenderThread([&] {
        return paired.connectTo(port) && paired.pairSetup() && paired.pairVerify() && paired.setupSession().has_value();
    }));
    const auto mirroring = onSenderThread([&] { return paired.setupMirroring(7); });
    ASSERT_TRUE(mirroring && mirroring->ok());
    const quint16 dataPort = mirroring->dataPort();
    ASSERT_NE(dataPort, 0);

    // Pair-setup alone is no proof: its SETUP gets an error answer and no stream ports.
    AirTestSender skipper;
    const auto refused = onSenderThread([&] {
        return skipper.connectTo(port) && skipper.pairSetup() ? skipper.setupSession() : std::nullopt;
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->statusLine, QStringLiteral("RTSP/1.0 470 Connection Authorization Required"));
    EXPECT_TRUE(refused->body.isEmpty());

    // Lengths that are not plain counts lose the framing: an error answer, then the end.
    for (const QByteArray& length : {QByteArray("-20"), QByteArray("4294967296"), QByteArray("12abc")}) {
        AirTestSender broken;
        std::optional<AirTestSender::Response> answer;
        const bool closed = onSenderThread([&] {
            if (!broken.connectTo(port))
                return false;
            answer = broken.exchange("SETUP rtsp://127.0.0.1/1 RTSP/1.0\r\nCSeq: 2\r\nContent-Length: " + length
                                     + "\r\n\r\nbody");
            return broken.receiverClosed();
        });
        ASSERT_TRUE(answer) << length.constData();
        EXPECT_EQ(answer->statusLine, QStringLiteral("RTSP/1.0 400 Bad Request")) << length.constData();
        EXPECT_TRUE(closed) << length.constData();
    }

    // Stream connections from another address are closed; the paired sender's stays.
    const auto streams = onSenderThread([&] {
        const int stranger = AirTestSender::connectStream(dataPort, "127.0.0.2");
        char byte = 0;
        const bool strangerClosed = stranger >= 0 && ::recv(stranger, &byte, 1, 0) == 0;
        if (stranger >= 0)
            ::close(stranger);
        const int own = AirTestSender::connectStream(dataPort);
        const bool ownOpen = own >= 0 && ::send(own, "x", 1, MSG_NOSIGNAL) == 1;
        if (own >= 0)
            ::close(own);
        return std::make_pair(strangerClosed, ownOpen);
    });
    EXPECT_TRUE(streams.first);
    EXPECT_TRUE(streams.second);

    const auto still = onSenderThread([&] { return paired.request("POST /feedback RTSP/1.0"); });
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->ok());
    EXPECT_TRUE(deviceNamed(QStringLiteral("Test Sender (loopback)")));
}

TEST_F(AirReceiverLoopback, BeforePairingABodyIsAtMostSixtyFourKilobytesAndAfterItAMegabyte)
{
    // A body's announced length against what the connection holds: before pair-verify at most
    // 64 KB (a stranger cannot make it hold a megabyte), after it the megabyte of any request.
    struct Case {
        bool paired;
        qsizetype length;
        bool refused;
    };
    const Case cases[] = {
        {false, 64 * 1024, false},
        {false, 64 * 1024 + 1, true},
        {false, AirRequest::kMaxContentLength, true},
        {true, 64 * 1024 + 1, false},
        {true, AirRequest::kMaxContentLength, false},
        {true, AirRequest::kMaxContentLength + 1, true},
    };
    for (const Case& c : cases) {
        AirTestSender sender;
        std::optional<AirTestSender::Response> answer;
        bool closed = false;
        const bool sent = onSenderThread([&] {
            if (!sender.connectTo(port) || (c.paired && !(sender.pairSetup() && sender.pairVerify())))
                return false;
            const QByteArray head = "POST /feedback RTSP/1.0\r\nCSeq: 9\r\nContent-Length: " + QByteArray::number(c.length)
                                    + "\r\n\r\n";
            // A refused head is answered before its body comes; a taken one only after all of it.
            answer = sender.exchange(c.refused ? head : head + QByteArray(c.length, 'b'));
            closed = c.refused && sender.receiverClosed();
            return true;
        });
        ASSERT_TRUE(sent) << c.length;
        ASSERT_TRUE(answer) << (c.paired ? "paired, " : "unpaired, ") << c.length;
        EXPECT_EQ(answer->statusLine == QStringLiteral("RTSP/1.0 400 Bad Request"), c.refused)
            << (c.paired ? "paired, " : "unpaired, ") << c.length << ": " << answer->statusLine.toStdString();
        EXPECT_EQ(closed, c.refused) << (c.paired ? "paired, " : "unpaired, ") << c.length;
    }
}

TEST_F(AirReceiverLoopback, EventPortTakesThePairedSendersFirstConnectionThenListensNoMore)
{
    AirTestSender sender;
    ASSERT_TRUE(onSenderThread([&] {
        return sender.connectTo(port) && sender.pairSetup() && sender.pairVerify() && sender.setupSession().has_value();
    }));
    const auto eventPortOf = [](const std::optional<AirTestSender::Response>& answer) {
        return answer ? quint16(foundation::PropertyList::fromData(answer->body).value_or(QVariant()).toMap()
                                    .value("eventPort").toInt())
                      : quint16(0);
    };
    const auto mirroring = onSenderThread([&] { return sender.setupMirroring(7); });
    const quint16 eventPort = eventPortOf(mirroring);
    ASSERT_NE(eventPort, 0);
    DeviceControl* session = deviceNamed(QStringLiteral("Test Sender (loopback)"))->deviceControl();
    const auto listeners = [session] { return session->findChildren<AirStreamServer*>().size(); };
    ASSERT_EQ(listeners(), 3);

    // Another address neither gets in nor uses the listener up.
    const bool strangerClosed = onSenderThread([&] {
        const int stranger = AirTestSender::connectStream(eventPort, "127.0.0.2");
        char byte = 0;
        const bool closed = stranger >= 0 && ::recv(stranger, &byte, 1, 0) == 0;
        if (stranger >= 0)
            ::close(stranger);
        return closed;
    });
    EXPECT_TRUE(strangerClosed);
    testsupport::pumpMainFor(0.1);
    ASSERT_EQ(listeners(), 3);

    // The paired sender's connection takes the listener's place.
    const int own = onSenderThread([&] { return AirTestSender::connectStream(eventPort); });
    ASSERT_GE(own, 0);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return listeners() == 2; }, 10));
    const auto afterwards = onSenderThread([&] {
        const bool written = AirTestSender::sendAll(own, QByteArrayLiteral("event"));
        const int second = AirTestSender::connectStream(eventPort);
        if (second >= 0)
            ::close(second);
        return std::make_pair(written, second);
    });
    EXPECT_TRUE(afterwards.first);
    EXPECT_LT(afterwards.second, 0) << "a second event connection was accepted";

    // A later SETUP neither listens again nor reports another port, and the
    // connection stays open.
    const auto again = onSenderThread([&] { return sender.setupMirroring(8); });
    ASSERT_TRUE(again && again->ok());
    EXPECT_EQ(eventPortOf(again), eventPort);
    EXPECT_EQ(listeners(), 2);
    char byte = 0;
    EXPECT_EQ(::recv(own, &byte, 1, MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, EAGAIN);
    ::close(own);
}

TEST_F(AirReceiverLoopback, AnswersTheClassicTransportSetupWithItsPorts)
{
    AirTestSender sender;
    const auto answer = onSenderThread([&]() -> std::optional<AirTestSender::Response> {
        if (!sender.connectTo(port) || !sender.pairSetup() || !sender.pairVerify())
            return std::nullopt;
        return sender.request("SETUP rtsp://127.0.0.1/3413265 RTSP/1.0",
                              {{"Transport", "RTP/AVP/UDP;unicast;interleaved=0-1;mode=record;control_port=6001;timing_port=6002"}});
    });
    ASSERT_TRUE(answer && answer->ok());
    EXPECT_EQ(answer->headers.value("Session"), QStringLiteral("1"));
    const QString transport = answer->headers.value("Transport");
    const QRegularExpression ports(QStringLiteral("timing_port=(\\d+); events; control_port=(\\d+); server_port=(\\d+)$"));
    const auto match = ports.match(transport);
    ASSERT_TRUE(match.hasMatch()) << transport.toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(match.captured(i).toInt(), 0) << transport.toStdString();
}

TEST_F(AirReceiverLoopback, FailedPairVerifyIsAnsweredWithAnErrorAndCloses)
{
    AirTestSender sender;
    std::optional<AirTestSender::Response> answer;
    const bool closed = onSenderThread([&] {
        if (!sender.connectTo(port) || !sender.pairSetup())
            return false;
        // Step 2 without a step 1 on this connection.
        answer = sender.request("POST /pair-verify RTSP/1.0", {}, QByteArray(68, '\0'));
        return sender.receiverClosed();
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->statusLine, QStringLiteral("RTSP/1.0 470 Connection Authorization Required"));
    EXPECT_EQ(answer->headers.value("Connection"), QStringLiteral("close"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return manager->connectClients().isEmpty(); }));
}

TEST_F(AirReceiverLoopback, ListsSendersInOrderAndDropsASilentOne)
{
    AirTestSender first, second;
    ASSERT_TRUE(onSenderThread([&] { return first.connectTo(port) && first.request("OPTIONS * RTSP/1.0"); }));
    ASSERT_TRUE(onSenderThread([&] { return second.connectTo(port) && second.request("OPTIONS * RTSP/1.0"); }));
    ASSERT_EQ(manager->connectClients().size(), 2);
    EXPECT_EQ(delegate.willConnect, manager->connectClients());
    EXPECT_NE(manager->connectClients().at(0)->deviceControl(), manager->connectClients().at(1)->deviceControl());

    // The second keeps talking; the first stays silent past the read time-out.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(AirDevice::kReadTimeoutMs + 1500)) {
        ASSERT_TRUE(onSenderThread([&] { return second.request("POST /feedback RTSP/1.0"); }));
        testsupport::pumpMainFor(0.5);
    }
    ASSERT_EQ(manager->connectClients().size(), 1);
    EXPECT_EQ(manager->connectClients().at(0), delegate.willConnect.at(1));
    EXPECT_TRUE(onSenderThread([&] { return first.receiverClosed(); }));
}

TEST_F(AirReceiverLoopback, TakesAFewConnectionsAnAddressAndClosesThoseThatDoNotPairInTime)
{
    // Eight connections from one address are served; a ninth is closed at once, and
    // another address is still served.
    std::vector<std::unique_ptr<AirTestSender>> crowd;
    for (int i = 0; i < AKAirplayManager::kMaxConnectionsPerAddress; ++i) {
        crowd.push_back(std::make_unique<AirTestSender>());
        ASSERT_TRUE(onSenderThread([&] {
            const auto answer = crowd.back()->connectTo(port, "127.0.0.3") ? crowd.back()->request("OPTIONS * RTSP/1.0")
                                                                           : std::nullopt;
            return answer && answer->ok();
        })) << i;
    }
    AirTestSender ninth, elsewhere, paired;
    EXPECT_TRUE(onSenderThread([&] { return ninth.connectTo(port, "127.0.0.3") && ninth.receiverClosed(); }));
    ASSERT_TRUE(onSenderThread([&] { return elsewhere.connectTo(port, "127.0.0.4") && elsewhere.request("OPTIONS * RTSP/1.0"); }));
    ASSERT_TRUE(onSenderThread([&] { return paired.connectTo(port) && paired.pairSetup() && paired.pairVerify(); }));

    // Talking does not keep a connection that has not paired past its time limit; the
    // paired one is served on, and the silent crowd is gone after its read time-out.
    const auto start = std::chrono::steady_clock::now();
    bool elsewhereServed = true;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(AirDevice::kPairingTimeoutMs + 1500)) {
        ASSERT_TRUE(onSenderThread([&] { return paired.request("POST /feedback RTSP/1.0"); }));
        elsewhereServed = elsewhereServed && onSenderThread([&] { return elsewhere.request("POST /feedback RTSP/1.0").has_value(); });
        testsupport::pumpMainFor(0.5);
    }
    EXPECT_FALSE(elsewhereServed);
    EXPECT_TRUE(onSenderThread([&] { return elsewhere.receiverClosed(); }));
    for (const auto& sender : crowd)
        EXPECT_TRUE(onSenderThread([&] { return sender->receiverClosed(); }));
    ASSERT_EQ(manager->connectClients().size(), 1);
    EXPECT_TRUE(manager->connectClients().at(0)->rsaTools().isVerified());
}

namespace {

// Finds three free ports in a row, from `from` on in steps of three, and keeps the
// first two: the copies of the test that other trees' suites run at the same time
// pass over them instead of taking one between a look and its use. The first of
// the three; 0 when there were none.
quint16 takeTwoBeforeAFreeOne(QTcpServer& first, QTcpServer& second, quint16 from)
{
    for (quint16 candidate = from; candidate < from + 600; candidate += 3) {
        QTcpServer third;
        if (first.listen(QHostAddress::Any, candidate) && second.listen(QHostAddress::Any, candidate + 1)
            && third.listen(QHostAddress::Any, candidate + 2))
            return candidate;
        first.close();
        second.close();
    }
    return 0;
}

} // namespace

TEST(AirReceiverPorts, ListeningSearchSkipsTakenPortsAndStopsAtTheLast)
{
    // Two taken ports in a row push the listener to the third.
    QTcpServer takenA, takenB, listener;
    const quint16 base = takeTwoBeforeAFreeOne(takenA, takenB, 47301);
    ASSERT_NE(base, 0);
    EXPECT_EQ(AKAirplayManager::listenFrom(listener, base), base + 2);

    // With the last ports taken the search ends instead of wrapping to port 0 or 1.
    QTcpServer last1, last2, none;
    if (last1.listen(QHostAddress::Any, 65534) && last2.listen(QHostAddress::Any, 65535)) {
        EXPECT_EQ(AKAirplayManager::listenFrom(none, 65534), 0);
        EXPECT_FALSE(none.isListening());
    }
}

TEST(AirReceiverPorts, StreamPortCounterWrapsToTheFirstPortAndPassesOverTakenOnes)
{
    DeviceControl::setNextPortForTesting(65534);
    EXPECT_EQ(DeviceControl::takeNextPort(), 65534);
    EXPECT_EQ(DeviceControl::takeNextPort(), 65535);
    EXPECT_EQ(DeviceControl::takeNextPort(), DeviceControl::kFirstStreamPort);
    EXPECT_EQ(DeviceControl::takeNextPort(), DeviceControl::kFirstStreamPort + 1);

    // Taken ports are passed over.
    QTcpServer first, second, stream;
    const quint16 base = takeTwoBeforeAFreeOne(first, second, 48301);
    ASSERT_NE(base, 0);
    DeviceControl::setNextPortForTesting(base);
    auto listen = [&](quint16 port) { return stream.listen(QHostAddress::Any, port); };
    EXPECT_EQ(DeviceControl::bindFromCounter(listen), base + 2);
    stream.close();
    // With the last port taken the stream still gets one, from the start of the range.
    DeviceControl::setNextPortForTesting(65535);
    QTcpServer last;
    if (last.listen(QHostAddress::Any, 65535)) {
        const quint16 bound = DeviceControl::bindFromCounter(listen);
        EXPECT_GE(bound, DeviceControl::kFirstStreamPort);
        EXPECT_LT(bound, DeviceControl::kFirstStreamPort + DeviceControl::kPortAttempts);
    }
    DeviceControl::setNextPortForTesting(DeviceControl::kFirstStreamPort);
}

TEST(DeviceControlRequests, ReadsFlushTransportVolumeAndQueries)
{
    struct Flush {
        const char* info;
        int sequence;
    };
    for (const Flush& c : {Flush{"seq=3400;rtptime=1147914212", 3400}, Flush{"rtptime=1147914212;seq=3400", 3400},
                           Flush{"rtptime=1147914212; seq=17", 17}, Flush{"rtptime=1147914212", -1},
                           Flush{"", -1}, Flush{"seq=", -1}, Flush{"seq=99999999999", -1}})
        EXPECT_EQ(DeviceControl::flushSequence(QString::fromLatin1(c.info)), c.sequence) << c.info;

    const QString transport = QStringLiteral("RTP/AVP/UDP;unicast;mode=record;timing_port=6002;control_port;x=1");
    EXPECT_EQ(DeviceControl::transportPort(transport, QStringLiteral("timing_port")), 6002);
    EXPECT_EQ(DeviceControl::transportPort(transport, QStringLiteral("control_port")), 0);
    EXPECT_EQ(DeviceControl::transportPort(QStringLiteral("timing_port=70000"), QStringLiteral("timing_port")), 0);

    EXPECT_FLOAT_EQ(DeviceControl::volumeFromDecibels(-15), 0.5f);
    EXPECT_FLOAT_EQ(DeviceControl::volumeFromDecibels(-144), 0.0f);
    EXPECT_FLOAT_EQ(DeviceControl::volumeFromDecibels(3), 1.0f);

    EXPECT_EQ(AirDevice::dictionaryWithUrlString(QStringLiteral("POST /rate?value=1.000000&x")),
              (QVariantMap{{QStringLiteral("value"), QStringLiteral("1.000000")}}));
    EXPECT_FALSE(AirDevice::dictionaryWithUrlString(QStringLiteral("POST /rate?")));
    EXPECT_FALSE(AirDevice::dictionaryWithUrlString(QStringLiteral("POST /rate?a=1?b=2")));
}
