/*
 * Opens a camera away from the main thread, shows its pictures and records them to a movie, with
 * the microphone's sound in a file beside it. Opening runs from openStream to streamOpened, where
 * a generation number discards results overtaken by a later open or close. The frame handler on
 * the stream's thread reaches the recording through Shared, under its mutex. A recording has a
 * picture side and perhaps a sound side; each reports to sideFinished, and the last one leads to
 * finishRecording and the handler. Starting one needs a running stream and a session that has
 * reported success.
 */
#include "recorders/devices/V4L2CameraCapture.h"

#include "recorders/devices/AVEncoder.h"
#include "recorders/devices/BufferObject.h"
#include "recorders/devices/CameraFrameFeed.h"
#include "recorders/devices/PlayerView.h"
#include "recorders/devices/VEAudioRecorder.h"
#include "recorders/screen/ScreenRecorder.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/media/CameraStream.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cmath>

namespace {

// A monotonic clock, so a change of the system time cannot make a recording jump. The frame
// handler subtracts an origin taken from it, so the times that come with the pictures have to
// count on the same clock.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// What the stream's thread and the main thread both touch.
struct V4L2CameraCapture::Shared {
    // Guards the members below. The frame handler holds its own reference to this struct, so a
    // picture in flight can still use it while the capture is being destroyed.
    std::mutex mutex;
    // The running recording: pictures go to its encoder while it is not paused.
    std::shared_ptr<AVEncoder> encoder;
    bool paused = false;
    // The steady-clock second the recording's time counts from; each pause moves it on.
    double origin = 0;
    // Copied when a recording starts, so a later setFps does not shift the slots of one under way.
    int fps = 30;
    // The last slot given to the encoder; -1 until the recording's first picture.
    int64_t lastSlot = -1;
    int64_t frames = 0;
};

V4L2CameraCapture::StreamOpener V4L2CameraCapture::deviceOpener()
{
    // Called on the open queue, not on the main thread. It captures nothing, and streamOpened
    // takes a null stream as failure.
    return [](const CaptureDeviceInfo& camera, const media::CameraRequest& request, QString* error) {
        return media::CameraStream::openDevice(camera.uniqueID, request, error);
    };
}

V4L2CameraCapture::V4L2CameraCapture(StreamOpener opener)
    : m_opener(std::move(opener)), m_shared(std::make_shared<Shared>()),
      m_openQueue(foundation::DispatchQueue::serial(QStringLiteral("cameraOpen")))
{
}

V4L2CameraCapture::~V4L2CameraCapture()
{
    // Posted steps find the capture gone; an encoder still writing finishes its file on its own.
    m_alive.reset();
    // The feed is built on the stream, so it goes first; closeStream keeps the same order.
    m_feed.reset();
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
    if (m_preview && !m_preview->parent())
        delete m_preview.data();
}

QSize V4L2CameraCapture::maximumSizeForQuality(int quality)
{
    // This is what the camera is asked for; the movie takes the size that the open stream reports.
    // Any value other than 1 asks for 720p.
    return quality == 1 ? QSize(1920, 1080) : QSize(1280, 720);
}

int64_t V4L2CameraCapture::frameSlot(double elapsed, int fps)
{
    // At 30 pictures a second, 0.1 seconds gives slot 3 and 0.12 seconds gives 3.6, also slot 3.
    // The -1 is never above lastSlot, so the frame handler drops such a picture.
    if (elapsed < 0 || fps <= 0)
        return -1;
    // A picture a hair before its slot's time (clock rounding) belongs to it.
    return int64_t(std::floor(elapsed * fps + 1e-6));
}

void V4L2CameraCapture::setQuality(int quality)
{
    if (quality == m_quality)
        return;
    m_quality = quality;
    reopenIdleCamera();
}

void V4L2CameraCapture::setFps(int fps)
{
    if (fps == m_fps)
        return;
    m_fps = fps;
    reopenIdleCamera();
}

void V4L2CameraCapture::reopenIdleCamera()
{
    // A running camera is asked for the new size and rate at once; a recording keeps its own.
    if (!m_camera || m_isRecording || (!m_stream && m_sessionReported))
        return;
    // Reached with a stream open or with an opening still under way, whose result closeStream
    // makes stale. Without a stream and with the outcome already reported, the session has failed
    // or been stopped, and the test above leaves it so.
    closeStream();
    m_sessionReported = false;
    openStream();
}

void V4L2CameraCapture::setPowerHander(PowerHander hander)
{
    // Kept as well as passed on, because the sound recorder may not be made until a session with a
    // microphone starts.
    m_powerHander = std::move(hander);
    if (m_audio)
        m_audio->setPowerHander(m_powerHander);
}

QWidget* V4L2CameraCapture::previewView()
{
    // Made on the first request; until then the feed has nothing to draw on. Once it has a parent,
    // the destructor leaves its deletion to that parent.
    if (!m_preview)
        m_preview = new PlayerView;
    return m_preview;
}

void V4L2CameraCapture::startSessionWithDevice(const CaptureDeviceInfo& camera,
                                               const std::optional<CaptureDeviceInfo>& audio,
                                               SessionHander complention)
{
    // A stopped recording still counts as busy until its sides have finished their files.
    if (m_isRecording || m_videoPending || m_audioPending) {
        // A refused start answers its own caller; the running session keeps its handler.
        if (complention)
            complention(false);
        return;
    }
    // The start this one replaces still hears how it ended.
    if (!m_sessionReported)
        reportSession(false);
    closeStream();
    m_camera = camera;
    m_microphone = audio;
    // Stored after the replaced handler has been told, so the old outcome does not reach the new
    // caller.
    m_sessionHander = std::move(complention);
    m_sessionReported = false;
    m_sessionOk = false;
    if (audio) {
        if (!m_audio)
            m_audio = std::make_unique<VEAudioRecorder>();
        m_audio->setPowerHander(m_powerHander);
        VEAudioRecorder::Device device;
        device.id = audio->uniqueID;
        device.name = audio->localizedName;
        // No handler is passed: the camera alone decides the session's outcome. If the microphone
        // is not running when a recording starts, the movie is made without a sound file.
        m_audio->startSessionWithAudio(device, {});
    } else if (m_audio) {
        m_audio->stopSession();
    }
    openStream();
}

void V4L2CameraCapture::openStream()
{
    if (!m_camera)
        return;
    const uint64_t generation = ++m_generation;
    // A rate below 2 is replaced by 30, the same rule startRecordScreenWithComplention applies, so
    // camera and movie agree.
    const media::CameraRequest request{maximumSizeForQuality(m_quality), double(m_fps >= 2 ? m_fps : 30)};
    const std::weak_ptr<bool> alive = m_alive;
    // The opener, camera and request are copied into the task, since opening may outlast the
    // capture. The members are touched later, on the main queue, after the alive token has been
    // checked.
    m_openQueue->async([this, alive, generation, opener = m_opener, camera = *m_camera, request] {
        QString error;
        // A lambda that holds a unique_ptr cannot be copied; the shared holder keeps the task
        // copyable. If the capture is gone, the stream is destroyed with the last copy.
        auto holder = std::make_shared<std::unique_ptr<media::CameraStream>>(
            opener ? opener(camera, request, &error) : nullptr);
        foundation::DispatchQueue::main()->async([this, alive, generation, holder, error] {
            if (!alive.expired())
                streamOpened(generation, std::move(*holder), error);
        });
    });
}

void V4L2CameraCapture::closeStream()
{
    // The new number makes an opening still in the queue stale, and likewise an end notice from
    // the stream closed here.
    ++m_generation;
    m_feed.reset();
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
}

void V4L2CameraCapture::streamOpened(uint64_t generation, std::unique_ptr<media::CameraStream> stream,
                                     const QString& error)
{
    // A later open or close has overtaken this one; returning destroys the stream, which the
    // parameter owns.
    if (generation != m_generation)
        return;
    if (!stream) {
        foundation::log("camera", error, foundation::LogLevel::Error);
        reportSession(false);
        return;
    }
    m_stream = std::move(stream);
    // The preview shows the newest picture; the first one tells the session it runs.
    m_feed = std::make_unique<CameraFrameFeed>(*m_stream, [this](const media::PixelBufferPtr& picture) {
        if (m_preview)
            m_preview->display(BufferObject::objectForPixbuffer(picture));
        if (!m_sessionReported)
            reportSession(true);
    });
    // On the stream's thread: while a recording runs, a picture that opens a
    // new frame slot of the recording's rate goes to its encoder.
    m_stream->addFrameHandler([shared = m_shared](const media::PixelBufferPtr& frame, double seconds) {
        // Filled in under the lock and used after it, so the main thread does not wait for the
        // encoding. The shared pointer keeps the encoder alive if stopRecording takes it out in
        // between.
        std::shared_ptr<AVEncoder> encoder;
        int64_t slot = -1;
        int fps = 0;
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->encoder || shared->paused)
                return;
            int64_t s = frameSlot(seconds - shared->origin, shared->fps);
            // The recording opens with the first picture that arrives after its start.
            if (s >= 0 && shared->lastSlot < 0)
                s = 0;
            // A camera faster than the recording's rate fills a slot more than once: at a rate of
            // 30, pictures at 0.100 and 0.117 seconds both fall in slot 3 and the second is
            // dropped. A slower camera skips slots, so the times stay true.
            if (s <= shared->lastSlot)
                return;
            shared->lastSlot = slot = s;
            fps = shared->fps;
            encoder = shared->encoder;
            ++shared->frames;
        }
        // The slot counted in units of the rate is the picture's time: slot 45 at 30 is 1.5
        // seconds.
        encoder->encodeFrameWithBuffer(BufferObject::objectForPixbuffer(frame), foundation::MediaTime::make(slot, fps));
    });
    const std::weak_ptr<bool> alive = m_alive;
    // The end is handled in a later turn of the main queue, when this stream may already have been
    // replaced; its number tells.
    const uint64_t current = m_generation;
    m_stream->setEndHandler([this, alive, current](const QString& why) {
        foundation::DispatchQueue::main()->async([this, alive, current, why] {
            if (alive.expired() || current != m_generation)
                return;
            foundation::log("camera", why, foundation::LogLevel::Error);
            if (!m_sessionReported)
                reportSession(false);
            if (m_isRecording) {
                // Added before the stop, so the reason is in the list whenever the sides report
                // and the errors are joined.
                m_errors << why;
                stopRecording();
            }
        });
    });
    // Started last, so the feed, the frame handler and the end handler are in place before the
    // first picture comes.
    m_stream->start();
}

