#pragma once
// The stripes and the selection of the media bin's list. Rows are tinted
// white over the panel's background, lighter on odd rows, so the empty space
// below the last row keeps the plain background; a selected row is filled
// with the main colour instead.
#include <QStyledItemDelegate>

class MediaListRowView : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // White at this alpha over the background of the row (counting from 0).
    static double stripeAlpha(int row) { return row % 2 == 0 ? 0.08 : 0.16; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
