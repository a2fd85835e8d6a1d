// The controller's methods whose work is a feature's: each hands on to it.
#include "editor/EditViewController.h"

// ---- Media bin and import ----

void EditViewController::mediaListViewDidImportFiles(MediaListView* view, const QList<QUrl>& urls)
{
    media_->mediaListViewDidImportFiles(view, urls);
}

void EditViewController::mediaListViewDidDropStockFile(MediaListView* view, const FileDragModel& file)
{
    media_->mediaListViewDidDropStockFile(view, file);
}

void EditViewController::createMediaSourceFromPath(const QString& path, const std::shared_ptr<TLFolder>& folder)
{
    media_->createMediaSourceFromPath(path, folder);
}

void EditViewController::mediaFolderViewDidSelectFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidSelectFolder(view, folder);
}

void EditViewController::mediaFolderViewDidDeleteFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidDeleteFolder(view, folder);
}

void EditViewController::mediaListViewDidDeleteMediaSources(MediaListView* view, const Sources& items, bool needUndo,
                                                            bool deleteProjectSource)
{
    media_->mediaListViewDidDeleteMediaSources(view, items, needUndo, deleteProjectSource);
}

void EditViewController::mediaFolderViewDidDragMediaSource(MediaFolderView* view,
                                                           const std::shared_ptr<TLMediaSource>& dragged,
                                                           const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidDragMediaSource(view, dragged, folder);
}

void EditViewController::mediaListViewDidSelectSources(MediaListView* view, const Sources& items)
{
    media_->mediaListViewDidSelectSources(view, items);
}

void EditViewController::mediaListViewDidDoubleClicked(MediaListView* view, const std::shared_ptr<TLMediaSource>& item)
{
    media_->mediaListViewDidDoubleClicked(view, item);
}

void EditViewController::mediaListViewDidUnSelectedFiles(MediaListView* view)
{
    media_->mediaListViewDidUnSelectedFiles(view);
}

void EditViewController::mediaListViewDidRenameFinish(MediaListView* view, const std::shared_ptr<TLMediaSource>& item,
                                                      const QString& originalName)
{
    media_->mediaListViewDidRenameFinish(view, item, originalName);
}

void EditViewController::mediaListViewDidChooseRecordWithType(MediaListView* view, int type,
                                                              const MediaRecordDevice& device)
{
    media_->mediaListViewDidChooseRecordWithType(view, type, device);
}

bool EditViewController::mediaListViewShouldShowAddBtn(MediaListView* view, const std::shared_ptr<TLMediaSource>& item)
{
    return media_->mediaListViewShouldShowAddBtn(view, item);
}

void EditViewController::mediaListViewDidAddSourceToProject(MediaListView* view, const FileDragModel& model,
                                                            double time)
{
    media_->mediaListViewDidAddSourceToProject(view, model, time);
}

void EditViewController::mediaListViewDidAddSourceAtHead(MediaListView* view, const FileDragModel& model)
{
    media_->mediaListViewDidAddSourceAtHead(view, model);
}

void EditViewController::mediaListViewDidReconnect(MediaListView* view, const QString& oldPath, const QString& newPath)
{
    media_->mediaListViewDidReconnect(view, oldPath, newPath);
}

void EditViewController::mediaListViewDidReloadMediaSourceInfo(MediaListView* view,
                                                               const std::shared_ptr<TLMediaSource>& item,
                                                               const QString& originalFilePath)
{
    media_->mediaListViewDidReloadMediaSourceInfo(view, item, originalFilePath);
}

void EditViewController::mediaListViewDidShowIOSecordMoreDetailInfo(MediaListView* view)
{
    media_->mediaListViewDidShowIOSecordMoreDetailInfo(view);
}

// ---- Inspector edits ----

void EditViewController::videoEditsViewDidUpdateSourceLocationInfo(const std::shared_ptr<VESource>& source,
                                                                   QPointF location, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceLocationInfo(source, location, state);
}

