#pragma once
// A row of six colour swatches (clear, black, white, red, yellow, blue) and a
// button that opens the shared colour picker. A swatch click or a colour
// picked in the picker goes to the row's callback.

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>

class QPushButton;

class EditColorListView : public QWidget {
    Q_OBJECT
public:
    explicit EditColorListView(QWidget* parent = nullptr);
    ~EditColorListView() override;

    void setColor(const QColor& color) { color_ = color; }
    QColor color() const { return color_; }
    void setSelectHandle(std::function<void(const QColor&)> handle) { selectHandle_ = std::move(handle); }

    // Stops hearing from the shared picker.
    void disconnectColorPanel();

    QPushButton* swatch(int index) const { return colorBtns_[size_t(index)]; }
    QPushButton* selectColorBtn() const { return selectColorBtn_; }
    // The swatch colours, left to right (the first is clear).
    static const std::array<QColor, 6>& swatchColors();

private:
    void selectSwatch(int index);
    void openColorPanel();

    QColor color_;
    std::function<void(const QColor&)> selectHandle_;
    std::array<QPushButton*, 6> colorBtns_{};
    QPushButton* selectColorBtn_;
    QWidget* seplineView_;
};
