#pragma once
// One tile of the mosaic panel: a thumbnail of its mosaic type with the
// type's name, drawn with a border in the main colour while selected.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class MosaicItemView : public QWidget {
    Q_OBJECT
public:
    explicit MosaicItemView(QWidget* parent = nullptr);

    // Names the tile and asks for its thumbnail.
    void setMosaicType(int32_t type);
    int32_t mosaicType() const { return mosaicType_; }
    void setIsMosaicSelected(bool selected);
    bool isMosaicSelected() const { return isMosaicSelected_; }
    void setSelectHandle(std::function<void(MosaicItemView*)> handle) { selectHandle_ = std::move(handle); }

    // The localised name of a tile's type.
    static QString nameOfType(int32_t type);

    QLabel* nameLbl() const { return nameLbl_; }
    QLabel* mosaicImg() const { return mosaicImg_; }
    QPushButton* selectBtn() const { return selectBtn_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyBorder();

    int32_t mosaicType_ = 0;
    bool isMosaicSelected_ = false;
    std::function<void(MosaicItemView*)> selectHandle_;
    QLabel* mosaicImg_;
    QLabel* nameLbl_;
    QPushButton* selectBtn_;
};
