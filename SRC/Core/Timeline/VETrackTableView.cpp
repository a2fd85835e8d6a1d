/*
 * Builds and lays out a table of track rows and clip cells inside a scroll area, with y growing
 * upwards. A rebuild asks the delegate and data source for counts, heights and clip frames and
 * keeps them as sections; layout then turns those into cell frames, reusing cells by index path
 * and parking the leftovers. The geometry methods read the same section cache, so the cache has to
 * be refreshed before layout and the document height set afterwards. Cells that leave are only
 * hidden at first and deleted later, once no map, pool, selection or drag refers to them. Scroll
 * reports go out through a process-wide list of tables, and an application event filter feeds the
 * held-key state.
 */
#include "Core/Timeline/VETrackTableView.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VETrackTableViewDragStorage.h"
#include "Core/Timeline/VETrackTransitionView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <set>

// ---- Key monitor --------------------------------------------------------------------------------

// The application's key events, seen before any widget. Holds the table
// weakly and lets every event through.
class VETrackTableView::KeyMonitor : public QObject {
public:
    explicit KeyMonitor(VETrackTableView* table) : m_table(table) { qApp->installEventFilter(this); }
    ~KeyMonitor() override
    {
        // The application object may already be gone at shutdown, and then there is no filter to
        // take off.
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_table)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Delivered to every widget on the way up: count each key once, at its window.
            if (!watched->isWindowType())
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            // A held key repeats its press, which would raise the count several times for a single
            // release.
            if (key->isAutoRepeat())
                return false;
            const int k = key->key();
            const bool modifier = k == Qt::Key_Control || k == Qt::Key_Shift || k == Qt::Key_Alt ||
                                  k == Qt::Key_Meta || k == Qt::Key_CapsLock;
            if (modifier) {
                // The flags as they are once this key has gone down or up.
                Qt::KeyboardModifiers flags = key->modifiers();
                // The event's own flags may still show the state before this key, so its bit is
                // set on press and cleared on release. Ctrl going down with empty flags gives
                // Ctrl; Ctrl going up gives empty flags again. Caps Lock maps to NoModifier and
                // changes nothing.
                const Qt::KeyboardModifier own = k == Qt::Key_Control ? Qt::ControlModifier
                                                 : k == Qt::Key_Shift ? Qt::ShiftModifier
                                                 : k == Qt::Key_Alt   ? Qt::AltModifier
                                                 : k == Qt::Key_Meta  ? Qt::MetaModifier
                                                                      : Qt::NoModifier;
                flags.setFlag(own, event->type() == QEvent::KeyPress);
                m_table->modifierFlagsChanged(flags);
            } else if (event->type() == QEvent::KeyPress) {
                // Only non-modifier keys reach the count, which is how modifierFlagsChanged can
                // tell a modifier pressed alone from one pressed while another key is down.
                m_table->keyDown();
            } else {
                m_table->keyUp();
            }
            break;
        }
        case QEvent::ApplicationStateChange:
            // A key let go while another application is active sends no release here, so the count
            // would stay above zero without this reset.
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                m_table->resetKeyState();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<VETrackTableView> m_table;
};

// ---- Registry --------------------------------------------------------------------------------------

namespace {
// Built on first use, so a table created during static initialisation still finds a valid list.
// The pointers are not owned: the constructor adds the table and the destructor takes it out.
std::vector<VETrackTableView*>& registry()
{
    static std::vector<VETrackTableView*> tables;
    return tables;
}
} // namespace

const std::vector<VETrackTableView*>& VETrackTableView::allTables()
{
    return registry();
}

// One storage serves the whole process. collectUnusedCells asks it for the cells it refers to, so
// they outlive a reload.
VETrackTableViewDragStorage& VETrackTableViewDragStorage::shared()
{
    static VETrackTableViewDragStorage storage;
    return storage;
}

// ---- Set-up -----------------------------------------------------------------------------------------

