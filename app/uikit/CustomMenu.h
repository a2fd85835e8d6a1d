#pragma once
// The application's dark context menu: rows built from item dictionaries
// (the same entries as the engine's context menus), spacer rows at the top
// and bottom, separators, and one level of sub-menu. A choice reports the
// item, then the closing reports no item and the disappear handler runs;
// a dismissal reports only the last two.

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QWidgetAction>

#include <functional>
#include <memory>
#include <optional>

class FileRightMenuView;
class QMouseEvent;
class QWidget;

class CustomMenu : public QObject {
    Q_OBJECT
public:
    using ClickHandle = std::function<void(CustomMenu*, const std::optional<QVariantMap>& item)>;

    CustomMenu();
    ~CustomMenu() override;
    static std::unique_ptr<CustomMenu> menu();

    // The item builders, shared with the engine's menus.
    static QVariantMap itemWithTitle(const QString& title, bool editEnabled, unsigned actionType);
    static QVariantMap itemWithTitle(const std::optional<QString>& title, const std::optional<QString>& iconImg,
                                     bool editEnabled, const QVariantList& subMenuTitleArr, unsigned actionType);

    void clearAllItems();
    void addMenuItemWithDict(const QVariantMap& dict);
    void addSepline();
    void popUpWithEvent(QMouseEvent* event, QWidget* view);
    // At the rectangle's origin, given y up in the view's window.
    void showWithRect(const QRectF& rect, QWidget* view);

    QMenu* fileRightMenu() const { return fileRightMenu_; }
    const QVariantList& itemDicts() const { return itemDicts_; }
    void setClickHandle(ClickHandle handle) { clickHandle_ = std::move(handle); }
    void setDisapperHandle(std::function<void()> handle) { disapperHandle_ = std::move(handle); }

    // The rows in menu order (spacers and separators left out), sub-menu rows after their parent's.
    QList<FileRightMenuView*> rows() const;

private:
    FileRightMenuView* addRow(QMenu* menu, const QVariantMap& dict);
    void addBottomSpacer();
    void rowClicked(FileRightMenuView* row);
    void menuDidClose();

    QPointer<QMenu> fileRightMenu_;
    QVariantList itemDicts_;
    ClickHandle clickHandle_;
    std::function<void()> disapperHandle_;
    QPointer<QWidgetAction> bottomSpacer_;
    QList<QPointer<FileRightMenuView>> rows_;
};
