#pragma once
// One row of the dark context menu, made from an item dictionary
// ("ItemTitleKey", "ItemIconImgKey", "ItemEditEnableKey",
// "ItemSubMenuTitlesKey", "ItemActionTypeKey"): an optional 16-point icon,
// the title, an arrow when the row has a sub-menu. Enabled rows light up
// under the pointer and report a click; at most one row of a menu (and its
// sub-menu) is lit, except that a row stays lit while the pointer is over a
// row of its own sub-menu. The row is the platform's context-menu row, which
// the engine's rows share.

#include "platform/ui/ContextMenuRow.h"

#include <functional>

class FileRightMenuView : public ui::ContextMenuRow {
    Q_OBJECT
public:
    // `menu` groups the rows that tell each other of the highlight.
    explicit FileRightMenuView(const void* menu, QWidget* parent = nullptr);

    void setClickHandle(std::function<void(FileRightMenuView*, const QVariant& actionType)> handle);

    static const char* selectedChangedNotification() { return "fileRightMenuViewSelectedChanged"; }
};
