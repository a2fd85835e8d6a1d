// The sound stream end to end: after pairing and the mirroring session, the test
// sender sets up ALAC sound and streams five seconds of a tone as encrypted RTP
// datagrams; the receiver decrypts, orders and decodes them on the sound stream's
// thread into the same samples, asks for a missing packet on the sender's control
// port, ignores a flood from another address, and stops at TEARDOWN. AAC-ELD sound,
// in frames written by hand, takes the same path at 480 samples a packet. The recorder
// window records such a session, pictures and sound, into a movie of its length.

#include "AirReceiverFixture.h"
#include "SinkListener.h"
#include "SoundTestFrames.h"
#include "H264TestStream.h"

#include "airplay/AirAudioChannel.h"
#include "airplay/AirDeviceRecorderWindow.h"
#include "airplay/DeviceControl.h"
#include "platform/foundation/PropertyList.h"
#include "platform/media/AssetReader.h"
#include "platform/ui/PopMenuRows.h"
#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/VEAudioRecorder.h"
#include "support/PulseTestServer.h"
#include "uikit/PopMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResizeEvent>
#include <QStandardPaths>

#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using namespace airplay;
using testsupport::AirTestSender;
using testsupport::H264TestStream;
using testsupport::onSenderThread;

namespace {

constexpr int kFrames = 352;

// So many packets of the tone.
std::vector<int16_t> tone(int packets)
{
    return testsupport::toneSamples(0, packets * kFrames);
}

std::vector<uint8_t> datagram(uint16_t seqnum, const int16_t* samples, const Block16& key, const Block16& iv)
{
    return AirTestSender::soundDatagram(seqnum, testsupport::alacFrame(samples, kFrames), key, iv);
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
    // Takes the session's sound handlers over: what it says of its streams, and the PCM.
    void listenTo(DeviceControl* session)
    {
        session->audioConnectHander = [this](DeviceControl*, bool connected, int frames, int bits, int channels,
                                             int rate) { connects.append({connected, frames, bits, channels, rate}); };
        session->setAudioHander([this](DeviceControl*, const QByteArray& data, uint32_t, double) {
            std::lock_guard guard(lock);
            pcm += data;
            threads.append(QThread::currentThread()->objectName());
        });
    }
};

// The sender's sound SETUP of `format` (0x40000 ALAC, 0x1000000 AAC-ELD), with its
// control port when it names one.
std::optional<AirTestSender::Response> setupSound(AirTestSender& sender, qint64 format, int controlFd = -1)
{
    return onSenderThread([&] { return sender.setupSound(format, controlFd >= 0 ? AirTestSender::localPort(controlFd) : 0); });
}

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
    heard.listenTo(session);

