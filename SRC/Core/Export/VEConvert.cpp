/*
 * Probes a media file for its stream values and turns clips and projects into one output file. A
 * conversion goes first to a quick single-file converter when the job allows it; if that declines,
 * the items are laid end to end in one project and handed to an export object. Both routes report
 * into showConvertStatusWithProgress, which estimates the remaining time and thins out the
 * progress calls. The probe result is cached and also feeds the quick route. The FFmpeg jobs stand
 * apart: they go straight to a command object and bypass that reporting.
 */
#include "Core/Export/VEConvert.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "Core/Export/VECodecSession.h"
#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VEMediaProbe.h"
#include "Core/Export/VEQuickSingleFileConvert.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/foundation/DispatchQueue.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// The code is fixed at 0 and the text goes under a key the caller picks: "info" for the input
// checks, "message" for the conversion errors. A reader of the map has to look under the right
// one.
QVariantMap makeError(const QString& domain, const QString& key, const QString& text)
{
    return {{QStringLiteral("domain"), domain}, {QStringLiteral("code"), 0}, {key, text}};
}

QVariantMap errorMap(const std::optional<FFMpegError>& error)
{
    if (!error)
        return {};
    return {{QStringLiteral("domain"), error->domain},
            {QStringLiteral("code"), error->code},
            {QStringLiteral("message"), error->message}};
}

} // namespace

// The constructor is private, so each job starts out owned by a shared_ptr; shared_from_this() in
// the probe and convert methods depends on that.
std::shared_ptr<VEConvert> VEConvert::init()
{
    return std::shared_ptr<VEConvert>(new VEConvert());
}

// A job comes back in both failure cases, never null, so the outcome is told only through the
// error map. That map is written on failure and not cleared on success, so pass in an empty one.
std::shared_ptr<VEConvert> VEConvert::initWithInputPath(const QString& path, QVariantMap* error)
{
    auto job = init();
    if (!foundation::isRegularFile(path)) {
        if (error)
            *error = makeError(QStringLiteral("vadadire"), QStringLiteral("info"), QStringLiteral("input file no exist"));
        return job;
    }
    job->setSource(VESource::sourceWithFilePath(path));
    // setSource clears the input path when it is given no source, so the path is put back here.
    if (!job->m_source)
        job->m_inputPath = path;
    const auto info = job->m_source ? job->m_source->info() : nullptr;
    const int video = info ? info->videoBitRate() : 0;
    const int audio = info ? info->audioBitRate() : 0;
    // One stream with a bit rate is enough: video 0 with audio 128000 passes, while 0 and 0 gives
    // the error. A missing source or info counts as 0 and 0.
    const bool decodable = (video != 0 && audio != 0) || (video > 0 && audio == 0) || (audio > 0 && video == 0);
    if (!decodable && error)
        *error = makeError(QStringLiteral("vadadire"), QStringLiteral("info"), QStringLiteral("can not decode input file"));
    return job;
}

// Adds the source to the items and keeps those already there. A null source clears the path but
// leaves the items alone. To build a project while a source is set, convertFileWithOutputPath
// wants exactly one item.
void VEConvert::setSource(const std::shared_ptr<VESource>& source)
{
    m_source = source;
    if (!source) {
        m_inputPath.clear();
        return;
    }
    if (auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(source))
        if (std::fabs(playback->speed()) < 0.1)
            playback->setSpeed(1);
    m_inputPath = source->filePath();
    m_allItems.push_back(source);
}

void VEConvert::mergeItems(const std::vector<Item>& items)
{
    m_allItems.insert(m_allItems.end(), items.begin(), items.end());
}

void VEConvert::setBuildInSubtitleTrack(const QString& name)
{
    m_buildInSubtitleTrack = name;
    m_isHiddenBuiltInSubtitle = name.isEmpty();
}

// Changes the source object itself, which m_allItems shares, so buildProject sees the trim without
// the item being replaced. Without a source the call does nothing.
void VEConvert::setVideoRange(double start, double duration)
{
    if (!m_source)
        return;
    m_source->setTrimLocation(start);
    m_source->setDuration(duration);
}

