#pragma once
// The engine timeline's table of tracks and clips: a scroll view whose
// document view holds one track cell per track row and one clip cell per
// clip, laid out from the geometry its delegate gives. The document view is
// bottom-left: section 0 lies at the bottom, and within a section track row
// 0 lies lowest. All rectangles are in document-view coordinates.
//
// The table keeps a section cache, the cells on screen filed by index path,
// and parked cells that still hold a track or clip for reuse. It moves and
// trims clip cells (with snapping and a live cut-back preview of the clips
// they land on), drags track rows within their section, keeps the clip and
// track selections, shows transition markers, and follows a track drag of
// the other table of the timeline. Main thread only.

#include "Core/Timeline/VEAdsorptionItem.h"
#include "Core/Timeline/VETrackTableIndexPath.h"
#include "Core/Timeline/VETrackTableViewCell.h"
#include "Core/Timeline/VETrackTableViewProtocols.h"
#include "Core/Timeline/VETrackTableViewSection.h"
#include "Core/Project/VETrackTransition.h"

#include "platform/ui/BottomLeftView.h"

#include <QLabel>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <vector>


class QScrollArea;
class VESource;
class VETrackItem;
class VETrackTransition;
class VETrackTransitionView;

class VETrackTableView : public ui::BottomLeftView, public VETrackTableViewCellDelegate {
public:
    static constexpr double kDefaultTrackHeight = 43.0;

    explicit VETrackTableView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~VETrackTableView() override;