void EditViewController::videoEditsViewDidUpdateSourceScalePoint(const std::shared_ptr<VESource>& source, QPointF scale,
                                                                 const QRectF& baseFrame, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceScalePoint(source, scale, baseFrame, state);
}

void EditViewController::videoEditsViewDidUpdateSourceRotateInfo(const std::shared_ptr<VESource>& source, double rotate,
                                                                 int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceRotateInfo(source, rotate, state);
}

void EditViewController::videoEditsViewDidUpdateSourceOpacityInfo(const std::shared_ptr<VESource>& source,
                                                                  double opacity, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceOpacityInfo(source, opacity, state);
}

void EditViewController::videoEditsViewDidUpdateKeyFramesPointLocationInfo(
    const std::shared_ptr<VEKeyFramesPoint>& point, QPointF location, bool needUndo, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateKeyFramesPointLocationInfo(point, location, needUndo, state);
}

void EditViewController::videoEditsViewDidUpdateKeyFramesPointScalePoint(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                         QPointF scale, bool needUndo, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateKeyFramesPointScalePoint(point, scale, needUndo, state);
}

void EditViewController::videoEditsViewDidUpdateRotateKeyPoint(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                               double rotate, bool needUndo, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateRotateKeyPoint(point, rotate, needUndo, state);
}

void EditViewController::videoEditsViewDidUpdateOpacityKeyPoint(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                double opacity, bool needUndo, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateOpacityKeyPoint(point, opacity, needUndo, state);
}

void EditViewController::videoEditsViewDidTransfromHorizontalMirrorChanged(const std::shared_ptr<VESource>& source)
{
    inspectorEdits_->videoEditsViewDidTransfromHorizontalMirrorChanged(source);
}

void EditViewController::videoEditsViewDidTransfromVerticalMirrorChanged(const std::shared_ptr<VESource>& source)
{
    inspectorEdits_->videoEditsViewDidTransfromVerticalMirrorChanged(source);
}

void EditViewController::videoEditsViewEditSourceAddNewKeyframePoint(const std::shared_ptr<VESource>& source,
                                                                     const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                     int type)
{
    inspectorEdits_->videoEditsViewEditSourceAddNewKeyframePoint(source, point, type);
}

void EditViewController::videoEditsViewEditSourceRemoveKeyframePoint(const std::shared_ptr<VESource>& source,
                                                                     const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                     int type)
{
    inspectorEdits_->videoEditsViewEditSourceRemoveKeyframePoint(source, point, type);
}

void EditViewController::videoEditsViewDidResetSourceTransform(const std::shared_ptr<VESource>& source,
                                                               const QRectF& oldBaseFrame, QPointF oldScale,
                                                               double oldRotate, double oldOpacity)
{
    inspectorEdits_->videoEditsViewDidResetSourceTransform(source, oldBaseFrame, oldScale, oldRotate, oldOpacity);
}

void EditViewController::videoEditsViewDidResetKeyFramesPoint(const std::shared_ptr<VESource>& source,
                                                              const std::shared_ptr<VEKeyFramesPoint>& point,
                                                              const std::shared_ptr<VEKeyFramesPoint>& before)
{
    inspectorEdits_->videoEditsViewDidResetKeyFramesPoint(source, point, before);
}

void EditViewController::videoEditsViewDidUpdateMaskFilter(const std::shared_ptr<VESource>& source,
                                                           const std::shared_ptr<VEMaskFilter>& mask,
                                                           const QRectF& placement, double strength, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateMaskFilter(source, mask, placement, strength, state);
}

void EditViewController::videoEditsViewDidUpdateMaskInvert(const std::shared_ptr<VESource>& source,
                                                           const std::shared_ptr<VEMaskFilter>& mask)
{
    inspectorEdits_->videoEditsViewDidUpdateMaskInvert(source, mask);
}

void EditViewController::videoEditsViewDidUpdateSourceCropRect(const std::shared_ptr<VESource>& source,
                                                               const QRectF& rect, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceCropRect(source, rect, state);
}

