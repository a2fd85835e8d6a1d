#pragma once
// The plain record in which VEMediaDecoder hands out one video frame or one
// audio packet. Taken and given back by value.
//
// Video (kind 3): three 8-bit planes of a 4:2:0 picture. The luma plane has
// `height` rows of `lineY` bytes; each chroma plane has (height + 1) / 2 rows
// of `lineU` / `lineV` bytes and (width + 1) / 2 samples a row, so odd sizes
// keep their last chroma column and row. `fullRange` and `colorMatrix` say
// how the values turn into RGB; full-range pictures keep their levels.
// Video (kind 4): a decoded picture in a pixel buffer (NV12, from hardware
// decoding): `pixelBuffer` holds it, `data` is its address.
// Audio (kind 0 from the readers, 2 from the packet reader): `data` holds
// `length` sample frames of interleaved signed 16-bit samples at the
// decoder's output rate and channel count, from malloc; the receiver frees it.
//
// Who frees what: video records go back through
// VEMediaDecoder::media_decoder_release_frame; audio records' `data` is the
// receiver's to free(). Video records' planes are read, never written: they
// may be the decoder's own pictures, which later pictures are decoded from.

#include <cstdint>
#include <memory>

extern "C" {
struct AVFrame;
}

namespace media {
class PixelBuffer;
}

struct VEFrameData {
    void* data = nullptr;
    int32_t length = 0;
    double startTime = 0;
    double time = 0;
    double frameDuration = 0;
    int32_t width = 0;
    int32_t height = 0;
    // 1 packed 24-bit RGB, 2 audio samples, 3 YUV 4:2:0 planes, 4 pixel buffer; 0 audio from the readers.
    int32_t kind = 0;
    uint8_t* planeY = nullptr;
    uint8_t* planeU = nullptr;
    uint8_t* planeV = nullptr;
    int32_t lineY = 0;
    int32_t lineU = 0;
    int32_t lineV = 0;
    // The planes come from av_malloc (else from malloc).
    bool libraryOwned = true;
    // The three planes are separate blocks; when false they are one block that starts at planeY.
    bool separatePlanes = false;
    // Kind 3: the decoded picture whose own planes the record shows, held by
    // a reference of the record's (null when the record owns its planes).
    AVFrame* decodedFrame = nullptr;
    // The stream's rotation in degrees (clockwise turn that shows the picture upright).
    float rotation = 0;

    // Colour facts of a picture: full-range (JPEG) levels, and the matrix as
    // VEYUVColorSpace numbers (0 unspecified, 601, 709, 2020).
    bool fullRange = false;
    int32_t colorMatrix = 0;
    // Kind 4: the picture.
    std::shared_ptr<media::PixelBuffer> pixelBuffer;
};
