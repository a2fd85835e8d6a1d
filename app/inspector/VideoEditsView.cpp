/*
 * Shows a row of tabs over one scrolling panel that edits the selected clip, the selected
 * transition or the project. setSource chooses the tab list, setTypeViewsArr builds its buttons
 * and prepares the panels, and setSelViewType places the chosen panel in the scroll area and loads
 * it from source_. Edits travel the other way: panels call back, and the calls are passed to
 * delegate_ with this inspector as sender. selViewType_, typeViewsArr_, source_ and currentTime_
 * are shared state that steps queued by later() read when they run, so they must be up to date
 * before control returns to the event loop.
 */
#include "inspector/VideoEditsView.h"

#include "inspector/EditTypeItem.h"
#include "inspector/EditViewsType.h"
#include "inspector/VideoEditsViewDelegate.h"
#include "inspector/VideoEdit_AudioEditView.h"
#include "inspector/VideoEdit_TransformView.h"
#include "inspector/VideoEdit_EffectView.h"
#include "inspector/VideoEdit_FuzzyView.h"
#include "inspector/StickerColorScan.h"
#include "inspector/VideoEdit_ColorView.h"
#include "inspector/VideoEdit_InfoView.h"
#include "inspector/VideoEdit_MosaicView.h"
#include "inspector/VideoEdit_RenderInfoView.h"
#include "inspector/VideoEdit_TextView.h"
#include "inspector/VideoEdit_TransitionView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackTransition.h"
#include "platform/foundation/NotificationCenter.h"
#include "timeline/EditorSelectManager.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"
#include "uikit/TimeMarker.h"
#include "uikit/VEOverlayScrollView.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <typeinfo>

namespace {

constexpr int kUnderlineWidth = 24;
constexpr int kUnderlineHeight = 2;

// Both audio tab types are served by the one panel edit_AudioEditView_, so refreshes ask for the
// family and not for a single value.
bool isAudioTab(unsigned type)
{
    return type == EditViewsTypeAudio || type == EditViewsTypeSoundEffectAudio;
}

// The four transform types share edit_TransformView_ in the same way; preparePanels also uses this
// as its predicate, so a new transform type has to be added here as well as in the switch of
// setSelViewType.
bool isTransformTab(unsigned type)
{
    return type == EditViewsTypeTextTransform || type == EditViewsTypeVideoTransform
           || type == EditViewsTypeImageTransform || type == EditViewsTypeMosaicTransform;
}

// The remembered tab's key: the item's class; none is a class of its own.
QString classKey(const VESource* source)
{
    // typeid on the dereferenced pointer gives the dynamic class, so a text clip and an image clip
    // get different keys although both arrive as VESource. The null test has to come first,
    // because typeid throws on a dereferenced null pointer of a polymorphic class.
    return source ? QString::fromLatin1(typeid(*source).name()) : QString();
}

bool contains(const std::vector<unsigned>& types, unsigned type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// A plain child widget does not paint its own Window colour unless autoFillBackground is on, so
// the palette alone would change nothing. The palette is copied, changed and set back, which
// leaves its other roles as they were.
void fill(QWidget* view, const QColor& color)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

// One wall-clock stamp for every inspector: refreshes during a gesture run at most every 0.1 s.
qint64& lastQueuedRefresh()
{
    // A function-local static is shared by all inspectors in the process. It starts at 0, so the
    // first refresh is let through.
    static qint64 stamp = 0;
    return stamp;
}

} // namespace

// Several children take another member as parent in the initialiser list. Members are initialised
// in the order the class declares them, so typeBGView_, contendView_ and emptyView_ have to be
// declared before the widgets built inside them.
VideoEditsView::VideoEditsView(QWidget* parent)
    : QWidget(parent)
    , typeBGView_(new QWidget(this))
    , typeLineView_(new QWidget(typeBGView_))
    , contendView_(new QWidget(this))
    , contendScrollView_(new VEOverlayScrollView(contendView_))
    , emptyView_(new QWidget(this))
    , emptyLbl_(new QLabel(emptyView_))
{
    const auto& colors = SystemColorManager::systemColorManager();
    fill(this, colors.viewBG());
    fill(typeBGView_, colors.timelineBG());
    fill(contendView_, colors.viewBG());
    fill(typeLineView_, colors.mainColor());
    typeLineView_->resize(kUnderlineWidth, kUnderlineHeight);
    contendScrollView_->setFrameShape(QFrame::NoFrame);
    // Panel sizes are set by hand in placePanel and viewDidUpdated. A resizable scroll area would
    // stretch the panel itself and override those heights.
    contendScrollView_->setWidgetResizable(false);
    contendScrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    emptyLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold));
    emptyLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 102); background: transparent;"));
    emptyLbl_->setAlignment(Qt::AlignCenter);
    emptyLbl_->setWordWrap(true);
    emptyView_->hide();
    // Gives the inspector a real size before any layout, since tab widths and panel sizes are
    // computed from width() and the viewport, possibly before the first show.
    resize(300, 600);

    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // Pop-ups of the panels close when the content scrolls.
    connect(contendScrollView_->verticalScrollBar(), &QScrollBar::valueChanged, this, [] {
        foundation::NotificationCenter::defaultCenter().post(QStringLiteral("VideoEditsViewScrollViewDidScrollNoti"));
    });
    updateLanguage();
}

