// The second half of the timeline root: the clip selection (plain, Command
// and Shift clicks, linked clips, the rubber band, the editor's own
// requests), track rows and headers, the relays of the rows and the column,
// the context menus, and the track and clip commands of the editor.

#include "timeline/TrackManagerView.h"

#include "timeline/TrackIndexView.h"
#include "timeline/TrackIndexViewCell.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackView.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackSourceContentView.h"

#include "editing/ProjectEditManager.h"
#include "uikit/CustomMenu.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>

namespace {

// The selection is not a member of this view: it lives in the shared VESourceMultiSelectManager,
// and this hands out that list itself. A change made through the reference is at once what other
// users of the manager see, so the rows must be told alongside it, as the methods below do.
std::vector<std::shared_ptr<VESource>>& selected()
{
    return VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources();
}

// The menu on screen; opening another closes it.
std::unique_ptr<CustomMenu>& shownMenu()
{
    // A function-local static keeps the menu alive after the method that opened it has returned.
    // It is one slot for the whole program, so timelines share it, and a new menu stored here
    // destroys the one before.
    static std::unique_ptr<CustomMenu> menu;
    return menu;
}

} // namespace

bool TrackManagerView::containsSource(const std::shared_ptr<VESource>& source) const
{
    const auto& s = selected();
    return std::find(s.begin(), s.end(), source) != s.end();
}

// Safe to repeat for a clip that is already selected: the row is told again, but the list takes no
// duplicate. New clips go to the end, so the list keeps the order of selection.
void TrackManagerView::selectSourceView(const std::shared_ptr<VESource>& source)
{
    m_trackView->didSelectedSource(source, true);
    if (!containsSource(source))
        selected().push_back(source);
}

void TrackManagerView::deselectSourceView(const std::shared_ptr<VESource>& source)
{
    m_trackView->didSelectedSource(source, false);
    std::erase(selected(), source);
}

// The rows are told before the list is cleared, because the list is the only record of which clips
// to turn off. The Shift clip is forgotten even when nothing was selected. No handler runs here;
// reporting the change is left to the caller.
void TrackManagerView::cancelAllSelectedSourceView()
{
    auto& s = selected();
    if (!s.empty()) {
        for (const auto& source : s)
            m_trackView->didSelectedSource(source, false);
        s.clear();
    }
    m_shiftSource.reset();
}

// Applies a click on a clip and returns whether the clip is selected afterwards. Only a Command
// click on a selected clip gives false. Command is tested before Shift, so with both held the
// click acts as a Command click.
bool TrackManagerView::didSelectedSourceView(TrackSourceView* view)
{
    const auto c = view->source();
    auto& s = selected();
    // A click elsewhere without Shift ends the Shift selection. This has to come before the
    // branches, because addSourceLinkWithSource adds nothing while m_shiftSource is set: after
    // Shift on A, a Command click on B must forget A first, or B's linked clips would stay out.
    if (!isHoldShift() && c != m_shiftSource)
        m_shiftSource.reset();
    if (isHoldCommand()) {
        if (containsSource(c)) {
            deselectSourceView(c);
            return false;
        }
        selectSourceView(c);
        addSourceLinkWithSource(c);
        return true;
    }
    // Selects the clicked clip alone, without its linked clips. m_shiftSource is set after the
    // cancel, which would reset it, and before the handler, so the handler can already read it
    // through shiftSource(). m_shiftReported tells the row block not to report this same click
    // again.
    if (isHoldShift()) {
        cancelAllSelectedSourceView();
        selectSourceView(c);
        m_shiftSource = c;
        m_shiftReported = true;
        if (handlers.sourceViewDidSelected)
            handlers.sourceViewDidSelected(this, c, true);
        return true;
    }
    // A plain click on a clip that is already selected changes nothing, so a group can be picked
    // up by one of its clips. With A and B selected, a click on A keeps both, while a click on C
    // leaves C and the clips linked to it.
    const bool inMulti = containsSource(c) && s.size() > 1;
    if (!inMulti && !(s.size() == 1 && s.front() == c)) {
        cancelAllSelectedSourceView();
        selectSourceView(c);
        addSourceLinkWithSource(c);
    }
    return true;
}

