#pragma once
// The place of a cell in the engine's track table: section, track row
// within the section, and source row (clip cell) within the track row. The
// source row kTrackRow (−1) names the track row itself. Paths compare by
// value.

#include <QDebug>

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

struct VEIndexPath {
    // The source row of a path that names a track row. Signed, and compared as such.
    static constexpr int64_t kTrackRow = -1;

    int64_t section = 0;
    int64_t trackRow = 0;
    int64_t sourceRow = kTrackRow;

    static VEIndexPath indexPathForSourceRow(int64_t sourceRow, int64_t trackRow, int64_t section)
    {
        return VEIndexPath{section, trackRow, sourceRow};
    }
    static VEIndexPath trackPath(int64_t trackRow, int64_t section) { return VEIndexPath{section, trackRow, kTrackRow}; }

    bool isTrackPath() const { return sourceRow == kTrackRow; }
    // The path of the track row this path lies in.
    VEIndexPath trackRowPath() const { return trackPath(trackRow, section); }

    auto operator<=>(const VEIndexPath&) const = default;
};

using VEIndexPathList = std::vector<VEIndexPath>;

inline QDebug operator<<(QDebug debug, const VEIndexPath& path)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "(" << path.section << ", " << path.trackRow << ", " << path.sourceRow << ")";
    return debug;
}
