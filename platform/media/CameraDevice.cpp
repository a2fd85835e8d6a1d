/*
 * Asks V4L2 nodes what they can do and picks a capture mode from the answers. A node is opened
 * just for the questions: its formats are enumerated, then the sizes of each format, then the
 * rates of each size, and every combination becomes one CameraFormat entry. The questions go
 * through a CameraDriverAsk callback, so the enumeration itself never touches a descriptor.
 * chooseCameraMode() works on the finished list alone and relies on each entry's rates being in
 * ascending order.
 */
#include "platform/media/CameraDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {

namespace {

// The rates listed for a driver that offers a continuous range of frame intervals.
constexpr double kCommonRates[] = {5, 10, 15, 20, 24, 25, 30, 50, 60};
// The sizes listed for a driver that offers a stepwise range of sizes.
constexpr QSize kCommonSizes[] = {{320, 240}, {640, 360}, {640, 480}, {800, 600},
                                  {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};

// A signal can interrupt the call before the driver answers, so EINTR means ask again; any other
// failure is returned with errno intact.
int xioctl(int fd, unsigned long request, void* argument)
{
    int r;
    do
        r = ioctl(fd, request, argument);
    while (r == -1 && errno == EINTR);
    return r;
}

// The driver's text sits in a fixed-size array, so the length is bounded by `size` in case no
// terminator is found within it.
QString fromDriverText(const __u8* text, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), int(strnlen(reinterpret_cast<const char*>(text), size)))
        .trimmed();
}

// An interval is seconds per frame, so the rate is its inverse: 1/30 gives 30, 1001/30000 gives
// about 29.97. A zero numerator gives 0, which frameRates() drops.
double rateOf(const v4l2_fract& interval)
{
    return interval.numerator > 0 ? double(interval.denominator) / double(interval.numerator) : 0;
}

std::vector<double> frameRates(const CameraDriverAsk& ask, uint32_t fourcc, const QSize& size)
{
    std::vector<double> rates;
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = uint32_t(size.width());
    interval.height = uint32_t(size.height());
    // The index grows until the driver refuses one, which is how a V4L2 enumeration ends.
    for (interval.index = 0; ask(VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            if (const double r = rateOf(interval.discrete); r > 0)
                rates.push_back(r);
            continue;
        }
        // A range: its ends and the usual rates inside it (the longest interval is the lowest rate).
        const double lowest = rateOf(interval.stepwise.max), highest = rateOf(interval.stepwise.min);
        for (const double r : {lowest, highest})
            if (r > 0)
                rates.push_back(r);
        // Strict comparisons, as both ends are already in the list. A range of 1/30 s to 1/5 s has
        // the ends 5 and 30 and gains 10, 15, 20, 24 and 25 here.
        for (const double r : kCommonRates)
            if (r > lowest && r < highest)
                rates.push_back(r);
        // A stepwise or continuous range is described whole by its one entry, so there is no
        // further index to ask for.
        break;
    }
    // Sorting comes first because std::unique drops only neighbours, and because
    // chooseCameraMode() reads the last rate as the highest and the first sufficient one as the
    // lowest.
    std::sort(rates.begin(), rates.end());
    rates.erase(std::unique(rates.begin(), rates.end(),
                            [](double a, double b) { return std::abs(a - b) < 0.001; }),
                rates.end());
    return rates;
}

std::vector<QSize> frameSizes(const CameraDriverAsk& ask, uint32_t fourcc)
{
    std::vector<QSize> sizes;
    v4l2_frmsizeenum frame{};
    frame.pixel_format = fourcc;
    for (frame.index = 0; ask(VIDIOC_ENUM_FRAMESIZES, &frame) == 0; ++frame.index) {
        if (frame.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.emplace_back(int(frame.discrete.width), int(frame.discrete.height));
            continue;
        }
        const auto& s = frame.stepwise;
        // The minimum is checked before the subtraction, which is unsigned and would wrap. Steps
        // count from the minimum, not from zero: with a minimum height of 120 and a step of 16,
        // 1280x720 is left out, since 600 is not a multiple of 16.
        const auto fits = [&s](const QSize& size) {
            const uint32_t w = uint32_t(size.width()), h = uint32_t(size.height());
            return w >= s.min_width && w <= s.max_width && h >= s.min_height && h <= s.max_height &&
                   (s.step_width == 0 || (w - s.min_width) % s.step_width == 0) &&
                   (s.step_height == 0 || (h - s.min_height) % s.step_height == 0);
        };
        for (const QSize& size : kCommonSizes)
            if (fits(size))
                sizes.push_back(size);
        // The range's maximum is listed whatever the common sizes gave, so a range that none of
        // them fits still yields an entry.
        sizes.emplace_back(int(s.max_width), int(s.max_height));
        break;
    }
    if (sizes.empty()) {
        // Drivers that list no sizes (some loopback devices) answer with their current one.
        v4l2_format current{};
        current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The current size belongs to the current pixel format only, so it is not credited to
        // another format being listed.
        if (ask(VIDIOC_G_FMT, &current) == 0 && current.fmt.pix.pixelformat == fourcc)
            sizes.emplace_back(int(current.fmt.pix.width), int(current.fmt.pix.height));
    }
    return sizes;
}

