#pragma once
// One row of the dark context menu, made from an item dictionary
// ("ItemTitleKey", "ItemIconImgKey", "ItemEditEnableKey",
// "ItemSubMenuTitlesKey", "ItemActionTypeKey"): an optional 16-point icon,
// the title, an arrow when the row has a sub-menu. Enabled rows light up
// under the pointer and report a click; at most one row of a menu (and its
// sub-menu) is lit, except that a row stays lit while the pointer is over a
// row of its own sub-menu.

#include <QVariantMap>
#include <QWidget>

#include <functional>

class QLabel;

class FileRightMenuView : public QWidget {
    Q_OBJECT
public:
    // `menu` groups the rows that tell each other of the highlight.
    explicit FileRightMenuView(const void* menu, QWidget* parent = nullptr);
    ~FileRightMenuView() override;

    void setDict(const QVariantMap& dict);
    const QVariantMap& dict() const { return dict_; }
    void setEditEnabled(bool enabled);
    bool editEnabled() const { return editEnabled_; }
    void setClickHandle(std::function<void(FileRightMenuView*, const QVariant& actionType)> handle)
    {
        clickHandle_ = std::move(handle);
    }
    bool isHighlighted() const { return highlighted_; }

    void clickAction();
    // The pointer moved over the row.
    void mouseMoved();

    QLabel* titleBtn() const { return titleBtn_; }
    QLabel* iconImg() const { return iconImg_; }
    QLabel* arrowBtn() const { return arrowBtn_; }

    static const char* selectedChangedNotification() { return "fileRightMenuViewSelectedChanged"; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

signals:
    void hovered(FileRightMenuView* row);

private:
    void mouseChanged(const QVariantMap& hoveredDict);
    void setLit(bool lit);

    const void* menu_;
    QVariantMap dict_;
    bool editEnabled_ = true;
    bool highlighted_ = false;
    std::function<void(FileRightMenuView*, const QVariant&)> clickHandle_;
    QLabel* titleBtn_;
    QLabel* iconImg_;
    QLabel* arrowBtn_;
};
