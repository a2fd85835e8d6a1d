/*
 * Records a display, a shared desktop, a window or a widget in two steps: a session start checks
 * the sound sources and settles what to record, then startRecordScreenWithComplention writes the
 * files. A display goes through one file output that carries picture and sound. A window or view
 * is snapshotted on a timer into the frame encoder, while a second output writes the sound to a
 * file of its own. Both ways end in complete(), which reports once per recording. Reports from the
 * outputs are posted to the main queue and check m_alive before they touch the recorder.
 */
#include "recorders/screen/ScreenRecorder.h"

#include "platform/media/DesktopWindows.h"

#include "recorders/devices/AVEncoder.h"
#include "recorders/devices/BufferObject.h"
#include "recorders/devices/CameraFrameFeed.h"
#include "recorders/devices/PlayerView.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/media/CameraStream.h"
#include "platform/media/DesktopWindows.h"
#include "platform/media/PipeWireScreenStream.h"
#include "platform/media/ScreenCapture.h"
#include "platform/media/WindowSnapshot.h"
#include "platform/media/ScreenCastPortal.h"
#include "platform/media/ScreenShare.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <cmath>

namespace {

double nowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// A size inside `bound`, keeping the aspect; never larger than `size`; even sides for 4:2:0.
QSize fitWithin(const QSize& size, const QSize& bound)
{
    QSize out = size;
    if (!bound.isEmpty() && (size.width() > bound.width() || size.height() > bound.height()))
        out = size.scaled(bound, Qt::KeepAspectRatio);
    // Clearing the lowest bit rounds down to an even number, and the floor of 2 keeps a very thin
    // area from ending at zero. 801 x 601 inside 1280 x 720 is not scaled and comes out as 800 x
    // 600; 2560 x 1600 inside 1920 x 1080 becomes 1728 x 1080.
    return QSize(std::max(2, out.width() & ~1), std::max(2, out.height() & ~1));
}

QString joinErrors(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral("; ") + b;
}

} // namespace

// Fills the hooks through which the recorder reaches the desktop. Another Platform given to the
// constructor changes where pictures and sound come from without touching the session logic.
ScreenRecorder::Platform ScreenRecorder::Platform::system()
{
    Platform p;
    p.displays = [] {
        std::vector<RecorderDisplay> list;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Ids count from 1 in Qt's screen order, which leaves 0 free to mean the first display
            // in startSessionWithDisplayID.
            uint32_t id = 0;
            for (QScreen* screen : QGuiApplication::screens()) {
                const double dpr = screen->devicePixelRatio();
                const QRect g = screen->geometry();
                list.push_back({++id,
                                QRect(QPoint(int(std::lround(g.x() * dpr)), int(std::lround(g.y() * dpr))),
                                      QSize(int(std::lround(g.width() * dpr)), int(std::lround(g.height() * dpr)))),
                                dpr});
            }
        } else if (const QSize size = media::ScreenCapture::screenSize(); !size.isEmpty()) {
            // Without Qt's X11 platform the X screen is taken as one display.
            list.push_back({1, QRect(QPoint(0, 0), size), 1.0});
        }
        return list;
    };
    p.audioSourceAvailable = [](const QString& source, QString* error) {
        // A source counts as available when a stream opens on it in the format soundSettings asks
        // for later: 44100 and two channels.
        return audio::AudioCaptureStream::open(source, 44100, 2, {}, error) != nullptr;
    };
    p.makeFileOutput = [](const media::CaptureSettings& settings) { return media::CaptureFileOutput::create(settings); };
    // Read from the window's own pixmap, so what covers the window stays out of its recording.
    p.windowImage = [snapshot = std::make_shared<media::WindowSnapshot>()](unsigned long window) {
        // The closure owns the WindowSnapshot through a shared pointer, so it is kept from frame
        // to frame and copies of this Platform use the same one.
        return snapshot->image(window);
    };
    p.windowVisible = [](unsigned long window) {
        bool viewable = false;
        const QRect frame = media::ScreenCapture::windowFrame(window, &viewable);
        // A window of ten pixels or fewer in area counts as not visible, like one that is not
        // viewable or is minimized.
        return viewable && float(frame.width()) * float(frame.height()) > 10 &&
               !media::DesktopWindows::isMinimized(window);
    };
    p.makeEncoder = [](const QString& path, const QSizeF& size, float fps, uint64_t level) {
        return AVEncoder::encoderWithFilePath(path, size, fps, level);
    };
    p.screenIsShared = [] {
        // Either variable marks a Wayland session. The session then goes through screen sharing
        // even when displays are listed.
        return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    };
    p.shareScreen = [](bool showCursor, std::function<void(const QString&)> ready) {
        auto share = std::make_shared<media::ScreenShare>();
        share->start(showCursor, std::move(ready));
        return share;
    };
    p.screenShareAvailable = [] { return media::ScreenCastPortal::available(); };
    p.cameras = [] { return media::cameraDevices(); };
    p.openCamera = [](const QString& camera, const media::CameraRequest& request, QString* error) {
        return media::CameraStream::openDevice(camera, request, error);
    };
    return p;
}

ScreenRecorder::ScreenRecorder() : ScreenRecorder(Platform::system()) {}

ScreenRecorder::ScreenRecorder(Platform platform) : m_platform(std::move(platform)) {}

