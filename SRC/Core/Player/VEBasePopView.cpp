/*
 * Shows the chosen text of a list and opens a menu to change it. The list setters store their data
 * and go through setIndexOfSelected, which limits the index, sets the title and rebuilds the
 * menu's entries. A click runs itemAction, a choice comes back through menuDidChoose and a closing
 * menu through menuDidHide. The selectors share one slot naming the one whose menu is open, and
 * each clears it only while it holds that selector itself.
 */
#include "Core/Player/VEBasePopView.h"

#include "Core/Player/VEPopMenu.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/BottomLeftView.h"
#include "platform/ui/ViewOpacity.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// A QPointer, so the slot reads null once the selector it names is destroyed.
QPointer<VEBasePopView>& openSlot()
{
    static QPointer<VEBasePopView> open;
    return open;
}

constexpr int kArrowSide = 10;

} // namespace

VEBasePopView::VEBasePopView(QWidget* parent) : QWidget(parent)
{
    loadViews();
}

VEBasePopView::~VEBasePopView()
{
    if (openSlot() == this)
        openSlot() = nullptr;
}

VEBasePopView* VEBasePopView::openSelector()
{
    return openSlot().data();
}

void VEBasePopView::loadViews()
{
    // The views are built once, in the constructor, so resizeEvent and the setters can use them
    // without null checks.
    if (m_contentView)
        return;
    m_contentView = new ui::BottomLeftView(this);
    m_contentView->setGeometry(rect());
    m_contentView->setCornerRadius(4);
    m_titleLbl = new QLabel(m_contentView);
    m_selectIV = new QLabel(m_contentView);
    m_selectIV->setAlignment(Qt::AlignCenter);
    m_btn = new QPushButton(m_contentView);
    m_btn->setFlat(true);
    m_btn->setFocusPolicy(Qt::NoFocus);
    m_btn->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    connect(m_btn, &QPushButton::clicked, this, [this] { itemAction(); });
    // Nothing can be opened until setItems brings a list that is not empty.
    m_btn->setEnabled(false);
    m_editEnable = true;
    m_enabled = true;
    m_alignment = -1;
    m_maxWidth = m_maxHeight = 400;
    QFont font = QWidget::font();
    font.setPointSizeF(13);
    m_titleLbl->setFont(font);
    QPalette p = m_titleLbl->palette();
    QColor white(Qt::white);
    white.setAlphaF(0.87f);
    p.setColor(QPalette::WindowText, white);
    m_titleLbl->setPalette(p);
    // The selector's own arrow, until an owner gives it another.
    setBtnImage(ui::imageNamed(QStringLiteral("ic_pop_arrow_down")));
    applyAlignment();
}

void VEBasePopView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_contentView->setGeometry(rect());
    m_btn->setGeometry(rect());
    // In a box of 100 by 24 the arrow sits at x 86, y 7, which leaves 4 points at its right.
    m_selectIV->setGeometry(width() - kArrowSide - 4, (height() - kArrowSide) / 2, kArrowSide, kArrowSide);
    // The transparent button has to lie above the label and the arrow to get the clicks on them.
    m_btn->raise();
    layoutTitle();
}

void VEBasePopView::applyAlignment()
{
    // 0 is left and 1 is right; other values, -1 among them, centre the text.
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (m_alignment == 0)
        horizontal = Qt::AlignLeft;
    else if (m_alignment == 1)
        horizontal = Qt::AlignRight;
    m_titleLbl->setAlignment(horizontal | Qt::AlignVCenter);
}

void VEBasePopView::setItems(const QStringList& items)
{
    m_items = items;
    applyAlignment();
    // Goes back to the first entry without calling the hander, which only a choice in the menu
    // does.
    setIndexOfSelected(0);
    m_btn->setEnabled(!m_items.isEmpty() && m_enabled);
}

void VEBasePopView::setSubItems(const QStringList& subItems)
{
    m_subItems = subItems;
    // Choosing the same index again is what rebuilds the menu with the new second lines; the lock
    // and image setters do likewise.
    setIndexOfSelected(m_indexOfSelected);
}

void VEBasePopView::setLockItems(const QList<bool>& lockItems)
{
    m_lockItems = lockItems;
    setIndexOfSelected(m_indexOfSelected);
}

void VEBasePopView::setImages(const QStringList& imageNames)
{
    m_images = imageNames;
    setIndexOfSelected(m_indexOfSelected);
}

void VEBasePopView::setIndexOfSelected(uint64_t index)
{
    // Has to return before the limit below: with no entries, size() - 1 is -1, which turns into a
    // huge unsigned number, and at() would have nothing to read. The index is kept as given and
    // the placeholder is shown.
    if (m_items.isEmpty()) {
        m_indexOfSelected = index;
        setTitle(m_placeHoldString);
        return;
    }
    // With three entries, index 7 becomes 2.
    m_indexOfSelected = std::min<uint64_t>(index, uint64_t(m_items.size() - 1));
    setTitle(m_items.at(qsizetype(m_indexOfSelected)));
    rebuildMenu();
}