VETrackTableView::VETrackTableView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    setFrame(frame);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The document's size comes from setContentSize; a resizable widget would be stretched to the
    // viewport instead.
    m_scrollView->setWidgetResizable(false);
    // The document is bottom-left: a short one sits at the bottom of the visible area.
    m_scrollView->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setGeometry(rect());
    m_documentView = new ui::BottomLeftView;
    m_documentView->setFrame(bounds());
    // The scroll area takes ownership of the document here and also turns its background fill on,
    // so switching the fill off has to come after this call.
    m_scrollView->setWidget(m_documentView);
    // The scroll area paints its document by default; the rows behind show through instead.
    m_documentView->setAutoFillBackground(false);
    // Both scroll bars end in one handler, which reads the position afresh and so needs no
    // argument saying which of them moved.
    auto report = [this] { scrollViewDidScroll(m_scrollView); };
    connect(m_scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this, report);
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, report);
    registry().push_back(this);
    addEvent();
    // Only marks the table; no data source is set yet, and the rebuild waits for
    // reloadDataIfNeeded or reloadData.
    setNeedsReload();
}

VETrackTableView::~VETrackTableView()
{
    auto& tables = registry();
    tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
    // The monitor has no parent, so it must be deleted by hand.
    removeEvent();
}

void VETrackTableView::setDataSource(VETrackTableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    setNeedsReload();
}

// The document follows the table's width only while no explicit size was given. setContentSize()
// without an argument leaves m_contentSize alone, so it does not end this following.
void VETrackTableView::resizeEvent(QResizeEvent* event)
{
    BottomLeftView::resizeEvent(event);
    m_scrollView->setGeometry(rect());
    // Until a content size is given, the document is as wide as the table.
    if (m_contentSize.isEmpty() && m_documentView->width() != width())
        m_documentView->resize(width(), std::max(m_documentView->height(), height()));
    // Row, header and footer rectangles span the table's width, while their heights come from the
    // delegate. A change of height alone therefore leaves the layout valid.
    if (event->oldSize().width() != event->size().width()) {
        updateSectionsCache();
        layoutTableView();
    }
}

void VETrackTableView::mousePressEvent(QMouseEvent* event)
{
    // A press on the table itself, not on a cell.
    m_multiSelectedSourceCellArray.clear();
    // Accepting keeps the press from travelling on to the parent widget.
    event->accept();
}

// ---- Scrolling and size ------------------------------------------------------------------------------

QRectF VETrackTableView::visibleDocumentRect() const
{
    const QWidget* viewport = m_scrollView->viewport();
    const double docHeight = m_documentView->height();
    const double x = m_scrollView->horizontalScrollBar()->value();
    const double top = m_scrollView->verticalScrollBar()->value();
    // Scroll bars count down from the top, the document counts up from the bottom. With a document
    // 500 high, a viewport of 200 and a bar at 300, y is 500 - 300 - 200 = 0, the bottom. A
    // document shorter than the viewport would give a negative y, hence the clamp.
    const double y = std::max(0.0, docHeight - top - viewport->height());
    return QRectF(x, y, viewport->width(), viewport->height());
}

void VETrackTableView::setContentOffset(const QPointF& offset)
{
    // The offset is kept as requested, even when rounding or the bar's range makes the real
    // position differ; visibleDocumentRect gives the real one.
    m_contentOffset = offset;
    const double docHeight = m_documentView->height();
    const double viewHeight = m_scrollView->viewport()->height();
    // valueChanged is emitted inside setValue, so the flag has to stay up around both calls. It
    // keeps tables that follow each other's scrolling from answering back and forth.
    m_settingContentOffset = true;
    m_scrollView->horizontalScrollBar()->setValue(int(std::lround(offset.x())));
    // The inverse of visibleDocumentRect: in a 500 high document with a 200 high viewport, offset
    // y 0 sets the bar to 300 and offset y 300 sets it to 0.
    m_scrollView->verticalScrollBar()->setValue(int(std::lround(docHeight - viewHeight - offset.y())));
    m_settingContentOffset = false;
}

