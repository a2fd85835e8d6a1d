/*
 * Builds a project from a list of placed clips and runs one export of it to its end from the
 * calling thread. The builder lays the clips onto tracks and makes the project as long as its
 * latest clip end. The export then hands the project to an exporter and pumps the main queue until
 * a completion has been counted or the limit passes. The exporter's callbacks and the waiting loop
 * share one Outcome, and the caller gets a copy of it.
 */
#include "ExportRunsSupport.h"

#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <mutex>

namespace exportruns {

std::shared_ptr<VEProject> projectOf(const QSizeF& canvas, int fps, const std::vector<Placement>& clips)
{
    auto project = VEProject::init();
    project->setVideoSize(canvas);
    project->setFps(fps);
    VEProject::EditLock edit(*project);
    int tracks = 1;
    for (const Placement& p : clips)
        tracks = std::max(tracks, p.track + 1);
    // Track 0 is not added here: a highest track of 2 gives tracks = 3 and two additions.
    for (int t = 1; t < tracks; ++t)
        project->addTrack();
    double end = 0;
    for (const Placement& p : clips) {
        auto clip = VESource::sourceWithFilePath(p.path);
        if (!clip)
            return nullptr;
        clip->setProject(project);
        clip->setDuration(p.duration);
        if (!project->addSource(clip, p.start, p.track, VEProject::kHandleTypeOverwrite, nullptr))
            return nullptr;
        // Set again after the insertion, so that the placement's own times have the last word.
        clip->setStartTime(p.start);
        clip->setDuration(p.duration);
        clip->setBaseFrame(p.frame.isEmpty() ? QRectF(QPointF(0, 0), canvas) : p.frame);
        end = std::max(end, p.start + p.duration);
    }
    project->setDuration(end);
    return project;
}

Outcome exportProject(const std::shared_ptr<VEProject>& project, const QString& path, int kbps, double limitSeconds)
{
    // The callbacks hold their own references, so a late report still writes into live memory.
    auto outcome = std::make_shared<Outcome>();
    auto reports = std::make_shared<std::mutex>();
    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setDisableAutoSize(true);
    exporter->exportWithPath(
        path, project->videoSize(), float(project->fps()), "H264", kbps, "AAC", 128, 48000, "Stereo",
        [outcome, reports](float progress, float remaining) {
            std::lock_guard lock(*reports); // from the export's threads
            outcome->progress.push_back(progress);
            outcome->remaining.push_back(remaining);
        },
        [outcome](bool finished, const QVariantMap& error) {
            ++outcome->calls;
            outcome->finished = finished;
            outcome->message = error.value("message").toString();
        });
    QDeadlineTimer deadline(qint64(limitSeconds * 1000));
    while (outcome->calls == 0 && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    outcome->inTime = outcome->calls > 0;
    if (!outcome->inTime)
        exporter->cancel();
    // A little more pumping lets a second completion show in calls.
    testsupport::pumpMainFor(0.05);
    std::lock_guard lock(*reports);
    return *outcome;
}

} // namespace exportruns
