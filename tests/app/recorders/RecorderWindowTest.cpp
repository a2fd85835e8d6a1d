// What the camera, device and audio recorder windows share: their dark
// backdrop, on which their white texts (the clock, "Mute Project") read, and
// their sound's switch and level.

#include "recorders/devices/AudioRecorderWindow.h"
#include "recorders/devices/CameraRecorderWindow.h"
#include "recorders/devices/DeviceRecorderWindow.h"
#include "uikit/ProgressView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <QSlider>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The median brightness of a picture, 0..255.
int medianGray(const QImage& picture)
{
    // Every third pixel both ways is enough: a 700 by 420 window gives 234 x 140 = 32760 samples.
    // A median is not moved by a few bright pixels, as a mean would be.
    std::vector<int> grays;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            grays.push_back(qGray(picture.pixel(x, y)));
    // Only the middle element needs its sorted place, the upper of the two when the count is even.
    // An empty picture leaves nothing to order and yields -1, which no real brightness can match.
    std::nth_element(grays.begin(), grays.begin() + std::ptrdiff_t(grays.size() / 2), grays.end());
    return grays.empty() ? -1 : grays[grays.size() / 2];
}

} // namespace

TEST(RecorderWindow, EveryRecorderWindowPaintsItsDarkBackdrop)
{
    // Each row holds a function, not a window, so a window is built inside its own pass and
    // destroyed before the next one.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        QRgb backdrop;
    } windows[] = {
        {"camera", [] { return std::make_unique<CameraRecorderWindow>(CameraPlatform{}); }, qRgb(0x29, 0x27, 0x2E)},
        {"device", [] { return std::make_unique<DeviceRecorderWindow>(DevicePlatform{}); }, qRgb(0x29, 0x27, 0x2E)},
        {"audio",
         [] { return std::make_unique<AudioRecorderWindow>([] { return audio::SoundServerState{}; }); },
         qRgb(0x17, 0x16, 0x1A)},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<QWidget> window = w.make();
        window->resize(700, 420);
        // The window's own painting, without its children (a camera's picture covers most of it).
        QImage picture(window->size(), QImage::Format_RGB32);
        // Magenta has a gray of 127, while the backdrops come to 40 and 22. A window that paints
        // nothing therefore fails, and a tolerance of 3 still tells the two backdrops apart.
        picture.fill(Qt::magenta);
        window->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_NEAR(medianGray(picture), qGray(w.backdrop), 3) << "the system's light window colour shows";
    }
}

TEST(RecorderWindow, EverySoundSwitchMutesKeepingItsLevelAndALevelDraggedToNothingMutes)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<RecorderWindow>()> make;
    } windows[] = {
        {"camera", [] { return std::make_unique<CameraRecorderWindow>(CameraPlatform{}); }},
        {"device", [] { return std::make_unique<DeviceRecorderWindow>(DevicePlatform{}); }},
        {"audio", [] { return std::make_unique<AudioRecorderWindow>([] { return audio::SoundServerState{}; }); }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<RecorderWindow> window = w.make();
        // The level set on the window's own control, as a drag leaves it.
        if (auto* slider = window->findChild<QSlider*>())
            slider->setValue(350);
        else if (auto* level = window->findChild<ProgressView*>())
            level->setCurrentValue(0.35f);
        // The slider's 350 and the progress view's 0.35 must read as the same level, so the slider
        // counts in thousandths. A window with neither control normally stops here, before the
        // checks that rest on this starting level.
        ASSERT_FLOAT_EQ(window->sliderValue(), 0.35f);
        ASSERT_TRUE(window->audioEnable());

        // While muted the window reads 0, so the level to return to has to be remembered apart
        // from the one shown. The second call brings back 0.35 without anyone setting it.
        window->audioVolumeAction();
        EXPECT_FALSE(window->audioEnable());
        EXPECT_FLOAT_EQ(window->sliderValue(), 0.0f) << "the switch shows the level at nothing";
        window->audioVolumeAction();
        EXPECT_TRUE(window->audioEnable());
        EXPECT_FLOAT_EQ(window->sliderValue(), 0.35f) << "the level from before the switch comes back";

        // Calls the handler directly, starting from the unmuted 0.35. Here the level alone turns
        // the sound off and on again, with no press of the switch in between.
        window->volumeSliderChanged(0.0f);
        EXPECT_FALSE(window->audioEnable()) << "dragged to nothing: muted";
        window->volumeSliderChanged(0.6f);
        EXPECT_TRUE(window->audioEnable()) << "dragged up again: unmuted";
    }
}