void VETrackTableView::setContentSize(const QSizeF& size)
{
    // A non-empty size stored here also stops resizeEvent from fitting the document to the table's
    // width.
    m_contentSize = size;
    // Only the size: the scroll area keeps the document where the scrolling put it.
    m_documentView->resize(std::max(0, int(std::lround(size.width()))), std::max(0, int(std::lround(size.height()))));
}

void VETrackTableView::setContentSize()
{
    updateSectionsCacheIfNeeded();
    double height = 0;
    for (const auto& section : m_sections)
        height += section->sectionHeight();
    // The width is kept and only the height follows the sections: two sections of 120 and 86 give
    // 206. An empty cache gives 0.
    m_documentView->resize(m_documentView->width(), std::max(0, int(std::lround(height))));
}

void VETrackTableView::scrollViewDidScroll(QScrollArea* scrollView)
{
    // Only the user's scrolling is reported; an offset set by the owner is not.
    if (m_settingContentOffset)
        return;
    const QRectF visible = visibleDocumentRect();
    // Each table's delegate hears of the scroll, not just this one's, together with the scroll
    // area that moved, so tables side by side can be kept in step.
    for (VETrackTableView* table : registry()) {
        if (table->m_delegate)
            table->m_delegate->didScroll(table, scrollView, visible.topLeft());
    }
}

// ---- Reloading ------------------------------------------------------------------------------------------

void VETrackTableView::setNeedsReload()
{
    m_needsReload = true;
    update();
}

void VETrackTableView::reloadDataIfNeeded()
{
    if (m_needsReload)
        reloadData();
}

// Starts from nothing: with maps and pools emptied, layoutTableView finds no cell to reuse and
// asks the data source for each one. The old cells are hidden rather than deleted, because the
// data source may hand the same object back, and putIntoDocument then shows it again.
void VETrackTableView::reloadData()
{
    for (auto& [path, cell] : m_cachedTrackCells)
        takeOutOfDocument(cell);
    for (auto& [path, cell] : m_cachedSourceCells)
        takeOutOfDocument(cell);
    for (auto* cell : m_reusableTrackCells)
        takeOutOfDocument(cell);
    for (auto* cell : m_reusableSourceCells)
        takeOutOfDocument(cell);
    m_cachedTrackCells.clear();
    m_cachedSourceCells.clear();
    m_reusableTrackCells.clear();
    m_reusableSourceCells.clear();
    updateSectionsCache();
    layoutTableView();
    setContentSize();
    m_needsReload = false;
    resetTransitionInfo();
    // Has to come last, when the cells in use are filed in the maps again; run before the layout,
    // it would take them for unused.
    collectUnusedCells();
}

// The lighter refresh: a cell whose path still exists stays, and the data source is asked only for
// new paths. If a row goes from three clips to two, the cell at source row 2 finds no place and is
// parked.
void VETrackTableView::updateAllSource()
{
    updateSectionsCache();
    layoutTableView();
    setContentSize();
}

void VETrackTableView::updateAllTrack()
{
    updateAllSource();
}

void VETrackTableView::updateSources(const std::vector<std::shared_ptr<VESource>>& sources)
{
    for (const auto& source : sources)
        if (auto* cell = cellForSourceRowAtSource(source))
            cell->reloadData();
}

void VETrackTableView::updateTracks(const std::vector<std::shared_ptr<VETrackItem>>& tracks)
{
    for (const auto& track : tracks) {
        // A null entry must not get further, since the track is dereferenced below.
        if (!track)
            continue;
        if (auto* cell = cellForTrackRowAtTrackItem(track))
            cell->reloadData();
        // Runs even when the track row itself has no cell, because clip cells hold the track's
        // lock state on their own.
        for (const auto& source : track->sources()) {
            if (auto* cell = cellForSourceRowAtSource(source)) {
                cell->setCellVisible(track->isVisible());
                cell->setLock(track->isLock());
                cell->reloadData();
            }
        }
    }
}

