#include "uikit/FileRightMenuView.h"

#include "uikit/SystemFontManager.h"

FileRightMenuView::FileRightMenuView(const void* menu, QWidget* parent)
    : ui::ContextMenuRow(menu, uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal),
                         parent)
{
}

void FileRightMenuView::setClickHandle(std::function<void(FileRightMenuView*, const QVariant& actionType)> handle)
{
    if (!handle) {
        ui::ContextMenuRow::setClickHandle(nullptr);
        return;
    }
    ui::ContextMenuRow::setClickHandle([handle](ui::ContextMenuRow* row, const QVariant& actionType) {
        handle(static_cast<FileRightMenuView*>(row), actionType);
    });
}
