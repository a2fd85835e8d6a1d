/*
 * Lists stickers in one of three modes: favourites, search results or the groups of a chosen
 * category. Changes that affect the content go through reloadData(), which asks the manager for
 * the catalogue and then runs fill() to choose the entries and refreshCategoryUI() to rebuild the
 * tabs and the grid. infomationArr_ carries the result between them, holding pictures in the first
 * two modes and groups in the third. Tiles, tabs and headers are made anew on a rebuild and report
 * back to this view, which passes add requests on to its delegate.
 */
#include "resources/TextureListView.h"

#include "resources/ResourceTileGrid.h"
#include "resources/TextureCategoryItem.h"
#include "resources/TextureHeaderView.h"

#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int kBarHeight = 51; // the tabs' 31 points and the 20 below them

} // namespace

TextureListView::TextureListView(TextureManager* manager, QWidget* parent)
    : QWidget(parent), manager_(manager ? manager : &TextureManager::manager())
{
    categoryBGView_ = new QWidget(this);
    categoryScrollView_ = new QScrollArea(categoryBGView_);
    categoryScrollView_->setFrameShape(QFrame::NoFrame);
    categoryScrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    categoryScrollView_->setStyleSheet(QStringLiteral("background: transparent;"));
    grid_ = new ResourceTileGrid(this);
    collectEmptyView_ = new QWidget(this);
    collectEmtpyLbl_ = new QLabel(collectEmptyView_);
    collectEmtpyLbl_->setAlignment(Qt::AlignCenter);
    collectEmtpyLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 102);"));
    collectEmptyView_->hide();
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("TLTextureDataRefreshFinishNoti"),
                       [this](const foundation::Notification&) { reloadData(); }, nullptr, this);
    center.addObserver(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
                       [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // Must come last: it sets the label's text and starts the first load, which uses the widgets
    // made above.
    updateLanguage();
}

TextureListView::~TextureListView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void TextureListView::updateLanguage()
{
    collectEmtpyLbl_->setText(uikit::localizedString(QStringLiteral("No Favorite")));
    reloadData();
}

void TextureListView::reloadData()
{
    infomationArr_.clear();
    ++catalogueRequests_;
    // The success flag is ignored; the view shows whatever catalogue the manager holds when it
    // answers.
    manager_->loadAllTextureHandle([this](TextureManager&, bool) {
        fill();
        refreshCategoryUI();
    });
}

void TextureListView::fill()
{
    infomationArr_.clear();
    const auto& groups = manager_->textureArr;
    // The filtered lists live on the manager's shared groups, so what an earlier search or
    // category left there is cleared first.
    for (const auto& group : groups)
        group->validPictureDatas.clear();
    if (showCollData) {
        // New favourites are appended to the stored list, and prepending here turns it round:
        // stored a, b, c is shown as c, b, a. A name that occurs in several groups appears once
        // for each match.
        for (const QString& name : TLDataManager::defaultManager().favoriteStickerSources)
            for (const auto& group : groups)
                for (const auto& picture : group->pictureDatas)
                    if (picture->imageName == name &&
                        (searchString.isEmpty() || picture->curLanguageName().contains(searchString)))
                        infomationArr_.prepend(picture);
    } else if (!searchString.isEmpty()) {
        // A search covers the groups of all categories, whatever tab is selected, and matches the
        // name in the interface language, case included.
        for (const auto& group : groups)
            for (const auto& picture : group->pictureDatas)
                if (picture->curLanguageName().contains(searchString)) {
                    group->validPictureDatas.append(picture);
                    infomationArr_.append(picture);
                }
    } else {
        for (const auto& group : groups)
            if (group->category == selectCategory) {
                group->validPictureDatas = group->pictureDatas;
                infomationArr_.append(group);
            }
    }
}

void TextureListView::refreshCategoryUI()
{
    if (!categoryContendView_) {
        // Made once and handed to the scroll area, which owns it from then on; later calls replace
        // just the tabs inside.
        categoryContendView_ = new QWidget;
        categoryScrollView_->setWidget(categoryContendView_);
    }
    qDeleteAll(tabs_);
    tabs_.clear();
    QStringList names = manager_->categoryNames;
    // removeAll() returns the number removed, so "Festival" moves to the front only if the
    // catalogue has it. names is a copy, and the manager's order stays as it is.
    if (names.removeAll(QStringLiteral("Festival")))
        names.prepend(QStringLiteral("Festival"));
    const bool barHidden = hideCategoryData() || names.size() == 1;
    categoryBGView_->setVisible(!barHidden);
    if (!barHidden) {
        for (int i = 0; i < names.size(); ++i) {
            // Tabs are 74 wide with a gap of 10, so they start at 16, 100, 184 and so on.
            auto* tab = new TextureCategoryItem(QRect(16 + 84 * i, 0, 74, 31), categoryContendView_);
            tab->setCategoryName(names[i]);
            tab->clickHandle = [this](TextureCategoryItem* item) { categoryClicked(item); };
            tab->setIsSelected(names[i] == selectCategory);
            // Children added to a parent that is already visible stay hidden until they are shown.
            tab->show();
            tabs_.append(tab);
        }
        // Three tabs need 84 * 3 + 32 = 284; a wider view stretches the content to its own width,
        // so there is nothing to scroll.
        categoryContendView_->resize(std::max(84 * int(names.size()) + 32, width()), 31);
    }
    // Has to follow the change of the bar's visibility, which decides where the grid begins.
    layoutParts();
    grid_->show();
    if (showCollData && TLDataManager::defaultManager().favoriteStickerSources.isEmpty()) {
        collectEmptyView_->show();
        grid_->hide();
        return;
    }
    collectEmptyView_->hide();
    if (!selectCategory.isEmpty() || hideCategoryData()) {
        rebuildGrid();
        return;
    }
    if (!manager_->categoryNames.isEmpty()) {
        // On the first load no category is chosen yet, so fill() had none to match. The reload
        // runs both steps again, now with a selection, and ends in the branch above.
        selectCategory = manager_->categoryNames.first();
        reloadData();
        return;
    }
    // An empty catalogue is asked for once more; after that the list stays
    // empty until the catalogue's own refresh arrives.
    rebuildGrid();
    if (!retriedEmptyCatalogue_ && !manager_->isLoading) {
        retriedEmptyCatalogue_ = true;
        reloadData();
    }
}

Sources_TextureItem* TextureListView::makeTile(const TextureModel::ImagePtr& picture)
{
    auto* tile = new Sources_TextureItem;
    tile->delegate = this;
    // The same sizes as the grid's item size in rebuildGrid(); change them together.
    tile->resize(isFullSizeMode ? QSize(100, 77) : QSize(90, 77));
    tile->setImageModel(picture);
    return tile;
}

void TextureListView::rebuildGrid()
{
    grid_->setItemSize(isFullSizeMode ? QSize(100, 77) : QSize(90, 77));
    grid_->setSpacing(isFullSizeMode ? 12 : 10);
    QList<ResourceTileGrid::Section> sections;
    // std::get throws on the wrong kind of entry, so hideCategoryData() must be true exactly when
    // fill() stored pictures and false when it stored groups.
    if (hideCategoryData()) {
        ResourceTileGrid::Section section;
        section.insets = QMargins(20, infomationArr_.isEmpty() ? 0 : 20, 20, 12);
        for (const Entry& entry : infomationArr_)
            section.tiles.append(makeTile(std::get<TextureModel::ImagePtr>(entry)));
        sections.append(section);
    } else {
        for (int s = 0; s < infomationArr_.size(); ++s) {
            const auto group = std::get<TextureManager::GroupPtr>(infomationArr_[s]);
            ResourceTileGrid::Section section;
            auto* header = new TextureHeaderView(group->curLanguageName(), group->isExpand);
            // The header remembers its index in infomationArr_, which holds as long as the grid
            // and the array come from the same fill().
            header->expandClicked = [this, s] { expandBtnClicked(s); };
            section.header = header;
            section.headerHeight = 20;
            section.insets = QMargins(20, group->isExpand ? 12 : 0, 20, 12);
            // A collapsed group keeps its header but gets no tiles, so their pictures are not
            // requested.
            if (group->isExpand)
                for (const auto& picture : group->validPictureDatas)
                    section.tiles.append(makeTile(picture));
            sections.append(section);
        }
    }
    grid_->setSections(sections);
}

void TextureListView::expandBtnClicked(int section)
{
    // reloadData() empties the array before the catalogue answers, so a click on an old header in
    // between can carry an index that no longer exists.
    if (section < 0 || section >= infomationArr_.size() ||
        !std::holds_alternative<TextureManager::GroupPtr>(infomationArr_[section]))
        return;
    auto group = std::get<TextureManager::GroupPtr>(infomationArr_[section]);
    // The state is kept on the manager's group and not in the header, so the rebuilt header can
    // read it.
    group->isExpand = !group->isExpand;
    reloadData();
}

void TextureListView::categoryClicked(TextureCategoryItem* item)
{
    // Compared before selectCategory changes: another category starts at the top, while a click on
    // the current one keeps the scroll position.
    if (item->categoryName() != selectCategory)
        grid_->verticalScrollBar()->setValue(0);
    selectCategory = item->categoryName();
    reloadData();
}

bool TextureListView::isCategoryBarShown() const
{
    // isHidden() tells what was set on the widget itself. isVisible() would be false until the
    // window is shown, and layoutParts() would then place the grid as if there were no bar.
    return !categoryBGView_->isHidden();
}

bool TextureListView::isEmptyViewShown() const
{
    return !collectEmptyView_->isHidden();
}

std::optional<bool> TextureListView::textureItemShouldShowAddBtn(Sources_TextureItem*)
{
    // Without a delegate the answer is false, not nullopt, so the tile hides its add button.
    return delegate ? delegate->textureListViewShouldShowAddBtn(this) : false;
}

void TextureListView::textureItemDidUpdateCollectStatus(Sources_TextureItem*)
{
    // Reloads the whole list, so in the favourites mode a sticker that lost its star disappears at
    // once.
    reloadData();
}

void TextureListView::textureItemDidClicedAddBtn(Sources_TextureItem*, const ResourceDragModel& model)
{
    if (delegate)
        delegate->textureListViewDidAddSticker(this, model);
}

void TextureListView::layoutParts()
{
    const bool bar = isCategoryBarShown();
    categoryBGView_->setGeometry(0, 0, width(), kBarHeight);
    // Leaves 10 above and below within the bar, which gives 51 - 20 = 31, the height of a tab.
    categoryScrollView_->setGeometry(0, 10, width(), kBarHeight - 20);
    const int top = bar ? kBarHeight : 0;
    // With the bar shown in a view 400 high, the grid starts at 51 and is 349 high; without it the
    // grid fills the view.
    grid_->setGeometry(0, top, width(), height() - top);
    collectEmptyView_->setGeometry(rect());
    collectEmtpyLbl_->setGeometry(collectEmptyView_->rect());
}

void TextureListView::resizeEvent(QResizeEvent*)
{
    layoutParts();
}