    const int control = AirTestSender::udpSocket("127.0.0.1");
    ASSERT_GE(control, 0);
    const auto answer = setupSound(sender, 0x40000, control);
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
        const int data = AirTestSender::udpSocket("127.0.0.1");
        const int stranger = AirTestSender::udpSocket("127.0.0.2");
        if (data < 0 || stranger < 0)
            return false;
        auto send = [&](int index) {
            AirTestSender::sendTo(data, dataPort,
                                  datagram(uint16_t(first + index), samples.data() + size_t(index) * kFrames * 2, key,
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
                    AirTestSender::sendTo(stranger, dataPort,
                                          datagram(uint16_t(first + i + 200), samples.data(), key, sender.eiv()));
            // Paced, if well ahead of real time: on a loaded machine the receiver's
            // socket would otherwise overflow and lose the stream's last packets.
            if (i % 4 == 0)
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
        const int data = AirTestSender::udpSocket("127.0.0.1");
        for (int i = 0; i < 5; ++i)
            AirTestSender::sendTo(data, dataPort,
                                  datagram(uint16_t(first + packets + i), samples.data(), key, sender.eiv()));
        ::close(data);
        return true;
    });
    testsupport::pumpMainFor(0.5);
    EXPECT_EQ(heard.size(), expected);
    ::close(control);
}

// AAC-ELD sound, in frames written by hand (no ELD encoder exists here), through
// the same path: 480 samples a packet, each channel in its place.
TEST_F(AirAudio, StreamsAacEldSoundIntoItsChannels)
{
    AirTestSender sender;
    ASSERT_TRUE(onSenderThread([&] {
        return sender.connectTo(port) && sender.pairSetup() && sender.pairVerify() && sender.setupSession();
    }));
    Heard heard;
    heard.listenTo(deviceNamed(QStringLiteral("Test Sender (loopback)"))->deviceControl());
    const auto answer = setupSound(sender, 0x1000000);
    ASSERT_TRUE(answer && answer->ok());
    ASSERT_EQ(heard.connects, (QList<QList<int>>{{1, 480, 16, 2, 44100}}));

    const int packets = 60;
    const std::vector<uint8_t> frame = testsupport::eldFrame(false);
    const Block16 key = sender.audioKey(356.19);
    ASSERT_TRUE(onSenderThread([&] {
        const int data = AirTestSender::udpSocket("127.0.0.1");
        for (int i = 0; data >= 0 && i < packets; ++i) {
            AirTestSender::sendTo(data, answer->dataPort(),
                                  AirTestSender::soundDatagram(uint16_t(900 + i), frame, key, sender.eiv()));
            if (i % 4 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        ::close(data);
        return data >= 0;
    }));
    const qsizetype expected = packets * 480 * 4;
    EXPECT_TRUE(testsupport::waitWhileAlive(sender, [&] { return heard.size() >= expected; }, 60))
        << heard.size() << " of " << expected << " bytes arrived";
    std::lock_guard guard(heard.lock);
    ASSERT_EQ(heard.pcm.size(), expected);
    const auto* pcm = reinterpret_cast<const int16_t*>(heard.pcm.constData());
    int leftPeak = 0, rightPeak = 0;
    for (qsizetype i = 0; i < expected / 4; ++i) {
        leftPeak = std::max(leftPeak, std::abs(int(pcm[2 * i])));
        rightPeak = std::max(rightPeak, std::abs(int(pcm[2 * i + 1])));
    }
    EXPECT_GT(leftPeak, 300);
    EXPECT_EQ(rightPeak, 0);
}

TEST(AirDeviceRecorderWindow, RecordsAtTheQualitysShortSideWithEvenSides)
{
    const QList<std::tuple<QSizeF, int, QSizeF>> cases = {
        {{1920, 1080}, 2, {1280, 720}}, {{1080, 2340}, 2, {720, 1560}}, {{828, 1792}, 2, {720, 1558}},
        {{640, 480}, 2, {640, 480}},    {{1920, 1080}, 1, {1920, 1080}}, {{0, 0}, 2, {960, 720}},
        // Sides the writer cannot take are rounded down to even ones.
        {{641, 481}, 2, {640, 480}},    {{1000, 721}, 2, {998, 720}},   {{1179, 2556}, 2, {720, 1560}},
    };
    for (const auto& [source, quality, expected] : cases)
        EXPECT_EQ(AirDeviceRecorderWindow::recordSize(source, quality), expected)
            << source.width() << " x " << source.height() << " at " << quality;
}

TEST(AirDeviceRecorderWindow, SoundControlsSetTheLiveLevel)
{
    AirDeviceRecorderWindow window;
    EXPECT_TRUE(window.audioEnable());
    EXPECT_EQ(window.liveLevel(), 1.0f);
    window.volumeSliderChanged(0.0f);
    EXPECT_FALSE(window.audioEnable());
    EXPECT_EQ(window.liveLevel(), 0.0f);
    window.volumeSliderChanged(0.375f);
    EXPECT_TRUE(window.audioEnable());
    EXPECT_EQ(window.liveLevel(), 0.375f);
    // The button silences and brings back the level it left.
    window.audioVolumeAction();
    EXPECT_FALSE(window.audioEnable());
    EXPECT_EQ(window.liveLevel(), 0.0f);
    window.audioVolumeAction();
    EXPECT_TRUE(window.audioEnable());
    EXPECT_EQ(window.liveLevel(), 0.375f);
}

// A mirrored session with sound, shown in a recorder window, with a sound server
// running as on a desktop: the sender streams pictures and sound in real time while
// the test records, and what the window plays reaches the server's sink.
class AirRecording : public AirAudio {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pulse.ready()) << pulse.reason();
        AirAudio::SetUp();
    }
    void TearDown() override
    {
        sink.stop();
        if (fd >= 0)
            ::close(fd);
        if (control >= 0)
            ::close(control);
        window.reset();
        AirAudio::TearDown();
    }

    // Pairs, sets up mirroring and sound, opens the window and sends the first picture.
    void openSession()
    {
        stream = H264TestStream::make(336, 190, 150, 3);
        ASSERT_EQ(stream.accessUnits.size(), 150) << "libx264 is missing";
        const qint64 connectionID = 0x5eed0f00dLL;
        const auto mirroring = onSenderThread([&]() -> std::optional<AirTestSender::Response> {
            if (!sender.connectTo(port) || !sender.pairSetup() || !sender.pairVerify() || !sender.setupSession())
                return std::nullopt;
            return sender.setupMirroring(connectionID);
        });
        ASSERT_TRUE(mirroring && mirroring->ok());
        AirDevice* device = deviceNamed(QStringLiteral("Test Sender (loopback)"));
        ASSERT_TRUE(device);
        window.reset(AirDeviceRecorderWindow::window());
        window->setComplention([this](const QUrl& video, const QUrl& audio, const QString& text) {
            completions.append({video, audio, text});
        });
        window->startWithDevice(device);

        control = AirTestSender::udpSocket("127.0.0.1");
        ASSERT_GE(control, 0);
        const auto answer = setupSound(sender, 0x40000, control);
        ASSERT_TRUE(answer && answer->ok());
        soundPort = answer->dataPort();
        const auto keys = sender.mirrorKeys(connectionID, 356.19);
        cipher.setKey(keys.first, keys.second);
        fd = onSenderThread([&] {
            const int fd = AirTestSender::connectStream(mirroring->dataPort());
            return fd >= 0 && AirTestSender::sendAll(fd, AirTestSender::mirrorPacket(1, stream.codecPayload()))
                    && AirTestSender::sendAll(fd, picture(0))
                ? fd
                : -1;
        });
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(testsupport::waitWhileAlive(sender, [&] { return window->videoBuffer() != nullptr; }, 60));
        testsupport::pumpMainFor(0.2);
    }

    QByteArray picture(int index)
    {
        QByteArray payload = stream.accessUnits.at(index);
        cipher.apply(reinterpret_cast<uint8_t*>(payload.data()), size_t(payload.size()));
        return AirTestSender::mirrorPacket(0, payload);
    }

    // Starts recording and streams `seconds` of the session in real time, 30 pictures
    // and about 125 sound packets a second; the time the recording began.
    std::chrono::steady_clock::time_point recordFor(double seconds)
    {
        window->recordAction();
        EXPECT_TRUE(window->isRecording());
        const auto begin = std::chrono::steady_clock::now();
        const int packets = int(seconds * 44100 / kFrames);
        const std::vector<int16_t> samples = tone(packets);
        const Block16 key = sender.audioKey(356.19);
        const bool streamed = onSenderThread([&] {
            const int data = AirTestSender::udpSocket("127.0.0.1");
            int sentPictures = 1, sentPackets = 0;
            bool sent = data >= 0;
            for (;;) {
                const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                if (t >= seconds)
                    break;
                while (sent && sentPictures < stream.accessUnits.size() && sentPictures <= t * 30) {
                    sent = AirTestSender::sendAll(fd, picture(sentPictures));
                    if (++sentPictures % 30 == 0)
                        sent = sent && sender.request("POST /feedback RTSP/1.0").has_value();
                }
                for (; sentPackets < packets && sentPackets <= t * 44100 / kFrames; ++sentPackets)
                    AirTestSender::sendTo(data, soundPort,
                           datagram(uint16_t(sentPackets), samples.data() + size_t(sentPackets) * kFrames * 2, key,
                                    sender.eiv()));
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
            ::close(data);
            return sent;
        });
        EXPECT_TRUE(streamed);
        testsupport::pumpMainUntil(
            [&] { return std::chrono::steady_clock::now() - begin >= std::chrono::milliseconds(int(seconds * 1000)); },
            10);
        return begin;
    }

    static QStringList filesBeside(const QString& path)
    {
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
    }

    struct Completion {
        QUrl video, audio;
        QString error;
    };
    testsupport::PulseTestServer pulse;
    testsupport::SinkListener sink;
    AirTestSender sender;
    H264TestStream stream;
    AesCtrStream cipher;
    std::unique_ptr<AirDeviceRecorderWindow> window;
    QList<Completion> completions;
    int control = -1;
    int fd = -1;
    quint16 soundPort = 0;
};

TEST_F(AirRecording, RecordsAMirroredSessionIntoAMovieOfItsLength)
{
    ASSERT_NO_FATAL_FAILURE(openSession());
    EXPECT_EQ(window->videoSize(), QSizeF(336, 190));
    EXPECT_EQ(window->size(), QSize(336, 190));
    // The window manager's report of the window's first size, come after the
    // picture set the size (as on a busy machine): not taken for the user's
    // resize, whose aspect fix from that width would have made it 640 x 362.
    QResizeEvent late(QSize(640, 400), window->size());
    QCoreApplication::sendEvent(window.get(), &late);
    testsupport::pumpMainUntil([] { return false; }, 0.3);
    EXPECT_EQ(window->size(), QSize(336, 190));
    // A resize keeps the picture's aspect from its width.
    EXPECT_EQ(window->windowWillResize(QSizeF(700, 100)), QSizeF(700, 396));
    window->resize(500, 100);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return window->size() == QSize(500, 283); }, 5)) << window->height();
    const double seconds = 5.0;
    ASSERT_TRUE(sink.start()) << "the sound server's sink cannot be listened to";
    const auto begin = recordFor(seconds);
    // The window stays shown while it records, without its close and minimise buttons.
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The sender's tone is played live while it records.
    EXPECT_GT(sink.toneShare(1000), 0.25);
    // While it records only the window order can be chosen.
    PopMenu* menu = window->settingMenu();
    EXPECT_FALSE(menu->editEnable());
    QStringList enabledRows;
    for (int i = 0; i < menu->showItems().size(); ++i)
        if (auto* row = qobject_cast<ui::PopMenuRow*>(menu->viewForRow(i)); row && row->editEnable())
            enabledRows << row->title();
    EXPECT_EQ(enabledRows, (QStringList{QStringLiteral("On Top"), QStringLiteral("On Bottom")}));
    // Stopped at the session's fifth second, as the user would; on a loaded
    // machine the main thread gets there late, and the recording lasts until
    // the stop really came.
    window->recordAction();
    const double stoppedAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(window->isProcessing());
    const auto segments = window->audioFiles();
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments.at(0).beginDuration, 0);
    EXPECT_GE(segments.at(0).endDuration, seconds - 0.1);
    EXPECT_LE(segments.at(0).endDuration, stoppedAt + 0.1);
    EXPECT_TRUE(testsupport::waitWhileAlive(sender, [&] { return !completions.isEmpty(); }, 120));

    ASSERT_EQ(completions.size(), 1);
    const Completion done = completions.at(0);
    EXPECT_TRUE(done.error.isEmpty()) << done.error.toStdString();
    EXPECT_TRUE(done.audio.isEmpty());
    const QString movie = done.video.toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(movie)) << done.video.toString().toStdString();
    const auto reader = media::AssetReader::open(movie);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->hasVideoTrack());
    EXPECT_TRUE(reader->hasAudioTrack());
    EXPECT_EQ(reader->naturalSize(), QSize(336, 190));
    EXPECT_NEAR(reader->duration(), segments.at(0).endDuration, 0.2);
    // Only the finished movie is left: the picture, the sound segment and the mix are gone.
    EXPECT_EQ(filesBeside(movie), QStringList{QFileInfo(movie).fileName()});
    EXPECT_EQ(filesBeside(segments.at(0).path), QStringList());
    QFile::remove(movie);
    // The window closes itself after handing the movie on.
    testsupport::pumpMainFor(0.3);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AirRecording, AnInterruptedRecordingThatIsNotSavedLeavesNoFiles)
{
    ASSERT_NO_FATAL_FAILURE(openSession());
    recordFor(1.5);
    onSenderThread([&] {
        sender.disconnect();
        return true;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->errorAlert() != nullptr; }, 60));
    // The question is asked in the shown window.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->errorAlert()->isVisible());
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(completions.isEmpty());
    const auto segments = window->audioFiles();
    ASSERT_EQ(segments.size(), 1);
    ASSERT_TRUE(QFileInfo::exists(window->errorAlert()->fileURL().toLocalFile()));
    EXPECT_TRUE(window->errorAlert()->supportSave());
    const QString video = window->errorAlert()->fileURL().toLocalFile();
    window->errorAlert()->retryAction();
    ASSERT_EQ(completions.size(), 1);
    EXPECT_TRUE(completions.at(0).video.isEmpty());
    EXPECT_TRUE(completions.at(0).audio.isEmpty());
    EXPECT_EQ(filesBeside(video), QStringList());
    EXPECT_EQ(filesBeside(segments.at(0).path), QStringList());
    EXPECT_EQ(window->timeText(), QStringLiteral("00:00:00"));
}

