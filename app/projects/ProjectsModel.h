#pragma once
// The shown records of the projects browser, filtered and sorted: one model
// for the grid (column 0) and the list (the seven columns). Editing the name
// renames the package through the store.
#include "projects/ProjectInfo_ZipModel.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(ProjectInfoRecord)

class ProjectsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { RecordRole = Qt::UserRole + 1, ThumbnailRole };

    // The built-in column records: "identifier", "title" (localized now), "width".
    static QList<QVariantMap> columnInfo();
    // Column records as read from the user default "projectColumnInfoArrMKey":
    // only records with a known identifier and a width from 1 to 1000 are
    // kept, each identifier once; an unusable list gives the built-in ones.
    static QList<QVariantMap> validatedColumnInfo(const QVariant& stored);

    // The records of `index` whose name holds `search` (case-sensitive;
    // all for an empty text), by modification time, newest first unless
    // `ascending`; the two directions are exact reverses.
    static std::vector<ProjectInfoRecord> shownRecords(const std::vector<ProjectInfoRecord>& index,
                                                       const QString& search, bool ascending);

    explicit ProjectsModel(QObject* parent = nullptr);
    ~ProjectsModel() override;

    void setColumns(const QList<QVariantMap>& columns);
    const QList<QVariantMap>& columns() const { return m_columns; }
    void setRecords(std::vector<ProjectInfoRecord> records);
    const std::vector<ProjectInfoRecord>& records() const { return m_records; }
    ProjectInfoRecord recordAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Thumbnails are handed out fitted into this size (none: as stored).
    void setThumbnailSize(const QSize& size) { m_thumbnailSize = size; }
    // The text of a column for a record, by the column's identifier.
    static QString textForColumn(const ProjectInfo_ZipModel& record, const QString& identifier);

signals:
    // A rename in place ended with this message to show.
    void renameMessage(const QString& message);

private:
    // Reads and fits the record's thumbnail on a worker; the row changes when it is in.
    void requestThumbnail(int row, const ProjectInfoRecord& record, const QString& key) const;
    // Shows the thumbnails that have come in since the last call, in one change.
    void showArrivedThumbnails();

    std::vector<ProjectInfoRecord> m_records;
    // Thumbnails read once per load of the records, the first time an item
    // asks: a thousand projects must not mean a thousand reads per paint, and
    // no read holds up a paint (the item shows its placeholder until then).
    mutable QHash<QString, QImage> m_thumbnails;
    mutable QSet<QString> m_pendingThumbnails;
    // Read but not shown yet: the reads of one screenful come in together, and
    // one repaint a little after the first frame shows them all.
    struct Arrived {
        int row;
        QString key;
        QImage image;
    };
    std::vector<Arrived> m_arrived;
    static constexpr int kArrivalBatchMs = 30;
    // Counts loads of the records: a read started for an earlier load is dropped.
    quint64 m_generation = 0;
    // The load now shown, as the reads see it (kGone once the model is):
    // a read for another is neither made nor handed back.
    static constexpr quint64 kGone = ~quint64(0);
    std::shared_ptr<std::atomic<quint64>> m_shownLoad = std::make_shared<std::atomic<quint64>>(0);
    QSize m_thumbnailSize;
    QList<QVariantMap> m_columns;
};
