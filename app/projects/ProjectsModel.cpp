/*
 * Keeps the browser's saved projects as table rows and feeds views their texts, records, tooltips
 * and thumbnails. shownRecords filters and orders the store's index, and setRecords takes a list
 * of records and starts a new generation of thumbnails. A first request for ThumbnailRole answers
 * with a null image and queues a read on one worker; the picture then returns through the main
 * queue, waits in a short batch, enters the cache and is announced with dataChanged. The
 * generation number ties these steps together: a picture read for an earlier list is dropped at
 * whichever check meets it first.
 */
#include "projects/ProjectsModel.h"

#include "projects/EditorProjectManager.h"
#include "shell/GeneralSettings.h"
#include "projects/ProjectInfoCell.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

struct BuiltInColumn {
    const char* title;
    const char* identifier;
    const char* width;
};

// The identifiers are keys: validatedColumnInfo looks stored columns up by them and textForColumn
// picks the cell's text by them. They must agree letter for letter, including the capital K that
// ends the last one. The first entry is also the one a stored list has to begin with.
constexpr BuiltInColumn kColumns[] = {
    {"Name", "ProjectColumn_Name_key", "175"},
    {"Duration", "MediaColumn_Length_key", "96"},
    {"Resolution", "MediaColumn_Size_key", "96"},
    {"Frame Rate", "MediaColumn_Frame_key", "96"},
    {"Sample Rate", "MediaColumn_Sample_key", "96"},
    {"Date Created", "ProjectColumn_CreateDate_key", "96"},
    {"Date Modified", "ProjectColumn_ModifyDate_Key", "96"},
};

} // namespace

QList<QVariantMap> ProjectsModel::columnInfo()
{
    QList<QVariantMap> columns;
    for (const BuiltInColumn& c : kColumns)
        columns.append({{QStringLiteral("identifier"), QString::fromLatin1(c.identifier)},
                        {QStringLiteral("title"), GeneralSettings::defaults().localizedString(QString::fromLatin1(c.title))},
                        {QStringLiteral("width"), QString::fromLatin1(c.width)}});
    return columns;
}

// Entries that are unknown, repeated or without a usable width are skipped one by one, and the
// rest keep their stored order. Anything that yields no list ends up as the built-in columns. A
// stored title is kept as it is, whereas columnInfo localizes its titles when called.
QList<QVariantMap> ProjectsModel::validatedColumnInfo(const QVariant& stored)
{
    QSet<QString> known;
    for (const BuiltInColumn& c : kColumns)
        known.insert(QString::fromLatin1(c.identifier));
    QList<QVariantMap> columns;
    QSet<QString> seen;
    for (const QVariant& item : stored.toList()) {
        const QVariantMap record = item.toMap();
        const QString identifier = record.value(QStringLiteral("identifier")).toString();
        bool ok = false;
        const double width = record.value(QStringLiteral("width")).toString().toDouble(&ok);
        // Both ends of the range are accepted: "1" and "1000" pass, while "0", "1001" and "wide"
        // drop their entry. Of two entries with one identifier the first valid one wins, since a
        // rejected entry is not put into seen.
        if (!known.contains(identifier) || seen.contains(identifier) || !ok || width < 1 || width > 1000)
            continue;
        seen.insert(identifier);
        columns.append({{QStringLiteral("identifier"), identifier},
                        {QStringLiteral("title"), record.value(QStringLiteral("title")).toString()},
                        {QStringLiteral("width"), record.value(QStringLiteral("width")).toString()}});
    }
    // The name column carries the rename and the sort: without it first the list is unusable.
    if (columns.isEmpty() || columns.front().value(QStringLiteral("identifier")) != QLatin1String(kColumns[0].identifier))
        return columnInfo();
    return columns;
}

// An empty search keeps everything; otherwise the name must contain the text in the same case. The
// records must not be null, as the filter and the sort read through them.
std::vector<ProjectInfoRecord> ProjectsModel::shownRecords(const std::vector<ProjectInfoRecord>& index,
                                                           const QString& search, bool ascending)
{
    // Times are whole seconds: of two saved in one second, the later in the
    // index (the store appends each save) is the newer.
    std::vector<std::pair<size_t, ProjectInfoRecord>> kept;
    for (size_t i = 0; i < index.size(); ++i) {
        const auto& record = index[i];
        if (search.isEmpty() || (!record->projectName.isNull() && record->projectName.contains(search, Qt::CaseSensitive)))
            kept.emplace_back(i, record);
    }
    // The position breaks ties, so no two entries compare equal and the unstable std::sort still
    // gives one fixed order. With times 50, 70, 70 at positions 0, 1, 2 the result is 2, 1, 0.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        if (a.second->modifyTime != b.second->modifyTime)
            return a.second->modifyTime > b.second->modifyTime;
        return a.first > b.first;
    });
    std::vector<ProjectInfoRecord> shown;
    shown.reserve(kept.size());
    for (auto& [position, record] : kept)
        shown.push_back(std::move(record));
    // Reversing the finished list turns the ties round as well: the example above becomes 0, 1, 2,
    // oldest first.
    if (ascending)
        std::reverse(shown.begin(), shown.end());
    return shown;
}

