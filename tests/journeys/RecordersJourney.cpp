// The recorders a new user meets beside the screen recorder.
//
// One window: a window of two colours of its own (green on the left, purple
// on the right, 560 x 340) on the desktop; the media bin's Screen tile opens
// the picker, which lights the window under the pointer and dims the rest; a
// click takes that window, and the settings give its size in the frame the
// window manager drew; Record, and while it records another window comes
// over the recorded one's right half and over the control window's place;
// Stop on the control window, all by pointer. The control window stays in
// sight; the movie lands in the bin at the framed window's size, its
// pictures are the window's two colours where the window has them, also
// where the other window covered it (not the screen, not black), and it has
// the sound server's sine.
//
// A camera, on a machine without one: the media bin's Camera tile opens the
// camera recorder, which says no camera is connected (over the whole
// window: nothing to record), while the editor stays in sight beside it; the
// window closes by its frame's close button, the editor is active again, and
// the tile opens the recorder again.
//
// An iOS device, on a machine without one: the media bin's iOS tile tells
// the user that no device is detected; "OK" takes the message away and gives
// the editor the keyboard, twice.
//
// After both, the editor goes on working: its Effects tab shows its kinds.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QRegularExpression>

#include <chrono>
#include <cmath>

using namespace journey;

namespace {

const QRgb kLeft = qRgb(0x20, 0xc0, 0x40);
const QRgb kRight = qRgb(0xa0, 0x30, 0xe0);
const QRgb kCover = qRgb(0xe0, 0x40, 0x20);

} // namespace

class Recorders : public JourneyTest {
protected:
    void openEditor()
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
    }

    // A further step in the editor: its Effects tab shows its kinds of effect.
    void editorGoesOn()
    {
        click(steps::topTab(*this, QStringLiteral("Effects")));
        steps::effectKind(*this, QStringLiteral("Transitions"));
        shot(QStringLiteral("effects"));
    }

    Widget binTile(const QString& title)
    {
        return waitFor(QStringLiteral("the media bin's %1 tile").arg(title),
                       isA(QStringLiteral("QLabel")) && hasText(title) && shown());
    }
};

