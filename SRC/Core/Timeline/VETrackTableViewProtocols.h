#pragma once
// What the track table asks of its owner (data source), what it reports to
// it (delegate), and what its cells report to the table (cell delegate). A
// question answered with no value takes the table's default; a report that
// an owner does not override is dropped.

#include "Core/Timeline/VETrackTableIndexPath.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <optional>

class QMouseEvent;
class QScrollArea;
class QWidget;
class VETrackTableView;
class VETrackTableViewCell;
class VETrackTableViewSourceCell;
class VETrackTableViewTrackCell;

// Gesture states and cell handle types.
enum VEGestureState : int64_t { VEGestureStateBegan = 1, VEGestureStateChanged = 2, VEGestureStateEnded = 3 };
enum VECellHandleType : int64_t {
    VECellHandleNone = 0,
    VECellHandleSelect = 1,
    VECellHandleDoubleSelect = 2,
    VECellHandleMove = 5,
    VECellHandleTrimRight = 6,
    VECellHandleTrimLeft = 7,
};

class VETrackTableViewDataSource {
public:
    virtual ~VETrackTableViewDataSource() = default;
    // Without an answer: 1 section, 1 track row per section, 0 clips per row.
    virtual std::optional<int64_t> numberOfSectionsInTableView(VETrackTableView*) { return std::nullopt; }
    virtual std::optional<int64_t> numberOfTracksInSection(VETrackTableView*, int64_t) { return std::nullopt; }
    virtual std::optional<int64_t> numberOfSourcesInTrackAtIndexPath(VETrackTableView*, const VEIndexPath&)
    {
        return std::nullopt;
    }
    virtual VETrackTableViewTrackCell* cellForTrackAtIndexPath(VETrackTableView* tableView,
                                                               const VEIndexPath& indexPath) = 0;
    // A table whose owner shows no clips (the header column) has no
    // transition markers either.
    virtual bool answersCellForSourceAtIndexPath() const { return true; }
    virtual VETrackTableViewSourceCell* cellForSourceAtIndexPath(VETrackTableView*, const VEIndexPath&)
    {
        return nullptr;
    }
};

class VETrackTableViewDelegate {
public:
    virtual ~VETrackTableViewDelegate() = default;
    // Geometry; without an answer: rows 43 high, clips (0, 0, 0, 0), no headers or footers.
    virtual std::optional<double> heightForTrackAtIndexPath(VETrackTableView*, const VEIndexPath&)
    {
        return std::nullopt;
    }
    virtual std::optional<QRectF> rectForSourceAtIndexPath(VETrackTableView*, const VEIndexPath&)
    {
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(VETrackTableView*, int64_t) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(VETrackTableView*, int64_t) { return std::nullopt; }
    // Asked only for a height above 0; the table takes ownership of the view.
    virtual QWidget* viewForHeaderInSection(VETrackTableView*, int64_t) { return nullptr; }
    virtual QWidget* viewForFooterInSection(VETrackTableView*, int64_t) { return nullptr; }

    // Reports.
    virtual void didSelectTracks(VETrackTableView*, const VEIndexPathList&) {}
    virtual void didDeselectTracks(VETrackTableView*, const VEIndexPathList&) {}
    virtual void didSelectSources(VETrackTableView*, const VEIndexPathList&) {}
    virtual void didDeselectSources(VETrackTableView*, const VEIndexPathList&) {}
    virtual void moveSourceCell(VETrackTableView*, VETrackTableViewSourceCell*, const VEIndexPath& /*indexPath*/,
                                const std::optional<VEIndexPath>& /*toIndexPath*/,
                                const VEIndexPathList& /*multiSources*/, int64_t /*state*/)
    {
    }
    virtual void trimSourceCell(VETrackTableView*, VETrackTableViewSourceCell*, int64_t /*handleType*/,
                                int64_t /*state*/)
    {
    }
    virtual void trackCellRightMouseDown(VETrackTableView*, VETrackTableViewTrackCell*, const VEIndexPath&,
                                         QMouseEvent*)
    {
    }
    virtual void sourceCellRightMouseDown(VETrackTableView*, VETrackTableViewSourceCell*, const VEIndexPath&,
                                          QMouseEvent*)
    {
    }
    virtual void exchangeTrackIndex(VETrackTableView*, const VEIndexPath& /*indexPath*/,
                                    const std::optional<VEIndexPath>& /*toIndexPath*/, int64_t /*state*/)
    {
    }
    virtual void didScroll(VETrackTableView*, QScrollArea* /*scrollView*/, const QPointF& /*contentOffset*/) {}
};

class VETrackTableViewCellDelegate {
public:
    virtual ~VETrackTableViewCellDelegate() = default;
    virtual void trackTableViewCellRightMouseDown(VETrackTableViewCell*, QMouseEvent*) {}
    virtual void trackTableViewCellDidSelected(VETrackTableViewCell*, QMouseEvent*, int64_t /*state*/) {}
    // Cells test before sending it; the table does not answer it.
    virtual bool answersDidDoubleSelected() const { return false; }
    virtual void trackTableViewCellDidDoubleSelected(VETrackTableViewCell*, QMouseEvent*, int64_t /*state*/) {}
    // The rectangle the cell is to take at a drag step; no answer keeps the proposed one.
    virtual std::optional<QRectF> trackTableViewCellDragRect(VETrackTableViewCell*, const QRectF& /*rect*/,
                                                            int64_t /*handleType*/, QMouseEvent*)
    {
        return std::nullopt;
    }
    virtual void trackTableViewCellDrag(VETrackTableViewCell*, QMouseEvent*, int64_t /*handleType*/,
                                        int64_t /*state*/)
    {
    }
};