// No completion is reported from here: a start still waiting is dropped before resetSession could
// answer it, and the encoder finishes with an empty handler. Reports that outputs have already
// queued hold only a weak pointer to m_alive, which expires with the members.
ScreenRecorder::~ScreenRecorder()
{
    *m_alive = false;
    m_pendingSession.reset(); // its owner is going too
    if (m_encoder)
        m_encoder->finishSessionWithHander({});
    resetSession();
    stopCameraPreview();
    // Once placed in a parent widget the preview is deleted by that parent; without one it has to
    // be deleted here.
    if (m_cpPreview && !m_cpPreview->parent())
        delete m_cpPreview.data();
}

// --- class operations

std::vector<uint32_t> ScreenRecorder::displayIDs()
{
    std::vector<uint32_t> ids;
    // Reads the real desktop, whatever Platform a recorder was constructed with.
    for (const RecorderDisplay& d : Platform::system().displays())
        ids.push_back(d.displayID);
    return ids;
}

bool ScreenRecorder::useHignQualityForModel(const QString& model)
{
    QString m = model.toUpper();
    if (m.isEmpty() || m.contains(QLatin1String("ADP")))
        return true;
    // The longer names go before MacBook: removed first, it would leave PRO18,3, which starts with
    // no digit and would count as generation 0. As it is, MacBookPro18,3 leaves 18,3 and passes
    // with 18, while Macmini8,1 gives 8 and does not.
    for (const char* family : {"Macmini", "MacBookPro", "MacBookAir", "MacPro", "iMac", "MacBook"})
        m.remove(QString::fromLatin1(family).toUpper());
    // The generation: the leading number of what is left, before the comma.
    int generation = 0;
    for (const QChar c : m) {
        if (!c.isDigit())
            break;
        generation = generation * 10 + c.digitValue();
    }
    return generation >= 9;
}

QSize ScreenRecorder::outputSizeForSource(const QSize& source, int quality, bool* needBestResolution)
{
    if (source.isEmpty())
        return source;
    // The short side is brought to the reference and the long side follows by the same ratio: 3840
    // x 2160 at quality 1 gives r = 2 and so 1920 x 1080. The empty source was returned above,
    // since a zero side would make r zero and the divisions meaningless.
    const double reference = quality == 0 ? 4320 : quality == 1 ? 1080 : 720;
    const float r = float(std::min(source.width(), source.height()) / reference);
    const QSize scaled(int(std::nearbyint(source.width() / r)), int(std::nearbyint(source.height() / r)));
    if (scaled.width() > source.width() || scaled.height() > source.height())
        return source; // never enlarged
    // Compares half the source width with the output width. A 3840 wide source going to 1920 gives
    // 1, so the flag is cleared; 2560 going to 1920 gives 0.67 and it stays. The flag is only
    // cleared here, so the caller decides its starting value.
    if (needBestResolution && *needBestResolution && float(source.width() * 0.5 / scaled.width()) > 0.8f)
        *needBestResolution = false; // a half-resolution snapshot is sharp enough
    return scaled;
}

// A crop of exactly 16:9 loses one unit of width. For 1600 x 900 at x 0 both quotients are 100, so
// the width becomes 1599 and x moves to 1, which leaves the right edge at 1600. cropRectInPixels
// and startSessionWithDisplayID both apply this, so the grabbed area and the input size start from
// the same rectangle.
QRectF ScreenRecorder::adjustedCropRect(const QRectF& cropRect)
{
    QRectF rect = cropRect;
    if (!rect.isEmpty() && std::abs(rect.width() / 16 - rect.height() / 9) < 0.001) {
        rect.setWidth(rect.width() - 1);
        if (rect.x() <= 0)
            rect.moveLeft(rect.x() + 1);
    }
    return rect;
}

