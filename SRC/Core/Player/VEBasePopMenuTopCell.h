#pragma once
// The header row of a group in the engine pop-up menu: the group's title
// under a thin separator line, which the first group hides.

#include <QVariantMap>
#include <QWidget>

class QLabel;

class VEBasePopMenuTopCell : public QWidget {
    Q_OBJECT
public:
    explicit VEBasePopMenuTopCell(QWidget* parent = nullptr);
    static VEBasePopMenuTopCell* cell() { return new VEBasePopMenuTopCell; }

    // The header's width for a title within `maxWidth`; 35 without one.
    static double widthForTitle(const QString& title, double maxWidth = 400);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool editEnable() const { return m_editEnable; }
    void setEditEnable(bool enable);
    bool disableSepLine() const { return m_disableSepLine; }
    void setDisableSepLine(bool disable);
    double maxWidth = 400;
    QVariantMap data;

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
