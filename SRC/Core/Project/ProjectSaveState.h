#pragma once
// The state of a project's scheduled rewrites (VEProject's own part; see
// "Scheduled rewrites" in VEProjectFile.cpp): the project makes it, the
// writing of its file keeps it.

#include "Core/Project/VEProject.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct VEProject::SaveState {
    using Completions = std::vector<std::function<void(bool)>>;
    std::mutex mutex;
    bool snapshotQueued = false; // a snapshot waits on the main queue
    uint64_t requested = 0;      // rewrites asked for so far
    Completions waiting;         // requests that snapshot will serve
    bool writerQueued = false;   // a write waits on the writer queue
    // What that write will write: the project itself, read by the writer
    // under the read lock, or a dictionary taken already (by a flush or a
    // clear, which cannot wait for the writer).
    std::shared_ptr<VEProject> latestProject;
    uint64_t latestClears = 0; // the project's clears when it was handed over
    std::optional<QVariantMap> latest;
    bool reading = false; // the writer is reading the project
    QString latestFolder;
    // The older parameter files of the clips in `latest`, for removal once it is written.
    std::vector<QByteArray> latestOlderFiles;
    Completions latestCompletions;
};
