#pragma once
// The application's drop-down choice control: a rounded box showing the
// current choice and an arrow; a click opens a pop-up menu with one row per
// choice and the current one checked; choosing closes the menu, shows the
// choice and reports its index. With the keyboard it is a stop of the
// window's Tab chain and changes as a combo box does: Up and Page Up go to
// the choice before, Down and Page Down to the one after, Home and End to
// the first and last, and a typed text goes to the next choice that starts
// with it (letters typed quickly one after another make one text); Space,
// F4 and Alt+Down open the menu. Each change reports its index as a choice
// in the menu does.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PopMenu;
class QLabel;
class QPushButton;

class BasePopView : public QWidget {
    Q_OBJECT
public:
    explicit BasePopView(QWidget* parent = nullptr);
    ~BasePopView() override;

    static BasePopView* openPopView();

    void setItems(const QStringList& items);
    const QStringList& items() const { return items_; }
    void setSubItems(const QStringList& subItems);
    void setImages(const QStringList& images);
    void setIndexOfSelected(quint64 index);
    quint64 indexOfSelected() const { return indexOfSelected_; }
    void setPlaceHoldString(const QString& text) { placeHoldString_ = text; }
    void setHander(std::function<void(quint64 index)> hander) { hander_ = std::move(hander); }
    void setDisapperHandle(std::function<void(bool closed)> handle) { disapperHandle_ = std::move(handle); }
    void setMaxWidth(float width) { maxWidth_ = width; }
    void setMaxHeight(float height) { maxHeight_ = height; }
    void setNeedCover(bool cover) { needCover_ = cover; }
    void setEditEnable(bool enable);
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setBoardColor(const QColor& color);
    QColor boardColor() const { return boardColor_; }
    void setTitle(const QString& title);
    QString title() const;

    // Opens the menu, or closes it when it is open.
    void itemAction();
    // Closes an open menu.
    void reset();

    PopMenu* popMenu() const { return popMenu_.get(); }
    QPushButton* btn() const { return btn_; }
    QLabel* titleLbl() const { return titleLbl_; }
    QLabel* selectIV() const { return selectIV_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyBoxStyle();
    // Selects the choice and reports it, unless it is the one selected.
    void chooseByKey(quint64 index);
    // The choice a typed text leads to, from the one selected; none when no choice starts with it.
    std::optional<quint64> searchedIndex(const QString& typed, quint64 typedAt);

    QStringList items_, subItems_, images_;
    quint64 indexOfSelected_ = 0;
    QString placeHoldString_;
    std::function<void(quint64)> hander_;
    std::function<void(bool)> disapperHandle_;
    float maxWidth_ = 400;
    float maxHeight_ = 400;
    bool needCover_ = false;
    bool editEnable_ = true;
    bool enabled_ = true;
    QColor boardColor_ = Qt::transparent;
    QString searched_;
    quint64 searchedAt_ = 0;
    std::unique_ptr<PopMenu> popMenu_;
    QWidget* contentView_;
    QLabel* titleLbl_;
    QLabel* selectIV_;
    QPushButton* btn_;
};
