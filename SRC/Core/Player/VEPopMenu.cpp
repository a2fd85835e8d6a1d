/*
 * Adapts the shared pop-up panel to the engine: it supplies the engine's rows and headers, adds a
 * lock mark to the items and hands callbacks the menu under its own type. All menus made here
 * share one slot, given to the panel in the constructor and read by currentMenu. hideEvent empties
 * the slot when the menu in it hides.
 */
#include "Core/Player/VEPopMenu.h"

#include "Core/Player/VEBasePopMenuCell.h"
#include "Core/Player/VEBasePopMenuTopCell.h"

#include "platform/ui/PopMenuEntry.h"

namespace {

// A QPointer becomes null by itself when its menu is destroyed, so the slot does not dangle.
QPointer<ui::PopMenuPanel>& currentSlot()
{
    static QPointer<ui::PopMenuPanel> current;
    return current;
}

const QString kLockKey = QStringLiteral("kMenuItemIsLockKey");

} // namespace

VEPopMenu::VEPopMenu() : ui::PopMenuPanel(currentSlot(), /*headersFollowEditing=*/false)
{
    // The press that closes the menu from outside goes no further, so a click
    // on the selector that opened it closes the menu without reopening it.
    setAttribute(Qt::WA_NoMouseReplay);
}

VEPopMenu::~VEPopMenu() = default;

std::unique_ptr<VEPopMenu> VEPopMenu::menu()
{
    return std::make_unique<VEPopMenu>();
}

VEPopMenu* VEPopMenu::currentMenu()
{
    // The downcast holds because this slot is handed to the panel by the VEPopMenu constructor
    // alone.
    return static_cast<VEPopMenu*>(currentSlot().data());
}

std::unique_ptr<VEPopMenu> VEPopMenu::popMenuInView(QWidget* view, const QVariantList& items, Complention complention)
{
    auto menu = VEPopMenu::menu();
    menu->setItems(items);
    menu->setComplention(std::move(complention));
    menu->showInView(view);
    // The caller owns the shown menu; letting the pointer go destroys it.
    return menu;
}

QVariantMap VEPopMenu::itemForTitle(const QString& title, const QString& subTitle, bool check, bool lock,
                                    const QString& image, bool enabled)
{
    QVariantMap item = ui::popmenu::itemForTitle(title, subTitle, check, enabled, image);
    item.insert(kLockKey, lock);
    return item;
}

QVariantMap VEPopMenu::groupForGroupTitle(const QString& title, const QVariantList& items, const QString& btnImage)
{
    return ui::popmenu::groupForGroupTitle(title, items, btnImage);
}

void VEPopMenu::setComplention(Complention complention)
{
    // An empty function must be passed on as null: wrapped in the lambda it would look set, and
    // calling it would throw.
    if (!complention) {
        ui::PopMenuPanel::setComplention(nullptr);
        return;
    }
    ui::PopMenuPanel::setComplention([complention](ui::PopMenuPanel* menu, int64_t group, const QString& title) {
        complention(static_cast<VEPopMenu*>(menu), group, title);
    });
}

void VEPopMenu::setHiddenHander(HiddenHander hander)
{
    if (!hander) {
        ui::PopMenuPanel::setHiddenHander(nullptr);
        return;
    }
    ui::PopMenuPanel::setHiddenHander([hander](ui::PopMenuPanel* menu) { hander(static_cast<VEPopMenu*>(menu)); });
}

ui::PopMenuRow* VEPopMenu::makeRow()
{
    return VEBasePopMenuCell::cell();
}

ui::PopMenuHeader* VEPopMenu::makeHeader()
{
    return VEBasePopMenuTopCell::cell();
}

void VEPopMenu::hideEvent(QHideEvent* event)
{
    ui::PopMenuPanel::hideEvent(event);
    // Compared first, because another menu may already have taken the slot, and that entry must
    // stay.
    if (currentSlot() == this)
        currentSlot() = nullptr;
}
