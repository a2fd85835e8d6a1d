#pragma once
// The engine's context-menu builder: a menu "Contextual Menu" of rows made
// from item dictionaries, with spacer and separator rows, popped up for a
// view. A chosen row closes the menu and is reported through `clickHandle`;
// the closing is reported once more with no item, then through
// `disapperHandle`. A builder may be shown again: it keeps one bottom spacer
// row, and no row stays lit from an earlier showing.

#include "Core/Project/VEContextMenu.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMouseEvent;
class QPoint;
class QWidget;
class VEFileRightMenuView;

class VECustomMenu : public QObject {
    Q_OBJECT
public:
    using ClickHandle = std::function<void(VECustomMenu*, const std::optional<QVariantMap>& item)>;
    using DisappearHandle = std::function<void()>;
    // The action number of the chosen row of an engine menu.
    using ActionHandle = std::function<void(int menuAction)>;

    static const QString kItemIconImgKey;       // "ItemIconImgKey"
    static const QString kItemSubMenuTitlesKey; // "ItemSubMenuTitlesKey"

    VECustomMenu();
    ~VECustomMenu() override;
    static std::unique_ptr<VECustomMenu> menu();

    QMenu* fileRightMenu() const { return m_menu; }
    const QVariantList& itemDicts() const { return m_itemDicts; }
    void setClickHandle(ClickHandle handle) { m_clickHandle = std::move(handle); }
    void setDisapperHandle(DisappearHandle handle) { m_disappearHandle = std::move(handle); }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double value) { m_maxWidth = value; }

    void clearAllItems();
    void addMenuItemWithDict(const QVariantMap& dict);
    void addSepline();
    // Clears the builder and fills it with the groups of an engine menu, a
    // separator between two groups.
    void addContextMenu(const VEContextMenu& contextMenu);

    // At the rectangle's origin, given in the view's window with the origin at
    // the bottom left.
    void showWithRect(const QRectF& rect, QWidget* view);
    // At the event's place in the view (the view's top-left corner when there is no event).
    void popUpWithEvent(QMouseEvent* event, QWidget* view);
    // Fills the builder with an engine menu and pops it up; the chosen row's
    // action number goes to `completion`. A closing without a choice reports nothing.
    void popUpContextMenu(const VEContextMenu& contextMenu, QMouseEvent* event, QWidget* view,
                          ActionHandle completion);

    static QVariantMap itemWithTitle(const QString& title, bool editEnabled, unsigned actionType);
    static QVariantMap itemWithTitle(const std::optional<QString>& title, const std::optional<QString>& iconImg,
                                     bool editEnabled, const QVariantList& subMenuTitleArr, unsigned actionType);

    // The rows made since the last clearing, in the order they were added
    // (spacers and separators left out).
    QList<VEFileRightMenuView*> rows() const;
    // The spacer and separator rows of the main menu.
    int fillerRowCount() const;

private:
    QAction* addFiller(int height);
    void addBottomSpacer();
    VEFileRightMenuView* addRow(QMenu* menu, const QVariantMap& dict);
    void popUpAt(const QPoint& globalPos);
    void itemClicked(VEFileRightMenuView* row);
    void menuDidClose();
    void resetRows();

    QPointer<QMenu> m_menu;
    QVariantList m_itemDicts;
    QList<QPointer<VEFileRightMenuView>> m_rows;
    QAction* m_bottomSpacer = nullptr;
    int m_fillers = 0;
    ClickHandle m_clickHandle;
    DisappearHandle m_disappearHandle;
    double m_maxWidth = 0;
};
