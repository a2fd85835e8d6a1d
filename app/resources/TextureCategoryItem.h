#pragma once
// One tab of the sticker browser's category bar: the localized category
// name, underlined in the main colour while chosen.

#include <QWidget>

#include <functional>

class QLabel;

class TextureCategoryItem : public QWidget {
public:
    explicit TextureCategoryItem(const QRect& frame, QWidget* parent = nullptr);

    const QString& categoryName() const { return categoryName_; }
    void setCategoryName(const QString& name);
    bool isSelected() const { return selected_; }
    void setIsSelected(bool selected);
    std::function<void(TextureCategoryItem* item)> clickHandle;
    void typeItemClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString categoryName_;
    bool selected_ = false;
    QLabel* titleField_;
    QWidget* lineImg_;
};
