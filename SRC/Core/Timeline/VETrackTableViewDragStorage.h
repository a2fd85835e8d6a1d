#pragma once
// What a clip move and a track drag keep while they run. It is shared by
// every track table of the process: one drag runs at a time.

#include "Core/Timeline/VETrackTableIndexPath.h"
#include "Core/Timeline/VETrackTableViewCell.h"
#include "Core/Timeline/VETrackTableViewSection.h"

#include <QPointer>

#include <map>
#include <memory>
#include <set>
#include <vector>

struct VETrackTableViewDragStorage {
    static VETrackTableViewDragStorage& shared();

    // Clip move: the cells that move together, and the other visible clip cells.
    std::vector<QPointer<VETrackTableViewSourceCell>> movingCells;
    std::vector<QPointer<VETrackTableViewSourceCell>> otherCells;
    // Track drag: the track cells of the dragged row's section.
    std::vector<QPointer<VETrackTableViewTrackCell>> trackCells;
    // Following table: what was on screen when the followed drag began.
    std::map<VEIndexPath, QPointer<VETrackTableViewTrackCell>> savedTrackCells;
    std::map<VEIndexPath, QPointer<VETrackTableViewSourceCell>> savedSourceCells;
    std::vector<std::shared_ptr<VETrackTableViewTrack>> savedTracks;

    void collectReferences(std::set<const QObject*>& used) const
    {
        for (const auto& c : movingCells)
            used.insert(c.data());
        for (const auto& c : otherCells)
            used.insert(c.data());
        for (const auto& c : trackCells)
            used.insert(c.data());
        for (const auto& [p, c] : savedTrackCells)
            used.insert(c.data());
        for (const auto& [p, c] : savedSourceCells)
            used.insert(c.data());
    }
};
