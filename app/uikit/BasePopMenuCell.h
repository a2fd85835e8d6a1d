#pragma once
// The rows of the pop-up menu: a row that can be chosen (title, optional
// second line and image, check mark, dimming, hover highlight) and a group
// header (title and separator line). Both also answer, without a view, how
// large they will be.

#include <QSizeF>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QLabel;

class BasePopMenuCell : public QWidget {
    Q_OBJECT
public:
    explicit BasePopMenuCell(QWidget* parent = nullptr);
    static BasePopMenuCell* cell() { return new BasePopMenuCell; }

    static QSizeF sizeForTitle(const QString& title, const QString& subTitle = {}, bool needImage = false,
                               float maxWidth = 400);

    QVariantMap data;
    qint64 groupIndex = -1;
    float maxWidth = 400;
    std::function<void(BasePopMenuCell*)> hander;

    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setSubTitle(const QString& subTitle);
    QString subTitle() const { return subTitle_; }
    void setMarkImage(const QString& name);
    QString markImage() const { return markImage_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    void setEditEnable(bool enable);
    bool editEnable() const { return editEnable_; }
    bool isHighlighted() const { return highlighted_; }

    // The click on the row: an enabled row shows its check mark and reports.
    void toggleAction();
    // Lights the row when the pointer is over it (and the row may be chosen).
    void updateHover();

    QLabel* titleLbl() const { return titleLbl_; }
    QLabel* subTitleLbl() const { return subTitleLbl_; }
    QLabel* toggleIV() const { return toggleIV_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_, subTitle_, markImage_;
    bool selected_ = false;
    bool editEnable_ = true;
    bool highlighted_ = false;
    QLabel* titleLbl_;
    QLabel* subTitleLbl_;
    QLabel* toggleIV_;
    QLabel* markIV_;
};

class BasePopMenuTopCell : public QWidget {
    Q_OBJECT
public:
    explicit BasePopMenuTopCell(QWidget* parent = nullptr);
    static BasePopMenuTopCell* cell() { return new BasePopMenuTopCell; }

    static float widthForTitle(const QString& title, float maxWidth = 400);

    QVariantMap data;
    float maxWidth = 400;

    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setDisableSepLine(bool disable);
    bool disableSepLine() const { return disableSepLine_; }
    void setEditEnable(bool enable);
    bool editEnable() const { return editEnable_; }
    QWidget* singleLine() const { return singleLine_; }

private:
    QString title_;
    bool disableSepLine_ = false;
    bool editEnable_ = true;
    QLabel* titleLbl_;
    QWidget* singleLine_;
};
