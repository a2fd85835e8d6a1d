// Mirroring a phone's screen where the first mirroring journey does not go,
// with the suite's own test sender over loopback and the sound server running:
// - the sender stops in the middle of a recording: the window says the
//   recording was interrupted, Save keeps what was recorded, the movie lands
//   in the bin (as long as was recorded, with the sender's tone) and the
//   editor goes on;
// - the window closed by its close button while the sender streams is gone
//   and its sound with it; the bin's tile opens it again and the pictures and
//   the sound come again; a sender that stops then closes it, and one that
//   connects again is named on the tile and mirrored once more (and, after
//   the interrupted recording, from the File menu);
// - a sender that turns upright, its picture taller than the screen, while it
//   is only watched resizes the window to the picture, fitted with its title
//   bar into the screen at its top and centred; turned back while it records,
//   the window and the recording keep the upright size, the landscape picture
//   fitted into the recording between black bars.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "H264TestStream.h"
#include "MirroringSender.h"
#include "SinkListener.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <cmath>

using namespace journey;
using testsupport::H264TestStream;

namespace {

const QString kSenderName = QStringLiteral("Test Sender (loopback)");
const QString kWindowName = QStringLiteral("AirDeviceRecorderWindow");

} // namespace

class MirroringMore : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        landscape = H264TestStream::make(640, 360, 30, 9);
        portrait = H264TestStream::make(360, 640, 30, 7);
        ASSERT_EQ(landscape.accessUnits.size(), 30) << "libx264 is missing";
        ASSERT_EQ(portrait.accessUnits.size(), 30) << "libx264 is missing";
    }

    // The editor with a project, its receiver listening, the sink listened to.
    void openEditor()
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        ASSERT_TRUE(sink.start()) << "the sound server's sink cannot be listened to";
        waitUntil(QStringLiteral("the editor's receiver to listen"), [&] {
            for (const quint16 candidate : testsupport::listeningPorts(editorPid()))
                if (candidate >= 5001 && port == 0)
                    port = candidate;
            return port != 0;
        }, 20);
    }

    // The sender connects and starts mirroring once the bin's iOS tile names it; a
    // click on the tile's button opens the mirroring window, which is returned
    // once it has the picture's size.
    Widget mirrorFromTheTile(MirroringSender& sender, const H264TestStream& stream, const QString& when)
    {
        const QString refused = sender.connect(port);
        if (!refused.isEmpty())
            fail(refused);
        const Widget button = tileButton(when);
        const QString started = sender.start(stream);
        if (!started.isEmpty())
            fail(started);
        click(button);
        return windowOfSize(QSize(stream.pictures.front().size()), when);
    }

    // The button of the bin's iOS tile once the tile names the sender.
    Widget tileButton(const QString& when)
    {
        std::optional<Widget> button;
        waitUntil(QStringLiteral("the bin's iOS tile naming the sender %1").arg(when), [&] {
            const Widgets now = widgets();
            const std::optional<Widget> title = now.first(isA(QStringLiteral("QLabel")) && hasText(kSenderName));
            const std::optional<Widget> tile = title ? now.byId(title->parent()) : std::nullopt;
            const std::vector<Widget> buttons =
                tile ? now.inside(*tile, isA(QStringLiteral("QPushButton"))) : std::vector<Widget>();
            if (!buttons.empty())
                button = buttons.front();
            return button.has_value();
        }, 15);
        return *button;
    }

    // The shown mirroring window once it is of that size.
    Widget windowOfSize(const QSize& size, const QString& when)
    {
        std::optional<Widget> window;
        waitUntil(QStringLiteral("the mirroring window of %1 x %2 %3").arg(size.width()).arg(size.height()).arg(when),
                  [&] {
                      window = widgets().first(named(kWindowName) && [](const Widget& w) { return w.visible(); });
                      return window && window->rect().size() == size;
                  }, 20);
        return *window;
    }

    std::optional<Widget> shownWindow()
    {
        return widgets().first(named(kWindowName) && [](const Widget& w) { return w.visible(); });
    }

    // Whether the window's picture is lit and moving, from two grabs of the screen.
    bool showsMovingPicture(Widget& window)
    {
        return steps::showsMovingPicture(*this, window, QMargins(30, 40, 30, 60));
    }

    bool hearsTone() { return eventually([&] { return sink.toneShare(1000, 1.0) > 0.5; }, 10); }

    Widget buttonOf(const Widget& window, const QString& text)
    {
        return waitFor(QStringLiteral("the mirroring window's %1 button").arg(text), [&](const Widget& w) {
            return w.window() == window.id() && w.is(QStringLiteral("QPushButton")) && w.text() == text && w.visible()
                   && w.enabled();
        });
    }

    // Record, from the window's own controls (they show while the pointer is over it).
    void record(const Widget& window)
    {
        desktop().moveTo(window.rect().center());
        click(buttonOf(window, QStringLiteral("Record")));
        waitFor(QStringLiteral("the recording to run"),
                [&](const Widget& w) { return w.window() == window.id() && w.is(QStringLiteral("QPushButton"))
                                              && w.text() == QStringLiteral("Stop"); });
    }

    // Waits until the window's recording clock reads that many seconds.
    void recordedFor(const Widget& window, int seconds)
    {
        const QString clock = QStringLiteral("00:00:%1").arg(seconds, 2, 10, QLatin1Char('0'));
        waitUntil(QStringLiteral("the recording's clock to reach %1").arg(clock), [&] {
            const Widgets now = widgets(true);
            return !now.inside(window, isA(QStringLiteral("QLabel")) && hasText(clock)).empty();
        }, seconds + 15);
    }

    H264TestStream landscape;
    H264TestStream portrait;
    testsupport::SinkListener sink;
    quint16 port = 0;
};