void EditViewController::videoEditsViewDidResetSourceCropRect(const std::shared_ptr<VESource>& source)
{
    inspectorEdits_->videoEditsViewDidResetSourceCropRect(source);
}

void EditViewController::videoEditsViewDidUpdateTailorKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                     const QRectF& rect, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateTailorKeyFramesPoint(point, rect, state);
}

void EditViewController::videoEditsViewDidAddedTailorKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    inspectorEdits_->videoEditsViewDidAddedTailorKeyFramesPoint(point);
}

void EditViewController::videoEditsViewDidResetTailorKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    inspectorEdits_->videoEditsViewDidResetTailorKeyFramesPoint(point);
}

void EditViewController::videoEditsViewDidUpdateTailorRect(const std::shared_ptr<VESource>& source, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateTailorRect(source, state);
}

void EditViewController::videoEditsViewDidUpdateSourceKeyFramePointsInfo(const std::shared_ptr<VESource>& source,
                                                                         int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceKeyFramePointsInfo(source, state);
}

void EditViewController::videoEditsViewDidUpdateSourceTransformInfo(const std::shared_ptr<VESource>& source, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceTransformInfo(source, state);
}

void EditViewController::videoEditsViewDidUpdateSourceVolume(const std::shared_ptr<VESource>& source, double volume,
                                                             int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceVolume(source, volume, state);
}

void EditViewController::videoEditsViewDidUpdateSourceGainInfo(const std::shared_ptr<VESource>& source, int band,
                                                               double fraction, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceGainInfo(source, band, fraction, state);
}

void EditViewController::videoEditsViewDidUpdateSourceFadeTime(const std::shared_ptr<VESource>& source, double seconds,
                                                               int status, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceFadeTime(source, seconds, status, state);
}

void EditViewController::videoEditsViewDidUpdateSourceBackNoiceLevel(const std::shared_ptr<VESource>& source, int level,
                                                                     int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceBackNoiceLevel(source, level, state);
}

void EditViewController::videoEditsViewDidUpdateSourcePitchValue(const std::shared_ptr<VESource>& source,
                                                                 double fraction, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourcePitchValue(source, fraction, state);
}

void EditViewController::videoEditsViewDidUpdateKeyFramesPointVolumeInfo(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                         double volume, bool needUndo, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateKeyFramesPointVolumeInfo(point, volume, needUndo, state);
}

void EditViewController::videoEditsViewDidUpdateSourceGainType(const std::shared_ptr<VESource>& source, int preset)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceGainType(source, preset);
}

void EditViewController::videoEditsViewDidUpdateSourceFadeStatus(const std::shared_ptr<VESource>& source, int status)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceFadeStatus(source, status);
}

void EditViewController::videoEditsViewDidUpdateSourceBackNoice(const std::shared_ptr<VESource>& source)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceBackNoice(source);
}

void EditViewController::videoEditsViewDidUpdateSourcePitchStatus(const std::shared_ptr<VESource>& source)
{
    inspectorEdits_->videoEditsViewDidUpdateSourcePitchStatus(source);
}

void EditViewController::videoEditsViewDidAddVolumeKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    inspectorEdits_->videoEditsViewDidAddVolumeKeyFramesPoint(point);
}

void EditViewController::videoEditsViewDidRemoveVolumeKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    inspectorEdits_->videoEditsViewDidRemoveVolumeKeyFramesPoint(point);
}

void EditViewController::videoEditsViewDidUpdateSourceSpeed(const std::shared_ptr<VESource>& source, double speed,
                                                            int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceSpeed(source, speed, state);
}

void EditViewController::videoEditsViewDidUpdateSourceRebackWithType(const std::shared_ptr<VESource>& source, int type)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceRebackWithType(source, type);
}

void EditViewController::videoEditsViewDidTextSourceUpdated(const std::shared_ptr<VESource>& source, int state)
{
    inspectorEdits_->videoEditsViewDidTextSourceUpdated(source, state);
}

