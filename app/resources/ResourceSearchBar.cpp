#include "resources/ResourceSearchBar.h"

#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QLineEdit>
#include <QPushButton>

ResourceSearchBar::ResourceSearchBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ResourceSearchBar { background: rgb(39, 39, 39); }"));
    all_ = new QPushButton(this);
    favourite_ = new QPushButton(this);
    for (QPushButton* button : {all_, favourite_})
        button->setFlat(true);
    connect(all_, &QPushButton::clicked, this, [this] {
        if (showListChanged)
            showListChanged(false);
    });
    connect(favourite_, &QPushButton::clicked, this, [this] {
        if (showListChanged)
            showListChanged(true);
    });
    field_ = new QLineEdit(this);
    field_->setClearButtonEnabled(true);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(31, 31, 31); border-radius: 12px; "
                                         "border: 1px solid transparent; color: rgba(255, 255, 255, 222); "
                                         "padding: 0 8px; } QLineEdit:focus { border-color: %1; }")
                              .arg(SystemColorManager::systemColorManager().mainColor().name()));
    connect(field_, &QLineEdit::textChanged, this, [this] {
        searching_ = field_->hasFocus() || !field_->text().isEmpty();
        reported_ = field_->text();
        if (searchChanged)
            searchChanged();
    });
    // The end of editing reloads the list only for a text it has not shown
    // yet: the click that takes the focus away is on its way to a tile or
    // its star, and a reload would put new tiles in the place of that one
    // first, so that the click chose nothing and starred nothing.
    connect(field_, &QLineEdit::editingFinished, this, [this] {
        searching_ = false;
        if (field_->text() == reported_)
            return;
        reported_ = field_->text();
        if (searchChanged)
            searchChanged();
    });
    updateLanguage();
    showFavouritesChosen(false);
}

void ResourceSearchBar::updateLanguage()
{
    all_->setText(uikit::localizedString(QStringLiteral("All")));
    favourite_->setText(uikit::localizedString(QStringLiteral("Favorite")));
    field_->setPlaceholderText(uikit::localizedString(QStringLiteral("Search")));
}

void ResourceSearchBar::showFavouritesChosen(bool favourites)
{
    const QString chosen =
        QStringLiteral("QPushButton { background: rgb(80, 80, 80); border-radius: 4px; color: rgba(255, 255, 255, 222); }");
    const QString other =
        QStringLiteral("QPushButton { background: transparent; border-radius: 4px; color: rgba(255, 255, 255, 102); }");
    all_->setStyleSheet(favourites ? other : chosen);
    favourite_->setStyleSheet(favourites ? chosen : other);
}

QString ResourceSearchBar::text() const
{
    return field_->text();
}

void ResourceSearchBar::clearText()
{
    field_->clear();
}

void ResourceSearchBar::resizeEvent(QResizeEvent*)
{
    all_->setGeometry(12, 10, 60, 24);
    favourite_->setGeometry(76, 10, 70, 24);
    field_->setGeometry(width() - 12 - 150, 10, 150, 24);
}