// Track cells are filed under source row -1 and clip cells under 0 and up, so one path can match
// in only one of the two maps.
void VETrackTableView::reloadDataForRowIndexPath(const VEIndexPath& path)
{
    if (auto* cell = cellForTrackRowAtIndexPath(path))
        cell->reloadData();
    if (auto* cell = cellForSourceRowAtIndexPath(path))
        cell->reloadData();
}

// Empties the pools and leaves the cells on screen alone. A parked cell that is still selected or
// referred to by a drag survives the collection.
void VETrackTableView::clearCached()
{
    for (auto* cell : m_reusableTrackCells)
        takeOutOfDocument(cell);
    for (auto* cell : m_reusableSourceCells)
        takeOutOfDocument(cell);
    m_reusableTrackCells.clear();
    m_reusableSourceCells.clear();
    collectUnusedCells();
}

void VETrackTableView::updateSectionsCache()
{
    // The geometry stays frozen during a track drag. Callers such as updateAllSource still go on
    // to lay out, using the sections as they were.
    if (m_isTrackDragging)
        return;
    for (const auto& section : m_sections) {
        // The delegate is asked for header and footer views on each rebuild and the old ones are
        // deleted, so it must not hand out the same view twice. deleteLater waits for the event
        // loop, which lets a rebuild run inside one of their event handlers.
        if (section->headerView)
            section->headerView->deleteLater();
        if (section->footerView)
            section->footerView->deleteLater();
    }
    m_sections.clear();
    // Without a data source the cache stays empty, although numberOfSections would answer 1.
    if (!m_dataSource)
        return;
    const int64_t n = numberOfSections();
    for (int64_t s = 0; s < n; ++s) {
        const int64_t t = numberOfTrackRowsInSection(s);
        auto section = std::make_shared<VETrackTableViewSection>();
        section->headerHeight = m_delegate ? m_delegate->heightForHeaderInSection(this, s).value_or(0) : 0;
        section->footerHeight = m_delegate ? m_delegate->heightForFooterInSection(this, s).value_or(0) : 0;
        if (section->headerHeight > 0 && m_delegate)
            section->headerView = m_delegate->viewForHeaderInSection(this, s);
        if (section->headerView) {
            section->headerView->setParent(m_documentView);
            section->headerView->show();
        } else {
            // A height without a view is dropped, so the section keeps no empty strip and the
            // rows' positions agree with what shows.
            section->headerHeight = 0;
        }
        if (section->footerHeight > 0 && m_delegate)
            section->footerView = m_delegate->viewForFooterInSection(this, s);
        if (section->footerView) {
            section->footerView->setParent(m_documentView);
            section->footerView->show();
        } else {
            section->footerHeight = 0;
        }
        std::vector<double> heights;
        for (int64_t r = 0; r < std::max<int64_t>(t, 0); ++r) {
            const VEIndexPath trackPath = VEIndexPath::trackPath(r, s);
            // A delegate that gives no height for a row gets the default of 43.
            const double height = m_delegate ? m_delegate->heightForTrackAtIndexPath(this, trackPath)
                                                   .value_or(kDefaultTrackHeight)
                                             : kDefaultTrackHeight;
            const int64_t c = numberOfSourcesInTrackAtIndexPath(trackPath);
            std::vector<QRectF> frames;
            for (int64_t i = 0; i < c; ++i) {
                const auto path = VEIndexPath::indexPathForSourceRow(i, r, s);
                // Clips without a rectangle still get an empty one, so that frame i keeps
                // belonging to source row i.
                frames.push_back(m_delegate ? m_delegate->rectForSourceAtIndexPath(this, path).value_or(QRectF())
                                            : QRectF());
            }
            auto track = std::make_shared<VETrackTableViewTrack>();
            track->setNumberOfRows(int64_t(frames.size()), frames.data());
            section->tracks.push_back(track);
            section->rowsHeight += height;
            heights.push_back(height);
        }
        section->setNumberOfRows(int64_t(heights.size()), heights.data());
        m_sections.push_back(section);
    }
}

