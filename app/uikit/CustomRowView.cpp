#include "uikit/CustomRowView.h"

#include "uikit/SystemColorManager.h"

#include <QPainter>

void CustomRowView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    if (opt.state & QStyle::State_Selected) {
        painter->fillRect(opt.rect, SystemColorManager::systemColorManager().mainColor());
        opt.state &= ~QStyle::State_Selected;
    }
    QStyledItemDelegate::paint(painter, opt, index);
}