TEST_F(MirroringMore, ASenderThatStopsMidRecordingLeavesWhatWasRecordedInTheBin)
{
    openEditor();
    MirroringSender sender;
    Widget window = mirrorFromTheTile(sender, landscape, QStringLiteral("once it connects"));
    ASSERT_TRUE(showsMovingPicture(window)) << "the window does not show the sender's moving picture";
    record(window);
    recordedFor(window, 4);
    shot(QStringLiteral("recording"));

    // The phone stops mirroring: the window says so and offers to keep the clips.
    sender.stopMirroring();
    EXPECT_TRUE(sender.served()) << "the sender's pictures, requests or TEARDOWN were not taken";
    const Widget save = waitFor(QStringLiteral("the interrupted recording's Save button"), [&](const Widget& w) {
        return w.window() == window.id() && w.is(QStringLiteral("QPushButton")) && w.text() == QStringLiteral("Save")
               && w.visible() && w.enabled();
    }, 20);
    EXPECT_TRUE(widgets().first(isA(QStringLiteral("QLabel")) && [](const Widget& w) {
        return w.text().startsWith(QStringLiteral("Recording interrupted."));
    }))
        << "the window does not say that the recording was interrupted";
    shot(QStringLiteral("interrupted"));
    click(save);

    const QString movie = steps::waitBinFile(*this, QStringLiteral("the interrupted recording in the bin"), QRegularExpression(QStringLiteral("\\.(mp4|mov)$")), 60);
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);
    waitGone(QStringLiteral("the mirroring window"), named(kWindowName) && [](const Widget& w) { return w.visible(); });
    shot(QStringLiteral("in-the-bin"));
    // The editor goes on: its import ends and its window is shown and answers.
    waitUntil(QStringLiteral("the import to end"), [&] { return widgets().modal.isEmpty(); }, 20);
    steps::editorWindow(*this);
    ASSERT_TRUE(editorRunning());

    const media::Facts facts = media::probe(movie);
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(640, 360));
    EXPECT_GT(facts.duration, 3.5);
    EXPECT_LT(facts.duration, 7.0);
    EXPECT_TRUE(facts.hasAudio) << "the interrupted recording lost its sound";
    int rate = 0;
    const std::vector<float> recorded = media::sound(movie, &rate);
    EXPECT_GT(media::toneLevel(recorded, rate, 1000, 0.5, 3.0), 0.05) << "the movie's sound is not the sender's tone";

    // The phone connects again; with the bin no longer empty it is recorded from the File menu.
    MirroringSender back;
    const QString refused = back.connect(port);
    ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
    const QString started = back.start(portrait);
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    chooseMenu({QStringLiteral("File"), QStringLiteral("Record"), QStringLiteral("Record iOS"),
                QStringLiteral("[Airplay]%1").arg(kSenderName)});
    Widget again = windowOfSize(QSize(360, 640), QStringLiteral("for the sender that connected again"));
    EXPECT_TRUE(showsMovingPicture(again)) << "the sender that connected again is not shown";
    shot(QStringLiteral("connected-again"));
}

