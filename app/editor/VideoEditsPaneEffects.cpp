// The blur and colour panels' reports and the Effects tab's list, handed to the controller.
#include "editor/VideoEditsPane.h"

#include "editor/EditViewController.h"

// The guard comes first in each forwarder here because m_controller is dereferenced without a test
// of its own. A report that arrives while the pane is not reachable is dropped, not kept for
// later.
void VideoEditsPane::videoEditsViewDidUpdateProjectFuzzy(VideoEditsView*, double value, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateProjectFuzzy(value, state);
}

// The view argument is left unnamed and goes no further, so the controller cannot tell from this
// call which view reported.
void VideoEditsPane::videoEditsViewDidSelectColor(VideoEditsView*, const QColor& color)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidSelectColor(color);
}

// Colour and image go on in a single call, so the receiver never sees one without the other.
void VideoEditsPane::videoEditsViewDidSelectColorWithStickerImage(VideoEditsView*, const QColor& color,
                                                                  const QImage& original)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidSelectColorWithStickerImage(color, original);
}

// Takes the same arguments as the select report above, so the compiler will not notice if the two
// controller calls are mixed up.
void VideoEditsPane::videoEditsViewDidRebackWithColorWithStickerImage(VideoEditsView*, const QColor& color,
                                                                      const QImage& original)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidRebackWithColorWithStickerImage(color, original);
}

// The clip is not tested here; a null pointer would reach the controller as it is.
void VideoEditsPane::videoEditsViewDidSourceAllEffectDeleted(VideoEditsView*, const std::shared_ptr<VESource>& clip)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidSourceAllEffectDeleted(clip);
}

// Strength is neither clamped nor rounded on the way: 0.25 leaves here as 0.25.
void VideoEditsPane::videoEditsViewDidUpdateFilterSource(VideoEditsView*, const std::shared_ptr<VEFilterSource>& filter,
                                                         double strength, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateFilterSource(filter, strength, state);
}

// The kind is unsigned here, while the delete report below takes a signed 32-bit code.
void VideoEditsPane::videoEditsViewDidUpdateSourceAnimationDuration(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                                    unsigned kind, double seconds, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceAnimationDuration(clip, kind, seconds, state);
}

void VideoEditsPane::videoEditsViewDidDeleteFilterSource(VideoEditsView*, const std::shared_ptr<VEFilterSource>& filter,
                                                         const std::shared_ptr<VESource>& clip)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidDeleteFilterSource(filter, clip);
}

// The code comes before the clip, the reverse of the duration report's order.
void VideoEditsPane::videoEditsViewDidDeleteSourceAnimationWithType(VideoEditsView*, int32_t code,
                                                                    const std::shared_ptr<VESource>& clip)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidDeleteSourceAnimationWithType(code, clip);
}

// Carries no new visibility value, only the filter it concerns.
void VideoEditsPane::videoEditsViewDidFilterSourceVisiableStatusUpdated(VideoEditsView*,
                                                                        const std::shared_ptr<VEFilterSource>& filter)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidFilterSourceVisiableStatusUpdated(filter);
}

// Needs the kind beside the clip, since the clip alone would not say which of its entries changed.
void VideoEditsPane::videoEditsViewDidSourceInfoVisiableStatusUpdated(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                                      unsigned kind)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidSourceInfoVisiableStatusUpdated(clip, kind);
}
