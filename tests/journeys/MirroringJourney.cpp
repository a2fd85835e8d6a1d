// Mirroring a phone's screen, as a user records it: with the sound server
// running, the suite's own test sender pairs with the editor's receiver over
// loopback and mirrors a moving 640 x 360 picture with a 1 kHz tone in real
// time; the media bin's iOS tile names the sender, and a click on it opens
// the mirroring window, which shows the pictures and plays the tone into the
// sound server's sink; the window's own Record button records five seconds
// and its Stop button ends the recording, the window mapped by the window
// manager the whole time (the same window: never hidden and made again); the
// movie lands in the bin, 640 x 360 with the tone, as long as was recorded.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "H264TestStream.h"
#include "MirroringSender.h"
#include "SinkListener.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace journey;

namespace {

const QString kSenderName = QStringLiteral("Test Sender (loopback)");

} // namespace

class Mirroring : public JourneyTest {
protected:
    // The editor's receiver: the first port it listens on from 5001 on.
    quint16 receiverPort()
    {
        quint16 port = 0;
        waitUntil(QStringLiteral("the editor's receiver to listen"), [&] {
            for (const quint16 candidate : testsupport::listeningPorts(editorPid()))
                if (candidate >= 5001 && port == 0)
                    port = candidate;
            return port != 0;
        }, 20);
        return port;
    }

    // The mirroring window, asserted mapped by the window manager as the same window.
    void expectMapped(const Widget& window, const QString& when)
    {
        const std::optional<ManagedWindow> seen = managed(window);
        EXPECT_TRUE(seen && seen->mapped && !seen->hidden)
            << "the mirroring window is not shown " << when.toStdString();
    }

    // The window's own button of that text, shown.
    Widget buttonOf(const Widget& window, const QString& text)
    {
        return waitFor(QStringLiteral("the mirroring window's %1 button").arg(text), [&](const Widget& w) {
            return w.window() == window.id() && w.is(QStringLiteral("QPushButton")) && w.text() == text && w.visible()
                   && w.enabled();
        });
    }

    // A widget of the window, shown or not.
    std::optional<Widget> inWindow(const Widget& window, const WidgetTest& test)
    {
        const Widgets now = widgets(true);
        const std::vector<Widget> found = now.inside(window, test);
        return found.empty() ? std::nullopt : std::optional<Widget>(found.front());
    }
};

TEST_F(Mirroring, FromTheBinsTileTheSendersScreenAndSoundAreRecordedIntoTheBin)
{
    setTimeLimit(600);
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    testsupport::SinkListener sink;
    ASSERT_TRUE(sink.start()) << "the sound server's sink cannot be listened to";

    const testsupport::H264TestStream stream = testsupport::H264TestStream::make(640, 360, 60, 9);
    MirroringSender sender;
    const QString refused = sender.connect(receiverPort());
    ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
    // The bin is empty: its iOS tile names the sender that connected.
    const Widget title = waitFor(QStringLiteral("the bin's iOS tile naming the sender"),
                                 isA(QStringLiteral("QLabel")) && hasText(kSenderName), 15);
    shot(QStringLiteral("tile"));
    const Widgets bin = widgets();
    const std::optional<Widget> tile = bin.byId(title.parent());
    ASSERT_TRUE(tile);
    const std::vector<Widget> buttons = bin.inside(*tile, isA(QStringLiteral("QPushButton")));
    ASSERT_FALSE(buttons.empty());
    const QString started = sender.start(stream);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    click(buttons.front());

    const WidgetTest shown = [](const Widget& w) { return w.visible(); };
    Widget window =
        waitFor(QStringLiteral("the mirroring window"), named(QStringLiteral("AirDeviceRecorderWindow")) && shown, 15);
    // It takes the picture's size once the first one is in.
    waitUntil(QStringLiteral("the window to take the picture's size"), [&] {
        const std::optional<Widget> now = widgets().byId(window.id());
        if (now)
            window = *now;
        return now && window.rect().size() == QSize(640, 360);
    }, 20);
    expectMapped(window, QStringLiteral("once it has opened"));
    EXPECT_TRUE(steps::showsMovingPicture(*this, window, QMargins(40, 40, 40, 60)))
        << "the window does not show the sender's moving picture";
    EXPECT_TRUE(eventually([&] { return sink.toneShare(1000, 1.0) > 0.5; }, 15))
        << "the sender's tone is not played: " << sink.toneShare(1000, 1.0) << " of the last second's blocks";
    shot(QStringLiteral("mirroring"));

    // The controls show while the pointer is over the window.
    desktop().moveTo(window.rect().center());
    click(buttonOf(window, QStringLiteral("Record")));
    const auto recordedFrom = std::chrono::steady_clock::now();
    waitUntil(QStringLiteral("the recording to run"), [&] {
        return inWindow(window, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Stop"))).has_value();
    });
    shot(QStringLiteral("recording"));
    expectMapped(window, QStringLiteral("once it records"));
    // Five seconds by its own clock, the window shown all along.
    const WidgetTest fiveSeconds = isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("00:00:05"));
    while (!inWindow(window, fiveSeconds)) {
        const std::optional<ManagedWindow> seen = managed(window);
        ASSERT_TRUE(seen && seen->mapped && !seen->hidden) << "the mirroring window is not shown while it records";
        ASSERT_LT(std::chrono::steady_clock::now() - recordedFrom, std::chrono::seconds(30))
            << "the recording's clock does not reach 5 s";
        settle(250);
    }
    EXPECT_GT(sink.toneShare(1000, 1.0), 0.5) << "the tone stops being played while the window records";
    desktop().moveTo(window.rect().center());
    const Widget stop = buttonOf(window, QStringLiteral("Stop"));
    expectMapped(window, QStringLiteral("when Stop is pressed"));
    click(stop);
    shot(QStringLiteral("stopped"));

    // The movie is finished, handed to the bin, and the window closes itself.
    const QString movie = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), QRegularExpression(QStringLiteral("\\.(mp4|mov)$")), 120);
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);
    waitGone(QStringLiteral("the mirroring window"), named(QStringLiteral("AirDeviceRecorderWindow")) && shown);
    shot(QStringLiteral("in-the-bin"));
    sender.disconnect();
    EXPECT_TRUE(sender.served()) << "the sender's pictures or requests were not taken while it mirrored";

    const media::Facts facts = media::probe(movie);
    EXPECT_TRUE(facts.hasVideo);
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(640, 360));
    EXPECT_TRUE(facts.hasAudio);
    EXPECT_GT(facts.duration, 4.5);
    EXPECT_LT(facts.duration, 8.0);
    int rate = 0;
    const std::vector<float> recorded = media::sound(movie, &rate);
    EXPECT_GT(media::toneLevel(recorded, rate, 1000, 1.0, 4.0), 0.05) << "the movie's sound is not the sender's tone";
}
