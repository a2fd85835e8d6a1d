/*
 * Builds the parts common to the tiles, keeps their selected and hover state, and turns mouse
 * events into presses, double-clicks and drags. Subclasses take part through virtual hooks, which
 * by default do nothing or refuse the drag. A press is passed to pressHandle and leaves the point
 * that tryDrag measures later moves against. The border is painted by a separate child over the
 * picture, so a change of state has to update that child too.
 */
#include "resources/ResourceTileItem.h"

#include "media/TLDataManager.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/SystemColorManager.h"

#include <QDrag>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace {

constexpr int kNameHeight = 20;

// The button is returned hidden; applyHighlight decides when it shows.
QToolButton* makeButton(QWidget* parent, const QString& image)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(ui::imageNamed(image)));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(18, 18);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    button->hide();
    return button;
}

// The frame of a selected or highlighted tile, over its picture: the
// picture fills the tile's top, so a frame the tile drew itself would lie
// under it.
class TileFrame : public QWidget {
public:
    TileFrame(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
        : QWidget(parent), paint_(std::move(paint))
    {
        // The frame covers the whole tile and would otherwise take the presses meant for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paint_(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> paint_;
};

} // namespace

ResourceTileItem::ResourceTileItem(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setScaledContents(true);
    picture_->setStyleSheet(QStringLiteral("background: black; border-radius: 4px;"));
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Over the whole tile, above the picture, under the name and the buttons.
    frame_ = new TileFrame(this, [this](QPainter& painter, const QRect&) {
        // Selection draws the border in any tile, hovering only in those that asked for it with
        // setHoverBorder.
        if (!selected_ && !(highlight_ && hoverBorder_))
            return;
        QPen pen(SystemColorManager::systemColorManager().mainColor());
        pen.setWidth(borderWidth_);
        painter.setPen(pen);
        // Follows the picture, not the tile, so the name row stays outside. A pen is centred on
        // its path, so the inset of 1 keeps a stroke of 2 within the picture.
        painter.drawRoundedRect(picture_->geometry().adjusted(1, 1, -1, -1), 4, 4);
    });
    name_ = new QLabel(this);
    name_->setAlignment(Qt::AlignCenter);
    QFont font = name_->font();
    font.setPixelSize(12);
    name_->setFont(font);
    name_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    collectBtn_ = makeButton(this, QStringLiteral("ic_fodder_uncollect"));
    addBtn_ = makeButton(this, QStringLiteral("ic_fodder_add"));
    connect(collectBtn_, &QToolButton::clicked, this, [this] { collectBtnClicked(); });
    connect(addBtn_, &QToolButton::clicked, this, [this] { addFileBtnClicked(); });
    resize(90, 77);
}

ResourceTileItem::~ResourceTileItem() = default;

void ResourceTileItem::resizeEvent(QResizeEvent*)
{
    // In a tile of 90 by 77 the picture gets the top 57 rows and the name the last 20; the star
    // lands at (69, 3) and the add button at (69, 36).
    picture_->setGeometry(0, 0, width(), height() - kNameHeight);
    frame_->setGeometry(rect());
    name_->setGeometry(0, height() - kNameHeight, width(), kNameHeight);
    collectBtn_->move(width() - collectBtn_->width() - 3, 3);
    addBtn_->move(width() - addBtn_->width() - 3, height() - kNameHeight - addBtn_->height() - 3);
}

void ResourceTileItem::setSelected(bool selected)
{
    selected_ = selected;
    update();
    frame_->update();
}

void ResourceTileItem::setIsCollected(bool collected)
{
    collected_ = collected;
    collectBtn_->setIcon(QIcon(ui::imageNamed(collected ? QStringLiteral("ic_fodder_collect")
                                                    : QStringLiteral("ic_fodder_uncollect"))));
}

// removeAll drops duplicates as well, so one click is enough to clear the star.
void ResourceTileItem::toggleFavourite(QStringList& favourites, const QString& id)
{
    if (favourites.contains(id))
        favourites.removeAll(id);
    else
        favourites.append(id);
    setIsCollected(favourites.contains(id));
    TLDataManager::defaultManager().save();
}

void ResourceTileItem::applyHighlight(bool highlight, std::optional<bool> showAdd)
{
    highlight_ = highlight;
    collectBtn_->setVisible(highlight);
    if (!highlight)
        addBtn_->hide();
    else if (showAdd)
        addBtn_->setVisible(*showAdd);
    update();
    frame_->update();
}

void ResourceTileItem::paintEvent(QPaintEvent*)
{
    // Nothing of the tile's own: its frame paints itself over the picture.
}

void ResourceTileItem::enterEvent(QEnterEvent*)
{
    mouseEntered();
}

void ResourceTileItem::leaveEvent(QEvent*)
{
    mouseExited();
}

void ResourceTileItem::mousePressEvent(QMouseEvent* event)
{
    // Runs first, so the host has updated the selection before any drag or double-click is acted
    // on.
    if (pressHandle)
        pressHandle(this, event->modifiers());
    mouseDownPoint_ = event->position();
    doubleClickPending_ = false;
}

// Qt sends this in place of the second press, so the press is replayed here. The flag is set
// afterwards because mousePressEvent clears it; the action itself waits for the release.
void ResourceTileItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    doubleClickPending_ = true;
}

void ResourceTileItem::mouseReleaseEvent(QMouseEvent*)
{
    if (doubleClickPending_) {
        doubleClickPending_ = false;
        doubleClicked();
    }
}

// The axes are tested separately, not the straight distance: a move of (4, 4) starts nothing under
// either rule of five, while (5, 0) passes AtLeastFive but not MoreThanFive.
bool ResourceTileItem::farEnough(QPointF point) const
{
    const double dx = std::abs(point.x() - mouseDownPoint_.x());
    const double dy = std::abs(point.y() - mouseDownPoint_.y());
    switch (dragRule_) {
    case DragRule::AtLeastFive:
        return dx >= 5 || dy >= 5;
    case DragRule::MoreThanFive:
        return dx > 5 || dy > 5;
    case DragRule::Immediate:
        return true;
    }
    return false;
}

// The hooks run in a fixed order. dragWillBegin and dragDidBegin come as a pair, and only once
// there is a payload, so the second can restore what the first hid.
bool ResourceTileItem::tryDrag(QPointF point, bool runPlatformDrag)
{
    dragEventSeen();
    if (!farEnough(point))
        return false;
    const auto model = dragModelAt(point);
    if (!model)
        return false;
    lastDrag_ = model;
    dragWillBegin();
    if (runPlatformDrag) {
        auto* drag = new QDrag(this);
        drag->setMimeData(model->mimeData());
        // Taken after dragWillBegin, so parts hidden there are missing from the default picture, a
        // grab of the tile.
        drag->setPixmap(dragPixmap());
        // Returns when the drag has ended, so despite its name dragDidBegin runs after the drop or
        // cancel.
        drag->exec(Qt::CopyAction);
    }
    dragDidBegin();
    return true;
}

void ResourceTileItem::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so moves arrive with no button held as well.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    tryDrag(event->position(), true);
}

// Bypasses pressHandle and QDrag: the selection stays as it is, but the hooks run and lastDrag_ is
// set.
bool ResourceTileItem::simulateDrag(QPointF press, QPointF move)
{
    mouseDownPoint_ = press;
    return tryDrag(move, false);
}

QPixmap ResourceTileItem::dragPixmap()
{
    return grab();
}
