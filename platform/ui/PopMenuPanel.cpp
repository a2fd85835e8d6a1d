/*
 * A list of entries becomes a column of row and header widgets in a scroll area, and a click
 * travels back as a moved check mark and a callback. setItems flattens the groups into
 * m_showItems, works out the panel's size and has rebuildRows make the widgets through viewForRow
 * and the subclass's makeRow and makeHeader. A clicked row calls its hander, which leads to
 * choose; that marks the choice and then calls the completion handler. showInView and hidden place
 * and close the panel and keep the slot shared by its kind up to date.
 */
#include "platform/ui/PopMenuPanel.h"
#include "platform/ui/SeeThroughBackground.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/PopMenuEntry.h"
#include "platform/ui/PopMenuRows.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace ui::popmenu;

namespace ui {

namespace {

// The rows start this far below the top; the rest of the 11 points of frame lies below them.
constexpr int kTopInset = 5;
// The fill from construction until setIsVisible(true) switches to kShownColor; showInView keeps
// whichever is set.
const QColor kMadeColor(0x2F, 0x2F, 0x2F);
const QColor kShownColor(0x3F, 0x3D, 0x47);

} // namespace

PopMenuPanel::PopMenuPanel(QPointer<PopMenuPanel>& currentSlot, bool headersFollowEditing)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_currentSlot(currentSlot),
      m_headersFollowEditing(headersFollowEditing), m_tableView(new QScrollArea(this)), m_rowsView(new QWidget),
      m_rowsLayout(new QVBoxLayout(m_rowsView)), m_background(kMadeColor)
{
    setSeeThroughBackground(this, m_background);
    // The rows light up under the pointer.
    setMouseTracking(true);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The stretch stays the last item and takes the spare height, so rows inserted before it keep
    // to the top.
    m_rowsLayout->addStretch(1);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setWidgetResizable(true);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_tableView->setWidget(m_rowsView);
    // A panel that is not on show gets this too, and hidden() then still calls the hidden handler,
    // which must bear being told again.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("ZHiddenBasePopViewNoti"), [this](const foundation::Notification&) { hidden(); }, nullptr,
        this);
    // The list must be empty here: a row would call makeRow or makeHeader, which are still pure
    // virtual while the base class is being constructed.
    setItems({});
}

PopMenuPanel::~PopMenuPanel()
{
    // The observer's lambda holds a bare pointer to this panel, so it must not outlive it.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// The 10 points come on top of the width the row or header asks for: a one-line row without a
// picture whose title is 80 wide gives 80 + 50 + 10 = 140 by 35.
QSizeF PopMenuPanel::sizeForItem(const QVariantMap& entry) const
{
    if (isGroup(entry))
        return QSizeF(PopMenuHeader::widthForTitle(g_title(entry), m_maxWidth) + 10, 34);
    const QSizeF size = PopMenuRow::sizeForTitle(i_title(entry), i_subTitle(entry), !i_image(entry).isEmpty(), m_maxWidth);
    return QSizeF(size.width() + 10, size.height());
}

// A header below the first row is 30 points high instead of 34. setItems takes off the same 4, and
// the two must agree or the rows no longer fill the panel's height. A row out of range has no
// height.
double PopMenuPanel::heightOfRow(int row) const
{
    if (row < 0 || row >= m_showItems.size())
        return 0;
    const QVariantMap entry = m_showItems[row].toMap();
    const double h = sizeForItem(entry).height();
    return isGroup(entry) && row > 0 ? h - 4 : h;
}

// The height starts at the 11 points of frame. A group with two one-line rows followed by a group
// with one gives 11 + 34 + 35 + 35 + 30 + 35 = 180.
void PopMenuPanel::setItems(const QVariantList& items)
{
    m_items = items;
    QVariantList rows;
    double width = 0, height = 11;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QVariantMap entry = m_items[i].toMap();
        rows.append(entry);
        const QSizeF size = sizeForItem(entry);
        width = std::max(width, size.width());
        height += size.height();
        if (!isGroup(entry))
            continue;
        if (i > 0)
            height -= 4;
        for (const QVariant& sub : g_subItems(entry)) {
            rows.append(sub);
            const QSizeF subSize = sizeForItem(sub.toMap());
            width = std::max(width, subSize.width());
            height += subSize.height();
        }
    }
    // The limits are read here, so a new maximum takes effect at the next setItems. Rows beyond
    // the maximum height are reached by scrolling.
    m_showWidth = float(std::min(width, double(m_maxWidth)));
    m_showHeight = float(std::min(height, double(m_maxHeight)));
    // The new rows first: placing a covering menu measures its first row.
    m_showItems = rows;
    // A menu on show is placed anew, as its new height may put it on the other side of the view.
    if (isVisible() && m_parentView)
        showInView(m_parentView);
    else
        resize(std::max(0, int(m_showWidth)), std::max(0, int(m_showHeight)));
    rebuildRows();
}