VideoEditsView::~VideoEditsView()
{
    // The panels go with the inspector's children, after it; they report nothing more.
    if (edit_TextView_) {
        edit_TextView_->setDelegate(nullptr);
        edit_TextView_->setStringUpdateHandle(nullptr);
    }
    // These two panels hold this object itself as delegate, without the QPointer that the other
    // callbacks test, so they have to be detached while it still exists.
    if (edit_effectView_)
        edit_effectView_->setDelegate(nullptr);
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// The timer uses this as its context object, so a pending step is dropped if the inspector is
// destroyed first, and steps may capture a bare this. Even with 0 the step runs only once control
// is back in the event loop, and it sees the state of that moment, not that of the call.
void VideoEditsView::later(int milliseconds, std::function<void()> step)
{
    QTimer::singleShot(milliseconds, this, std::move(step));
}

// The mode is asked of the delegate on each call and not stored, so it can change between two
// calls. Without a delegate the answer is no.
bool VideoEditsView::isBackgroundMode()
{
    return delegate_ && delegate_->videoEditsViewIsEditBackgroundInfo(this);
}

// Tries four cases in a fixed order: background mode, a selected transition, no clip, and finally
// the clip's own tabs. The pointer is taken by value, so passing source_ itself, as
// changeEditViewsType does to rebuild the tabs, stays valid while source_ is being assigned.
void VideoEditsView::setSource(std::shared_ptr<VESource> source)
{
    // Typing ends with the selection, on the clip it was typed into.
    if (edit_TextView_ && source != source_)
        edit_TextView_->finishEditing();
    // Going to another class of item restores the tab last used for that class, or 0 if none was
    // saved. Between two items of the same class selViewType_ is left alone, so the user stays on
    // the same tab from clip to clip.
    if (classKey(source.get()) != classKey(source_.get())) {
        selViewType_ = savedSelviewTypes_.value(classKey(source.get()), 0);
        removeDocument();
    }
    // Must be assigned before setTypeViewsArr runs below: selecting a button there saves the tab
    // under the class of source_ and loads the panel from it.
    source_ = std::move(source);
    trackTransition_.reset();

    if (isBackgroundMode()) {
        if (source_) {
            setTypeViewsArr(VideoEditsTabs::backgroundTabsForSource(*source_));
            std::weak_ptr<VESource> item = source_;
            // Queued, so the choice follows the filter's state when the step runs. The weak_ptr
            // keeps the wait from prolonging the clip's life; a clip that is gone by then, or has
            // no background filter, leads to the colour tab.
            later(0, [this, item] {
                auto clip = item.lock();
                const auto& filter = clip && clip->renderParameter() ? clip->renderParameter()->backgroundFilter()
                                                                     : nullptr;
                setSelViewType(filter && filter->enableBackGround() ? EditViewsTypeFuzzy
                                                                    : EditViewsTypeBackgroundColor);
            });
        } else if (hasTypeViews_ && typeViewsArr_ == std::vector<unsigned>{EditViewsTypeBackgroundColor}) {
            // The single colour tab is already in place, so buttons and panels are kept as they
            // are.
            selViewType_ = EditViewsTypeBackgroundColor;
        } else {
            selViewType_ = EditViewsTypeBackgroundColor;
            setTypeViewsArr({EditViewsTypeBackgroundColor});
            // Needed although setTypeViewsArr has already selected the button: the colour panel is
            // created anew at the end of that call, after the selection, so it still has to be
            // placed and loaded.
            setSelViewType(EditViewsTypeBackgroundColor);
        }
        return;
    }

    const auto& selected = EditorSelectManager::manager().selectedData();
    // Two different nulls are tested: get_if returns null when the selection holds another kind of
    // data, and the shared_ptr inside may itself be empty. A selected transition wins over the
    // clip in source_.
    if (const auto* transition = std::get_if<std::shared_ptr<VETrackTransition>>(&selected); transition && *transition) {
        // This makes the transition the sole tab before changeEditViewsType looks for it. In the
        // other order the type might not be found, and that method would call back into setSource.
        setTrackTransition(*transition);
        changeEditViewsType(EditViewsTypeTransition);
        return;
    }

    // With nothing selected the delegate decides between the hint text and an information tab.
    // That tab then describes the project, as setSelViewType hands the panel project_ when source_
    // is null.
    if (!source_) {
        setSelViewType(EditViewsTypeNone);
        removeDocument();
        if (delegate_ && delegate_->videoEditsViewShowEmptyView(this)) {
            showEmptyState(true);
            return;
        }
        showEmptyState(false);
        selViewType_ = EditViewsTypeInfo;
        setTypeViewsArr({EditViewsTypeInfo});
        later(0, [this] { resetSelViewType(); });
        return;
    }

    showEmptyState(false);
    std::vector<unsigned> types = VideoEditsTabs::tabsForSource(*source_, catalogue_);
    // An item without tabs shows the hint. typeViewsArr_ and the hidden buttons stay behind, so a
    // following item that needs the same list can reuse them through the comparison below.
    if (types.empty()) {
        showEmptyState(true);
        selViewType_ = EditViewsTypeNone;
        return;
    }
    // Same tabs as before: buttons and panels are kept, and the shown panel is loaded again for
    // the new clip. The test for the tab sits inside the step because selViewType_ may have
    // changed by the time it runs.
    if (hasTypeViews_ && types == typeViewsArr_) {
        later(0, [this] {
            setSelViewType(contains(typeViewsArr_, selViewType_) ? selViewType_ : typeViewsArr_.front());
        });
        return;
    }
    // Has to precede setTypeViewsArr, which selects the button whose type equals selViewType_. If
    // 0 was restored above and the list has no such tab, the first tab is used.
    if (!contains(types, selViewType_))
        selViewType_ = types.front();
    setTypeViewsArr(std::move(types));
    later(0, [this] { resetSelViewType(); });
}

// selViewType_ is set before the list so that the rebuild finds its button, and trackTransition_
// before both so that the panel is loaded with the new transition.
void VideoEditsView::setTrackTransition(std::shared_ptr<VETrackTransition> transition)
{
    trackTransition_ = std::move(transition);
    selViewType_ = EditViewsTypeTransition;
    setTypeViewsArr({EditViewsTypeTransition});
}

// Passes the playhead to the shown audio or transform panel at most about ten times a second. With
// calls at 0, 40 and 80 ms, the first is passed on, the second queues a step for 140 ms and the
// third only stores its time, which that step then delivers.
void VideoEditsView::setCurrentTime(double seconds)
{
    // Stored before the throttle, since writeTransformKeyframe and freshly shown panels read
    // currentTime_ and need the latest position even when this call is held back.
    currentTime_ = seconds;
    auto& marks = TimeMarker::shareTimeMarker();
    const QString key = QStringLiteral("videoEditsView_TimeUpdate");
    if (marks.timeIntervalSinceLastMark(key) < 0.1) {
        // The last move of a quick run still reaches the panels, a tenth of a second on.
        if (!timeFollowQueued_) {
            timeFollowQueued_ = true;
            later(100, [this] {
                // Cleared before the call is repeated, so that the repeat can queue another step
                // if a different call has set the mark in the meantime.
                timeFollowQueued_ = false;
                setCurrentTime(currentTime_);
            });
        }
        return;
    }
    marks.markWithKey(key);
    if (isAudioTab(selViewType_) && edit_AudioEditView_)
        edit_AudioEditView_->setCurrentTime(seconds);
    if (isTransformTab(selViewType_) && edit_TransformView_)
        edit_TransformView_->setCurrentTime(seconds);
}

// While a gesture runs, just the panels that follow it are refreshed, from a queued step. Its end
// refreshes them at once and adds the text, information, effects and transition panels, which are
// left alone until then.
void VideoEditsView::updateSourceState(int state)
{
    if (state != EditDragStateEnded) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // With a stamp of 1000, a report at 1100 is dropped and one at 1101 is let through.
        // Dropped reports are not made up for by a timer; the refresh at the end of the gesture
        // brings the panels to the final state.
        if (now - lastQueuedRefresh() > 100) {
            lastQueuedRefresh() = now;
            later(0, [this] { refreshFollowingPanels(); });
        }
        return;
    }
    refreshFollowingPanels();
    updateSourceTextParameter();
    if (selViewType_ == EditViewsTypeInfo && edit_InfoView_ && source_)
        edit_InfoView_->setVeSource(source_);
    if ((selViewType_ == EditViewsTypeEffects || selViewType_ == EditViewsTypeTitledEffects) && edit_effectView_)
        resetSelViewType();
    if (selViewType_ == EditViewsTypeTransition && edit_transitionView_)
        edit_transitionView_->setTrackTransition(edit_transitionView_->trackTransition());
}

// May run from a queued step, so tab and panel are tested here and not at the time of queuing. A
// panel that exists but is not shown is skipped; it is loaded when setSelViewType next shows it.
void VideoEditsView::refreshFollowingPanels()
{
    if (selViewType_ == EditViewsTypeRender && edit_RenderInfoView_)
        edit_RenderInfoView_->setSource(source_);
    // The cast yields null when the selected item is not a mosaic, and the panel is then given
    // that null.
    if (selViewType_ == EditViewsTypeMosaic && edit_MosaicView_)
        edit_MosaicView_->setMosaicFilter(std::dynamic_pointer_cast<VEMosaicFilter>(source_));
    if (isAudioTab(selViewType_) && edit_AudioEditView_) {
        edit_AudioEditView_->setSource(source_);
        edit_AudioEditView_->setCurrentTime(currentTime_);
    }
    if (isTransformTab(selViewType_) && edit_TransformView_) {
        edit_TransformView_->setSource(source_);
        edit_TransformView_->setCurrentTime(currentTime_);
    }
}

