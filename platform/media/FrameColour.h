#pragma once
// What a decoded frame says about its own colours, read the same way by the
// player's BGRA conversion and by the engine's decoder path.

struct AVFrame;

namespace media {

// Full-range (JPEG) levels: the frame's range tag or one of the full-range formats.
bool isFullRangeFrame(const AVFrame* frame);
// The limited-range twin of a full-range format (an AVPixelFormat), else
// the format itself. libswscale takes the range as a detail instead: given
// one of these formats, its cached context never matches and is made anew
// for every frame, losing the details set on it.
int withoutRangeTag(int format);

} // namespace media
