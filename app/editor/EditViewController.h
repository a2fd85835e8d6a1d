#pragma once
// The controller of the editor window and the one way into the editor: at
// most one editor is open. It opens an editor (after the open one's
// save-or-discard flow), binds a project to the panes, keeps the panes in
// step with the playhead and the selection, carries out the edit tool bar's
// commands and the top bar's switches, decides a quit request, and closes
// through the save-or-discard flow and a teardown that may run any number of
// times.
//
// The viewer and the timeline are the window's own (behind the pane
// interfaces, so tests can put stand-ins there); every gesture on them comes
// back here and becomes an edit through the edit service, with its undo
// step. The side panels and the inspector are plain labelled stand-ins.

#include "editor/EditToolBar.h"
#include "shell/BaseViewController.h"

#include <QDateTime>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EditCloseServices;
class EditorExportParams;
class ExportConfigWindow;
class ExportItem;
class ExportProgressWindow;
class EditWindow;
struct EditDragModel;
class EditInspectorPane;
class ImportMediaAlertWindow;
class VEAnimation;
class VEAspectRatio;
class VEFilterSource;
class EditTimelinePane;
class EditViewerPane;
class FullScreenPreviewWindow;
class PreviewView;
class PreviewViewDelegate;
class VEUndoRedoReplay;
class TrackManagerView;
class VEKeyFramesPoint;
class VETrackTransition;
struct TrackMark;
class ImportBigImagesController;
class MediaThumbnailPass;
class PercentageSliderView;
class QWidget;
class TopBarView;
class VEProject;
class VESource;
class VETrackItem;

class EditViewController : public BaseViewController {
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
    // The status item asks the running recorder `recorder` to stop (2) or pause (1).
    void recorderRequested(int recorder, int action);

public:
    // ---- Export ----
    // Opens the export dialog over a dimming cover (nothing when the project
    // has nothing to export).
    void showExportWindow();
    // Exports a copy of the project with the preset; `completion` gets true
    // after the file is written, false after a cancel or a failure.
    void beginExportWithParams(const std::shared_ptr<EditorExportParams>& params, bool isTest,
                               std::function<void(bool)> completion);
    void addWindowCoverView();
    void removeExportCoverView();
    // The editing-time bucket of the first export's usage event ("" for none).
    static QString validTrackDurationWithTime(double seconds);
    // Runs the next export of the test queue.
    void testExport();
    bool isExporting() const { return isExporting_; }
    ExportConfigWindow* exportWindow() const;
    ExportProgressWindow* exportProgressWindow() const;
    QWidget* coverView() const { return coverView_; }
    // Shows a finished export in the file manager; tests put their own here.
    std::function<void(const QString& path)> revealHandler;

public:
    // After an import that left pictures too large to import: the notice over
    // the window (unless the user asked not to be reminded), then `addItems`
    // adds the waiting items; without the notice they are added at once.
    void showImportBigImagesNotice(std::function<void()> addItems);
    ImportBigImagesController* bigImgWindowVC() const;

    QWidget* middleBand() const { return band_; }
    QWidget* viewerPane() const { return viewer_; }
    QWidget* inspectorPane() const { return inspector_; }
    QWidget* panelColumn(int sourceType) const;
    QWidget* panelList(int sourceType) const;
    QWidget* timelinePane() const { return timeline_; }
    PercentageSliderView* scrollBar() const { return scrollBar_; }
    TopBarView* topBar() const { return topBar_; }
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

    // ---- Timeline wiring ----
    // What the timeline reports for a drop, a clip's effect request and a
    // rubber band; its other gestures reach the handler blocks directly.
    void sourceViewDragObjectHandle(const SourceList& sources, const std::shared_ptr<VETrackItem>& track,
                                    const EditDragModel& dragModel, double time,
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
    void addSourceLink(const SourceList& sources);

    // ---- Adding, deleting, splitting, moving, trimming ----
    // Clip roles: 0 video, 1 image, 2 GIF, 5 sound.
    void addSourceFilePath(const QString& filePath, int subType, const std::shared_ptr<VETrackItem>& track,
                           double startTime);
    void addSoundWithPath(const QString& filePath, const QString& fileName, const std::shared_ptr<VETrackItem>& track,
                          double startTime);
    void addMosicSource();
    void addTextSource(const EditDragModel& model, const std::shared_ptr<VETrackItem>& track, double startTime);
    void addStickerSource(const EditDragModel& model, const std::shared_ptr<VETrackItem>& track, double startTime);
    void addAnimation(const EditDragModel& model, const std::shared_ptr<VESource>& source);
    // A filter (or mask, `mask`) on the clip, or a filter clip when there is none.
    void addFilterSource(const EditDragModel& model, const std::shared_ptr<VESource>& source,
                         const std::shared_ptr<VETrackItem>& track, double startTime, bool mask);
    void addSources(const SourceList& sources, bool isUndoRedo);
    void updateAddSources(const SourceList& sources);
    void deleteSources(const SourceList& sources, bool isUndoRedo);
    void deleteRippleSource(const std::shared_ptr<VESource>& gap, bool isUndoRedo);
    void rippleDeleteWithSource(const std::shared_ptr<VESource>& source);
    void cutSource(const std::shared_ptr<VESource>& source, double time);
    void sourceMove(const std::shared_ptr<VESource>& source, const SourceList& multiSources, double startTime,
                    int64_t toTrackIndex, bool isUndoRedo);
    void sourceTrim(const std::shared_ptr<VESource>& source, double startTime, double trimTime, double duration,
                    bool isUndoRedo);
    void changeTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t type,
                               int64_t locationType);
    // After a media file: once per project, for its first video clip, the
    // offer to take the clip's frame size and rate (one undo step with its fit).
    void addSourceFinish(const std::shared_ptr<VESource>& source);
    void removeImportAlertWindow();
    ImportMediaAlertWindow* importAlertWindow() const;
    static double validFPS(double fps);
    // The last add's failure text shown by the toast, for tests.
    QString lastToast() const { return lastToast_; }

