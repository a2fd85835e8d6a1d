#pragma once
// The two kinds of row of the pop-up menus (the engine's and the
// application's): a row that can be chosen (title, optional second line and
// picture, check mark, dimming, hover highlight, click) and a group header
// (title under a thin separator line). Both answer, without a view, how large
// they will be, so a menu sizes itself before any row exists.
//
// Main thread only.

#include <QSizeF>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace ui {

class PopMenuRow : public QWidget {
    Q_OBJECT
public:
    using Hander = std::function<void(PopMenuRow*)>;

    // `checkImage` names the picture of the check mark.
    explicit PopMenuRow(const QString& checkImage, QWidget* parent = nullptr);

    // The row size for a title, a second line and a picture within `maxWidth`:
    // 35 high without a second line, whatever the title.
    static QSizeF sizeForTitle(const QString& title, const QString& subTitle = {}, bool needImage = false,
                               double maxWidth = 400);
    // "Helvetica Neue" 14 and 12, or the system font of those sizes.
    static QFont titleFont();
    static QFont subTitleFont();

    QVariantMap data;
    int64_t groupIndex = -1;
    double maxWidth = 400;
    Hander hander;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString subTitle() const { return m_subTitle; }
    // Sets the second line and the row's height for it; the top edge stays.
    void setSubTitle(const QString& subTitle);
    QString markImage() const { return m_markImage; }
    // The picture at the left, by name ("" for none); places the labels.
    void setMarkImage(const QString& name);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool editEnable() const { return m_editEnable; }
    // A disabled row shows at 0.6 and ignores clicks.
    void setEditEnable(bool enable);
    bool isHighlighted() const { return m_highlighted; }

    // The click on the row: an enabled row shows its check mark and reports.
    void toggleAction();
    // Lights the row when the pointer is over it and the row may be chosen.
    void updateHover();

    QLabel* titleLbl() const { return m_titleLbl; }
    QLabel* subTitleLbl() const { return m_subTitleLbl; }
    QLabel* markIV() const { return m_markIV; }
    QLabel* toggleIV() const { return m_toggleIV; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHighlighted(bool on);
    void layoutLabels();

    QString m_title, m_subTitle, m_markImage;
    bool m_selected = false;
    bool m_editEnable = true;
    bool m_highlighted = false;
    QLabel* m_titleLbl;
    QLabel* m_subTitleLbl;
    QLabel* m_markIV;
    QLabel* m_toggleIV;
};

class PopMenuHeader : public QWidget {
    Q_OBJECT
public:
    explicit PopMenuHeader(QWidget* parent = nullptr);

    // The header's width for a title within `maxWidth`; 35 without one.
    static double widthForTitle(const QString& title, double maxWidth = 400);

    QVariantMap data;
    double maxWidth = 400;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool editEnable() const { return m_editEnable; }
    void setEditEnable(bool enable);
    bool disableSepLine() const { return m_disableSepLine; }
    void setDisableSepLine(bool disable);

    QLabel* titleLbl() const { return m_titleLbl; }
    QWidget* singleLine() const { return m_singleLine; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_title;
    bool m_editEnable = true;
    bool m_disableSepLine = false;
    QLabel* m_titleLbl;
    QWidget* m_singleLine;
};

} // namespace ui
