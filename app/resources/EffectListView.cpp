/*
 * Hosts the pages of the Effects tab under one search bar and shows one of them at a time.
 * setEffectViewType makes a page's list on its first visit, places it in infoContendView_ and
 * hands it the favourites flag, the search text and the full-size flag kept here. Changes in the
 * bar come in through setShowCollData and reloadData, which act on currentList only. What happens
 * in the lists goes out through the handlers or through delegate, and a question left unanswered
 * counts as no.
 */
#include "resources/EffectListView.h"

#include "resources/ResourceSearchBar.h"

#include <QLineEdit>
#include <QPointer>

namespace {

constexpr int kListBarHeight = 44;

} // namespace

EffectListView::EffectListView(QWidget* parent) : CustomCornerView(parent)
{
    bar_ = new ResourceSearchBar(this);
    infoContendView_ = new QWidget(this);
    infoContendView_->setAttribute(Qt::WA_StyledBackground);
    infoContendView_->setStyleSheet(QStringLiteral("background: rgb(34, 34, 34);"));
    bar_->showListChanged = [this](bool favourites) { setShowCollData(favourites); };
    bar_->searchChanged = [this] { reloadData(); };
}

EffectListView::~EffectListView() = default;

void EffectListView::placeList(ResourceEffectList* list)
{
    // setParent hides a widget in Qt, so show has to follow, even when the list was visible
    // before.
    list->setParent(infoContendView_);
    list->setGeometry(infoContendView_->rect());
    list->show();
}

ResourceEffectList* EffectListView::currentList() const
{
    switch (effectViewType_) {
    // Filters and special effects share one list, told apart by the type passed to its own
    // setEffectViewType. The result is null until a list has been made by a first visit.
    case 1:
    case 4:
        return filterListView_;
    case 2:
        return transitionListView_;
    case 3:
        return drynamicListView_;
    case 5:
        return maskListView_;
    }
    return nullptr;
}

void EffectListView::setEffectViewType(quint64 type)
{
    // Switching kinds always starts with an empty search.
    if (type != effectViewType_ && !bar_->text().isEmpty()) {
        // A change reported by the field here would meet effectViewType_ still holding the old
        // kind and reload the list about to be hidden; the blocker lasts to the end of this block.
        QSignalBlocker block(bar_->searchField());
        bar_->clearText();
    }
    effectViewType_ = type;
    for (ResourceEffectList* list : std::initializer_list<ResourceEffectList*>{
             filterListView_, transitionListView_, drynamicListView_, maskListView_})
        if (list)
            list->hide();
    // With an unknown type the lists stay hidden and currentList returns null, so later changes in
    // the bar reload nothing.
    if (type == 0 || type > 5)
        return;
    if (type == 2) {
        if (!transitionListView_) {
            transitionListView_ = new TransitionView;
            transitionListView_->delegate = this;
            // The handler is stored in the list and tests self in case this view is already gone.
            // It looks up addTranstionHandle at call time, so one assigned later still works.
            QPointer<EffectListView> self(this);
            transitionListView_->setAddTransitionHandle([self](quint64 number) {
                if (self && self->addTranstionHandle)
                    self->addTranstionHandle(number);
            });
            transitionListView_->setShowAllData(true);
        }
        placeList(transitionListView_);
        transitionListView_->setShowAllData(!showCollData_);
        transitionListView_->setIsFullSizeMode(isFullSizeMode_);
        passSearch(transitionListView_);
        // Comes last, so the rebuild sees the search text and both flags.
        transitionListView_->reloadData();
    } else if (type == 3) {
        if (!drynamicListView_) {
            drynamicListView_ = new DrynamicListView;
            drynamicListView_->delegate = this;
            QPointer<EffectListView> self(this);
            drynamicListView_->setAddDynamicHandle([self](const ResourceDragModel& model) {
                if (self && self->addDynamicHandle)
                    self->addDynamicHandle(model);
            });
        }
        placeList(drynamicListView_);
        drynamicListView_->setIsFullSizeMode(isFullSizeMode_);
        drynamicListView_->setShowAllData(!showCollData_);
        passSearch(drynamicListView_);
        drynamicListView_->reloadData();
    } else if (type == 5) {
        if (!maskListView_) {
            maskListView_ = new MaskListView;
            maskListView_->delegate = this;
        }
        placeList(maskListView_);
        maskListView_->setIsFullSizeMode(isFullSizeMode_);
        maskListView_->setShowAllData(!showCollData_);
        passSearch(maskListView_);
        maskListView_->reloadData();
    } else {
        if (!filterListView_) {
            filterListView_ = new FilterListView;
            filterListView_->delegate = this;
            QPointer<EffectListView> self(this);
            filterListView_->setAddHandle([self](const ResourceDragModel& model) {
                if (self && self->addFilterTypeHandle)
                    self->addFilterTypeHandle(model);
            });
            filterListView_->setShowAllData(true);
        }
        placeList(filterListView_);
        passSearch(filterListView_);
        filterListView_->setIsFullSizeMode(isFullSizeMode_);
        // The shared list must be told on each visit whether it shows filters (1) or special
        // effects (4), since it may have been left on the other kind.
        filterListView_->setEffectViewType(type);
        filterListView_->setShowAllData(!showCollData_);
    }
}

