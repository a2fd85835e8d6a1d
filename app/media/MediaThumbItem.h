#pragma once
// A tile of the media bin's grid: the item's picture in a black rounded
// frame (while the pointer scrubs a video, the preview's frame and its
// mark), its kind's icon and length over the picture's lower left corner,
// the used mark, the favourite star while it is one, and its name below.
// A missing file shows a mark in place of the picture. Drawn for the grid
// row of the bin's item list.
#include <QRect>
#include <QStyledItemDelegate>

class MediaListView;

class MediaThumbItem : public QStyledItemDelegate {
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 133;

    // Within a tile: the picture, and over it the star and the add button.
    static constexpr QRect kPictureRect{0, 0, 128, 100};
    static constexpr QRect kStarRect{106, 4, 18, 18};
    static constexpr QRect kAddRect{104, 76, 20, 20};
    // The used-in-the-project mark at the picture's top left.
    static constexpr QRect kUsedRect{6, 6, 16, 16};

    explicit MediaThumbItem(const MediaListView* view, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const MediaListView* m_view;
};
