/*
 * Keeps a project's markers in memory and mirrors them to a property list in the project folder.
 * The constructor loads the list; createNewMark only prepares a marker, which joins the list when
 * it is passed to addTrackMark. Adds and deletes end in saveData, which writes the whole list
 * again. The project is held weakly, so the path is worked out anew for each load and save and is
 * empty once the project is gone.
 */
#include "projects/TrackMarkManager.h"

#include "uikit/Localized.h"

#include "Core/Project/VEProject.h"

#include "platform/foundation/PropertyList.h"
#include "platform/ui/HexColor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

TrackMarkManager::TrackMarkManager(std::weak_ptr<VEProject> project) : m_project(std::move(project))
{
    loadSaveData();
}

std::vector<QColor> TrackMarkManager::markColors()
{
    std::vector<QColor> colors;
    for (const char* hex : {"#F58929", "#EF3333", "#F4FF4E", "#2FBC9E", "#11A1F2", "#F0689C"})
        colors.push_back(ui::HexColor::colorWithHexString(QString::fromLatin1(hex)).value_or(QColor(Qt::red)));
    return colors;
}

QString TrackMarkManager::markFilePath() const
{
    const auto project = m_project.lock();
    if (!project || project->projectPath().isEmpty())
        return {};
    return QDir(project->projectPath()).filePath(QStringLiteral("trackmarkInfo.plist"));
}

void TrackMarkManager::loadSaveData()
{
    // Cleared before the file is looked at, so a missing or unreadable file leaves an empty list,
    // not the old one.
    m_allMarks.clear();
    const QString path = markFilePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const auto root = foundation::PropertyList::readFile(path);
    if (!root || root->typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant& element : root->toList())
        if (element.typeId() == QMetaType::QVariantMap)
            m_allMarks.push_back(TrackMark::initWithInfo(element.toMap()));
}

bool TrackMarkManager::saveData() const
{
    const QString path = markFilePath();
    if (path.isEmpty())
        return false;
    QVariantList list;
    for (const auto& mark : m_allMarks)
        list.append(mark->saveInfo());
    // The array is written even when it is empty, so deleting the last marker also empties the
    // file.
    if (foundation::PropertyList::writeFile(list, path))
        return true;
    qWarning("Timeline markers: could not write %s", qPrintable(path));
    return false;
}

QString TrackMarkManager::curDateString()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString TrackMarkManager::validMarkName() const
{
    const QString word = uikit::localizedString(QStringLiteral("Mark"));
    // Fills gaps: with "Mark 1" and "Mark 3" in the list the answer is "Mark 2". The loop ends
    // because a finite list cannot hold every number.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(word).arg(n);
        if (std::none_of(m_allMarks.begin(), m_allMarks.end(), [&](const auto& m) { return m->markName == name; }))
            return name;
    }
}

std::shared_ptr<TrackMark> TrackMarkManager::createNewMark()
{
    const QString stamp = curDateString();
    // A new second restarts the count, so its first marker gets the plain stamp.
    if (stamp != m_lastStamp) {
        m_lastStamp = stamp;
        m_stampCount = 0;
    }
    auto inList = [&](const QString& id) {
        return std::any_of(m_allMarks.begin(), m_allMarks.end(), [&](const auto& m) { return m->markID == id; });
    };
    QString id;
    // The first marker at 07:08:09 gets an id ending in "070809", the next "070809-2". The count
    // grows even for markers that are never added, and the loop steps over ids already in the
    // list, such as loaded ones.
    do {
        ++m_stampCount;
        id = m_stampCount == 1 ? stamp : QStringLiteral("%1-%2").arg(stamp).arg(m_stampCount);
    } while (inList(id));

    auto mark = std::make_shared<TrackMark>();
    mark->markID = id;
    mark->markName = validMarkName();
    mark->markColor = markColors().front();
    return mark;
}

bool TrackMarkManager::addTrackMark(const std::shared_ptr<TrackMark>& mark)
{
    return addTrackMarks({mark});
}

bool TrackMarkManager::addTrackMarks(const MarkList& marks)
{
    for (const auto& mark : marks) {
        // Skipping null entries keeps the list free of them; saving and the name and id searches
        // dereference every element unchecked.
        if (!mark)
            continue;
        // Checked against the growing list, so of two markers with one id in the same batch only
        // the first is added.
        const bool present = std::any_of(m_allMarks.begin(), m_allMarks.end(),
                                         [&](const auto& held) { return held->markID == mark->markID; });
        if (!present)
            m_allMarks.push_back(mark);
    }
    return saveData();
}

bool TrackMarkManager::deleteTrackMark(const std::shared_ptr<TrackMark>& mark)
{
    return deleteTrackMarks({mark});
}

bool TrackMarkManager::deleteTrackMarks(const MarkList& marks)
{
    for (const auto& mark : marks)
        m_allMarks.erase(std::remove(m_allMarks.begin(), m_allMarks.end(), mark), m_allMarks.end());
    return saveData();
}

bool TrackMarkManager::deleteAllTrackMark()
{
    m_allMarks.clear();
    return saveData();
}
