/*
 * Shows one item dictionary as a row and keeps its highlight in step with other rows by
 * notification. setDict() stores the item, chooses which labels show and ends in setEditEnabled(),
 * which measures and places them. A pointer move reaches mouseMoved(), which posts the item; each
 * listening row decides in mouseChanged() whether to stay lit, and the hovered row lights last.
 * paintEvent() draws from m_highlighted, which changes only through setLit().
 */
#include "platform/ui/ContextMenuRow.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ui {

const QString ContextMenuRow::kSelectedChangedNotification = QStringLiteral("fileRightMenuViewSelectedChanged");

namespace {

const QString kTitleKey = QStringLiteral("ItemTitleKey");
const QString kIconKey = QStringLiteral("ItemIconImgKey");
const QString kEnableKey = QStringLiteral("ItemEditEnableKey");
const QString kSubMenuKey = QStringLiteral("ItemSubMenuTitlesKey");
const QString kActionKey = QStringLiteral("ItemActionTypeKey");

const QColor kRowColor(46, 46, 46);
const QColor kLitColor(78, 78, 78);

// "YES", "1", "true" (any case), or a true boolean.
bool truthValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // An absent key arrives as an invalid variant with empty text, so an item without the enable
    // key is disabled. The number 1 reads as "1" and passes; 2 does not.
    const QString text = value.toString();
    return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1") ||
           text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

ContextMenuRow::ContextMenuRow(const void* menu, const QFont& titleFont, QWidget* parent)
    : QWidget(parent), m_menu(menu), m_titleBtn(new QLabel(this)), m_iconImg(new QLabel(this)),
      m_arrowBtn(new QLabel(QStringLiteral("\u25B8"), this))
{
    resize(100, 22);
    setMinimumSize(100, 22);
    // Without tracking, moves arrive only while a button is held, and a plain hover would not
    // reach mouseMoved().
    setMouseTracking(true);
    m_titleBtn->setFont(titleFont);
    m_arrowBtn->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    // The labels lie over the row; letting the mouse through them sends moves and releases to the
    // row itself.
    for (QLabel* label : {m_titleBtn, m_iconImg, m_arrowBtn})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconImg->hide();
    m_arrowBtn->hide();
    foundation::NotificationCenter::defaultCenter().addObserver(
        kSelectedChangedNotification,
        [this](const foundation::Notification& n) { mouseChanged(n.objectMap()); }, m_menu, this);
}

ContextMenuRow::~ContextMenuRow()
{
    // The observer's lambda holds a bare this, so it must not outlive the row.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ContextMenuRow::setDict(const QVariantMap& dict)
{
    m_dict = dict;
    // Set before setEditEnabled() runs, because that reads the arrow's visibility to reserve its
    // width.
    m_arrowBtn->setVisible(dict.contains(kSubMenuKey));
    if (dict.contains(kIconKey)) {
        m_iconImg->setPixmap(ui::imageNamed(dict.value(kIconKey).toString()));
        m_iconImg->show();
    } else {
        m_iconImg->clear();
        m_iconImg->hide();
    }
    setEditEnabled(truthValue(dict.value(kEnableKey)));
}

bool ContextMenuRow::hasSubMenu() const
{
    return m_dict.contains(kSubMenuKey);
}

QString ContextMenuRow::title() const
{
    return m_dict.value(kTitleKey).toString();
}

void ContextMenuRow::setEditEnabled(bool enabled)
{
    m_editEnabled = enabled;
    const QString text = title();
    m_titleBtn->setText(text);
    m_titleBtn->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1);").arg(enabled ? 222 : 102));
    const QFontMetricsF metrics(m_titleBtn->font());
    const double w = std::ceil(metrics.horizontalAdvance(text));
    const double h = std::ceil(metrics.height());
    const double rowHeight = height();
    QRectF titleFrame(10, rowHeight / 2 - h / 2, w, h);
    if (!m_dict.value(kIconKey).toString().isEmpty()) {
        ui::setFrame(m_iconImg, QRectF(13, rowHeight / 2 - 8, 16, 16));
        titleFrame.moveLeft(13 + 16 + 6);
    }
    ui::setFrame(m_titleBtn, titleFrame);
    // isVisibleTo() gives the right answer even while the menu is still hidden; isVisible() would
    // be false then.
    const int arrow = m_arrowBtn->isVisibleTo(this) ? 14 : 0;
    // With an icon, a title 80 wide and an arrow, the title runs from 35 to 115, the margin of 6
    // gives 121 and the arrow's 14 gives 135; the arrow then starts at 121. A title 60 wide alone
    // needs 76, so a row 100 wide stays at 100.
    const int width = std::max(this->width(), int(std::ceil(titleFrame.right() + 6)) + arrow);
    setMinimumWidth(width);
    resize(width, height());
    m_arrowBtn->setGeometry(width - 14, 0, 12, height());
    m_arrowBtn->setEnabled(enabled);
    if (!enabled)
        setLit(false);
}

void ContextMenuRow::clickAction()
{
    if (m_editEnabled && m_clickHandle)
        m_clickHandle(this, m_dict.value(kActionKey));
}

void ContextMenuRow::setLit(bool lit)
{
    if (m_highlighted == lit)
        return;
    m_highlighted = lit;
    update();
}

QColor ContextMenuRow::highlightColor() const
{
    return m_highlighted ? kLitColor : kRowColor;
}

void ContextMenuRow::mouseMoved()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    if (m_editEnabled) {
        // Every row of the menu hears it during the post, this one too; it lights itself afterwards.
        center.post(kSelectedChangedNotification, m_dict, {}, m_menu);
        setLit(true);
        emit hovered(this);
    } else {
        center.post(kSelectedChangedNotification, {}, {}, m_menu);
    }
}

void ContextMenuRow::mouseChanged(const QVariantMap& hoveredDict)
{
    bool lit = false;
    // A disabled row posts an empty map, which darkens every listener. The check also keeps two
    // missing titles from matching, since invalid variants compare equal.
    if (hasSubMenu() && !hoveredDict.isEmpty()) {
        for (const QVariant& sub : m_dict.value(kSubMenuKey).toList())
            if (sub.toMap().value(kTitleKey) == hoveredDict.value(kTitleKey))
                lit = true;
    }
    setLit(lit);
}

void ContextMenuRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press even when the pointer has left it, so
    // a drag off the row cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        clickAction();
}

void ContextMenuRow::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    mouseMoved();
}

void ContextMenuRow::enterEvent(QEnterEvent*)
{
    setLit(m_editEnabled);
}

void ContextMenuRow::leaveEvent(QEvent*)
{
    // A row whose sub-menu holds the pointer stays lit; the sub-menu's rows say so.
    if (!hasSubMenu())
        setLit(false);
}

void ContextMenuRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kRowColor);
    if (!m_highlighted)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 4, 4);
    painter.fillPath(plate, kLitColor);
}

} // namespace ui
