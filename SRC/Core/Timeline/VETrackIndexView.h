#pragma once
// The column of track headers at the left of the engine's timeline: its own
// track table whose rows are header cells, one per track, in two sections
// (audio tracks, then video tracks) that match the track area row for row.
// It forwards the user's header actions (lock, show or hide, mute, reorder,
// selection, right press, scrolling, keyframe jump) to its delegate and
// applies the container's track edits, selection and scrolling to its rows.

#include "Core/Timeline/VETrackTableViewProtocols.h"

#include "platform/ui/BottomLeftView.h"

#include <memory>
#include <vector>

class QScrollArea;
class VEProject;
class VESource;
class VETrackIndexView;
class VETrackItem;
class VETrackTableView;

class VETrackIndexViewDelegate {
public:
    virtual ~VETrackIndexViewDelegate() = default;
    virtual void trackIndexViewDidScroll(VETrackIndexView*, QScrollArea*, const QPointF&) {}
    virtual void trackIndexViewDidSelectTracks(VETrackIndexView*, const std::vector<std::shared_ptr<VETrackItem>>&) {}
    virtual void trackIndexViewMoveTrackIndex(VETrackIndexView*, int64_t /*from*/, int64_t /*to*/, int64_t /*state*/) {}
    virtual void trackIndexViewRightMouseDownWithTrackItem(VETrackIndexView*, const std::shared_ptr<VETrackItem>&,
                                                           QMouseEvent*)
    {
    }
    virtual void trackIndexViewDidChangedTrackVisible(VETrackIndexView*, const std::shared_ptr<VETrackItem>&, bool) {}
    virtual void trackIndexViewDidChangedTrackMute(VETrackIndexView*, const std::shared_ptr<VETrackItem>&, bool) {}
    virtual void trackIndexViewDidChangedTrackLock(VETrackIndexView*, const std::shared_ptr<VETrackItem>&, bool) {}
    // The keyframe button picked a point at this timeline time.
    virtual void trackIndexViewJumpToKeyframe(VETrackIndexView*, double /*time*/) {}
};

class VETrackIndexView : public ui::BottomLeftView, public VETrackTableViewDataSource, public VETrackTableViewDelegate {
public:
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;

    explicit VETrackIndexView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~VETrackIndexView() override;

    VETrackIndexViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VETrackIndexViewDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time);
    VETrackTableView* tableView() const { return m_tableView; }
    const std::vector<TrackList>& dataArray() const { return m_dataArray; }

    void reloadData();
    void addTracks(const TrackList& tracks);
    void deleteTracks(const TrackList& tracks);
    void moveTrackIndex(int64_t from, int64_t to);
    void selectTracks(const TrackList& tracks);
    void selectSources(const std::vector<std::shared_ptr<VESource>>& sources);
    void addSources(const std::vector<std::shared_ptr<VESource>>& sources);
    void updateSources(const std::vector<std::shared_ptr<VESource>>&) {}
    void deleteSources(const std::vector<std::shared_ptr<VESource>>& sources);
    void scrollPoint(const QPointF& point);
    void trackItemHandle(const std::shared_ptr<VETrackItem>& track, int64_t handleType, bool value);

    // ---- Data source and delegate of the table -----------------------------------------
    std::optional<int64_t> numberOfSectionsInTableView(VETrackTableView*) override;
    std::optional<int64_t> numberOfTracksInSection(VETrackTableView*, int64_t section) override;
    std::optional<int64_t> numberOfSourcesInTrackAtIndexPath(VETrackTableView*, const VEIndexPath&) override { return 0; }
    VETrackTableViewTrackCell* cellForTrackAtIndexPath(VETrackTableView* table, const VEIndexPath& path) override;
    bool answersCellForSourceAtIndexPath() const override { return false; }
    std::optional<double> heightForTrackAtIndexPath(VETrackTableView*, const VEIndexPath&) override { return 76; }
    std::optional<double> heightForHeaderInSection(VETrackTableView*, int64_t section) override
    {
        return section == 0 ? 2 : 0;
    }
    QWidget* viewForHeaderInSection(VETrackTableView*, int64_t section) override;
    void didSelectTracks(VETrackTableView*, const VEIndexPathList& paths) override;
    void exchangeTrackIndex(VETrackTableView*, const VEIndexPath& from, const std::optional<VEIndexPath>& to,
                            int64_t state) override;
    void trackCellRightMouseDown(VETrackTableView*, VETrackTableViewTrackCell*, const VEIndexPath& path,
                                 QMouseEvent* event) override;
    void didScroll(VETrackTableView*, QScrollArea* scrollView, const QPointF& offset) override;

    void setFrame(const QRectF& frame) override;

private:
    std::shared_ptr<VETrackItem> trackAt(const VEIndexPath& path) const;
    // The (section, row) of a project track index, or none.
    std::optional<VEIndexPath> pathOfTrackIndex(int64_t trackIndex) const;

    VETrackIndexViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    double m_currentTime = 0;
    ui::BottomLeftView* m_contentView = nullptr;
    VETrackTableView* m_tableView = nullptr;
    std::vector<TrackList> m_dataArray;
};