void EditViewController::videoEditsViewDidUpdateTextSourceString(const std::shared_ptr<VESource>& source, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateTextSourceString(source, state);
}

void EditViewController::videoEditsViewDidUpdateMosaicSourceStrength(const std::shared_ptr<VEMosaicFilter>& source,
                                                                     double strength, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateMosaicSourceStrength(source, strength, state);
}

void EditViewController::videoEditsViewDidUpdateMosaicSourceType(const std::shared_ptr<VEMosaicFilter>& source,
                                                                 int mosaicType)
{
    inspectorEdits_->videoEditsViewDidUpdateMosaicSourceType(source, mosaicType);
}

void EditViewController::videoEditsViewDidUpdateSourceRenderParameterInfo(const std::shared_ptr<VESource>& source,
                                                                          int row, double fraction, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceRenderParameterInfo(source, row, fraction, state);
}

void EditViewController::videoEditsViewDidRebackSourceRenderParameterInfo(const std::shared_ptr<VESource>& source,
                                                                          int row)
{
    inspectorEdits_->videoEditsViewDidRebackSourceRenderParameterInfo(source, row);
}

void EditViewController::videoEditsViewDidDeleteTransition(const std::shared_ptr<VETrackTransition>& transition)
{
    inspectorEdits_->videoEditsViewDidDeleteTransition(transition);
}

void EditViewController::videoEditsViewDidTransitionVisiableStatusUpdate(
    const std::shared_ptr<VETrackTransition>& transition)
{
    inspectorEdits_->videoEditsViewDidTransitionVisiableStatusUpdate(transition);
}

void EditViewController::videoEditsViewDidTransitionDurationChanged(
    const std::shared_ptr<VETrackTransition>& transition, double duration, int state)
{
    inspectorEdits_->videoEditsViewDidTransitionDurationChanged(transition, duration, state);
}

void EditViewController::videoEditsViewDidTransitionDurationReback(const std::shared_ptr<VETrackTransition>& transition)
{
    inspectorEdits_->videoEditsViewDidTransitionDurationReback(transition);
}

void EditViewController::videoEditsViewDidUpdateSourceTransitionDuration(const std::shared_ptr<VESource>& clip,
                                                                         unsigned side, double seconds, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceTransitionDuration(clip, side, seconds, state);
}

void EditViewController::videoEditsViewDidDeleteSourceTransition(int64_t side)
{
    inspectorEdits_->videoEditsViewDidDeleteSourceTransition(side);
}

void EditViewController::videoEditsViewDidSourceTransitionVisiableStatusUpdated(const std::shared_ptr<VESource>& clip,
                                                                                bool tail)
{
    inspectorEdits_->videoEditsViewDidSourceTransitionVisiableStatusUpdated(clip, tail);
}

void EditViewController::videoEditsViewDidUpdateSourceWithTextAlignment(const std::shared_ptr<VETextSource>& text,
                                                                        int64_t alignment)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceWithTextAlignment(text, alignment);
}

void EditViewController::videoEditsViewDidSelectTextColor(const std::shared_ptr<VETextSource>& text,
                                                          const QColor& color)
{
    inspectorEdits_->videoEditsViewDidSelectTextColor(text, color);
}

void EditViewController::videoEditsViewDidUpdateSourceTextStrokeColor(const std::shared_ptr<VETextSource>& text,
                                                                      const QColor& color)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceTextStrokeColor(text, color);
}

void EditViewController::videoEditsViewDidUpdateSourceTextBackgroundColor(const std::shared_ptr<VETextSource>& text,
                                                                          const QColor& color)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceTextBackgroundColor(text, color);
}

void EditViewController::videoEditsViewDidUpdateSourceTextLineHeight(const std::shared_ptr<VETextSource>& text,
                                                                     double spacing, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceTextLineHeight(text, spacing, state);
}

void EditViewController::videoEditsViewDidUpdateSourceTextKern(const std::shared_ptr<VETextSource>& text, double kern,
                                                               int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceTextKern(text, kern, state);
}

