#include "Core/Export/VevuVideoExport.h"
#include "platform/foundation/FileNames.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VevuAssetEncoder.h"
#include "Core/Export/VevuExportAssetWriter.h"
#include "Core/Export/VevuExportGifWriter.h"
#include "Core/Export/VevuExportSessionWriter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VEVideoGeneral.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioResampler.h"
#include "platform/media/MediaInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace {

// Names each clip that cannot be read, and why.
QString unreadableClipsText(const QStringList& paths)
{
    QStringList lines;
    for (const QString& path : paths) {
        const char* why = "";
        switch (media::unreadableReason(path)) {
        case media::UnreadableReason::Missing:
            why = "it is missing";
            break;
        case media::UnreadableReason::NotAFile:
            why = "it is not a file";
            break;
        case media::UnreadableReason::NoPermission:
            why = "it may not be read";
            break;
        case media::UnreadableReason::NotMedia:
            why = "it is not a video, sound or picture file";
            break;
        case media::UnreadableReason::Damaged:
            why = "it is damaged";
            break;
        }
        lines << QStringLiteral("The clip \"%1\" cannot be read: %2").arg(QFileInfo(path).fileName(), QLatin1String(why));
    }
    return lines.join(QLatin1Char('\n'));
}

constexpr double kFrameSlice = 0.25;   // seconds between a frame wait's looks at the export
constexpr double kStallSeconds = 10.0; // seconds without work that end a frame's wait
constexpr double kFrameLimit = 300.0;  // seconds one frame may take at most
constexpr double kWriterWait = 30.0;   // seconds a stalled writer is waited for

// Whether the process's threads work: their processor time, less that of
// one thread (the caller's, which pumps its events while it waits), looked
// at over the last seconds.
class ProcessorWork {
public:
    explicit ProcessorWork(std::optional<clockid_t> excluded) : m_excluded(excluded) { m_clock.start(); }

    // True once the threads have used less than a 200th of a processor
    // over the last `seconds`.
    bool idleFor(double seconds)
    {
        const double now = double(m_clock.nsecsElapsed()) * 1e-9;
        const double used = processorSeconds();
        m_samples.emplace_back(now, used);
        while (m_samples.size() > 2 && now - m_samples[1].first >= seconds)
            m_samples.pop_front();
        const auto& [since, before] = m_samples.front();
        return now - since >= seconds && used - before < (now - since) / 200;
    }

private:
    double processorSeconds() const
    {
        const auto read = [](clockid_t clock) {
            timespec t{};
            return clock_gettime(clock, &t) == 0 ? double(t.tv_sec) + double(t.tv_nsec) * 1e-9 : 0.0;
        };
        return read(CLOCK_PROCESS_CPUTIME_ID) - (m_excluded ? read(*m_excluded) : 0.0);
    }

    std::optional<clockid_t> m_excluded;
    QElapsedTimer m_clock;
    std::deque<std::pair<double, double>> m_samples; // (seconds since the start, processor seconds)
};

QVariantMap makeError(const QString& domain, const QString& message)
{
    return {{QStringLiteral("domain"), domain}, {QStringLiteral("code"), 0}, {QStringLiteral("message"), message}};
}

} // namespace

std::shared_ptr<VevuVideoExport> VevuVideoExport::initWithProject(const std::shared_ptr<VEProject>& project)
{
    return initWithProject(project, 48000, 2);
}

std::shared_ptr<VevuVideoExport> VevuVideoExport::initWithProject(const std::shared_ptr<VEProject>& project, int64_t,
                                                                  int64_t)
{
    std::shared_ptr<VevuVideoExport> exporter(new VevuVideoExport());
    exporter->m_project = project;
    if (project)
        exporter->m_exportRangeDuration =
            double(int64_t(std::trunc(project->duration())) * int64_t(2147483647)) / 2147483647.0;
    return exporter;
}

VevuVideoExport::~VevuVideoExport()
{
    if (m_separation)
        codec_session_close(m_separation.get());
    foundation::log("VevuVideoExport", QStringLiteral("VevuVideoExport dealloc"), foundation::LogLevel::Debug);
}

// ---- Tables ------------------------------------------------------------------------------

