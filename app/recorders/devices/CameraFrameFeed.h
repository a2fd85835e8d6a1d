#pragma once
// The newest picture of a camera stream, brought to the main thread: the
// stream's thread keeps each picture as it comes and posts one call at a
// time, so a busy main thread sees the latest picture, never a backlog.
// The feed's handler leaves the stream when the feed goes; a call already
// posted then finds it gone and does nothing.

#include "platform/media/PixelBuffer.h"

#include <functional>
#include <memory>

namespace media {
class CameraStream;
}

class CameraFrameFeed {
public:
    using Shown = std::function<void(const media::PixelBufferPtr& picture)>;

    // `stream` must outlive the feed; `shown` runs on the main thread.
    CameraFrameFeed(media::CameraStream& stream, Shown shown);
    ~CameraFrameFeed();
    CameraFrameFeed(const CameraFrameFeed&) = delete;
    CameraFrameFeed& operator=(const CameraFrameFeed&) = delete;

private:
    struct State;
    media::CameraStream& m_stream;
    std::shared_ptr<State> m_state;
    int m_handler = 0;
};
