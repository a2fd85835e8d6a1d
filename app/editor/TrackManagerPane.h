/*
 * Declares the adapter that lets the editor drive the timeline through an interface, with the
 * concrete view behind it. The view belongs to a widget tree and can vanish first, so it is held
 * by a QPointer, and a spare set of handlers stands in afterwards.
 */
#pragma once
// The editor window's timeline: the timeline view behind the pane interface.

#include "editor/EditTimelinePane.h"

#include <QPointer>

class TrackManagerPane : public EditTimelinePane {
public:
    explicit TrackManagerPane(QWidget* parent);
    ~TrackManagerPane() override;

    // Null once the view is destroyed. It can be defined inline because the view's full type is
    // already known here, as its nested Handlers type shows.
    TrackManagerView* view() const { return m_view; }

    QWidget* widget() override;
    // The reference points into the view while there is one, so fetch it anew and do not keep it
    // past the view's life.
    TrackManagerView::Handlers& handlers() override;
    void setDelegate(TimelineDelegate* delegate) override;
    void setProject(const std::shared_ptr<VEProject>& project) override;
    void reloadData() override;
    void seekToTime(double time) override;
    void scrollToTime(double time, int64_t state) override;
    double zoom() const override;
    void updateTrackWithZoom(double zoom, int64_t state) override;
    double trackAutoFit() override;
    double trackDetailed() override;
    double trackViewDuration() const override;
    void updateTrackViewDuration(double duration) override;
    double visibleOriginFraction() const override;
    void updateTimeLineView() override;
    void pause() override;
    void projectFPSDidChanged() override;
    void addSources(const SourceList& sources) override;
    void deleteSources(const SourceList& sources) override;
    void updateSources(const SourceList& sources) override;
    void addTracks(const TrackList& tracks) override;
    void deleteTracks(const TrackList& tracks) override;
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& track) override;
    void cancelAllSelectedSourceView() override;
    void didSelectedSource(const std::shared_ptr<VESource>& source, bool selected) override;
    void selectSourcesChanged() override;
    std::shared_ptr<VETrackItem> currentTrackItem() const override;
    void setCurrentTrackItem(const std::shared_ptr<VETrackItem>& track) override;
    PointList currentKeyframePoints() const override;
    void setPasteSources(const SourceList& sources) override;

private:
    // Clears itself when the view is destroyed, which is what the tests in the methods rely on.
    QPointer<TrackManagerView> m_view;
    // Used once the view has gone with its window.
    TrackManagerView::Handlers m_orphanHandlers;
};
