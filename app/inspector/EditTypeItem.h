#pragma once
// One button of the inspector's tab bar: a localized title or an icon for its
// tab number, drawn as selected only when its bar holds two or more tabs.

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

class EditTypeItem : public QWidget {
    Q_OBJECT
public:
    explicit EditTypeItem(QWidget* parent = nullptr);

    void setTypesArr(std::vector<unsigned> types) { typesArr_ = std::move(types); }
    const std::vector<unsigned>& typesArr() const { return typesArr_; }
    void setType(unsigned type);
    unsigned type() const { return type_; }
    void setIsSelected(bool selected);
    bool isSelected() const { return isSelected_; }
    void setSelectedHandle(std::function<void(EditTypeItem*)> handle) { selectedHandle_ = std::move(handle); }

    // Localized title, or empty for an icon tab.
    static QString stringFromType(unsigned type);
    // Image names, or empty.
    static QString imageNameFromType(unsigned type);
    static QString selectImageNameFromType(unsigned type);

    QLabel* titleField() const { return titleField_; }
    QLabel* iconImg() const { return iconImg_; }
    QPushButton* contendBtn() const { return contendBtn_; }
    // The image name the icon shows now, empty when none.
    const QString& shownImageName() const { return shownImageName_; }

    void typeItemClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showIcon(const QString& name);
    void placeParts();

    std::vector<unsigned> typesArr_;
    unsigned type_ = 0;
    bool isSelected_ = false;
    std::function<void(EditTypeItem*)> selectedHandle_;
    QLabel* titleField_;
    QLabel* iconImg_;
    QPushButton* contendBtn_;
    QString shownImageName_;
};