// Switches the tab on request from code and not from a click, so the choice is not saved for the
// item's class unless the tabs are rebuilt on the way. Background mode ignores the request because
// it picks its own tab.
void VideoEditsView::changeEditViewsType(unsigned type)
{
    if (isBackgroundMode())
        return;
    removeDocument();
    // Sound effects have their own information and audio types. A caller may ask for the general
    // ones, which are translated here, before the search in typeViewsArr_ that would otherwise
    // miss them.
    if (source_ && VideoEditsTabs::isSoundEffect(*source_, catalogue_)) {
        if (type == EditViewsTypeInfo)
            type = EditViewsTypeSoundEffectInfo;
        else if (type == EditViewsTypeAudio)
            type = EditViewsTypeSoundEffectAudio;
    }
    if (contains(typeViewsArr_, type)) {
        setSelViewType(type);
        return;
    }
    setSource(source_);
    // setSource queues its own selection with a delay of 0. The 100 ms put this one after it, so
    // the requested type is the last to be applied.
    later(100, [this, type] { setSelViewType(type); });
    if (typeViewsArr_.size() < 2)
        return;
    for (EditTypeItem* item : typeItems()) {
        // Marks the button now, while the panel follows with the queued step. The two effects
        // types count as one for the underline: asking for either moves it under whichever of them
        // the row contains.
        item->setIsSelected(item->type() == type);
        const bool effects = type == EditViewsTypeEffects || type == EditViewsTypeTitledEffects;
        const bool isEffectsItem = item->type() == EditViewsTypeEffects || item->type() == EditViewsTypeTitledEffects;
        if (item->type() == type || (effects && isEffectsItem))
            centreUnderline(item);
    }
}

void VideoEditsView::viewDidUpdated()
{
    QWidget* panel = shownPanel();
    if (!panel || selViewType_ == EditViewsTypeTransition)
        return;
    // Fits the width to the viewport and only ever raises the height. In a viewport 560 high a
    // panel of 700 keeps its 700, while in one of 800 it grows to 800 so that no bare strip is
    // left below it.
    panel->resize(contendScrollView_->viewport()->width(), std::max(panel->height(),
                                                                     contendScrollView_->viewport()->height()));
}

// Lists the live buttons from left to right. Retired ones are still children until the event loop
// deletes them, so they are filtered by property. The sort uses x because the child order is not a
// promise of the display order; the pointers are good until the next rebuild.
std::vector<EditTypeItem*> VideoEditsView::typeItems() const
{
    std::vector<EditTypeItem*> items;
    for (auto* item : typeBGView_->findChildren<EditTypeItem*>(Qt::FindDirectChildrenOnly))
        if (!item->property("retired").toBool())
            items.push_back(item);
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return items;
}

QWidget* VideoEditsView::shownPanel() const
{
    return contendScrollView_->widget();
}

// The constructor also calls this, before there are any tabs; typeItems() is empty then and just
// the hint is set.
void VideoEditsView::updateLanguage()
{
    emptyLbl_->setText(uikit::localizedString(QStringLiteral("Please select the media on timeline to edit it")));
    for (EditTypeItem* item : typeItems())
        item->setType(item->type());
}

void VideoEditsView::resizeEvent(QResizeEvent* event)
{
    // setTypeViewsArr calls this method directly with a null event, so the body must not read
    // event. The base implementation ignores its argument.
    QWidget::resizeEvent(event);
    typeBGView_->setGeometry(0, 0, width(), kTabBarHeight);
    contendView_->setGeometry(0, kTabBarHeight, width(), std::max(0, height() - kTabBarHeight));
    // This sizes the scroll area but not the panel in it, which keeps its size until placePanel or
    // viewDidUpdated adjusts it.
    contendScrollView_->setGeometry(contendView_->rect());
    emptyView_->setGeometry(rect());
    emptyLbl_->setGeometry(16, 0, std::max(0, width() - 32), height());
    const auto items = typeItems();
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        // Each edge is computed from the full width and not by adding up a rounded tab width, so
        // no gap opens and the last tab ends exactly at the right. A width of 100 with three tabs
        // gives x of 0, 33 and 66 and widths of 33, 33 and 34. With no buttons the loop is not
        // entered, so count is never a zero divisor.
        const int x = width() * i / count;
        items[i]->setGeometry(x, 0, width() * (i + 1) / count - x, kTabBarHeight);
        if (items[i]->isSelected())
            centreUnderline(items[i]);
    }
}

// Replaces the tab row and readies the panels for the new list. Set selViewType_ before calling,
// as it decides which new button is selected. Callers show the tab once more afterwards, because
// most panels are created afresh at the end.
void VideoEditsView::setTypeViewsArr(std::vector<unsigned> types)
{
    typeViewsArr_ = std::move(types);
    hasTypeViews_ = true;
    for (EditTypeItem* item : typeItems()) {
        // The clicked button may be the one running this rebuild.
        item->setProperty("retired", true);
        item->hide();
        item->deleteLater();
    }
    showEmptyState(false);
    // A single tab needs no underline; markSelectedTab skips such a list for the same reason.
    typeLineView_->setVisible(typeViewsArr_.size() > 1);
    // Lays out the bar and the content area immediately, so that the viewport height read during
    // the selection below is current and not left over from an earlier layout. The old buttons are
    // retired by now, so no tab is moved here.
    resizeEvent(nullptr);

    const int count = int(typeViewsArr_.size());
    EditTypeItem* selected = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* item = new EditTypeItem(typeBGView_);
        const int x = width() * i / count;
        item->setGeometry(x, 0, width() * (i + 1) / count - x, kTabBarHeight);
        item->setTypesArr(typeViewsArr_);
        item->setType(typeViewsArr_[i]);
        // A bare this is enough here: the buttons are children of typeBGView_, which belongs to
        // this inspector.
        item->setSelectedHandle([this](EditTypeItem* clicked) { tabClicked(clicked); });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        item->show();
        if (typeViewsArr_[i] == selViewType_)
            selected = item;
    }
    typeLineView_->raise();
    if (selected) {
        selected->setIsSelected(true);
        tabClicked(selected);
    }
    // Comes after the selection above, which may have loaded a panel from the previous list.
    // Panels made through replacePanel are swapped here and leave the scroll area empty, so the
    // new ones appear with the next setSelViewType.
    preparePanels();
}

// Handles a click as well as the selection during a rebuild. It is the one place that saves a tab
// for the item's class; with no clip, as in the project's information tab, nothing is saved.
void VideoEditsView::tabClicked(EditTypeItem* item)
{
    centreUnderline(item);
    if (source_)
        savedSelviewTypes_.insert(classKey(source_.get()), item->type());
    setSelViewType(item->type());
}