void EditViewController::videoEditsViewDidUpdateSourceTextStrokeSize(const std::shared_ptr<VETextSource>& text,
                                                                     double thickness, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceTextStrokeSize(text, thickness, state);
}

void EditViewController::videoEditsViewDidUpdateTextSource(const std::shared_ptr<VETextSource>& text,
                                                           const QVariantMap& originalStyle)
{
    inspectorEdits_->videoEditsViewDidUpdateTextSource(text, originalStyle);
}

void EditViewController::videoEditsViewDidUpdateTextStrokeEnabled(const std::shared_ptr<VETextSource>& text,
                                                                  const QColor& color, double thickness)
{
    inspectorEdits_->videoEditsViewDidUpdateTextStrokeEnabled(text, color, thickness);
}

void EditViewController::videoEditsViewDidUpdateTextBackEnabled(const std::shared_ptr<VETextSource>& text,
                                                                const QColor& color)
{
    inspectorEdits_->videoEditsViewDidUpdateTextBackEnabled(text, color);
}

void EditViewController::videoEditsViewDidUpdateSourceChangeTextFont(const std::shared_ptr<VETextSource>& text,
                                                                     const std::optional<QVariantMap>& originalStyle,
                                                                     int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceChangeTextFont(text, originalStyle, state);
}

double EditViewController::transitionResetDuration(const VETrackTransition& transition)
{
    return EditInspectorController::transitionResetDuration(transition);
}

void EditViewController::videoEditsViewDidUpdateProjectFuzzy(double value, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateProjectFuzzy(value, state);
}

void EditViewController::videoEditsViewDidSelectColorWithStickerImage(const QColor& color, const QImage& original)
{
    inspectorEdits_->videoEditsViewDidSelectColorWithStickerImage(color, original);
}

void EditViewController::videoEditsViewDidRebackWithColorWithStickerImage(const QColor& color, const QImage& original)
{
    inspectorEdits_->videoEditsViewDidRebackWithColorWithStickerImage(color, original);
}

void EditViewController::videoEditsViewDidSourceAllEffectDeleted(const std::shared_ptr<VESource>& source)
{
    inspectorEdits_->videoEditsViewDidSourceAllEffectDeleted(source);
}

void EditViewController::videoEditsViewDidUpdateFilterSource(const std::shared_ptr<VEFilterSource>& filter,
                                                             double strength, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateFilterSource(filter, strength, state);
}

void EditViewController::videoEditsViewDidUpdateSourceAnimationDuration(const std::shared_ptr<VESource>& source,
                                                                        unsigned kind, double seconds, int state)
{
    inspectorEdits_->videoEditsViewDidUpdateSourceAnimationDuration(source, kind, seconds, state);
}

void EditViewController::videoEditsViewDidDeleteFilterSource(const std::shared_ptr<VEFilterSource>& filter,
                                                             const std::shared_ptr<VESource>& source)
{
    inspectorEdits_->videoEditsViewDidDeleteFilterSource(filter, source);
}

void EditViewController::videoEditsViewDidDeleteSourceAnimationWithType(int32_t code,
                                                                        const std::shared_ptr<VESource>& source)
{
    inspectorEdits_->videoEditsViewDidDeleteSourceAnimationWithType(code, source);
}

void EditViewController::videoEditsViewDidFilterSourceVisiableStatusUpdated(
    const std::shared_ptr<VEFilterSource>& filter)
{
    inspectorEdits_->videoEditsViewDidFilterSourceVisiableStatusUpdated(filter);
}

void EditViewController::videoEditsViewDidSourceInfoVisiableStatusUpdated(const std::shared_ptr<VESource>& source,
                                                                          unsigned kind)
{
    inspectorEdits_->videoEditsViewDidSourceInfoVisiableStatusUpdated(source, kind);
}

// ---- Clip operations ----

