/*
 * Connects an owner to a track table. The owner calls the reload, select and scroll methods, the
 * table pulls counts, cells and rectangles through the data source overrides, and the user's
 * actions leave through VETrackViewDelegate. Both directions share the rows in m_dataArray and the
 * scale in m_widthOfSeconds. The rows are filled by setProject or reloadData, and the scale should
 * be set before updateTotalDuration, which multiplies by it.
 */
#pragma once
// The track area of the engine's timeline: one row per track and one cell
// per clip, in two sections (audio tracks, then video tracks). It keeps its
// own snapshot of the rows, answers its table's questions (choosing the
// clip-cell class by clip kind and role) and turns the table's reports into
// clips, tracks, times and track indexes for its delegate. It never edits
// the project: moves and trims are only reported upward.

#include "Core/Timeline/VETrackLayerModel.h"
#include "Core/Timeline/VETrackTableViewProtocols.h"

#include "platform/ui/BottomLeftView.h"

#include <memory>
#include <vector>

class QScrollArea;
class VEProject;
class VESource;
class VETrackItem;
class VETrackTableView;
class VETrackView;

// Each method has an empty body, so an owner overrides just the reports it wants.
class VETrackViewDelegate {
public:
    virtual ~VETrackViewDelegate() = default;
    virtual void trackViewDidScroll(VETrackView*, QScrollArea*, const QPointF&) {}
    // The list may be empty, for this method and the next.
    virtual void trackViewDidSelectSources(VETrackView*, const std::vector<std::shared_ptr<VESource>>&) {}
    virtual void trackViewDidSelectTracks(VETrackView*, const std::vector<std::shared_ptr<VETrackItem>>&) {}
    // The start time is in seconds. The clip and the list are those found when the move began, and
    // the clip is null if the table's path led to none. Both track indexes are the same while the
    // drag is over no other row.
    virtual void trackViewSourceMove(VETrackView*, const std::shared_ptr<VESource>& /*source*/,
                                     const std::vector<std::shared_ptr<VESource>>& /*multiSources*/,
                                     double /*startTime*/, int64_t /*trackIndex*/, int64_t /*toTrackIndex*/,
                                     int64_t /*state*/)
    {
    }
    // All times are in seconds and the trim time is never below 0. Start, trim and duration are
    // worked out together and belong together: applying only some of them would shift the media or
    // the clip's far edge.
    virtual void trackViewSourceTrim(VETrackView*, const std::shared_ptr<VESource>&, double /*startTime*/,
                                     double /*trimTime*/, double /*duration*/, int64_t /*state*/)
    {
    }
    virtual void trackViewRightMouseDownWithTrackItem(VETrackView*, const std::shared_ptr<VETrackItem>&, QMouseEvent*) {}
    virtual void trackViewRightMouseDownWithSource(VETrackView*, const std::shared_ptr<VESource>&, QMouseEvent*) {}
};

class VETrackView : public ui::BottomLeftView, public VETrackTableViewDataSource, public VETrackTableViewDelegate {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    using Section = std::vector<std::shared_ptr<VETrackLayerModel>>;

    explicit VETrackView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~VETrackView() override;

    VETrackViewDelegate* delegate() const { return m_delegate; }
    // Not owned. It must outlive this view or be replaced by null, which is allowed because every
    // report tests for it first.
    void setDelegate(VETrackViewDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time) { m_currentTime = time; }
    double zoom() const { return m_zoom; }
    double widthOfSeconds() const { return m_widthOfSeconds; }
    // Takes the width of one second and reloads the table, but leaves the content size to
    // updateTotalDuration.
    void setWidthOfSeconds(double value);
    // The frame rate of the engine's current project.
    double fps() const;
    void setFps(double value) { m_fps = value; }
    VETrackTableView* tableView() const { return m_tableView; }
    // A reference to the live rows, which the next update replaces; copy what has to last longer.
    const std::vector<Section>& dataArray() const { return m_dataArray; }
    // Read from what the table shows at the moment, so it also follows the user's scrolling and
    // not only scrollPoint.
    QPointF contentOffset() const;

