#pragma once
// The grid the browsers show their tiles in: fixed-size tiles in rows, one
// or more sections (each with an optional header and its own insets),
// scrolling vertically, with click selection (Ctrl or Shift adds). The
// browsers make new tiles on every reload.

#include <QList>
#include <QMargins>
#include <QScrollArea>
#include <QSize>

#include <functional>

class ResourceTileItem;

class ResourceTileGrid : public QScrollArea {
public:
    explicit ResourceTileGrid(QWidget* parent = nullptr);

    struct Section {
        QWidget* header = nullptr;
        int headerHeight = 0;
        QMargins insets;
        QList<ResourceTileItem*> tiles;
    };

    void setItemSize(const QSize& size) { itemSize_ = size; }
    void setSpacing(int spacing) { spacing_ = spacing; }
    // Replaces every section; the grid owns the tiles and headers.
    void setSections(const QList<Section>& sections);
    // One section of tiles.
    void setTiles(const QList<ResourceTileItem*>& tiles, const QMargins& insets);
    const QList<Section>& sections() const { return sections_; }
    // Every tile, section by section.
    QList<ResourceTileItem*> tiles() const;
    // Puts a new tile in the place of an old one (a reload of one item).
    void replaceTile(ResourceTileItem* oldTile, ResourceTileItem* newTile);

    QList<ResourceTileItem*> selectedTiles() const;
    void deselectAll();
    void select(ResourceTileItem* tile, bool extend);
    // `grew` true when tiles became selected, false after a deselection.
    std::function<void(bool grew)> selectionChanged;

    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_;
    QList<Section> sections_;
    QSize itemSize_ = QSize(90, 77);
    int spacing_ = 10;
};
