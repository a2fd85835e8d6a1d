/*
 * Lays tiles out in rows inside a content widget and handles their selection. New content comes in
 * through setSections, which discards the old widgets, adopts the new ones, routes their presses
 * to select and ends in relayout; a resize runs relayout again. The selected state lives in the
 * tiles themselves, so a reload starts with whatever state the new tiles bring.
 */
#include "resources/ResourceTileGrid.h"

#include "resources/ResourceTileItem.h"

#include <QScrollBar>

#include <algorithm>

ResourceTileGrid::ResourceTileGrid(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // relayout sizes the content by hand; a resizable widget would be fitted to the viewport
    // instead.
    setWidgetResizable(false);
    content_ = new QWidget;
    content_->setAttribute(Qt::WA_StyledBackground);
    // Clear grounds for everything in the grid, but a tile's tool tip, a window
    // of its own that would show black on black: it keeps the system's look.
    const QString clear = QStringLiteral("* { background: transparent; } QToolTip { background: #FFFFDC; color: black;"
                                         " border: 1px solid #767676; padding: 1px; }");
    content_->setStyleSheet(clear);
    setWidget(content_);
    viewport()->setStyleSheet(clear);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
}

// The new list must not reuse widgets of the old one, which are already due for deletion here.
// Selected tiles that go away are not reported through selectionChanged.
void ResourceTileGrid::setSections(const QList<Section>& sections)
{
    // A reload often comes from a tile's own button: the old tiles go once
    // the event that reached them is over.
    for (const Section& section : sections_) {
        if (section.header) {
            section.header->hide();
            section.header->deleteLater();
        }
        for (ResourceTileItem* tile : section.tiles) {
            tile->hide();
            tile->deleteLater();
        }
    }
    sections_ = sections;
    for (Section& section : sections_) {
        if (section.header) {
            // setParent hides a widget, so show has to follow it.
            section.header->setParent(content_);
            section.header->show();
        }
        for (ResourceTileItem* tile : section.tiles) {
            tile->setParent(content_);
            tile->pressHandle = [this](ResourceTileItem* pressed, Qt::KeyboardModifiers modifiers) {
                select(pressed, modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
            };
            tile->show();
        }
    }
    relayout();
}

void ResourceTileGrid::setTiles(const QList<ResourceTileItem*>& tiles, const QMargins& insets)
{
    Section section;
    section.insets = insets;
    section.tiles = tiles;
    setSections({section});
}

QList<ResourceTileItem*> ResourceTileGrid::tiles() const
{
    QList<ResourceTileItem*> all;
    for (const Section& section : sections_)
        all += section.tiles;
    return all;
}

// Takes over newTile in either case: if oldTile is not in the grid, newTile is deleted and the
// caller must not use it again. Otherwise it inherits the press handler and the selected state,
// and selectionChanged is not called.
void ResourceTileGrid::replaceTile(ResourceTileItem* oldTile, ResourceTileItem* newTile)
{
    for (Section& section : sections_) {
        const qsizetype index = section.tiles.indexOf(oldTile);
        if (index < 0)
            continue;
        newTile->setParent(content_);
        newTile->pressHandle = oldTile->pressHandle;
        newTile->setSelected(oldTile->isSelected());
        section.tiles[index] = newTile;
        oldTile->hide();
        oldTile->deleteLater();
        newTile->show();
        relayout();
        return;
    }
    delete newTile;
}

QList<ResourceTileItem*> ResourceTileGrid::selectedTiles() const
{
    QList<ResourceTileItem*> selected;
    for (ResourceTileItem* tile : tiles())
        if (tile->isSelected())
            selected.append(tile);
    return selected;
}

void ResourceTileGrid::deselectAll()
{
    bool any = false;
    for (ResourceTileItem* tile : tiles()) {
        any = any || tile->isSelected();
        tile->setSelected(false);
    }
    // Reported once, after the last tile is cleared, and not at all if nothing was selected.
    if (any && selectionChanged)
        selectionChanged(false);
}

// A plain press narrows the selection to this tile, an extending one toggles it. With A selected,
// a plain press on B reports false for A and then true for B. A plain press on A alone reports
// nothing and leaves it selected.
void ResourceTileGrid::select(ResourceTileItem* tile, bool extend)
{
    if (!extend) {
        bool deselected = false;
        for (ResourceTileItem* other : tiles())
            if (other != tile && other->isSelected()) {
                other->setSelected(false);
                deselected = true;
            }
        if (deselected && selectionChanged)
            selectionChanged(false);
    }
    if (tile->isSelected() && extend) {
        tile->setSelected(false);
        if (selectionChanged)
            selectionChanged(false);
        return;
    }
    if (!tile->isSelected()) {
        tile->setSelected(true);
        if (selectionChanged)
            selectionChanged(true);
    }
}

void ResourceTileGrid::relayout()
{
    // Leaves room for one tile and 40 more, even in a narrower viewport.
    const int width = std::max(viewport()->width(), itemSize_.width() + 40);
    int y = 0;
    for (const Section& section : sections_) {
        if (section.header) {
            section.header->setGeometry(0, y, width, section.headerHeight);
            y += section.headerHeight;
        }
        // An empty section still shows its header but takes no insets.
        if (section.tiles.isEmpty())
            continue;
        y += section.insets.top();
        const int usable = width - section.insets.left() - section.insets.right();
        // A row of n tiles has only n - 1 gaps, so one spacing is added before dividing: 320
        // usable, tiles of 90 and a spacing of 10 give 330 / 100 = 3 tiles, 290 wide. The minimum
        // of 1 covers insets that leave less than a tile.
        const int perRow = std::max(1, (usable + spacing_) / (itemSize_.width() + spacing_));
        int column = 0;
        for (ResourceTileItem* tile : section.tiles) {
            // Wrapping waits for the next tile, so a full last row opens no empty one; the last
            // row's height is added after the loop.
            if (column == perRow) {
                column = 0;
                y += itemSize_.height() + spacing_;
            }
            tile->setGeometry(section.insets.left() + column * (itemSize_.width() + spacing_), y, itemSize_.width(),
                              itemSize_.height());
            ++column;
        }
        y += itemSize_.height() + section.insets.bottom();
    }
    content_->resize(width, std::max(y, viewport()->height()));
}

void ResourceTileGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}
