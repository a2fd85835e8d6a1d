/*
 * Holds the grid and the empty view on top of each other and shows one of them at a time. Setters
 * that change what is listed, and a language change, end in the subclass's reloadData, which is
 * expected to fill the grid and call showEmptyView. The search setters only store their values.
 */
#include "resources/ResourceEffectList.h"

#include "resources/ResourceTileGrid.h"

#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"

#include <QLabel>

ResourceEffectList::ResourceEffectList(QWidget* parent) : QWidget(parent)
{
    grid_ = new ResourceTileGrid(this);
    emptyView_ = new QWidget(this);
    emptyLbl_ = new QLabel(emptyView_);
    emptyLbl_->setAlignment(Qt::AlignCenter);
    emptyLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 102);"));
    emptyView_->hide();
    // Needs emptyLbl_, so it comes after the label is made. reloadData is not called in this
    // constructor because it is still pure virtual here; a subclass does its own first load.
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) {
            updateLanguage();
            // New tiles are needed as well as new texts, because a search on localized names can
            // now match other entries.
            reloadData();
        },
        nullptr, this);
    applyGridMode();
}

ResourceEffectList::~ResourceEffectList()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

QMargins ResourceEffectList::gridInsets()
{
    // The order is left, top, right, bottom: 20 at the sides, 16 above and below.
    return QMargins(20, 16, 20, 16);
}

QList<ResourceTileItem*> ResourceEffectList::gridTiles() const
{
    return grid_->tiles();
}

QList<ResourceTileItem*> ResourceEffectList::selectedTiles() const
{
    return grid_->selectedTiles();
}

void ResourceEffectList::updateLanguage()
{
    emptyLbl_->setText(uikit::localizedString(QStringLiteral("No Favorite")));
}

void ResourceEffectList::setShowAllData(bool value)
{
    if (value == showAllData_)
        return;
    showAllData_ = value;
    reloadData();
}

void ResourceEffectList::setIsFullSizeMode(bool value)
{
    if (value == isFullSizeMode_)
        return;
    isFullSizeMode_ = value;
    // Set before the reload so that the new tiles meet the new size and spacing.
    applyGridMode();
    reloadData();
}

void ResourceEffectList::applyGridMode()
{
    // Five tiles with four gaps take 5 x 100 + 4 x 12 = 548 in the wide mode and 5 x 90 + 4 x 10 =
    // 490 in the narrow one.
    grid_->setItemSize(isFullSizeMode_ ? QSize(100, 77) : QSize(90, 77));
    grid_->setSpacing(isFullSizeMode_ ? 12 : 10);
}

void ResourceEffectList::cancelSelectFiles()
{
    grid_->deselectAll();
}

void ResourceEffectList::showEmptyView(bool shown)
{
    emptyView_->setVisible(shown);
    grid_->setVisible(!shown);
}

bool ResourceEffectList::isEmptyViewShown() const
{
    // isHidden reports the view's own flag; isVisible would also be false while the list's window
    // is not on screen.
    return !emptyView_->isHidden();
}

QString ResourceEffectList::emptyText() const
{
    return emptyLbl_->text();
}

bool ResourceEffectList::searchRejects(const QString& shown) const
{
    // True means the entry is to be left out. With "blur" searched, "Blur" is rejected because
    // case counts; with the search off or its text empty, nothing is.
    return isSearching_ && !searchString_.isEmpty() && !shown.contains(searchString_, Qt::CaseSensitive);
}

void ResourceEffectList::resizeEvent(QResizeEvent*)
{
    grid_->setGeometry(rect());
    // There is no layout, so sizes are set by hand, and this line must precede the next, which
    // reads the empty view's new rect.
    emptyView_->setGeometry(rect());
    emptyLbl_->setGeometry(emptyView_->rect());
}
