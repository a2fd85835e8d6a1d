#pragma once
// Projects of real clips for the export runs, and one export of a project
// awaited under a time limit.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class VEProject;

namespace exportruns {

// One clip of a project: its file, where it starts, how long it shows and
// its frame on the canvas (empty: the whole canvas).
struct Placement {
    QString path;
    double start = 0;
    double duration = 0;
    int track = 0;
    QRectF frame;
};

// A new project of the canvas and rate, its duration the end of its last clip.
std::shared_ptr<VEProject> projectOf(const QSizeF& canvas, int fps, const std::vector<Placement>& clips);

struct Outcome {
    int calls = 0;           // completions (must be one)
    bool finished = false;
    bool inTime = false;     // the completion came before the limit
    QString message;
    std::vector<float> progress;  // every report, in order
    std::vector<float> remaining; // the remaining seconds beside each
};

// Exports the project to `path` at its canvas and rate (H.264 and AAC at
// `kbps`, or the container's codecs for "mkv"), pumping the main queue until
// the completion comes or `limitSeconds` pass.
Outcome exportProject(const std::shared_ptr<VEProject>& project, const QString& path, int kbps, double limitSeconds);

} // namespace exportruns
