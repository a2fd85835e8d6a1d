/*
 * Paints a list row in two passes, first the stripe or selection fill, then the item's content
 * with the style's own fills switched off.
 */
#include "media/MediaListRowView.h"

#include "uikit/SystemColorManager.h"

#include <QApplication>
#include <QPainter>

void MediaListRowView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? SystemColorManager::systemColorManager().mainColor()
                                            : QColor::fromRgbF(1, 1, 1, stripeAlpha(index.row())));
    // The item's own text and icon on top, without the style's row fill.
    QStyleOptionViewItem content(option);
    // Refills the option from the index, so the changes below must come after it.
    initStyleOption(&content, index);
    content.state &= ~QStyle::State_Selected;
    content.features &= ~QStyleOptionViewItem::Alternate;
    // A cell's own background brush would otherwise cover the fill.
    content.backgroundBrush = Qt::NoBrush;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &content, painter, option.widget);
}