void EditViewController::addSourceFilePath(const QString& filePath, int subType,
                                           const std::shared_ptr<VETrackItem>& track, double startTime)
{
    timelineEdits_->addSourceFilePath(filePath, subType, track, startTime);
}

void EditViewController::addSoundWithPath(const QString& filePath, const QString& fileName,
                                          const std::shared_ptr<VETrackItem>& track, double startTime)
{
    timelineEdits_->addSoundWithPath(filePath, fileName, track, startTime);
}

void EditViewController::addTextSource(const TextDragModel& model, const std::shared_ptr<VETrackItem>& track,
                                       double startTime)
{
    timelineEdits_->addTextSource(model, track, startTime);
}

void EditViewController::addStickerSource(const StickerDragModel& model, const std::shared_ptr<VETrackItem>& track,
                                          double startTime)
{
    timelineEdits_->addStickerSource(model, track, startTime);
}

void EditViewController::addAnimation(const AnimationDragModel& model, const std::shared_ptr<VESource>& source)
{
    timelineEdits_->addAnimation(model, source);
}

void EditViewController::addFilterSource(const FilterDragModel& model, const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VETrackItem>& track, double startTime)
{
    timelineEdits_->addFilterSource(model, source, track, startTime);
}

void EditViewController::addMaskSource(const MaskFilterDragModel& model, const std::shared_ptr<VESource>& source,
                                       const std::shared_ptr<VETrackItem>& track, double startTime)
{
    timelineEdits_->addMaskSource(model, source, track, startTime);
}

void EditViewController::deleteSources(SourceList sources, bool isUndoRedo)
{
    timelineEdits_->deleteSources(std::move(sources), isUndoRedo);
}

void EditViewController::deleteRippleSource(const std::shared_ptr<VESource>& gap, bool isUndoRedo)
{
    timelineEdits_->deleteRippleSource(gap, isUndoRedo);
}

void EditViewController::rippleDeleteWithSource(const std::shared_ptr<VESource>& source)
{
    timelineEdits_->rippleDeleteWithSource(source);
}

void EditViewController::sourceMove(const std::shared_ptr<VESource>& source, const SourceList& multiSources,
                                    double startTime, int64_t toTrackIndex, bool isUndoRedo)
{
    timelineEdits_->sourceMove(source, multiSources, startTime, toTrackIndex, isUndoRedo);
}

void EditViewController::sourceTrim(const std::shared_ptr<VESource>& source, double startTime, double trimTime,
                                    double duration, bool isUndoRedo)
{
    timelineEdits_->sourceTrim(source, startTime, trimTime, duration, isUndoRedo);
}

void EditViewController::changeTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t type,
                                               int64_t locationType)
{
    timelineEdits_->changeTrackTransition(transition, type, locationType);
}

void EditViewController::shortcutsPaste(const SourceList& sources, double startTime, int64_t trackIndex)
{
    timelineEdits_->shortcutsPaste(sources, startTime, trackIndex);
}

void EditViewController::sourceViewMenuWithSource(const std::shared_ptr<VESource>& source, int action)
{
    timelineEdits_->sourceViewMenuWithSource(source, action);
}

void EditViewController::trackViewMenuWithTrackItem(const std::shared_ptr<VETrackItem>& track,
                                                    const SourceList& sources, int action, double pasteTime)
{
    timelineEdits_->trackViewMenuWithTrackItem(track, sources, action, pasteTime);
}

void EditViewController::changeSourceState(const std::shared_ptr<VESource>& source,
                                           const std::optional<QVariantMap>& changes, bool isRefreshPreview)
{
    timelineEdits_->changeSourceState(source, changes, isRefreshPreview);
}

void EditViewController::removeSourceEffects(const std::shared_ptr<VESource>& source)
{
    timelineEdits_->removeSourceEffects(source);
}

void EditViewController::removeAllKeyframeWithSource(const std::shared_ptr<VESource>& source)
{
    timelineEdits_->removeAllKeyframeWithSource(source);
}

void EditViewController::showToast(const QString& text)
{
    timelineEdits_->showToast(text);
}