// Selects the clips of the link groups the clip belongs to. The groups may contain the clip itself
// or share clips, which does no harm since selectSourceView skips duplicates. Links are followed
// one step only: a linked clip's own groups are not looked up.
void TrackManagerView::addSourceLinkWithSource(const std::shared_ptr<VESource>& source)
{
    if (m_shiftSource || !m_project || !m_project->sourceLink())
        return;
    for (const auto& group : m_project->sourceLink()->fetchSourceGroupWithSources({source}))
        for (const auto& linked : group->allSources())
            selectSourceView(linked);
}

// Replaces the selection by exactly these views' clips. Linked clips are not added, and an empty
// list leaves nothing selected. The rubber band calls this at each report, so clips it no longer
// covers drop out again.
void TrackManagerView::didSelectedSourceViews(const std::vector<TrackSourceView*>& views)
{
    cancelAllSelectedSourceView();
    selected().clear();
    for (TrackSourceView* view : views)
        selectSourceView(view->source());
}

// Selects or deselects a clip on request instead of by a click, so no handler is called and no
// linked clips are added. With Command held a selection is added to the others; without it the
// clip replaces them and its track is scrolled into view. The selecting paths return early, and
// only deselecting goes on to the keyframe step.
void TrackManagerView::didSelectedSource(const std::shared_ptr<VESource>& source, bool isSelected)
{
    bool keyframeStep = false;
    if (isHoldCommand()) {
        if (containsSource(source)) {
            if (isSelected)
                return;
            deselectSourceView(source);
            keyframeStep = true;
        } else if (isSelected) {
            selectSourceView(source);
            return;
        } else {
            // The clip is not in the list, so there is nothing to deselect, but its keyframe
            // points may still be among the current ones and are dropped below.
            keyframeStep = true;
        }
    } else if (isSelected) {
        cancelAllSelectedSourceView();
        m_trackView->didSelectedSource(source, true);
        scroolToTrackIndex(source->trackIndex());
        if (!containsSource(source))
            selected().push_back(source);
        return;
    } else {
        // Takes out this clip alone; the other selected clips stay, with or without Command.
        deselectSourceView(source);
        keyframeStep = true;
    }
    // Points of a deselected clip must not stay current. They are matched by identity, not by
    // time: with P1 and P9 current and only P1 owned by this clip, P9 remains even if both lie at
    // the same time.
    if (keyframeStep && !m_currentKeyframePoints.empty()) {
        const auto keyframes = source->keyFramesParameter();
        if (!keyframes)
            return;
        const auto& own = keyframes->keyframePoints();
        std::erase_if(m_currentKeyframePoints,
                      [&](const auto& p) { return std::find(own.begin(), own.end(), p) != own.end(); });
    }
}

void TrackManagerView::selectSourcesChanged()
{
    m_trackView->selectSourcesChanged();
}

// A press that reaches this view clears the clip selection. The current track stays as it is, and
// no handler is told.
void TrackManagerView::mousePressEvent(QMouseEvent* event)
{
    BottomLeftView::mousePressEvent(event);
    cancelAllSelectedSourceView();
}

// The rows and the header column need the old item to turn it off, so the current track is reset
// last. With no current track both are called with null.
void TrackManagerView::cancelAllSelectedTrackView()
{
    m_trackView->didSelectedTrackCellWithTrackItem(m_currentTrackItem, false);
    m_trackIndexView->didSelectedTrackCellWithTrackItem(m_currentTrackItem, false);
    setCurrentTrackItem(nullptr);
}

// Deselecting a track that is not the current one leaves the current one in place, so a late
// deselect of the old track cannot undo a newer selection.
void TrackManagerView::didSelectedTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool isSelected)
{
    if (isSelected)
        setCurrentTrackItem(trackItem);
    else if (m_currentTrackItem == trackItem)
        setCurrentTrackItem(nullptr);
    m_trackView->didSelectedTrackCellWithTrackItem(trackItem, isSelected);
    m_trackIndexView->didSelectedTrackCellWithTrackItem(trackItem, isSelected);
}

// ---- Relays ---------------------------------------------------------------------------------------