void EffectListView::passSearch(ResourceEffectList* list)
{
    // Flag and text are set together, so an emptied field also ends the search.
    list->setIsSearching(!bar_->text().isEmpty());
    list->setSearchString(bar_->text());
}

void EffectListView::reloadData()
{
    ResourceEffectList* list = currentList();
    if (!list)
        return;
    passSearch(list);
    if (list == drynamicListView_ || list == maskListView_)
        list->setShowAllData(!showCollData_);
    list->reloadData();
}

void EffectListView::setShowCollData(bool favourites)
{
    showCollData_ = favourites;
    bar_->showFavouritesChosen(favourites);
    ResourceEffectList* list = currentList();
    if (!list)
        return;
    // Compared before setShowAllData changes the list's flag. If the list already shows all and
    // all is asked for again, changed is false and it is reloaded here; the filter list is left
    // out of that.
    const bool changed = list->showAllData() != !favourites;
    list->setShowAllData(!favourites);
    if (list != filterListView_ && !changed)
        list->reloadData();
}

void EffectListView::setIsFullSizeMode(bool fullSize)
{
    if (fullSize == isFullSizeMode_)
        return;
    isFullSizeMode_ = fullSize;
    // Every list follows, and a list made later takes the flag when it is first shown.
    for (ResourceEffectList* list : std::initializer_list<ResourceEffectList*>{
             filterListView_, transitionListView_, drynamicListView_, maskListView_})
        if (list)
            list->setIsFullSizeMode(fullSize);
}

void EffectListView::cancelSelectFiles()
{
    if ((effectViewType_ == 1 || effectViewType_ == 4) && filterListView_)
        filterListView_->cancelSelectFiles();
    else if (effectViewType_ == 2 && transitionListView_)
        transitionListView_->cancelSelectFiles();
}

void EffectListView::resizeEvent(QResizeEvent*)
{
    bar_->setGeometry(0, 0, width(), kListBarHeight);
    infoContendView_->setGeometry(0, kListBarHeight, width(), height() - kListBarHeight);
    // Takes in the hidden lists too, since they stay children of infoContendView_, so they have
    // the right size when shown again.
    for (QWidget* list : infoContendView_->findChildren<ResourceEffectList*>(Qt::FindDirectChildrenOnly))
        list->setGeometry(infoContendView_->rect());
}

std::optional<bool> EffectListView::filterlistViewCanAddFilterToCurrentSouce(FilterListView*)
{
    // An unanswered question and a missing delegate both become false, so the list gets a definite
    // no rather than an empty optional.
    return delegate ? delegate->effectListViewCanAddFilter(this).value_or(false) : false;
}

void EffectListView::filterlistViewDidSelectItem(FilterListView*, const QVariantList& items)
{
    if (delegate)
        delegate->effectListViewDidSelectFilters(this, items);
}

void EffectListView::filterlistViewDidDoubleClicked(FilterListView*, const QVariantMap& item)
{
    if (delegate)
        delegate->effectListViewDidDoubleClicked(this, item);
}

std::optional<bool> EffectListView::transitionViewCanAddTransion(TransitionView*)
{
    return delegate ? delegate->effectListViewCanAddTransition(this).value_or(false) : false;
}

void EffectListView::transitionViewDidSelected(TransitionView*, const QVariantList& items)
{
    if (delegate)
        delegate->effectListViewDidSelectTransitions(this, items);
}

void EffectListView::transitionViewDidDoubleClicked(TransitionView*, const QVariantMap& item)
{
    if (delegate)
        delegate->effectListViewDidTransitionDoubleClicked(this, item);
}

bool EffectListView::dynamicListViewCanAddDynamic(DrynamicListView*)
{
    return delegate && delegate->effectListViewCanAddDynamic(this).value_or(false);
}

std::optional<bool> EffectListView::maskListViewShouldShowItemAddedBtn(MaskListView*)
{
    return delegate ? delegate->effectListViewShouldShowMaskItemAddedBtn(this).value_or(false) : false;
}

void EffectListView::maskListViewDidAddedMaskFilter(MaskListView*, const ResourceDragModel& model)
{
    // Masks are added through the delegate, while filters, transitions and animations use the
    // handlers set up in setEffectViewType.
    if (delegate)
        delegate->effectListViewDidAddedMaskFilter(this, model);
}

void EffectListView::maskListViewDidSelectMaskItems(MaskListView*, const QVariantList& items)
{
    if (delegate)
        delegate->effectListViewDidSelectMaskFilters(this, items);
}

void EffectListView::maskListViewDidDoubleClicked(MaskListView*, const QVariantMap& item)
{
    if (delegate)
        delegate->effectListViewDidMaskItemDoubleClicked(this, item);
}
