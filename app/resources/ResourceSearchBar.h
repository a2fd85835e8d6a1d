#pragma once
// The bar above the Resources and Effects lists: the "All" and "Favorite"
// buttons and the live search box.

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

class ResourceSearchBar : public QWidget {
public:
    explicit ResourceSearchBar(QWidget* parent = nullptr);

    // Restyles the buttons for the chosen list (favourites or all).
    void showFavouritesChosen(bool favourites);
    QString text() const;
    void clearText();
    bool isSearching() const { return searching_; }
    QLineEdit* searchField() const { return field_; }
    QPushButton* allListBtn() const { return all_; }
    QPushButton* collectBtn() const { return favourite_; }
    void updateLanguage();

    // The user chose all (false) or favourites (true).
    std::function<void(bool favourites)> showListChanged;
    // The text changed, or editing began or ended.
    std::function<void()> searchChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* all_;
    QPushButton* favourite_;
    QLineEdit* field_;
    bool searching_ = false;
    // The text the list was last reloaded for.
    QString reported_;
};