void TrackManagerView::installRowHandlers()
{
    // The blocks below capture a plain this, so they may run only while this view exists. The menu
    // completions further down can come later and go through a QPointer instead.
    TrackView* rows = m_trackView;
    rows->setTrackViewSourceViewDidSelected([this](TrackView*, TrackSourceView* view, const std::shared_ptr<VESource>& s) {
        cancelAllSelectedTrackView();
        bool flag = true;
        // Reset before the click is handled, since didSelectedSourceView sets it in its Shift
        // branch. Cleared again at the end so that it covers one click only.
        m_shiftReported = false;
        // Without a clip view, or for a clip of type none, the click clears the selection. flag
        // keeps its true in that case, so the handler cannot take true as proof that a clip is
        // selected. The view is tested first, so the clip is not touched when there is no view.
        if (!view || s->sourceType() == VESourceTypeNone)
            cancelAllSelectedSourceView();
        else
            flag = didSelectedSourceView(view);
        // A Shift click has reported its clip already.
        if (!m_shiftReported && handlers.sourceViewDidSelected)
            handlers.sourceViewDidSelected(this, s, flag);
        m_shiftReported = false;
    });
    rows->setTrackViewSourceViewDoubleDidSelected([this](TrackView*, TrackSourceView* view, const std::shared_ptr<VESource>&) {
        cancelAllSelectedTrackView();
        // Emptying the selection first makes the result independent of what was selected: with
        // Command held, a clip still in the list would be deselected by the next call instead of
        // selected.
        cancelAllSelectedSourceView();
        if (!view)
            return;
        didSelectedSourceView(view);
        view->updateSource();
        if (handlers.sourceViewDidDoubleSelected)
            handlers.sourceViewDidDoubleSelected(this, view);
    });
    rows->setKeyframeDidSelected([this](TrackSourceView* view, const PointList& points) {
        // The points are stored even when the clip is already selected. Only an unselected clip is
        // selected and reported, so picking keyframes inside a group of selected clips leaves the
        // group alone.
        m_currentKeyframePoints = points;
        if (!view->isSelected()) {
            didSelectedSourceView(view);
            if (handlers.sourceViewDidSelected)
                handlers.sourceViewDidSelected(this, view->source(), true);
        }
    });
    rows->setKeyframeDoubleClicked([this](TrackSourceView* view, const PointList& points) {
        m_currentKeyframePoints = points;
        if (handlers.keyframeDoubleClicked)
            handlers.keyframeDoubleClicked(view, points);
        // The handler has been called even for an empty list; the jump below needs a first point.
        if (points.empty())
            return;
        // A keyframe's time counts from the start of its clip: a point at 1.5 in a clip starting
        // at 12 moves the playhead to 13.5.
        seekToTime(view->source()->startTime() + points.front()->time());
        if (handlers.timeChangeHandle) {
            // m_currentTime is read after the seek, so the handler gets the time the view now
            // holds, not the sum passed in. State 1 is followed directly by 3, the closing state,
            // so the change is not left in progress.
            handlers.timeChangeHandle(m_currentTime, 1);
            handlers.timeChangeHandle(m_currentTime, 3);
        }
    });
    rows->setEffectBtnClicked([this](TrackSourceView* view, const std::shared_ptr<VESource>& s) {
        if (handlers.effectBtnClicked)
            handlers.effectBtnClicked(view, s);
    });
    rows->setEffectBtnDoubleClicked([this](TrackSourceView* view, const std::shared_ptr<VESource>& s) {
        if (handlers.effectBtnDoubleClicked)
            handlers.effectBtnDoubleClicked(view, s);
    });
    rows->setTrackRightMouseDown([this](TrackView*, const std::shared_ptr<VETrackItem>& track, QMouseEvent* event) {
        // Without an event or a usable scale the earlier menu time is kept; the test also prevents
        // a division by zero.
        if (event && widthOfSeconds() > 0) {
            const QScrollArea* scroll = m_trackView->scrollView();
            // Pointer position in the visible area plus the scrolled distance gives the position
            // in the document. At 60 points per second, x 150 with 450 scrolled away is 600, or 10
            // seconds. A pointer left of the start counts as 0.
            const double x = scroll->viewport()->mapFromGlobal(event->globalPosition()).x() + ui::documentVisibleRect(scroll).x();
            m_trackMenuTime = std::max(0.0, x / widthOfSeconds());
        }
        cancelAllSelectedSourceView();
        // A null clip with false reports that no clip is selected any more. This goes out before
        // the menu opens, so its answer meets an up-to-date editor.
        if (handlers.sourceViewDidSelected)
            handlers.sourceViewDidSelected(this, nullptr, false);
        showTrackCellMenuWithTrack(track, event, true);
    });
    rows->setSourceViewRightMouseDown([this](TrackSourceView* view, const std::shared_ptr<VESource>& s, QMouseEvent* event) {
        // A right click on an unselected clip selects it first, so the menu opens on a selected
        // clip. Inside a group the selection stays whole, and nothing is reported as newly
        // selected.
        if (!view->isSelected()) {
            didSelectedSourceView(view);
            if (handlers.sourceViewDidSelected)
                handlers.sourceViewDidSelected(this, s, true);
        }
        if (handlers.sourceViewRightMouseDown)
            handlers.sourceViewRightMouseDown(view, s, event);
        showSourceViewMenuWithSource(s, event);
    });
    rows->setTransitionSelHandle([this](TrackTransitionView* badge, const std::shared_ptr<VETrackTransition>& t, QWidget* sender) {
        if (handlers.transitionSelHandle)
            handlers.transitionSelHandle(badge, t, sender);
    });
    rows->setTransitionDoubleClickedHandle(
        [this](TrackTransitionView* badge, const std::shared_ptr<VETrackTransition>& t, QWidget* sender) {
            if (handlers.transitionDoubleClickHandle)
                handlers.transitionDoubleClickHandle(badge, t, sender);
        });
    rows->setTrackContentViewTrackDidSelected([this](TrackContentView*, const std::shared_ptr<VETrackItem>& track,
                                                     bool isSelected) {
        // Clips and tracks are not selected together here: choosing a track drops the clips, just
        // as a click on a clip drops the track.
        cancelAllSelectedSourceView();
        didSelectedTrackItem(track, isSelected);
    });
    rows->setBoxToChooseDrag([this](TrackSourceContentView*, const std::vector<TrackSourceView*>& views, int64_t state) {
        // The selection is updated before the report, which passes the shared list itself rather
        // than a copy. A handler that changes the selection while reading the list must copy it
        // first.
        didSelectedSourceViews(views);
        if (handlers.boxToChooseDrag)
            handlers.boxToChooseDrag(this, selected(), state);
    });
    // A library drag over the rows: the snap line follows the time the drop would land at.
    rows->setAddSourceWithDrag([this](TrackContentView*, const QDropEvent* drag, int64_t state) {
        const double w = widthOfSeconds();
        // At 60 points per second a drag at x 300 puts the line at 5 seconds. No scroll offset is
        // added here, unlike for the track menu. Without a drag, or with no scale, the time is 0
        // and the state alone carries the news.
        updateAdsorptionLineViewWithStartTime(drag && w > 0 ? drag->position().x() / w : 0, state);
    });
    rows->setStrayTransitionHalves([this](TrackContentView*, const std::vector<VEStrayTransitionHalf>& halves) {
        if (handlers.strayTransitionHalves)
            handlers.strayTransitionHalves(this, halves);
    });
    rows->setTrackViewSourceViewMove([this](TrackView* r, const std::shared_ptr<VESource>& s, double start,
                                            int64_t index, int64_t state) { trackViewSourceViewMove(r, s, start, index, state); });
    rows->setTrackViewSourceViewTrim([this](TrackView* r, const std::shared_ptr<VESource>& s, double start, double trim,
                                            double duration, int64_t kind, int64_t state) {
        trackViewSourceViewTrim(r, s, start, trim, duration, kind, state);
    });
}

