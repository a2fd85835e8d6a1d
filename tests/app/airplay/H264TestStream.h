#pragma once
// H.264 made at test time for the mirroring tests: a moving BGRA pattern encoded
// with libx264 (no B-frames, so every access unit decodes to its picture at once),
// cut into the parameter sets and access units of 4-byte-length NAL units that a
// mirroring sender sends.

#include <QByteArray>
#include <QImage>
#include <QList>

namespace testsupport {

struct H264TestStream {
    QByteArray sps;
    QByteArray pps;
    // One access unit per picture, NAL units after their 4-byte big-endian lengths.
    QList<QByteArray> accessUnits;
    // The pictures that were encoded, in order.
    QList<QImage> pictures;

    // Empty when libx264 is missing.
    static H264TestStream make(int width, int height, int frames, int seed = 0);
    // The codec-data payload of a mirroring stream: the decoder configuration record.
    QByteArray codecPayload() const;
};

// PSNR over the three colour channels; infinite for equal pictures.
double psnr(const QImage& a, const QImage& b);

} // namespace testsupport
