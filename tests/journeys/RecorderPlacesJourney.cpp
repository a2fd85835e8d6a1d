// Every recorder window opens where the user can see all of it, on a laptop's
// 1366 x 768 screen as well as on 1920 x 1080: the audio recorder from the
// media bin's Audio tile, the camera recorder from the bin's Camera tile,
// and the screen recorder's settings beside an area dragged out near the
// screen's lower right corner. Each window's frame, as the window manager
// drew it, lies inside the screen (openbox here keeps no panel, so the work
// area is the whole screen); the recorder is closed again before the next.

#include "Journey.h"
#include "Steps.h"

using namespace journey;

namespace {

class RecorderPlaces : public JourneyTest {
protected:
    void expectInside(const Widget& window, const char* which)
    {
        const QRect screen(QPoint(0, 0), desktop().size());
        std::optional<ManagedWindow> frame;
        waitUntil(QStringLiteral("the window manager to show %1").arg(QString::fromLatin1(which)), [&] {
            frame = managed(window);
            return frame && frame->mapped && frame->frameTop > 0;
        });
        // A window that grows after it was placed is seen at its last size.
        settle(800);
        frame = managed(window);
        shot(QString::fromLatin1(which));
        ASSERT_TRUE(frame);
        const QRect outer = frame->outer();
        EXPECT_TRUE(screen.contains(outer))
            << which << " stands at " << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height()
            << " on a screen of " << screen.width() << "x" << screen.height();
    }

    Widget binTile(const QString& title)
    {
        return waitFor(QStringLiteral("the media bin's %1 tile").arg(title),
                       isA(QStringLiteral("QLabel")) && hasText(title) && shown());
    }

    void openEveryRecorder()
    {
        setTimeLimit(300);
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);

        click(binTile(QStringLiteral("Audio")));
        const Widget audio = waitFor(QStringLiteral("the audio recorder"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")), 20);
        expectInside(audio, "the audio recorder");
        steps::closeByWindowManager(*this, audio);
        waitGone(QStringLiteral("the audio recorder"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")));

        click(binTile(QStringLiteral("Camera")));
        const Widget camera = waitFor(QStringLiteral("the camera recorder"), steps::shownWindow(QStringLiteral("CameraRecorderWindow")), 20);
        expectInside(camera, "the camera recorder");
        steps::closeByWindowManager(*this, camera);
        waitGone(QStringLiteral("the camera recorder"), steps::shownWindow(QStringLiteral("CameraRecorderWindow")));
        settle(500);

        steps::openScreenPicker(*this);
        const QSize screen = desktop().size();
        const QPoint corner(screen.width() - 40, screen.height() - 30);
        desktop().drag(corner - QPoint(360, 220), corner);
        expectInside(steps::recorderSettings(*this), "the screen recorder's settings");
    }
};

class RecorderPlacesOnALaptop : public RecorderPlaces {
protected:
    RecorderPlacesOnALaptop() { setScreenSize(QSize(1366, 768)); }
};

} // namespace

TEST_F(RecorderPlaces, EveryRecorderWindowOpensInsideAWideScreen)
{
    openEveryRecorder();
}

TEST_F(RecorderPlacesOnALaptop, EveryRecorderWindowOpensInsideALaptopScreen)
{
    openEveryRecorder();
}
