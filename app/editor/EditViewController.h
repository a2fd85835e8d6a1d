#pragma once
// The controller of the editor window and the one way into the editor: at
// most one editor is open. It opens an editor (after the open one's
// save-or-discard flow), binds a project to the panes, keeps the panes in
// step with the playhead and the selection, carries out the tool bars' and
// the menus' commands, decides a quit request, and closes through the
// save-or-discard flow and a teardown that may run any number of times. The
// viewer and the timeline stand behind pane interfaces, so tests can put
// stand-ins there.
//
// It ties the editor's features, each a class of its own sharing an
// EditContext and reached by its accessor: the clip operations
// (timelineEdits()), the inspector's edits (inspectorEdits()), the media bin
// and import (media()), the export (exports()) and the recordings
// (recording()). What others ask of the controller itself and is a feature's
// work hands on to the feature in one line. Its fields are in EditViewFields.

#include "editor/EditExportController.h"
#include "editor/EditInspectorController.h"
#include "editor/EditMediaController.h"
#include "editor/EditRecordingController.h"
#include "editor/EditTimelineController.h"
#include "editor/EditToolBar.h"
#include "editor/EditViewFields.h"
#include "media/MediaFolderView.h"
#include "media/MediaListView.h"
#include "media/MediaListViewDelegate.h"
#include "timeline/TimelineDelegate.h"
#include "resources/LibrarySourceView.h"
#include "shell/BaseViewController.h"
#include "platform/media/MediaInput.h"

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ExportConfigWindow;
class ExportProgressWindow;
struct DragModel;
struct MaskFilterDragModel;
struct StickerDragModel;
struct TextDragModel;
class VEAnimation;
class VECropFilter;
class VEFilterSource;
class PreviewView;
class ScreenRecorderWindow;
class AudioRecorderWindow;
class QAction;
class TrackManagerView;
class VEKeyFramesPoint;
class VETrackTransition;
struct VEStrayTransitionHalf;
struct TrackMark;
class ImportBigImagesController;
class QKeyEvent;
class VETrackItem;

struct FileDragModel;
struct TLMediaSource;
class TLFolder;

