// Times the main thread's share of the editor's commonest edits and their
// undo and redo: move, trim, split and delete of one clip in a project of N
// clips on five tracks, through the edit service and the history (with the
// project side of the replay), beside the floor of the same step: copying
// the clip records it keeps (its change records and the clips they name).
//
//   bench_edit_undo [N ...]      (default 1000 10000)
//
// Each figure is the median of 15 rounds (BENCH_ROUNDS to change, e.g. for
// a profile of the steps rather than of the set-up), in ms. One line per N, then a last
// line of key=value pairs for the largest N.

#include "editing/ProjectEditManager.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoReplay.h"

#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const int kRounds = std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 15);
constexpr int kTracks = 5; // audio 0 and 1, video 2 to 4

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::shared_ptr<VEProject> makeProject(int clips, const QString& folder)
{
    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(3, VETrackTypeVideo);
    project->addTrackAtIndex(4, VETrackTypeVideo);
    const int perTrack = clips / kTracks;
    for (int track = 0; track < kTracks; ++track) {
        for (int i = 0; i < perTrack; ++i) {
            std::shared_ptr<VESource> clip = track < 2 ? std::shared_ptr<VESource>(std::make_shared<VEAudioSource>())
                                                       : std::shared_ptr<VESource>(std::make_shared<VEVideoSource>());
            clip->setDuration(2.0);
            clip->setTrackIndex(track);
            // Clips 2 s long with 1 s between them, so a clip can move and grow.
            project->addSource(clip, i * 3.0, track, VEProject::kHandleTypeOverwrite, {});
        }
    }
    VEProjectManager::defaultManager()->setCurrentProject(project);
    return project;
}

// The floor of a step: a copy of each record it keeps and of each clip named.
double copyRecords(const QVariantMap& changes, const std::vector<std::shared_ptr<VESource>>& clips)
{
    return timed([&] {
        const SourceChangeSet set = SourceChangeSet::fromDictionary(changes);
        std::vector<std::shared_ptr<SourceChangeModel>> records;
        std::vector<std::shared_ptr<VESource>> copies;
        for (const auto* list : {&set.added, &set.removed, &set.changed}) {
            for (const auto& record : *list) {
                records.push_back(std::make_shared<SourceChangeModel>(*record));
                if (record->source)
                    copies.push_back(record->source->copy());
            }
        }
        for (const auto& clip : clips)
            if (clip)
                copies.push_back(clip->copy());
    });
}

struct Figures {
    std::vector<double> edit, undo, redo, floor;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(kTracks, std::atoi(argv[i])));
    if (counts.empty())
        counts = {1000, 10000};

    auto& service = ProjectEditManager::projectEditManager();
    auto& history = VEUndoRedoManager::shareInstance();
    std::function<void()> endPass;
    history.setGroupBoundary([&endPass](std::function<void()> close) { endPass = std::move(close); });
    VEUndoRedoReplay replay;
    std::string last;

    for (int count : counts) {
        QTemporaryDir folder;
        auto project = makeProject(count, folder.path());
        std::map<std::string, Figures> figures;
        const int perTrack = count / kTracks;
        for (int round = 0; round < kRounds; ++round) {
            // A clip in the middle of a video track.
            auto clip = project->fetchSourcesAtTrackIndex(3)[static_cast<size_t>(perTrack / 2)];
            const double start = clip->startTime();
            QVariantMap changes;
            auto keep = [&changes](bool, const auto&, const auto&, const std::optional<QVariantMap>& set) {
                changes = set.value_or(QVariantMap());
            };
            auto measure = [&](const std::string& name, const std::function<void()>& edit,
                               const std::function<std::vector<std::shared_ptr<VESource>>()>& kept) {
                Figures& f = figures[name];
                f.edit.push_back(timed(edit));
                endPass();
                f.undo.push_back(timed([&] { history.undo(); }));
                f.redo.push_back(timed([&] { history.redo(); }));
                f.floor.push_back(copyRecords(changes, kept()));
                history.undo();
                changes.clear();
            };
            measure("move", [&] { service.moveSource(clip, {clip}, start + 0.5, 3, 4, true, keep); }, [&] { return std::vector{clip}; });
            measure("trim", [&] { service.trimSource(clip, start - 0.5, 0, 2.5, true, keep); }, [&] { return std::vector{clip}; });
            std::shared_ptr<VESource> second;
            measure("split",
                    [&] {
                        second = project->cutSource(clip, 0.5, VEProject::kHandleTypeOverwrite);
                        history.cutSource(clip, second, start + 0.5);
                    },
                    [&] { return std::vector{clip, second}; });
            measure("delete", [&] { service.deleteSources({clip}, true, {}); }, [&] { return std::vector{clip}; });
            history.clearActions();
        }
        std::string line = "clips=" + std::to_string(count);
        for (const char* name : {"move", "trim", "split", "delete"}) {
            const Figures& f = figures[name];
            char part[256];
            std::snprintf(part, sizeof part, " %s_ms=%.3f %s_undo_ms=%.3f %s_redo_ms=%.3f %s_copy_ms=%.4f", name,
                          median(f.edit), name, median(f.undo), name, median(f.redo), name, median(f.floor));
            line += part;
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        last = line;
        project->flushScheduledSaves();
        VEProjectManager::defaultManager()->setCurrentProject(nullptr);
    }
    std::printf("%s\n", last.c_str());
    history.setGroupBoundary({});
    return 0;
}