    // ---- Clipboard and sound separation ----
    void shortcutsShear();
    void shortcutsCopy();
    void shortcutsPaste(const SourceList& sources, double startTime, int64_t trackIndex);
    const SourceList& pasteSources() const { return pasteSources_; }
    void separateVideoSource(const std::shared_ptr<VESource>& source);
    // Ends when the separation's run ends (the clip added or not).
    std::function<void(bool added)> separationFinished;

    // ---- Full screen ----
    void toggleFullScreen();
    void enterFullScreenPreviewMode();
    void exitFullScreenPreviewMode();

private:
    void buildViews();
    void loadTopViews();
    void addTrackMamagerView();
    void addNotification();
    void initAirplay();
    void addTavloStatusBar();
    // The editors set up and not yet closed; the receiver runs while there is one.
    static int& openEditors();
    void loadEditViews();
    void addBottomSliderView();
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
    void addCompletion(bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>& track,
                       const QString& failureText);
    void showToast(const QString& text);
    void refreshAfterDelete(const SourceList& deleted, const SourceList& passed);
    void seekViewerToPlayhead();
    bool saveIfChanged();
    void recordZoomStep(double zoom, double oldZoom);
    // The canvas, rate, zoom and clip places a frame-size change touches.
    struct CanvasState {
        std::shared_ptr<VEAspectRatio> aspectRatio;
        double fps = 0;
        double zoom = 0;
        std::vector<std::pair<std::shared_ptr<VESource>, QRectF>> frames;
    };
    CanvasState canvasState() const;
    void applyCanvasState(const CanvasState& state);
    void recordCanvasStep(const CanvasState& before, const CanvasState& after);
    void sourceViewMenuWithSource(const std::shared_ptr<VESource>& source, int action);
    void trackViewMenuWithTrackItem(const std::shared_ptr<VETrackItem>& track, const SourceList& sources, int action);
    // Shows a clip operation's change set ("addSources", "changeSources", "removeSources") in the panes.
    void changeSourceState(const std::shared_ptr<VESource>& source, const std::optional<QVariantMap>& changes,
                           bool isRefreshPreview);
    void removeSourceTransitions(const std::shared_ptr<VESource>& source);
    void removeSourceAnimation(const std::shared_ptr<VESource>& source);
    void removeSourceEffects(const std::shared_ptr<VESource>& source);
    void removeAllKeyframeWithSource(const std::shared_ptr<VESource>& source);
    void changeSourcesVisible(const std::shared_ptr<VESource>& clicked);
    // Lets the engine's panes go of the project before the store touches its folder.
    void releasePanes();
    // Adds the time since the editor was last bound (or saved) to the project's edit time.
    void addEditTime();
    void removePanes();
    bool packOrReport(const std::function<void(bool)>& completion);
    void finish(const std::function<void(bool)>& completion);
    void askToSave(const std::function<void(bool)>& completion);
    void saveAs(const std::function<void(bool)>& completion);

    QPointer<EditWindow> window_;
    TopBarView* topBar_ = nullptr;
    QWidget* band_ = nullptr;
    QWidget* viewer_ = nullptr;
    QWidget* inspector_ = nullptr;
    QWidget* panelColumns_[3] = {};
    QWidget* panelLists_[3] = {};
    QWidget* editToolBarContentView_ = nullptr;
    QPointer<EditToolBar> editToolBar_;
    QWidget* timeline_ = nullptr;
    PercentageSliderView* scrollBar_ = nullptr;
    std::unique_ptr<EditTimelinePane> timelinePane_;
    std::unique_ptr<EditViewerPane> viewerPane_;
    EditInspectorPane* inspectorPane_ = nullptr;
    QPointer<FullScreenPreviewWindow> fullScreenWindow_;
    bool actionAutoPlay_ = false;
    QVariantMap savedDictionary_;
    std::unique_ptr<PreviewViewDelegate> viewerReports_;
    // Puts undone and redone clips back into the project before the panes redraw.
    std::unique_ptr<VEUndoRedoReplay> replay_;
    MediaThumbnailPass* thumbnails_ = nullptr;
    QPointer<ImportBigImagesController> bigImgWindowVC_;
    QPointer<QWidget> coverView_;
    QPointer<ExportConfigWindow> exportWindow_;
    QPointer<ExportProgressWindow> progressWindow_;
    std::vector<std::shared_ptr<EditorExportParams>> testExportArrM_;
    bool isExporting_ = false;
    void endExport(bool closeButtonEnabled);
    QPointer<QWidget> guideWindow_;
    int recodeType_ = 0;
    // The player state noted when a playhead or marker drag began (0 none).
    int64_t dragPlayerState_ = 0;
    double undoOldValue_ = 0;
    std::shared_ptr<VESource> rippleSource_;
    SourceList pasteSources_;
    QString lastToast_;
    QPointer<ImportMediaAlertWindow> importAlertWindow_;

    std::shared_ptr<VEProject> project_;
    std::shared_ptr<EditCloseServices> services_;
    std::function<void()> closeHandle_;
    QDateTime beginEditDate_;
    double currentTime_ = 0;
    SourceList selectSources_;
    std::shared_ptr<VESource> currentSource_;
    int sourceType_ = 1;
    bool isExpand_ = false;
    int startHeight_ = 0;
    double timelineLength_ = 0;
    bool deciding_ = false;
    bool needTerminate_ = false;
    bool closed_ = false;
};