// Shows the panel of a tab and loads it from the current clip, project or transition. Calling it
// again with the same type is the normal way to reload. A panel that has not been created yet is
// skipped, but the type is still recorded, so a later call can show it.
void VideoEditsView::setSelViewType(unsigned type)
{
    selViewType_ = type;
    if (!hasTypeViews_)
        return;
    // Heights below are the larger of the panel's own height and this one. A panel of 700 scrolls
    // in a viewport of 560 and fills one of 900.
    const int visible = contendScrollView_->viewport()->height();
    switch (type) {
    case EditViewsTypeText:
        if (edit_TextView_) {
            placePanel(edit_TextView_, std::max(700, visible));
            if (auto text = std::dynamic_pointer_cast<VETextSource>(source_))
                edit_TextView_->setTextSource(text);
        }
        break;
    case EditViewsTypeFuzzy:
        if (edit_fuzzyView_) {
            placePanel(edit_fuzzyView_, visible);
            // The step checks the tab again before it sets the value, so a quick change to another
            // tab leaves the blur panel untouched.
            later(0, [this] { updateSourceFilterBlurRadius(); });
            // The tab is the switch of the clip's blurred background; the
            // report below tells the editor it changed.
            if (source_ && source_->renderParameter() && source_->renderParameter()->backgroundFilter())
                source_->renderParameter()->backgroundFilter()->setEnableBackGround(true);
            if (delegate_)
                delegate_->videoEditsViewDidUpdateSource(this, source_);
        }
        break;
    case EditViewsTypeEffects:
    case EditViewsTypeTitledEffects:
        if (edit_effectView_) {
            // The clip goes in before the panel is placed, because the height asked for in the
            // next line is that of the panel's content.
            edit_effectView_->setSource(source_);
            placePanel(edit_effectView_, std::max(int(edit_effectView_->contendHeight()), visible));
            // A list taller than the area is built again once the area has its size.
            later(100, [this] {
                // In those 100 ms the user may have moved to another tab or the panel may have
                // gone, so both are tested before the list is built again.
                if (edit_effectView_ && shownPanel() == edit_effectView_
                    && edit_effectView_->contendHeight() > contendScrollView_->viewport()->height())
                    edit_effectView_->setSource(source_);
            });
        }
        break;
    case EditViewsTypeInfo:
    case EditViewsTypeSoundEffectInfo:
        if (edit_InfoView_) {
            if (source_) {
                // Project and clip exclude each other in this panel: the one not wanted is cleared
                // before the other is set, so it does not hold both at once.
                edit_InfoView_->setProject(nullptr);
                edit_InfoView_->setVeSource(source_);
            } else {
                edit_InfoView_->setVeSource(nullptr);
                edit_InfoView_->setProject(project_);
            }
            // Computed after the clip or project is set, as the rows depend on it. Ten rows come
            // to 32 * 10 + 90 = 410, or the viewport's height if that is larger.
            placePanel(edit_InfoView_,
                       std::max(32 * int(edit_InfoView_->itemTypes().size()) + 90, visible));
        }
        break;
    case EditViewsTypeBackgroundColor:
        if (edit_ColorView_) {
            placePanel(edit_ColorView_, std::max(edit_ColorView_->contendSize().height(), visible));
            const QColor background = project_ ? project_->backgroundColor() : QColor();
            // Without a project the colour is an invalid QColor. That case and a fully transparent
            // background both start the panel from black.
            edit_ColorView_->setOriginalColor(!background.isValid() || background.alpha() == 0 ? QColor(Qt::black)
                                                                                                : background);
            edit_ColorView_->setRebackColor(QColor(Qt::black));
            edit_ColorView_->reloadData();
            // Showing the colour tab switches the blurred background off where blur is offered.
            if (contains(typeViewsArr_, EditViewsTypeFuzzy) && source_ && source_->renderParameter()
                && source_->renderParameter()->backgroundFilter())
                source_->renderParameter()->backgroundFilter()->setEnableBackGround(false);
            if (delegate_)
                delegate_->videoEditsViewDidUpdateSource(this, source_);
        }
        break;
    case EditViewsTypeStickerColor:
        if (const auto image = std::dynamic_pointer_cast<VEImageSource>(source_); image && edit_ColorView_) {
            placePanel(edit_ColorView_, std::max(edit_ColorView_->contendSize().height(), visible));
            const QImage picture = image->image();
            // The scan gets a callback, and rebuilding the tabs replaces the colour panel. The
            // QPointer turns null when the old panel is deleted, so a late result is dropped
            // instead of reaching a dead widget.
            QPointer<VideoEdit_ColorView> panel(edit_ColorView_);
            StickerColorScan::seedColor(picture, panel, [panel](const QColor& color) {
                if (!panel)
                    return;
                panel->setOriginalColor(color);
                panel->reloadData();
            });
            edit_ColorView_->setOriginalImg(picture);
            edit_ColorView_->reloadData();
        }
        break;
    case EditViewsTypeRender:
        if (edit_RenderInfoView_) {
            placePanel(edit_RenderInfoView_, std::max(VideoEdit_RenderInfoView::kOwnHeight, visible));
            edit_RenderInfoView_->setSource(source_);
        }
        break;
    case EditViewsTypeMosaic:
        if (edit_MosaicView_) {
            placePanel(edit_MosaicView_, std::max(340, visible));
            edit_MosaicView_->setMosaicFilter(std::dynamic_pointer_cast<VEMosaicFilter>(source_));
        }
        break;
    case EditViewsTypeTextTransform:
    case EditViewsTypeVideoTransform:
    case EditViewsTypeImageTransform:
    case EditViewsTypeMosaicTransform:
        if (edit_TransformView_) {
            placePanel(edit_TransformView_, std::max(VideoEdit_TransformView::kOwnHeight, visible));
            edit_TransformView_->setSource(source_);
            edit_TransformView_->setCurrentTime(currentTime_);
        }
        break;
    case EditViewsTypeAudio:
    case EditViewsTypeSoundEffectAudio:
        if (edit_AudioEditView_) {
            // The first height applies to clips that are not of the audio type; an audio clip gets
            // one of two others, depending on whether it is shown as a sound effect.
            int own = VideoEdit_AudioEditView::kOwnHeight;
            if (source_ && source_->sourceType() == VESourceTypeAudio)
                own = type == EditViewsTypeSoundEffectAudio ? VideoEdit_AudioEditView::kSoundEffectHeight
                                                            : VideoEdit_AudioEditView::kAudioClipHeight;
            placePanel(edit_AudioEditView_, std::max(own, visible));
            // Set on each showing, since both audio tabs use this panel and the flag may be left
            // over from the other one.
            edit_AudioEditView_->setIsSoundEffect(type == EditViewsTypeSoundEffectAudio);
            edit_AudioEditView_->setSource(source_);
            edit_AudioEditView_->setCurrentTime(currentTime_);
        }
        break;
    case EditViewsTypeTransition:
        if (edit_transitionView_) {
            placePanel(edit_transitionView_, std::max(transitionOwnHeight_, visible));
            edit_transitionView_->setTrackTransition(trackTransition_);
        }
        break;
    default:
        // The other panels come with their own parts; a tab without one shows nothing.
        break;
    }
    // Reached for types without a case too, so the tab row follows selViewType_ whatever panel
    // there is.
    markSelectedTab(type);
}

// If the type has no button in the row, all buttons end up unselected and the underline stays
// where it was.
void VideoEditsView::markSelectedTab(unsigned type)
{
    if (typeViewsArr_.size() < 2)
        return;
    for (EditTypeItem* item : typeItems()) {
        item->setIsSelected(item->type() == type);
        if (item->type() == type)
            centreUnderline(item);
    }
}

void VideoEditsView::centreUnderline(EditTypeItem* item)
{
    // The underline shares its parent with the buttons, so their coordinates can be used directly.
    // For a tab at x 100 that is 100 wide, the 24 wide line goes to 100 + 76 / 2 = 138.
    typeLineView_->move(item->x() + (item->width() - typeLineView_->width()) / 2,
                        kTabBarHeight - typeLineView_->height());
}