void PopMenuPanel::rebuildRows()
{
    // A row may be the one whose click led here: it goes once the event is done.
    for (auto& [row, view] : m_showViews) {
        m_rowsLayout->removeWidget(view);
        view->hide();
        view->deleteLater();
    }
    m_showViews.clear();
    for (int row = 0; row < m_showItems.size(); ++row)
        m_rowsLayout->insertWidget(row, viewForRow(row));
    layoutTable();
}

void PopMenuPanel::layoutTable()
{
    m_tableView->setGeometry(0, kTopInset, width(), std::max(0, height() - 11));
}

QWidget* PopMenuPanel::viewForRow(int row)
{
    if (row < 0 || row >= m_showItems.size())
        return nullptr;
    // rebuildRows fills this map for the whole list, so later calls find the widget here until the
    // next setItems.
    const auto cached = m_showViews.find(row);
    if (cached != m_showViews.end())
        return cached->second;
    const QVariantMap entry = m_showItems[row].toMap();
    QWidget* view = nullptr;
    if (isGroup(entry)) {
        PopMenuHeader* header = makeHeader();
        header->maxWidth = m_maxWidth;
        header->setEditEnable(m_editEnable);
        // The line separates a group from what stands above it, so a group at index 0 goes
        // without.
        header->setDisableSepLine(groupIndexForItem(entry) == 0);
        header->data = entry;
        header->setTitle(g_title(entry));
        view = header;
    } else {
        // The picture and the width limit come before the second line, which lays the row out with them.
        PopMenuRow* cell = makeRow();
        cell->maxWidth = m_maxWidth;
        cell->data = entry;
        // A row takes clicks when both the panel and its own entry allow it.
        cell->setEditEnable(m_editEnable && i_enabled(entry));
        cell->groupIndex = groupIndexForItem(entry);
        cell->setMarkImage(i_image(entry));
        cell->setTitle(i_title(entry));
        cell->setSubTitle(i_subTitle(entry));
        cell->setSelected(i_isCheck(entry));
        // The weak pointer turns a click into nothing once the panel is gone.
        cell->hander = [menu = QPointer<PopMenuPanel>(this)](PopMenuRow* clicked) {
            if (menu)
                menu->choose(clicked);
        };
        view = cell;
    }
    view->setFixedHeight(std::max(0, int(std::lround(heightOfRow(row)))));
    m_showViews[row] = view;
    return view;
}

// Entries are matched by value, and the first match wins. A top-level group gives its own index, a
// top-level row -1, a row inside a group that group's index, and an unknown entry -1.
int64_t PopMenuPanel::groupIndexForItem(const QVariantMap& entry) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].toMap() == entry)
            return isGroup(entry) ? int64_t(i) : -1;
    }
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QVariantMap group = m_items[i].toMap();
        if (isGroup(group) && g_subItems(group).contains(entry))
            return int64_t(i);
    }
    return -1;
}

void PopMenuPanel::choose(PopMenuRow* row)
{
    // Copies, since the lists are rewritten below and the handler may replace the rows.
    const QVariantMap chosen = row->data;
    const int64_t group = row->groupIndex;
    const auto mark = [&](QVariantList& list) {
        for (QVariant& value : list) {
            QVariantMap entry = value.toMap();
            // The comparison is evaluated before the flag is written, so it sees the entry as it
            // was stored.
            setI_isCheck(entry, entry == chosen);
            value = entry;
        }
    };
    if (m_items.contains(chosen)) {
        mark(m_items);
    } else if (group >= 0 && group < m_items.size()) {
        QVariantMap groupEntry = m_items[group].toMap();
        QVariantList rows = g_subItems(groupEntry);
        mark(rows);
        // The rows and the group are copies, so both have to be written back, the inner one first.
        setG_subItems(groupEntry, rows);
        m_items[group] = groupEntry;
    }
    // The widgets follow without a rebuild. Ungrouped rows share the index -1 and so form one set;
    // headers fail the cast and are passed over.
    for (auto& [index, view] : m_showViews) {
        if (auto* other = qobject_cast<PopMenuRow*>(view))
            if (other->groupIndex == group)
                other->setSelected(other == row);
    }
    if (m_complention)
        m_complention(this, group, i_title(chosen));
}

