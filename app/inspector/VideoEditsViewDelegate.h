#pragma once
// The inspector's only way to change the project: every edit made in one of
// its panels leaves as one call here, and the editor window's controller
// applies it before the call returns. Every method is optional; the default
// does nothing and a query answers no.
//
// A report with a drag state (EditDragState) belongs to a gesture: began
// carries the value from before the gesture, changed the values on the way
// and ended the final one, so the receiver records one undo step per gesture.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VEFilterSource;
class VEKeyFramesPoint;
class VEMaskFilter;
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
    // The font controls and the "Settings" switch have changed the clip's
    // style already (family, face, size, bold, italic, underline; "Settings"
    // off also restores white letters, tracking 1 and line spacing 0); the
    // style dictionary from before is the undo step's old value. No
    // dictionary: the follow-up of a size reset, which has its own undo step.
    virtual void videoEditsViewDidUpdateTextSource(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                   const QVariantMap& /*originalStyle*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceChangeTextFont(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                             const std::optional<QVariantMap>& /*originalStyle*/,
                                                             int /*state*/)
    {
    }
    // Text resets 6 to 14, applied by the receiver from the default text
    // style: 6 colour, font, tracking and line spacing; 7 colour; 8 font; 9
    // line spacing; 10 tracking; 11 outline colour black and thickness 2; 12
    // outline colour black; 13 thickness 2; 14 fill clear. The style from
    // before the reset comes along for the undo step.
    virtual void videoEditsViewDidRebackTextSource(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                   unsigned /*type*/, const QVariantMap& /*originalStyle*/)
    {
    }
    virtual void videoEditsViewDidSelectTextColor(VideoEditsView*, const std::shared_ptr<VETextSource>&, const QColor&)
    {
    }
    // The "Stroke" switch: the receiver toggles the outline; when it is now on
    // it takes this colour and thickness, when off clear and 0.
    virtual void videoEditsViewDidUpdateTextStrokeEnabled(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                          const QColor& /*color*/, double /*thickness*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceTextStrokeSize(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                             double /*thickness*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceTextStrokeColor(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                              const QColor&)
    {
    }
    // The "Background" switch: the receiver toggles the fill; when it is now on
    // it takes this colour, when off clear.
    virtual void videoEditsViewDidUpdateTextBackEnabled(VideoEditsView*, const std::shared_ptr<VETextSource>&,
                                                        const QColor& /*color*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceTextBackgroundColor(VideoEditsView*,
                                                                  const std::shared_ptr<VETextSource>&, const QColor&)
    {
    }

    // Blur panel: the slider's fraction for the inspector's clip; the receiver
    // sets the background blur radius to 2.5 times it.
    virtual void videoEditsViewDidUpdateProjectFuzzy(VideoEditsView*, double /*value*/, int /*state*/) {}

    // Colour panel, background tab: a picked colour, or black after a reset,
    // for the project's background.
    virtual void videoEditsViewDidSelectColor(VideoEditsView*, const QColor&) {}
    // Colour panel, sticker tab: a picked colour for the sticker, with its
    // picture from before any recolouring.
    virtual void videoEditsViewDidSelectColorWithStickerImage(VideoEditsView*, const QColor&, const QImage&) {}
    // Colour panel, sticker tab: reset to the colour the sticker was sampled at.
    virtual void videoEditsViewDidRebackWithColorWithStickerImage(VideoEditsView*, const QColor&, const QImage&) {}

    // Info panel: the clip's display name was renamed (already applied).
    virtual void videoEditsViewDidUpdateSourceInfo(VideoEditsView*, const std::shared_ptr<VESource>&) {}

    // Colour adjustments of the inspector's clip: render type 2 to 9 and the
    // row's slider fraction (Edit_RenderItem::parameterFromFraction gives the
    // parameter value); a reset names the type, 1 for all of them.
    virtual void videoEditsViewDidUpdateSourceRenderParameterInfo(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                                  unsigned /*renderType*/, double /*fraction*/,
                                                                  int /*state*/)
    {
    }
    virtual void videoEditsViewDidRebackSourceRenderParameterInfo(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                                  unsigned /*renderType*/)
    {
    }

    // Transform tab. Positions are canvas origins; rotations positive degrees
    // (the clip stores the negated angle); opacity 0 to 1. A keyframe report
    // aims at the keyframe at the playhead (needUndo false when it is new in
    // this gesture, announced through the addition first); the receiver times
    // and writes the point, except for the scale, which the inspector has
    // written already.
    virtual void videoEditsViewDidUpdateSourceLocationInfo(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                           QPointF /*location*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateKeyFramesPointLocationInfo(VideoEditsView*,
                                                                   const std::shared_ptr<VEKeyFramesPoint>&,
                                                                   QPointF /*location*/, bool /*needUndo*/,
                                                                   int /*state*/)
    {
    }
    // The zoom and the frame that keeps the picture's centre.
    virtual void videoEditsViewDidUpdateSourceScalePoint(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                         QPointF /*scale*/, const QRectF& /*baseFrame*/, int /*state*/)
    {
    }
    // The point holds the new zoom; the zoom from the gesture's start comes along.
    virtual void videoEditsViewDidUpdateKeyFramesPointScalePoint(VideoEditsView*,
                                                                 const std::shared_ptr<VEKeyFramesPoint>&,
                                                                 QPointF /*startScale*/, bool /*needUndo*/,
                                                                 int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceRotateInfo(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                         double /*degrees*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateRotateKeyPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>&,
                                                       double /*degrees*/, bool /*needUndo*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceOpacityInfo(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                          double /*opacity*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateOpacityKeyPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>&,
                                                        double /*opacity*/, bool /*needUndo*/, int /*state*/)
    {
    }
    // A keyframe the inspector has just written into the clip (kind 10 transform).
    virtual void videoEditsViewEditSourceAddNewKeyframePoint(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                             const std::shared_ptr<VEKeyFramesPoint>&, int /*type*/)
    {
    }
    // A keyframe part to remove (kind 10 transform, 11 crop); the point may be
    // none when the clip has no keyframe on the playhead's frame.
    virtual void videoEditsViewEditSourceRemoveKeyframePoint(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                             const std::shared_ptr<VEKeyFramesPoint>&, int /*type*/)
    {
    }
    // A reset the transform tab has written into the clip's static transform
    // already; the values from before come along for the undo step.
    virtual void videoEditsViewDidResetSourceTransform(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                       const QRectF& /*oldBaseFrame*/, QPointF /*oldScale*/,
                                                       double /*oldRotate*/, double /*oldOpacity*/)
    {
    }
    // A reset written into the clip's transform keyframe at the playhead; a
    // copy of the point from before comes along.
    virtual void videoEditsViewDidResetKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                      const std::shared_ptr<VEKeyFramesPoint>& /*point*/,
                                                      const std::shared_ptr<VEKeyFramesPoint>& /*before*/)
    {
    }
    // Crop section, rectangles in the picture's unit square (origin lower
    // left): the static crop of a clip without crop keyframes; its reset to
    // the whole picture; a crop keyframe to add at the playhead; a point
    // holding the whole picture for a reset of a key-framed crop; a gesture on
    // the crop keyframe at the playhead. Resets are applied before the call
    // returns.
    virtual void videoEditsViewDidUpdateSourceCropRect(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                       const QRectF& /*rect*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidResetSourceCropRect(VideoEditsView*, const std::shared_ptr<VESource>&) {}
    virtual void videoEditsViewDidAddedTailorKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>&)
    {
    }
    virtual void videoEditsViewDidResetTailorKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>&)
    {
    }
    virtual void videoEditsViewDidUpdateTailorKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>&,
                                                             const QRectF& /*rect*/, int /*state*/)
    {
    }
    // Speed sections of the transform and sound tabs: one choice arrives as began, then ended.
    virtual void videoEditsViewDidUpdateSourceSpeed(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                    double /*speed*/, int /*state*/)
    {
    }
    // The receiver flips the clip's mirror flag.
    virtual void videoEditsViewDidTransfromHorizontalMirrorChanged(VideoEditsView*, const std::shared_ptr<VESource>&) {}
    virtual void videoEditsViewDidTransfromVerticalMirrorChanged(VideoEditsView*, const std::shared_ptr<VESource>&) {}

    // Sound tab's equaliser: a band's slider position (gain = 40 × position −
    // 20 dB; began carries the position from before the press), a preset
    // number (0 to 11, 11 the user's own gains), and the resets (1 puts the
    // equaliser back to "Default").
    virtual void videoEditsViewDidUpdateSourceGainInfo(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                       unsigned /*band*/, double /*position*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceGainType(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                       int32_t /*preset*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceRebackWithType(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                             unsigned /*code*/)
    {
    }

    // Sound tab's volume: the static volume (0 to 1) of a clip without volume
    // keyframes; the volume keyframe at the playhead (needUndo always true);
    // a keyframe to add at the playhead or to remove. Volumes are the level
    // before any fade's ramp.
    virtual void videoEditsViewDidUpdateSourceVolume(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                     double /*volume*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateKeyFramesPointVolumeInfo(VideoEditsView*,
                                                                 const std::shared_ptr<VEKeyFramesPoint>&,
                                                                 double /*volume*/, bool /*needUndo*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidAddVolumeKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>&) {}
    virtual void videoEditsViewDidRemoveVolumeKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>&)
    {
    }
    // Sound tab's fades, 0 the fade-in and 1 the fade-out: its switch (the
    // receiver flips it) and its length in seconds.
    virtual void videoEditsViewDidUpdateSourceFadeStatus(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                         int /*status*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourceFadeTime(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                       double /*seconds*/, int /*status*/, int /*state*/)
    {
    }

    // Sound tab's advanced section: the noise-removal switch and level (1 to
    // 3), the pitch switch and the pitch slider's position (shift = 24 ×
    // position − 12 semitones). The receiver flips a switch.
    virtual void videoEditsViewDidUpdateSourceBackNoice(VideoEditsView*, const std::shared_ptr<VESource>&) {}
    virtual void videoEditsViewDidUpdateSourceBackNoiceLevel(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                             int /*level*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateSourcePitchStatus(VideoEditsView*, const std::shared_ptr<VESource>&) {}
    virtual void videoEditsViewDidUpdateSourcePitchValue(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                         double /*position*/, int /*state*/)
    {
    }

    // Mosaic panel: strength 0 to 100 and the mosaic type, for the inspector's
    // clip (a mosaic filter clip).
    virtual void videoEditsViewDidUpdateMosaicSourceStrength(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                             double /*strength*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateMosaicSourceType(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                         int32_t /*mosaicType*/)
    {
    }

    // Effects tab. The rows have toggled a hidden flag themselves before a
    // visibility report (already applied); the other reports ask the receiver.
    virtual void videoEditsViewDidSourceAllEffectDeleted(VideoEditsView*, const std::shared_ptr<VESource>&) {}
    // Strength 0 to 1.
    virtual void videoEditsViewDidUpdateFilterSource(VideoEditsView*, const std::shared_ptr<VEFilterSource>&,
                                                     double /*strength*/, int /*state*/)
    {
    }
    // Kind 3 in, 4 out, 5 cycle animation; the duration in seconds.
    virtual void videoEditsViewDidUpdateSourceAnimationDuration(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                                unsigned /*kind*/, double /*seconds*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidDeleteFilterSource(VideoEditsView*, const std::shared_ptr<VEFilterSource>&,
                                                     const std::shared_ptr<VESource>& /*inSource*/)
    {
    }
    // Code 1 cycle, 2 in, 3 out animation.
    virtual void videoEditsViewDidDeleteSourceAnimationWithType(VideoEditsView*, int32_t /*code*/,
                                                                const std::shared_ptr<VESource>& /*inSource*/)
    {
    }
    virtual void videoEditsViewDidFilterSourceVisiableStatusUpdated(VideoEditsView*,
                                                                    const std::shared_ptr<VEFilterSource>&)
    {
    }
    virtual void videoEditsViewDidSourceInfoVisiableStatusUpdated(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                                  unsigned /*kind*/)
    {
    }
    // Effects tab, mask rows (of the clip, or the mask clip itself): the
    // mask's whole placement after the step (x, y −1 to 1 as the origin,
    // zoom x, y 0 to 2 as the size) and its edge softness 0 to 20, applied by
    // the receiver; began carries the values from before. The row has flipped
    // the invert flag already when it reports it.
    virtual void videoEditsViewDidUpdateMaskFilter(VideoEditsView*, const std::shared_ptr<VESource>& /*clip*/,
                                                   const std::shared_ptr<VEMaskFilter>&, const QRectF& /*placement*/,
                                                   double /*strength*/, int /*state*/)
    {
    }
    virtual void videoEditsViewDidUpdateMaskInvert(VideoEditsView*, const std::shared_ptr<VESource>& /*clip*/,
                                                   const std::shared_ptr<VEMaskFilter>&)
    {
    }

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

    // A clip's own transitions, side 1 its head and 2 its tail: a length in
    // seconds (a gesture), a deletion (of the inspector's clip), and the
    // visibility switches, which have flipped the hidden flag already.
    virtual void videoEditsViewDidUpdateSourceTransitionDuration(VideoEditsView*, const std::shared_ptr<VESource>&,
                                                                 unsigned /*side*/, double /*seconds*/,
                                                                 int /*state*/)
    {
    }
    virtual void videoEditsViewDidDeleteSourceTransition(VideoEditsView*, int64_t /*side*/) {}
    virtual void videoEditsViewDidSourceHeadTranstionVisiableStatusUpdated(VideoEditsView*,
                                                                           const std::shared_ptr<VESource>&)
    {
    }
    virtual void videoEditsViewDidSourceTailTranstionVisiableStatusUpdated(VideoEditsView*,
                                                                           const std::shared_ptr<VESource>&)
    {
    }
};