// The hint and the tabs with their content exclude each other. setTypeViewsArr calls this with
// false, so a caller that wants the hint has to ask for it after any rebuild of the tabs.
void VideoEditsView::showEmptyState(bool empty)
{
    emptyView_->setVisible(empty);
    contendView_->setVisible(!empty);
    typeBGView_->setVisible(!empty);
    if (empty)
        emptyView_->raise();
}

void VideoEditsView::removeDocument()
{
    // takeWidget gives the panel back without deleting it, but also without a parent. Taking it in
    // again below keeps it owned, so it goes with the inspector and does not turn into a loose
    // window.
    if (QWidget* panel = contendScrollView_->takeWidget()) {
        // Panels outlive their showing; they stay children of the inspector.
        panel->setParent(this);
        panel->hide();
    }
}

// Puts a panel into the scroll area, sizes it and returns to the top. If the panel is already
// there it is not taken out and put back, so reloading the shown tab costs no reparenting.
void VideoEditsView::placePanel(QWidget* panel, int height)
{
    if (contendScrollView_->widget() != panel) {
        // QScrollArea deletes the widget it holds when setWidget brings another, so the old panel
        // has to be taken out first or the member pointing to it would dangle.
        removeDocument();
        contendScrollView_->setWidget(panel);
        // Panels are hidden explicitly when created and when removed, and setWidget does not undo
        // that.
        panel->show();
    }
    panel->resize(contendScrollView_->viewport()->width(), height);
    // If the content was scrolled, this changes the bar's value and so also posts the scroll
    // notification that closes pop-ups.
    contendScrollView_->verticalScrollBar()->setValue(0);
}

// Runs on each rebuild of the tab row. The text, effects and transition panels are created once
// and kept; the others are replaced by new ones with fresh callbacks. Types that share a panel are
// joined in one condition, so that panel is not made twice.
void VideoEditsView::preparePanels()
{
    if (contains(typeViewsArr_, EditViewsTypeText))
        addEditTextView();
    if (contains(typeViewsArr_, EditViewsTypeFuzzy))
        addEdit_FuzzyView();
    if (contains(typeViewsArr_, EditViewsTypeTransition))
        addEdit_TransitionView();
    if (contains(typeViewsArr_, EditViewsTypeEffects) || contains(typeViewsArr_, EditViewsTypeTitledEffects))
        addEdit_EffectView();
    if (contains(typeViewsArr_, EditViewsTypeMosaic))
        addEdit_MosaicView();
    if (contains(typeViewsArr_, EditViewsTypeRender))
        addEdit_RenderInfoView();
    if (contains(typeViewsArr_, EditViewsTypeBackgroundColor) || contains(typeViewsArr_, EditViewsTypeStickerColor))
        addEdit_ColorView();
    if (contains(typeViewsArr_, EditViewsTypeInfo) || contains(typeViewsArr_, EditViewsTypeSoundEffectInfo))
        addEdit_infoView();
    if (contains(typeViewsArr_, EditViewsTypeAudio) || contains(typeViewsArr_, EditViewsTypeSoundEffectAudio))
        addEdit_AudioEditView();
    if (std::any_of(typeViewsArr_.begin(), typeViewsArr_.end(), isTransformTab))
        addEdit_transformView();
}

// Writes point as a transform keyframe of clip at the playhead and returns whether it did. The
// time must lie strictly inside the clip. For a clip that starts at 4.0 and lasts 3.0, a playhead
// at 5.5 writes at 1.5, while 4.0 and 7.0 give 0 and 3.0 and are refused.
bool VideoEditsView::writeTransformKeyframe(const std::shared_ptr<VESource>& clip,
                                            const std::shared_ptr<VEKeyFramesPoint>& point)
{
    if (!clip || !point)
        return false;
    const double clipTime = currentTime_ - clip->startTime();
    // Set before the range check, so a refused point still carries its time within the clip when
    // the caller reports it.
    point->setTime(clipTime);
    // Never on the clip's first instant, and never past its end.
    if (!(clipTime > 0) || !(clipTime < clip->duration()))
        return false;
    // The clip's own project is locked, or the inspector's if the clip has none; with neither, the
    // write goes ahead unlocked. The optional lives until the method returns, so the lock covers
    // the write below but is released before callers notify the delegate.
    std::optional<VEProject::EditLock> lock;
    if (const auto project = clip->project() ? clip->project() : project_)
        lock.emplace(*project);
    KeyValuesModel::setKeyFrameParameterTime(clipTime, *clip, VEKeyFramesParameter::kKindTransform, point, true);
    return true;
}

