/*
 * Keeps a project's markers as a list of shared pointers and writes them to the project folder on
 * request.
 */
#include "timeline/TrackMarkManager.h"

#include "Core/Project/VEProject.h"

#include "platform/foundation/PropertyList.h"

#include <QDir>

#include <algorithm>

void TrackMarkManager::addTrackMark(const std::shared_ptr<TrackMark>& mark)
{
    addTrackMarks({mark});
}

void TrackMarkManager::addTrackMarks(const MarkList& marks)
{
    for (const auto& mark : marks) {
        // Nulls are dropped here, so the id comparison and saveData() can dereference each held
        // marker unchecked.
        if (!mark)
            continue;
        // m_allMarks grows during the loop, so of two markers with one id in the same batch the
        // first is kept.
        const bool present = std::any_of(m_allMarks.begin(), m_allMarks.end(),
                                         [&](const auto& held) { return held->markID == mark->markID; });
        if (!present)
            m_allMarks.push_back(mark);
    }
}

void TrackMarkManager::deleteTrackMark(const std::shared_ptr<TrackMark>& mark)
{
    deleteTrackMarks({mark});
}

void TrackMarkManager::deleteTrackMarks(const MarkList& marks)
{
    // Matches by pointer: a copy with the same id removes nothing.
    for (const auto& mark : marks)
        m_allMarks.erase(std::remove(m_allMarks.begin(), m_allMarks.end(), mark), m_allMarks.end());
}

bool TrackMarkManager::saveData() const
{
    const auto project = m_project.lock();
    if (!project)
        return false;
    QVariantList list;
    for (const auto& mark : m_allMarks)
        list.append(mark->saveInfo());
    return foundation::PropertyList::writeFile(list, QDir(project->projectPath()).filePath(QStringLiteral("trackmarkInfo.plist")));
}