// An empty cache counts as not yet built, so a table that really has no sections repeats the
// rebuild on each call.
void VETrackTableView::updateSectionsCacheIfNeeded()
{
    if (m_sections.empty())
        updateSectionsCache();
}

void VETrackTableView::layoutTableView()
{
    const QRectF visible = visibleDocumentRect();
    // The old maps become the supply for this pass. Cells claimed below are filed again under
    // their path, and what remains at the end has lost its place.
    auto availableTracks = std::move(m_cachedTrackCells);
    auto availableSources = std::move(m_cachedSourceCells);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly
    // before being filled.
    m_cachedTrackCells.clear();
    m_cachedSourceCells.clear();

    for (int64_t s = 0; s < int64_t(m_sections.size()); ++s) {
        const auto& section = m_sections[size_t(s)];
        if (section->headerView)
            ui::setBottomLeftFrame(section->headerView, rectForHeaderInSection(s));
        if (section->footerView)
            ui::setBottomLeftFrame(section->footerView, rectForFooterInSection(s));
        for (int64_t r = 0; r < section->numberOfRows(); ++r) {
            const VEIndexPath trackPath = VEIndexPath::trackPath(r, s);
            const QRectF trackRect = rectForTrackCellWithIndexPath(trackPath);
            VETrackTableViewTrackCell* trackCell = nullptr;
            if (auto it = availableTracks.find(trackPath); it != availableTracks.end()) {
                trackCell = it->second;
                availableTracks.erase(it);
            } else if (m_dataSource) {
                trackCell = m_dataSource->cellForTrackAtIndexPath(this, trackPath);
                // The data source may return a parked cell without dequeuing it. Left in the pool,
                // it would be hidden again at the end of this pass while being filed as in use.
                m_reusableTrackCells.erase(
                    std::remove(m_reusableTrackCells.begin(), m_reusableTrackCells.end(), trackCell),
                    m_reusableTrackCells.end());
            }
            if (trackCell) {
                trackCell->setDelegate(this);
                trackCell->setIndexPath(trackPath);
                m_cachedTrackCells[trackPath] = trackCell;
                trackCell->setSelected(m_trackIndexPath && *m_trackIndexPath == trackPath);
                trackCell->setFrame(trackRect);
                putIntoDocument(trackCell, false);
            }
            const auto& track = section->tracks[size_t(r)];
            for (int64_t i = 0; i < track->numberOfRows(); ++i) {
                const auto path = VEIndexPath::indexPathForSourceRow(i, r, s);
                const QRectF rect = rectForSourceCellWithIndexPath(path);
                VETrackTableViewSourceCell* cell = nullptr;
                if (auto it = availableSources.find(path); it != availableSources.end()) {
                    cell = it->second;
                    availableSources.erase(it);
                } else if (m_dataSource) {
                    cell = m_dataSource->cellForSourceAtIndexPath(this, path);
                    m_reusableSourceCells.erase(
                        std::remove(m_reusableSourceCells.begin(), m_reusableSourceCells.end(), cell),
                        m_reusableSourceCells.end());
                }
                if (!cell)
                    continue;
                cell->setDelegate(this);
                cell->setIndexPath(path);
                m_cachedSourceCells[path] = cell;
                bool selected = false;
                // Selection is matched by path, so a new cell at a selected path shows as selected
                // too. Entries whose cell was deleted have turned null and are skipped.
                for (const auto& chosen : m_multiSelectedSourceCellArray)
                    if (chosen && chosen->indexPath() == path)
                        selected = true;
                cell->setSelected(selected);
                const auto trackItem = trackCell ? trackCell->trackItem() : nullptr;
                cell->setLock(trackItem ? trackItem->isLock() : false);
                // A clip shows only when its track is visible and the clip itself is not hidden;
                // without a track item it counts as not visible and, above, as not locked.
                cell->setCellVisible(trackItem && trackItem->isVisible() && !(cell->source() && cell->source()->hidden()));
                cell->setFrame(rect);
                putIntoDocument(cell, true);
            }
        }
    }

    for (auto& [path, cell] : availableSources) {
        // Only a cell that still holds a clip is worth parking, since dequeuing looks cells up by
        // clip. The search keeps a cell from being listed twice, as a dequeue removes just one
        // entry.
        if (cell->source()) {
            if (std::find(m_reusableSourceCells.begin(), m_reusableSourceCells.end(), cell) ==
                m_reusableSourceCells.end())
                m_reusableSourceCells.push_back(cell);
        } else {
            takeOutOfDocument(cell);
        }
    }
    for (auto& [path, cell] : availableTracks) {
        if (cell->trackItem()) {
            if (std::find(m_reusableTrackCells.begin(), m_reusableTrackCells.end(), cell) ==
                m_reusableTrackCells.end())
                m_reusableTrackCells.push_back(cell);
        } else {
            takeOutOfDocument(cell);
        }
    }
    // Parked cells leave the screen wherever they are, so scrolling never shows a stale one.
    Q_UNUSED(visible);
    for (auto* cell : m_reusableTrackCells)
        takeOutOfDocument(cell);
    for (auto* cell : m_reusableSourceCells)
        takeOutOfDocument(cell);
    updateTransitionFrame();
}

