#pragma once
// A colour well: shows a colour (a clear one as a struck-through box) and,
// on a click, pops up a swatch row beside itself; a second click, a scroll of
// the inspector or `hidePopup` closes it, and a closed pop-up no longer hears
// from the shared colour picker. A picked colour is taken by the well first
// and then handed to the callback.

#include <QColor>
#include <QWidget>

#include <functional>

class EditColorListView;
class QPushButton;

class Text_ColorEditView : public QWidget {
    Q_OBJECT
public:
    explicit Text_ColorEditView(QWidget* parent = nullptr);
    ~Text_ColorEditView() override;

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setEnabled(bool enabled);
    bool isWellEnabled() const { return enabled_; }
    void setSelectHandle(std::function<void(const QColor&)> handle) { selectHandle_ = std::move(handle); }

    // In direct mode a click opens the shared colour picker at once, and each
    // colour picked there is taken and handed to the callback.
    void setDirectShowColorPanel(bool direct) { directShowColorPanel_ = direct; }
    void togglePopup();
    void hidePopup();
    bool isPopupShown() const;
    EditColorListView* colorListView() const { return colorListView_; }
    QPushButton* colorBtn() const { return colorBtn_; }

private:
    void picked(const QColor& color);
    void applyLook();

    QColor color_ = Qt::white;
    bool enabled_ = true;
    bool directShowColorPanel_ = false;
    std::function<void(const QColor&)> selectHandle_;
    QPushButton* colorBtn_;
    QWidget* popup_ = nullptr;
    EditColorListView* colorListView_ = nullptr;
};