// An empty crop means the whole display. The final intersection cuts off what lies outside it, so
// a crop entirely outside comes back empty, which the session starts treat as a failure.
QRect ScreenRecorder::cropRectInPixels(const QRectF& cropRect, const RecorderDisplay& display)
{
    const QRect& screen = display.pixelGeometry;
    if (cropRect.isEmpty())
        return screen;
    // The crop is scaled before it is flipped, because the screen height is in pixels. At scale 2
    // a 400 x 300 crop at (100, 50) becomes 800 x 600 at (200, 100); on a screen 2160 high its top
    // is then 2160 - 100 - 600 = 1460.
    const double scale = std::max(1.0, display.scale);
    const QRectF rect = adjustedCropRect(cropRect);
    const QRectF pixels(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
    // The area is measured from the display's bottom left; the X screen counts from its top left.
    return ui::widgetRectFromFrame(pixels, screen.height()).translated(screen.topLeft()) & screen;
}

// The target size is an upper bound for the picture, since fitWithin does not enlarge, but the bit
// rate is computed from the target itself. A small area recorded at quality 1 therefore gets the
// rate of 1920 x 1080.
ScreenRecorder::OutputSettings ScreenRecorder::outputSettings(int quality, int compressLevel, int fps,
                                                              const QSize& inputSize)
{
    OutputSettings s;
    if (quality == 0) {
        s.targetSize = inputSize.isEmpty() ? QSize(7680, 4320) : inputSize;
        s.native = true;
    } else if (quality == 1) {
        s.targetSize = QSize(1920, 1080);
    } else {
        // The first preset our sessions take is 1280 x 720.
        s.targetSize = QSize(1280, 720);
    }
    // Level 2 has the largest factor and the shortest key frame interval, level 0 the smallest
    // factor and the longest interval; other values take the middle. At 1920 x 1080 the middle
    // gives 2073600 x 4 = 8294400, and a native size raises the factor from 4 to 4.8.
    double factor = compressLevel == 0 ? 2.0 : compressLevel == 2 ? 9.0 : 4.0;
    if (s.native)
        factor *= 1.2;
    s.averageBitRate = double(s.targetSize.width()) * double(s.targetSize.height()) * factor;
    s.maxKeyFrameInterval = compressLevel == 0 ? 90 : compressLevel == 2 ? 15 : 45;
    s.fps = fps;
    return s;
}

// Gives half the mean of (dB + 100) over the channels that count: -20 and -40 dB add up to 80 + 60
// = 140, and 140 / 4 = 35. A full-scale 0 dB reads 50. A channel beyond the end of the enabled
// list counts as enabled.
float ScreenRecorder::meterLevel(const std::vector<float>& channelAveragePowerDb, const std::vector<bool>& enabled)
{
    float power = 0;
    int counter = 0;
    for (size_t i = 0; i < channelAveragePowerDb.size(); ++i) {
        if (i < enabled.size() && !enabled[i])
            continue;
        const float level = channelAveragePowerDb[i];
        // A silent channel arrives as minus infinity; added to the sum it would swallow the other
        // channels, so it is left out of both the sum and the count. With no channel left the
        // result is 0 / 2 = 0.
        if (std::isinf(level))
            continue;
        power += level + 100;
        ++counter;
    }
    if (std::isinf(power) || std::isnan(power))
        power = 0;
    return power / float(counter ? 2 * counter : 2);
}

// Takes the mean square of each channel of an interleaved block, in dB: a steady 0.1 has a mean
// square of 0.01 and gives -20. Silence, an empty block or null samples give minus infinity, the
// value meterLevel skips. A negative channel count gives an empty list.
std::vector<float> ScreenRecorder::averagePowerDb(const float* samples, int frames, int channels)
{
    std::vector<float> levels(size_t(std::max(channels, 0)), -INFINITY);
    if (!samples || frames <= 0)
        return levels;
    for (int c = 0; c < channels; ++c) {
        double sum = 0;
        for (int f = 0; f < frames; ++f) {
            const double v = samples[size_t(f) * size_t(channels) + size_t(c)];
            sum += v * v;
        }
        const double mean = sum / frames;
        levels[size_t(c)] = mean > 0 ? float(10.0 * std::log10(mean)) : -INFINITY;
    }
    return levels;
}

// The random id keeps apart two recordings begun within the same second. Only the name is built
// here; the folder is made by startRecordScreenWithComplention.
QString ScreenRecorder::recordingPath(const QString& folder, const QString& extension)
{
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-") +
                         QString::number(QDateTime::currentSecsSinceEpoch());
    return QDir(folder).filePath(name + QStringLiteral(".") + (extension.isEmpty() ? QStringLiteral("mp4") : extension));
}

ScreenRecorder::OutputSettings ScreenRecorder::currentOutputSettings() const
{
    return outputSettings(m_quality, m_compressLevel, int(m_fps), m_inputSize);
}

// --- sessions

bool ScreenRecorder::refuse(const SessionHander& complention)
{
    if (complention)
        complention(false);
    return false;
}

// The part the session starts share: it clears the previous session, tries each sound source and
// leaves m_running set. The handler is called before this returns, which is why the callers can
// pass a lambda that writes to a local variable.
bool ScreenRecorder::beginSession(Kind kind, const QStringList& audios, SessionHander complention)
{
    resetSession();
    // Cleared after the reset, because the reset may answer a waiting start and store its
    // cancellation text here.
    m_sessionError.clear();
    // Only a display needs a rate at this point: for a window or view prepareRecordingForPath
    // picks one from the size of the first picture.
    if ((kind == Kind::Display) && m_fps < 2)
        setFps(30);
    m_inputSize = QSize();
    m_captureRect = QRect();
    m_cacheAudioURL = QUrl();
    m_cacheVideoPath.clear();
    m_didStopVideo = false;
    m_needAudio = false;
    m_kind = kind;
    // Each source must answer now: a device that never connects fails the session, not the recording.
    for (const QString& source : audios) {
        QString error;
        if (!m_platform.audioSourceAvailable(source, &error)) {
            m_kind = Kind::None;
            return refuse(complention);
        }
        // Both lists grow together, so one index names the same channel in each.
        m_audioInputs.append(source);
        m_volumes.push_back(1.0f);
    }
    m_running = true;
    if (complention)
        complention(true);
    return true;
}

bool ScreenRecorder::startSessionWithDisplayID(uint32_t displayID, const QStringList& audios, const QRectF& cropRect,
                                               bool captureMouseClick, SessionHander complention)
{
    // m_isRecording falls as soon as a recording is stopped, while its file may still be
    // finishing. m_completed stays false until the result has been reported, and keeps a new
    // session from resetting the recorder in between.
    if (m_isRecording || !m_completed)
        return refuse(complention);
    const std::vector<RecorderDisplay> displays = m_platform.displays();
    if (m_platform.shareScreen && ((m_platform.screenIsShared && m_platform.screenIsShared()) || displays.empty()))
        return startSharedScreenSession(audios, cropRect, std::move(complention));
    const RecorderDisplay* display = nullptr;
    // Id 0 takes the first display and keeps it, since that test needs the pointer to be unset;
    // another id has to match exactly.
    for (const RecorderDisplay& d : displays)
        if (d.displayID == displayID || (displayID == 0 && !display))
            display = &d;
    if (!display || display->pixelGeometry.isEmpty()) {
        resetSession();
        return refuse(complention); // the screen input could not be added
    }
    const RecorderDisplay chosen = *display;
    const QRect area = cropRectInPixels(cropRect, chosen);
    if (area.isEmpty()) {
        resetSession();
        return refuse(complention);
    }
    bool ok = false;
    // The caller's handler is held back until the area below is stored. One that starts recording
    // from within the call would otherwise find m_captureRect empty.
    const bool started = beginSession(Kind::Display, audios, [&ok](bool result) { ok = result; });
    if (started) {
        m_captureMouseClick = captureMouseClick;
        m_captureRect = area;
        const double scale = std::max(1.0, chosen.scale);
        const QRectF points = cropRect.isEmpty() ? QRectF(0, 0, chosen.pixelGeometry.width() / scale,
                                                          chosen.pixelGeometry.height() / scale)
                                                 : adjustedCropRect(cropRect);
        // Kept in pixels, as it becomes the target size at quality 0: a whole 3840 x 2160 display
        // at scale 2 is 1920 x 1080 points and comes back to 3840 x 2160.
        m_inputSize = QSize(int(std::lround(points.width() * scale)), int(std::lround(points.height() * scale)));
    }
    if (complention)
        complention(started && ok);
    return started && ok;
}

// A true result means only that the desktop has been asked. The outcome comes through the handler,
// by way of sharedScreenReady or of a reset, and until then m_running stays false so that no
// recording can start.
bool ScreenRecorder::startSharedScreenSession(const QStringList& audios, const QRectF& cropRect,
                                              SessionHander complention)
{
    bool ok = false;
    if (!beginSession(Kind::Display, audios, [&ok](bool result) { ok = result; }) || !ok)
        return refuse(complention);
    // Not running until the desktop has shared a picture.
    m_running = false;
    // Stored before the desktop is asked, since sharedScreenReady does nothing when it finds no
    // stored handler.
    m_pendingSession = std::make_unique<SessionHander>(std::move(complention));
    std::weak_ptr<bool> alive = m_alive;
    m_screenShare = m_platform.shareScreen(true, [this, alive, cropRect](const QString& error) {
        if (alive.lock())
            sharedScreenReady(error, cropRect);
    });
    return true;
}

void ScreenRecorder::sharedScreenReady(const QString& error, const QRectF& cropRect)
{
    // The start has already been answered, for example by a reset while the desktop was still
    // asking; a late report is dropped.
    if (!m_pendingSession)
        return;
    // Taken out before anything else, so that the resetSession on the failure path finds no
    // waiting start and does not answer it a second time as cancelled.
    SessionHander complention = std::move(*m_pendingSession);
    m_pendingSession.reset();
    const media::PixelBufferPtr first =
        m_screenShare && m_screenShare->stream() ? m_screenShare->stream()->latestFrame() : nullptr;
    QString failure = error;
    if (failure.isEmpty() && !first)
        failure = QStringLiteral("The shared screen sent no picture.");
    // The shared picture is the display: the area is in its pixels, from its bottom left.
    const RecorderDisplay shared{1, first ? QRect(0, 0, first->width(), first->height()) : QRect(), 1.0};
    const QRect area = failure.isEmpty() ? cropRectInPixels(cropRect, shared) : QRect();
    if (failure.isEmpty() && area.isEmpty())
        failure = QStringLiteral("The area lies outside the shared screen.");
    if (!failure.isEmpty()) {
        resetSession();
        m_sessionError = failure;
        if (complention)
            complention(false);
        return;
    }
    m_captureRect = area;
    m_inputSize = area.size();
    m_running = true;
    if (complention)
        complention(true);
}

bool ScreenRecorder::startSessionWithWindow(unsigned long window, const QStringList& audios, bool discardStatusBar,
                                            PauseHander pauseHander, SessionHander complention)
{
    if (m_isRecording || !m_completed || !window)
        return refuse(complention);
    bool ok = false;
    if (!beginSession(Kind::Window, audios, [&ok](bool result) { ok = result; }))
        return refuse(complention);
    // Set after beginSession, whose reset zeroes the window number and which clears m_needAudio.
    m_recodeNumber = window;
    m_discardStatusBar = discardStatusBar;
    m_pauseHander = std::move(pauseHander);
    // With sound the recording is complete only when both files have ended, and
    // finishedRecordWindowWithVideoPath waits on this flag.
    m_needAudio = !m_audioInputs.isEmpty();
    if (complention)
        complention(ok);
    return ok;
}

bool ScreenRecorder::startSessionWithView(QWidget* view, const QStringList& audios, SessionHander complention)
{
    if (m_isRecording || !m_completed || !view)
        return refuse(complention);
    bool ok = false;
    if (!beginSession(Kind::View, audios, [&ok](bool result) { ok = result; }))
        return refuse(complention);
    // While a view is set, snapshot and isWindowVisable use it and ignore the window number. The
    // reset clears it, so a later window session is not read from an old view.
    m_recordView = view;
    m_needAudio = !m_audioInputs.isEmpty();
    if (complention)
        complention(ok);
    return ok;
}

void ScreenRecorder::stopSession()
{
    // Stopping needs the outputs that the reset drops, so it goes first. A start still waiting for
    // the desktop is not running yet and is answered by the reset alone.
    if (m_running)
        stopRecording();
    resetSession();
}

void ScreenRecorder::resetSession()
{
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    // An output still finishing its file keeps running on its own thread
    // until it is done; its report then finds no recording to end.
    m_movieOutput.reset();
    m_audioOutput.reset();
    m_screenShare.reset();
    m_audioInputs.clear();
    m_volumes.clear();
    m_recodeNumber = 0;
    m_recordView = nullptr;
    m_kind = Kind::None;
    m_running = false;
    if (m_pendingSession) {
        // A session still waiting for the desktop is answered, as every session start is.
        SessionHander pending = std::move(*m_pendingSession);
        // Emptied before the call: a handler that begins another session comes back through this
        // reset and must not be answered again. The error text is set first so that the handler
        // can read it.
        m_pendingSession.reset();
        m_sessionError = QStringLiteral("The screen sharing was cancelled.");
        if (pending)
            pending(false);
    }
}

// --- sound inputs

void ScreenRecorder::setVolume(float volume, int channel)
{
    // An unknown channel is ignored, and the value is held within 0 and 1, so 1.7 is stored as 1.
    // It is stored even when no output exists, since soundSettings hands the volumes to the next
    // one.
    if (channel < 0 || channel >= int(m_volumes.size()))
        return;
    m_volumes[size_t(channel)] = std::clamp(volume, 0.0f, 1.0f);
    if (m_movieOutput)
        m_movieOutput->setAudioVolume(channel, m_volumes[size_t(channel)]);
    if (m_audioOutput)
        m_audioOutput->setAudioVolume(channel, m_volumes[size_t(channel)]);
}

float ScreenRecorder::volumeForChannel(int channel) const
{
    return channel >= 0 && channel < int(m_volumes.size()) ? m_volumes[size_t(channel)] : 0.0f;
}

void ScreenRecorder::setAudioVolume(float volume)
{
    for (int i = 0; i < audioChannelCount(); ++i)
        setVolume(volume, i);
}

// --- recording

media::CaptureSettings ScreenRecorder::soundSettings() const
{
    // The display recording adds its picture to these settings and may change the file type; the
    // sound file beside a window or view uses them as they are.
    media::CaptureSettings s;
    s.audioSources = m_audioInputs;
    s.audioVolumes = m_volumes;
    s.audio.sampleRate = 44100;
    s.audio.channels = 2;
    s.audio.bitRate = 128000;
    s.fileType = media::FileType::MPEG4;
    s.unfinishedNote = m_unfinishedNote;
    return s;
}

// The observer only passes the news on: the reason is added to m_sourcesLeft, which the next
// recording empties, and given to the handler. The recording is not stopped here. The weak pointer
// is tested inside the posted block, so the test and the use fall into the same turn of the main
// queue.
void ScreenRecorder::watchSources(media::CaptureFileOutput& output)
{
    std::weak_ptr<bool> alive = m_alive;
    output.setSourceLeftObserver([this, alive](const QString& reason) {
        foundation::DispatchQueue::main()->async([this, alive, reason] {
            if (!alive.lock())
                return;
            m_sourcesLeft << reason;
            if (m_sourceLeftHander)
                m_sourceLeftHander(reason);
        });
    });
}

void ScreenRecorder::startRecordScreenWithComplention(Hander hander)
{
    // Without a running session, or before the last recording has reported, the call does nothing
    // and the handler is not called.
    if (!m_running || m_isRecording || !m_completed)
        return;
    m_hander = std::move(hander);
    // Has to be false before the first possible failure, because complete() ignores a report while
    // it is true.
    m_completed = false;
    m_videoDone = m_audioDone = false;
    m_videoError.clear();
    m_audioError.clear();
    m_cacheVideoPath.clear();
    m_cacheAudioURL = QUrl();
    m_sourcesLeft.clear();
    const QString videoPath = recordingPath(m_defaultSavePath, m_videoPathExtention);
    // mkpath also succeeds for a folder that already exists, so only an empty path or one that
    // cannot be made ends here.
    if (m_defaultSavePath.isEmpty() || !QDir().mkpath(m_defaultSavePath)) {
        complete({}, {}, QStringLiteral("the folder %1 could not be made").arg(m_defaultSavePath));
        return;
    }
    std::weak_ptr<bool> alive = m_alive;

    if (m_kind == Kind::Display) {
        media::CaptureSettings settings = soundSettings();
        settings.area = m_captureRect;
        settings.screenStream = m_screenShare ? m_screenShare->stream() : nullptr;
        settings.captureCursor = true;
        settings.captureClicks = m_captureMouseClick;
        settings.fps = int(m_fps);
        const OutputSettings output = currentOutputSettings();
        // The area is shrunk into the preset but not enlarged: at quality 1, 2560 x 1440 becomes
        // 1920 x 1080 and 800 x 600 stays as it is.
        const QSize size = fitWithin(m_captureRect.size(), output.targetSize);
        settings.video.width = size.width();
        settings.video.height = size.height();
        settings.video.averageBitRate = int64_t(output.averageBitRate);
        settings.video.maxKeyFrameInterval = output.maxKeyFrameInterval;
        settings.fileType = QFileInfo(videoPath).suffix() == QLatin1String("mov") ? media::FileType::QuickTimeMovie
                                                                                 : media::FileType::MPEG4;
        m_movieOutput = m_platform.makeFileOutput(settings);
        if (m_movieOutput)
            watchSources(*m_movieOutput);
        QString error;
        const bool started = m_movieOutput && m_movieOutput->startRecording(
            videoPath,
            [this, alive](const QString& path, const QString& failure) {
                foundation::DispatchQueue::main()->async([this, alive, path, failure] {
                    if (alive.lock())
                        complete(QUrl::fromLocalFile(path), {}, failure);
                });
            },
            &error);
        // The failed start is reported here. Should the output also report it through its
        // callback, complete() drops the second one.
        if (!started) {
            m_movieOutput.reset();
            complete({}, {}, error.isEmpty() ? QStringLiteral("the recording could not start") : error);
            return;
        }
        m_isRecording = true;
        m_isPaused = false;
        return;
    }

    // A window or view: the picture through the frame encoder, the sound beside it.
    if (!prepareRecordingForPath(videoPath)) {
        complete({}, {}, QStringLiteral("the frame encoder could not be created"));
        return;
    }
    recordScreen();
    m_isRecording = true;
    m_isPaused = false;
    // Without sound sources the encoder's finish alone completes the recording.
    if (!m_needAudio)
        return;
    // The sound takes the folder and base name of the movie, so the two files of one recording can
    // be matched.
    const QString audioPath = QFileInfo(videoPath).path() + QLatin1Char('/') + QFileInfo(videoPath).completeBaseName() +
                              QStringLiteral(".m4a");
    media::CaptureSettings settings = soundSettings();
    m_audioOutput = m_platform.makeFileOutput(settings);
    if (m_audioOutput)
        watchSources(*m_audioOutput);
    if (m_powerHander && m_audioOutput) {
        // Installed before startRecording, so the meter hears the sound from its first block.
        m_audioOutput->setSampleObserver([alive, this](const float* samples, int frames, int channels) {
            // The meter reads the block in mono, from the server's thread to the main queue.
            const float level = meterLevel(averagePowerDb(samples, frames, channels));
            // The mono mix gets a buffer of its own, one float per frame, because the posted block
            // may run after this callback has returned. A stereo frame of 0.2 and 0.4 becomes 0.3.
            QByteArray mono(qsizetype(frames) * qsizetype(sizeof(float)), Qt::Uninitialized);
            auto* out = reinterpret_cast<float*>(mono.data());
            for (int f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += samples[size_t(f) * size_t(channels) + size_t(c)];
                out[f] = sum / float(channels);
            }
            foundation::DispatchQueue::main()->async([alive, this, mono, level] {
                if (alive.lock() && m_powerHander)
                    m_powerHander(mono, level);
            });
        });
    }
    QString error;
    const bool started = m_audioOutput && m_audioOutput->startRecording(
        audioPath,
        [this, alive](const QString& path, const QString& failure) {
            foundation::DispatchQueue::main()->async([this, alive, path, failure] {
                if (!alive.lock())
                    return;
                // The sound's result is stored first. If the picture has already finished, this
                // call completes the recording; otherwise the encoder's finish does so later.
                finishedRecordWindowWithAudioURL(QUrl::fromLocalFile(path), failure);
                if (!m_didStopVideo)
                    finishedRecordWithURL(); // the sound ended by itself: the picture ends too
                m_isRecording = false;
                m_isPaused = false;
            });
        },
        &error);
    if (!started) {
        // Dropped before stopRecording, which then goes to the encoder instead of stopping an
        // output that did not start. m_isRecording is already set at this point; without it that
        // stop would do nothing.
        m_audioOutput.reset();
        // The sound cannot be recorded: the picture is ended too, and the one completion says why.
        finishedRecordWindowWithAudioURL({}, error.isEmpty() ? QStringLiteral("the sound could not be recorded") : error);
        stopRecording();
    }
}

void ScreenRecorder::pauseRecording()
{
    if (!m_isRecording || m_isPaused)
        return;
    // For a recording with only the encoder the flag is the whole pause, since processImage
    // returns before encoding while it is set.
    if (m_movieOutput)
        m_movieOutput->pauseRecording();
    else if (m_audioOutput)
        m_audioOutput->pauseRecording();
    else if (!m_encoder)
        return;
    m_isPaused = true;
    m_pausedAtTI = nowSeconds();
}

// The movie output is simply told to go on, while the frame clock has to be corrected by the
// length of the pause. With the start at 100 s and a pause from 110 to 115, m_pausedTI becomes 5,
// so at 116 timerAction counts 11 s of running time.
void ScreenRecorder::resumeRecording()
{
    if (!m_isRecording || !m_isPaused)
        return;
    if (m_movieOutput) {
        m_movieOutput->resumeRecording();
    } else if (m_audioOutput || m_encoder) {
        if (m_audioOutput)
            m_audioOutput->resumeRecording();
        // The frame clock leaves the pause out, so it leaves neither a gap nor a burst.
        m_pausedTI += nowSeconds() - m_pausedAtTI;
    } else {
        return;
    }
    m_isPaused = false;
}

void ScreenRecorder::stopRecording()
{
    if (!m_isRecording)
        return;
    // Our outputs write what they capture at once, so a stop ends the file now
    // (also during a pause: the output ends paused files the same way).
    if (m_movieOutput) {
        m_movieOutput->stopRecording();
    } else if (m_audioOutput) {
        // Set before the output stops, so the sound's end callback knows that the picture is ended
        // here and does not end it again.
        m_didStopVideo = true;
        m_audioOutput->stopRecording();
        finishedRecordWithURL();
    } else if (m_encoder || m_kind == Kind::Window || m_kind == Kind::View) {
        finishedRecordWithURL();
    }
    m_isRecording = false;
    m_isPaused = false;
}

float ScreenRecorder::duration() const
{
    if (m_movieOutput)
        return float(m_movieOutput->recordedDuration());
    // The index is -1 until the first picture and is held at 0 for that time; a rate of 0 divides
    // by 1. Index 45 at 15 pictures a second gives 3 seconds.
    return float(std::max<int64_t>(m_frameIndex, 0)) / float(m_fps ? m_fps : 1);
}

void ScreenRecorder::finishedRecordWithURL()
{
    m_didStopVideo = true;
    // Taken out of the member first, so processImage encodes nothing more while the file finishes;
    // the local pointer keeps the encoder for the call below.
    std::shared_ptr<AVEncoder> encoder = std::move(m_encoder);
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    if (!encoder) {
        // There is no encoder to wait for, so the picture counts as ended without a path and a
        // recording waiting for it can complete.
        if (!m_videoDone)
            finishedRecordWindowWithVideoPath({}, {});
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    encoder->finishSessionWithHander([this, alive](const QString& path, const QString& error) {
        if (alive.lock())
            finishedRecordWindowWithVideoPath(path, error);
    });
}

// Picture and sound may end in either order. Each side stores its result and sets its flag, and
// the one that ends last calls complete() with both files and the joined errors. Without sound the
// picture completes the recording alone.
void ScreenRecorder::finishedRecordWindowWithVideoPath(const QString& path, const QString& error)
{
    m_videoDone = true;
    if (!path.isEmpty())
        m_cacheVideoPath = path;
    m_videoError = error;
    if (m_needAudio && !m_audioDone)
        return; // the sound's end completes the recording
    complete(m_cacheVideoPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_cacheVideoPath), m_cacheAudioURL,
             joinErrors(m_videoError, m_audioError));
}

void ScreenRecorder::finishedRecordWindowWithAudioURL(const QUrl& url, const QString& error)
{
    m_audioDone = true;
    // A sound file is handed over only when it ended without an error, whereas a movie path is
    // kept even beside one.
    if (!url.isEmpty() && error.isEmpty())
        m_cacheAudioURL = url;
    m_audioError = error;
    if (!m_videoDone)
        return;
    complete(m_cacheVideoPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_cacheVideoPath), m_cacheAudioURL,
             joinErrors(m_videoError, m_audioError));
}

