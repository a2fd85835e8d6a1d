#pragma once
// The timeline markers of one project, in the order they were added (never
// sorted by time). Adding compares ids; removing compares the marker
// objects themselves. Main thread only.
#include "timeline/TrackMark.h"

#include <memory>
#include <vector>

class VEProject;

class TrackMarkManager {
public:
    using MarkList = std::vector<std::shared_ptr<TrackMark>>;

    explicit TrackMarkManager(std::weak_ptr<VEProject> project) : m_project(std::move(project)) {}

    std::shared_ptr<VEProject> project() const { return m_project.lock(); }
    const MarkList& allMarks() const { return m_allMarks; }

    // Appends the marker unless one with its id is there already.
    void addTrackMark(const std::shared_ptr<TrackMark>& mark);
    void addTrackMarks(const MarkList& marks);
    void deleteTrackMark(const std::shared_ptr<TrackMark>& mark);
    void deleteTrackMarks(const MarkList& marks);
    void deleteAllTrackMark() { m_allMarks.clear(); }
    // Writes the list to "trackmarkInfo.plist" of the project folder,
    // atomically; false when the write failed or the project is gone.
    bool saveData() const;

private:
    std::weak_ptr<VEProject> m_project;
    MarkList m_allMarks;
};