void VEBasePopView::rebuildMenu()
{
    if (!m_popMenu) {
        m_popMenu = VEPopMenu::menu();
        // The callbacks hold a guarded pointer, so a call that comes after the selector is gone
        // does nothing.
        QPointer<VEBasePopView> self(this);
        m_popMenu->setComplention([self](VEPopMenu*, int64_t, const QString&) {
            if (self)
                self->menuDidChoose();
        });
        m_popMenu->setHiddenHander([self](VEPopMenu*) {
            if (self)
                self->menuDidHide();
        });
    }
    QVariantList entries;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // The side lists may be shorter than the items: a row without its own value gets no second
        // line, no lock and no image.
        const QString sub = i < m_subItems.size() ? m_subItems.at(i) : QString();
        const bool lock = i < m_lockItems.size() && m_lockItems.at(i);
        const QString image = i < m_images.size() ? m_images.at(i) : QString();
        entries.append(VEPopMenu::itemForTitle(m_items.at(i), sub, uint64_t(i) == m_indexOfSelected, lock, image));
    }
    // The size limits reach the menu only here, so a new maximum takes effect at the next rebuild.
    m_popMenu->setMaxHeight(m_maxHeight);
    m_popMenu->setMaxWidth(m_maxWidth);
    m_popMenu->setItems(entries);
}

void VEBasePopView::menuDidChoose()
{
    // The menu is hidden before its choice is read and its entries are rebuilt. The hander comes
    // last, so it finds the title and index already changed.
    m_popMenu->setIsVisible(false);
    setIndexOfSelected(m_popMenu->indexOfSelectedForGroup(0));
    if (m_hander)
        m_hander(m_indexOfSelected);
}

void VEBasePopView::menuDidHide()
{
    if (openSlot() == this)
        openSlot() = nullptr;
    ui::setViewOpacity(m_selectIV, 1.0);
    // The handle gets true when the menu hides and false when itemAction opens it.
    if (m_disapperHandle)
        m_disapperHandle(true);
}

void VEBasePopView::setTitle(const QString& title)
{
    m_titleLbl->setText(title);
    layoutTitle();
}

void VEBasePopView::layoutTitle()
{
    const int h = m_titleLbl->sizeHint().height();
    // x 3, width W - 15, centred vertically one point above the middle (top-left: one point up is -1).
    const int y = height() - ((height() - h) / 2 + 1) - h;
    m_titleLbl->setGeometry(3, y, std::max(0, width() - 15), h);
}

void VEBasePopView::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Enabling a selector that has no items leaves the button off; setItems makes the same test
    // once a list arrives.
    m_btn->setEnabled(!m_items.isEmpty() && enabled);
    m_alphaValue = enabled ? 1.0 : 0.5;
    ui::setViewOpacity(m_contentView, m_alphaValue);
}

void VEBasePopView::setEditEnable(bool enable)
{
    m_editEnable = enable;
    // Before the menu exists only the flag is kept; itemAction passes it on at each opening.
    if (m_popMenu)
        m_popMenu->setEditEnable(enable);
}

void VEBasePopView::setAlignment(int alignment)
{
    m_alignment = alignment;
    applyAlignment();
}

void VEBasePopView::setFont(const QFont& font)
{
    m_font = font;
    m_titleLbl->setFont(font);
    layoutTitle();
}

void VEBasePopView::setTextColor(const QColor& color)
{
    m_textColor = color;
    QPalette p = m_titleLbl->palette();
    p.setColor(QPalette::WindowText, color);
    m_titleLbl->setPalette(p);
}

void VEBasePopView::setBoardColor(const QColor& color)
{
    m_contentView->setBackgroundColor(color);
}

void VEBasePopView::setBorderWidth(uint8_t width)
{
    m_contentView->setBorderWidth(width);
}

void VEBasePopView::setBorderColor(const QColor& color)
{
    m_contentView->setBorderColor(color);
}

void VEBasePopView::setBtnImage(const QPixmap& image)
{
    if (image.isNull())
        m_selectIV->clear();
    else
        m_selectIV->setPixmap(image.scaled(kArrowSide, kArrowSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void VEBasePopView::itemAction()
{
    // A call while the menu is visible closes it. The tests for a missing menu and an empty list
    // matter because callers can reach this without the button.
    if (!m_popMenu || m_popMenu->isVisible() || m_items.isEmpty()) {
        if (m_popMenu)
            m_popMenu->setIsVisible(false);
        if (openSlot() == this)
            openSlot() = nullptr;
        return;
    }
    // The other selector is reset before this one takes the slot, so clearing its entry cannot
    // erase the new one.
    if (VEBasePopView* other = openSlot().data(); other && other != this)
        other->reset();
    m_popMenu->setEditEnable(m_editEnable);
    m_popMenu->setNeedCover(m_needCover);
    m_popMenu->showInView(this);
    ui::setViewOpacity(m_selectIV, 0.5);
    openSlot() = this;
    if (m_disapperHandle)
        m_disapperHandle(false);
}

void VEBasePopView::reset()
{
    if (m_popMenu)
        m_popMenu->setIsVisible(false);
    if (openSlot() == this)
        openSlot() = nullptr;
}