void VideoEditsView::addEdit_transformView()
{
    // The QPointer becomes null when the inspector goes, so a late callback does nothing.
    // delegate_ is read inside each callback and not captured, so a delegate set or changed after
    // the wiring is still the one reached.
    QPointer<VideoEditsView> self(this);
    auto* panel = replacePanel(edit_TransformView_);
    panel->locationUpdateHandle = [self](VideoEdit_TransformView* view, int state, double x, double y) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceLocationInfo(self, view->source(), QPointF(x, y), state);
    };
    panel->locationKeyFrameUpdateHandle = [self](VideoEdit_TransformView*, const VideoEdit_TransformView::Point& point,
                                                 bool needUndo, int state, double x, double y) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateKeyFramesPointLocationInfo(self, point, QPointF(x, y), needUndo,
                                                                               state);
    };
    panel->scaleUpdateHandle = [self](VideoEdit_TransformView* view, int state, double w, double h, const QRectF& frame) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceScalePoint(self, view->source(), QPointF(w, h), frame, state);
    };
    // The zoom goes into the keyframe here, a changed step at most every tenth of a second.
    panel->scaleKeyFrameUpdateHandle = [self](VideoEdit_TransformView* view, const VideoEdit_TransformView::Point& point,
                                              bool needUndo, int state, double startW, double startH) {
        if (!self)
            return;
        auto& marks = TimeMarker::shareTimeMarker();
        // Only changed steps are held to this interval; any other state writes at once, so the end
        // of the drag stores the final zoom. If changes arrive at 0, 30, 60 and 110 ms and the
        // mark is old, those at 0 and 110 are written.
        const QString key = QStringLiteral("updateKeyframeTimeKey");
        bool write = true;
        if (state == EditDragStateChanged) {
            write = marks.timeIntervalSinceLastMark(key) >= 0.1;
            if (write)
                marks.markWithKey(key);
        }
        if (write)
            self->writeTransformKeyframe(view->source(), point);
        else
            point->setTime(self->currentTime_ - (view->source() ? view->source()->startTime() : 0));
        if (self->delegate_)
            self->delegate_->videoEditsViewDidUpdateKeyFramesPointScalePoint(self, point, QPointF(startW, startH),
                                                                             needUndo, state);
    };
    panel->rotateUpdateHandle = [self](VideoEdit_TransformView* view, int state, double degrees) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceRotateInfo(self, view->source(), degrees, state);
    };
    panel->rotateKeyFrameUpdateHandle = [self](VideoEdit_TransformView*, const VideoEdit_TransformView::Point& point,
                                               bool needUndo, int state, double degrees) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateRotateKeyPoint(self, point, degrees, needUndo, state);
    };
    panel->opacityUpdateHandle = [self](VideoEdit_TransformView* view, int state, double opacity) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceOpacityInfo(self, view->source(), opacity, state);
    };
    panel->opacityKeyFrameUpdateHandle = [self](VideoEdit_TransformView*, const VideoEdit_TransformView::Point& point,
                                                bool needUndo, int state, double opacity) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateOpacityKeyPoint(self, point, opacity, needUndo, state);
    };
    // A keyframe on the clip's very start is neither written nor reported; the panel redraws either way.
    panel->addKeyFrameHandle = [self](VideoEdit_TransformView* view, const VideoEdit_TransformView::Point& point) {
        if (!self)
            return;
        // The write comes first in the condition, so it happens even without a delegate, and the
        // report is made only if the write was accepted.
        if (self->writeTransformKeyframe(view->source(), point) && self->delegate_)
            self->delegate_->videoEditsViewEditSourceAddNewKeyframePoint(self, view->source(), point,
                                                                          VEKeyFramesParameter::kKindTransform);
        view->setCurrentTime(self->currentTime_);
    };
    panel->horizontalMirrorChangeBlock = [self](VideoEdit_TransformView* view) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidTransfromHorizontalMirrorChanged(self, view->source());
    };
    panel->verticalMirrorChangeBlock = [self](VideoEdit_TransformView* view) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidTransfromVerticalMirrorChanged(self, view->source());
    };
    panel->updateHandle = [self](VideoEdit_TransformView* view, const VideoEdit_TransformView::StaticTransform& before) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidResetSourceTransform(self, view->source(), before.baseFrame, before.scale,
                                                                   before.rotate, before.opacity);
    };
    panel->updateKeyFrameHandle = [self](VideoEdit_TransformView* view, const VideoEdit_TransformView::Point& point,
                                         int kind, int, const VideoEdit_TransformView::Point& before) {
        // Resets of other keyframe kinds end here and are not reported; the unnamed int argument
        // is not used.
        if (self && self->delegate_ && kind == VEKeyFramesParameter::kKindTransform)
            self->delegate_->videoEditsViewDidResetKeyFramesPoint(self, view->source(), point, before);
    };
    panel->deleteKeyFrameHandle = [self](VideoEdit_TransformView* view, const VideoEdit_TransformView::Point& point,
                                         int kind) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewEditSourceRemoveKeyframePoint(self, view->source(), point, kind);
        // self is tested again because the delegate call above may run arbitrary code. The time is
        // set after that call, and also without a delegate, so the panel reflects the state once
        // the removal has been handled.
        if (self)
            view->setCurrentTime(self->currentTime_);
    };
    panel->speedUpdateHandle = [self](VideoEdit_TransformView* view, int state, double speed) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceSpeed(self, view->source(), speed, state);
    };
    panel->cropRectUpdateBlock = [self](VideoEdit_TransformView* view, int state, const QRectF& rect) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceCropRect(self, view->source(), rect, state);
    };
    panel->cropRectResetBlock = [self](VideoEdit_TransformView* view) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidResetSourceCropRect(self, view->source());
    };
    panel->addTailorKeyFrameHandle = [self](VideoEdit_TransformView*, const VideoEdit_TransformView::Point& point) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidAddedTailorKeyFramesPoint(self, point);
    };
    panel->tailorKeyFrameResetHandle = [self](VideoEdit_TransformView*, const VideoEdit_TransformView::Point& point) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidResetTailorKeyFramesPoint(self, point);
    };
    panel->tailorKeyFrameUpdateHandle = [self](VideoEdit_TransformView*, const VideoEdit_TransformView::Point& point,
                                               int state, const QRectF& rect) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateTailorKeyFramesPoint(self, point, rect, state);
    };
}

void VideoEditsView::addEdit_AudioEditView()
{
    QPointer<VideoEditsView> self(this);
    auto* panel = replacePanel(edit_AudioEditView_);
    // The two gain callbacks and the reset name source_, the inspector's current clip. The
    // callbacks further down that name a clip take view->source(), the one the panel was loaded
    // with.
    panel->audioGainUpdateBlock = [self](VideoEdit_AudioEditView*, unsigned band, double position, int state) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceGainInfo(self, self->source_, band, position, state);
    };
    panel->audioGainTypeBlock = [self](VideoEdit_AudioEditView*, int32_t preset) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceGainType(self, self->source_, preset);
    };
    panel->audioRebackHandle = [self](VideoEdit_AudioEditView*, unsigned code) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceRebackWithType(self, self->source_, code);
    };
    panel->volumeUpdateHandle = [self](VideoEdit_AudioEditView* view, double volume, int state) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceVolume(self, view->source(), volume, state);
    };
    panel->addKeyFrameHandle = [self](VideoEdit_AudioEditView*, const std::shared_ptr<VEKeyFramesPoint>& point) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidAddVolumeKeyFramesPoint(self, point);
    };
    panel->deleteKeyFrameHandle = [self](VideoEdit_AudioEditView*,
                                         const std::shared_ptr<VEKeyFramesPoint>& point) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidRemoveVolumeKeyFramesPoint(self, point);
    };
    panel->updateKeyFrameHandle = [self](VideoEdit_AudioEditView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                         double volume, int state) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateKeyFramesPointVolumeInfo(self, point, volume, true, state);
    };
    panel->audioFadeStatusChangedHandle = [self](VideoEdit_AudioEditView* view, int which) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceFadeStatus(self, view->source(), which);
    };
    panel->audioFadeTimeChangedHandle = [self](VideoEdit_AudioEditView* view, int which, double seconds, int state) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceFadeTime(self, view->source(), seconds, which, state);
    };
    panel->backNoiceStatusHandle = [self](VideoEdit_AudioEditView* view) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceBackNoice(self, view->source());
    };
    panel->backNoiceValueHandle = [self](VideoEdit_AudioEditView* view, int level, int state) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceBackNoiceLevel(self, view->source(), level, state);
    };
    panel->pitchStatusHandle = [self](VideoEdit_AudioEditView* view) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourcePitchStatus(self, view->source());
    };
    panel->pitchValueHandle = [self](VideoEdit_AudioEditView* view, double position, int state) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourcePitchValue(self, view->source(), position, state);
    };
    panel->speedUpdateHandle = [self](VideoEdit_AudioEditView* view, double speed, int state) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceSpeed(self, view->source(), speed, state);
    };
    // Gives the new panel the playhead straight away, so it does not wait for the next move or
    // showing.
    panel->setCurrentTime(currentTime_);
}

void VideoEditsView::addEdit_infoView()
{
    QPointer<VideoEditsView> self(this);
    replacePanel(edit_InfoView_)->setInfoUpdateHandle([self](VideoEdit_InfoView*) {
        // When the panel describes the project, source_ is null and is passed on like that, so the
        // receiver has to accept an empty clip.
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceInfo(self, self->source_);
    });
}

// One panel serves both the background colour and the sticker colour tab. For any other tab its
// callbacks do nothing, so a late one cannot recolour the wrong thing.
void VideoEditsView::addEdit_ColorView()
{
    QPointer<VideoEditsView> self(this);
    auto* panel = replacePanel(edit_ColorView_);
    // The tab shown when a callback fires tells the background's colour from a sticker's.
    panel->setSelectHandle([self](const QColor& color) {
        if (!self || !self->delegate_ || !self->edit_ColorView_)
            return;
        if (self->selViewType_ == EditViewsTypeBackgroundColor)
            self->delegate_->videoEditsViewDidSelectColor(self, color);
        else if (self->selViewType_ == EditViewsTypeStickerColor)
            self->delegate_->videoEditsViewDidSelectColorWithStickerImage(self, color,
                                                                          self->edit_ColorView_->originalImg());
    });
    panel->setRebackHandle([self](const QColor& color) {
        if (!self || !self->delegate_ || !self->edit_ColorView_)
            return;
        // Resetting the background is reported as an ordinary colour choice, whereas a sticker has
        // a reset call of its own and also hands over the original picture.
        if (self->selViewType_ == EditViewsTypeBackgroundColor)
            self->delegate_->videoEditsViewDidSelectColor(self, color);
        else if (self->selViewType_ == EditViewsTypeStickerColor)
            self->delegate_->videoEditsViewDidRebackWithColorWithStickerImage(self, color,
                                                                              self->edit_ColorView_->originalImg());
    });
    QPointer<VideoEdit_ColorView> guarded(panel);
    // Lets the panel change its height while shown, for instance when a section opens. Unlike
    // placePanel it leaves the scroll position alone, and the height still does not drop below the
    // viewport's.
    panel->setUpdateSizeHandle([self, guarded](const QSize& size) {
        if (self && guarded)
            guarded->resize(self->contendScrollView_->viewport()->width(),
                            std::max(size.height(), self->contendScrollView_->viewport()->height()));
    });
}

