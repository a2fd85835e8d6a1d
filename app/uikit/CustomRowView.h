#pragma once
// Table rows selected in the accent colour: a delegate that fills a selected
// row's cells with the palette's main colour before drawing them.

#include <QStyledItemDelegate>

class CustomRowView : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
