#include "uikit/PopMenu.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/PopMenuEntry.h"
#include "uikit/BasePopMenuCell.h"
#include "uikit/BubbleWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace ui::popmenu;

namespace {

QPointer<PopMenu>& currentSlot()
{
    static QPointer<PopMenu> current;
    return current;
}

// The rows start this far below the menu's top; the rest of the 11 points lies below them.
constexpr int kTopInset = 5;

} // namespace

PopMenu::PopMenu()
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), tableView_(new QScrollArea(this)),
      rowsView_(new QWidget), rowsLayout_(new QVBoxLayout(rowsView_))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    rowsLayout_->addStretch(1);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setWidgetResizable(true);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    tableView_->setWidget(rowsView_);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("ZHiddenBasePopViewNoti"), [this](const foundation::Notification&) { hidden(); }, nullptr, this);
    setItems({});
}

PopMenu::~PopMenu()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

std::unique_ptr<PopMenu> PopMenu::menu()
{
    return std::make_unique<PopMenu>();
}

PopMenu* PopMenu::currentMenu()
{
    return currentSlot().data();
}

QSizeF PopMenu::sizeForItem(const QVariantMap& entry) const
{
    if (isGroup(entry))
        return QSizeF(BasePopMenuTopCell::widthForTitle(g_title(entry), maxWidth_) + 10, 34);
    const QSizeF size = BasePopMenuCell::sizeForTitle(i_title(entry), i_subTitle(entry), !i_image(entry).isEmpty(),
                                                      maxWidth_);
    return QSizeF(size.width() + 10, size.height());
}

double PopMenu::heightOfRow(int row) const
{
    if (row < 0 || row >= showItems_.size())
        return 0;
    const QVariantMap entry = showItems_[row].toMap();
    const double h = sizeForItem(entry).height();
    return isGroup(entry) && row > 0 ? h - 4 : h;
}

void PopMenu::setItems(const QVariantList& items)
{
    items_ = items;
    QVariantList display;
    double width = 0, height = 11;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const QVariantMap entry = items_[i].toMap();
        display.append(entry);
        const QSizeF size = sizeForItem(entry);
        width = std::max(width, size.width());
        height += size.height();
        if (isGroup(entry)) {
            if (i > 0)
                height -= 4;
            for (const QVariant& row : g_subItems(entry)) {
                display.append(row);
                const QSizeF rowSize = sizeForItem(row.toMap());
                width = std::max(width, rowSize.width());
                height += rowSize.height();
            }
        }
    }
    showWidth_ = float(std::min(width, double(maxWidth_)));
    showHeight_ = float(std::min(height, double(maxHeight_)));
    if (isVisible() && parentView_)
        showInView(parentView_);
    else
        resize(int(showWidth_), int(showHeight_));
    showItems_ = display;
    rebuildRows();
}

void PopMenu::rebuildRows()
{
    // A row may be the one whose click led here: it goes once the event is done.
    for (auto& [row, view] : showViews_) {
        rowsLayout_->removeWidget(view);
        view->hide();
        view->deleteLater();
    }
    showViews_.clear();
    for (int row = 0; row < showItems_.size(); ++row)
        rowsLayout_->insertWidget(row, viewForRow(row));
    tableView_->setGeometry(0, kTopInset, width(), std::max(0, height() - 11));
}

QWidget* PopMenu::viewForRow(int row)
{
    if (row < 0 || row >= showItems_.size())
        return nullptr;
    const auto cached = showViews_.find(row);
    if (cached != showViews_.end())
        return cached->second;
    const QVariantMap entry = showItems_[row].toMap();
    QWidget* view = nullptr;
    if (isGroup(entry)) {
        auto* header = BasePopMenuTopCell::cell();
        header->maxWidth = maxWidth_;
        header->setEditEnable(editEnable_);
        header->setDisableSepLine(groupIndexForItem(entry) == 0);
        header->data = entry;
        header->setTitle(g_title(entry));
        view = header;
    } else {
        auto* cell = BasePopMenuCell::cell();
        cell->maxWidth = maxWidth_;
        cell->data = entry;
        cell->setEditEnable(editEnable_ && i_enabled(entry));
        cell->groupIndex = groupIndexForItem(entry);
        cell->setMarkImage(i_image(entry));
        cell->setTitle(i_title(entry));
        cell->setSubTitle(i_subTitle(entry));
        cell->setSelected(i_isCheck(entry));
        cell->hander = [menu = QPointer<PopMenu>(this)](BasePopMenuCell* clicked) {
            if (menu)
                menu->choose(clicked);
        };
        view = cell;
    }
    view->setFixedHeight(int(heightOfRow(row)));
    showViews_[row] = view;
    return view;
}