class EditViewController : public BaseViewController,
                           public LibrarySouceViewDelegate,
                           public TimelineDelegate,
                           private EditViewFields {
    Q_OBJECT
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;

    // The controller owns its window; after `close` both go in a later turn.
    EditViewController();
    ~EditViewController() override;

    // Makes every editor the shell opens (start window, Open Recent, File >
    // Open, packages given to the program) an editor window of this kind.
    static void installAsShellEditor();
    // Closes the open editor through its flow first; true when none was open.
    // The new editor is made and shown in a later turn of the main queue and
    // handed to `completion`; when the open one stays, nothing more happens.
    static bool editComplention(std::function<void(EditViewController*)> completion);
    static EditViewController* currentEditViewController();
    // The services every new editor gets; none restores the application's.
    static void setDefaultCloseServices(std::shared_ptr<EditCloseServices> services);

    EditWindow* editWindow() const;
    std::shared_ptr<VEProject> project() const { return project_; }
    void setProject(const std::shared_ptr<VEProject>& project);
    // Gives the project to the panes again.
    void reloadData();
    void setCloseHandle(std::function<void()> handle) { closeHandle_ = std::move(handle); }
    void setCloseServices(std::shared_ptr<EditCloseServices> services) { services_ = std::move(services); }

    double currentTime() const { return currentTime_; }
    void setCurrentTime(double seconds);
    const SourceList& selectSources() const { return selectSources_; }
    void setSelectSources(const SourceList& sources);
    std::shared_ptr<VESource> currentSource() const { return currentSource_; }
    void setCurrentSource(const std::shared_ptr<VESource>& source);

    // The save-or-discard flow: `completion` learns whether the editor closed.
    // A cancelled question or save panel, or a failed save, keeps it (false).
    void closeWindowWithComplention(std::function<void(bool)> completion) override;
    // The teardown; harmless the second time.
    void close();
    bool isClosed() const { return closed_; }
    // Set by a quit request; cleared by " Cancel ".
    bool needTerminate() const { return needTerminate_; }
    void setNeedTerminate(bool value) { needTerminate_ = value; }
    // What the application asks before it quits while an editor is open: the
    // open editor's flow, then a quit in a later turn only when it closed.
    static void terminateReplyHandle();

    // The side panel shown (0 none, 1 media, 2 resources, 3 effects) and the inspector switch.
    int sourceType() const { return sourceType_; }
    void setSourceType(int type);
    bool isExpand() const { return isExpand_; }
    void setIsExpand(bool expand);
    // Lays out the middle band for the panel and inspector shown.
    void refreshContendViewUI();
    // A drag of a timeline line: `offset`'s vertical part, state 1 begin, 2 change, 3 end.
    void updateTrackManagerViewHeightConstraint(QPointF offset, int state);
    int timelineHeight() const;
    // The timeline's length and the scroll bar's page from the project's duration.
    void updateProjectTotalTime();
    // The scroll bar under the timeline put where the rows are scrolled to, a moment later.
    void updateBottomSliderProgress();
    double timelineLength() const { return timelineLength_; }

    // The edit tool bar's commands (0-17) and its zoom.
    void editToolBarClicked(unsigned command);
    void refreshTrackZoomWithOriginalSliderValue(double originalValue, int state, bool needUndoRedo);
    void updateEditToolbarStatus();
    int editToolbarLinkSourceBtnState() const;
    // Re-fits the project's clips to a canvas that changed size (the aspect pop-up).
    void updateProject(const std::shared_ptr<VEProject>& project, QSizeF newSize, QSizeF oldSize);
    // After the project's clips changed: export possible or not, tool bar, panes.
    void projectSourceInfoDidUpdate();
    // Whether a project has something visible to export: a shown clip on a
    // shown track, and a video, picture, sound, text or image clip.
    static bool canExport(const VEProject& project);
    void updateWindowInfo();
    MediaThumbnailPass* thumbnails() const { return thumbnails_; }
    // The first-use guide of a key over the window; the viewer pauses.
    void showGuideWindowWithKey(const QString& key);
    QWidget* guideWindow() const;
    // The bit set of running recorders (1 screen, 2 camera, 4 device, 8 sound), shown by the status item.
    int recodeType() const { return recodeType_; }
    void setRecodeType(int type);
    // What the status item's stop (2) and pause (1) mean for a recorder kind, given the running ones:
    // the recorder to act on (its bit), or 0 for nothing.
    static int statusItemTarget(int kind, int action, int recodeType);

signals:
    // The status item asks the running recorder `recorder` to stop (2) or pause (1); the media
    // bin's record menu asks for one to start (0).
    void recorderRequested(int recorder, int action);

public:
    // ---- Export (EditExportController) ----
    EditExportController& exports() const { return *exports_; }
    void showExportWindow() { exports_->showExportWindow(); }
    void addWindowCoverView() { exports_->addWindowCoverView(); }
    void removeExportCoverView() { exports_->removeExportCoverView(); }
    bool isExporting() const { return exports_->isExporting(); }
    ExportConfigWindow* exportWindow() const { return exports_->exportWindow(); }
    ExportProgressWindow* exportProgressWindow() const { return exports_->exportProgressWindow(); }
    QWidget* coverView() const { return coverView_; }
    // Shows a finished export in the file manager; tests put their own here.
    std::function<void(const QString& path)> revealHandler;

    // ---- The window's panes ----
    QWidget* middleBand() const { return band_; }
    QWidget* viewerPane() const { return viewer_; }
    QWidget* inspectorPane() const { return inspector_; }
    QWidget* panelColumn(int sourceType) const;
    QWidget* panelList(int sourceType) const;
    QWidget* timelinePane() const { return timeline_; }
    PercentageSliderView* scrollBar() const { return scrollBar_; }
    TopBarView* topBar() const { return topBar_; }
    // The window's bar of the application's menus.
    QMenuBar* menuBar() const { return menuBar_; }
    EditToolBar* editToolBar() const { return editToolBar_; }
    // The window's own viewer and timeline views (null while stand-ins are in their places).
    PreviewView* previewView() const;
    TrackManagerView* trackManagerView() const;
    EditTimelinePane* timeline() const { return timelinePane_.get(); }
    EditViewerPane* viewer() const { return viewerPane_.get(); }
    EditInspectorPane* inspector() const { return inspectorPane_; }
    // Puts other panes in the viewer's and the timeline's places and installs the handlers on them.
    void setPanes(std::unique_ptr<EditTimelinePane> timeline, std::unique_ptr<EditViewerPane> viewer);
    // The open inspector, or none.
    void setInspector(EditInspectorPane* inspector) { inspectorPane_ = inspector; }

    // ---- Timeline wiring: a drop (its payload's model, added as sourceViewDragObjectHandle adds it), a clip's
    // effect request and a rubber band; the timeline's other gestures reach the handler blocks directly ----
    void timelineDidDrop(const SourceList* clips, const std::shared_ptr<VETrackItem>& track,
                         const TimelineDragPayload& payload, double time,
                         const std::shared_ptr<VETrackTransition>& slot) override;
    void sourceViewDragObjectHandle(const SourceList& sources, const std::shared_ptr<VETrackItem>& track,
                                    const DragModel& dragModel, double time,
                                    const std::shared_ptr<VETrackTransition>& transition);
    // `effect`: a VETrackTransition for kind 8, a VEAnimation copy for kinds 4-7, a filter for
    // kinds 1-2 (operations 1, 2, 5), a strength for operation 6.
    struct Effect {
        std::shared_ptr<VETrackTransition> transition;
        std::shared_ptr<VEAnimation> animation;
        std::shared_ptr<VEFilterSource> filter;
        std::optional<double> value;
    };
    void sourceViewEffectHandle(const std::shared_ptr<VESource>& source, const Effect& effect, int kind,
                                int operation, int state);
    void boxToChooseDrag(int state);
    // Shared transition halves the timeline found without their partner are cleared.
    void clearStrayTransitionHalves(const std::vector<VEStrayTransitionHalf>& halves);
    void restorePreviewEditModel();
    void previewViewPlay();
    void previewViewPause();
    // The controller's selection from the timeline's multi-selection.
    void updateSelectSource();
    std::shared_ptr<VESource> rippleSource() const { return rippleSource_; }

    // ---- Tracks and marks ----
    void addTracks(const TrackList& tracks, bool isUndoRedo);
    void deleteTracks(const TrackList& tracks, bool isUndoRedo);
    // 4 lock, 8 hide (value true hides), 16 mute.
    void trackItemInfoChange(const std::shared_ptr<VETrackItem>& track, int type, bool value);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& track);
    void trackAutoFit(bool isUndoRedo);
    void trackDetailed();
    // Leaves at least one audio and two video tracks.
    void removeEmptyTrack();
    void updateTrackSourceLinkWithSources(const SourceList& sources);
    void addTrackMark();
    // Opens the marker editor on the marker (Delete is an undo step, Save writes the markers file).
    void editTrackMark(const std::shared_ptr<TrackMark>& mark);
    TrackMarkEditWindow* trackmarkEditWindow() const;
    void addSourceLink(const SourceList& sources);

    // ---- Adding, deleting, splitting, moving, trimming, the clipboard (EditTimelineController) ----
    EditTimelineController& timelineEdits() const { return *timelineEdits_; }
    void addSoundWithPath(const QString& filePath, const QString& fileName, const std::shared_ptr<VETrackItem>& track,
                          double startTime);
    void addTextSource(const TextDragModel& model, const std::shared_ptr<VETrackItem>& track, double startTime);
    void addStickerSource(const StickerDragModel& model, const std::shared_ptr<VETrackItem>& track, double startTime);
    void addMaskSource(const MaskFilterDragModel& model, const std::shared_ptr<VESource>& source,
                       const std::shared_ptr<VETrackItem>& track, double startTime);
    void addSources(const SourceList& sources, bool isUndoRedo) { timelineEdits_->addSources(sources, isUndoRedo); }
    void updateAddSources(const SourceList& sources) { timelineEdits_->updateAddSources(sources); }
    void deleteSources(SourceList sources, bool isUndoRedo);
    void deleteRippleSource(const std::shared_ptr<VESource>& gap, bool isUndoRedo);
    void rippleDeleteWithSource(const std::shared_ptr<VESource>& source);
    void cutSource(const std::shared_ptr<VESource>& source, double time) { timelineEdits_->cutSource(source, time); }
    void changeTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t type,
                               int64_t locationType);
    void shortcutsShear() { timelineEdits_->shortcutsShear(); }
    void shortcutsCopy() { timelineEdits_->shortcutsCopy(); }
    void shortcutsPaste(const SourceList& sources, double startTime, int64_t trackIndex);
    void separateVideoSource(const std::shared_ptr<VESource>& source) { timelineEdits_->separateVideoSource(source); }
    // A dropped or added file: a stock item waits for its download and is added from the project's copy.
    void addFileDragModel(const FileDragModel& file, const std::shared_ptr<VETrackItem>& track, double startTime);
    // After a media file: once per project, for its first video clip, the
    // offer to take the clip's frame size and rate (one undo step with its fit).
    void addSourceFinish(const std::shared_ptr<VESource>& source);
    void removeImportAlertWindow();
    ImportMediaAlertWindow* importAlertWindow() const;
    static double validFPS(double fps);
    // The last add's failure text shown by the toast, for tests.
    QString lastToast() const { return lastToast_; }

    const SourceList& pasteSources() const { return timelineEdits_->pasteSources(); }

    // ---- Gestures on the viewer: live changes, one undo step at the end (state 3) ----
    // Speed (512) and volume (1024) pop-overs.
    void sourceInfoChange(const std::shared_ptr<VESource>& source, int64_t kind, int64_t state, double value);
    // The viewer's volume pop-over on a clip with volume keyframes: stores the
    // keyframe at the playhead, one undo step.
    void sourceVolumeKeyframeChange(const std::shared_ptr<VESource>& source,
                                    const std::shared_ptr<VEKeyFramesPoint>& point);
    void sourceInOutChange(const std::shared_ptr<VESource>& source, const std::shared_ptr<VESource>& beginSource,
                           int64_t state, double inTime, double outTime);
    void previewViewSourceTransform(const std::shared_ptr<VESource>& source,
                                    const std::shared_ptr<VESource>& originSource, int64_t state);
    void previewViewCropChange(const std::shared_ptr<VESource>& source, const std::shared_ptr<VECropFilter>& originCrop,
                               const std::shared_ptr<VECropFilter>& crop, int64_t state);
    void projectVolumeChange(double beginValue, double value, int64_t state);

    // ---- Full screen ----
    void toggleFullScreen();
    void enterFullScreenPreviewMode();
    void exitFullScreenPreviewMode();

    // ---- Editor events (EditViewControllerEvents.cpp) ----
    // The editing clock runs while the window is main and not in the Dock.
    void windowDidBecomeMain();
    void windowDidResignMain();
    void windowDidMiniaturize();
    void windowDidDeminiaturize();
    // Any window: only the editor's own closing tears the editor down; only its resize lays out again.
    void windowWillClose(QWidget* window);
    void windowDidResizeNotification(QWidget* window);
    // "ThirdSourceDownloadFinishNoti": places the one waiting stock item of the file ("filePath").
    void thirdSourceDownloadFinishNoti(const QVariantMap& object);
    // "FileNotExistsNoti": the selected clip's file flag, then the viewer redraws.
    void fileStateDidUpdate(const QVariantMap& object);
    void didConnectToClient(const std::shared_ptr<AirDevice>& device);
    void didDisconnectToClient();
    // The last audio track and the last two video tracks stay.
    bool isTrackItemCanDelete(const std::shared_ptr<VETrackItem>& track) const;

    // ---- Action state ----
    const QDateTime& beginEditDate() const { return beginEditDate_; }
    void setBeginEditDate(const QDateTime& date) { beginEditDate_ = date; }
    std::shared_ptr<AirDevice> airDevice() const { return airDevice_; }
    // Stock items dropped before their download finished: "filePath", "dragModel" (a FileDragModel's info),
    // "trackItem" (a track), "subType", "startTime" ("%f" seconds).
    QVariantList& waitingAddSources() { return waitingAddSources_; }
    // What the place of a waiting item does once its file is there; the editor's add by default.
    std::function<void(const QVariantMap& entry, double startTime)> waitingSourcePlacer;
    double staticEditValue() const { return inspectorEdits_->staticEditValue(); }
    QPointF staticEditPoint() const { return inspectorEdits_->staticEditPoint(); }
    QRectF staticEditRect() const { return inspectorEdits_->staticEditRect(); }
    const QVariantMap& staticEditDict() const { return inspectorEdits_->staticEditDict(); }
    bool actionAutoPlay() const { return actionAutoPlay_; }
    void setActionAutoPlay(bool value) { actionAutoPlay_ = value; }
    double audioStartTime() const { return recording_->audioStartTime(); }
    double audioStartVolume() const { return recording_->audioStartVolume(); }

    // ---- Media bin and import (EditMediaController) ----
    // The bin's delegate; the reports others name on the controller hand on to it.
    EditMediaController& media() const { return *media_; }
    using Sources = MediaListViewDelegate::Sources;
    void mediaListViewDidImportFiles(MediaListView* view, const QList<QUrl>& urls);
    void createMediaSourceFromPath(const QString& path, const std::shared_ptr<TLFolder>& folder);
    QWidget* importProgressWindow() const { return media_->importProgressWindow(); }
    ImportBigImagesController* bigImgWindowVC() const { return media_->bigImgWindowVC(); }
    void mediaFolderViewDidSelectFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder);
    void mediaFolderViewDidDeleteFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder);
    void mediaListViewDidDeleteMediaSources(MediaListView* view, const Sources& items, bool needUndo,
                                            bool deleteProjectSource);
    void mediaFolderViewDidDragMediaSource(MediaFolderView* view, const std::shared_ptr<TLMediaSource>& dragged,
                                           const std::shared_ptr<TLFolder>& folder);
    bool mediaListViewCanReloadData(MediaListView* view) { return media_->mediaListViewCanReloadData(view); }
    void mediaListViewDidChooseRecordWithType(MediaListView* view, int type, const MediaRecordDevice& device);
    bool mediaListViewShouldShowAddBtn(MediaListView* view, const std::shared_ptr<TLMediaSource>& item);
    void mediaListViewDidAddSourceToProject(MediaListView* view, const FileDragModel& model, double time);
    void mediaListViewDidAddSourceAtHead(MediaListView* view, const FileDragModel& model);
    void mediaListViewDidReconnect(MediaListView* view, const QString& oldPath, const QString& newPath);
    void mediaListViewDidReloadMediaSourceInfo(MediaListView* view, const std::shared_ptr<TLMediaSource>& item,
                                               const QString& originalFilePath);
    // The media bin views the editor works with (none until the side panel hosts them).
    void setMediaViews(MediaFolderView* folders, MediaListView* list);
    MediaFolderView* mediaFolderView() const { return mediaFolderView_; }
    MediaListView* mediaListView() const { return mediaListView_; }
    // The Resources and Effects panes, made on the first switch to their tab.
    LibrarySourceView* librarySourceView() const { return librarySourceView_; }
    LibrarySourceListView* librarySourceListView() const { return librarySourceListView_; }
    EffectTypeView* effectTypeView() const { return effectTypeView_; }
    EffectListView* effectListView() const { return effectListView_; }
    // The resource type column's choice: the viewer leaves any preview and the list shows that type.
    void librarySourceViewDidSelectListType(LibrarySourceView* view, quint64 type) override;
    // The effect kind column's choice.
    void effectKindChosen(quint64 kind);
    // What the Resources and Effects lists ask and report (EditLibraryReports.cpp).
    EditLibraryReports* libraryReports();
    // The large level meter over the timeline's right edge, while shown.
    void addAudioTableView();
    void removeAudioTableView();
    QWidget* audioTableView() const { return audioTableView_; }
    // Empties the large level meter when shown and the tool bar's small one.
    void resetLevelMeters();
    std::vector<std::shared_ptr<TLMediaSource>>& needFetchMediaSources() { return media_->needFetchMediaSources(); }
    const std::vector<std::shared_ptr<TLMediaSource>>& importedBigImgFiles() const
    {
        return media_->importedBigImgFiles();
    }

    // ---- Inspector edits (EditInspectorController) ----
    EditInspectorController& inspectorEdits() const { return *inspectorEdits_; }

    // ---- Recordings and devices (EditRecordingController) ----
    EditRecordingController& recording() const { return *recording_; }
    void screenRecord() { recording_->screenRecord(); }
    void cameraRecord() { recording_->cameraRecord(); }
    void audioRecord() { recording_->audioRecord(); }
    void deviceRecord(const MediaRecordDevice& device) { recording_->deviceRecord(device); }
    void recordiOSAction(QAction* item) { recording_->recordiOSAction(item); }
    void reloadDevicesMenu() { recording_->reloadDevicesMenu(); }
    const QList<CaptureDevice>& devices() const { return recording_->devices(); }
    ScreenRecorderWindow* screenRecordWindow() const { return recording_->screenRecordWindow(); }
    AudioRecorderWindow* audioRecordWindow() const { return recording_->audioRecordWindow(); }
    QWidget* deviceRecordWindow() const { return recording_->deviceRecordWindow(); }

    // ---- Menu commands and keyboard shortcuts (EditViewControllerCommands.cpp) ----
    // Whether the editor handles a menu command ("file_saveAction:" ...) now. Nothing is
    // handled while an export runs.
    bool respondsToSelector(const QString& command) const;
    // Runs the command when it is handled now; false when it is not.
    bool performCommand(const QString& command, const QVariant& sender = {});
    // A key released over the editor window; false lets it go on (typing, an export). Releases
    // that a held key repeats do nothing.
    bool self_keyUp(QKeyEvent* event);
    // Saves in place once the project has its package, else asks where first; Save As always asks
    // and goes on as a new project.
    void file_saveAction();
    void file_saveAsAction();
    // Saves into the package at `path` (".tvpj" added); false when the name cannot name a package
    // or the pack failed (reported, and nothing of the project changed).
    bool saveToPackagePath(QString path, bool asNewProject);
    // Renames the project and its index record; the refusal's message, or empty when done or
    // when the name is empty (nothing changes then).
    QString renameProject(const QString& name);
    // The project settings window's Done: a new aspect or resolution re-places every clip on the
    // new canvas; a frame rate alone re-places none.
    void projectSettingDidFinish(int64_t aspectType, int64_t resolutionType);
    // Brings the projects window forward; by default the application's own window.
    std::function<void()> projectsWindowOpener;

