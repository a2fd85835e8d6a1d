#pragma once
// The inspector's only way to change the project: every edit made in one of
// its panels leaves as one call here, and the editor window's controller
// applies it before the call returns. Every method is optional; the default
// does nothing and a query answers no.
//
// A report with a drag state (EditDragState) belongs to a gesture: began
// carries the value from before the gesture, changed the values on the way
// and ended the final one, so the receiver records one undo step per gesture.

#include <QString>

#include <cstdint>
#include <memory>

class VESource;
class VETextSource;
class VETrackTransition;
class VideoEditsView;

class VideoEditsViewDelegate {
public:
    virtual ~VideoEditsViewDelegate() = default;

    // True while the editor edits the background of the picture.
    virtual bool videoEditsViewIsEditBackgroundInfo(VideoEditsView*) { return false; }
    // Asked without a clip: true shows the empty state, false the project's information.
    virtual bool videoEditsViewShowEmptyView(VideoEditsView*) { return false; }
    // The clip was changed in place (already applied); refresh.
    virtual void videoEditsViewDidUpdateSource(VideoEditsView*, const std::shared_ptr<VESource>&) {}

    // Text panel. The text and the style values are the receiver's to apply.
    virtual void videoEditsViewDidUpdateTextSourceString(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                         const QString& /*text*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceWithTextAlignment(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                                int64_t /*alignment*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceTextKern(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                       double /*kern*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceTextLineHeight(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                             double /*lineSpacing*/, int /*state*/)
    {
    }

    // Blur panel: the slider's fraction for the inspector's clip; the receiver
    // sets the background blur radius to 2.5 times it.
    virtual void videoEditsViewDidUpdateProjectFuzzy(VideoEditsView*, double /*value*/, int /*state*/) {}

    // Transition panel.
    virtual void videoEditsViewDidTransitionDurationChanged(VideoEditsView*, const std::shared_ptr<VETrackTransition>&,
                                                            double /*duration*/, int /*state*/)
    {
    }
    // The receiver restores the default duration of 1 s.
    virtual void videoEditsViewDidTransitionDurationReback(VideoEditsView*, const std::shared_ptr<VETrackTransition>&) {}
    // The receiver toggles the transition's hidden flag.
    virtual void videoEditsViewDidTransitionVisiableStatusUpdate(VideoEditsView*,
                                                                 const std::shared_ptr<VETrackTransition>&)
    {
    }
    virtual void videoEditsViewDidDeleteTransition(VideoEditsView*, const std::shared_ptr<VETrackTransition>&) {}
};