TEST_F(Recorders, OneWindowChosenInThePickerLandsInTheBinAtItsSizeWithItsPicture)
{
    setTimeLimit(300);
    openEditor();
    // The window is asked for in the lower right, away from where the settings go beside it.
    const QRect asked(1180, 560, 560, 340);
    const ManagedWindow placed = steps::showPlacedWindow(*this, asked, kLeft, kRight, QStringLiteral("Two Colours"));
    const QImage before = shot(QStringLiteral("window"));

    click(binTile(QStringLiteral("Screen")));
    const Widget picker =
        waitFor(QStringLiteral("the area picker"), isA(QStringLiteral("SelectRectView")) && shown());
    waitUntil(QStringLiteral("the picker on top"), [&] { return onTop(picker); });
    settle(500);
    // Hovering over the window highlights it; a click takes it.
    desktop().moveTo(placed.frame.center() + QPoint(-40, 0));
    settle(400);
    desktop().moveTo(placed.frame.center());
    settle(600);
    // The window under the pointer is lit, the rest of the screen dimmed.
    const QImage hovering = shot(QStringLiteral("hover"));
    const QRect leftHalf(placed.frame.x() + 20, placed.frame.y() + 20, placed.frame.width() / 2 - 40, placed.frame.height() - 40);
    const QRect away(20, 20, 200, 150); // the bare desktop, above the editor
    EXPECT_LT(media::colourDistance(media::meanColour(hovering, leftHalf, 2), kLeft), 16) << "the window under the pointer is not lit";
    EXPECT_GT(media::colourDistance(media::meanColour(hovering, away, 2), media::meanColour(before, away, 2)), 10) << "the screen around it is not dimmed";
    click(placed.frame.center());
    const Widget settings =
        waitFor(QStringLiteral("the settings window"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    waitUntil(QStringLiteral("the settings window above the picker"), [&] { return onTop(settings); });
    settle(500);
    shot(QStringLiteral("chosen"));
    // The settings give the size of the window as the picker showed it, in its frame.
    QStringList sizes;
    for (const Widget& field : widgets().inside(settings, isA(QStringLiteral("QLineEdit")) && shown()))
        sizes << field.text();
    EXPECT_TRUE(sizes.contains(QString::number(placed.outer().width())) &&
                sizes.contains(QString::number(placed.outer().height())))
        << sizes.join(QLatin1Char(' ')).toStdString();

    click(waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown()));
    const Widget stop = waitFor(QStringLiteral("the control window's Stop"),
                                named(QStringLiteral("rcStartBtn")) && shown() &&
                                    [](const Widget& w) { return w.enabled(); },
                                20);
    settle(1000);
    shot(QStringLiteral("recording"));
    // Another window comes over the recorded one's right half and the control window below it: the
    // recording goes on showing the recorded window, and the control window stays in sight.
    const QRect cover(placed.frame.x() + placed.frame.width() / 2, placed.frame.y() + 40, 400,
                      stop.rect().bottom() + 60 - (placed.frame.y() + 40));
    ASSERT_TRUE(cover.contains(stop.center()));
    const unsigned long over = desktop().showWindow(cover, kCover, kCover, QStringLiteral("Cover"));
    ASSERT_NE(over, 0u);
    waitUntil(QStringLiteral("the cover on the screen"), [&] { return desktop().window(over).mapped; });
    const auto covered = std::chrono::steady_clock::now();
    settle(300);
    const QImage coveredShot = shot(QStringLiteral("covered"));
    const Widget stopNow = waitFor(QStringLiteral("the control window's Stop"), named(QStringLiteral("rcStartBtn")) && shown());
    EXPECT_GT(media::colourDistance(media::meanColour(coveredShot, stopNow.rect().adjusted(3, 3, -3, -3), 2), kCover), 60)
        << "the control window's Stop is under the other window";
    settle(1500);
    const double coveredFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - covered).count();
    click(stopNow);

    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"),
                                            QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$")), 60);
    shot(QStringLiteral("landed"));
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    // The window as the picker showed it, in its frame, to the even sides of 4:2:0 pictures.
    const QRect outer = placed.outer();
    EXPECT_EQ(facts.width, outer.width() & ~1);
    EXPECT_EQ(facts.height, outer.height() & ~1);
    EXPECT_GT(facts.videoDuration, 1.5);
    // A picture from before the cover came, and one from while it covered the window.
    for (const double at : {0.5, facts.videoDuration - coveredFor / 2}) {
        const QImage picture = media::frameAt(path, at);
        ASSERT_FALSE(picture.isNull());
        const int w = picture.width(), h = picture.height();
        const QRgb left = media::meanColour(picture, QRect(w / 8, h / 4, w / 4, h / 2), 2);
        const QRgb right = media::meanColour(picture, QRect(w * 5 / 8, h / 4, w / 4, h / 2), 2);
        EXPECT_LT(media::colourDistance(left, kLeft), 16) << "left half at " << at << " s: " << media::describeColour(left);
        EXPECT_LT(media::colourDistance(right, kRight), 16) << "right half at " << at << " s: " << media::describeColour(right);
    }
    ASSERT_TRUE(facts.hasAudio);
    int rate = 0;
    const std::vector<float> sound = media::sound(path, &rate);
    EXPECT_GT(media::toneLevel(sound, rate, 440, 0.5, 1.5), 0.05) << "the sound server's sine is not in the recording";
}

