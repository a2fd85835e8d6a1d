/*
 * Passes selection and playhead events from the engine's two views on to optional callbacks. Each
 * override lets the base class handle the event first and reports it afterwards, so a callback
 * finds the engine's editor already up to date. A callback that is not set is skipped.
 */
#include "editor/EnginePanes.h"

EnginePanes::EnginePanes(QWidget* parent) : VEEditViewController(parent)
{
    setObjectName(QStringLiteral("EnginePanes"));
}

void EnginePanes::editTrackViewDidSelectSources(VEEditTrackView* view, const SourceList& sources)
{
    VEEditViewController::editTrackViewDidSelectSources(view, sources);
    // Reports the editor's resulting selection, not the list that came with the event; hence the
    // base call has to come first.
    if (selectionChanged)
        selectionChanged(currentSources());
}

void EnginePanes::editPreviewViewDidSelectSources(VEEditPreviewView* view,
                                                  const VEEditPreviewView::SourceList& sources, int64_t state)
{
    VEEditViewController::editPreviewViewDidSelectSources(view, sources, state);
    if (selectionChanged)
        selectionChanged(currentSources());
}

void EnginePanes::editTrackViewDidSelectTracks(VEEditTrackView* view, const TrackList& tracks)
{
    VEEditViewController::editTrackViewDidSelectTracks(view, tracks);
    if (tracksSelected)
        tracksSelected(tracks);
}

void EnginePanes::editTrackViewTimeChange(VEEditTrackView* view, double time, int64_t state)
{
    VEEditViewController::editTrackViewTimeChange(view, time, state);
    if (timeChanged)
        timeChanged(time);
}

// Playback reports through the same callback as a timeline move; isEnd goes to the base class
// only.
void EnginePanes::editPreviewViewPlayAtTime(VEEditPreviewView* view, double time, bool isEnd)
{
    VEEditViewController::editPreviewViewPlayAtTime(view, time, isEnd);
    if (timeChanged)
        timeChanged(time);
}
