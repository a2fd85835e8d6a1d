#include "export/ExportListRow.h"

#include <QLabel>
#include <QPainter>

ExportListRow::ExportListRow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    m_name = new QLabel(this);
    QFont font = m_name->font();
    font.setPointSize(12);
    font.setWeight(QFont::Medium);
    m_name->setFont(font);
    m_name->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); background: transparent;"));
    m_name->move(20, 6);
}

QColor ExportListRow::selectedColor() const
{
    return QColor(0xC0, 0x4C, 0xF8);
}

void ExportListRow::setIsSelected(bool selected)
{
    m_selected = selected;
    setBackground(selected ? selectedColor() : QColor(Qt::transparent));
}

void ExportListRow::setBackground(const QColor& colour)
{
    m_background = colour;
    update();
}

void ExportListRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_selected && hovers())
        setBackground(QColor(255, 255, 255, 41));
}

void ExportListRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_selected)
        setBackground(Qt::transparent);
}

void ExportListRow::paintEvent(QPaintEvent*)
{
    if (m_background.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

void ExportListRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_name->move(m_name->x(), (height() - m_name->height()) / 2);
}
