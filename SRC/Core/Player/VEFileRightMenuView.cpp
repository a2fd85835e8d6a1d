#include "Core/Player/VEFileRightMenuView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

VEFileRightMenuView* VEFileRightMenuView::view(const QRectF& frame, const QVariantMap& dict, QWidget* parent)
{
    auto* row = new VEFileRightMenuView(dict, parent);
    row->setMinimumSize(int(frame.width()), int(frame.height()));
    row->resize(int(frame.width()), int(frame.height()));
    return row;
}

VEFileRightMenuView::VEFileRightMenuView(const QVariantMap& dict, QWidget* parent) : QWidget(parent), m_dict(dict)
{
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(6);
    m_icon = new QLabel(this);
    const QString iconName = dict.value(QStringLiteral("ItemIconImgKey")).toString();
    m_icon->setVisible(dict.contains(QStringLiteral("ItemIconImgKey")));
    m_icon->setPixmap(ui::imageNamed(iconName));
    layout->addWidget(m_icon);
    m_title = new QLabel(title(), this);
    QPalette p = m_title->palette();
    QColor text(Qt::white);
    text.setAlphaF(isEditEnabled() ? 0.87f : 0.4f);
    p.setColor(QPalette::WindowText, text);
    m_title->setPalette(p);
    layout->addWidget(m_title, 1);
    if (hasSubMenu())
        layout->addWidget(new QLabel(QStringLiteral("\u25B8"), this));
}

bool VEFileRightMenuView::isEditEnabled() const
{
    const QString value = m_dict.value(QStringLiteral("ItemEditEnableKey")).toString();
    return value.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1") ||
           value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool VEFileRightMenuView::hasSubMenu() const
{
    return !m_dict.value(QStringLiteral("ItemSubMenuTitlesKey")).toList().isEmpty();
}

QString VEFileRightMenuView::title() const
{
    return m_dict.value(QStringLiteral("ItemTitleKey")).toString();
}

void VEFileRightMenuView::performClick()
{
    if (isEditEnabled() && m_clickHandle)
        m_clickHandle(this);
}

void VEFileRightMenuView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        performClick();
}

void VEFileRightMenuView::enterEvent(QEnterEvent*)
{
    m_hovered = isEditEnabled();
    update();
}

void VEFileRightMenuView::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void VEFileRightMenuView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_hovered ? QColor(70, 70, 70) : QColor(46, 46, 46));
}
