/*
 * Builds a short project, runs an export of it through the shared manager and reads back what the
 * resulting media file contains. The project is saved and loaded again before use, so an export
 * works on what the disk holds. The export helper returns the item, the output folder and any
 * failure text, and a test can then pass the written file to the probe. Problems are reported
 * through null pointers, default fields or flags and not by assertions, so callers have to check
 * the results.
 */
#include "ExportTestProject.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "export/ExportItem.h"
#include "export/ExportManager.h"
#include "projects/TavloEditorExport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace exporttestproject {

// Returns null when the clip cannot be made or opened, or when the project cannot be saved.
std::shared_ptr<VEProject> oneSecondProject()
{
    mediafixture::Options options;
    options.width = 160;
    options.height = 90;
    options.frames = 25;
    const QString clipPath = mediafixture::make(QStringLiteral("exportclip"), QStringLiteral("mp4"), options);
    if (clipPath.isEmpty())
        return nullptr;
    const QString folder = testsupport::makeTempFolder(QStringLiteral("exportproject"));
    {
        // The inner block ends the edit lock and releases this first project before the folder is
        // loaded again below.
        auto project = VEProject::init();
        project->setProjectPath(folder);
        project->setVideoSize(QSizeF(320, 180));
        VEProject::EditLock edit(*project);
        auto clip = VESource::sourceWithFilePath(clipPath);
        if (!clip)
            return nullptr;
        clip->setDuration(1.0);
        // The 160 x 90 clip is stretched to fill the 320 x 180 canvas; both are 16:9, so no border
        // is left.
        clip->setBaseFrame(QRectF(0, 0, 320, 180));
        project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
        if (!project->save())
            return nullptr;
    }
    return VEProject::initWithFilePath(folder, false);
}

// A file that cannot be opened, or whose streams cannot be read, gives a result with its fields at
// their defaults.
Probe probe(const QString& path)
{
    Probe out;
    AVFormatContext* context = nullptr;
    // On failure FFmpeg frees the context itself, so this early return has nothing to close.
    if (avformat_open_input(&context, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return out;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        out.container = QString::fromLatin1(context->iformat->name);
        // FFmpeg counts the duration in units of AV_TIME_BASE, so 1000000 is one second. An
        // unknown duration is negative there and becomes 0 here.
        out.duration = context->duration > 0 ? double(context->duration) / AV_TIME_BASE : 0;
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream* s = context->streams[i];
            const AVCodecParameters* p = s->codecpar;
            // The check for an empty name keeps the first video stream; later ones do not
            // overwrite it. Audio is handled the same way below.
            if (p->codec_type == AVMEDIA_TYPE_VIDEO && out.videoCodec.isEmpty()) {
                out.videoCodec = QString::fromLatin1(avcodec_get_name(p->codec_id));
                out.width = p->width;
                out.height = p->height;
                // The average rate has a zero numerator when it is unknown, and then the stream's
                // base rate is used. A zero denominator is caught on the next line before the
                // division.
                const AVRational rate = s->avg_frame_rate.num ? s->avg_frame_rate : s->r_frame_rate;
                out.fps = rate.den ? av_q2d(rate) : 0;
            } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && out.audioCodec.isEmpty()) {
                out.audioCodec = QString::fromLatin1(avcodec_get_name(p->codec_id));
                out.sampleRate = p->sample_rate;
                out.channels = p->ch_layout.nb_channels;
            }
        }
    }
    avformat_close_input(&context);
    return out;
}

// Waits until the export finishes or fails, or until the limit of 120 runs out. A failed export
// counts as ended too, so callers must look at the item's status as well.
ManagedExport exportThroughManager(const std::shared_ptr<VEProject>& project,
                                   const std::shared_ptr<EditorExportParams>& params, const QString& fileName)
{
    ManagedExport run;
    run.folder = testsupport::makeTempFolder(QStringLiteral("managed"));
    auto settings = std::make_shared<TavloEditorExport>();
    settings->exportFilePath = run.folder;
    settings->exportFileName = fileName;
    project->setEditorExport(settings);
    run.item = std::make_shared<ExportItem>(project);
    run.item->setOutputParams(params);
    auto& manager = ExportManager::defaultManager();
    manager.beginExportWithItem(run.item);
    manager.exportFailed = [&run](const std::shared_ptr<ExportItem>&, const QString& m) { run.failure = m; };
    const std::shared_ptr<ExportItem> item = run.item;
    run.ended = testsupport::pumpMainUntil(
        [&item] { return item->status == ExportItem::Finished || item->status == ExportItem::Failed; }, 120);
    // The handler holds a reference to the local result and the manager outlives this call, so it
    // has to be removed before returning.
    manager.exportFailed = nullptr;
    return run;
}

} // namespace exporttestproject
