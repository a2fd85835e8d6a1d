#pragma once
// What a decoded frame says about its own colours, read the same way by the
// player's BGRA conversion and by the engine's decoder path, and the one
// conversion of decoded frames to BGRA pixel buffers (the asset reader's and
// the camera's).

#include "platform/media/PixelBuffer.h"

#include <QSize>

#include <memory>

struct AVFrame;
struct SwsContext;

namespace media {

class PixelBufferPool;

// Full-range (JPEG) levels: the frame's range tag or one of the full-range formats.
bool isFullRangeFrame(const AVFrame* frame);
// The limited-range twin of a full-range format (an AVPixelFormat), else
// the format itself. libswscale takes the range as a detail instead: given
// one of these formats, its cached context never matches and is made anew
// for every frame, losing the details set on it.
int withoutRangeTag(int format);

// Decoded frames to BGRA buffers of one output size from a pool of its own,
// through libswscale with the frame's own matrix and range (the untagged
// rule where it names none). Used from one thread at a time.
//
// A picture shown smaller than the output size can come out at the size it
// is shown at: converted at the output size as ever, then shrunk bilinearly
// with samples at the pixel centres (libyuv), the way a textured draw
// samples a picture it shrinks, so drawing it pixel for pixel shows what
// drawing the larger one showed, within a few levels of the two samplers'
// rounding. (libswscale's own scaling while converting uses wider filters
// for a shrink, which blur or sharpen the picture beyond that, and in this
// version costs more than the two steps.)
class BGRAFrameConverter {
public:
    BGRAFrameConverter(QSize outputSize, int pooledBuffers);
    ~BGRAFrameConverter();
    BGRAFrameConverter(const BGRAFrameConverter&) = delete;
    BGRAFrameConverter& operator=(const BGRAFrameConverter&) = delete;

    // None when no buffer or scaler can be made for the frame.
    PixelBufferPtr convert(const AVFrame* frame);
    QSize outputSize() const { return m_outputSize; }
    // Frames converted from now on come out at `size` when it fits inside
    // the output size and is not it; otherwise (an empty size included) at
    // the output size.
    void setShownSize(QSize size);
    // The size the next frame comes out at.
    QSize pictureSize() const;

private:
    // What the scaler's colour details were set for. A change of the input's
    // shape makes a new context, which starts from libswscale's defaults.
    struct Details {
        int width = 0, height = 0, format = -1, matrix = -1;
        bool fullRange = false;
        bool operator==(const Details&) const = default;
    };
    QSize m_outputSize;
    QSize m_shownSize;
    int m_pooledBuffers;
    SwsContext* m_scaler = nullptr;
    std::shared_ptr<PixelBufferPool> m_pool;
    Details m_details;
    // The conversion at the output size of a picture shown smaller, kept
    // from frame to frame.
    struct Free {
        void operator()(uint8_t* bytes) const;
    };
    std::unique_ptr<uint8_t, Free> m_whole;
};

} // namespace media