    void reloadData();
    // Refreshes the rows alone; reloadData does this and reloads the table as well.
    void updateProjectData();
    void updateFrameWithZoom(double zoom, int64_t state) { m_zoom = zoom, (void)state; }
    void updateTotalDuration(double seconds);
    // Rebuilds every row, whichever clips are passed.
    void updateSources(const SourceList&) { reloadData(); }
    void addSources(const SourceList&) {}
    void deleteSources(const SourceList& sources);
    void updateTracks(const TrackList& tracks);
    void addTracks(const TrackList& tracks);
    void deleteTracks(const TrackList& tracks);
    void moveTrackIndex(int64_t from, int64_t to);
    // Row numbers run on from the audio section into the video section, and both must fall in the
    // same one. The rows are reordered only in the Ended state.
    void moveTrackIndex(int64_t from, int64_t to, int64_t state);
    void selectSources(const SourceList& sources);
    void selectTracks(const TrackList& tracks);
    void scrollPoint(const QPointF& point);

    // The clip-cell class for a clip: none for a kind or role the track area does not show.
    static VETrackTableViewSourceCell* newCellForSource(const std::shared_ptr<VESource>& source);

    // ---- Data source and delegate of the table -------------------------------------------
    std::optional<int64_t> numberOfSectionsInTableView(VETrackTableView*) override;
    std::optional<int64_t> numberOfTracksInSection(VETrackTableView*, int64_t section) override;
    std::optional<int64_t> numberOfSourcesInTrackAtIndexPath(VETrackTableView*, const VEIndexPath& path) override;
    VETrackTableViewTrackCell* cellForTrackAtIndexPath(VETrackTableView* table, const VEIndexPath& path) override;
    VETrackTableViewSourceCell* cellForSourceAtIndexPath(VETrackTableView* table, const VEIndexPath& path) override;
    // Must stay equal to the height used in rectForSourceAtIndexPath, or clips no longer fill
    // their rows.
    std::optional<double> heightForTrackAtIndexPath(VETrackTableView*, const VEIndexPath&) override { return 76; }
    std::optional<QRectF> rectForSourceAtIndexPath(VETrackTableView*, const VEIndexPath& path) override;
    // Leaves 2 points for the line that viewForHeaderInSection returns for the same section.
    std::optional<double> heightForHeaderInSection(VETrackTableView*, int64_t section) override
    {
        return section == 0 ? 2 : 0;
    }
    QWidget* viewForHeaderInSection(VETrackTableView*, int64_t section) override;
    void didSelectTracks(VETrackTableView*, const VEIndexPathList& paths) override;
    void didSelectSources(VETrackTableView*, const VEIndexPathList& paths) override;
    void moveSourceCell(VETrackTableView*, VETrackTableViewSourceCell* cell, const VEIndexPath& indexPath,
                        const std::optional<VEIndexPath>& toIndexPath, const VEIndexPathList& multiSources,
                        int64_t state) override;
    void trimSourceCell(VETrackTableView*, VETrackTableViewSourceCell* cell, int64_t handleType, int64_t state) override;
    void trackCellRightMouseDown(VETrackTableView*, VETrackTableViewTrackCell*, const VEIndexPath& path,
                                 QMouseEvent* event) override;
    void sourceCellRightMouseDown(VETrackTableView*, VETrackTableViewSourceCell*, const VEIndexPath& path,
                                  QMouseEvent* event) override;
    void didScroll(VETrackTableView*, QScrollArea* scrollView, const QPointF& offset) override;

    void setFrame(const QRectF& frame) override;

private:
    // Both look up the present rows and return null for a path outside them.
    std::shared_ptr<VETrackLayerModel> rowAt(const VEIndexPath& path) const;
    std::shared_ptr<VESource> sourceAt(const VEIndexPath& path) const;

    VETrackViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    double m_currentTime = 0;
    double m_zoom = 0;
    // Width of one second in the table's coordinates; 0 until the owner sets it.
    double m_widthOfSeconds = 0;
    double m_fps = 0;
    // This view and the table below belong to the Qt widget tree, which deletes them.
    ui::BottomLeftView* m_contentView = nullptr;
    VETrackTableView* m_tableView = nullptr;
    // Empty until the first update, so the table is told of no sections; after that it holds audio
    // at 0 and video at 1.
    std::vector<Section> m_dataArray;
};
