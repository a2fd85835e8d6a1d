#include "Core/Player/VEBasePopMenuCell.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QCursor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

QFont helvetica(double points)
{
    static const bool installed = QFontDatabase::families().contains(QStringLiteral("Helvetica Neue"));
    QFont font = installed ? QFont(QStringLiteral("Helvetica Neue")) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(points);
    return font;
}

QSizeF wrappedSize(const QString& text, const QFont& font, double width)
{
    if (text.isEmpty())
        return {};
    const QRectF r = QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6),
                                                      Qt::TextWordWrap | Qt::AlignLeft, text);
    return r.size();
}

QPixmap checkMark()
{
    // The check mark drawn once in white.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawPolyline(QPolygonF({QPointF(2, 7), QPointF(6, 11), QPointF(12, 3)}));
    return pixmap;
}

} // namespace

VEBasePopMenuCell::VEBasePopMenuCell(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    m_titleLbl = new QLabel(this);
    m_titleLbl->setFont(titleFont());
    m_subTitleLbl = new QLabel(this);
    m_subTitleLbl->setFont(subTitleFont());
    m_subTitleLbl->setWordWrap(true);
    m_markIV = new QLabel(this);
    m_markIV->setGeometry(12, 8, 20, 20);
    m_markIV->hide();
    m_toggleIV = new QLabel(this);
    const QPixmap edit = ui::imageNamed(QStringLiteral("edit_ic_right_white1"));
    m_toggleIV->setPixmap(edit.isNull() ? checkMark() : edit);
    m_toggleIV->hide();
    for (QLabel* label : {m_titleLbl, m_subTitleLbl}) {
        QPalette p = label->palette();
        QColor text(Qt::white);
        if (label == m_subTitleLbl)
            text.setAlphaF(0.6f);
        p.setColor(QPalette::WindowText, text);
        label->setPalette(p);
    }
    for (QWidget* child : {static_cast<QWidget*>(m_titleLbl), static_cast<QWidget*>(m_subTitleLbl),
                           static_cast<QWidget*>(m_markIV), static_cast<QWidget*>(m_toggleIV)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(200, 35);
    setMarkImage(QString());
}

QFont VEBasePopMenuCell::titleFont()
{
    return helvetica(14);
}

QFont VEBasePopMenuCell::subTitleFont()
{
    return helvetica(12);
}

QSizeF VEBasePopMenuCell::sizeForTitle(const QString& title, const QString& subTitle, bool needImage, double maxWidth)
{
    const double inset = needImage ? 25 : 0;
    const double wrap = maxWidth - (needImage ? 75 : 50);
    const QSizeF titleSize = wrappedSize(title, titleFont(), wrap);
    const QSizeF subSize = wrappedSize(subTitle, subTitleFont(), wrap);
    const double width = inset + std::max(titleSize.width(), subSize.width()) + 50;
    const double height = subTitle.isEmpty() ? 35 : 3 + subSize.height() + 35;
    return QSizeF(width, height);
}

void VEBasePopMenuCell::setTitle(const QString& title)
{
    m_title = title;
    m_titleLbl->setText(title);
    layoutLabels();
}

void VEBasePopMenuCell::setSubTitle(const QString& subTitle)
{
    m_subTitle = subTitle;
    m_subTitleLbl->setText(subTitle);
    m_subTitleLbl->setVisible(!subTitle.isEmpty());
    const double wrap = maxWidth - (m_markImage.isEmpty() ? 50 : 75);
    const double h = subTitle.isEmpty() ? 35 : 3 + wrappedSize(subTitle, subTitleFont(), wrap).height() + 35;
    resize(width(), int(std::lround(h)));
    layoutLabels();
}

void VEBasePopMenuCell::setMarkImage(const QString& name)
{
    m_markImage = name;
    if (!name.isEmpty()) {
        m_markIV->setPixmap(ui::imageNamed(name));
        m_markIV->show();
    } else {
        m_markIV->clear();
        m_markIV->hide();
    }
    layoutLabels();
}

void VEBasePopMenuCell::layoutLabels()
{
    const int x = m_markImage.isEmpty() ? 28 : 50;
    const int w = std::max(0, width() - (m_markImage.isEmpty() ? 45 : 67));
    m_titleLbl->setGeometry(x, 8, w, 19);
    m_subTitleLbl->setGeometry(x, 30, w, std::max(0, height() - 35));
    m_toggleIV->setGeometry(8, (std::min(height(), 35) - 14) / 2, 14, 14);
}

void VEBasePopMenuCell::setSelected(bool selected)
{
    m_selected = selected;
    m_toggleIV->setVisible(selected);
}

void VEBasePopMenuCell::setEditEnable(bool enable)
{
    m_editEnable = enable;
    if (enable) {
        setGraphicsEffect(nullptr);
    } else {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.6);
        setGraphicsEffect(effect);
    }
    updateHover();
}

void VEBasePopMenuCell::updateHover()
{
    const bool inside = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    setHighlighted(inside && m_editEnable);
}

void VEBasePopMenuCell::setHighlighted(bool on)
{
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    update();
}

void VEBasePopMenuCell::performClick()
{
    if (!m_editEnable)
        return;
    setSelected(true);
    if (hander)
        hander(this);
}

void VEBasePopMenuCell::enterEvent(QEnterEvent*)
{
    setHighlighted(m_editEnable);
}

void VEBasePopMenuCell::leaveEvent(QEvent*)
{
    setHighlighted(false);
}

void VEBasePopMenuCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        performClick();
}

void VEBasePopMenuCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLabels();
}

void VEBasePopMenuCell::paintEvent(QPaintEvent*)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xC0, 0x4C, 0xF8));
}
