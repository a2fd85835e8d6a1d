#pragma once
// The editor controller's fields, listed once: the window's panes and the
// windows opened from it, the bound project with the playhead and the
// selection, the gesture bookkeeping, the recorder bits, the waiting stock
// items, the monitors and the flags, and last the features (destroyed first,
// while the rest still stands). EditViewController holds them as a
// private base, so its sources use them as its own and its header shows what
// it does; the features reach them through their EditContext.

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AdjustLineView;
class EditCloseServices;
class EditExportController;
class EditInspectorController;
class EditMediaController;
class EditRecordingController;
class EditTimelineController;
class EditInspectorPane;
class EditLibraryReports;
class EditTimelinePane;
class EditToolBar;
class EditViewerPane;
class EditWindow;
class EffectListView;
class EffectTypeView;
class FullScreenPreviewWindow;
class ImportMediaAlertWindow;
class LibrarySourceListView;
class LibrarySourceView;
class MediaFolderView;
class MediaListView;
class MediaThumbnailPass;
class PercentageSliderView;
class PreviewViewDelegate;
class QMenuBar;
class QObject;
class QTimer;
class QWidget;
class TopBarView;
class TrackMarkEditWindow;
class VEProject;
class VESource;
class VEUndoRedoReplay;
class VideoEditsPane;
struct AirDevice;

struct EditViewFields {
    // The key-release monitor and the pause after a menu key (EditViewControllerCommands.cpp).
    QPointer<QObject> keyMonitor_;
    QPointer<QTimer> keyMonitorTimer_;
    bool keyMonitorPaused_ = false;
    QPointer<EditWindow> window_;
    QMenuBar* menuBar_ = nullptr;
    TopBarView* topBar_ = nullptr;
    QWidget* band_ = nullptr;
    QWidget* viewer_ = nullptr;
    QWidget* inspector_ = nullptr;
    QWidget* panelColumns_[3] = {};
    QWidget* panelLists_[3] = {};
    QWidget* editToolBarContentView_ = nullptr;
    QPointer<EditToolBar> editToolBar_;
    QWidget* timeline_ = nullptr;
    QPointer<AdjustLineView> topAdjustLineView_;
    QPointer<AdjustLineView> bottomAdjustLineView_;
    PercentageSliderView* scrollBar_ = nullptr;
    std::unique_ptr<EditTimelinePane> timelinePane_;
    std::unique_ptr<EditViewerPane> viewerPane_;
    EditInspectorPane* inspectorPane_ = nullptr;
    QPointer<FullScreenPreviewWindow> fullScreenWindow_;
    bool actionAutoPlay_ = false;
    QVariantMap savedDictionary_;
    std::unique_ptr<PreviewViewDelegate> viewerReports_;
    // The Resources and Effects browsers' delegate (EditLibraryReports.cpp).
    std::shared_ptr<EditLibraryReports> libraryReports_;
    // Puts undone and redone clips back into the project before the panes redraw.
    std::unique_ptr<VEUndoRedoReplay> replay_;
    MediaThumbnailPass* thumbnails_ = nullptr;
    QPointer<QWidget> coverView_;
    QPointer<QWidget> guideWindow_;
    int recodeType_ = 0;
    // The player state noted when a playhead or marker drag began (0 none).
    int64_t dragPlayerState_ = 0;
    double undoOldValue_ = 0;
    // The speed or volume a pop-over gesture began with.
    double gestureBeginValue_ = 0;
    std::shared_ptr<VESource> rippleSource_;
    QString lastToast_;
    QPointer<ImportMediaAlertWindow> importAlertWindow_;
    QPointer<TrackMarkEditWindow> trackmarkEditWindow_;
    std::unique_ptr<VideoEditsPane> videoEditsPane_;

    // Editor actions' state.
    std::shared_ptr<AirDevice> airDevice_;
    QVariantList waitingAddSources_;
    // The project's volume when the viewer's volume gesture under way began.
    std::optional<double> volumeBeforeGesture_;
    QPointer<MediaFolderView> mediaFolderView_;
    QPointer<MediaListView> mediaListView_;
    QPointer<QWidget> audioTableView_;
    // Children of the band, which they live as long as.
    LibrarySourceView* librarySourceView_ = nullptr;
    LibrarySourceListView* librarySourceListView_ = nullptr;
    EffectTypeView* effectTypeView_ = nullptr;
    EffectListView* effectListView_ = nullptr;
    QPointer<QTimer> resizeTimer_;
    std::shared_ptr<VEProject> project_;
    std::shared_ptr<EditCloseServices> services_;
    std::function<void()> closeHandle_;
    QDateTime beginEditDate_;
    double currentTime_ = 0;
    std::vector<std::shared_ptr<VESource>> selectSources_;
    std::shared_ptr<VESource> currentSource_;
    int sourceType_ = 1;
    bool isExpand_ = false;
    int startHeight_ = 0;
    double timelineLength_ = 0;
    bool deciding_ = false;
    bool needTerminate_ = false;
    bool closed_ = false;
    std::unique_ptr<EditExportController> exports_;
    std::unique_ptr<EditRecordingController> recording_;
    std::unique_ptr<EditMediaController> media_;
    std::unique_ptr<EditInspectorController> inspectorEdits_;
    std::unique_ptr<EditTimelineController> timelineEdits_;
};
