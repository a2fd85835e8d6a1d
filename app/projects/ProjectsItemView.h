#pragma once
// One saved project in the browser's grid: the thumbnail box with the
// thumbnail or a placeholder, the media badge and duration, the name (which
// can be changed in place) and the date of the last change. The grid draws
// items through this delegate from the browser's model.
#include "projects/ProjectInfo_ZipModel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QPersistentModelIndex>
#include <QRegion>
#include <QImage>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class QAbstractItemView;

class ProjectsItemView : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 140;
    static constexpr int kHeight = 119;
    static constexpr int kThumbHeight = 79;

    using QStyledItemDelegate::QStyledItemDelegate;
    // Waits for the workers still drawing its tiles: they draw text, which
    // must not outlive the application's fonts.
    ~ProjectsItemView() override;

    // The placeholder shown instead of a thumbnail (empty: the thumbnail is
    // shown) and the media badge, by the record's media type, whether a
    // thumbnail exists and whether the package is still there.
    static QString placeholderImageName(int32_t mediaType, bool hasThumbnail, bool packageExists);
    static QString badgeImageName(int32_t mediaType);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    // The name field of a rename: opaque, so the old name does not show through.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // Starts drawing the tiles of the first rows, as they show before their
    // thumbnails come, on worker threads into images of the view's ground,
    // while the window is still being made; the next delegate to adopt them
    // takes them. A paint of one of those rows copies its image while the
    // record, the view's font, ground and pixel ratio and the day are still
    // those it was drawn with. `records` are the model's first rows, in order.
    static void prepareAhead(const std::vector<ProjectInfoRecord>& records, const QFont& font, const QColor& ground,
                             qreal devicePixelRatio);
    void adoptPreparedTiles();
    // Stops the drawing (waiting for a tile being drawn) and frees the
    // images: from then on every tile is drawn when painted.
    void dropPreparedTiles();
    bool hasPreparedTiles() const { return m_prepared != nullptr; }
    // How many of the adopted tiles are drawn so far.
    int preparedTileCount() const;
    // The part of `area` of the view's viewport that its next paint covers
    // with tiles drawn ahead, as `view` has laid its items out: those images
    // are opaque, so the ground beneath them need not be filled. A row
    // counted here that no longer copies its image when painted gets its
    // ground then.
    QRegion coveredAhead(const QAbstractItemView& view, const QRegion& area) const;

private:
    // What tiles share is made once and drawn from then on: the fonts, the
    // placeholder box, and each text laid out once per font. The first frame
    // draws every tile in sight, so its cost is that of the tiles.
    struct Look {
        QFont key; // the view's font the look was made from
        QFont base, small, name;
        qreal devicePixelRatio = 0;
        QColor ground;      // the view's ground, under the tiles
        QImage emptyBox[2]; // the placeholder of a video and of an audio project, on that ground
    };
    struct TextCaches {
        QHash<QString, QStaticText> small, name, base;
        QHash<QString, QString> elidedNames;
    };
    // What one tile shows.
    struct Tile {
        QString name; // null while the name is being edited
        QString duration, date;
        QImage thumbnail;
        bool audio = false;
        bool selected = false;
        QColor highlight;
    };
    struct Prepared;
    // Started before the grid exists, until a delegate adopts it. Main thread only.
    static std::shared_ptr<Prepared>& preparedAhead();
    static Look makeLook(const QFont& font, const QColor& ground, qreal devicePixelRatio);
    const Look& look(const QStyleOptionViewItem& option, qreal devicePixelRatio) const;
    // Draws on any thread: the look and the caches are the calling thread's own.
    static void drawTile(QPainter& painter, const QRect& rect, const Tile& tile, const Look& look, TextCaches& texts);
    static const QStaticText& laidOut(QHash<QString, QStaticText>& cache, const QString& text, const QFont& font);
    // The prepared image of the row, if it is drawn and still shows what the row would.
    QImage preparedTile(int row, const ProjectInfo_ZipModel& record, const QStyleOptionViewItem& option,
                        qreal devicePixelRatio) const;
    // Now, read at most once a second: each read of the clock checks the time zone's file.
    const QDateTime& now() const;

    // The item whose name is being edited: its name is not drawn under the field.
    mutable QPersistentModelIndex m_editing;
    mutable Look m_look;
    mutable TextCaches m_texts;
    mutable QDateTime m_now;
    mutable QElapsedTimer m_nowAge;
    std::shared_ptr<Prepared> m_prepared;
    // The rows the last coveredAhead counted.
    mutable std::vector<int> m_covered;
};