void ScreenRecorder::complete(const QUrl& video, const QUrl& audio, const QString& error)
{
    // The first report of a recording wins; the next start opens the way again by clearing
    // m_completed.
    if (m_completed)
        return;
    m_completed = true;
    m_isRecording = false;
    m_isPaused = false;
    // Called through a copy, after the flags are settled, so the handler may start another
    // recording and replace m_hander while it is still running.
    Hander hander = m_hander;
    if (hander)
        hander(video, audio, error);
}

// --- window and view frames

QImage ScreenRecorder::snapshot() const
{
    // A null picture is an expected result here: processImage takes it as hidden, and
    // prepareRecordingForPath falls back to a fixed size.
    if (m_recordView)
        return m_recordView->grab().toImage();
    return m_platform.windowImage ? m_platform.windowImage(m_recodeNumber) : QImage();
}

bool ScreenRecorder::isWindowVisable() const
{
    if (m_recordView)
        return m_recordView->isVisible(); // a view of ours is judged by Qt's own flag
    // Without this hook a window counts as hidden, and its recording would not take a first
    // picture.
    return m_platform.windowVisible && m_platform.windowVisible(m_recodeNumber);
}

bool ScreenRecorder::prepareRecordingForPath(const QString& path)
{
    const QImage first = snapshot();
    // The size of the first picture fixes the size of the movie. When there is no picture yet,
    // 1280 x 960 stands in for it.
    const QSize source = first.isNull() || first.size().isEmpty() ? QSize(1280, 960) : first.size();
    uint64_t fps = m_fps;
    // A rate below 2 counts as not set, and the encoder's default for this size is used, but no
    // more than 15.
    if (fps < 2)
        fps = std::min(15u, AVEncoder::defaultFPSForVideoSize(source, false));
    // Written back because the timer interval, the frame clock and the time of each picture are
    // all computed from m_fps.
    m_fps = fps;
    const QSize size = outputSizeForSource(source, m_quality, &m_needBestResolution);
    m_encoder = m_platform.makeEncoder ? m_platform.makeEncoder(path, size, float(fps), uint64_t(m_compressLevel))
                                       : nullptr;
    if (!m_encoder)
        return false;
    // -1 means that no picture has been taken. It has to be set before recordScreen, which tries
    // the first picture at once.
    m_frameIndex = -1;
    m_encoder->setScaleType(1);
    // A frame that cannot be written (a full disk) ends the recording at once; its finish says why.
    m_encoder->setFailureHander([this, alive = std::weak_ptr<bool>(m_alive)](const QString&) {
        if (alive.lock())
            stopRecording();
    });
    m_encoder->startSession();
    return true;
}

