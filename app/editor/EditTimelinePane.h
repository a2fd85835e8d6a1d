#pragma once
// What the editor window asks of its timeline. The window's timeline
// (`TrackManagerPane`) forwards to the timeline view; tests put a recording
// stand-in here. The handler blocks are the timeline's own: the controller
// installs them once and the timeline calls them for every gesture.

#include "timeline/TimelineDelegate.h"
#include "timeline/TrackManagerView.h"

#include <memory>
#include <vector>

class QWidget;
class VEProject;
class VESource;
class VETrackItem;

class EditTimelinePane {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    using PointList = TrackManagerView::PointList;

    virtual ~EditTimelinePane() = default;

    virtual QWidget* widget() = 0;
    virtual TrackManagerView::Handlers& handlers() = 0;
    // The timeline's delegate (the editor); a stand-in keeps none.
    virtual void setDelegate(TimelineDelegate* delegate) { (void)delegate; }
    virtual void setProject(const std::shared_ptr<VEProject>& project) = 0;
    virtual void reloadData() = 0;

    virtual void seekToTime(double time) = 0;
    virtual void scrollToTime(double time, int64_t state) = 0;
    virtual double zoom() const = 0;
    virtual void updateTrackWithZoom(double zoom, int64_t state) = 0;
    // Both return the new zoom.
    virtual double trackAutoFit() = 0;
    virtual double trackDetailed() = 0;
    virtual double trackViewDuration() const = 0;
    // The length in seconds the timeline's scrollable rows are sized for.
    virtual void updateTrackViewDuration(double duration) { (void)duration; }
    // Where the rows are scrolled to: the x of their visible part over their whole width.
    virtual double visibleOriginFraction() const { return 0; }
    virtual void updateTimeLineView() = 0;
    virtual void pause() = 0;
    virtual void projectFPSDidChanged() = 0;

    virtual void addSources(const SourceList& sources) = 0;
    virtual void deleteSources(const SourceList& sources) = 0;
    virtual void updateSources(const SourceList& sources) = 0;
    virtual void addTracks(const TrackList& tracks) = 0;
    virtual void deleteTracks(const TrackList& tracks) = 0;
    virtual void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& track) = 0;

    virtual void cancelAllSelectedSourceView() = 0;
    virtual void didSelectedSource(const std::shared_ptr<VESource>& source, bool selected) = 0;
    virtual void selectSourcesChanged() = 0;
    virtual std::shared_ptr<VETrackItem> currentTrackItem() const = 0;
    virtual void setCurrentTrackItem(const std::shared_ptr<VETrackItem>& track) = 0;
    virtual PointList currentKeyframePoints() const = 0;
    virtual void setPasteSources(const SourceList& sources) = 0;
};