TEST_F(MirroringMore, TheClosedWindowOpensAgainFromTheTileAndASenderThatComesBackIsMirroredAgain)
{
    openEditor();
    MirroringSender sender;
    Widget window = mirrorFromTheTile(sender, landscape, QStringLiteral("once it connects"));
    ASSERT_TRUE(showsMovingPicture(window)) << "the window does not show the sender's moving picture";
    ASSERT_TRUE(hearsTone()) << "the sender's tone is not played";

    // Closed by its close button while the sender streams: gone, and silent.
    steps::closeByWindowManager(*this, window);
    EXPECT_FALSE(shownWindow()) << "the mirroring window is still shown after its close button";
    EXPECT_TRUE(eventually([&] { return sink.toneShare(1000, 1.0) < 0.1; }, 5))
        << "the sender's tone goes on after the window closed: " << sink.toneShare(1000, 1.0);
    shot(QStringLiteral("closed"));

    // The tile opens it again on the same sender: pictures and sound come again.
    click(tileButton(QStringLiteral("after the window closed")));
    window = windowOfSize(QSize(640, 360), QStringLiteral("opened again"));
    EXPECT_TRUE(showsMovingPicture(window))
        << "the window opened again shows no moving picture; it is " << (onTop(window) ? "" : "not ")
        << "in front of the other windows";
    EXPECT_TRUE(hearsTone()) << "the window opened again plays no sound";
    shot(QStringLiteral("opened-again"));

    // The sender stops: the window closes itself; it connects again and is mirrored again.
    sender.disconnect();
    waitGone(QStringLiteral("the mirroring window after the sender stopped"),
             named(kWindowName) && [](const Widget& w) { return w.visible(); });
    EXPECT_TRUE(sender.served());
    waitFor(QStringLiteral("the bin's iOS tile without a sender"), isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("iOS")));
    MirroringSender back;
    window = mirrorFromTheTile(back, portrait, QStringLiteral("once it connects again"));
    EXPECT_TRUE(showsMovingPicture(window)) << "the sender that came back is not shown";
    EXPECT_TRUE(hearsTone()) << "the sender that came back is not heard";
    shot(QStringLiteral("back"));
    EXPECT_TRUE(back.served()) << "the sender that came back was not served";
}

TEST_F(MirroringMore, APictureThatTurnsResizesTheWindowToTheScreenButNotTheRecording)
{
    openEditor();
    MirroringSender sender;
    mirrorFromTheTile(sender, landscape, QStringLiteral("once it connects"));

    // Only watched, the window follows the picture that turns upright, taller than
    // the screen: fitted with its title bar into the screen, at its top, centred.
    const H264TestStream upright = H264TestStream::make(540, 1200, 30, 5);
    ASSERT_EQ(upright.accessUnits.size(), 30);
    sender.turnTo(upright);
    const QRect screen(QPoint(0, 0), desktop().size());
    std::optional<Widget> window;
    std::optional<ManagedWindow> seen;
    const bool fitted = eventually([&] {
        window = shownWindow();
        seen = window ? managed(*window) : std::nullopt;
        const QSize size = window ? window->rect().size() : QSize();
        return seen && size.height() > 900 && std::abs(double(size.width()) / size.height() - 540.0 / 1200) < 0.01
               && screen.contains(seen->outer()) && seen->outer().top() == screen.top()
               && std::abs(seen->outer().center().x() - screen.center().x()) <= 2;
    }, 15);
    shot(QStringLiteral("upright"));
    ASSERT_TRUE(window && seen) << "the mirroring window went when the picture turned";
    ASSERT_TRUE(fitted) << "the window of the upright picture is not fitted into the screen at its top: the window "
                        << window->rect().width() << " x " << window->rect().height() << ", with its frame at ("
                        << seen->outer().x() << ", " << seen->outer().y() << ") " << seen->outer().width() << " x "
                        << seen->outer().height();
    EXPECT_TRUE(showsMovingPicture(*window)) << "the upright picture is not shown";

    // Recording, it keeps its size when the picture turns back.
    const QSize kept = window->rect().size();
    record(*window);
    recordedFor(*window, 2);
    sender.turnTo(landscape);
    settle(1500);
    recordedFor(*window, 4);
    const std::optional<Widget> during = shownWindow();
    ASSERT_TRUE(during) << "the mirroring window went when the picture turned while it recorded";
    EXPECT_EQ(during->rect().size(), kept) << "the window changed its size while it recorded";
    shot(QStringLiteral("turned-back"));
    desktop().moveTo(during->rect().center());
    click(buttonOf(*during, QStringLiteral("Stop")));
    const QString movie = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), QRegularExpression(QStringLiteral("\\.(mp4|mov)$")), 60);
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);
    sender.disconnect();
    EXPECT_TRUE(sender.served());

    // The recording keeps the upright picture's size; at the end the landscape
    // picture lies across its middle, black above and below.
    const media::Facts facts = media::probe(movie);
    ASSERT_EQ(QSize(facts.width, facts.height), QSize(540, 1200)) << "the recording does not keep the upright size";
    EXPECT_GT(facts.duration, 3.5);
    const QImage early = media::frameAt(movie, 1.0);
    const QImage late = media::frameAt(movie, facts.duration - 0.3);
    ASSERT_EQ(early.size(), QSize(540, 1200));
    ASSERT_EQ(late.size(), QSize(540, 1200));
    EXPECT_GT(media::litShare(early, QRect(0, 0, 540, 400)), 0.5) << "the upright picture does not fill the recording";
    EXPECT_LT(media::litShare(late, QRect(0, 0, 540, 400)), 0.05) << "the landscape picture is not fitted into the recording";
    EXPECT_GT(media::litShare(late, QRect(0, 480, 540, 240)), 0.5) << "the landscape picture is missing from the recording";
}