// ---- Probing ----------------------------------------------------------------------------

QString VEConvert::codecString(int codecId)
{
    return VEMediaProbe::codecString(codecId);
}

// Opens the file through a codec session and copies its fields into a map. The result is kept for
// the life of the job and no setter clears it, so set the input path before the first call.
QVariantMap VEConvert::inputSourceInfo()
{
    if (m_inputSourceInfo)
        return *m_inputSourceInfo;
    const auto catalogue = VEConvertManager::deafultManager();
    // The extension alone decides this: "clip.MOV" is lowered to "mov" and found in the list,
    // "song.mp3" is not, so noVideo becomes true. The flag has to be in place before the input is
    // opened.
    const bool noVideo = !catalogue->supportVideoExtensions().contains(QFileInfo(m_inputPath).suffix().toLower());
    auto session = std::make_unique<VECodecSession>();
    codec_session_construct(session.get());
    session->noVideo = noVideo;
    const QByteArray local = foundation::fileSystemName(m_inputPath);
    codec_session_open_input(session.get(), local.constData());

    QVariantMap info;
    info.insert(EncodeInfoVideoSize, QSizeF(session->width, session->height));
    const QString videoName = codecString(session->videoCodecId);
    if (!videoName.isEmpty())
        info.insert(EncodeInfoVideoCodec, videoName);
    info.insert(EncodeInfoFrameRate, session->frameRate);
    info.insert(EncodeInfoVideoBitRate, qlonglong(session->videoBitRate));
    info.insert(EncodeInfoKeyFrameInterval, session->keyFrameInterval);
    const QString audioName = codecString(session->audioCodecId);
    if (!audioName.isEmpty())
        info.insert(EncodeInfoAudioCodec, audioName);
    info.insert(EncodeInfoAudioBitRate, qlonglong(session->audioBitRate));
    info.insert(EncodeInfoSample, session->sampleRate);
    info.insert(EncodeInfoVideoAngle, session->rotation);
    // Counts below three are reported as 2, so 1 gives 2 while 6 stays 6.
    info.insert(EncodeInfoNumberChannels, session->channels >= 3 ? session->channels : 2);
    info.insert(EncodeInfoFileExtension, QFileInfo(m_inputPath).suffix());
    if (session->duration > 0) {
        info.insert(EncodeInfoDuration, session->duration);
    } else {
        // With no duration from the session the source supplies it, and one is made from the path
        // if needed. Going through setSource also makes it an item of the job.
        if (!m_source)
            setSource(VESource::sourceWithFilePath(m_inputPath));
        info.insert(EncodeInfoDuration, m_source ? m_source->duration() : 0.0);
    }
    info.insert(EncodeInfoVideoType, catalogue->fetchVideoFormatWithPath(m_inputPath, videoName));
    codec_session_close(session.get());
    m_inputSourceInfo = info;
    return info;
}

// The block holds the job strongly, so the caller may drop its own reference while the probe runs.
// An empty handler is allowed, and the cache is filled all the same.
void VEConvert::fetchInputSourceEncodeInfo(std::function<void(const QVariantMap&)> handler)
{
    auto self = shared_from_this();
    auto queue = foundation::DispatchQueue::serial(QStringLiteral("get encode info"));
    queue->async([self, handler, queue] {
        const QVariantMap info = self->inputSourceInfo();
        if (handler)
            foundation::DispatchQueue::main()->async([handler, info] { handler(info); });
    });
}

void VEConvert::fetchFileEncodeInfoFromPath(const QString& path, std::function<void(const QVariantMap&)> handler)
{
    auto job = init();
    job->setInputPath(path);
    job->fetchInputSourceEncodeInfo(std::move(handler));
}

// ---- Converting -------------------------------------------------------------------------

