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
class BGRAFrameConverter {
public:
    BGRAFrameConverter(QSize outputSize, int pooledBuffers);
    ~BGRAFrameConverter();
    BGRAFrameConverter(const BGRAFrameConverter&) = delete;
    BGRAFrameConverter& operator=(const BGRAFrameConverter&) = delete;

    // None when no buffer or scaler can be made for the frame.
    PixelBufferPtr convert(const AVFrame* frame);
    QSize outputSize() const { return m_outputSize; }

private:
    // What the scaler's colour details were set for. A change of the input's
    // shape makes a new context, which starts from libswscale's defaults.
    struct Details {
        int width = 0, height = 0, format = -1, matrix = -1;
        bool fullRange = false;
        bool operator==(const Details&) const = default;
    };
    QSize m_outputSize;
    int m_pooledBuffers;
    SwsContext* m_scaler = nullptr;
    std::shared_ptr<PixelBufferPool> m_pool;
    Details m_details;
};

} // namespace media
