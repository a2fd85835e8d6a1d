#pragma once
// A screen or window the desktop shares for as long as the object lives:
// the portal's session (ScreenCastPortal) and the PipeWire stream it hands
// over (PipeWireScreenStream), ready once the first picture is in, so its
// size is known before a recording is set up. Dropping the object ends the
// sharing; the portal closing the session ends the stream.
//
// Main thread only.

#include <QString>

#include <functional>
#include <memory>

namespace media {

class PipeWireScreenStream;
class ScreenCastPortal;

class ScreenShare {
public:
    // An empty error: the stream runs and has sent its first picture.
    using Ready = std::function<void(const QString& error)>;

    ScreenShare();
    ~ScreenShare();
    ScreenShare(const ScreenShare&) = delete;
    ScreenShare& operator=(const ScreenShare&) = delete;

    // Asks the desktop (its dialog chooses the screen or window), opens the
    // stream and waits at most `firstFrameSeconds` for a picture. `ready`
    // is called exactly once, on the main thread, unless the object goes first.
    void start(bool showCursor, Ready ready, double firstFrameSeconds = 5.0);
    // The running stream; none before `ready` said so.
    std::shared_ptr<PipeWireScreenStream> stream() const { return m_stream; }

private:
    void finish(const QString& error);

    std::unique_ptr<ScreenCastPortal> m_portal;
    std::shared_ptr<PipeWireScreenStream> m_stream;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Ready m_ready;
};

} // namespace media
