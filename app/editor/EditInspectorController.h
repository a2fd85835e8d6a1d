#pragma once
// The clip inspector's edits: every change is written into the clip's
// parameter objects at once, under the project's edit lock (the render and
// sound threads read them for every frame and buffer), the views refresh,
// and the end of a gesture leaves exactly one undo step holding the value
// the clip had when that gesture began. An end that arrives without its
// begin keeps the value from before its own change, never one left over
// from an earlier gesture.

#include "editor/EditContext.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QColor;
class QImage;
class VECropFilter;
class VEFilterSource;
class VEKeyFramesPoint;
class VEMaskFilter;
class VEMosaicFilter;
class VETextParameter;
class VETextSource;
class VETrackTransition;
struct VEUndoRedoModel;

class EditInspectorController : public QObject {
public:
    explicit EditInspectorController(const EditContext& context) : context_(context) {}

    // Continuous handlers take the gesture state: 0 a plain set, 1 begin, 2 change, 3 end. The end
    // records one undo step holding the value from the gesture's begin.
    void videoEditsViewDidUpdateSourceLocationInfo(const std::shared_ptr<VESource>& source, QPointF location, int state);
    void videoEditsViewDidUpdateSourceScalePoint(const std::shared_ptr<VESource>& source, QPointF scale,
                                                 const QRectF& baseFrame, int state);
    void videoEditsViewDidUpdateSourceRotateInfo(const std::shared_ptr<VESource>& source, double rotate, int state);
    void videoEditsViewDidUpdateSourceOpacityInfo(const std::shared_ptr<VESource>& source, double opacity, int state);
    void videoEditsViewDidUpdateKeyFramesPointLocationInfo(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                           QPointF location, bool needUndo, int state);
    void videoEditsViewDidUpdateKeyFramesPointScalePoint(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                         QPointF scale, bool needUndo, int state);
    void videoEditsViewDidUpdateRotateKeyPoint(const std::shared_ptr<VEKeyFramesPoint>& point, double rotate,
                                               bool needUndo, int state);
    void videoEditsViewDidUpdateOpacityKeyPoint(const std::shared_ptr<VEKeyFramesPoint>& point, double opacity,
                                                bool needUndo, int state);
    void videoEditsViewDidTransfromHorizontalMirrorChanged(const std::shared_ptr<VESource>& source);
    void videoEditsViewDidTransfromVerticalMirrorChanged(const std::shared_ptr<VESource>& source);
    void videoEditsViewEditSourceAddNewKeyframePoint(const std::shared_ptr<VESource>& source,
                                                     const std::shared_ptr<VEKeyFramesPoint>& point, int type);
    void videoEditsViewEditSourceRemoveKeyframePoint(const std::shared_ptr<VESource>& source,
                                                     const std::shared_ptr<VEKeyFramesPoint>& point, int type);
    // Transform resets the inspector has written already, with the values from before.
    void videoEditsViewDidResetSourceTransform(const std::shared_ptr<VESource>& source, const QRectF& oldBaseFrame,
                                               QPointF oldScale, double oldRotate, double oldOpacity);
    void videoEditsViewDidResetKeyFramesPoint(const std::shared_ptr<VESource>& source,
                                              const std::shared_ptr<VEKeyFramesPoint>& point,
                                              const std::shared_ptr<VEKeyFramesPoint>& before);
    // A mask row's placement (x, y, zoom x, zoom y) and edge softness; its invert flag flipped by the row.
    void videoEditsViewDidUpdateMaskFilter(const std::shared_ptr<VESource>& source,
                                           const std::shared_ptr<VEMaskFilter>& mask, const QRectF& placement,
                                           double strength, int state);
    void videoEditsViewDidUpdateMaskInvert(const std::shared_ptr<VESource>& source,
                                           const std::shared_ptr<VEMaskFilter>& mask);
    // Crop.
    void videoEditsViewDidUpdateSourceCropRect(const std::shared_ptr<VESource>& source, const QRectF& rect, int state);
    void videoEditsViewDidResetSourceCropRect(const std::shared_ptr<VESource>& source);
    void videoEditsViewDidUpdateTailorKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                     const QRectF& rect, int state);
    void videoEditsViewDidAddedTailorKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point);
    void videoEditsViewDidResetTailorKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point);
    void videoEditsViewDidUpdateTailorRect(const std::shared_ptr<VESource>& source, int state);
    void videoEditsViewDidUpdateSourceKeyFramePointsInfo(const std::shared_ptr<VESource>& source, int state);
    void videoEditsViewDidUpdateSourceTransformInfo(const std::shared_ptr<VESource>& source, int state);
    // Sound.
    void videoEditsViewDidUpdateSourceVolume(const std::shared_ptr<VESource>& source, double volume, int state);
    void videoEditsViewDidUpdateSourceGainInfo(const std::shared_ptr<VESource>& source, int band, double fraction,
                                               int state);
    void videoEditsViewDidUpdateSourceFadeTime(const std::shared_ptr<VESource>& source, double seconds, int status,
                                               int state);
    void videoEditsViewDidUpdateSourceBackNoiceLevel(const std::shared_ptr<VESource>& source, int level, int state);
    void videoEditsViewDidUpdateSourcePitchValue(const std::shared_ptr<VESource>& source, double fraction, int state);
    void videoEditsViewDidUpdateKeyFramesPointVolumeInfo(const std::shared_ptr<VEKeyFramesPoint>& point, double volume,
                                                         bool needUndo, int state);
    void videoEditsViewDidUpdateSourceGainType(const std::shared_ptr<VESource>& source, int preset);
    void videoEditsViewDidUpdateSourceFadeStatus(const std::shared_ptr<VESource>& source, int status);
    void videoEditsViewDidUpdateSourceBackNoice(const std::shared_ptr<VESource>& source);
    void videoEditsViewDidUpdateSourcePitchStatus(const std::shared_ptr<VESource>& source);
    void videoEditsViewDidAddVolumeKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point);
    void videoEditsViewDidRemoveVolumeKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point);
    // Speed: applied once, at the gesture's end; a speed that is not a positive number is refused.
    void videoEditsViewDidUpdateSourceSpeed(const std::shared_ptr<VESource>& source, double speed, int state);
    // Resets (no undo step), text box and mosaic.
    void videoEditsViewDidUpdateSourceRebackWithType(const std::shared_ptr<VESource>& source, int type);
    void videoEditsViewDidTextSourceUpdated(const std::shared_ptr<VESource>& source, int state);
    void videoEditsViewDidUpdateTextSourceString(const std::shared_ptr<VESource>& source, int state);
    void videoEditsViewDidUpdateMosaicSourceStrength(const std::shared_ptr<VEMosaicFilter>& source, double strength,
                                                     int state);
    void videoEditsViewDidUpdateMosaicSourceType(const std::shared_ptr<VEMosaicFilter>& source, int mosaicType);
    // Keeps the box's bottom edge and fits its size to the text at the project's scale.
    void fitTextBox(const std::shared_ptr<VESource>& source);
    // Colour rows 2 to 9 (brightness ... the tint of "Hue") from a slider position; one step per
    // drag. A reset (row 1 for all) records nothing.
    void videoEditsViewDidUpdateSourceRenderParameterInfo(const std::shared_ptr<VESource>& source, int row,
                                                          double fraction, int state);
    void videoEditsViewDidRebackSourceRenderParameterInfo(const std::shared_ptr<VESource>& source, int row);
    // A timeline transition, written back into its clips' halves. A transition without the clips
    // its place needs is left alone.
    void videoEditsViewDidDeleteTransition(const std::shared_ptr<VETrackTransition>& transition);
    void videoEditsViewDidTransitionVisiableStatusUpdate(const std::shared_ptr<VETrackTransition>& transition);
    void videoEditsViewDidTransitionDurationChanged(const std::shared_ptr<VETrackTransition>& transition,
                                                    double duration, int state);
    void videoEditsViewDidTransitionDurationReback(const std::shared_ptr<VETrackTransition>& transition);
    // A clip's own head (side 1) or tail (side 2) transition, from its Effects tab; the deletion
    // is the inspector's clip's, the visibility flag has been flipped already.
    void videoEditsViewDidUpdateSourceTransitionDuration(const std::shared_ptr<VESource>& clip, unsigned side,
                                                         double seconds, int state);
    void videoEditsViewDidDeleteSourceTransition(int64_t side);
    void videoEditsViewDidSourceTransitionVisiableStatusUpdated(const std::shared_ptr<VESource>& clip, bool tail);
    // Text style: each change (or drag, by its state) is one undo step that gives back the style
    // and the box; spacing and font changes fit the box to the text, keeping its bottom edge.
    void videoEditsViewDidUpdateSourceWithTextAlignment(const std::shared_ptr<VETextSource>& text, int64_t alignment);
    void videoEditsViewDidSelectTextColor(const std::shared_ptr<VETextSource>& text, const QColor& color);
    void videoEditsViewDidUpdateSourceTextStrokeColor(const std::shared_ptr<VETextSource>& text, const QColor& color);
    void videoEditsViewDidUpdateSourceTextBackgroundColor(const std::shared_ptr<VETextSource>& text,
                                                          const QColor& color);
    void videoEditsViewDidUpdateSourceTextLineHeight(const std::shared_ptr<VETextSource>& text, double spacing,
                                                     int state);
    void videoEditsViewDidUpdateSourceTextKern(const std::shared_ptr<VETextSource>& text, double kern, int state);
    void videoEditsViewDidUpdateSourceTextStrokeSize(const std::shared_ptr<VETextSource>& text, double thickness,
                                                     int state);
    // The font buttons and the "Settings" switch changed the style already: a redraw, and one
    // step back to the style from before when it changed.
    void videoEditsViewDidUpdateTextSource(const std::shared_ptr<VETextSource>& text, const QVariantMap& originalStyle);
    // The outline and background switches toggle, with the tab's colour (and width) when on and
    // clear (and 0) when off; one step each, as the issue of every text-style gesture asks.
    void videoEditsViewDidUpdateTextStrokeEnabled(const std::shared_ptr<VETextSource>& text, const QColor& color,
                                                  double thickness);
    void videoEditsViewDidUpdateTextBackEnabled(const std::shared_ptr<VETextSource>& text, const QColor& color);
    // The tab set the font and passes the style from before its change.
    void videoEditsViewDidUpdateSourceChangeTextFont(const std::shared_ptr<VETextSource>& text,
                                                     const std::optional<QVariantMap>& originalStyle, int state);
    // The reset's length: 1 s, bounded by the clips the transition lies on.
    static double transitionResetDuration(const VETrackTransition& transition);
    // Blurred background, background and sticker colours, the Effects tab (EditInspectorControllerEffects.cpp).
    // A recoloured sticker goes to a new picture file of the project, one undo step back to its old one.
    void videoEditsViewDidUpdateProjectFuzzy(double value, int state);
    void videoEditsViewDidSelectColor(const QColor& color);
    void videoEditsViewDidSelectColorWithStickerImage(const QColor& color, const QImage& original);
    void videoEditsViewDidRebackWithColorWithStickerImage(const QColor& color, const QImage& original);
    void videoEditsViewDidSourceAllEffectDeleted(const std::shared_ptr<VESource>& source);
    void videoEditsViewDidUpdateFilterSource(const std::shared_ptr<VEFilterSource>& filter, double strength, int state);
    void videoEditsViewDidUpdateSourceAnimationDuration(const std::shared_ptr<VESource>& source, unsigned kind,
                                                        double seconds, int state);
    void videoEditsViewDidDeleteFilterSource(const std::shared_ptr<VEFilterSource>& filter,
                                             const std::shared_ptr<VESource>& source);
    void videoEditsViewDidDeleteSourceAnimationWithType(int32_t code, const std::shared_ptr<VESource>& source);
    void videoEditsViewDidFilterSourceVisiableStatusUpdated(const std::shared_ptr<VEFilterSource>& filter);
    void videoEditsViewDidSourceInfoVisiableStatusUpdated(const std::shared_ptr<VESource>& source, unsigned kind);

    // The values the gesture under way began with.
    double staticEditValue() const { return staticEditValue_; }
    QPointF staticEditPoint() const { return staticEditPoint_; }
    QRectF staticEditRect() const { return staticEditRect_; }
    const QVariantMap& staticEditDict() const { return staticEditDict_; }
    // The viewer's handle mode kept while a transform gesture shows the crop handles.
    int savedHandleMode() const { return savedHandleMode_; }
    // An undone or redone step of a timeline transition's kind or length, written into its clips.
    void replayTrackTransitionStep(const VEUndoRedoModel& model);

