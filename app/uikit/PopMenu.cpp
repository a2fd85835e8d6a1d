/*
 * Adapts the shared pop-up panel to the application's own types: it gives the base one slot for
 * the current menu, supplies the row and header cells, and wraps the callbacks so that they
 * receive a PopMenu. The casts down rest on that slot being handed on only by the constructor
 * here.
 */
#include "uikit/PopMenu.h"

#include "uikit/BasePopMenuCell.h"

namespace {

QPointer<ui::PopMenuPanel>& currentSlot()
{
    static QPointer<ui::PopMenuPanel> current;
    return current;
}

} // namespace

PopMenu::PopMenu() : ui::PopMenuPanel(currentSlot(), /*headersFollowEditing=*/true) {}

PopMenu::~PopMenu() = default;

std::unique_ptr<PopMenu> PopMenu::menu()
{
    return std::make_unique<PopMenu>();
}

PopMenu* PopMenu::currentMenu()
{
    return static_cast<PopMenu*>(currentSlot().data());
}

void PopMenu::setComplention(Complention complention)
{
    // An empty function goes on as null; wrapped in the lambda it would look set and throw when
    // called.
    if (!complention) {
        ui::PopMenuPanel::setComplention(nullptr);
        return;
    }
    ui::PopMenuPanel::setComplention([complention](ui::PopMenuPanel* menu, int64_t group, const QString& title) {
        complention(static_cast<PopMenu*>(menu), qint64(group), title);
    });
}

void PopMenu::setHiddenHander(std::function<void(PopMenu*)> hander)
{
    if (!hander) {
        ui::PopMenuPanel::setHiddenHander(nullptr);
        return;
    }
    ui::PopMenuPanel::setHiddenHander([hander](ui::PopMenuPanel* menu) { hander(static_cast<PopMenu*>(menu)); });
}

ui::PopMenuRow* PopMenu::makeRow()
{
    return BasePopMenuCell::cell();
}

ui::PopMenuHeader* PopMenu::makeHeader()
{
    return BasePopMenuTopCell::cell();
}