void V4L2CameraCapture::reportSession(bool ok)
{
    if (m_sessionReported)
        return;
    // Both flags are set before the call, so a handler that starts another session finds this one
    // settled.
    m_sessionReported = true;
    m_sessionOk = ok;
    // The handler stays: a new quality or rate reopens the camera and reports again.
    if (SessionHander hander = m_sessionHander)
        hander(ok);
}

void V4L2CameraCapture::startRecordScreenWithComplention(Hander hander)
{
    // Refused without calling the new handler; m_hander still belongs to the recording under way.
    if (m_isRecording || m_videoPending || m_audioPending)
        return;
    m_hander = std::move(hander);
    m_errors.clear();
    m_videoURL.clear();
    m_audioURL.clear();
    const std::weak_ptr<bool> alive = m_alive;
    // A recording that cannot start still ends in its one completion, on a later turn.
    const auto failLater = [this, alive](const QString& why) {
        foundation::DispatchQueue::main()->async([this, alive, why] {
            if (alive.expired())
                return;
            if (Hander h = std::move(m_hander))
                h({}, {}, why);
        });
    };
    if (!m_stream || !m_stream->isRunning() || !m_sessionOk) {
        failLater(QStringLiteral("The camera is not running."));
        return;
    }
    if (m_defaultSavePath.isEmpty() || !QDir().mkpath(m_defaultSavePath)) {
        failLater(QStringLiteral("The folder %1 could not be made.").arg(m_defaultSavePath));
        return;
    }
    const QString path = ScreenRecorder::recordingPath(m_defaultSavePath, m_extension);
    const QSize size = m_stream->size();
    const int fps = m_fps >= 2 ? m_fps : 30;
    // Clearing the lowest bit makes each side even, 1281 becoming 1280, as the usual 4:2:0 video
    // formats store colour at half the width and height.
    auto encoder = AVEncoder::encoderWithFilePath(path, QSizeF(size.width() & ~1, size.height() & ~1), float(fps),
                                                  uint64_t(m_compressLevel));
    if (!encoder) {
        failLater(QStringLiteral("The movie %1 could not be made.").arg(path));
        return;
    }
    // A frame that cannot be written (a full disk) ends the recording at once; its finish says why.
    encoder->setFailureHander([this, alive](const QString&) {
        if (!alive.expired())
            stopRecording();
    });
    encoder->startSession();
    m_videoURL = QUrl::fromLocalFile(path);
    m_videoPending = true;
    {
        // From here on pictures can reach the encoder, so it has been started already. The origin
        // and counters change under the same lock, so no picture meets the new encoder with the
        // old timing.
        std::lock_guard lock(m_shared->mutex);
        m_shared->encoder = encoder;
        m_shared->paused = false;
        m_shared->origin = steadySeconds();
        m_shared->fps = fps;
        m_shared->lastSlot = -1;
        m_shared->frames = 0;
    }
    m_isRecording = true;
    m_isPaused = false;
    if (m_audio && m_audio->isRunning()) {
        const QFileInfo movie(path);
        // The sound takes the movie's name: "take.1.mp4" gets "take.1.m4a" beside it.
        m_audioURL = QUrl::fromLocalFile(movie.dir().filePath(movie.completeBaseName() + QStringLiteral(".m4a")));
        // Raised before the recorder starts, so a completion that comes early still finds the flag
        // to clear.
        m_audioPending = true;
        m_audio->startRecordWithURL(m_audioURL, [this, alive](const QUrl&, const QString& error) {
            if (!alive.expired())
                sideFinished(false, error);
        });
    }
}

