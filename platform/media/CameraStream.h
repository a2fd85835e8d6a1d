#pragma once
// One live picture stream of a camera, shared by everyone who wants its
// pictures (a preview and a recording read the same stream). A V4L2 node is
// read through libavdevice's video4linux2 input in the mode chosen from the
// driver's list; a movie file is read through the same decoding path, paced
// at its own frame rate and started again at its end, so a machine without
// a camera can still run everything behind it.
//
// Pictures are decoded and converted to BGRA on the stream's own thread and
// handed to each frame handler there, with the time the picture was read
// in seconds of the steady clock (std::chrono::steady_clock's own epoch,
// so a reader can set its own marks against it). Handlers must not
// block, and must not add or remove handlers; removing one waits for a call
// of it in progress, so after removeFrameHandler returns it is never called
// again. The end handler runs once, on the stream's thread, when the
// stream stops by itself (a camera unplugged, a read that fails); not after
// stop().

#include "platform/media/CameraDevice.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace media {

class CameraStream {
public:
    using FrameHandler = std::function<void(const PixelBufferPtr& frame, double seconds)>;
    using EndHandler = std::function<void(const QString& error)>;

    // Opens the V4L2 node at `path` (it must be a V4L2 video capture node)
    // in the mode the request chooses from its driver's formats; none, with
    // the reason in `error`, when it cannot be opened.
    static std::unique_ptr<CameraStream> openDevice(const QString& path, const CameraRequest& request,
                                                    QString* error = nullptr);
    // Opens a local movie file's first video stream as a camera, pictures no
    // larger than the request's limit (kept at their aspect, even sides).
    static std::unique_ptr<CameraStream> openFile(const QString& path, const CameraRequest& request = {},
                                                  QString* error = nullptr);
    ~CameraStream();
    CameraStream(const CameraStream&) = delete;
    CameraStream& operator=(const CameraStream&) = delete;

    // The size of the pictures handed out and the rate they come at.
    QSize size() const { return m_size; }
    double frameRate() const { return m_frameRate; }
    // What is read: the node or the file, and the mode ("yuyv422 640x480 @ 30").
    const QString& source() const { return m_source; }
    const QString& modeDescription() const { return m_mode; }
    bool isFile() const { return m_isFile; }

    int addFrameHandler(FrameHandler handler);
    void removeFrameHandler(int id);
    void setEndHandler(EndHandler handler);

    // Starts reading on the stream's thread (once; a stopped stream does not start again).
    void start();
    // Stops reading and waits for the thread; no handler runs after it returns.
    void stop();
    bool isRunning() const { return m_running.load(); }
    // Pictures handed out so far.
    uint64_t deliveredFrames() const { return m_delivered.load(); }

private:
    struct Reader;
    CameraStream() = default;
    void run();
    void deliver(const PixelBufferPtr& frame, double seconds);

    std::unique_ptr<Reader> m_reader;
    QSize m_size;
    double m_frameRate = 0;
    QString m_source;
    QString m_mode;
    bool m_isFile = false;

    std::mutex m_handlersMutex;
    std::map<int, FrameHandler> m_handlers;
    int m_nextHandler = 1;
    EndHandler m_endHandler;

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<uint64_t> m_delivered{0};
    bool m_started = false;
};

} // namespace media
