#pragma once
// The engine's own pop-up menu: a frameless pop-up window listing rows built
// from item dictionaries, optionally under group headers. Each list (the
// ungrouped rows, and each group) keeps one checked row; disabled rows are
// dimmed; a choice is reported with the menu, the group index (-1 for an
// ungrouped row) and the row's title, and the menu stays open until its owner
// hides it. A press outside closes it, as a pop-up; at most one engine
// pop-up menu shows at a time. The body is the platform's pop-up menu, which
// the application's menu shares.

#include "platform/ui/PopMenuPanel.h"

#include <functional>
#include <memory>

class VEPopMenu : public ui::PopMenuPanel {
    Q_OBJECT
public:
    using Complention = std::function<void(VEPopMenu*, int64_t groupIndex, const QString& title)>;
    using HiddenHander = std::function<void(VEPopMenu*)>;

    VEPopMenu();
    ~VEPopMenu() override;

    // A new hidden menu.
    static std::unique_ptr<VEPopMenu> menu();
    // The engine pop-up menu showing now, if any.
    static VEPopMenu* currentMenu();
    static std::unique_ptr<VEPopMenu> popMenuInView(QWidget* view, const QVariantList& items, Complention complention);

    // Item and group dictionaries (the shared menu-entry keys, and the lock mark).
    static QVariantMap itemForTitle(const QString& title, const QString& subTitle = {}, bool check = false,
                                    bool lock = false, const QString& image = {}, bool enabled = true);
    static QVariantMap groupForGroupTitle(const QString& title, const QVariantList& items, const QString& btnImage = {});

    void setComplention(Complention complention);
    void setHiddenHander(HiddenHander hander);

protected:
    ui::PopMenuRow* makeRow() override;
    ui::PopMenuHeader* makeHeader() override;
    // A menu that closed itself (a press outside) is no longer the one shown.
    void hideEvent(QHideEvent* event) override;
};
