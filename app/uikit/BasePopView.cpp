/*
 * Keeps a box, its title and its pop-up menu in step with one selected index. Changes to the
 * items, sub-items, images or index all pass through setIndexOfSelected(), which limits the index,
 * sets the title and rebuilds the menu's rows. Choices made in the menu or with the keyboard are
 * also reported to hander_; an index set by code is not. A slot shared by all views names the one
 * whose menu is open: itemAction() fills it, and the menu's hidden callback empties it.
 */
#include "uikit/BasePopView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/PopMenuEntry.h"
#include "platform/ui/ViewOpacity.h"
#include "uikit/PopMenu.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<BasePopView>& openSlot()
{
    // A QPointer, so a view that is destroyed reads as null here and not as a dangling pointer.
    static QPointer<BasePopView> open;
    return open;
}

} // namespace

BasePopView::BasePopView(QWidget* parent)
    : QWidget(parent), contentView_(new QWidget(this)), titleLbl_(new QLabel(contentView_)),
      selectIV_(new QLabel(QStringLiteral("▾"), contentView_)), btn_(new QPushButton(contentView_))
{
    resize(150, 26);
    contentView_->setObjectName(QStringLiteral("popBox"));
    contentView_->setAttribute(Qt::WA_StyledBackground);
    titleLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    titleLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    selectIV_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    btn_->setFlat(true);
    btn_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    // The view, not its button, holds the keyboard: a Tab stop of its own, taken by a click too.
    setFocusPolicy(Qt::StrongFocus);
    btn_->setFocusPolicy(Qt::NoFocus);
    connect(btn_, &QPushButton::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    connect(btn_, &QPushButton::clicked, this, &BasePopView::itemAction);
    applyBoxStyle();
    // With no items this only shows the placeholder and disables the button; the menu is made with
    // the first non-empty list.
    setItems({});
}

BasePopView::~BasePopView()
{
    if (openSlot() == this)
        openSlot() = nullptr;
}

BasePopView* BasePopView::openPopView()
{
    return openSlot().data();
}

void BasePopView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    contentView_->setGeometry(rect());
    btn_->setGeometry(rect());
    selectIV_->setGeometry(width() - 14, 0, 10, height());
    // Setting the same text again places the label anew, since its geometry comes from the view's
    // size. At 150 by 26 with a text 16 high it lies at y 5 and is 135 wide.
    setTitle(titleLbl_->text());
}

void BasePopView::applyBoxStyle()
{
    // A ring in the main colour while the keyboard is here.
    const QString ring = hasFocus() ? QStringLiteral(" border: 1px solid %1;")
                                          .arg(SystemColorManager::systemColorManager().mainColor().name())
                                    : QString();
    // The selector names the box by its object name, so the label, arrow and button inside it do
    // not take on the background or the ring.
    contentView_->setStyleSheet(QStringLiteral("#popBox { background: %1; border-radius: 4px;%2 }")
                                    .arg(boardColor_.name(QColor::HexArgb), ring));
}

void BasePopView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    applyBoxStyle();
}

void BasePopView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    applyBoxStyle();
}

void BasePopView::keyPressEvent(QKeyEvent* event)
{
    // Leaving on an empty list also keeps size() - 1 below from becoming a huge unsigned number.
    if (items_.isEmpty() || !enabled_) {
        event->ignore();
        return;
    }
    const quint64 last = quint64(items_.size() - 1);
    const quint64 at = indexOfSelected_;
    // Keys of the numeric keypad carry a modifier of their own; without it they count as plain
    // keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // The index is unsigned, so 0 is held here and not decreased. chooseByKey() then sees no
        // change and reports nothing.
        chooseByKey(at == 0 ? 0 : at - 1);
        return;
    case Qt::Key_Down:
        if (modifiers & Qt::AltModifier) {
            itemAction();
            return;
        }
        Q_FALLTHROUGH();
    case Qt::Key_PageDown:
        chooseByKey(std::min(at + 1, last));
        return;
    case Qt::Key_Home:
        chooseByKey(0);
        return;
    case Qt::Key_End:
        chooseByKey(last);
        return;
    case Qt::Key_F4:
    case Qt::Key_Space:
        // A bare Space opens the menu even in the middle of a typed text; with Shift it goes on to
        // the search below.
        if (modifiers == Qt::NoModifier) {
            itemAction();
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    if (modifiers & ~Qt::ShiftModifier || text.isEmpty() || !text.at(0).isPrint()) {
        event->ignore(); // Return, Escape and Tab belong to the window
        return;
    }
    if (const std::optional<quint64> found = searchedIndex(text, event->timestamp()))
        chooseByKey(*found);
}

std::optional<quint64> BasePopView::searchedIndex(const QString& typed, quint64 typedAt)
{
    // As a combo box's list searches: a text typed within the input interval of the one before
    // goes on it; the same letter again goes on to the next choice with it.
    const bool goesOn = !searched_.isEmpty() && typedAt >= searchedAt_ &&
                        typedAt - searchedAt_ < quint64(QApplication::keyboardInputInterval());
    searched_ = goesOn ? searched_ + typed : typed;
    searchedAt_ = typedAt;
    const qsizetype count = items_.size();
    const auto startsWith = [&](qsizetype i, const QString& text) {
        return items_[i].startsWith(text, Qt::CaseInsensitive);
    };
    // With Apple, Banana, Blue and Apple selected, "b" starts at index 1 and finds Banana. A quick
    // second "b" makes "bb", which is searched as "b" from index 2 and finds Blue. A quick "l"
    // instead makes "bl", searched from Banana itself, and also finds Blue.
    const bool sameLetter = searched_.size() > 1 && searched_.count(searched_.front()) == searched_.size();
    const QString text = sameLetter ? searched_.left(1) : searched_;
    // A new text may stay on the choice selected; a repeated letter moves past it.
    const qsizetype first = qsizetype(indexOfSelected_) + ((sameLetter || !goesOn) && text.size() == 1 ? 1 : 0);
    // One full round with wrap-around. After a single letter the selected choice is tried last, so
    // when it is the only match it is returned and chooseByKey() does nothing.
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = (first + n) % count;
        if (startsWith(i, text))
            return quint64(i);
    }
    return std::nullopt;
}