void ScreenRecorder::recordScreen()
{
    if (m_timer)
        return;
    m_timer = new QTimer;
    m_timer->setTimerType(Qt::PreciseTimer);
    // Five ticks a frame period: a frame is taken at most a fifth of a period after its slot.
    m_timer->setInterval(std::max(1, int(std::lround(200.0 / double(m_fps)))));
    QObject::connect(m_timer, &QTimer::timeout, [this] { timerAction(); });
    m_timer->start();
    m_hiddenReported = false;
    m_startTI = nowSeconds();
    m_pausedTI = 0;
    // The first picture is tried now instead of at the first tick; if one is taken, the clock set
    // above is started again from it.
    processImage();
}

// At 15 pictures a second, picture 1 is due about 0.067 s after picture 0. One tick takes at most
// one picture, so after a stall the next ticks catch up one by one. During a pause the index
// stands still while the clock runs on, so ticks keep reaching processImage, which can then notice
// that a hidden window is back.
void ScreenRecorder::timerAction()
{
    // Picture n is due n / fps seconds of running time (pauses left out) after the first.
    if (double(m_fps) * (nowSeconds() - m_startTI - m_pausedTI) >= double(m_frameIndex + 1))
        processImage();
}

void ScreenRecorder::processImage()
{
    if (!m_encoder)
        return;
    const QImage image = snapshot();
    // A null or nearly empty picture counts as hidden even if the window is said to be visible.
    const bool hidden = float(image.width()) * float(image.height()) < 10 || !isWindowVisable();
    // A window that disappears while recording is reported once with false, and m_hiddenReported
    // keeps later ticks quiet. Its return is reported with true only if the recording is paused
    // and the disappearance had been reported. A recording that was already paused when the window
    // went away therefore gets neither call.
    if (m_pauseHander) {
        if (hidden) {
            if (!m_isPaused && !m_hiddenReported) {
                m_pauseHander(m_recodeNumber, false);
                m_hiddenReported = true;
            }
        } else {
            if (m_isPaused && m_hiddenReported)
                m_pauseHander(m_recodeNumber, true);
            m_hiddenReported = false;
        }
    }
    // Tested after the handler has run, since the handler may just have paused or resumed the
    // recording.
    if (m_isPaused)
        return;
    // This holds only for the first picture; later a hidden window is still encoded unless the
    // recording is paused.
    if (m_frameIndex == -1 && hidden)
        return; // the recording does not start with an empty frame
    if (m_frameIndex == -1) {
        // The movie starts with its first picture: the running time counts from here.
        m_startTI = nowSeconds();
        m_pausedTI = 0;
    }
    ++m_frameIndex;
    // The time comes from the picture's number and not from the clock, so the pictures are evenly
    // spaced even when a tick was late. Picture 30 at 15 a second is 3000 / 1500 = 2 s.
    const auto time = foundation::MediaTime::make(m_frameIndex * 100, int32_t(m_fps * 100));
    if (m_cpBuffer)
        m_encoder->encodeFrameWithImage(image, m_cpBuffer, m_renderRect, time);
    else
        m_encoder->encodeFrameWithImage(image, time);
}

