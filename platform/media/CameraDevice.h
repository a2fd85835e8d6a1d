#pragma once
// The machine's cameras: the V4L2 capture nodes, with the picture formats,
// sizes and frame rates each driver offers, and the rule that picks the one
// mode a capture asks the driver for. Only formats the camera reader can
// decode are listed.

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace media {

// One picture format of a camera at one size, with its frame rates (frames a
// second, lowest first).
struct CameraFormat {
    uint32_t fourcc = 0; // the driver's pixel format code
    QString description;
    bool compressed = false;
    QSize size;
    std::vector<double> frameRates;
};

struct CameraDeviceInfo {
    QString path; // "/dev/videoN"
    QString name; // the driver's card name
    QString busInfo;
    std::vector<CameraFormat> formats;
    // The largest picture the camera offers; empty when it lists none.
    QSize largestSize() const;
};

// What a capture wants: pictures no larger than `maximumSize` (empty: any
// size) at `fps` frames a second.
struct CameraRequest {
    QSize maximumSize;
    double fps = 30;
};

// The mode a capture opens: one format, size and rate of the driver's.
struct CameraMode {
    uint32_t fourcc = 0;
    QSize size;
    double fps = 0;
    bool isValid() const { return fourcc != 0 && !size.isEmpty() && fps > 0; }
};

// Every V4L2 node that captures video by streaming, by node number.
std::vector<CameraDeviceInfo> cameraDevices();
// One node; none when the path is not a V4L2 video capture node.
std::optional<CameraDeviceInfo> cameraDevice(const QString& path);
// One request to an open node's driver, answered as ioctl(2) answers it: 0, or
// -1 with errno set.
using CameraDriverAsk = std::function<int(unsigned long request, void* argument)>;
// A node described from its driver's answers (cameraDevice asks the node; the
// fuzz target asks answers recorded in its input).
std::optional<CameraDeviceInfo> cameraDeviceFromAnswers(const QString& path, const CameraDriverAsk& ask);

// The mode for a request: of the sizes that fit the request's limit (the
// smallest size when none does), those whose rates reach the requested one
// come first; among them the largest size wins, then an uncompressed format
// over a compressed one, then the lowest rate that reaches the request.
// When no rate reaches it, the highest rate wins, then the largest size.
// An invalid mode when the camera offers no format.
CameraMode chooseCameraMode(const std::vector<CameraFormat>& formats, const CameraRequest& request);

// The FFmpeg name of a driver's pixel format ("yuyv422", "mjpeg" ...), empty for one the reader does not take.
QString ffmpegNameForCameraFormat(uint32_t fourcc);

} // namespace media
