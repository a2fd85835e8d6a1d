#pragma once
// The body of the pop-up menus (the engine's and the application's): a
// frameless pop-up holding one column of rows built from the shared entry
// dictionaries (platform/ui/PopMenuEntry.h), optionally under group headers.
// Within a group, and among the ungrouped rows, one row carries the check
// mark. A choice is reported with the menu, the group index (-1 for an
// ungrouped row) and the row's title; the menu stays open until its owner
// hides it. Each kind of menu keeps its own "menu shown now" slot, and
// showing one hides the other of its kind.
//
// Main thread only.

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

class QScrollArea;
class QVBoxLayout;

namespace ui {

class PopMenuHeader;
class PopMenuRow;

class PopMenuPanel : public QWidget {
    Q_OBJECT
public:
    using Complention = std::function<void(PopMenuPanel*, int64_t groupIndex, const QString& title)>;
    using HiddenHander = std::function<void(PopMenuPanel*)>;

    // `currentSlot` is the kind's record of the menu shown now; it outlives
    // every menu. `headersFollowEditing`: switching editing on lights the
    // group headers too (else a header, having no enabled flag, stays dim).
    PopMenuPanel(QPointer<PopMenuPanel>& currentSlot, bool headersFollowEditing);
    ~PopMenuPanel() override;

    void setItems(const QVariantList& items);
    const QVariantList& items() const { return m_items; }
    // The rows: every top-level entry and, after a group, its rows.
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
    // Rows made so far with that title and an enabled entry take the flag; the entries stay.
    void setItemWithTitle(const QString& title, bool enabled);
    void setComplention(Complention complention) { m_complention = std::move(complention); }
    void setHiddenHander(HiddenHander hander) { m_hiddenHander = std::move(hander); }
    QWidget* parentView() const { return m_parentView; }

    // Places the menu under the view (over it when there is no room below) and
    // shows it; nothing for no view.
    void showInView(QWidget* view);
    // Hides the menu (telling the hidden handler, shown or not) and empties the slot.
    void hidden();
    // Showing repaints the panel in its shown colour; hiding tells the hidden handler.
    void setIsVisible(bool visible);

    int64_t groupIndexForItem(const QVariantMap& entry) const;
    uint64_t indexOfSelectedForGroup(uint64_t group) const;
    QSizeF sizeForItem(const QVariantMap& entry) const;
    double heightOfRow(int row) const;
    // The row view of a row of `showItems`, made on first use.
    QWidget* viewForRow(int row);

    // Where a menu of the size goes for a view rectangle `v` on a screen whose
    // visible frame is `s` (bottom-left screen coordinates); `cover` is the
    // offset that lays the first row over the view (0 for none).
    static QRectF frameForView(const QRectF& v, const QRectF& s, double showWidth, double showHeight, double cover);

protected:
    // The rows of the kind.
    virtual PopMenuRow* makeRow() = 0;
    virtual PopMenuHeader* makeHeader() = 0;

    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    void choose(PopMenuRow* row);
    void layoutTable();

    QPointer<PopMenuPanel>& m_currentSlot;
    const bool m_headersFollowEditing;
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

} // namespace ui
