/*
 * Turns an item dictionary into a sized menu row and adapts the base row's click callback to this
 * row type.
 */
#include "Core/Player/VEFileRightMenuView.h"

#include "Core/Player/VEFontConfig.h"

VEFileRightMenuView::VEFileRightMenuView(const void* menu, QWidget* parent)
    : ui::ContextMenuRow(menu, VEFontConfig::fontNamed("SFProText-Regular", 13), parent)
{
}

VEFileRightMenuView* VEFileRightMenuView::view(const QRectF& frame, const QVariantMap& dict, const void* menu,
                                               QWidget* parent)
{
    auto* row = new VEFileRightMenuView(menu, parent);
    // Negative sides count as 0 and fractions are cut: 120.8 by -3 gives 120 by 0.
    const QSize size(std::max(0, int(frame.width())), std::max(0, int(frame.height())));
    row->setMinimumSize(size);
    row->resize(size);
    row->setDict(dict);
    return row;
}

void VEFileRightMenuView::setClickHandle(ClickHandle handle)
{
    // An empty handle is passed on as none; wrapped in the lambda it would throw when called.
    if (!handle) {
        ui::ContextMenuRow::setClickHandle(nullptr);
        return;
    }
    ui::ContextMenuRow::setClickHandle([handle](ui::ContextMenuRow* row, const QVariant& actionType) {
        handle(static_cast<VEFileRightMenuView*>(row), actionType);
    });
}