std::shared_ptr<VEProject> VEConvert::buildProject(const QSizeF& outputSize, float frameRate)
{
    auto project = VEProject::init();
    project->setFps(frameRate);
    QSizeF size = outputSize;
    // A single source of type 1 whose own size passes isNormalSize keeps that size for the
    // project, whatever was asked for; the export still receives the requested output size.
    if (m_allItems.size() == 1)
        if (const auto* clip = std::get_if<std::shared_ptr<VESource>>(&m_allItems.front()))
            if (*clip && (*clip)->sourceType() == 1 && VEVideoGeneral::isNormalSize((*clip)->originalSize()))
                size = (*clip)->originalSize();
    // Must come before the loop, because frameWithContainerSize takes this size to work out each
    // clip's base frame.
    project->setVideoSize(size);
    project->setSubtitle(m_projectSubtitle);
    // Carries the end of the previous item: sources of 5 and 3 seconds start at 0 and 5, and a
    // third starts at 8. Null items are skipped and take up no time.
    float offset = 0;
    for (const Item& item : m_allItems) {
        if (const auto* p = std::get_if<std::shared_ptr<VEProject>>(&item)) {
            if (!*p)
                continue;
            for (const auto& clip : (*p)->assetClips()) {
                // The clips are shared with the project they come from, so moving them here moves
                // them there too. A clip at 2 in a project that begins at 5 ends up at 7.
                clip->setStartTime(clip->startTime() + offset);
                project->assetClips().push_back(clip);
            }
            for (const auto& clip : (*p)->annotations()) {
                clip->setStartTime(clip->startTime() + offset);
                project->annotations().push_back(clip);
            }
            offset += float((*p)->duration());
        } else if (const auto* s = std::get_if<std::shared_ptr<VESource>>(&item)) {
            if (!*s)
                continue;
            (*s)->setStartTime(offset);
            if ((*s)->isClipSource()) {
                (*s)->setBaseFrame((*s)->frameWithContainerSize(project->videoSize()));
                project->assetClips().push_back(*s);
            } else {
                project->annotations().push_back(*s);
            }
            offset += float((*s)->duration());
        }
    }
    return project;
}

// The handlers are stored before the conversion starts, since the size check can already report
// through them. Both are replaced, even by empty ones.
void VEConvert::convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec,
                                          const QSizeF& outputSize, float frameRate, int64_t videoBitRate,
                                          const QString& audioCodec, int64_t sampleRate, const QString& channel,
                                          int64_t audioBitRate, ProgressHandler progress, CompletionHandler completion)
{
    m_progressHandler = std::move(progress);
    m_completionHandler = std::move(completion);
    convertFileWithOutputPath(outputPath, videoCodec, outputSize, frameRate, videoBitRate, audioCodec, sampleRate,
                              channel, audioBitRate);
}

