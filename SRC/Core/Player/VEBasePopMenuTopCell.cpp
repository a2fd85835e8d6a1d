/*
 * Builds a group's header row from a dimmed title label and a separator line, both placed by
 * resizeEvent. widthForTitle measures with the font the label uses, so a menu can work out its
 * width before a row exists.
 */
#include "Core/Player/VEBasePopMenuTopCell.h"

#include "Core/Player/VEBasePopMenuCell.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>

VEBasePopMenuTopCell::VEBasePopMenuTopCell(QWidget* parent) : QWidget(parent)
{
    m_titleLbl = new QLabel(this);
    m_titleLbl->setFont(VEBasePopMenuCell::subTitleFont());
    QPalette p = m_titleLbl->palette();
    QColor text(Qt::white);
    text.setAlphaF(0.6f);
    p.setColor(QPalette::WindowText, text);
    m_titleLbl->setPalette(p);
    // A line half a point high at the top, black at 0.87.
    m_singleLine = new QWidget(this);
    m_singleLine->setAutoFillBackground(true);
    QPalette line = m_singleLine->palette();
    line.setColor(QPalette::Window, QColor(0, 0, 0, int(0.87 * 255)));
    m_singleLine->setPalette(line);
    resize(200, 34);
}

double VEBasePopMenuTopCell::widthForTitle(const QString& title, double maxWidth)
{
    if (title.isEmpty())
        return 35;
    // Keeps 35 points for margins: with maxWidth 200 the text wraps at 165, and a text 80 wide
    // gives 115. The lower limit of 1 keeps the wrapping width positive when maxWidth is 35 or
    // less.
    const QRectF r = QFontMetricsF(VEBasePopMenuCell::subTitleFont())
                         .boundingRect(QRectF(0, 0, std::max(1.0, maxWidth - 35), 1e6), Qt::TextWordWrap, title);
    return r.width() + 35;
}

void VEBasePopMenuTopCell::setTitle(const QString& title)
{
    m_title = title;
    m_titleLbl->setText(title);
}

void VEBasePopMenuTopCell::setEditEnable(bool enable)
{
    m_editEnable = enable;
    if (enable) {
        // Qt deletes the effect installed before when it is replaced or set to null.
        setGraphicsEffect(nullptr);
    } else {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.6);
        setGraphicsEffect(effect);
    }
}

void VEBasePopMenuTopCell::setDisableSepLine(bool disable)
{
    m_disableSepLine = disable;
    m_singleLine->setHidden(disable);
}

void VEBasePopMenuTopCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At width 200 the line runs from 10 to 190.
    m_singleLine->setGeometry(10, 0, std::max(0, width() - 20), 1);
    m_titleLbl->setGeometry(14, 6, std::max(0, width() - 28), std::max(0, height() - 10));
}