std::optional<CameraDeviceInfo> describe(const QString& path)
{
    struct stat st{};
    const QByteArray native = QFile::encodeName(path);
    // Anything but a character device is turned away before it is opened.
    if (stat(native.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return std::nullopt;
    const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The descriptor is needed only while this call runs: the answers are copied into the result,
    // so it can be closed straight after.
    auto info = cameraDeviceFromAnswers(path, [fd](unsigned long request, void* argument) {
        return xioctl(fd, request, argument);
    });
    ::close(fd);
    return info;
}

} // namespace

// Areas are multiplied in 64 bits so large sizes cannot overflow an int. A default QSize is -1 by
// -1, whose area of 1 any real picture exceeds; with no formats that invalid size is returned, and
// it counts as empty. Of equal areas the first listed stays.
QSize CameraDeviceInfo::largestSize() const
{
    QSize largest;
    for (const CameraFormat& f : formats)
        if (qint64(f.size.width()) * f.size.height() > qint64(largest.width()) * largest.height())
            largest = f.size;
    return largest;
}

std::optional<CameraDeviceInfo> cameraDeviceFromAnswers(const QString& path, const CameraDriverAsk& ask)
{
    std::optional<CameraDeviceInfo> info;
    v4l2_capability capability{};
    if (ask(VIDIOC_QUERYCAP, &capability) == 0) {
        // `capabilities` covers the whole physical device, `device_caps` just this node. The
        // second is valid only when the driver sets the flag, hence the choice.
        const uint32_t caps =
            (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
        // Metadata and output nodes of the same camera are not cameras of their own.
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING)) {
            // From here the node counts as a camera, even if no format below is usable and its
            // list stays empty.
            info.emplace();
            info->path = path;
            info->name = fromDriverText(capability.card, sizeof capability.card);
            info->busInfo = fromDriverText(capability.bus_info, sizeof capability.bus_info);
            if (info->name.isEmpty())
                info->name = QFileInfo(path).fileName();
            v4l2_fmtdesc format{};
            format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            for (format.index = 0; ask(VIDIOC_ENUM_FMT, &format) == 0; ++format.index) {
                // An empty name marks a format the reader does not take, so its sizes and rates
                // are not asked for.
                if (ffmpegNameForCameraFormat(format.pixelformat).isEmpty())
                    continue;
                for (const QSize& size : frameSizes(ask, format.pixelformat)) {
                    CameraFormat entry;
                    entry.fourcc = format.pixelformat;
                    entry.description = fromDriverText(format.description, sizeof format.description);
                    entry.compressed = (format.flags & V4L2_FMT_FLAG_COMPRESSED) != 0;
                    entry.size = size;
                    entry.frameRates = frameRates(ask, format.pixelformat, size);
                    // A driver that lists no intervals still streams at some rate.
                    if (entry.frameRates.empty())
                        entry.frameRates.push_back(30);
                    info->formats.push_back(std::move(entry));
                }
            }
        }
    }
    return info;
}

std::vector<CameraDeviceInfo> cameraDevices()
{
    std::vector<std::pair<int, CameraDeviceInfo>> found;
    const QDir dev(QStringLiteral("/dev"));
    // QDir lists device nodes as system files, so QDir::System is needed to see them.
    for (const QString& node : dev.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files)) {
        bool numbered = false;
        // Skips the five letters of "video"; a node with nothing or something other than a number
        // after them is passed over.
        const int number = node.mid(5).toInt(&numbered);
        if (!numbered)
            continue;
        if (auto info = describe(dev.filePath(node)))
            found.emplace_back(number, std::move(*info));
    }
    // Sorted by number because by name video10 would come before video2.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CameraDeviceInfo> devices;
    for (auto& [number, info] : found)
        devices.push_back(std::move(info));
    return devices;
}