// --- camera picture-in-picture

bool ScreenRecorder::startCameraPreviewWithDevice(const QString& camera)
{
    // Asking again for the camera in use keeps its stream; any other request stops the old one
    // first, even if the new one then fails to open.
    if (m_cpStream && camera == m_cpDevice)
        return true;
    stopCameraPreview();
    if (camera.isEmpty() || !m_platform.openCamera)
        return false;
    QString error;
    // A small picture is enough for the corner of a recording.
    auto stream = m_platform.openCamera(camera, {QSize(352, 288), 30}, &error);
    if (!stream) {
        foundation::log("camera", error, foundation::LogLevel::Error);
        return false;
    }
    m_cpStream = std::move(stream);
    m_cpDevice = camera;
    // The feed is attached before the stream starts, so it is there for the first picture. Its
    // callback uses the recorder without testing m_alive, which is why the destructor has to end
    // it through stopCameraPreview.
    m_cpFeed = std::make_unique<CameraFrameFeed>(*m_cpStream, [this](const media::PixelBufferPtr& picture) {
        m_cpBuffer = picture;
        if (m_cpPreview)
            m_cpPreview->display(BufferObject::objectForPixbuffer(picture));
    });
    m_cpStream->start();
    return true;
}

void ScreenRecorder::stopCameraPreview()
{
    // The feed was made on the stream, so it goes before the stream is stopped and released.
    m_cpFeed.reset();
    if (m_cpStream)
        m_cpStream->stop();
    m_cpStream.reset();
    m_cpDevice.clear();
}

QSize ScreenRecorder::cp_VideoSize() const
{
    // The size the open stream reports, which need not be the one requested; 640 x 480 is given
    // while no camera is open.
    return m_cpStream ? m_cpStream->size() : QSize(640, 480);
}

QWidget* ScreenRecorder::cp_previewView()
{
    // Made on first use and without a parent, so a caller that shows it decides where it belongs.
    if (!m_cpPreview)
        m_cpPreview = new PlayerView;
    return m_cpPreview;
}
