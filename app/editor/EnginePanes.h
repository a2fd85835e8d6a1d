#pragma once
// The engine's own viewer and timeline, kept in step with each other by the
// engine's editor, lent to the editor window until the window's own viewer
// and timeline take their places. The window takes the two views into its
// panes; the engine's edit strip stays unshown, as the window has its own
// tool bar. Selection and playhead changes are reported to the window.

#include "Core/Player/VEEditViewController.h"

#include <functional>

class EnginePanes : public VEEditViewController {
public:
    explicit EnginePanes(QWidget* parent = nullptr);

    std::function<void(const SourceList& selection)> selectionChanged;
    std::function<void(double time)> timeChanged;
    std::function<void(const TrackList& tracks)> tracksSelected;

    void editTrackViewDidSelectSources(VEEditTrackView* view, const SourceList& sources) override;
    void editPreviewViewDidSelectSources(VEEditPreviewView* view, const VEEditPreviewView::SourceList& sources,
                                         int64_t state) override;
    void editTrackViewDidSelectTracks(VEEditTrackView* view, const TrackList& tracks) override;
    void editTrackViewTimeChange(VEEditTrackView* view, double time, int64_t state) override;
    void editPreviewViewPlayAtTime(VEEditPreviewView* view, double time, bool isEnd) override;

protected:
    // The window lays the two views out in its panes; the engine's own layout never runs.
    void resizeEvent(QResizeEvent*) override {}
};