private:
    struct Command;
    std::shared_ptr<VETrackItem> selectedTrack() const;
    void project_screenCaptureAction();
    bool savePackage();
    void installKeyMonitor();

private:
    // No clip, annotation or filter left.
    static bool projectIsEmpty(const VEProject& project);
    void buildViews();
    void loadTopViews();
    void addTrackMamagerView();
    void addNotification();
    void observeRewriteFailures();
    void initAirplay();
    void addTavloStatusBar();
    void loadEditViews();
    void addBottomSliderView();
    // The two lines above the edit tool bar and above the timeline that change its height.
    void addAdjustLineView();
    void openSidePanel(int type, bool clicked);
    void changeAspect(qint64 type);
    void switchInspector(bool open);
    void deleteCommand();
    void backgroundCommand();
    void zoomCommand(double step);
    void afterEdit();
    void installTimelineHandlers();
    void installViewerHandlers();
    void playheadDragged(double time, int64_t state, bool marker);
    void sourceDidSelected(const std::shared_ptr<VESource>& source);
    void sourceDidDoubleSelected(const std::shared_ptr<VESource>& source);
    void openInspector();
    void keyframePicked(bool doubleClick);
    void seekViewerToPlayhead();
    bool saveIfChanged();
    void recordZoomStep(double zoom, double oldZoom);
    void loadMediaPanes();
    void bindMediaPanes();
    void changeToLibrarySource();
    void changeToEffectSource();
    // The shown list's wide layout, while no inspector stands beside it.
    void setPanelListFullSizeMode(bool fullSize);
    // The canvas, rate, zoom and clip places a frame-size change touches, taken, put back and
    // recorded as one undo step (EditViewControllerMediaSettings.cpp).
    struct CanvasState;
    // Drops the clips that are no longer in the project (an add undone, a delete) from the
    // selection, the current clip, the viewer's and the inspector's, so no edit reaches them.
    void forgetClipsOutOfProject();
    // Lets the engine's panes go of the project before the store touches its folder.
    void releasePanes();
    // Adds the time since the editor was last bound (or saved) to the project's edit time.
    void addEditTime();
    void removePanes();
    bool packOrReport(const std::function<void(bool)>& completion);
    void finish(const std::function<void(bool)>& completion);
    void askToSave(const std::function<void(bool)>& completion);
    void saveAs(const std::function<void(bool)>& completion);

    // The editor window's activation, Dock and size changes reach the event handlers above.
    void installWindowEvents();
    // The editor window among the fields; BaseViewController keeps a window slot of its own.
    using EditViewFields::window_;
    // The features read the fields through their context.
    friend class EditContext;
    // The clip operations end in the controller's own refreshes of the panes, its gap choice
    // and the clips it forgets.
    friend class EditTimelineController;
};