// Swaps a panel for a new hidden one and stores it in the member that was passed by reference. The
// new panel has no callbacks, so the caller must wire it before it is shown. The type has to be
// constructible from a parent widget.
template <typename Panel>
Panel* VideoEditsView::replacePanel(Panel*& panel)
{
    if (panel) {
        // Takes the old panel out of the scroll area before it is deleted. The area then stays
        // empty until setSelViewType places the new one.
        if (contendScrollView_->widget() == panel)
            contendScrollView_->takeWidget();
        panel->hide();
        // Deferred because the rebuild may have been set off from one of this panel's own
        // callbacks, in which case its code is still on the call stack.
        panel->deleteLater();
    }
    panel = new Panel(this);
    panel->hide();
    return panel;
}

void VideoEditsView::addEdit_RenderInfoView()
{
    QPointer<VideoEditsView> self(this);
    auto* panel = replacePanel(edit_RenderInfoView_);
    panel->setValueUpdateHandle([self](VideoEdit_RenderInfoView*, unsigned type, int state, double fraction) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateSourceRenderParameterInfo(self, self->source_, type, fraction,
                                                                              state);
    });
    // After a reset the rows show what the receiver restored.
    panel->setRebackBlock([self](VideoEdit_RenderInfoView* view, unsigned type) {
        if (!self)
            return;
        if (self->delegate_)
            self->delegate_->videoEditsViewDidRebackSourceRenderParameterInfo(self, self->source_, type);
        // Runs after the delegate has handled the reset, and without a delegate too; loading the
        // same clip again makes the rows read its values anew.
        view->setSource(view->source());
    });
}

void VideoEditsView::addEdit_MosaicView()
{
    replacePanel(edit_MosaicView_);
    QPointer<VideoEditsView> self(this);
    edit_MosaicView_->setStrengthUpdateHandle([self](VideoEdit_MosaicView*, double strength, int state) {
        // The selected item is passed as a plain VESource here, although the panel itself was
        // loaded with its mosaic cast.
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateMosaicSourceStrength(self, self->source_, strength, state);
    });
    edit_MosaicView_->setMosaicTypeUpdateHandle([self](VideoEdit_MosaicView*, int32_t type) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateMosaicSourceType(self, self->source_, type);
    });
}

// Creates the panel once and keeps it over later rebuilds of the tabs. The panel reports through
// the delegate interface this inspector implements, and setting that again on each rebuild has no
// further effect on the panel's identity or place.
void VideoEditsView::addEdit_EffectView()
{
    if (!edit_effectView_) {
        edit_effectView_ = new VideoEdit_EffectView(this);
        edit_effectView_->hide();
    }
    edit_effectView_->setDelegate(this);
}

void VideoEditsView::effectViewDidRefreshView(VideoEdit_EffectView*)
{
    resetSelViewType();
}

// This and the methods down to the mask reports pass the effects panel's events to the delegate
// and drop them if there is none. Where an event brings no clip of its own, tab->source() mostly
// supplies it.
void VideoEditsView::effectViewDidDeleteAllEffect(VideoEdit_EffectView* tab)
{
    if (delegate_)
        delegate_->videoEditsViewDidSourceAllEffectDeleted(this, tab->source());
}

void VideoEditsView::effectViewDidUpdateFilterSource(VideoEdit_EffectView*, const std::shared_ptr<VEFilterSource>& filter,
                                                     double strength, int state)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateFilterSource(this, filter, strength, state);
}

void VideoEditsView::effectViewDidUpdateSourceAnimationDuration(VideoEdit_EffectView*,
                                                                const std::shared_ptr<VESource>& clip, unsigned kind,
                                                                double seconds, int state)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceAnimationDuration(this, clip, kind, seconds, state);
}

void VideoEditsView::effectViewDidSourceInfoVisiableStatusUpdated(VideoEdit_EffectView*,
                                                                  const std::shared_ptr<VESource>& clip, unsigned kind)
{
    if (delegate_)
        delegate_->videoEditsViewDidSourceInfoVisiableStatusUpdated(this, clip, kind);
}

void VideoEditsView::effectViewDidDeleteSourceAnimationWithType(VideoEdit_EffectView* tab, int32_t code)
{
    if (delegate_)
        delegate_->videoEditsViewDidDeleteSourceAnimationWithType(this, code, tab->source());
}

void VideoEditsView::effectViewDidUpdateSourceTransitionDuration(VideoEdit_EffectView*,
                                                                 const std::shared_ptr<VESource>& clip, unsigned side,
                                                                 double seconds, int state)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceTransitionDuration(this, clip, side, seconds, state);
}

// Only the side is passed on and no clip, so the receiver has to find the clip by itself.
void VideoEditsView::effectViewDidDeleteSourceTransition(VideoEdit_EffectView*, int64_t side)
{
    if (delegate_)
        delegate_->videoEditsViewDidDeleteSourceTransition(this, side);
}

void VideoEditsView::effectViewDidSourceHeadTranstionVisiableStatusUpdated(VideoEdit_EffectView*,
                                                                           const std::shared_ptr<VESource>& clip)
{
    if (delegate_)
        delegate_->videoEditsViewDidSourceHeadTranstionVisiableStatusUpdated(this, clip);
}

void VideoEditsView::effectViewDidSourceTailTranstionVisiableStatusUpdated(VideoEdit_EffectView*,
                                                                           const std::shared_ptr<VESource>& clip)
{
    if (delegate_)
        delegate_->videoEditsViewDidSourceTailTranstionVisiableStatusUpdated(this, clip);
}

// The clip is sent along with the filter, so the receiver knows which clip the filter is to be
// taken from.
void VideoEditsView::effectViewDidDeleteFilterSource(VideoEdit_EffectView* tab,
                                                     const std::shared_ptr<VEFilterSource>& filter)
{
    if (delegate_)
        delegate_->videoEditsViewDidDeleteFilterSource(this, filter, tab->source());
}

void VideoEditsView::effectViewDidFilterSourceVisiableStatusUpdated(VideoEdit_EffectView*,
                                                                    const std::shared_ptr<VEFilterSource>& filter)
{
    if (delegate_)
        delegate_->videoEditsViewDidFilterSourceVisiableStatusUpdated(this, filter);
}

void VideoEditsView::effectViewDidUpdateMaskFilter(VideoEdit_EffectView* tab, const std::shared_ptr<VEMaskFilter>& mask,
                                                   const QRectF& placement, double strength, int state)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateMaskFilter(this, tab->source(), mask, placement, strength, state);
}