QSizeF VevuVideoExport::fitSize(const QSizeF& projectSize, const QSizeF& requested, const QString& videoCodec,
                                bool disableAutoSize, bool forSession)
{
    if (!VEVideoGeneral::isNormalSize(projectSize) || !VEVideoGeneral::isNormalSize(requested))
        return {};
    QSizeF size = requested;
    if (VEConvertManager::deafultManager()->canSupportCustomSize(videoCodec) && !disableAutoSize) {
        const float s = float(std::min(requested.width() / projectSize.width(), requested.height() / projectSize.height()));
        size = QSizeF(2 * std::nearbyint(projectSize.width() * s * 0.5), std::nearbyint(projectSize.height() * s));
    }
    if (forSession && VEConvertManager::deafultManager()->canSupportCustomSize(videoCodec)) {
        const int width = int(size.width());
        const int r = width % 32;
        const int widened = r > 0 ? width + 32 - r : width;
        int height = int(size.height() * double(widened) / double(float(size.width())));
        height = height / 2 * 2;
        // Rows of the session's buffers are whole multiples of 16 bytes, so
        // the widened width is already their length.
        size = QSizeF(widened, height);
    }
    return size;
}

std::optional<QSizeF> VevuVideoExport::evenSize(const QSizeF& size)
{
    const auto even = [](double side) -> std::optional<double> {
        if (!std::isfinite(side) || side < 1)
            return std::nullopt;
        return std::max(2.0, 2.0 * std::round(side / 2.0));
    };
    const auto w = even(size.width());
    const auto h = even(size.height());
    if (!w || !h)
        return std::nullopt;
    return QSizeF(*w, *h);
}

float VevuVideoExport::remainingTime(float progress, double elapsed)
{
    if (!(progress > 0))
        return 0;
    return float((1.0 - progress) / progress * elapsed);
}

int16_t VevuVideoExport::sessionSample(float x)
{
    const double v = x < -1 ? 0.0 : (std::min(x, 1.0f) + 1.0) * 32767.0;
    return int16_t(uint16_t(v) ^ 0x8000);
}

std::vector<int16_t> VevuVideoExport::mergeAudioData(const AVFrameData* records, int number, int minimum)
{
    int length = minimum;
    for (int i = 0; i < number; ++i)
        length = std::max(length, records[i].sampleCount);
    std::vector<int16_t> out(size_t(std::max(length, 0)) * 2, 0);
    if (number <= 0)
        return out;
    for (size_t j = 0; j < out.size(); ++j) {
        int sum = 0;
        for (int i = 0; i < number; ++i) {
            const auto* samples = reinterpret_cast<const int16_t*>(records[i].data);
            if (samples && j < size_t(records[i].sampleCount) * 2)
                sum += samples[j];
        }
        out[j] = int16_t(sum / number);
    }
    return out;
}

// ---- Starting ----------------------------------------------------------------------------