// Tries the quick converter, then falls back to a project export. An existing m_project, from
// setProject or an earlier run, is exported as it is; only without one are the items built into a
// new project.
void VEConvert::convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec,
                                          const QSizeF& outputSize, float frameRate, int64_t videoBitRate,
                                          const QString& audioCodec, int64_t sampleRate, const QString& channel,
                                          int64_t audioBitRate)
{
    // Brings the rate into 64 to 256: 320 becomes 256, and the 0 that the GIF methods pass becomes
    // 64.
    audioBitRate = std::clamp<int64_t>(audioBitRate, 64, 256);
    if (audioBitRate < 65)
        audioBitRate = 64;
    // The destination is replaced by the export only once the new file is complete.
    m_outputPath = outputPath;
    m_previousProgress = 0;
    m_previousDate = QDateTime();

    // With an empty video codec the size is not checked. The handler is copied into the block, so
    // the report does not depend on the job still existing.
    if (!videoCodec.isEmpty() && !VEVideoGeneral::isNormalSize(outputSize)) {
        if (m_completionHandler) {
            auto handler = m_completionHandler;
            const QVariantMap error =
                makeError(QStringLiteral("VadadIRE"), QStringLiteral("message"), QStringLiteral("Output size error"));
            foundation::DispatchQueue::main()->async([handler, error] { handler(false, error); });
        }
        return;
    }
    if (m_isOnlyConvertFile && !videoCodec.isEmpty() && m_source) {
        // The quick path: a stream copy or a decode-and-write of the one file, when it takes the job.
        m_quickConvert = VEQuickSingleFileConvert::initWithInputPath(m_source->filePath());
        m_quickConvert->setInputPathEncodeInfo(inputSourceInfo());
        m_quickConvert->setTimeRange(0, m_maxConvertTime > 0 ? double(m_maxConvertTime) : 0.0);
        // The callbacks hold the job weakly: the job owns the converter, so a strong reference
        // kept there would form a cycle. Once the job is gone, late reports are dropped.
        std::weak_ptr<VEConvert> weak = shared_from_this();
        // Its reports come from its own queue; the reporter runs on the main queue.
        auto onProgress = [weak](float progress) {
            foundation::DispatchQueue::main()->async([weak, progress] {
                if (auto self = weak.lock())
                    self->showConvertStatusWithProgress(progress, false, false, {});
            });
        };
        auto onComplete = [weak](bool success, const QVariantMap& error) {
            foundation::DispatchQueue::main()->async([weak, success, error] {
                if (auto self = weak.lock())
                    self->showConvertStatusWithProgress(1.0f, true, !success, error);
            });
        };
        // The last callback writes through a reference to this local, so it has to run before the
        // call returns; the answer is read right after.
        bool taken = false;
        m_quickConvert->convertFileWithOutputPath(outputPath, videoCodec, outputSize, frameRate, videoBitRate,
                                                  audioCodec, sampleRate, channel, audioBitRate, onProgress,
                                                  onComplete, [&taken](bool yes) { taken = yes; });
        if (taken)
            return;
        m_quickConvert.reset();
    }
    if (!m_project) {
        if (m_source && m_allItems.size() != 1) {
            showConvertStatusWithProgress(
                1.0f, true, true,
                makeError(QStringLiteral("VadadIRE"), QStringLiteral("message"), QStringLiteral("input source error")));
            return;
        }
        m_project = buildProject(outputSize, frameRate);
    }
    m_project->resetDuration();

    m_videoExport = VevuVideoExport::initWithProject(m_project);
    m_videoExport->setKeyFrameInterval(m_keyFrameInterval);
    if (m_maxConvertTime > 0)
        m_videoExport->setExportMaxTime(m_maxConvertTime);
    if (m_hasExportSources)
        m_videoExport->setSources(m_exportSources);
    std::weak_ptr<VEConvert> weak = shared_from_this();
    // The export's second progress value is ignored; the remaining time is worked out in
    // showConvertStatusWithProgress.
    auto onProgress = [weak](float progress, float) {
        if (auto self = weak.lock())
            self->showConvertStatusWithProgress(progress, false, false, {});
    };
    auto onComplete = [weak](bool success, const QVariantMap& error) {
        if (auto self = weak.lock())
            self->showConvertStatusWithProgress(1.0f, true, !success, error);
    };
    if (videoCodec == "GIF") {
        m_videoExport->exportGifWithPath(outputPath, outputSize, frameRate, onProgress, onComplete);
    } else {
        m_project->setBackgroundColor(Qt::black);
        m_videoExport->exportWithPath(outputPath, outputSize, frameRate, videoCodec, int(videoBitRate), audioCodec,
                                      int(audioBitRate), int(sampleRate), channel, onProgress, onComplete);
    }
}

// GIF takes the common way under the codec name "GIF", so the size check applies to it. The zeros
// and empty strings fill arguments that the GIF export does not take.
void VEConvert::convertGifWithOutputPath(const QString& outputPath, const QSizeF& outputSize, float frameRate)
{
    convertFileWithOutputPath(outputPath, QStringLiteral("GIF"), outputSize, frameRate, 0, QString(), 0, QString(), 0);
}

void VEConvert::convertGifWithOutputPath(const QString& outputPath, const QSizeF& outputSize, float frameRate,
                                         ProgressHandler progress, CompletionHandler completion)
{
    m_progressHandler = std::move(progress);
    m_completionHandler = std::move(completion);
    convertGifWithOutputPath(outputPath, outputSize, frameRate);
}

// Both objects can exist, since an export from an earlier run is not cleared, so each is checked.
// An FFmpeg job in m_command is not stopped from here.
void VEConvert::cancel()
{
    if (m_quickConvert)
        m_quickConvert->cancelConvert();
    if (m_videoExport)
        m_videoExport->cancel();
}

