#pragma once
// The application's own drop-down menu: a frameless pop-up holding one column
// of rows built from item dictionaries, optionally grouped under headers;
// within a group (and among the ungrouped rows) one row carries the check
// mark. A choice is reported with the menu, the group index (-1 for an
// ungrouped row) and the row's text; the menu does not close by itself.
// Only one menu shows at a time.

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class BasePopMenuCell;
class QScrollArea;
class QVBoxLayout;

class PopMenu : public QWidget {
    Q_OBJECT
public:
    using Complention = std::function<void(PopMenu*, qint64 groupIndex, const QString& title)>;

    PopMenu();
    ~PopMenu() override;

    static std::unique_ptr<PopMenu> menu();
    static PopMenu* currentMenu();

    void setItems(const QVariantList& items);
    const QVariantList& items() const { return items_; }
    const QVariantList& showItems() const { return showItems_; }
    float showWidth() const { return showWidth_; }
    float showHeight() const { return showHeight_; }

    void setComplention(Complention complention) { complention_ = std::move(complention); }
    void setHiddenHander(std::function<void(PopMenu*)> hander) { hiddenHander_ = std::move(hander); }
    void setMaxWidth(float width) { maxWidth_ = width; }
    float maxWidth() const { return maxWidth_; }
    void setMaxHeight(float height) { maxHeight_ = height; }
    float maxHeight() const { return maxHeight_; }
    void setNeedCover(bool cover) { needCover_ = cover; }
    bool needCover() const { return needCover_; }
    void setEditEnable(bool enable);
    bool editEnable() const { return editEnable_; }
    void setItemWithTitle(const QString& title, bool enabled);

    void showInView(QWidget* view);
    void hidden();
    // Shows or hides the menu; hiding runs the hidden handler.
    void setIsVisible(bool visible);

    quint64 indexOfSelectedForGroup(quint64 group) const;
    qint64 groupIndexForItem(const QVariantMap& entry) const;
    QSizeF sizeForItem(const QVariantMap& entry) const;
    // The height of a row of the display list.
    double heightOfRow(int row) const;

    // The row views made so far, by row.
    QWidget* viewForRow(int row);
    QWidget* parentView() const { return parentView_; }

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    void choose(BasePopMenuCell* cell);

    QVariantList items_;
    QVariantList showItems_;
    std::map<int, QWidget*> showViews_;
    float showWidth_ = 0;
    float showHeight_ = 11;
    float maxWidth_ = 400;
    float maxHeight_ = 400;
    bool needCover_ = false;
    bool editEnable_ = true;
    Complention complention_;
    std::function<void(PopMenu*)> hiddenHander_;
    QPointer<QWidget> parentView_;
    QScrollArea* tableView_;
    QWidget* rowsView_;
    QVBoxLayout* rowsLayout_;
};