namespace {

// Why the file's folder takes no file, as the system said (`error`, an errno).
QString unwritableFolderText(const QString& path, int error)
{
    return QStringLiteral("The folder \"%1\" cannot be written: %2")
        .arg(QFileInfo(path).absolutePath(), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QString VevuVideoExport::checkDestination(const QString& path) const
{
    if (path.isEmpty())
        return QStringLiteral("Export path error: no file is named");
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("\"%1\" is not a file and cannot be written over").arg(info.absoluteFilePath());
    if (const QFileInfo folder(info.absolutePath()); !folder.isDir())
        return (folder.exists() ? QStringLiteral("\"%1\" is not a folder") : QStringLiteral("The folder \"%1\" does not exist"))
            .arg(info.absolutePath());
    if (m_project) {
        const QString target = info.absoluteFilePath();
        const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
        auto lock = m_project->readLock();
        for (const auto* list : {&m_project->assetClips(), &m_project->annotations()})
            for (const auto& clip : *list) {
                if (!clip || clip->filePath().isEmpty())
                    continue;
                const QFileInfo input(clip->filePath());
                if (input.absoluteFilePath() == target || (!canonical.isEmpty() && input.canonicalFilePath() == canonical))
                    return QStringLiteral("Export path is an input of the project");
            }
    }
    return {};
}

void VevuVideoExport::exportWithPath(const QString& path, const QSizeF& outputSize, float fps,
                                     const QString& videoCodec, int videoBitRate, const QString& audioCodec,
                                     int audioBitRate, int sampleRate, const QString& channel,
                                     ProgressHandler progress, CompletedHandler complete)
{
    startExport(path, outputSize, fps, videoCodec, videoBitRate, audioCodec, audioBitRate, sampleRate, channel,
                std::move(progress), std::move(complete));
}

void VevuVideoExport::exportGifWithPath(const QString& path, const QSizeF& outputSize, float fps,
                                        ProgressHandler progress, CompletedHandler complete)
{
    m_isExportGif = true;
    float d = float(m_exportRangeDuration);
    if (m_exportMaxTime > 0)
        d = std::min(d, m_exportMaxTime);
    m_exportDuration = d;
    m_gifFrameCount = fps > 0 ? int64_t(d * fps) : 0;
    startExport(path, outputSize, fps, QString(), 0, QString(), 0, 0, QString(), std::move(progress),
                std::move(complete));
}

void VevuVideoExport::startExport(const QString& path, const QSizeF& outputSize, float fps, const QString& videoCodecIn,
                                  int videoBitRate, const QString& audioCodec, int audioBitRateIn, int sampleRate,
                                  const QString& channel, ProgressHandler progress, CompletedHandler complete)
{
    m_progressHandler = std::move(progress);
    m_completedHandler = std::move(complete);
    m_previousProgress = 0;
    // The caller's thread pumps its events (a test's loop, the editor's)
    // while frames are waited for: its time is no sign of the export working.
    clockid_t caller{};
    if (pthread_getcpuclockid(pthread_self(), &caller) == 0)
        m_callerClock = caller;

    const auto catalogue = VEConvertManager::deafultManager();
    QString videoCodec = videoCodecIn;
    if (catalogue->supportAudioExtensions().contains(videoCodec.toLower()))
        videoCodec.clear();
    if (!m_isExportGif)
        m_isOnlyAudio = videoCodec.isEmpty();
    m_exportFps = m_isOnlyAudio ? 25 : (fps > 0 && std::isfinite(fps) ? fps : 25);
    const QString extension = QFileInfo(path).suffix().toLower();
    m_isSystemSupport = !m_isExportGif && VevuAssetEncoder::isSupportWithFormat(QFileInfo(path).suffix(), videoCodec, audioCodec);
    // The one choice of writer: everything after it goes through the writer's interface.
    if (m_isExportGif)
        m_writer = std::make_shared<VevuExportGifWriter>(m_gifFrameCount);
    else if (m_isSystemSupport)
        m_writer = std::make_shared<VevuExportAssetWriter>();
    else
        m_writer = std::make_shared<VevuExportSessionWriter>(extension == "mkv" || extension == "flv");
    const int audioBitRate = extension == "mp2" && audioBitRateIn == 24 ? 64 : audioBitRateIn;
    m_isWriteMediaSync = m_writer->soundPlacement() == VevuExportWriter::SoundPlacement::BetweenFrames;
    m_videoCodec = videoCodec;
    m_audioCodec = audioCodec;

    const QString pathError = checkDestination(path);
    if (!pathError.isEmpty()) {
        callCompletion(false, makeError(QStringLiteral("vadadire"), pathError), false);
        return;
    }

    QSizeF size = m_project ? m_project->videoSize() : QSizeF();
    if (!m_isOnlyAudio) {
        // The writer's size: the movie writers code 4:2:0 pictures, whose
        // sides are even, so an odd side is rounded to the nearest even one
        // (the rule the export window's sizes were decided by, so they pass
        // unchanged); the GIF takes the fitted size as it is.
        size = m_writer->codedSize(m_project ? m_project->videoSize() : QSizeF(), outputSize, videoCodec,
                                   m_disableAutoSize);
        if (!VEVideoGeneral::isNormalSize(size)) {
            callCompletion(false, makeError(QStringLiteral("vadadire"), QStringLiteral("Export size error")), false);
            return;
        }
    }
    m_exportSize = size;
    m_outputPath = path;
    m_decodeSampleRate = m_encodeSampleRate = sampleRate;
    m_channels = media::channelCountForLayoutName(channel.toStdString());
    // The first frame's files open on the pool while the writer opens here.
    const std::shared_ptr<void> openedAhead = m_hasSources ? nullptr : openFirstPicturesAhead();
    m_partialPath = media::makeHiddenSiblingFile(path);
    if (m_partialPath.isEmpty()) {
        const int error = errno;
        callCompletion(false, makeError(QStringLiteral("vadadire"), unwritableFolderText(path, error)), false);
        return;
    }

    VevuExportWriter::Settings settings;
    settings.path = m_partialPath;
    settings.size = size;
    settings.fps = m_exportFps;
    settings.videoCodec = videoCodec;
    settings.videoBitRate = videoBitRate;
    settings.audioCodec = audioCodec;
    settings.audioBitRate = audioBitRate;
    settings.sampleRate = sampleRate;
    settings.channel = channel;
    settings.channels = int(m_channels);
    settings.keyFrameInterval = m_keyFrameInterval;
    settings.encoderPreset = m_encoderPreset;
    if (const auto refusal = m_writer->begin(settings)) {
        removeOutput();
        callCompletion(false, makeError(refusal->domain, refusal->message), refusal->later);
        return;
    }
    m_audioFrameLength = m_writer->audioFrameLength();
    // The project render and the mixer are made for the settled size, rate and channels.
    if (!m_hasSources)
        m_sources = defaultSources();
    if (m_sources.clearCaches)
        m_sources.clearCaches();

    if (!m_sources.renderFrame && !m_isOnlyAudio) {
        removeOutput();
        callCompletion(false, makeError(QStringLiteral("vadadIRE"), QStringLiteral("no project render")), false);
        return;
    }

    bool annotationsEmpty = true;
    if (m_project) {
        auto lock = m_project->readLock();
        annotationsEmpty = m_project->annotations().empty();
    }
    // The start and the frame loop run on a thread of the export's own, so
    // they wait for nothing but bounded waits of theirs: not for a worker
    // of the pool to be free, nor for a timer to fire.
    if (m_isCancel)
        return;
    m_loopQueue = foundation::DispatchQueue::serial(QStringLiteral("exportLoop"));
    const bool scrubFirst = !m_isOnlyAudio && annotationsEmpty && m_sources.prepare;
    m_loopQueue->async([self = shared_from_this(), scrubFirst] { self->launch(scrubFirst); });
}

void VevuVideoExport::launch(bool scrubFirst)
{
    // Waits until the render takes requests, `limit` seconds at most (all of
    // it without a render to wait for).
    const auto waitUntilReady = [this](double limit) {
        auto ready = std::make_shared<foundation::DispatchSemaphore>(0);
        if (m_sources.whenReady)
            m_sources.whenReady([ready] { ready->signal(); });
        ready->wait(limit);
    };
    if (scrubFirst) {
        // A scrub frame first, asked for on the main queue once the render
        // takes requests (0.5 s after the start at the latest); the loop
        // does not wait more than a second for it (a dropped scrub never
        // completes).
        waitUntilReady(0.5);
        if (m_isCancel)
            return;
        auto scrubbed = std::make_shared<foundation::DispatchSemaphore>(0);
        foundation::DispatchQueue::main()->async([self = shared_from_this(), scrubbed] {
            if (self->m_isCancel)
                return scrubbed->signal();
            self->m_sources.prepare([scrubbed] { scrubbed->signal(); });
        });
        scrubbed->wait(1.0);
    }
    if (m_isCancel)
        return;
    exportProcess();
    // The loop starts once the render takes requests (the scrub frame is
    // done), 1 s later at the latest; without a render to wait for, after 1 s.
    if (m_isOnlyAudio)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    else
        waitUntilReady(1.0);
    if (!m_isCancel)
        runLoop();
}

// ---- The loop ----------------------------------------------------------------------------

// One frame's render request: what the frame handler leaves for the loop.
struct VevuVideoExport::FrameRequest {
    double time = 0;
    QElapsedTimer asked;
    std::mutex mutex;
    foundation::DispatchSemaphore arrived{0};
    bool handled = false;   // the handler has run
    bool abandoned = false; // the loop stopped waiting: a late handler copies nothing
    // The picture, as its writer copied it.
    VevuExportPicture picture;
};

void VevuVideoExport::exportProcess()
{
    m_duration = m_project ? m_project->duration() : 0;
    // Clip times come from the project's file and the media's facts in
    // single precision (4.8 s reads as 4.8000002 s): an end less than a
    // millisecond after a frame's time is that time, or the file would have
    // a picture more (shown for the 0.2 us left) and a sample frame more.
    if (m_exportFps > 0) {
        const double frames = std::floor(m_duration * m_exportFps);
        if (m_duration * m_exportFps - frames < 1e-3 * m_exportFps)
            m_duration = frames / double(m_exportFps);
    }
    m_audioTime = 0;
    // A writer that takes blocks of any length gets 1024 frames a block.
    m_blockLength = m_audioFrameLength > 0 ? m_audioFrameLength : 1024;
    m_blockDuration = m_encodeSampleRate > 0 ? double(m_blockLength) / double(m_encodeSampleRate) : 0;
    m_videoShare = m_isOnlyAudio ? 0.0f : m_isWriteMediaSync ? 0.99f : 0.9f;
    m_useYuvFrames = m_writer->takesPlanes(QSize(int(m_exportSize.width()), int(m_exportSize.height())));
    m_writer->startPictures();
}

// The sound of a writer that takes it beside the pictures (the asset
// writer's own track and file): mixed and encoded on a thread of its own
// while the pictures render.
void VevuVideoExport::runAudioPhase()
{
    if (m_sources.updateAudio)
        m_sources.updateAudio();
    double time = 0;
    while (m_duration > time && !m_isCancel && !m_failed && m_writer->failure().isEmpty()) {
        encodeAudio(time, m_blockLength);
        time += m_blockDuration;
        m_audioProgress = std::min(time / m_duration, 1.0);
    }
}

QString VevuVideoExport::writerFailure()
{
    {
        std::lock_guard failure(m_failureMutex);
        if (m_failed)
            return m_failure;
    }
    return m_writer ? m_writer->failure() : QString();
}

void VevuVideoExport::runLoop()
{
    // The asset writer's sound runs beside the pictures (Matroska and FLV
    // write theirs between the frames, the session after them).
    using Placement = VevuExportWriter::SoundPlacement;
    const Placement placement = m_writer->soundPlacement();
    const bool hasAudio = m_encodeSampleRate > 0 && m_blockDuration > 0 && placement != Placement::None;
    std::shared_ptr<foundation::DispatchSemaphore> audioDone;
    m_audioBesidePictures = hasAudio && placement == Placement::BesidePictures;
    if (m_audioBesidePictures) {
        audioDone = std::make_shared<foundation::DispatchSemaphore>(0);
        m_writer->startSound();
        auto self = shared_from_this();
        m_audioQueue = foundation::DispatchQueue::serial(QStringLiteral("exportAudioMix"));
        m_audioQueue->async([self, audioDone] {
            self->runAudioPhase();
            audioDone->signal();
        });
    }
    // Waits for the sound thread while it makes headway; false when it stalled.
    const auto waitForAudio = [this, &audioDone]() -> bool {
        if (!audioDone)
            return true;
        double last = -1;
        QElapsedTimer still;
        still.start();
        while (!audioDone->wait(0.1)) {
            if (m_isCancel)
                return true;
            const double done = m_audioProgress.load();
            if (done != last) {
                last = done;
                still.restart();
                doProgressWithCurrentProgress(workDone(1.0));
            } else if (still.elapsed() > qint64(kWriterWait * 1000)) {
                return false;
            }
        }
        audioDone.reset();
        return true;
    };

    // Matroska and FLV mix their sound between the frames, in the frame
    // handler on the render's completion thread: their mixer, which opens
    // every clip's file, is made here first rather than there at frame 0.
    if (hasAudio && placement == Placement::BetweenFrames && m_sources.updateAudio)
        m_sources.updateAudio();

    // Video phase: frame k at k / fps. Once a frame has come, the next one
    // is asked for, and renders while this one is handed to its writer.
    if (!m_isOnlyAudio) {
        std::shared_ptr<FrameRequest> next = m_duration > 0 ? askForFrame(0) : nullptr;
        for (int64_t k = 1; next && !m_isCancel; ++k) {
            const std::shared_ptr<FrameRequest> request = std::move(next);
            const bool arrived = awaitFrame(*request);
            // A frame that did not come, or came without a clip that cannot
            // be read, ends the export: the file would be short or wrong.
            // (Read before the next frame is asked for: the clips are those
            // of the last frame rendered.)
            const QStringList unreadable = m_sources.unreadableClips ? m_sources.unreadableClips() : QStringList();
            if (!arrived && (m_isCancel || !writerFailure().isEmpty()))
                break; // the wait ended for the cancel or the writer's failure, reported below
            if (!arrived || !unreadable.isEmpty()) {
                std::lock_guard failure(m_failureMutex);
                m_failure = !unreadable.isEmpty()
                                ? unreadableClipsText(unreadable)
                                : QStringLiteral("The frame at %1 s did not render").arg(request->time, 0, 'f', 2);
                m_failed = true;
                break;
            }
            const double t = double(k) / double(m_exportFps);
            if (m_duration > t && !m_isCancel)
                next = askForFrame(t);
            readLeasedPicture(*request);
            writeFrame(*request);
            if (!writerFailure().isEmpty())
                break;
        }
        // A frame still asked for is not waited for; its handler drops it.
        if (next) {
            std::lock_guard lock(next->mutex);
            next->abandoned = true;
        }
    }
    if (m_isCancel || !waitForAudio() || m_isCancel) {
        if (!m_isCancel)
            finishWithError(QStringLiteral("vadadIRE"), QStringLiteral("the audio writer stalled"));
        return;
    }
    if (const QString failure = writerFailure(); !failure.isEmpty())
        return finishWithError(QStringLiteral("vadadIRE"), failure);

    // Audio phase of the session (Matroska and FLV have written theirs
    // between the frames, the asset writer beside them).
    if (hasAudio && placement == Placement::AfterPictures) {
        if (m_sources.updateAudio)
            m_sources.updateAudio();
        while (m_duration > m_audioTime) {
            if (m_isCancel)
                return;
            encodeAudio(m_audioTime, m_blockLength);
            m_audioTime += m_blockDuration;
            doProgressWithCurrentProgress(
                float(std::min(m_videoShare + (0.99 - m_videoShare) * m_audioTime / m_duration, 0.99)));
            if (!writerFailure().isEmpty())
                break;
        }
    } else if (hasAudio && placement == Placement::BetweenFrames) {
        // The sound after the last frame's time, up to the end.
        writeAudioUntil(m_duration);
    }
    if (m_isCancel)
        return;

    // Wait (bounded) for the frames and blocks still queued for the writer.
    if (!m_writer->drain(kWriterWait))
        return finishWithError(QStringLiteral("vadadIRE"), QStringLiteral("the writer stalled"));
    if (m_isCancel)
        return;
    if (const QString failure = writerFailure(); !failure.isEmpty())
        return finishWithError(QStringLiteral("vadadIRE"), failure);

    m_writer->finish(
        [self = shared_from_this()](const QString& error) {
            // A cancel that came while the file was ended: the ending may
            // have made the file again after the cancel removed it.
            if (self->m_isCancel)
                return self->removeOutput();
            if (!error.isEmpty())
                return self->finishWithError(QStringLiteral("vadadIRE"), error);
            self->finishOnSuccess();
        },
        [weak = weak_from_this()](float join) {
            if (auto strong = weak.lock())
                strong->doProgressWithCurrentProgress(0.99f + 0.009f * std::clamp(join, 0.0f, 1.0f));
        });
}

// Asks for frame t. Its handler, on the thread that finished the render,
// only copies the picture for the writer (the render reuses its memory for
// a later frame); the loop writes it, in frame order.
std::shared_ptr<VevuVideoExport::FrameRequest> VevuVideoExport::askForFrame(double t)
{
    auto self = shared_from_this();
    auto request = std::make_shared<FrameRequest>();
    request->time = t;
    request->asked.start();
    m_sources.renderFrame(t, m_useYuvFrames, [self, request](const VevuExportFrame* frame) {
        self->m_renderNanos += request->asked.nsecsElapsed();
        bool wanted = false;
        {
            std::lock_guard lock(request->mutex);
            wanted = !request->handled && !request->abandoned;
        }
        QElapsedTimer reading;
        reading.start();
        VevuExportPicture picture;
        if (wanted && !self->m_isCancel && frame) {
            self->m_writer->copyPicture(*frame, picture);
            self->m_readBackNanos += reading.nsecsElapsed();
        }
        {
            std::lock_guard lock(request->mutex);
            if (request->handled)
                return;
            request->handled = true;
            if (!request->abandoned)
                request->picture = std::move(picture);
        }
        request->arrived.signal();
    });
    m_requestNanos += request->asked.nsecsElapsed();
    return request;
}

void VevuVideoExport::readLeasedPicture(FrameRequest& request)
{
    if (!request.picture.leased.planesLease)
        return;
    QElapsedTimer reading;
    reading.start();
    if (!m_isCancel)
        m_writer->settlePicture(request.picture);
    request.picture.leased = VevuExportFrame(); // lets the render write its next planes
    m_readBackNanos += reading.nsecsElapsed();
}

bool VevuVideoExport::awaitFrame(FrameRequest& request)
{
    // However long a frame takes while the export's threads work on it (a
    // clip decoded from far back, a machine busy with other work), it is
    // waited for. The wait ends when nothing has worked for a while (a
    // request the render dropped, a thread waiting for something that never
    // comes), when a writer has failed and after the longest any frame may take.
    ProcessorWork work(m_callerClock);
    bool arrived = false;
    while (!(arrived = request.arrived.wait(kFrameSlice))) {
        if (m_isCancel || !writerFailure().isEmpty() || work.idleFor(kStallSeconds) ||
            request.asked.elapsed() > qint64(kFrameLimit * 1000))
            break;
    }
    std::lock_guard lock(request.mutex);
    request.abandoned = true;
    return arrived;
}

void VevuVideoExport::writeFrame(FrameRequest& request)
{
    const double t = request.time;
    if (m_isCancel)
        return;
    QElapsedTimer handing;
    handing.start();
    const bool written = m_writer->appendPicture(request.picture, t);
    m_handOffNanos += handing.nsecsElapsed();
    if (written) {
        ++m_framesWritten;
        if (m_isWriteMediaSync)
            writeAudioUntil(t);
    }
    request.picture = VevuExportPicture();
    const double duration = m_duration;
    foundation::DispatchQueue::main()->async([weak = weak_from_this(), t, duration] {
        if (auto strong = weak.lock())
            strong->doProgressWithCurrentProgress(strong->workDone(duration > 0 ? t / duration : 1.0));
    });
}

// Writes every audio block that starts no later than `time` (Matroska and FLV, between the frames).
void VevuVideoExport::writeAudioUntil(double time)
{
    if (m_encodeSampleRate <= 0 || m_blockDuration <= 0)
        return;
    while (!m_isCancel && time >= m_audioTime && m_duration > m_audioTime) {
        encodeAudio(m_audioTime, m_blockLength);
        m_audioTime += m_blockDuration;
    }
}

void VevuVideoExport::encodeAudio(double time, int64_t frames)
{
    if (m_isCancel || !m_sources.readAudio || frames <= 0)
        return;
    // The last block ends with the project: the sound lasts as long as the picture.
    const int64_t remaining = int64_t(std::ceil((m_duration - time) * double(m_decodeSampleRate) - 1e-6));
    const int count = int(std::clamp<int64_t>(remaining, 0, frames));
    if (count <= 0)
        return;
    const int channels = int(m_channels);
    std::vector<float> samples(size_t(count) * channels, 0.0f);
    m_sources.readAudio(samples.data(), count, channels, int(m_decodeSampleRate));
    m_writer->appendSound(samples.data(), count, channels, int(m_encodeSampleRate), time);
}

// ---- Progress and ending -------------------------------------------------------------------

float VevuVideoExport::workDone(double videoFraction) const
{
    double done = std::clamp(videoFraction, 0.0, 1.0) * m_videoShare;
    if (m_audioBesidePictures)
        done += (0.99 - m_videoShare) * m_audioProgress.load();
    return float(std::min(done, 0.99));
}

void VevuVideoExport::doProgressWithCurrentProgress(float progress)
{
    if (m_isCancel || !m_progressHandler)
        return;
    // Reports come from the main queue, the export thread and the writer's
    // join; the handler is called under the lock so that they reach it in
    // the order they were let through, never a lower one after a higher.
    std::lock_guard lock(m_progressMutex);
    // Reports of the video phase reach the main queue after the audio
    // phase has begun; a late, lower one is not passed on.
    if (progress < m_lastReported)
        return;
    m_lastReported = progress;
    float remaining = 0;
    if (!m_startDecodeTime.isValid())
        m_startDecodeTime = QDateTime::currentDateTime();
    else
        remaining = remainingTime(progress, double(m_startDecodeTime.msecsTo(QDateTime::currentDateTime())) / 1000.0);
    m_progressHandler(progress, remaining);
}

void VevuVideoExport::removeOutput()
{
    media::discardPartialFile(m_partialPath);
}

void VevuVideoExport::callCompletion(bool finished, const QVariantMap& error, bool onMainQueue)
{
    CompletedHandler handler;
    {
        std::lock_guard lock(m_completionMutex);
        if (m_completed)
            return;
        m_completed = true;
        handler = m_completedHandler;
    }
    if (!handler)
        return;
    if (onMainQueue) {
        auto self = shared_from_this();
        foundation::DispatchQueue::main()->async([self, handler, finished, error] { handler(finished, error); });
    } else {
        handler(finished, error);
    }
}

bool VevuVideoExport::hasLanded() const
{
    std::lock_guard landing(m_landingMutex);
    return m_landed;
}

void VevuVideoExport::finishOnSuccess()
{
    bool moved = false;
    {
        // A cancel reads the outcome under the same lock once its flag is
        // set: the file is in place, or it is not and never will be.
        std::lock_guard landing(m_landingMutex);
        if (m_isCancel)
            return;
        moved = m_landed = media::moveIntoPlace(m_partialPath, m_outputPath);
    }
    if (!moved) {
        removeOutput();
        return finishWithError(QStringLiteral("vadadIRE"), QStringLiteral("the file cannot be put in place"));
    }
    auto self = shared_from_this();
    foundation::DispatchQueue::main()->async([self] {
        if (self->m_isCancel)
            return;
        if (self->m_sources.clearCaches)
            self->m_sources.clearCaches();
        if (self->m_progressHandler) {
            // Taken last: no straggling report of a phase follows the whole.
            std::lock_guard lock(self->m_progressMutex);
            self->m_lastReported = 1.0f;
            self->m_progressHandler(1.0f, 0.0f);
        }
        self->callCompletion(true, {}, false);
    });
}

void VevuVideoExport::finishWithError(const QString& domain, const QString& message)
{
    if (m_writer)
        m_writer->abandon();
    removeOutput();
    callCompletion(false, makeError(domain, message.isEmpty() ? QStringLiteral("Unknown error") : message), true);
}

void VevuVideoExport::cancel()
{
    {
        // Read against the move into place: once the file is there the export
        // is done, and says so; a cancel after it changes nothing. Before it,
        // the cancel wins and the file never lands.
        std::lock_guard landing(m_landingMutex);
        if (m_landed || m_isCancel.exchange(true))
            return;
    }
    // The work stops first; only then is what it wrote removed.
    if (m_writer)
        m_writer->cancel();
    removeOutput();
    callCompletion(false, makeError(QStringLiteral("com.errordomain.VadadIre"), QStringLiteral("stop export")), false);
    if (m_sources.clearCaches)
        m_sources.clearCaches();
}

// ---- The session's reports -------------------------------------------------------------------

void VevuVideoExport::reportCallback(void* owner, int finished, int failed, const char* message, float progress)
{
    auto* self = static_cast<VevuVideoExport*>(owner);
    if (!self)
        return;
    if (self->m_isNeedProgress && progress - self->m_previousProgress > 0.01f) {
        float remaining = 0;
        {
            std::lock_guard lock(self->m_progressMutex);
            if (!self->m_startDecodeTime.isValid())
                self->m_startDecodeTime = QDateTime::currentDateTime();
            remaining = remainingTime(
                progress, double(self->m_startDecodeTime.msecsTo(QDateTime::currentDateTime())) / 1000.0);
        }
        if (!self->m_isCancel && self->m_progressHandler)
            self->m_progressHandler(progress, remaining);
        self->m_previousProgress = progress;
    }
    if (failed) {
        const QString text = message && *message ? QString::fromUtf8(message) : QStringLiteral("Unknown error");
        self->callCompletion(false, makeError(QStringLiteral("vadadIRE"), text), true);
    } else if (finished && self->m_isNeedProgress) {
        // The separation's end.
        if (!media::moveIntoPlace(self->m_partialPath, self->m_outputPath)) {
            self->removeOutput();
            self->callCompletion(false, makeError(QStringLiteral("vadadIRE"), QStringLiteral("the file cannot be put in place")),
                                 true);
            return;
        }
        self->callCompletion(true, {}, true);
    }
}

void VevuVideoExport::seperateAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                                 ProgressHandler progress, CompletedHandler complete)
{
    m_isNeedProgress = true;
    m_progressHandler = std::move(progress);
    m_completedHandler = std::move(complete);
    QString pathError = checkDestination(outputPath);
    const QFileInfo in(inputPath), out(outputPath);
    if (pathError.isEmpty() && ((in.exists() && out.exists() && in.canonicalFilePath() == out.canonicalFilePath()) ||
                                in.absoluteFilePath() == out.absoluteFilePath()))
        pathError = QStringLiteral("Export path is the file converted");
    if (!pathError.isEmpty()) {
        callCompletion(false, makeError(QStringLiteral("vadadIRE"), pathError), true);
        return;
    }
    m_outputPath = outputPath;
    m_partialPath = media::makeHiddenSiblingFile(outputPath);
    if (m_partialPath.isEmpty()) {
        const int error = errno;
        callCompletion(false, makeError(QStringLiteral("vadadIRE"), unwritableFolderText(outputPath, error)), true);
        return;
    }
    m_separation = std::make_unique<VECodecSession>();
    codec_session_construct(m_separation.get());
    const QByteArray input = foundation::fileSystemName(inputPath);
    const QByteArray output = foundation::fileSystemName(m_partialPath);
    codec_session_extract_audio(m_separation.get(), input.constData(), output.constData(),
                                &VevuVideoExport::reportCallback, this);
    removeOutput(); // nothing is left behind when the separation did not complete
}

