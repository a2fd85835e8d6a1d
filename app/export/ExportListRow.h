#pragma once
// The look the export dialog's list rows share: a name on a background that
// is the accent colour while selected and a light veil under the pointer.

#include <QColor>
#include <QWidget>

class QLabel;

class ExportListRow : public QWidget {
    Q_OBJECT
public:
    explicit ExportListRow(QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    virtual void setIsSelected(bool selected);
    QLabel* nameL() const { return m_name; }
    // The colour painted behind the row now (clear when none).
    QColor backgroundColor() const { return m_background; }

protected:
    // Whether the pointer lights this row up (class rows of the device list do not).
    virtual bool hovers() const { return true; }
    // The background while selected.
    virtual QColor selectedColor() const;
    void setBackground(const QColor& colour);
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QLabel* m_name = nullptr;

private:
    bool m_selected = false;
    QColor m_background = Qt::transparent;
};