void TrackManagerView::installColumnHandlers()
{
    TrackIndexView* column = m_trackIndexView;
    column->setMenuHandle([this](TrackIndexView*, const std::shared_ptr<VETrackItem>& track, QMouseEvent* event) {
        showTrackCellMenuWithTrack(track, event, false);
    });
    column->setExchangeHandle([this](TrackIndexView* c, int64_t from, int64_t to, int64_t state) {
        // The rows follow the header drag at each report, before the editor hears of it.
        m_trackView->trackCellDragWithIndex(from, to, state);
        if (handlers.trackExchangeHandle)
            handlers.trackExchangeHandle(c, from, to, state);
    });
    column->setKeyframeChange([this](TrackIndexViewCell* cell, const std::shared_ptr<VETrackItem>& track,
                                     const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>& point) {
        // Source and point are both used unchecked, so the column must pass real ones. The seek
        // comes first, so both handlers below find the playhead already on the keyframe; the
        // single point then replaces whichever points were current.
        seekToTime(source->startTime() + point->time());
        m_trackView->didSelectedKeyframePoint(point);
        m_currentKeyframePoints = {point};
        if (handlers.timeChangeHandle) {
            handlers.timeChangeHandle(m_currentTime, 1);
            handlers.timeChangeHandle(m_currentTime, 3);
        }
        if (handlers.keyframeSelected)
            handlers.keyframeSelected(cell, track, source, point);
    });
    column->setTrackItemInfoChange([this](TrackIndexView* c, const std::shared_ptr<VETrackItem>& track, bool info, int64_t kind) {
        // The handler runs before the refresh, so what it changes on the track is already there
        // when the rows and the column read the track again.
        if (handlers.trackItemInfoChange)
            handlers.trackItemInfoChange(c, track, info, kind);
        m_trackView->updateTrackWithTrackItem(track);
        m_trackIndexView->updateTrackWithTrackItem(track);
    });
    column->setDidSelected([this](TrackIndexView*, const std::shared_ptr<VETrackItem>& track, bool isSelected) {
        // Much like didSelectedTrackItem, but the header column is not told, since the selection
        // comes from it. The null clip at the end reports that the clip selection is gone.
        cancelAllSelectedSourceView();
        if (isSelected)
            setCurrentTrackItem(track);
        else if (m_currentTrackItem == track)
            setCurrentTrackItem(nullptr);
        m_trackView->didSelectedTrackCellWithTrackItem(track, isSelected);
        if (handlers.sourceViewDidSelected)
            handlers.sourceViewDidSelected(this, nullptr, false);
    });
}

