#pragma once
// One shared screen or window as a PipeWire video stream (the node the
// desktop portal hands over), read on a loop thread of its own. Each picture
// that comes is copied at once into a BGRA buffer and the stream's buffer
// goes back, so the producer never waits for us; readers take the newest
// picture whenever they like, as the X server grab takes the screen.
//
// The stream ends when its node goes away, the connection breaks, the
// stream fails, or end() is called (the portal closed the session); from
// then on it hands out no picture and says why.

#include "platform/media/PixelBuffer.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace media {

class PipeWireScreenStream {
public:
    // Reads `node` through the daemon connection `fd`, which the stream
    // takes over (it is closed also when the open fails). None, with the
    // reason in `error`, when the connection or the stream cannot be made.
    static std::shared_ptr<PipeWireScreenStream> open(int fd, uint32_t node, QString* error = nullptr);
    ~PipeWireScreenStream();
    PipeWireScreenStream(const PipeWireScreenStream&) = delete;
    PipeWireScreenStream& operator=(const PipeWireScreenStream&) = delete;

    // The newest picture, shared: readers never write into it. None before
    // the first picture and after the end. A picture that comes with a crop
    // region (a shared window inside a larger buffer) is that region.
    PixelBufferPtr latestFrame() const;
    // The size of the stream's buffers as agreed; empty before the format is.
    QSize frameSize() const;
    uint64_t framesReceived() const;
    // Called once, on the stream's thread, when the first picture is in or
    // the stream ends before one came (called at once when either is past).
    void setFirstFrameHander(std::function<void()> hander);

    // Ends the stream with `reason` (the first reason given stays).
    void end(const QString& reason);
    // Why the stream ended; empty while it runs.
    QString endReason() const;

private:
    PipeWireScreenStream();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace media