std::optional<CameraDeviceInfo> cameraDevice(const QString& path)
{
    return describe(path);
}

CameraMode chooseCameraMode(const std::vector<CameraFormat>& formats, const CameraRequest& request)
{
    if (formats.empty())
        return {};
    const auto area = [](const QSize& s) { return qint64(s.width()) * s.height(); };
    const auto fits = [&request](const QSize& s) {
        return request.maximumSize.isEmpty() ||
               (s.width() <= request.maximumSize.width() && s.height() <= request.maximumSize.height());
    };
    std::vector<const CameraFormat*> candidates;
    for (const CameraFormat& f : formats)
        if (fits(f.size) && !f.frameRates.empty())
            candidates.push_back(&f);
    // Nothing fits the limit, so the smallest size is used despite it. Every format with exactly
    // that size becomes a candidate, which leaves the choice between compressed and uncompressed
    // to the ranking below.
    if (candidates.empty()) {
        const CameraFormat* smallest = nullptr;
        for (const CameraFormat& f : formats)
            if (!f.frameRates.empty() && (!smallest || area(f.size) < area(smallest->size)))
                smallest = &f;
        if (!smallest)
            return {};
        for (const CameraFormat& f : formats)
            if (f.size == smallest->size && !f.frameRates.empty())
                candidates.push_back(&f);
    }
    // Rates within a hundredth of a frame count as the requested one (29.97 for 29.97).
    const double wanted = request.fps - 0.01;
    // Rates ascend, so the first match is the lowest that suffices: 30 out of {15, 30, 60} for a
    // request of 30.
    const auto reaching = [wanted](const CameraFormat& f) -> std::optional<double> {
        for (const double r : f.frameRates)
            if (r >= wanted)
                return r;
        return std::nullopt;
    };
    const CameraFormat* best = nullptr;
    double bestRate = 0;
    bool bestReaches = false;
    // Example for 30 fps: 1920x1080 at 5 is taken first, 640x480 at 30 replaces it because it
    // reaches the rate, and 1280x720 at 30 then wins on area. On a full tie the earlier entry
    // stays.
    for (const CameraFormat* f : candidates) {
        const std::optional<double> reach = reaching(*f);
        // Entries without rates were filtered out above, so back() always has an element; it is
        // the entry's highest rate.
        const double rate = reach ? *reach : f->frameRates.back();
        bool better = false;
        if (!best)
            better = true;
        else if (reach.has_value() != bestReaches)
            better = reach.has_value();
        else if (bestReaches) {
            if (area(f->size) != area(best->size))
                better = area(f->size) > area(best->size);
            else if (f->compressed != best->compressed)
                better = !f->compressed;
            else
                better = rate < bestRate;
        } else if (std::abs(rate - bestRate) > 0.001)
            better = rate > bestRate;
        else
            better = area(f->size) > area(best->size);
        if (better) {
            best = f;
            bestRate = rate;
            bestReaches = reach.has_value();
        }
    }
    // `best` is set by now: the candidate list is not empty here, and its first entry is taken
    // unconditionally.
    return {best->fourcc, best->size, bestRate};
}

// Raw formats map to FFmpeg pixel format names, the compressed ones to codec names. Both JPEG
// codes share "mjpeg". Adding a case here also makes cameraDeviceFromAnswers() list that format,
// so the reader must be able to decode it.
QString ffmpegNameForCameraFormat(uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV: return QStringLiteral("yuyv422");
    case V4L2_PIX_FMT_UYVY: return QStringLiteral("uyvy422");
    case V4L2_PIX_FMT_YVYU: return QStringLiteral("yvyu422");
    case V4L2_PIX_FMT_YUV420: return QStringLiteral("yuv420p");
    case V4L2_PIX_FMT_YUV422P: return QStringLiteral("yuv422p");
    case V4L2_PIX_FMT_NV12: return QStringLiteral("nv12");
    case V4L2_PIX_FMT_NV21: return QStringLiteral("nv21");
    case V4L2_PIX_FMT_RGB24: return QStringLiteral("rgb24");
    case V4L2_PIX_FMT_BGR24: return QStringLiteral("bgr24");
    case V4L2_PIX_FMT_RGB565: return QStringLiteral("rgb565le");
    case V4L2_PIX_FMT_GREY: return QStringLiteral("gray");
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: return QStringLiteral("mjpeg");
    case V4L2_PIX_FMT_H264: return QStringLiteral("h264");
    default: return {};
    }
}

} // namespace media
