#pragma once
// One item row of the engine pop-up menu: an optional picture at the left,
// the title with an optional smaller second line, and a check mark while
// selected. Disabled rows show at 0.6 opacity and ignore clicks; an enabled
// row under the pointer lights up in the engine's main colour.

#include <QVariantMap>
#include <QWidget>

#include <functional>

class QLabel;

class VEBasePopMenuCell : public QWidget {
    Q_OBJECT
public:
    using Hander = std::function<void(VEBasePopMenuCell*)>;

    explicit VEBasePopMenuCell(QWidget* parent = nullptr);
    static VEBasePopMenuCell* cell() { return new VEBasePopMenuCell; }

    // The row size for a title, a second line and a picture within `maxWidth`.
    static QSizeF sizeForTitle(const QString& title, const QString& subTitle = {}, bool needImage = false,
                               double maxWidth = 400);
    // The fonts of the two lines: "Helvetica Neue" 14 and 12, or the system font.
    static QFont titleFont();
    static QFont subTitleFont();

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString subTitle() const { return m_subTitle; }
    void setSubTitle(const QString& subTitle);
    QString markImage() const { return m_markImage; }
    void setMarkImage(const QString& name);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool editEnable() const { return m_editEnable; }
    void setEditEnable(bool enable);
    double maxWidth = 400;
    QVariantMap data;
    int64_t groupIndex = -1;
    Hander hander;

    QLabel* titleLbl() const { return m_titleLbl; }
    QLabel* subTitleLbl() const { return m_subTitleLbl; }
    QLabel* markIV() const { return m_markIV; }
    QLabel* toggleIV() const { return m_toggleIV; }
    bool isHighlighted() const { return m_highlighted; }
    // Lights the row for where the pointer is now.
    void updateHover();
    // A click as the menu delivers it; a disabled row ignores it.
    void performClick();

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