TEST_F(AirRecording, AVideoThatCannotBeWrittenIsReportedNotHandedOnAsAMovie)
{
    ASSERT_NO_FATAL_FAILURE(openSession());
    // The video cache folder is a file: the movie cannot be started.
    const QString folder = QFileInfo(VEAudioRecorder::videoPathForName(QStringLiteral("probe"), QStringLiteral("mp4")))
                               .absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    recordFor(1.5);
    window->recordAction();
    const auto segments = window->audioFiles();
    const bool completed = testsupport::waitWhileAlive(sender, [&] { return !completions.isEmpty(); }, 60);
    QFile::remove(folder);
    ASSERT_TRUE(completed);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_FALSE(completions.at(0).error.isEmpty());
    EXPECT_TRUE(completions.at(0).video.isEmpty());
    // The sound is handed on as it is; the segments are gone.
    ASSERT_EQ(segments.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(segments.at(0).path));
    EXPECT_TRUE(QFileInfo::exists(completions.at(0).audio.toLocalFile()));
    QFile::remove(completions.at(0).audio.toLocalFile());
}

TEST_F(AirRecording, FinishingWithoutARecordingCallsBackThenCompletesWithNothing)
{
    std::unique_ptr<AirDeviceRecorderWindow> idle(AirDeviceRecorderWindow::window());
    QStringList order;
    idle->setComplention([&](const QUrl& video, const QUrl& audio, const QString& error) {
        order.append(QStringLiteral("completion") + (video.isEmpty() && audio.isEmpty() && error.isEmpty() ? "" : "!"));
    });
    idle->start();
    // Record without a picture does nothing.
    idle->recordAction();
    EXPECT_FALSE(idle->isRecording());
    idle->finishWithComplention([&](const QUrl& video, const QUrl& audio, const QString& error) {
        order.append(QStringLiteral("callback") + (video.isEmpty() && audio.isEmpty() && error.isEmpty() ? "" : "!"));
    });
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(order, (QStringList{QStringLiteral("callback"), QStringLiteral("completion")}));
    EXPECT_FALSE(idle->isVisible());
}