private:
    EditViewController& editor() const { return context_.editor(); }
    // True when this call starts a gesture: state 1, or an end that came without its begin.
    bool gestureBegins(int state);
    void seekState(int state);
    void keyframeValueGesture(const std::shared_ptr<VEKeyFramesPoint>& point, int state, bool needUndo, int64_t type,
                              const std::function<void()>& apply);
    // The crop filter's type by the viewer's handle mode when a crop gesture begins.
    void applyCropTypeRule(const std::shared_ptr<VESource>& source, bool keyframeGesture);
    void keepAudioDictionary(const std::shared_ptr<VESource>& source);
    void beginGesture();
    void endGesture();
    void rebuildTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t type);
    void recordTextStyle(const std::shared_ptr<VETextSource>& text, const QVariantMap& style, const QRectF& frame);
    void textStyleEdit(const std::shared_ptr<VETextSource>& text, const std::function<void(VETextParameter&)>& change,
                       bool fit);
    void textStyleGesture(const std::shared_ptr<VETextSource>& text, int state,
                          const std::function<double(const VETextParameter&)>& read,
                          const std::function<void(VETextParameter&)>& change, bool fit);
    void refreshSource(const std::shared_ptr<VESource>& source, bool viewer, bool timeline);
    void writeKeyframe(const std::shared_ptr<VEKeyFramesPoint>& point, const std::shared_ptr<VESource>& source,
                       int part, const QString& throttleKey);
    std::shared_ptr<VESource> keyframeSource(const std::shared_ptr<VEKeyFramesPoint>& point) const;
    void saveProjectInfo();

    EditContext context_;
    double staticEditValue_ = 0;
    QPointF staticEditPoint_;
    QRectF staticEditRect_;
    // A mask clip's own frame and scale when its gesture began.
    QRectF staticMaskFrame_;
    QPointF staticMaskScale_;
    QVariantMap staticEditDict_;
    int savedHandleMode_ = 0;
    bool gestureOpen_ = false;
    int64_t gestureHandleMode_ = 0;
    bool cropModeShown_ = false;
};
