// What the camera, device and audio recorder windows share: their dark
// backdrop, on which their white texts (the clock, "Mute Project") read.

#include "recorders/devices/AudioRecorderWindow.h"
#include "recorders/devices/CameraRecorderWindow.h"
#include "recorders/devices/DeviceRecorderWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The median brightness of a picture, 0..255.
int medianGray(const QImage& picture)
{
    std::vector<int> grays;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            grays.push_back(qGray(picture.pixel(x, y)));
    std::nth_element(grays.begin(), grays.begin() + std::ptrdiff_t(grays.size() / 2), grays.end());
    return grays.empty() ? -1 : grays[grays.size() / 2];
}

} // namespace

TEST(RecorderWindow, EveryRecorderWindowPaintsItsDarkBackdrop)
{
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
        picture.fill(Qt::magenta);
        window->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        EXPECT_NEAR(medianGray(picture), qGray(w.backdrop), 3) << "the system's light window colour shows";
    }
}