// Group 0 has two readings: the rows of the first entry when that is a group, the top-level
// entries otherwise. A result of 0 means the first row is checked, or that nothing is, or that the
// group does not exist.
uint64_t PopMenuPanel::indexOfSelectedForGroup(uint64_t group) const
{
    QVariantList list;
    if (group != 0) {
        if (group >= uint64_t(m_items.size()))
            return 0;
        list = g_subItems(m_items[qsizetype(group)].toMap());
    } else {
        list = m_items;
        if (!list.isEmpty() && isGroup(list.first().toMap()))
            list = g_subItems(list.first().toMap());
    }
    for (qsizetype i = 0; i < list.size(); ++i)
        if (i_isCheck(list[i].toMap()))
            return uint64_t(i);
    return 0;
}

// Without m_headersFollowEditing a header goes dim on either value, while rows light up again if
// their own entry is enabled.
void PopMenuPanel::setEditEnable(bool enable)
{
    m_editEnable = enable;
    for (auto& [row, view] : m_showViews) {
        if (auto* cell = qobject_cast<PopMenuRow*>(view))
            cell->setEditEnable(enable && i_enabled(cell->data));
        else if (auto* header = qobject_cast<PopMenuHeader*>(view))
            header->setEditEnable(enable && m_headersFollowEditing);
    }
}

// The change lives in the widget alone: the next setEditEnable or setItems works from the entry
// again and overrides it.
void PopMenuPanel::setItemWithTitle(const QString& title, bool enabled)
{
    for (auto& [row, view] : m_showViews) {
        if (auto* cell = qobject_cast<PopMenuRow*>(view))
            if (i_enabled(cell->data) && i_title(cell->data) == title)
                cell->setEditEnable(enabled);
    }
}

QRectF PopMenuPanel::frameForView(const QRectF& v, const QRectF& s, double showWidth, double showHeight, double cover)
{
    const double w = std::max(showWidth, v.width());
    // Bottom-left rectangles: y is the bottom edge, y + height the top.
    if (v.y() - s.y() > showHeight + cover)
        return QRectF(v.x(), v.y() - showHeight - cover, w + 1, showHeight);
    // With no room below, the menu stands on the view's top edge. For a view at x 1300, 80 wide,
    // on a screen ending at 1440, a 201 wide menu would reach 1501, so it moves to 1300 + 80 - 201
    // = 1179.
    QRectF frame(v.x(), v.y() + v.height() + cover, w + 1, showHeight);
    // Past the screen's right edge (not its width: a screen need not start at 0),
    // the menu ends where the view ends.
    if (frame.x() + frame.width() > s.x() + s.width())
        frame.moveLeft(v.x() + v.width() - frame.width());
    return frame;
}

void PopMenuPanel::showInView(QWidget* view)
{
    if (!view)
        return;
    // The other menu is closed before this one takes the slot; hidden() on the current one would
    // otherwise leave two on show.
    PopMenuPanel* current = m_currentSlot.data();
    if (current && current != this)
        current->hidden();
    m_parentView = view;
    const QRectF v = rectOnScreen(view, bounds(view));
    const QRectF s = visibleFrame(view->window()->screen());
    double cover = 0;
    if (m_needCover) {
        const double first = m_showItems.isEmpty() ? 0 : sizeForItem(m_showItems.first().toMap()).height();
        // A negative offset pulls the menu back over the view. A first row of 35 and a view 20
        // high give -25 - 10 = -35: placed below, the menu's top lies 35 above the view's bottom
        // edge, 25 above its middle.
        cover = -(first + 15) / 2 - view->height() / 2.0;
    }
    setFrame(this, frameForView(v, s, m_showWidth, m_showHeight, cover));
    layoutTable();
    show();
    m_currentSlot = this;
}

// Shows the panel where it already is: placing it and recording it in the slot are left to
// showInView. A hide of a panel that is not visible raises no hide event, so the handler is called
// directly.
void PopMenuPanel::setIsVisible(bool visible)
{
    if (visible) {
        m_background = kShownColor;
        setSeeThroughBackground(this, m_background);
        show();
        update();
    } else if (isVisible()) {
        hide(); // the hide event tells the handler
    } else if (m_hiddenHander) {
        m_hiddenHander(this);
    }
}

void PopMenuPanel::hidden()
{
    setIsVisible(false);
    // Another menu's record in the slot is left alone.
    if (m_currentSlot == this)
        m_currentSlot = nullptr;
}

// Qt closes a pop-up by itself on a click outside, without going through hidden(); telling the
// handler here covers that way too.
void PopMenuPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_hiddenHander)
        m_hiddenHander(this);
}

void PopMenuPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Rows light up for where the pointer is now, not where it was when the menu last closed.
    for (auto& [row, view] : m_showViews)
        if (auto* cell = qobject_cast<PopMenuRow*>(view))
            cell->updateHover();
}

void PopMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset puts the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(panel, m_background);
    painter.setPen(QPen(QColor(0x1A, 0x1A, 0x1A), 1));
    painter.drawPath(panel);
}

} // namespace ui