void TrackManagerView::trackViewSourceViewMove(TrackView*, const std::shared_ptr<VESource>& source, double startTime,
                                               int64_t trackIndex, int64_t state)
{
    // Read before the handler runs, because the handler may put the clip on another track, and the
    // index it came from would then be lost.
    const int64_t from = source->trackIndex();
    if (handlers.sourceViewMoveHnadle)
        handlers.sourceViewMoveHnadle(this, source, startTime, trackIndex, state);
    updateAdsorptionLineViewWithStartTime(startTime, state);
    // Once the move has ended, both the target and the origin row are refreshed. Either index may
    // lie outside the list and is then skipped: with three tracks, a move from 0 to 2 refreshes
    // both, while a target of 3 or -1 refreshes only row 0.
    if (state == 3 && m_project) {
        const auto& tracks = m_project->tracks();
        if (trackIndex >= 0 && trackIndex < int64_t(tracks.size()))
            updateTrackWithTrackItem(tracks[size_t(trackIndex)]);
        if (from >= 0 && from < int64_t(tracks.size()))
            updateTrackWithTrackItem(tracks[size_t(from)]);
    }
}

void TrackManagerView::trackViewSourceViewTrim(TrackView*, const std::shared_ptr<VESource>& source, double startTime,
                                               double trimTime, double duration, int64_t handleType, int64_t state)
{
    // The snap line stands at the edge being dragged: type 7 uses the start, type 6 the end. A
    // clip starting at 4 with a duration of 2.5 puts it at 6.5 for type 6. Other types leave the
    // line where it is.
    if (handleType == 7)
        updateAdsorptionLineViewWithStartTime(startTime, state);
    else if (handleType == 6)
        updateAdsorptionLineViewWithStartTime(startTime + duration, state);
    if (handlers.sourceViewTrimHnadle)
        handlers.sourceViewTrimHnadle(this, source, startTime, trimTime, duration, state);
}