qint64 PopMenu::groupIndexForItem(const QVariantMap& entry) const
{
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].toMap() == entry)
            return isGroup(entry) ? qint64(i) : -1;
    }
    for (qsizetype i = 0; i < items_.size(); ++i) {
        const QVariantMap group = items_[i].toMap();
        if (isGroup(group) && g_subItems(group).contains(entry))
            return qint64(i);
    }
    return -1;
}

void PopMenu::choose(BasePopMenuCell* cell)
{
    const QVariantMap chosen = cell->data;
    const qint64 group = cell->groupIndex;
    const bool topLevel = items_.contains(chosen);
    const auto mark = [&](QVariantList& set) {
        for (QVariant& value : set) {
            QVariantMap entry = value.toMap();
            setI_isCheck(entry, entry == chosen);
            value = entry;
        }
    };
    if (topLevel) {
        mark(items_);
    } else if (group >= 0 && group < items_.size()) {
        QVariantMap groupEntry = items_[group].toMap();
        QVariantList rows = g_subItems(groupEntry);
        mark(rows);
        setG_subItems(groupEntry, rows);
        items_[group] = groupEntry;
    }
    for (auto& [row, view] : showViews_) {
        if (auto* other = qobject_cast<BasePopMenuCell*>(view)) {
            if (other->groupIndex == group)
                other->setSelected(other == cell);
        }
    }
    if (complention_)
        complention_(this, group, i_title(chosen));
}

quint64 PopMenu::indexOfSelectedForGroup(quint64 group) const
{
    QVariantList list;
    if (group != 0) {
        if (group >= quint64(items_.size()))
            return 0;
        list = g_subItems(items_[qsizetype(group)].toMap());
    } else {
        list = items_;
        if (!list.isEmpty() && isGroup(list.first().toMap()))
            list = g_subItems(list.first().toMap());
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i_isCheck(list[i].toMap()))
            return quint64(i);
    }
    return 0;
}

void PopMenu::setEditEnable(bool enable)
{
    editEnable_ = enable;
    for (auto& [row, view] : showViews_) {
        if (auto* cell = qobject_cast<BasePopMenuCell*>(view))
            cell->setEditEnable(enable && i_enabled(cell->data));
        else if (auto* header = qobject_cast<BasePopMenuTopCell*>(view))
            header->setEditEnable(enable);
    }
}

void PopMenu::setItemWithTitle(const QString& title, bool enabled)
{
    for (auto& [row, view] : showViews_) {
        if (auto* cell = qobject_cast<BasePopMenuCell*>(view)) {
            if (i_enabled(cell->data) && i_title(cell->data) == title)
                cell->setEditEnable(enabled);
        }
    }
}

void PopMenu::showInView(QWidget* view)
{
    if (!view)
        return;
    PopMenu* current = currentSlot().data();
    if (current && current != this)
        current->hidden();
    const QRectF r = BubbleWindow::viewRectOnScreen(view);
    const QRectF v = ui::visibleFrame(view->window()->screen());
    const double w = std::max(double(showWidth_), r.width());
    double c = 0;
    if (needCover_) {
        const double h0 = showItems_.isEmpty() ? 0 : sizeForItem(showItems_.first().toMap()).height();
        c = -(h0 + 15) / 2 - r.height() / 2;
    }
    QRectF frame;
    if (r.top() - v.top() > showHeight_ + c) {
        frame = QRectF(r.left(), r.top() - showHeight_ - c, w + 1, showHeight_);
    } else {
        frame = QRectF(r.left(), r.bottom() + c, w + 1, showHeight_);
        if (frame.right() > v.right())
            frame.moveLeft(r.right() - (w + 1));
    }
    ui::setFrame(this, frame);
    tableView_->setGeometry(0, kTopInset, width(), std::max(0, height() - 11));
    parentView_ = view;
    show();
    currentSlot() = this;
}

void PopMenu::setIsVisible(bool visible)
{
    if (visible)
        show();
    else if (isVisible())
        hide();
    else if (hiddenHander_)
        hiddenHander_(this);
}

void PopMenu::hidden()
{
    setIsVisible(false);
    if (currentSlot() == this)
        currentSlot() = nullptr;
}

void PopMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (hiddenHander_)
        hiddenHander_(this);
}

void PopMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Rows light up for where the pointer is now, not for where it was when the menu last closed.
    for (auto& [row, view] : showViews_) {
        if (auto* cell = qobject_cast<BasePopMenuCell*>(view))
            cell->updateHover();
    }
}

void PopMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(panel, QColor(0x2F, 0x2F, 0x2F));
    painter.setPen(QPen(QColor(0x1A, 0x1A, 0x1A), 1));
    painter.drawPath(panel);
}