// The line has no parent, so it belongs to the caller until it is put into a widget. As a section
// header it is adopted, and later deleted, by updateSectionsCache.
QWidget* VETrackTableView::sectionLineView(double width)
{
    auto* line = new ui::BottomLeftView;
    line->setFrame(QRectF(0, 0, width, 2));
    line->setBackgroundColor(VEColorConfig::config().lineColor13());
    return line;
}

// ---- Cells ----------------------------------------------------------------------------------------------

void VETrackTableView::putIntoDocument(VETrackTableViewCell* cell, bool inFront)
{
    // Changing the parent hides a widget, and the cell's frame was placed against another parent.
    // The frame is therefore applied again, and show has to come after.
    if (cell->parentWidget() != m_documentView) {
        cell->setParent(m_documentView);
        cell->applyFrame();
    }
    cell->show();
    // Clip cells are raised and track cells lowered, so a row laid out later cannot cover the
    // clips of an earlier one.
    if (inFront)
        cell->raise();
    else
        cell->lower();
}

void VETrackTableView::takeOutOfDocument(VETrackTableViewCell* cell)
{
    // The cell stays a child of the document, which still owns it; hiding is what marks it as a
    // candidate for collectUnusedCells.
    if (cell)
        cell->hide();
}

bool VETrackTableView::isInDocument(const VETrackTableViewCell* cell) const
{
    // isHidden tells whether the cell itself was hidden; isVisible would also be false while the
    // window is not on screen.
    return cell && cell->parentWidget() == m_documentView && !cell->isHidden();
}

void VETrackTableView::collectUnusedCells()
{
    std::set<const QObject*> used;
    for (auto& [path, cell] : m_cachedTrackCells)
        used.insert(cell);
    for (auto& [path, cell] : m_cachedSourceCells) {
        used.insert(cell);
        // A clip cell can refer to two more cells, which appear in no map of their own. Either may
        // be null, which does no harm in the set.
        used.insert(cell->tempCell());
        used.insert(cell->originCell());
    }
    for (auto* cell : m_reusableTrackCells)
        used.insert(cell);
    for (auto* cell : m_reusableSourceCells)
        used.insert(cell);
    for (const auto& cell : m_multiSelectedSourceCellArray)
        used.insert(cell.data());
    for (const auto& cell : m_multiSelectedTrackCellArray)
        used.insert(cell.data());
    VETrackTableViewDragStorage::shared().collectReferences(used);
    for (QObject* child : m_documentView->children()) {
        // The document also holds headers, footers and other children; the cast passes over them.
        auto* cell = dynamic_cast<VETrackTableViewCell*>(child);
        if (cell && cell->isHidden() && !used.count(cell))
            cell->deleteLater();
    }
}