void V4L2CameraCapture::stopRecording()
{
    if (!m_isRecording)
        return;
    // Lowered first, because sideFinished calls stopRecording when the sound ends while a
    // recording runs, and must not enter it again.
    m_isRecording = false;
    m_isPaused = false;
    std::shared_ptr<AVEncoder> encoder;
    {
        std::lock_guard lock(m_shared->mutex);
        // Taking the encoder out under the lock cuts the stream's thread off: the pictures after
        // this find none and are dropped.
        encoder = std::move(m_shared->encoder);
        m_shared->paused = false;
    }
    const std::weak_ptr<bool> alive = m_alive;
    if (encoder)
        encoder->finishSessionWithHander([this, alive](const QString&, const QString& error) {
            if (!alive.expired())
                sideFinished(true, error);
        });
    // A sound side that ended by itself has already lowered its flag and is not stopped again.
    if (m_audioPending && m_audio)
        m_audio->stopRecording();
}

void V4L2CameraCapture::pauseRecording()
{
    if (!m_isRecording || m_isPaused)
        return;
    m_isPaused = true;
    // resumeRecording measures the pause from this instant, and duration() stands still at it.
    m_pausedAt = steadySeconds();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->paused = true;
    }
    if (m_audioPending && m_audio)
        m_audio->pauseRecording();
}

