#pragma once
// The engine's own pop-up menu: a frameless pop-up window listing rows built
// from item dictionaries, optionally under group headers. Each list (the
// ungrouped rows, and each group) keeps one checked row; disabled rows are
// dimmed; a choice is reported with the menu, the group index (-1 for an
// ungrouped row) and the row's title, and the menu stays open until its owner
// hides it. A press outside closes it, as a pop-up; at most one engine
// pop-up menu shows at a time.

#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QScrollArea;
class QVBoxLayout;
class VEBasePopMenuCell;

class VEPopMenu : public QWidget {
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

    // Item and group dictionaries (the shared menu-entry keys).
    static QVariantMap itemForTitle(const QString& title, const QString& subTitle = {}, bool check = false,
                                    bool lock = false, const QString& image = {}, bool enabled = true);
    static QVariantMap groupForGroupTitle(const QString& title, const QVariantList& items, const QString& btnImage = {});

    void setItems(const QVariantList& items);
    const QVariantList& items() const { return m_items; }
    const QVariantList& showItems() const { return m_showItems; }
    float showWidth() const { return m_showWidth; }
    float showHeight() const { return m_showHeight; }
    float maxWidth() const { return m_maxWidth; }
    void setMaxWidth(float width) { m_maxWidth = width; }
    float maxHeight() const { return m_maxHeight; }
    void setMaxHeight(float height) { m_maxHeight = height; }
    bool needCover() const { return m_needCover; }
    void setNeedCover(bool cover) { m_needCover = cover; }
    bool editEnable() const { return m_editEnable; }
    void setEditEnable(bool enable);
    void setItemWithTitle(const QString& title, bool enabled);
    void setComplention(Complention complention) { m_complention = std::move(complention); }
    void setHiddenHander(HiddenHander hander) { m_hiddenHander = std::move(hander); }
    QWidget* parentView() const { return m_parentView; }

    // Places the menu under the view (over it when there is no room below)
    // and shows it.
    void showInView(QWidget* view);
    void hidden();
    // Hiding tells the hidden handler.
    void setIsVisible(bool visible);

    int64_t groupIndexForItem(const QVariantMap& entry) const;
    uint64_t indexOfSelectedForGroup(uint64_t group) const;
    QSizeF sizeForItem(const QVariantMap& entry) const;
    double heightOfRow(int row) const;
    // The row view of a row of `showItems`.
    QWidget* viewForRow(int row);

    // Where a menu of the size goes for a view rectangle `v` on a screen whose
    // visible frame is `s` (bottom-left screen coordinates); `cover` is the
    // offset that lays the first row over the view (0 for none).
    static QRectF frameForView(const QRectF& v, const QRectF& s, double showWidth, double showHeight, double cover);

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    void choose(VEBasePopMenuCell* cell);
    void layoutTable();

    QVariantList m_items;
    QVariantList m_showItems;
    std::map<int, QWidget*> m_showViews;
    float m_maxWidth = 400;
    float m_maxHeight = 400;
    float m_showWidth = 0;
    float m_showHeight = 11;
    bool m_needCover = false;
    bool m_editEnable = true;
    Complention m_complention;
    HiddenHander m_hiddenHander;
    QPointer<QWidget> m_parentView;
    QScrollArea* m_tableView;
    QWidget* m_rowsView;
    QVBoxLayout* m_rowsLayout;
    QColor m_background;
};
