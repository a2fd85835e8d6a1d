#pragma once
// The frame encoder: writes still frames that arrive in real time as the
// H.264 track of a movie. Pictures are turned into pixel buffers in
// parallel on the shared thread pool, wait in a table keyed by the order
// they were accepted in, and go to the writer strictly in that order from
// the encoder's own serial queue "com.tavlo.videorecord". More than three
// seconds' worth of waiting frames, or a pool with no free thread, drops the
// offered frame (counted in droppedFrames()): offering never waits.
//
// The finished handler runs once, on the main queue, with the file and an
// error text that is empty only when every append and the file's end
// succeeded.

#include "recorders/devices/BufferObject.h"

#include "platform/foundation/MediaTime.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class YVThreadManager;
namespace foundation {
class DispatchQueue;
}

// Where the encoder's frames go; the real one is the media layer's asset writer.
class AVEncoderWriter {
public:
    virtual ~AVEncoderWriter() = default;
    virtual bool startWriting() = 0;
    virtual bool appendPixelBuffer(const media::PixelBufferPtr& buffer, const foundation::MediaTime& time) = 0;
    virtual bool finishWriting() = 0;
    virtual QString errorText() const = 0;
};

class AVEncoder : public std::enable_shared_from_this<AVEncoder> {
public:
    using FinishedHander = std::function<void(const QString& path, const QString& error)>;
    using Time = foundation::MediaTime;

    // An encoder writing an H.264 movie (MPEG-4 for an ".mp4" path, else
    // QuickTime) in fragments of a second; none when the writer cannot be
    // made. Of `bufferAttributes` only "PixelFormatType" is read.
    static std::shared_ptr<AVEncoder> encoderWithFilePath(const QString& path, const QSizeF& videoSize, float fps,
                                                          uint64_t compressLevel, const QVariantMap& settings = {},
                                                          const QVariantMap& bufferAttributes = {});
    // 30 frames a second at compress level 1.
    static std::shared_ptr<AVEncoder> encoderWithFilePath(const QString& path, const QSizeF& videoSize);
    // An encoder over a writer of the caller's, converting on `pool` (the shared one when none).
    static std::shared_ptr<AVEncoder> encoderWithWriter(std::unique_ptr<AVEncoderWriter> writer, const QString& path,
                                                        const QSizeF& videoSize, float fps, uint64_t compressLevel,
                                                        YVThreadManager* pool = nullptr);
    ~AVEncoder();

    // The bit rate and key-frame interval of a compress level (0, 1 or 2).
    static double averageBitRate(const QSizeF& size, uint64_t compressLevel);
    static int maxKeyFrameInterval(uint64_t compressLevel);
    // The rate to record a source of this size at.
    static unsigned defaultFPSForVideoSize(const QSizeF& size, bool supportCameraPreview);
    // Whether the encoder has a GPU composition path (ours composes on the processor).
    static bool supportMetal() { return false; }
    // Whether the picture's pixels go to the writer as they are (32-bit BGRA memory order).
    static bool enableEncodeAccelerationForImage(const QImage& image);
    static media::PixelFormatType pixelFormatTypeForImage(const QImage& image);
    // Where a redrawn picture lands in a buffer: fitted inside (scale type 1) or stretched.
    static QRectF drawnRect(const QSizeF& image, const QSizeF& buffer, int scaleType);
    // The camera's rectangle in a frame, from fractions with the origin at the bottom left, kept inside.
    static QRectF cameraRect(const QRectF& renderRect, const QSizeF& frame);
    // The time a frame of `seconds` is written at (timescale 300).
    static Time presentationTime(float seconds);

    void startSession();
    void encodeFrameWithImage(const QImage& image, const Time& time);
    void encodeFrameWithImage(const QImage& image, const media::PixelBufferPtr& camera, const QRectF& renderRect,
                              const Time& time);
    // A buffer goes to the writer as it is, unless the encoder fits (scale type 1)
    // and the buffer is of another shape than the frame: it is then redrawn into
    // the frame between black bars, on the pool.
    void encodeFrameWithBuffer(const std::shared_ptr<BufferObject>& object, const Time& time);
    void encodeFrameWithARGBData(const QByteArray& data, const QSizeF& size, const Time& time);
    // Frames offered from now on are ignored; those accepted, converting ones included, are written.
    void finishSessionWithHander(FinishedHander hander);
    // Set before startSession(): called once on the main queue when a frame
    // cannot be written (a full disk), so the owner ends the recording at
    // once; the finish handler then carries the same error.
    void setFailureHander(std::function<void(const QString& error)> hander) { m_failureHander = std::move(hander); }
    bool isRecording() const;

    float fps() const { return m_fps; }
    int scaleType() const { return m_scaleType; }
    void setScaleType(int type) { m_scaleType = type; }
    uint64_t compressLevel() const { return m_compressLevel; }
    const QString& filePath() const { return m_filePath; }
    const QSizeF& videoSize() const { return m_videoSize; }
    // Offered frames dropped: table full or no free conversion thread.
    uint64_t droppedFrames() const { return m_dropped.load(); }
    // Frames handed to the writer (appended or not).
    uint64_t writtenFrames() const;

    // The picture of a frame as a BGRA buffer of the output size (a black one for a sliver).
    media::PixelBufferPtr pixelBufferFromImage(const QImage& image) const;
    media::PixelBufferPtr pixelBufferFromImage(const QImage& image, const media::PixelBufferPtr& camera,
                                               const QRectF& renderRect) const;

private:
    AVEncoder(std::unique_ptr<AVEncoderWriter> writer, const QString& path, const QSizeF& videoSize, float fps,
              uint64_t compressLevel, YVThreadManager* pool);
    // Takes an index for a frame, or none (-1) when it is dropped.
    int64_t acceptFrame(bool conversion);
    void convert(std::function<media::PixelBufferPtr()> make, const Time& time);
    void writeLoop();
    media::PixelBufferPtr redraw(const QImage& image) const;

    std::unique_ptr<AVEncoderWriter> m_writer;
    YVThreadManager* m_pool;
    std::shared_ptr<foundation::DispatchQueue> m_queue;
    QString m_filePath;
    QSizeF m_videoSize;
    float m_fps;
    uint64_t m_compressLevel;
    int m_scaleType = 0;
    bool m_started = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int64_t, std::shared_ptr<BufferObject>> m_bufferInfo;
    int64_t m_processIndex = 0;
    int64_t m_currentIndex = 0;
    int m_converting = 0;
    bool m_writing = false;
    FinishedHander m_finishedHander;
    std::function<void(const QString&)> m_failureHander;
    std::atomic<bool> m_isStop{false};
    std::atomic<uint64_t> m_dropped{0};
    std::shared_ptr<BufferObject> m_object; // the frame last handed to the writer
};
