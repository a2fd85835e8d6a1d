/*
 * Fills a CameraPlatform with functions that list cameras and sound inputs, name a default of each
 * and make a V4L2CameraCapture. No list is stored here, so a caller that wants to notice plugged
 * or unplugged devices calls the functions again.
 */
#include "recorders/devices/CameraCapture.h"

#include "recorders/devices/V4L2CameraCapture.h"
#include "recorders/devices/VEAudioRecorder.h"

#include "platform/media/CameraDevice.h"

namespace {

// The V4L2 cameras, each with the picture size a capture at the first
// quality and rate asks its driver for, so the window takes that aspect.
std::vector<CaptureDeviceInfo> videoNodes()
{
    std::vector<CaptureDeviceInfo> devices;
    for (const media::CameraDeviceInfo& camera : media::cameraDevices()) {
        const media::CameraMode mode =
            media::chooseCameraMode(camera.formats, {V4L2CameraCapture::maximumSizeForQuality(1), 30});
        devices.push_back({camera.path, camera.name, mode.size});
    }
    return devices;
}

std::vector<CaptureDeviceInfo> soundInputs()
{
    std::vector<CaptureDeviceInfo> devices;
    // Sound inputs have no picture, so their size stays empty, which the struct reads as unknown.
    for (const auto& d : VEAudioRecorder::audioDevices())
        devices.push_back({d.id, d.name, {}});
    return devices;
}

} // namespace

CameraPlatform CameraPlatform::system()
{
    CameraPlatform p;
    p.videoDevices = videoNodes;
    p.audioDevices = soundInputs;
    // The first camera listed counts as the default; an empty list gives nullopt.
    p.defaultVideoDevice = []() -> std::optional<CaptureDeviceInfo> {
        const auto all = videoNodes();
        return all.empty() ? std::nullopt : std::optional<CaptureDeviceInfo>(all.front());
    };
    // The default microphone is asked of the audio recorder, not taken from the list order as for
    // cameras.
    p.defaultAudioDevice = []() -> std::optional<CaptureDeviceInfo> {
        const auto d = VEAudioRecorder::defaultAudioDevice();
        return d ? std::optional<CaptureDeviceInfo>(CaptureDeviceInfo{d->id, d->name, {}}) : std::nullopt;
    };
    p.makeCapture = [] { return std::make_unique<V4L2CameraCapture>(); };
    return p;
}