// ---- Menus ------------------------------------------------------------------------------------------

void TrackManagerView::showSourceViewMenuWithSource(const std::shared_ptr<VESource>& source, QMouseEvent* event)
{
    // The completion may run after the timeline has been closed. The QPointer is null by then and
    // the answer is dropped; a plain this would dangle.
    QPointer<TrackManagerView> self(this);
    auto menu = ProjectEditManager::projectEditManager().showSourceViewMenuWithSource(
        source, event, this, [self](bool, const std::shared_ptr<VESource>& s, unsigned code, QEvent* e) {
            if (self)
                self->sourceMenuAnswered(s, int(code), e);
        });
    // When no menu comes back, the slot is left alone, so an earlier menu is not destroyed for
    // nothing.
    if (menu)
        shownMenu() = std::move(menu);
}

// The completion's success flag is not passed on, so the handler is called for unsuccessful
// answers too; trackMenuAnswered is the one that filters them.
void TrackManagerView::sourceMenuAnswered(const std::shared_ptr<VESource>& source, int action, QEvent* event)
{
    if (handlers.sourceViewMenuHandle)
        handlers.sourceViewMenuHandle(this, source, action, event);
}

// isTrackView tells where the click came from: true for the rows, false for the header column. The
// paste clips are handed over when the menu is built.
void TrackManagerView::showTrackCellMenuWithTrack(const std::shared_ptr<VETrackItem>& track, QMouseEvent* event,
                                                  bool isTrackView)
{
    QPointer<TrackManagerView> self(this);
    auto menu = ProjectEditManager::projectEditManager().showTrackCellMenuWithTrackItem(
        track, event, isTrackView, m_pasteSources, this,
        [self](bool, const std::shared_ptr<VETrackItem>& t, unsigned code, QEvent* e) {
            if (self)
                self->trackCellMenuAnswered(t, int(code), e);
        });
    if (menu)
        shownMenu() = std::move(menu);
}

void TrackManagerView::trackCellMenuAnswered(const std::shared_ptr<VETrackItem>& track, int action, QEvent* event)
{
    // Passes the address of the member, so the handler sees the paste clips as they are when the
    // answer arrives, not as they were when the menu opened. The pointer is good only while this
    // view lives, and setPasteSources changes what it points to.
    if (handlers.trackViewMenuHandle)
        handlers.trackViewMenuHandle(this, track, &m_pasteSources, action, event);
}

// The track argument is ignored and null is passed on, so this menu is opened for no particular
// track.
void TrackManagerView::showTrackMenuWithTrackItem(const std::shared_ptr<VETrackItem>&, QWidget* sender)
{
    QPointer<TrackManagerView> self(this);
    auto menu = ProjectEditManager::projectEditManager().showTrackMenuWithTrackItem(
        nullptr, sender, this, [self](bool ok, const std::shared_ptr<VETrackItem>& t, unsigned code, QEvent* e) {
            if (self)
                self->trackMenuAnswered(ok, t, int(code), e);
        });
    if (menu)
        shownMenu() = std::move(menu);
}

void TrackManagerView::trackMenuAnswered(bool success, const std::shared_ptr<VETrackItem>& track, int action,
                                         QEvent* event)
{
    // Only successful answers reach the handler. It is the same handler the track cell menu uses,
    // but here the paste list is null, so the handler must test it before use.
    if (success && handlers.trackViewMenuHandle)
        handlers.trackViewMenuHandle(this, track, nullptr, action, event);
}

// ---- Commands of the editor -------------------------------------------------------------------

void TrackManagerView::addTracks(const TrackList& tracks)
{
    if (tracks.empty())
        return;
    // The rows and the column get the tracks before this view's own list does, and the scroll
    // comes after all three, when the new row exists.
    m_trackView->addTracks(tracks);
    m_trackIndexView->addTracks(tracks);
    // The tracks must already carry their final index and come in ascending order, since an insert
    // shifts the ones behind it. Index 1 put into A, B, C gives A, X, B, C; an index of 9 is
    // clamped and lands at the end.
    for (const auto& track : tracks)
        m_dataArray.insert(m_dataArray.begin() + std::clamp<int64_t>(track->trackIndex(), 0, int64_t(m_dataArray.size())),
                           track);
    scroolToTrackIndex(tracks.back()->trackIndex());
    updateCursorViewState();
}

