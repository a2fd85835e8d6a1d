// Feeds arbitrary bytes as a V4L2 driver's answers to the camera list's
// requests: each request takes one byte (low two bits zero: the request fails)
// and, when it is answered, the request's whole structure, in which the fields
// the request sets (index, format, size) keep the values asked for, as a
// driver leaves them. The description read lists only formats the camera
// reader decodes, each with rising, positive rates, and the mode chosen for a
// request is one the camera offers.
#include "platform/media/CameraDevice.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <linux/videodev2.h>

namespace {

struct Answers {
    const uint8_t* at;
    const uint8_t* end;

    template <class T, class... Kept> int answer(void* argument, Kept T::*... kept)
    {
        auto* asked = static_cast<T*>(argument);
        if (at == end || (*at++ & 3) == 0) {
            errno = EINVAL;
            return -1;
        }
        const T before = *asked;
        const size_t take = std::min(sizeof(T), size_t(end - at));
        std::memset(asked, 0, sizeof(T));
        std::memcpy(asked, at, take);
        at += take;
        ((asked->*kept = before.*kept), ...);
        return 0;
    }

    int ask(unsigned long request, void* argument)
    {
        switch (request) {
        case VIDIOC_QUERYCAP: return answer<v4l2_capability>(argument);
        case VIDIOC_ENUM_FMT: return answer(argument, &v4l2_fmtdesc::index, &v4l2_fmtdesc::type);
        case VIDIOC_ENUM_FRAMESIZES:
            return answer(argument, &v4l2_frmsizeenum::index, &v4l2_frmsizeenum::pixel_format);
        case VIDIOC_ENUM_FRAMEINTERVALS:
            return answer(argument, &v4l2_frmivalenum::index, &v4l2_frmivalenum::pixel_format,
                          &v4l2_frmivalenum::width, &v4l2_frmivalenum::height);
        case VIDIOC_G_FMT: return answer(argument, &v4l2_format::type);
        default: errno = ENOTTY; return -1;
        }
    }
};

void checkMode(const std::vector<media::CameraFormat>& formats, const media::CameraRequest& request)
{
    const media::CameraMode mode = media::chooseCameraMode(formats, request);
    if (formats.empty()) {
        if (mode.fourcc != 0)
            __builtin_trap();
        return;
    }
    for (const media::CameraFormat& f : formats)
        if (f.fourcc == mode.fourcc && f.size == mode.size)
            for (const double rate : f.frameRates)
                if (rate == mode.fps)
                    return;
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Answers answers{data, data + size};
    const auto info = media::cameraDeviceFromAnswers(QStringLiteral("/dev/video3"), [&answers](unsigned long r, void* a) {
        return answers.ask(r, a);
    });
    if (!info)
        return 0;
    if (info->name.isEmpty() || info->path != QStringLiteral("/dev/video3"))
        __builtin_trap();
    for (const media::CameraFormat& f : info->formats) {
        if (media::ffmpegNameForCameraFormat(f.fourcc).isEmpty() || f.frameRates.empty())
            __builtin_trap();
        for (size_t i = 0; i < f.frameRates.size(); ++i)
            if (!(f.frameRates[i] > 0) || !std::isfinite(f.frameRates[i]) ||
                (i > 0 && !(f.frameRates[i] > f.frameRates[i - 1])))
                __builtin_trap();
    }
    checkMode(info->formats, {});
    checkMode(info->formats, {QSize(640, 360), 24.5});
    checkMode(info->formats, {QSize(1, 1), 1000});
    return 0;
}