void V4L2CameraCapture::resumeRecording()
{
    if (!m_isRecording || !m_isPaused)
        return;
    m_isPaused = false;
    {
        // With origin 100, a pause at 110 and a resume at 115, the origin becomes 105, and a
        // picture at 115.1 lands at 10.1 seconds. Origin and flag change under one lock, so no
        // picture is timed against the old origin.
        std::lock_guard lock(m_shared->mutex);
        // The paused time is left out, so the next picture follows the last one before the pause.
        m_shared->origin += steadySeconds() - m_pausedAt;
        m_shared->paused = false;
    }
    if (m_audioPending && m_audio)
        m_audio->resumeRecording();
}

void V4L2CameraCapture::sideFinished(bool video, const QString& error)
{
    (video ? m_videoPending : m_audioPending) = false;
    // A sound file that reached its length limit is complete.
    if (!error.isEmpty() && (video || error != VEAudioRecorder::kMaximumDurationReached))
        m_errors << error;
    // A sound side that ended by itself ends the picture too.
    if (!video && m_isRecording)
        stopRecording();
    // The side that finishes first returns here and the other goes on to the end, in either order.
    // Without sound the picture side passes at once.
    if (m_videoPending || m_audioPending)
        return;
    finishRecording(m_errors.join(QStringLiteral("; ")));
}

void V4L2CameraCapture::finishRecording(const QString& error)
{
    // A file that is not on disk is handed over as an empty URL. Both results are held in locals
    // and both flags are down, so the handler may start the next recording from inside its call.
    const QUrl video = m_videoURL.isLocalFile() && QFileInfo::exists(m_videoURL.toLocalFile()) ? m_videoURL : QUrl();
    const QUrl audio = m_audioURL.isLocalFile() && QFileInfo::exists(m_audioURL.toLocalFile()) ? m_audioURL : QUrl();
    if (Hander h = std::move(m_hander))
        h(video, audio, error);
}

void V4L2CameraCapture::stopSession()
{
    if (m_isRecording)
        stopRecording();
    // A session still opening is answered here, because closeStream makes its result stale and
    // streamOpened would then return without reporting.
    if (!m_sessionReported)
        reportSession(false);
    closeStream();
    if (m_audio)
        m_audio->stopSession();
}

float V4L2CameraCapture::duration() const
{
    if (!m_isRecording)
        return 0;
    // Earlier pauses are already in the origin: with origin 105 and the clock at 120, 15 seconds
    // have been recorded.
    const double now = m_isPaused ? m_pausedAt : steadySeconds();
    std::lock_guard lock(m_shared->mutex);
    return float(std::max(0.0, now - m_shared->origin));
}

int V4L2CameraCapture::audioChannelCount() const
{
    return m_audio && m_audio->isRunning() ? int(m_audio->audioChannelCount()) : 0;
}

void V4L2CameraCapture::setVolume(float volume, int channel)
{
    // A negative channel is refused before the cast, where -1 would become a huge unsigned number.
    if (m_audio && channel >= 0)
        m_audio->setVolume(volume, unsigned(channel));
}

QSize V4L2CameraCapture::videoSize() const
{
    return m_stream ? m_stream->size() : QSize();
}

QString V4L2CameraCapture::modeDescription() const
{
    return m_stream ? m_stream->modeDescription() : QString();
}

int64_t V4L2CameraCapture::recordedFrames() const
{
    // The stream's thread raises the count, hence the lock. After a stop the total stays readable
    // until the next recording starts.
    std::lock_guard lock(m_shared->mutex);
    return m_shared->frames;
}
