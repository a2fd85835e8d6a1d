#pragma once
// Conversions between the media decoder's frame records and pictures:
// a packed-RGB record into an upright image, a 4:2:0 record into a
// VEYUVFrame (filling a frame of the same size again when one is given), and
// an image into a 4:2:0 VEYUVFrame through the decoder's RGBA-to-YUV
// conversion (libswscale). Class operations only; any thread.

#include "Core/Render/VEFrameData.h"

#include <QImage>

#include <cstdint>
#include <memory>

class VEFrame;
class VEYUVFrame;

class VEAVFrameConvert {
public:
    VEAVFrameConvert() = delete;

    // A kind-1 record (packed 24-bit RGB rows of `length` / `height` bytes)
    // as an image turned upright by the record's rotation; a null image for
    // another kind, no data, or rows too short for the width. The record's
    // `data` (from malloc) is freed whenever the record is of kind 1.
    static QImage imageFromFrameData(VEFrameData record);
    // 1 upright, 3 turned 90°, 2 turned 180°, 4 turned 270° (from the
    // record's rotation in whole degrees; any other angle gives 1).
    static int32_t fetchOrientatationFromFrameData(const VEFrameData& record);
    // A kind-3 record with tightly packed planes (rows of `width` luma and
    // (width + 1) / 2 chroma bytes) copied into a frame, or none. `recover`
    // is filled again when it is a VEYUVFrame of the record's size; otherwise
    // a new frame is made. The record's planes stay the caller's.
    static std::shared_ptr<VEYUVFrame> yuvFrameFromData(const VEFrameData& record);
    static std::shared_ptr<VEYUVFrame> yuvFrameFromData(const VEFrameData& record,
                                                        const std::shared_ptr<VEFrame>& recover);
    // The image stretched over a width rounded up to a multiple of 16 and an
    // even height, as 4:2:0 planes; none for a null image.
    static std::shared_ptr<VEYUVFrame> convertYUVDataFromImage(const QImage& image);
};
