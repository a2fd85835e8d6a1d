/*
 * Declares the panel that stands between the effect lists and the editor. The panel is itself the
 * delegate of each list class, so a report from a list arrives in one of the private overrides
 * with the list as sender, and EffectListViewDelegate has a counterpart that names the panel as
 * sender instead. The kind, the favourites switch and the size mode are kept here as shared state,
 * since the lists come into being one by one and not with the panel.
 */
#pragma once
// The right part of the Effects tab: the list of the kind the category bar
// chose (filters and special effects share one filter list), under the
// "All" / "Favorite" bar and the live search; it passes the lists'
// questions and reports on to its delegate, the editor, and their add
// buttons through three callbacks.

#include "resources/DrynamicListView.h"
#include "resources/FilterListView.h"
#include "resources/MaskListView.h"
#include "resources/TransitionView.h"

#include "uikit/CustomCornerView.h"

#include <functional>

class EffectListView;
class ResourceSearchBar;

// Every method is optional; a question not answered is taken as no.
class EffectListViewDelegate {
public:
    virtual ~EffectListViewDelegate() = default;
    // An empty optional means that the delegate gave no answer, which the caller can still tell
    // apart from an explicit false.
    virtual std::optional<bool> effectListViewCanAddFilter(EffectListView*) { return std::nullopt; }
    virtual void effectListViewDidSelectFilters(EffectListView*, const QVariantList&) {}
    virtual void effectListViewDidDoubleClicked(EffectListView*, const QVariantMap&) {}
    virtual std::optional<bool> effectListViewCanAddTransition(EffectListView*) { return std::nullopt; }
    virtual void effectListViewDidSelectTransitions(EffectListView*, const QVariantList&) {}
    virtual void effectListViewDidTransitionDoubleClicked(EffectListView*, const QVariantMap&) {}
    virtual std::optional<bool> effectListViewCanAddDynamic(EffectListView*) { return std::nullopt; }
    virtual std::optional<bool> effectListViewShouldShowMaskItemAddedBtn(EffectListView*) { return std::nullopt; }
    virtual void effectListViewDidAddedMaskFilter(EffectListView*, const ResourceDragModel&) {}
    virtual void effectListViewDidSelectMaskFilters(EffectListView*, const QVariantList&) {}
    virtual void effectListViewDidMaskItemDoubleClicked(EffectListView*, const QVariantMap&) {}
};

// The list delegates are inherited privately, so code outside the class cannot treat the panel as
// a list's delegate or call the overrides directly.
class EffectListView : public CustomCornerView,
                       private FilterListViewDelegate,
                       private TransitionViewDelegate,
                       private DynamicListViewDelegate,
                       private MaskListViewDelegate {
public:
    explicit EffectListView(QWidget* parent = nullptr);
    ~EffectListView() override;

    // A plain pointer that starts null; the object behind it must outlive the panel or be taken
    // out of here first.
    EffectListViewDelegate* delegate = nullptr;
    // Each of the three callbacks starts empty, and calling an empty std::function throws, so it
    // has to be tested before use. Transitions are passed as a number, the other two as a drag
    // model.
    std::function<void(const ResourceDragModel&)> addFilterTypeHandle;
    std::function<void(quint64)> addTranstionHandle;
    std::function<void(const ResourceDragModel&)> addDynamicHandle;

    // The numbers are those of EffectTypeView: 1 and 4 both belong to the filter list, 2 to
    // transitions, 3 to animations and 5 to masks, so five kinds map to four lists.
    quint64 effectViewType() const { return effectViewType_; }
    void setEffectViewType(quint64 type);
    bool showCollData() const { return showCollData_; }
    void setShowCollData(bool favourites);
    bool isFullSizeMode() const { return isFullSizeMode_; }
    void setIsFullSizeMode(bool fullSize);
    void cancelSelectFiles();
    void reloadData();
    ResourceSearchBar* searchBar() const { return bar_; }

    // The lists, made on first use.
    FilterListView* filterListView() const { return filterListView_; }
    // Null until that list has been made, so test the result before using it.
    TransitionView* transitionListView() const { return transitionListView_; }
    DrynamicListView* drynamicListView() const { return drynamicListView_; }
    MaskListView* maskListView() const { return maskListView_; }
    ResourceEffectList* currentList() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeList(ResourceEffectList* list);
    void passSearch(ResourceEffectList* list);

    std::optional<bool> filterlistViewCanAddFilterToCurrentSouce(FilterListView*) override;
    void filterlistViewDidSelectItem(FilterListView*, const QVariantList& items) override;
    void filterlistViewDidDoubleClicked(FilterListView*, const QVariantMap& item) override;
    std::optional<bool> transitionViewCanAddTransion(TransitionView*) override;
    void transitionViewDidSelected(TransitionView*, const QVariantList& items) override;
    void transitionViewDidDoubleClicked(TransitionView*, const QVariantMap& item) override;
    // This question returns a plain bool, unlike the other three, so an empty answer from the
    // panel's delegate has to be settled here and cannot be handed on.
    bool dynamicListViewCanAddDynamic(DrynamicListView*) override;
    std::optional<bool> maskListViewShouldShowItemAddedBtn(MaskListView*) override;
    void maskListViewDidAddedMaskFilter(MaskListView*, const ResourceDragModel& model) override;
    void maskListViewDidSelectMaskItems(MaskListView*, const QVariantList& items) override;
    void maskListViewDidDoubleClicked(MaskListView*, const QVariantMap& item) override;

    // 0 is none of the five kinds, so no list is chosen at the start.
    quint64 effectViewType_ = 0;
    bool showCollData_ = false;
    bool isFullSizeMode_ = false;
    // These two pointers have no initial value, unlike the lists below, so the constructor must
    // set them before anything reads them; searchBar() returns the first as it is.
    ResourceSearchBar* bar_;
    QWidget* infoContendView_;
    FilterListView* filterListView_ = nullptr;
    TransitionView* transitionListView_ = nullptr;
    DrynamicListView* drynamicListView_ = nullptr;
    MaskListView* maskListView_ = nullptr;
};