ProjectsModel::ProjectsModel(QObject* parent) : QAbstractTableModel(parent), m_columns(columnInfo()) {}

ProjectsModel::~ProjectsModel()
{
    // Reads still queued or running compare this value with the generation they were started under
    // and end without handing over a picture. They hold m_shownLoad themselves, so they can ask
    // after the model has gone.
    m_shownLoad->store(kGone);
}

// The list should have the name column first, as validatedColumnInfo ensures: renaming, the
// editable flag and the tooltip go by column 0, not by identifier. Cached thumbnails stay, because
// their keys do not depend on columns.
void ProjectsModel::setColumns(const QList<QVariantMap>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void ProjectsModel::setRecords(std::vector<ProjectInfoRecord> records)
{
    // The same projects in the same order (their covers came in, a save wrote
    // their records again) keep their rows: a reset drops the item a press is
    // on, and a double click with a reset between its presses opened nothing
    // (the start window reads its list again as a closed project's cover
    // comes). Only what the rows show is read again.
    const bool sameRows = std::equal(records.begin(), records.end(), m_records.begin(), m_records.end(),
                                     [](const ProjectInfoRecord& a, const ProjectInfoRecord& b) {
                                         // Lists of different length are unequal, and a null
                                         // record matches nothing, so either leads to a reset. Two
                                         // empty lists count as the same rows and emit nothing.
                                         return a && b && a->zipPath == b->zipPath && a->projectID == b->projectID;
                                     });
    if (!sameRows)
        beginResetModel();
    m_records = std::move(records);
    // A cover may have changed under an unchanged key, so the cached pictures go too. The pending
    // keys must go with them: their reads belong to the old generation and will be dropped, and a
    // key left behind would block a new request.
    m_thumbnails.clear();
    m_pendingThumbnails.clear();
    m_arrived.clear();
    // This has to come before the signals below, because views may ask for thumbnails while
    // handling them and those requests must carry the new generation.
    m_shownLoad->store(++m_generation);
    if (!sameRows)
        endResetModel();
    else if (!m_records.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Gives null for a row outside the list, which data relies on to answer stale or invalid indexes
// with nothing.
ProjectInfoRecord ProjectsModel::recordAt(int row) const
{
    return row >= 0 && row < static_cast<int>(m_records.size()) ? m_records[static_cast<size_t>(row)] : nullptr;
}

int ProjectsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int ProjectsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString ProjectsModel::textForColumn(const ProjectInfo_ZipModel& record, const QString& identifier)
{
    if (identifier == QLatin1String("ProjectColumn_Name_key"))
        return record.projectName.isNull() ? QString::fromLatin1("") : record.projectName;
    if (identifier == QLatin1String("MediaColumn_Length_key"))
        return ProjectInfoCell::durationText(record.duration);
    if (identifier == QLatin1String("MediaColumn_Size_key"))
        return ProjectInfoCell::resolutionText(record.videoSize);
    if (identifier == QLatin1String("MediaColumn_Frame_key"))
        return ProjectInfoCell::fpsText(record.fps);
    if (identifier == QLatin1String("MediaColumn_Sample_key"))
        return record.sample_rates;
    if (identifier == QLatin1String("ProjectColumn_CreateDate_key"))
        return ProjectInfoCell::dateText(record.createTime);
    if (identifier == QLatin1String("ProjectColumn_ModifyDate_Key"))
        return ProjectInfoCell::dateText(record.modifyTime);
    return {};
}

QVariant ProjectsModel::data(const QModelIndex& index, int role) const
{
    const auto record = recordAt(index.row());
    if (!record || index.column() < 0 || index.column() >= m_columns.size())
        return {};
    const QString identifier = m_columns[index.column()].value(QStringLiteral("identifier")).toString();
    switch (role) {
    case Qt::DisplayRole:
        return textForColumn(*record, identifier);
    case Qt::EditRole:
        return record->projectName;
    case Qt::ToolTipRole:
        return index.column() == 0 ? record->zipPath : QVariant();
    case RecordRole:
        return QVariant::fromValue(record);
    case ThumbnailRole: {
        const QString key = record->projectID + QLatin1Char('\n') + record->zipPath;
        // Looked up by presence, not by whether the image is null: a project without a picture is
        // cached as a null image and is not read again at every paint.
        auto cached = m_thumbnails.constFind(key);
        if (cached != m_thumbnails.constEnd())
            return *cached;
        requestThumbnail(index.row(), record, key);
        return QImage();
    }
    default:
        return {};
    }
}

// Runs on the main thread and copies what the read needs, so the worker never looks into the
// model. A key stays pending until its picture is in the cache or setRecords clears the set, so
// repeated paints start one read.
void ProjectsModel::requestThumbnail(int row, const ProjectInfoRecord& record, const QString& key) const
{
    if (m_pendingThumbnails.contains(key))
        return;
    m_pendingThumbnails.insert(key);
    const QString folder = EditorProjectManager::manager().projectThumbImgPath();
    const QString projectID = record->projectID;
    const QString package = record->zipPath;
    const QSize size = m_thumbnailSize;
    const quint64 generation = m_generation;
    QPointer<ProjectsModel> self(const_cast<ProjectsModel*>(this));
    // One worker for the browser's reads: the first paint keeps the cores the paint engine uses.
    static const std::shared_ptr<foundation::DispatchQueue> reads =
        foundation::DispatchQueue::serial(QStringLiteral("projectThumbnails"));
    // Held by the read: at exit the queue of reads is drained after the main
    // queue's static has gone, and a read still running hands its picture to
    // this one, which drops it once the application has gone.
    std::shared_ptr<foundation::DispatchQueue> main = foundation::DispatchQueue::main();
    reads->async([self, folder, projectID, package, size, generation, row, key, main, shown = m_shownLoad] {
        // Reads queued for a list that has since been replaced end here, before touching the disk.
        if (!QCoreApplication::instance() || shown->load() != generation)
            return;
        // A missing package shows its placeholder, whatever picture is left of it.
        QImage image = QFileInfo::exists(package) ? EditorProjectManager::thumbImageInFolder(folder, projectID) : QImage();
        if (!image.isNull() && size.isValid())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Dropped here, not on the main thread, when the load has gone meanwhile.
        if (shown->load() != generation)
            return;
        main->async([self, image = std::move(image), generation, row, key] {
            // Checked again because the list can change, or the model go, between the worker's
            // last check and this call.
            if (!self || self->m_generation != generation)
                return;
            // The first picture of a batch starts the timer and those that follow until it fires
            // join the same batch. The model is the timer's context, so its destruction cancels
            // the call.
            if (self->m_arrived.empty())
                QTimer::singleShot(kArrivalBatchMs, self, [self] {
                    if (self)
                        self->showArrivedThumbnails();
                });
            self->m_arrived.push_back({row, key, image});
        });
    });
}

void ProjectsModel::showArrivedThumbnails()
{
    // Happens when setRecords emptied the batch while its timer was running, or when that older
    // timer has already shown the pictures of a newer batch.
    if (m_arrived.empty())
        return;
    // Each row is told apart; the views' updates of one turn make one repaint.
    const std::vector<Arrived> arrived = std::move(m_arrived);
    m_arrived.clear();
    // The whole batch is cached before the first signal, so a view that reads other rows in
    // response finds their pictures instead of null images.
    for (const Arrived& one : arrived) {
        m_pendingThumbnails.remove(one.key);
        m_thumbnails.insert(one.key, one.image);
    }
    for (const Arrived& one : arrived) {
        const QModelIndex changed = index(one.row, 0);
        emit dataChanged(changed, changed, {ThumbnailRole});
    }
}

// The rename itself is done by commitRename; no message from it means the edit is refused and
// nothing is emitted. After a rename the row keeps its place, since the list is not sorted again
// here.
bool ProjectsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != 0)
        return false;
    const auto record = recordAt(index.row());
    const auto message = ProjectInfoCell::commitRename(record, value.toString());
    if (!message)
        return false;
    emit dataChanged(index, index);
    emit renameMessage(*message);
    return true;
}

Qt::ItemFlags ProjectsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant ProjectsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return {};
    return m_columns[section].value(QStringLiteral("title"));
}