void VEConvert::showConvertStatusWithProgress(float progress, bool isFinished, bool isError, const QVariantMap& error)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (m_previousDate.isValid()) {
        ++m_count;
        m_cumulative += float(double(m_previousDate.msecsTo(now)) / 1000.0);
        m_previousDate = now;
    } else {
        m_previousDate = now;
        m_count = 0;
        m_cumulative = 0;
        m_previousProgress = 0;
    }
    progress = std::min(progress, 1.0f);
    if (progress > 0 && !isFinished) {
        // Assumes a steady rate: 10 seconds spent at progress 0.25 gives 10 * 0.75 / 0.25 = 30
        // seconds left. Progress above 0 is required for the division.
        const float remaining = float(double(m_cumulative) * (1.0 - progress) / progress);
        auto handler = m_progressHandler;
        // A slow start gets one early report, on the sixth call of a run, if no step above 0.01
        // has been sent yet. m_previousProgress is left alone, so the next regular report is still
        // measured from it.
        if (m_count == 5 && m_previousProgress < 0.01f) {
            if (handler)
                foundation::DispatchQueue::main()->async([handler, progress, remaining] { handler(progress, remaining); });
        } else if (progress - m_previousProgress > 0.01f) {
            // Steps of 0.01 or less are held back: after 0.20, a report of 0.205 is dropped and
            // 0.215 goes out.
            m_previousProgress = progress;
            if (handler)
                foundation::DispatchQueue::main()->async([handler, progress, remaining] { handler(progress, remaining); });
        }
    }
    if (isFinished) {
        m_previousDate = QDateTime();
        if (auto handler = m_completionHandler)
            foundation::DispatchQueue::main()->async([handler, isError, error] { handler(!isError, error); });
    }
}

// ---- FFmpeg jobs ----------------------------------------------------------------------------

namespace {

FFMpegCommand::ProcessBlock passOn(VEConvert::JobProgress progress)
{
    return [progress = std::move(progress)](float p) {
        if (progress)
            progress(p);
    };
}

// Success is simply the absence of an error, and the map is then empty. An empty completion
// handler is tolerated.
FFMpegCommand::CompletionBlock finishWith(VEConvert::CompletionHandler completion)
{
    return [completion = std::move(completion)](const std::optional<FFMpegError>& error) {
        if (completion)
            completion(!error, errorMap(error));
    };
}

} // namespace

void VEConvert::mergeVideoWithVideosPaths(const QStringList& paths, const QString& outputPath, JobProgress progress,
                                          CompletionHandler completion)
{
    m_command = FFMpegCommand::create();
    m_command->mergeVideos(paths, outputPath, passOn(std::move(progress)), finishWith(std::move(completion)));
}

void VEConvert::mergeVideoWithVideoPath(const QString& videoPath, const QString& audioPath, const QString& outputPath,
                                        JobProgress progress, CompletionHandler completion)
{
    m_command = FFMpegCommand::create();
    m_command->mergeVideoWithVideoPath(videoPath, audioPath, outputPath, passOn(std::move(progress)),
                                       finishWith(std::move(completion)));
}

void VEConvert::trimVideoWithVideoPath(const QString& path, const FFMpegTimeRange& range, bool isRetainTrimRange,
                                       float originVideoDuration, const QString& outputPath, JobProgress progress,
                                       CompletionHandler completion)
{
    m_command = FFMpegCommand::create();
    // The flag becomes the mode number the command takes: 0 keeps the range, 1 cuts it out.
    m_command->trimVideoWithPath(path, range, isRetainTrimRange ? 0 : 1, originVideoDuration, outputPath,
                                 passOn(std::move(progress)), finishWith(std::move(completion)));
}

void VEConvert::separateWithVideoPath(const QString& path, const QString& outputPath, JobProgress progress,
                                      std::function<void(const QVariantMap& error)> completion)
{
    m_command = FFMpegCommand::create();
    m_command->separateWithVideoPath(path, outputPath, passOn(std::move(progress)),
                                     [completion = std::move(completion)](const std::optional<FFMpegError>& error) {
                                         if (completion)
                                             completion(errorMap(error));
                                     });
}
