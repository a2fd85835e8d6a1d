#pragma once
// One row of the engine's context menus, made from an item dictionary
// ("ItemTitleKey", "ItemIconImgKey", "ItemEditEnableKey",
// "ItemSubMenuTitlesKey", "ItemActionTypeKey"): an optional 16-point icon,
// the title in the engine's "SFProText-Regular" 13, and an arrow when the item
// has a sub-menu. Enabled rows report a click with the item's action type;
// disabled rows ignore clicks. The row is the platform's context-menu row,
// which the application's rows share.

#include "platform/ui/ContextMenuRow.h"

#include <functional>

class VEFileRightMenuView : public ui::ContextMenuRow {
    Q_OBJECT
public:
    using ClickHandle = std::function<void(VEFileRightMenuView*, const QVariant& actionType)>;

    // `menu` scopes the highlight notification to the rows of one menu (none: every row hears it).
    explicit VEFileRightMenuView(const void* menu = nullptr, QWidget* parent = nullptr);

    // A row of the frame's size showing the dictionary.
    static VEFileRightMenuView* view(const QRectF& frame, const QVariantMap& dict, const void* menu = nullptr,
                                     QWidget* parent = nullptr);

    bool isEditEnabled() const { return editEnabled(); }
    void setClickHandle(ClickHandle handle);
    void performClick() { clickAction(); }
};
