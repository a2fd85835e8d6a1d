#pragma once
// A saved project of one second of a small test movie with sound on a
// 320 x 180 canvas, opened again from its folder, for the export tests.

#include <QString>

#include <memory>

class EditorExportParams;
class ExportItem;
class VEProject;

namespace exporttestproject {

std::shared_ptr<VEProject> oneSecondProject();

struct Probe {
    QString container; // FFmpeg's format name ("mov,mp4,m4a,3gp,3g2,mj2", "avi" ...)
    QString videoCodec; // FFmpeg codec name, empty without video
    QString audioCodec;
    int width = 0, height = 0;
    double fps = 0;
    int sampleRate = 0, channels = 0;
    double duration = 0;
};
// What FFmpeg reads back from a file; nothing filled when it cannot open it.
Probe probe(const QString& path);

// An export of the project by the export manager with `params`, into a
// fresh folder as `fileName`, the main queue pumped until it ends (two
// minutes at most).
struct ManagedExport {
    std::shared_ptr<ExportItem> item;
    QString folder;
    bool ended = false;
    QString failure; // the manager's message when it failed
};
ManagedExport exportThroughManager(const std::shared_ptr<VEProject>& project,
                                   const std::shared_ptr<EditorExportParams>& params, const QString& fileName);

} // namespace exporttestproject
