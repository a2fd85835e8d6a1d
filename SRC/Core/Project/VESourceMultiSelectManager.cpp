/*
 * Provides the shared clip selection and works out its track range on request; changing the list
 * leaves the bounds stale until reloadInfo runs.
 */
#include "Core/Project/VESourceMultiSelectManager.h"

#include "Core/Project/VESource.h"

#include <algorithm>

VESourceMultiSelectManager& VESourceMultiSelectManager::sourceMultiSelectManager()
{
    // Made once and kept for the life of the process.
    static VESourceMultiSelectManager* shared = new VESourceMultiSelectManager();
    return *shared;
}

void VESourceMultiSelectManager::reloadInfo()
{
    std::vector<int64_t> tracks;
    for (const auto& source : m_currentSelectSources)
        if (source)
            tracks.push_back(source->trackIndex());
    // Must precede the search below, which has no element to point to in an empty list.
    if (tracks.empty()) {
        m_minTrackIndex = m_maxTrackIndex = 0;
        return;
    }
    if (m_currentSelectSources.size() < 2) {
        m_minTrackIndex = m_maxTrackIndex = tracks.front();
        return;
    }
    // Tracks 3, 1, 2 give 1 and 3.
    const auto [lowest, highest] = std::minmax_element(tracks.begin(), tracks.end());
    m_minTrackIndex = *lowest;
    m_maxTrackIndex = *highest;
}