// A parked cell is given out only for the very clip object it holds. It leaves the pool still
// hidden and with its old path; layoutTableView sets path, frame and state afterwards. Null means
// that the caller has to make a new cell.
VETrackTableViewSourceCell* VETrackTableView::dequeueReusableCellWithSource(const std::shared_ptr<VESource>& source)
{
    for (auto it = m_reusableSourceCells.begin(); it != m_reusableSourceCells.end(); ++it) {
        if ((*it)->source() == source) {
            VETrackTableViewSourceCell* cell = *it;
            m_reusableSourceCells.erase(it);
            return cell;
        }
    }
    return nullptr;
}

VETrackTableViewTrackCell* VETrackTableView::dequeueReusableCellWithTrackItem(const std::shared_ptr<VETrackItem>& track)
{
    for (auto it = m_reusableTrackCells.begin(); it != m_reusableTrackCells.end(); ++it) {
        if ((*it)->trackItem() == track) {
            VETrackTableViewTrackCell* cell = *it;
            m_reusableTrackCells.erase(it);
            return cell;
        }
    }
    return nullptr;
}

// Wants a track path, with source row -1. For a clip's path use its trackRowPath, otherwise
// nothing is found.
VETrackTableViewTrackCell* VETrackTableView::cellForTrackRowAtIndexPath(const VEIndexPath& path) const
{
    auto it = m_cachedTrackCells.find(path);
    return it == m_cachedTrackCells.end() ? nullptr : it->second;
}

VETrackTableViewSourceCell* VETrackTableView::cellForSourceRowAtIndexPath(const VEIndexPath& path) const
{
    auto it = m_cachedSourceCells.find(path);
    return it == m_cachedSourceCells.end() ? nullptr : it->second;
}

// Walks the filed cells in path order and compares clip objects by identity. Parked cells are not
// searched.
VETrackTableViewSourceCell* VETrackTableView::cellForSourceRowAtSource(const std::shared_ptr<VESource>& source) const
{
    for (auto& [path, cell] : m_cachedSourceCells)
        if (cell->source() == source)
            return cell;
    return nullptr;
}

VETrackTableViewTrackCell* VETrackTableView::cellForTrackRowAtTrackItem(const std::shared_ptr<VETrackItem>& track) const
{
    for (auto& [path, cell] : m_cachedTrackCells)
        if (cell->trackItem() == track)
            return cell;
    return nullptr;
}

// ---- Counts and geometry ---------------------------------------------------------------------------------

int64_t VETrackTableView::numberOfSections()
{
    // A missing source or answer counts as one section, and likewise as one track row below, but
    // as no clips.
    return m_dataSource ? m_dataSource->numberOfSectionsInTableView(this).value_or(1) : 1;
}

int64_t VETrackTableView::numberOfTrackRowsInSection(int64_t section)
{
    return m_dataSource ? m_dataSource->numberOfTracksInSection(this, section).value_or(1) : 1;
}

int64_t VETrackTableView::numberOfSourcesInTrackAtIndexPath(const VEIndexPath& path)
{
    return m_dataSource ? m_dataSource->numberOfSourcesInTrackAtIndexPath(this, path).value_or(0) : 0;
}

double VETrackTableView::offsetForSection(int64_t section)
{
    updateSectionsCacheIfNeeded();
    double offset = 0;
    // Section 0 is lowest, so the offset is the height of the sections beneath. With heights 120
    // and 86, section 1 starts at 120, and an index past the end gives the total of 206.
    for (int64_t s = 0; s < section && s < int64_t(m_sections.size()); ++s)
        offset += m_sections[size_t(s)]->sectionHeight();
    return offset;
}

QRectF VETrackTableView::CGRectFromVerticalOffset(double y, double height) const
{
    return QRectF(0, y, bounds().width(), height);
}

QRectF VETrackTableView::rectForSection(int64_t section)
{
    updateSectionsCacheIfNeeded();
    if (section < 0 || section >= int64_t(m_sections.size()))
        return QRectF();
    return CGRectFromVerticalOffset(offsetForSection(section), m_sections[size_t(section)]->sectionHeight());
}

