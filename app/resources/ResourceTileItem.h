#pragma once
// What every tile of the resource and effect browsers shares: a picture
// frame with the name below, the favourite star and the add button shown on
// hover, the selection border, and the press, drag and double-click
// handling. A tile starts a drag once the pointer has moved far enough from
// the press and carries its payload as pasteboard text.

#include "resources/ResourceDragModel.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

class ResourceTileItem : public QWidget {
public:
    explicit ResourceTileItem(QWidget* parent = nullptr);
    ~ResourceTileItem() override;

    // Drag distance rules of the tiles.
    enum class DragRule {
        AtLeastFive, // 5 points or more on either axis
        MoreThanFive, // more than 5 points on either axis
        Immediate, // any movement
    };

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlight() const { return highlight_; }
    bool isCollected() const { return collected_; }

    QLabel* pictureView() const { return picture_; }
    QLabel* nameLabel() const { return name_; }
    QToolButton* collectBtn() const { return collectBtn_; }
    QToolButton* addBtn() const { return addBtn_; }

    // The grid that hosts the tile selects it on a press.
    std::function<void(ResourceTileItem* tile, Qt::KeyboardModifiers modifiers)> pressHandle;
    // The payload of the last drag started, for the tests' drop targets.
    const std::optional<ResourceDragModel>& lastDragModel() const { return lastDrag_; }

    // The same steps as the pointer's, for tests and the add button's re-entry.
    void simulateEnter() { mouseEntered(); }
    void simulateExit() { mouseExited(); }
    void clickCollect() { collectBtnClicked(); }
    void clickAdd() { addFileBtnClicked(); }
    // True when a drag was started.
    bool simulateDrag(QPointF press, QPointF move);

protected:
    void setDragRule(DragRule rule) { dragRule_ = rule; }
    void setSelectionBorderWidth(int width) { borderWidth_ = width; }
    // The sound and text tiles frame themselves while the pointer is over them.
    void setHoverBorder(bool on) { hoverBorder_ = on; }
    // Star image by state.
    void setIsCollected(bool collected);
    // Removes `id` from the favourites list when it is there, else appends
    // it; sets the star and saves the favourites store.
    void toggleFavourite(QStringList& favourites, const QString& id);
    // Border, star and add button as the hover state asks (`showAdd`: the delegate's answer, none keeps the button).
    void applyHighlight(bool highlight, std::optional<bool> showAdd);

    virtual void mouseEntered() {}
    virtual void mouseExited() {}
    virtual void collectBtnClicked() {}
    virtual void addFileBtnClicked() {}
    virtual void doubleClicked() {}
    // Asked at every drag event, before the distance test.
    virtual void dragEventSeen() {}
    // The payload of a drag that reached the distance at `point` (tile
    // coordinates), or none when this drag may not start.
    virtual std::optional<ResourceDragModel> dragModelAt(QPointF point) { (void)point; return std::nullopt; }
    virtual void dragWillBegin() {}
    virtual void dragDidBegin() {}
    virtual QPixmap dragPixmap();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool farEnough(QPointF point) const;
    bool tryDrag(QPointF point, bool runPlatformDrag);

    QLabel* picture_;
    QWidget* frame_;
    QLabel* name_;
    QToolButton* collectBtn_;
    QToolButton* addBtn_;
    bool selected_ = false;
    bool highlight_ = false;
    bool collected_ = false;
    bool doubleClickPending_ = false;
    bool hoverBorder_ = false;
    int borderWidth_ = 2;
    DragRule dragRule_ = DragRule::MoreThanFive;
    QPointF mouseDownPoint_;
    std::optional<ResourceDragModel> lastDrag_;
};
