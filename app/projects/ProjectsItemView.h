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
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>

class ProjectsItemView : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 140;
    static constexpr int kHeight = 119;
    static constexpr int kThumbHeight = 79;

    using QStyledItemDelegate::QStyledItemDelegate;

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

private:
    // What tiles share is made once and drawn from then on: the fonts, the
    // placeholder box, and each text laid out once per font. The first frame
    // draws every tile in sight, so its cost is that of the tiles.
    struct Look {
        QFont base, small, name;
        qreal devicePixelRatio = 0;
        QColor ground;       // the view's ground, under the tiles
        QPixmap emptyBox[2]; // the placeholder of a video and of an audio project, on that ground
    };
    const Look& look(const QStyleOptionViewItem& option, qreal devicePixelRatio) const;
    static const QStaticText& laidOut(QHash<QString, QStaticText>& cache, const QString& text, const QFont& font);
    // Now, read at most once a second: each read of the clock checks the time zone's file.
    const QDateTime& now() const;

    // The item whose name is being edited: its name is not drawn under the field.
    mutable QPersistentModelIndex m_editing;
    mutable Look m_look;
    mutable QHash<QString, QStaticText> m_smallTexts, m_nameTexts, m_baseTexts;
    mutable QHash<QString, QString> m_elidedNames;
    mutable QDateTime m_now;
    mutable QElapsedTimer m_nowAge;
};
