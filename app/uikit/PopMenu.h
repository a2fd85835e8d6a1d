#pragma once
// The application's own drop-down menu: a frameless pop-up holding one column
// of rows built from item dictionaries, optionally grouped under headers;
// within a group (and among the ungrouped rows) one row carries the check
// mark. A choice is reported with the menu, the group index (-1 for an
// ungrouped row) and the row's text; the menu does not close by itself.
// Only one menu shows at a time. The body is the platform's pop-up menu,
// which the engine's menu shares.

#include "platform/ui/PopMenuPanel.h"

#include <functional>
#include <memory>

class PopMenu : public ui::PopMenuPanel {
    Q_OBJECT
public:
    using Complention = std::function<void(PopMenu*, qint64 groupIndex, const QString& title)>;

    PopMenu();
    ~PopMenu() override;

    static std::unique_ptr<PopMenu> menu();
    static PopMenu* currentMenu();

    void setComplention(Complention complention);
    void setHiddenHander(std::function<void(PopMenu*)> hander);

protected:
    ui::PopMenuRow* makeRow() override;
    ui::PopMenuHeader* makeHeader() override;
};