TEST_F(Recorders, TheCameraRecorderWithNoCameraSaysSoAndClosesAndTheEditorGoesOn)
{
    setTimeLimit(200);
    openEditor();
    const Widget editor = steps::editorWindow(*this);
    const WidgetTest recorder = steps::shownWindow(QStringLiteral("CameraRecorderWindow"));
    const WidgetTest notice = hasText(QStringLiteral("No camera is connected.")) && shown();
    for (int round = 0; round < 2; ++round) {
        // The Camera tile again, once the first recorder is gone: the bin has let it go.
        click(binTile(QStringLiteral("Camera")));
        const Widget window = waitFor(QStringLiteral("the camera recorder"), recorder);
        waitUntil(QStringLiteral("the camera recorder on top"), [&] { return onTop(window); });
        const Widget told = waitFor(QStringLiteral("the camera recorder's notice"), notice);
        EXPECT_TRUE(widgets().within(told, window));
        // Only the screen recorder takes the editor out of sight.
        const std::optional<ManagedWindow> besideIt = managed(editor);
        EXPECT_TRUE(besideIt && besideIt->mapped && !besideIt->hidden) << "the editor went out of sight for the camera";
        // The notice is seen: its grey, not the black of a picture that never comes. A loaded machine can take a
        // moment to paint it after the window manager shows the window.
        const QRect area = told.rect().adjusted(-40, -40, 40, 40).intersected(window.rect());
        const auto noticeGrey = [&] { return media::meanColour(desktop().grab(), area, 2); };
        EXPECT_TRUE(eventually([&] { return media::colourDistance(noticeGrey(), qRgb(0x33, 0x33, 0x33)) < 24; }, 5))
            << "the notice is not on the screen: " << media::describeColour(noticeGrey());
        shot(QStringLiteral("no-camera-%1").arg(round + 1));
        steps::closeByWindowManager(*this, window);
        waitGone(QStringLiteral("the camera recorder"), recorder);
        waitUntil(QStringLiteral("the editor back"), [&] {
            const std::optional<ManagedWindow> shownEditor = managed(editor);
            return shownEditor && shownEditor->mapped && !shownEditor->hidden;
        });
        settle(300);
        shot(QStringLiteral("editor-back-%1").arg(round + 1));
    }
    editorGoesOn();
}

TEST_F(Recorders, TheIOSDeviceRecorderWithNoDeviceSaysSoAndTheEditorGoesOn)
{
    setTimeLimit(200);
    openEditor();
    const Widget editor = steps::editorWindow(*this);
    const WidgetTest message =
        hasText(QStringLiteral("iOS device is not detected, please check the WiFi/USB connection.")) && shown();
    for (int round = 0; round < 2; ++round) {
        click(binTile(QStringLiteral("iOS")));
        const Widget told = waitFor(QStringLiteral("the message that no device is there"), message);
        const std::optional<Widget> window = widgets().windowOf(told);
        ASSERT_TRUE(window);
        waitUntil(QStringLiteral("the message on top"), [&] { return onTop(*window); });
        settle(300);
        const QImage seen = shot(QStringLiteral("no-device-%1").arg(round + 1));
        EXPECT_LT(media::colourDistance(media::meanColour(seen, window->rect(), 2), qRgb(0x2e, 0x2e, 0x2e)), 30)
            << "the message is not on the screen: " << media::describeColour(media::meanColour(seen, window->rect(), 2));
        const std::vector<Widget> ok =
            widgets().inside(*window, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("OK")) && shown());
        ASSERT_EQ(ok.size(), 1u);
        click(ok.front());
        waitGone(QStringLiteral("the message"), message);
        waitUntil(QStringLiteral("the editor with the keyboard"),
                  [&] { return desktop().activeWindow() == editor.xid(); });
        settle(300);
    }
    editorGoesOn();
}

// The screen recorder's settings as a user goes through them: each of its
// drop-down lists opens with its choices drawn (the harness fails a window
// that shows one flat colour), and the choice taken by the pointer is shown.
TEST_F(Recorders, TheScreenRecordersDropDownListsOpenDrawnAndTakeAChoice)
{
    openEditor();
    steps::openScreenPicker(*this);
    desktop().drag(QPoint(300, 200), QPoint(1101, 701));
    const Widget settings = steps::recorderSettings(*this);
    for (const QString& choice : {QStringLiteral("24fps"), QStringLiteral("None")}) {
        const std::vector<Widget> lists = widgets().inside(settings, isA(QStringLiteral("QComboBox")) && shown() &&
                                                                         [&](const Widget& w) { return w.choices().contains(choice); });
        ASSERT_EQ(lists.size(), 1u) << choice.toStdString();
        click(lists.front());
        const Widget open = waitFor(QStringLiteral("the list with %1").arg(choice),
                                    isA(QStringLiteral("QComboBoxListView")) && shown());
        shot(QStringLiteral("list-") + choice);
        std::optional<Entry> row;
        for (const Entry& e : open.items())
            if (e.text() == choice)
                row = e;
        ASSERT_TRUE(row) << choice.toStdString();
        click(*row);
        waitGone(QStringLiteral("the list to close"), isA(QStringLiteral("QComboBoxListView")) && shown());
        waitUntil(QStringLiteral("%1 chosen").arg(choice), [&] {
            const std::optional<Widget> now = widgets().byId(lists.front().id());
            return now && now->text() == choice;
        });
    }
    shot(QStringLiteral("chosen"));
}