    // ---- Owner -------------------------------------------------------------------
    VETrackTableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(VETrackTableViewDataSource* dataSource);
    VETrackTableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VETrackTableViewDelegate* delegate) { m_delegate = delegate; }

    // ---- Scrolling and size ------------------------------------------------------------
    QScrollArea* scrollView() const { return m_scrollView; }
    ui::BottomLeftView* documentView() const { return m_documentView; }
    QPointF contentOffset() const { return m_contentOffset; }
    // Scrolls so that the point is the origin of the visible area.
    void setContentOffset(const QPointF& offset);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);
    // The document's height becomes the sum of the sections' heights.
    void setContentSize();
    // The part of the document that shows now, from the current scroll position.
    QRectF visibleDocumentRect() const;

    // ---- Reloading -----------------------------------------------------------------------
    void reloadData();
    void setNeedsReload();
    bool needsReload() const { return m_needsReload; }
    void reloadDataIfNeeded();
    void updateAllSource();
    void updateAllTrack();
    void updateSources(const std::vector<std::shared_ptr<VESource>>& sources);
    void updateTracks(const std::vector<std::shared_ptr<VETrackItem>>& tracks);
    void reloadDataForRowIndexPath(const VEIndexPath& path);
    void clearCached();
    void updateSectionsCache();
    void updateSectionsCacheIfNeeded();
    void layoutTableView();

    // ---- Cells ------------------------------------------------------------------------------
    VETrackTableViewSourceCell* dequeueReusableCellWithSource(const std::shared_ptr<VESource>& source);
    VETrackTableViewTrackCell* dequeueReusableCellWithTrackItem(const std::shared_ptr<VETrackItem>& track);
    VETrackTableViewTrackCell* cellForTrackRowAtIndexPath(const VEIndexPath& path) const;
    VETrackTableViewSourceCell* cellForSourceRowAtIndexPath(const VEIndexPath& path) const;
    VETrackTableViewSourceCell* cellForSourceRowAtSource(const std::shared_ptr<VESource>& source) const;
    VETrackTableViewTrackCell* cellForTrackRowAtTrackItem(const std::shared_ptr<VETrackItem>& track) const;
    const std::map<VEIndexPath, VETrackTableViewTrackCell*>& cachedTrackCells() const { return m_cachedTrackCells; }
    const std::map<VEIndexPath, VETrackTableViewSourceCell*>& cachedSourceCells() const
    {
        return m_cachedSourceCells;
    }
    const std::vector<VETrackTableViewTrackCell*>& reusableTrackCells() const { return m_reusableTrackCells; }
    const std::vector<VETrackTableViewSourceCell*>& reusableSourceCells() const { return m_reusableSourceCells; }

    // ---- Counts and geometry -------------------------------------------------------------------
    const std::vector<std::shared_ptr<VETrackTableViewSection>>& sections() const { return m_sections; }
    int64_t numberOfSections();
    int64_t numberOfTrackRowsInSection(int64_t section);
    int64_t numberOfSourcesInTrackAtIndexPath(const VEIndexPath& path);
    double offsetForSection(int64_t section);
    QRectF CGRectFromVerticalOffset(double y, double height) const;
    QRectF rectForSection(int64_t section);
    QRectF rectForHeaderInSection(int64_t section);
    QRectF rectForFooterInSection(int64_t section);
    QRectF rectForTrackCellWithIndexPath(const std::optional<VEIndexPath>& path);
    QRectF rectForSourceCellWithIndexPath(const std::optional<VEIndexPath>& path);

    // ---- Keys ---------------------------------------------------------------------------------
    void addEvent();
    void removeEvent();
    bool holdCommand() const { return m_holdCommand; }
    bool holdShift() const { return m_holdShift; }
    int keyCount() const { return m_keyCount; }
    // What the application's key events tell the table.
    void keyDown();
    void keyUp();
    void modifierFlagsChanged(Qt::KeyboardModifiers flags);
    // The application lost the focus: no key is held any more.
    void resetKeyState();

    // ---- Selection (answers to the cells, and the owner's operations) -------------------------
    const std::vector<QPointer<VETrackTableViewSourceCell>>& multiSelectedSourceCellArray() const
    {
        return m_multiSelectedSourceCellArray;
    }
    const std::vector<QPointer<VETrackTableViewTrackCell>>& multiSelectedTrackCellArray() const
    {
        return m_multiSelectedTrackCellArray;
    }
    void selectedTrackCellWithCell(VETrackTableViewTrackCell* cell);
    void selectedSourceCellWithCell(VETrackTableViewSourceCell* cell);
    void addSourceLinkWithSource(const std::shared_ptr<VESource>& source);
    void selectTracks(const VEIndexPathList& paths);
    void selectSources(const VEIndexPathList& paths);
    void cancelSourceCellSelect();
    void cancelTrackCellSelect();
    void cancelAllSelect();

    // ---- Cell delegate -------------------------------------------------------------------------
    void trackTableViewCellRightMouseDown(VETrackTableViewCell* cell, QMouseEvent* event) override;
    void trackTableViewCellDidSelected(VETrackTableViewCell* cell, QMouseEvent* event, int64_t state) override;
    std::optional<QRectF> trackTableViewCellDragRect(VETrackTableViewCell* cell, const QRectF& rect,
                                                    int64_t handleType, QMouseEvent* event) override;
    void trackTableViewCellDrag(VETrackTableViewCell* cell, QMouseEvent* event, int64_t handleType,
                                int64_t state) override;

    // ---- Clip moves and trims ------------------------------------------------------------------------
    void sourceViewMove(VETrackTableViewSourceCell* cell, int64_t state);
    void changeOtherSourceViewFrameWithSourceViews(const std::vector<VETrackTableViewSourceCell*>& cells,
                                                   int64_t handleType, int64_t state);
    void resetAllSourceData();
    void sourceViewTrim(VETrackTableViewSourceCell* cell, int64_t handleType, int64_t state);

    // ---- Track drags ---------------------------------------------------------------------------------
    void trackViewMove(VETrackTableViewTrackCell* cell, QMouseEvent* event, int64_t state);
    void moveTrackIndexPath(const VEIndexPath& from, const VEIndexPath& to, int64_t state);
    bool isTrackDragging() const { return m_isTrackDragging; }
    std::optional<VEIndexPath> trackIndexPath() const { return m_trackIndexPath; }
    std::optional<VEIndexPath> dragIndexPath() const { return m_dragIndexPath; }
    void setDragIndexPath(const std::optional<VEIndexPath>& path) { m_dragIndexPath = path; }
    QLabel* trackDragView() const { return m_trackDragView; }

    // ---- Deletion --------------------------------------------------------------------------------------
    void deleteRowWithIndexPaths(const VEIndexPathList& paths);

    // ---- Drag targeting and snapping ----------------------------------------------------------------
    VETrackTableViewTrackCell* fetchTrackCellWithIndexPath(const std::optional<VEIndexPath>& path) const;
    static bool isChangeTrackIndexPath(const std::optional<VEIndexPath>& from, const std::optional<VEIndexPath>& to);
    bool isExistLockTrack(const std::optional<VEIndexPath>& from, const std::optional<VEIndexPath>& to) const;
    QRectF correctionTrackFrame(const QRectF& rect, VETrackTableViewCell* cell, QMouseEvent* event);
    std::vector<VEAdsorptionItem> fetchAnnotationAdsorptionPoints();
    QRectF sourceViewAdsorption(VETrackTableViewSourceCell* cell, const QRectF& rect, int64_t handleType);
    const std::vector<VEAdsorptionItem>& adsorptionPoints() const { return m_adsorptionPoints; }
    double adsorptionMagin() const { return m_adsorptionMagin; }
    bool isHeadAdsorption() const { return m_isHeadAdsorption; }
    bool isTailAdsorption() const { return m_isTailAdsorption; }

    // ---- Transitions -----------------------------------------------------------------------------------
    const std::vector<VETrackTransitionView*>& transitionViewsArray() const { return m_transitionViewsArray; }
    void resetTransitionInfo();
    void removeAllTransition();
    void addTrackTransitionView();
    using StrayHalf = VEStrayTransitionHalf;
    // The transition zones of one track's clips in order; two clips share a
    // zone when they lie less than `shareWithin` seconds apart. With
    // `clearBrokenHalves` a shared half whose partner no longer qualifies is
    // written back cleared; without it the clips are only read, and with
    // `strayHalves` such a half reads as cleared and is listed there.
    static std::vector<std::shared_ptr<VETrackTransition>> fetchTransitionItems(
        const std::vector<std::shared_ptr<VESource>>& sources, bool clearBrokenHalves = true, double shareWithin = 0.5,
        std::vector<StrayHalf>* strayHalves = nullptr);
    void updateTransitionFrame();
    bool isCanAddTransition(const QPointF& point) const;
    static bool isCanAddTransitionWithSource(const std::shared_ptr<VESource>& source);
    void transitionSourceChange(VETrackTransitionView* marker, int32_t transitionType);
    void updateTransitionWithSource(const std::shared_ptr<VESource>& source, int64_t handleType);
    static QString transitionStrWithType(int32_t type);

    // The 2-point line the timeline's columns put above their first section.
    static QWidget* sectionLineView(double width);

    // Every table of the process, for the scroll reports.
    static const std::vector<VETrackTableView*>& allTables();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    class KeyMonitor;

    void scrollViewDidScroll(QScrollArea* scrollView);
    void putIntoDocument(VETrackTableViewCell* cell, bool inFront);
    void takeOutOfDocument(VETrackTableViewCell* cell);
    bool isInDocument(const VETrackTableViewCell* cell) const;
    // Deletes the cells that left the document and that nothing refers to any more.
    void collectUnusedCells();
    bool isInSelection(const VETrackTableViewSourceCell* cell) const;
    void deselectSourceCell(VETrackTableViewSourceCell* cell);
    VEIndexPathList selectedSourcePaths() const;
    VEIndexPathList selectedTrackPaths() const;
    QRectF clipDragRect(VETrackTableViewSourceCell* cell, const QRectF& rect, QMouseEvent* event);
    QRectF trackDragRect(VETrackTableViewTrackCell* cell, const QRectF& rect, QMouseEvent* event);
    void writeTransitions(const std::shared_ptr<VESource>& source, std::shared_ptr<class VETransition> head,
                          std::shared_ptr<class VETransition> tail, bool setHead, bool setTail);

    VETrackTableViewDataSource* m_dataSource = nullptr;
    VETrackTableViewDelegate* m_delegate = nullptr;
    bool m_needsReload = true;
    QScrollArea* m_scrollView = nullptr;
    ui::BottomLeftView* m_documentView = nullptr;
    bool m_settingContentOffset = false;
    QPointF m_contentOffset;
    QSizeF m_contentSize;
    std::vector<std::shared_ptr<VETrackTableViewSection>> m_sections;
    std::map<VEIndexPath, VETrackTableViewTrackCell*> m_cachedTrackCells;
    std::map<VEIndexPath, VETrackTableViewSourceCell*> m_cachedSourceCells;
    std::vector<VETrackTableViewTrackCell*> m_reusableTrackCells;
    std::vector<VETrackTableViewSourceCell*> m_reusableSourceCells;
    std::vector<VETrackTransitionView*> m_transitionViewsArray;
    std::vector<QPointer<VETrackTableViewSourceCell>> m_multiSelectedSourceCellArray;
    std::vector<QPointer<VETrackTableViewTrackCell>> m_multiSelectedTrackCellArray;
    KeyMonitor* m_localMonitor = nullptr;
    bool m_holdCommand = false;
    bool m_holdShift = false;
    int m_keyCount = 0;
    std::optional<VEIndexPath> m_trackIndexPath;
    std::optional<VEIndexPath> m_dragIndexPath;
    std::optional<VEIndexPath> m_beforeDragIndexPath;
    std::vector<VEAdsorptionItem> m_adsorptionPoints;
    double m_adsorptionMagin = 10.0;
    bool m_isHeadAdsorption = false;
    bool m_isTailAdsorption = false;
    bool m_isTrackDragging = false;
    QPointer<QLabel> m_trackDragView;
};