void TrackManagerView::deleteTracks(const TrackList& tracks)
{
    // A deleted track must not stay current: the member would keep it alive and later deselects
    // would pass it to rows that no longer have it.
    if (m_currentTrackItem && std::find(tracks.begin(), tracks.end(), m_currentTrackItem) != tracks.end())
        setCurrentTrackItem(nullptr);
    m_trackView->deleteTracks(tracks);
    m_trackIndexView->deleteTracks(tracks);
    std::erase_if(m_dataArray, [&](const auto& t) { return std::find(tracks.begin(), tracks.end(), t) != tracks.end(); });
    updateCursorViewState();
}

// The view's own list follows every reorder, so a later insert lands in the right row.
void TrackManagerView::moveupTrack(int64_t index)
{
    m_trackView->moveupTrack(index);
    m_trackIndexView->moveupTrack(index);
    // Up means towards the higher index. With three tracks, 1 swaps with 2, while 2 has nothing
    // after it and stays. The rows and the column were given the index unchecked; this test guards
    // only the list.
    if (index >= 0 && index + 1 < int64_t(m_dataArray.size()))
        std::swap(m_dataArray[size_t(index)], m_dataArray[size_t(index + 1)]);
}

void TrackManagerView::movedownTrack(int64_t index)
{
    m_trackView->movedownTrack(index);
    m_trackIndexView->movedownTrack(index);
    // The mirror of moveupTrack: index 2 swaps with 1, and index 0 stays because nothing comes
    // before it.
    if (index >= 1 && index < int64_t(m_dataArray.size()))
        std::swap(m_dataArray[size_t(index)], m_dataArray[size_t(index - 1)]);
}

// Moves a track rather than swapping two: from 0 to 2 turns A, B, C, D into B, C, A, D, and the
// tracks between shift by one.
void TrackManagerView::exChangeTrackIndex(int64_t from, int64_t to)
{
    m_trackView->exChangeTrackIndex(from, to);
    m_trackIndexView->exChangeTrackIndex(from, to);
    const int64_t n = int64_t(m_dataArray.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // A copy of the pointer, not a reference, since the erase removes the element. The target
    // counts in the shortened list, so moving to the last index inserts exactly at its end.
    const auto track = m_dataArray[size_t(from)];
    m_dataArray.erase(m_dataArray.begin() + from);
    m_dataArray.insert(m_dataArray.begin() + to, track);
}

void TrackManagerView::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    m_trackView->updateTrackWithTrackItem(trackItem);
    m_trackIndexView->updateTrackWithTrackItem(trackItem);
}

void TrackManagerView::addSources(const SourceList& sources)
{
    if (sources.empty())
        return;
    // The rows get new clips, while the headers already exist and only update. The scroll goes to
    // the track of the last clip in the list.
    m_trackView->addSources(sources);
    m_trackIndexView->updateSources(sources);
    updateCursorViewState();
    scroolToTrackIndex(sources.back()->trackIndex());
}

void TrackManagerView::deleteSources(const SourceList& sources)
{
    if (sources.empty())
        return;
    m_trackView->deleteSources(sources);
    m_trackIndexView->deleteSources(sources);
    updateCursorViewState();
    // Clears the whole selection, including clips that were not deleted, so the shared list keeps
    // no deleted clip.
    cancelAllSelectedSourceView();
    // When the last clip is gone and the project has no length left, the playhead goes back to the
    // start instead of standing beyond the end.
    if (m_project && m_project->duration() == 0)
        seekToTime(0);
}

void TrackManagerView::updateSources(const SourceList& sources)
{
    m_trackView->updateSources(sources);
    m_trackIndexView->updateSources(sources);
}

void TrackManagerView::updateSourceAfterDeleteKeyframes(const std::shared_ptr<VESource>& source)
{
    // The clip gets a full update in the rows and the column, so both drop the deleted keyframes
    // together.
    updateSources({source});
}

void TrackManagerView::updateTrackIndexViewKeyPointsInfo()
{
    m_trackIndexView->refreshKeyframsInfo();
}
