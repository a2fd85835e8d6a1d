#pragma once
// What the effect lists share: the tile grid with its wide and narrow
// layouts, the "No Favorite" view, and the favourites, search and wide-mode
// settings the Effects pane passes down before each reload.

#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>

class QLabel;
class ResourceTileGrid;
class ResourceTileItem;

class ResourceEffectList : public QWidget {
public:
    explicit ResourceEffectList(QWidget* parent = nullptr);
    ~ResourceEffectList() override;

    bool showAllData() const { return showAllData_; }
    bool isFullSizeMode() const { return isFullSizeMode_; }
    bool isSearching() const { return isSearching_; }
    const QString& searchString() const { return searchString_; }
    // Store and reload when changed.
    void setShowAllData(bool value);
    void setIsFullSizeMode(bool value);
    // Store only; the host reloads afterwards.
    void setIsSearching(bool value) { isSearching_ = value; }
    void setSearchString(const QString& value) { searchString_ = value; }

    virtual void reloadData() = 0;
    void cancelSelectFiles();
    ResourceTileGrid* grid() const { return grid_; }
    bool isEmptyViewShown() const;
    QString emptyText() const;

protected:
    // The tile at `index` of the grid, or none.
    template <class Tile>
    Tile* tileAt(int index) const
    {
        const auto tiles = gridTiles();
        return index >= 0 && index < tiles.size() ? static_cast<Tile*>(tiles[index]) : nullptr;
    }
    // The entries of the selected tiles (none after a deselection).
    template <class Tile>
    QVariantList selectedEntries(bool grew) const
    {
        QVariantList entries;
        if (grew)
            for (ResourceTileItem* tile : selectedTiles())
                entries.append(static_cast<Tile*>(tile)->infoDict());
        return entries;
    }
    QList<ResourceTileItem*> gridTiles() const;
    QList<ResourceTileItem*> selectedTiles() const;
    // Tile size and spacing of the current mode.
    void applyGridMode();
    // The grid or the "No Favorite" view.
    void showEmptyView(bool shown);
    // True when the host's search applies to this text: a search is on and
    // its text (literal, case-sensitive) is in `shown`.
    bool searchRejects(const QString& shown) const;
    void updateLanguage();
    void resizeEvent(QResizeEvent* event) override;
    // The section insets the lists share (16, 20, 16, 20).
    static QMargins gridInsets();

    ResourceTileGrid* grid_;
    QWidget* emptyView_;
    QLabel* emptyLbl_;

private:
    bool showAllData_ = false;
    bool isFullSizeMode_ = false;
    bool isSearching_ = false;
    QString searchString_;
};