void VideoEditsView::effectViewDidUpdateMaskInvert(VideoEdit_EffectView* tab, const std::shared_ptr<VEMaskFilter>& mask)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateMaskInvert(this, tab->source(), mask);
}

void VideoEditsView::addEdit_TransitionView()
{
    if (!edit_transitionView_) {
        edit_transitionView_ = new VideoEdit_TransitionView(this);
        edit_transitionView_->hide();
        // Measured once, at creation. placePanel resizes the panel later, for example to a tall
        // viewport, and reading height() then would return that size instead of the panel's own.
        transitionOwnHeight_ = edit_transitionView_->height();
    }
    QPointer<VideoEditsView> self(this);
    auto panel = edit_transitionView_;
    // The callbacks ask the view for its transition and do not use trackTransition_, which
    // setSource clears, so a report still names the transition the panel shows.
    panel->setDeleteBlock([self](VideoEdit_TransitionView* view) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidDeleteTransition(self, view->trackTransition());
    });
    panel->setVisiableStatusBlock([self](VideoEdit_TransitionView* view) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidTransitionVisiableStatusUpdate(self, view->trackTransition());
    });
    panel->setDurationChangedBlock([self](VideoEdit_TransitionView* view, double duration, int state) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidTransitionDurationChanged(self, view->trackTransition(), duration, state);
    });
    panel->setRebackBlock([self](VideoEdit_TransitionView* view) {
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidTransitionDurationReback(self, view->trackTransition());
    });
}

// Typing counts only while the text tab is the chosen one. The panel is tested before it is asked,
// since it does not exist until a text tab has been needed.
bool VideoEditsView::isTextEditing() const
{
    return selViewType_ == EditViewsTypeText && edit_TextView_ && edit_TextView_->isTextEditing();
}

// Does nothing unless the text tab is being typed in. setSource does not go through here but calls
// the panel directly, so that typing ends there whichever tab is chosen.
void VideoEditsView::finishEditing()
{
    if (isTextEditing())
        edit_TextView_->finishEditing();
}

// Called at the end of a gesture to load the text panel again. If the selected item is not a text
// clip, the panel keeps the clip it has.
void VideoEditsView::updateSourceTextParameter()
{
    if (edit_TextView_ && selViewType_ == EditViewsTypeText)
        if (auto text = std::dynamic_pointer_cast<VETextSource>(source_))
            edit_TextView_->setTextSource(text);
}

// Keeps one panel over all rebuilds, so a tab change in the middle of typing does not destroy the
// editor. The handler and delegate are simply set again each time.
void VideoEditsView::addEditTextView()
{
    if (!edit_TextView_) {
        edit_TextView_ = new VideoEdit_TextView(this);
        edit_TextView_->hide();
    }
    QPointer<VideoEditsView> self(this);
    auto* panel = edit_TextView_;
    // Every report names the clip the panel edits, which a typing gesture
    // keeps even when the selection has moved on before its end.
    panel->setStringUpdateHandle(
        [self](VideoEdit_TextView*, const std::shared_ptr<VETextSource>& clip, const QString& text, int state) {
            if (self && self->delegate_)
                self->delegate_->videoEditsViewDidUpdateTextSourceString(self, clip, text, state);
        });
    panel->setDelegate(this);
}

// The text reports down to the background colour take their clip from the panel and not from
// source_, in line with the typing callback above. Without a delegate they are dropped.
void VideoEditsView::textViewDidUpdateTextInfo(VideoEdit_TextView* panel, const QVariantMap& originalStyle)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateTextSource(this, panel->textSource(), originalStyle);
}

void VideoEditsView::textViewDidChangeTextAligment(VideoEdit_TextView* panel, int64_t alignment)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceWithTextAlignment(this, panel->textSource(), alignment);
}

// originalStyle may be unset here, unlike in the other style reports, and is passed on as an unset
// optional, so the receiver can tell it from an empty map.
void VideoEditsView::textViewDidChangeTextFont(VideoEdit_TextView* panel,
                                               const std::optional<QVariantMap>& originalStyle, int state)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceChangeTextFont(this, panel->textSource(), originalStyle, state);
}

void VideoEditsView::textViewDidReback(VideoEdit_TextView* panel, unsigned type, const QVariantMap& originalStyle)
{
    if (delegate_)
        delegate_->videoEditsViewDidRebackTextSource(this, panel->textSource(), type, originalStyle);
}

void VideoEditsView::textViewDidUpdateTextColor(VideoEdit_TextView* panel, const QColor& color)
{
    if (delegate_)
        delegate_->videoEditsViewDidSelectTextColor(this, panel->textSource(), color);
}

void VideoEditsView::textViewDidUpdateTextLineHeight(VideoEdit_TextView* panel, double lineSpacing, int state)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceTextLineHeight(this, panel->textSource(), lineSpacing, state);
}

void VideoEditsView::textViewDidUpdateTextKern(VideoEdit_TextView* panel, double kern, int state)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceTextKern(this, panel->textSource(), kern, state);
}

// Colour and thickness travel together, so the receiver can apply both in one step; later changes
// to either arrive through the two separate stroke reports.
void VideoEditsView::textViewDidUpdateTextFieldState(VideoEdit_TextView* panel, const QColor& color,
                                                     double thickness)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateTextStrokeEnabled(this, panel->textSource(), color, thickness);
}

void VideoEditsView::textViewDidUpdateTextStrokeColor(VideoEdit_TextView* panel, const QColor& color)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceTextStrokeColor(this, panel->textSource(), color);
}

void VideoEditsView::textViewDidUpdateTextStrokeSize(VideoEdit_TextView* panel, double thickness, int state)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceTextStrokeSize(this, panel->textSource(), thickness, state);
}

void VideoEditsView::textViewDidUpdateTextBackState(VideoEdit_TextView* panel, const QColor& color)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateTextBackEnabled(this, panel->textSource(), color);
}

void VideoEditsView::textViewDidUpdateTextBackgroundColor(VideoEdit_TextView* panel, const QColor& color)
{
    if (delegate_)
        delegate_->videoEditsViewDidUpdateSourceTextBackgroundColor(this, panel->textSource(), color);
}

// Converts the filter's blur radius to the scale of the blur panel: a radius of 50 is shown as 20.
// A missing clip, render parameter or background filter gives 0.
double VideoEditsView::blurValueOfSource() const
{
    const auto parameter = source_ ? source_->renderParameter() : nullptr;
    return parameter && parameter->backgroundFilter() ? parameter->backgroundFilter()->blurRadius() / 2.5 : 0;
}

// Usually runs from a step queued by setSelViewType, so the tab is tested again before the panel
// is touched.
void VideoEditsView::updateSourceFilterBlurRadius()
{
    if (edit_fuzzyView_ && selViewType_ == EditViewsTypeFuzzy)
        edit_fuzzyView_->setCurrentValue(blurValueOfSource());
}

// The panel is new after this call and holds no blur value of the clip; that comes from
// updateSourceFilterBlurRadius once the tab is shown.
void VideoEditsView::addEdit_FuzzyView()
{
    replacePanel(edit_fuzzyView_);
    QPointer<VideoEditsView> self(this);
    edit_fuzzyView_->setValueHandle([self](int state, double value) {
        // The value goes out on the panel's own scale, without the 2.5 used in blurValueOfSource,
        // and no clip is named.
        if (self && self->delegate_)
            self->delegate_->videoEditsViewDidUpdateProjectFuzzy(self, value, state);
    });
}