QRectF VETrackTableView::rectForHeaderInSection(int64_t section)
{
    updateSectionsCacheIfNeeded();
    if (section < 0 || section >= int64_t(m_sections.size()))
        return QRectF();
    const auto& s = m_sections[size_t(section)];
    // With y upwards the header lies at the top end of its section: offset 0, section height 120
    // and header height 20 give y 100.
    return CGRectFromVerticalOffset(offsetForSection(section) + s->sectionHeight() - s->headerHeight, s->headerHeight);
}

QRectF VETrackTableView::rectForFooterInSection(int64_t section)
{
    updateSectionsCacheIfNeeded();
    if (section < 0 || section >= int64_t(m_sections.size()))
        return QRectF();
    // The footer starts at the section's own offset, beneath track row 0.
    return CGRectFromVerticalOffset(offsetForSection(section), m_sections[size_t(section)]->footerHeight);
}

QRectF VETrackTableView::rectForTrackCellWithIndexPath(const std::optional<VEIndexPath>& path)
{
    updateSectionsCacheIfNeeded();
    if (!path || path->section < 0 || path->section >= int64_t(m_sections.size()))
        return QRectF();
    const auto& s = m_sections[size_t(path->section)];
    if (path->trackRow < 0 || path->trackRow >= s->numberOfRows())
        return QRectF();
    // Rows stack upwards from the footer. With offset 120, footer 10 and row heights 43, 43 and
    // 60, row 2 starts at 120 + 10 + 43 + 43 = 216 and is 60 high.
    double base = offsetForSection(path->section) + s->footerHeight;
    for (int64_t r = 0; r < path->trackRow; ++r)
        base += s->rowHeights()[size_t(r)];
    return CGRectFromVerticalOffset(base, s->rowHeights()[size_t(path->trackRow)]);
}

QRectF VETrackTableView::rectForSourceCellWithIndexPath(const std::optional<VEIndexPath>& path)
{
    const QRectF row = rectForTrackCellWithIndexPath(path);
    // The null test has to come first: an absent path gives a null row, and the path is then not
    // dereferenced. Track paths, with source row -1, have no clip rectangle.
    if (row.isNull() || path->sourceRow < 0)
        return QRectF();
    const auto& track = m_sections[size_t(path->section)]->tracks[size_t(path->trackRow)];
    if (path->sourceRow >= track->numberOfRows())
        return QRectF();
    const QRectF f = track->rowFrames()[size_t(path->sourceRow)];
    // The delegate decides only the horizontal extent. A frame at x 100, 80 wide, in a row at y
    // 216, 60 high, gives (100, 216, 80, 60), whatever y and height the delegate sent.
    return QRectF(f.x(), row.y(), f.width(), row.height());
}

// ---- Keys -------------------------------------------------------------------------------------------------

void VETrackTableView::addEvent()
{
    // A second call replaces the monitor; two at once would count each key twice.
    removeEvent();
    m_localMonitor = new KeyMonitor(this);
}

void VETrackTableView::removeEvent()
{
    delete m_localMonitor;
    m_localMonitor = nullptr;
}

void VETrackTableView::keyDown()
{
    ++m_keyCount;
}

void VETrackTableView::keyUp()
{
    // A release whose press came before the application saw events is not counted.
    m_keyCount = std::max(0, m_keyCount - 1);
}

void VETrackTableView::modifierFlagsChanged(Qt::KeyboardModifiers flags)
{
    // A modifier that changes while another key is down does not count as held. With C down,
    // pressing Ctrl leaves both flags false, and they are worked out again only at the next
    // modifier change. Ctrl pressed first is held, and stays so when C follows.
    if (m_keyCount != 0) {
        m_holdCommand = m_holdShift = false;
        return;
    }
    // Command is Ctrl here; the flags follow the keys as they are now.
    m_holdCommand = flags.testFlag(Qt::ControlModifier);
    m_holdShift = flags.testFlag(Qt::ShiftModifier);
}

void VETrackTableView::resetKeyState()
{
    m_keyCount = 0;
    m_holdCommand = m_holdShift = false;
}