void BasePopView::chooseByKey(quint64 index)
{
    // Keeps the handler quiet at the ends of the list, where a key leads to the same index.
    if (index == indexOfSelected_)
        return;
    setIndexOfSelected(index);
    if (hander_)
        hander_(indexOfSelected_);
}

void BasePopView::setBoardColor(const QColor& color)
{
    boardColor_ = color;
    applyBoxStyle();
}

void BasePopView::setTitle(const QString& title)
{
    // Changes the label only, not the selection; the next setIndexOfSelected() overwrites it.
    titleLbl_->setText(title);
    const int h = titleLbl_->sizeHint().height();
    titleLbl_->setGeometry(3, (height() - h) / 2, std::max(0, width() - 15), h);
}

QString BasePopView::title() const
{
    return titleLbl_->text();
}

void BasePopView::setItems(const QStringList& items)
{
    items_ = items;
    // A new list starts at its first choice, without a report to the handler.
    setIndexOfSelected(0);
    btn_->setEnabled(!items_.isEmpty() && enabled_);
}

void BasePopView::setSubItems(const QStringList& subItems)
{
    subItems_ = subItems;
    // Selecting the same index again rebuilds the menu's rows with the new second lines.
    setIndexOfSelected(indexOfSelected_);
}

void BasePopView::setImages(const QStringList& images)
{
    images_ = images;
    setIndexOfSelected(indexOfSelected_);
}

void BasePopView::setIndexOfSelected(quint64 index)
{
    // An index past the end becomes the last one: 5 with three items gives 2. With no items it is
    // stored as given.
    if (!items_.isEmpty())
        index = std::min(index, quint64(items_.size() - 1));
    indexOfSelected_ = index;
    if (items_.isEmpty()) {
        setTitle(placeHoldString_);
        return;
    }
    setTitle(items_[qsizetype(index)]);
    if (!popMenu_) {
        popMenu_ = PopMenu::menu();
        // The callbacks are kept by the menu, so they hold a guarded pointer and return once the
        // view is gone.
        QPointer<BasePopView> self(this);
        popMenu_->setComplention([self](PopMenu* menu, qint64, const QString&) {
            if (!self)
                return;
            menu->setIsVisible(false);
            // The selection is taken over before the handler runs, so the handler already sees the
            // new index and title on the view.
            self->setIndexOfSelected(menu->indexOfSelectedForGroup(0));
            if (self->hander_)
                self->hander_(self->indexOfSelected_);
        });
        popMenu_->setHiddenHander([self](PopMenu*) {
            if (!self)
                return;
            // The slot is emptied only if it still names this view; another one may have taken it.
            if (openSlot() == self)
                openSlot() = nullptr;
            self->selectIV_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
            if (self->disapperHandle_)
                self->disapperHandle_(true);
        });
    }
    QVariantList rows;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        // The lists of second lines and images may be shorter than the items; the remaining rows
        // get empty strings.
        rows.append(ui::popmenu::itemForTitle(items_[i], i < subItems_.size() ? subItems_[i] : QString(),
                                              quint64(i) == indexOfSelected_, true,
                                              i < images_.size() ? images_[i] : QString()));
    }
    // The limits reach the menu only here, so a limit set later counts from the next rebuild.
    popMenu_->setMaxHeight(maxHeight_);
    popMenu_->setMaxWidth(maxWidth_);
    popMenu_->setItems(rows);
}

void BasePopView::setEditEnable(bool enable)
{
    editEnable_ = enable;
    if (popMenu_)
        popMenu_->setEditEnable(enable);
}

void BasePopView::setEnabled(bool enabled)
{
    // This hides QWidget::setEnabled() and leaves the widget itself enabled for Qt. Key events
    // therefore still arrive, and keyPressEvent() has to check enabled_.
    enabled_ = enabled;
    btn_->setEnabled(!items_.isEmpty() && enabled);
    ui::setViewOpacity(contentView_, enabled ? 1.0 : 0.5);
}

void BasePopView::itemAction()
{
    if (!popMenu_ || items_.isEmpty() || popMenu_->isVisible()) {
        if (popMenu_)
            popMenu_->setIsVisible(false);
        openSlot() = nullptr;
        return;
    }
    BasePopView* open = openSlot().data();
    // Closes the menu of the view that was open before, so that two never show together.
    if (open && open != this && open->popMenu_)
        open->popMenu_->setIsVisible(false);
    // Passed on at each opening, because the setters may have run before the menu existed.
    popMenu_->setEditEnable(editEnable_);
    popMenu_->setNeedCover(needCover_);
    popMenu_->showInView(this);
    selectIV_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 111);"));
    openSlot() = this;
    if (disapperHandle_)
        disapperHandle_(false);
}

void BasePopView::reset()
{
    if (popMenu_)
        popMenu_->setIsVisible(false);
    openSlot() = nullptr;
}
