/*
 * Runs one editor window: builds its views, connects tool bar, timeline, viewer and inspector to
 * the project, and saves, packs or drops the project on closing. Commands arrive through callbacks
 * that the panes and bars are given here, change the project or replay its history, and afterEdit
 * then refreshes what is shown. Closing goes through closeWindowWithComplention, which may ask
 * questions, and ends in close(), which gives back the process-wide objects and schedules
 * deletion. Many callbacks run later than the event that caused them, so they hold a QPointer and
 * test it, often together with closed_.
 */
#include "editor/EditViewController.h"

#include "editor/EditCloseServices.h"
#include "editor/EditGuideAnchors.h"
#include "editor/EditLayout.h"
#include "editor/EditToolBar.h"
#include "editor/EditToolRules.h"
#include "editor/EditWindow.h"
#include "editor/EditorStoreCloseServices.h"
#include "editor/EditInspectorPane.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewerPane.h"
#include "editor/PreviewPane.h"
#include "editor/TrackManagerPane.h"
#include "editor/VideoEditsPane.h"
#include "inspector/VideoEditsView.h"
#include "resources/EffectListView.h"
#include "resources/EffectTypeView.h"
#include "media/MediaFolderView.h"
#include "media/MediaListView.h"
#include "projects/TLFolderManager.h"
#include "editor/ImportBigImagesController.h"
#include "editor/MediaThumbnailPass.h"
#include "editor/TopBarView.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "preview/FullScreenPreviewWindow.h"
#include "projects/ImportMediaAlertWindow.h"
#include "preview/PreviewView.h"
#include "preview/PreviewViewDelegate.h"
#include "timeline/TrackMarkEditWindow.h"
#include "editing/ProjectEditManager.h"
#include "editing/ToolUsage.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoModel.h"
#include "editing/VEUndoRedoReplay.h"
#include "platform/foundation/UserDefaults.h"
#include "projects/ProjectEditorState.h"
#include "shell/APPGuideManager.h"
#include "uikit/AutoResize.h"
#include "uikit/APPGuideTypeView.h"
#include "uikit/AdjustLineView.h"
#include "uikit/SystemColorManager.h"
#include "shell/APPGuideWindow.h"
#include "shell/AppActions.h"
#include "shell/LeftRecordings.h"
#include "shell/MainMenu.h"
#include "shell/ShellServices.h"
#include "shell/TavloStatusBar.h"
#include "shell/TLTrackEventManager.h"
#include "shell/UserConnectWindow.h"
#include "uikit/Localized.h"
#include "uikit/PercentageSliderView.h"
#include "uikit/TimeMarker.h"
#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kScrollBarHeight = 14;
constexpr int kStartTimelineHeight = 300;
// In seconds; the smallest time between two zooms applied while the slider is dragged.
constexpr double kZoomThrottle = 0.1;

// The editor created last and not yet closed. The guarded pointer empties by itself if that editor
// is destroyed.
QPointer<EditViewController>& currentSlot()
{
    static QPointer<EditViewController> slot;
    return slot;
}

// Services put here are taken by editors created afterwards. While it is empty, each editor makes
// its own EditorStoreCloseServices.
std::shared_ptr<EditCloseServices>& defaultServices()
{
    static std::shared_ptr<EditCloseServices> services;
    return services;
}

// A file that cannot be opened gives a null string, which the closing code treats as a mismatch
// with the stored text.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QLabel* standIn(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(uikit::localizedString(name), parent);
    // The object name stays the untranslated text, so looking a view up by name works in each
    // language.
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x30));
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 160));
    label->setPalette(palette);
    return label;
}

void trackSave()
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("Project"),
                                                  QVariantMap{{QStringLiteral("Project"), QStringLiteral("Save")}});
}

// Calls `resized` whenever the watched view changes size, so its contents follow the window.
class ResizeFilter : public QObject {
public:
    // The owner becomes the QObject parent, so the filter is destroyed with the editor and the
    // block's captured pointer does not outlive it.
    ResizeFilter(QObject* owner, std::function<void()> resized) : QObject(owner), resized_(std::move(resized)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            resized_();
        // The base class returns false, so the watched view still handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> resized_;
};

// Calls `moved` whenever a watched view moves or changes size.
class GeometryFilter : public QObject {
public:
    GeometryFilter(QObject* owner, std::function<void()> moved) : QObject(owner), moved_(std::move(moved)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            moved_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved_;
};

// How far a timeline line reaches on each side of the edge it stands on.
constexpr int kAdjustLineReach = 3;

// The newsletter prompt shown once at quit time; the quit after it is answered at once.
void showVEConnectWindow()
{
    TLMediaModel& model = TLMediaModel::model();
    if (!model.connectWindow())
        model.setConnectWindow(UserConnectWindow::window());
    UserConnectWindow* prompt = model.connectWindow();
    prompt->checkAndShow();
    prompt->setCloseHandle([] { TLMediaModel::model().setTerminateReply(1); });
    // The reply is set after one second even if the prompt is still open, so the prompt cannot
    // hold up the quit. Closing it earlier sets the same reply.
    QTimer::singleShot(1000, qApp, [] { TLMediaModel::model().setTerminateReply(1); });
}
// The editors set up and not yet closed; the receiver runs while there is one.
int& openEditorCount()
{
    static int count = 0;
    return count;
}
} // namespace

EditViewController::EditViewController()
{
    services_ = defaultServices();
    if (!services_)
        services_ = std::make_shared<EditorStoreCloseServices>();
    thumbnails_ = new MediaThumbnailPass(this);
    replay_ = std::make_unique<VEUndoRedoReplay>();
    // The sub-controllers work on this editor through an EditContext. They must exist before
    // buildViews, which calls recording_ at its end.
    exports_ = std::make_unique<EditExportController>(EditContext(*this));
    recording_ = std::make_unique<EditRecordingController>(EditContext(*this));
    media_ = std::make_unique<EditMediaController>(EditContext(*this));
    inspectorEdits_ = std::make_unique<EditInspectorController>(EditContext(*this));
    timelineEdits_ = std::make_unique<EditTimelineController>(EditContext(*this));
    buildViews();
    // From here on the quit handler and the AirPlay callbacks find this editor; one opened earlier
    // is no longer the current one.
    currentSlot() = this;
    // The open editor decides the quit request; the start window takes it back when the editor closes.
    TLMediaModel::model().setTerminateReply(0);
    TLMediaModel::model().setTerminateReplyHandle(&EditViewController::terminateReplyHandle);
}

EditViewController::~EditViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    media_->releaseFetch();
    // An editor that went through close() has already been counted out. This covers one that is
    // destroyed without it, so the receiver still stops with the last editor.
    if (!closed_ && --openEditorCount() == 0)
        AKAirplayManager::manager().stopAirPlay();
    if (currentSlot() == this)
        currentSlot() = nullptr;
    removePanes();
    // The tool bar is shared by the process and must leave before the window is deleted, or it
    // would be deleted as a child. If another editor has taken it by now, it is left where it is.
    if (editToolBar_ && editToolBar_->parentWidget() == editToolBarContentView_) {
        editToolBar_->hide();
        editToolBar_->setParent(nullptr);
    }
    delete window_;
}

void EditViewController::installAsShellEditor()
{
    // The factory hands out just the window. The controller made here stays alive until close()
    // schedules its deletion.
    EditorLink::setFactory([]() -> EditorWindow* { return (new EditViewController)->editWindow(); });
}

void EditViewController::setDefaultCloseServices(std::shared_ptr<EditCloseServices> services)
{
    defaultServices() = std::move(services);
}

EditWindow* EditViewController::editWindow() const
{
    return window_;
}

EditViewController* EditViewController::currentEditViewController()
{
    return currentSlot();
}

bool EditViewController::editComplention(std::function<void(EditViewController*)> completion)
{
    installAsShellEditor();
    // Read before the call below, which may open an editor: the result tells whether there was
    // none beforehand.
    const bool none = EditorLink::currentEditViewController() == nullptr;
    EditorLink::editComplention([completion](EditorWindow* editor) {
        auto* window = qobject_cast<EditWindow*>(editor);
        if (completion && window)
            completion(window->controller());
    });
    return none;
}

void EditViewController::buildViews()
{
    window_ = new EditWindow(this);
    setWindow(window_);
    auto* central = new QWidget(window_);
    auto* outer = new QVBoxLayout(window_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The application's menus, under the title bar: their shortcuts act while this window
    // has focus, the start window being hidden then.
    menuBar_ = MainMenu::menu().makeMenuBar(window_);
    QPalette look = menuBar_->palette();
    look.setColor(QPalette::Window, SystemColorManager::systemColorManager().mainBackgroundColor());
    menuBar_->setPalette(look);
    outer->addWidget(menuBar_);
    outer->addWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topBar_ = new TopBarView(central);
    column->addWidget(topBar_);

    band_ = new QWidget(central);
    band_->setObjectName(QStringLiteral("infoContendView"));
    const char* panelNames[3][2] = {{"Media folders", "Media"}, {"Resource types", "Resources"},
                                    {"Effect types", "Effects"}};
    // Labels hold the places of the three side panels until real views exist; loadMediaPanes
    // replaces the first pair.
    for (int i = 0; i < 3; ++i) {
        panelColumns_[i] = standIn(QString::fromLatin1(panelNames[i][0]), band_);
        panelLists_[i] = standIn(QString::fromLatin1(panelNames[i][1]), band_);
        panelColumns_[i]->hide();
        panelLists_[i]->hide();
    }
    viewer_ = new QWidget(band_);
    viewer_->setObjectName(QStringLiteral("Viewer"));
    inspector_ = new QWidget(band_);
    inspector_->setObjectName(QStringLiteral("Inspector"));
    // The inspector's content is in no layout, so this filter makes it fill the frame. The test
    // covers the time while the inspector is closed and has no pane.
    inspector_->installEventFilter(new ResizeFilter(this, [this] {
        if (videoEditsPane_ && videoEditsPane_->view())
            videoEditsPane_->view()->setGeometry(inspector_->rect());
    }));
    inspector_->hide();
    // The columns in the band are placed by hand, so each new band size has to work them out
    // again.
    band_->installEventFilter(new ResizeFilter(this, [this] { refreshContendViewUI(); }));
    column->addWidget(band_, 1);

    editToolBarContentView_ = new QWidget(central);
    editToolBarContentView_->setObjectName(QStringLiteral("editToolBarContentView"));
    editToolBarContentView_->setFixedHeight(EditToolBar::kHeight);
    column->addWidget(editToolBarContentView_);
    timeline_ = new QWidget(central);
    timeline_->setObjectName(QStringLiteral("Timeline"));
    // The timeline keeps a fixed height that the adjust lines change, and the band, the one item
    // with a stretch, takes up the rest of the window.
    timeline_->setFixedHeight(kStartTimelineHeight);
    column->addWidget(timeline_);
    scrollBar_ = new PercentageSliderView(central);
    scrollBar_->setFixedHeight(kScrollBarHeight);
    column->addWidget(scrollBar_);

    // Narrow enough for a laptop, wide enough that no column of the band goes below zero.
    window_->setMinimumSize(EditLayout::kMinimumBandWidth + 100,
                            TopBarView::kHeight + EditToolBar::kHeight + EditLayout::kMaximumTimelineHeight +
                                kScrollBarHeight + 200);
    // Frameless: the whole window is its own, title bar included.
    uikit::placeOnScreen(window_, QSize(1280, 860));

    // The order counts: the top bar's callbacks come first, then the panes, because loadEditViews
    // reads the timeline's zoom. The adjust lines come after the views whose edges they stand on.
    loadTopViews();
    addTrackMamagerView();
    loadEditViews();
    addBottomSliderView();
    addAdjustLineView();
    setSourceType(sourceType_);
    addNotification();
    initAirplay();
    addTavloStatusBar();
    installWindowEvents();
    recording_->registerDeviceNotifications();
}

// Each editor raises the count, including those that return early here, and lowers it once on
// closing. The first one starts the receiver and the last one to go stops it.
void EditViewController::initAirplay()
{
    // Once per process, so that phones find the computer while any editor is open.
    if (openEditorCount()++ > 0)
        return;
    const QString name = QStringLiteral("%1 (%2)").arg(QCoreApplication::applicationName(), QSysInfo::machineHostName());
    // Senders reach the editor in front, whose menus offer them.
    AKAirplayManager::manager().setConnectionHander([](const std::shared_ptr<AirDevice>& device) {
        if (EditViewController* editor = currentEditViewController())
            device ? editor->didConnectToClient(device) : editor->didDisconnectToClient();
    });
    AKAirplayManager::manager().startAirPlayForSize(1920, 1080, name);
}

// The blocks registered here name this editor as their owner, so close() or the destructor drops
// them in one call. They still test the guarded pointer before using the editor.
void EditViewController::addNotification()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    QPointer<EditViewController> self(this);
    // The inspector renamed the project.
    center.addObserver(
        QStringLiteral("TLProjectInfoDidUpdateNoti"),
        [self](const foundation::Notification&) {
            if (self)
                self->updateWindowInfo();
        },
        nullptr, this);
    // An undone or redone step: the panes show the project as it is now.
    center.addObserver(
        VEUndoRedoManager::kUndoRedoNotification,
        [self](const foundation::Notification& note) {
            if (!self || !self->project_ || self->closed_)
                return;
            // The model tells which kind of step was replayed, so the media views reload for just
            // the steps that touch them. A notification without a model still gets the general
            // refresh below.
            if (const auto model = note.objectAs<VEUndoRedoModel>()) {
                self->inspectorEdits_->replayTrackTransitionStep(*model);
                // Media items put back or taken out again (or renamed) by the history: the bin
                // shows the media list as it now is.
                if (model->undoRedoModelType == 3 && model->undoRedoModelProjectHandleType == 2 && self->mediaListView_)
                    self->mediaListView_->reloadData();
                // A folder put back or taken away again: the folder column and the bin as they now are.
                if (model->undoRedoModelType == 3 && model->undoRedoModelProjectHandleType == 8) {
                    if (self->mediaFolderView_)
                        self->mediaFolderView_->reloadData();
                    if (self->mediaListView_)
                        self->mediaListView_->reloadData();
                }
            }
            self->afterEdit();
            // The replay (observing before this) has changed the project: its working folder is
            // rewritten as after any edit; some steps set the clips' values without the edit service.
            self->project_->save(true);
        },
        nullptr, this);
    // The start has gone through what a killed run left: recordings made for this project come in.
    center.addObserver(
        shell::LeftRecordings::kFoundNotification,
        [self](const foundation::Notification&) {
            if (self)
                self->recording().importWaitingRecordings();
        },
        nullptr, this);
    observeRewriteFailures();
    center.addObserver(
        QStringLiteral("FileNotExistsNoti"),
        [self](const foundation::Notification& note) {
            if (self)
                self->fileStateDidUpdate(note.objectMap());
        },
        nullptr, this);
    center.addObserver(
        QStringLiteral("ThirdSourceDownloadFinishNoti"),
        [self](const foundation::Notification& note) {
            if (self)
                self->thirdSourceDownloadFinishNoti(note.objectMap());
        },
        nullptr, this);
}

// Gives the recorder a status item click is meant for, or 0 when there is none. recodeType holds
// one bit per kind: with 5, action 2 on kind 4 gives 4, while kind 2 gives 0 because its bit is
// not set.
int EditViewController::statusItemTarget(int kind, int action, int recodeType)
{
    if (!(recodeType & kind))
        return 0;
    if (action == 2 && (kind == 1 || kind == 2 || kind == 4 || kind == 8))
        return kind;
    // Only the screen recorder pauses.
    if (action == 1 && kind == 1)
        return kind;
    return 0;
}

void EditViewController::addTavloStatusBar()
{
    QPointer<EditViewController> self(this);
    TavloStatusBar::statusBar().setHander([self](int kind, int action, const QVariant&) {
        // Handled 33 ms later, and recodeType_ is read at that moment, so a recorder whose bit was
        // cleared in the meantime gets no request.
        QTimer::singleShot(1000 / 30, self, [self, kind, action] {
            if (!self)
                return;
            if (const int recorder = statusItemTarget(kind, action, self->recodeType_))
                emit self->recorderRequested(recorder, action);
        });
    });
}

void EditViewController::setRecodeType(int type)
{
    // Kept here for statusItemTarget and passed on to the status bar, so both judge by the same
    // set of recorders.
    recodeType_ = type;
    TavloStatusBar::statusBar().setRecordtype(type);
}

QWidget* EditViewController::guideWindow() const
{
    return guideWindow_;
}

void EditViewController::showGuideWindowWithKey(const QString& key)
{
    if (!window_)
        return;
    APPGuideWindow* guide = APPGuideWindow::guideWindow();
    // The guide window is the process's and may outlive this editor: its anchors are too, and
    // answer for the editor that showed the guide last while it lives.
    static EditGuideAnchors anchors;
    anchors.setEditor(this);
    guide->setGuideDelegate(&anchors);
    QPointer<EditViewController> self(this);
    // Clears the pointer when the guide closes, because switchInspector and close() read it to
    // tell whether a guide is up.
    guide->setCloseHander([self](APPGuideWindow*) {
        if (self)
            self->guideWindow_ = nullptr;
    });
    guide->attachTo(window_);
    guide->show();
    guide->setGuideTypeStr(key);
    guideWindow_ = guide;
    if (viewerPane_ && viewerPane_->playerState() != 2)
        previewViewPause();
}

void EditViewController::addTrackMamagerView()
{
    auto timeline = std::make_unique<TrackManagerPane>(timeline_);
    auto viewer = std::make_unique<PreviewPane>(viewer_);
    // The viewer's widget fills its frame just while the frame is its parent; when another window
    // holds it, a resize here leaves it alone.
    viewer_->installEventFilter(new ResizeFilter(this, [this] {
        if (viewerPane_ && viewerPane_->widget() && viewerPane_->widget()->parentWidget() == viewer_)
            viewerPane_->widget()->setGeometry(viewer_->rect());
    }));
    timeline_->installEventFilter(new ResizeFilter(this, [this] {
        if (TrackManagerView* view = trackManagerView())
            view->setFrame(QRectF(0, 0, timeline_->width(), timeline_->height()));
    }));
    setPanes(std::move(timeline), std::move(viewer));
}

// Takes ownership of a new timeline and viewer, puts their widgets into the window and connects
// their handlers. The handlers are installed before the project is set, so calls made while a pane
// loads the project already reach the editor.
void EditViewController::setPanes(std::unique_ptr<EditTimelinePane> timeline, std::unique_ptr<EditViewerPane> viewer)
{
    // The old player is stopped while its pane still exists; the assignments below destroy both
    // old panes.
    if (viewerPane_)
        viewerPane_->pause();
    timelinePane_ = std::move(timeline);
    viewerPane_ = std::move(viewer);
    if (QWidget* view = viewerPane_ ? viewerPane_->widget() : nullptr) {
        view->setParent(viewer_);
        view->setGeometry(viewer_->rect());
        view->show();
    }
    if (QWidget* view = timelinePane_ ? timelinePane_->widget() : nullptr) {
        view->setParent(timeline_);
        view->setGeometry(timeline_->rect());
        view->show();
    }
    installTimelineHandlers();
    installViewerHandlers();
    // Panes exchanged while a project is open take it over at once. The first panes get theirs
    // later, from setProject.
    if (project_) {
        timelinePane_->setProject(project_);
        viewerPane_->setProject(project_);
    }
}

PreviewView* EditViewController::previewView() const
{
    auto* pane = dynamic_cast<PreviewPane*>(viewerPane_.get());
    return pane ? pane->view() : nullptr;
}

TrackManagerView* EditViewController::trackManagerView() const
{
    auto* pane = dynamic_cast<TrackManagerPane*>(timelinePane_.get());
    return pane ? pane->view() : nullptr;
}

void EditViewController::loadEditViews()
{
    // Takes the shared bar into this window. Another editor that still shows it loses it here, and
    // the callbacks set below replace that editor's.
    editToolBar_ = EditToolBar::toolBar();
    editToolBar_->setParent(editToolBarContentView_);
    editToolBar_->setGeometry(0, 0, editToolBarContentView_->width(), EditToolBar::kHeight);
    // The parent test keeps this editor from resizing the bar once another one has taken it.
    editToolBarContentView_->installEventFilter(new ResizeFilter(this, [this] {
        if (editToolBar_ && editToolBar_->parentWidget() == editToolBarContentView_)
            editToolBar_->setGeometry(0, 0, editToolBarContentView_->width(), EditToolBar::kHeight);
    }));
    editToolBar_->show();
    QPointer<EditViewController> self(this);
    editToolBar_->sliderHandle = [self](double, double startValue, int state) {
        if (!self)
            return;
        // The release skips the throttle below, so the final value is applied even when the last
        // drag report was dropped.
        if (state == 2) {
            self->refreshTrackZoomWithOriginalSliderValue(startValue, 3, true);
            return;
        }
        // Drags apply at most ten zooms a second; the release records the one undo step.
        TimeMarker& marks = TimeMarker::shareTimeMarker();
        const QString key = QStringLiteral("updateKeyframeTimeKey");
        if (marks.timeIntervalSinceLastMark(key) < kZoomThrottle)
            return;
        marks.markWithKey(key);
        self->refreshTrackZoomWithOriginalSliderValue(startValue, 2, false);
    };
    editToolBar_->clickHandle = [self](unsigned command) {
        if (self)
            self->editToolBarClicked(command);
    };
    editToolBar_->setTimeSliderValue(timelinePane_ ? timelinePane_->zoom() : 0.5);
    editToolBar_->setUndoEnabled(VEUndoRedoManager::shareInstance().canUndo());
    editToolBar_->setRedoEnabled(VEUndoRedoManager::shareInstance().canRedo());
    // The shared bar may still carry a clip from earlier use; this sets its buttons to the state
    // for no clip.
    editToolBar_->setSource(nullptr);
    editToolBar_->resetDBValue();
}

void EditViewController::addBottomSliderView()
{
    scrollBar_->setProgress(0);
    scrollBar_->setPercentOfPage(0.5);
    QPointer<EditViewController> self(this);
    scrollBar_->setHandle([self](int state, double progress) {
        if (!self || !self->project_ || !self->timelinePane_)
            return;
        // The bar's progress is a share of the project's length: 0.25 of a 40 s project scrolls to
        // 10 s.
        self->timelinePane_->scrollToTime(self->project_->duration() * progress, state);
        if (self->viewerPane_->playerState() != 2)
            self->previewViewPause();
    });
}

void EditViewController::loadTopViews()
{
    topBar_->setSourceType(1);
    QPointer<EditViewController> self(this);
    // The panel is switched in a later turn of the event loop, after the click has been handled.
    // The editor may be gone by then, so the block tests again.
    topBar_->sourceHander = [self](int type, bool clicked) {
        QTimer::singleShot(0, self, [self, type, clicked] {
            if (self)
                self->openSidePanel(type, clicked);
        });
    };
    topBar_->chooseRatioTypeHandle = [] {};
    topBar_->aspectHander = [self](qint64 type) {
        trackTool("Aspect Ratio");
        QTimer::singleShot(0, self, [self, type] {
            if (self)
                self->changeAspect(type);
        });
    };
    topBar_->setIsExpand(false);
    topBar_->checkHander = [self](bool on) {
        if (self)
            self->switchInspector(on);
    };
    topBar_->exportHander = [self] {
        QTimer::singleShot(0, self, [self] {
            if (!self || !self->viewerPane_)
                return;
            if (self->viewerPane_->playerState() == 1)
                self->viewerPane_->pause();
            // A dimmed button only pauses.
            if (self->topBar_->exportEnabled())
                self->showExportWindow();
        });
    };
}

// Opens one of the three side panels: 1 media, 2 resources, 3 effects. Clicks on the top bar come
// here, and so do commands 8 and 9 of the tool bar and the first opening of a project, which call
// the same handler.
void EditViewController::openSidePanel(int type, bool clicked)
{
    Q_UNUSED(clicked);
    APPGuideManager& guides = APPGuideManager::manager();
    // The resources guide shows the first time this panel opens; saving its key keeps it from
    // showing again.
    if (type == 2 && !guides.guideForKey(QStringLiteral("Edit_ResourcesKey"))) {
        showGuideWindowWithKey(QStringLiteral("Edit_ResourcesKey"));
        guides.saveGuideForKey(QStringLiteral("Edit_ResourcesKey"));
    }
    // The effects panel shows no guide window here; its key is just marked as seen.
    if (type == 3 && !guides.guideForKey(QStringLiteral("Edit_EffectKey")))
        guides.saveGuideForKey(QStringLiteral("Edit_EffectKey"));
    setSourceType(type);
    // The Effects tab opens on its transitions until the user has chosen a kind.
    if (type == 3 && effectTypeView_ && effectListView_ && effectListView_->effectViewType() == 0) {
        effectTypeView_->setEffectViewType(2);
        if (effectTypeView_->effectSelectHandle)
            effectTypeView_->effectSelectHandle(2);
    }
    if (project_) {
        QPointer<EditViewController> self(this);
        // Opening a panel changes the viewer's size, so the seek to the playhead waits 150 ms for
        // the new layout.
        QTimer::singleShot(150, this, [self] {
            if (self)
                self->seekViewerToPlayhead();
        });
    }
}

void EditViewController::changeAspect(qint64 type)
{
    if (!project_ || !project_->aspectRatio())
        return;
    {
        // The render thread reads the shape and the clips' frames together.
        VEProject::EditLock lock(*project_);
        // The old size has to be read before the ratio changes, because moving the clips needs the
        // canvas from before and after.
        const QSizeF old = project_->videoSize();
        project_->aspectRatio()->setAspectRatioType(type);
        project_->aspectRatio()->setIsCustomVideoSize(type == TopBarView::kCustom);
        updateProject(project_, project_->videoSize(), old);
    }
    // The viewer fits the new shape into its pane.
    project_->setScale(0);
    viewerPane_->setProject(project_);
    seekViewerToPlayhead();
}

void EditViewController::switchInspector(bool open)
{
    // The inspector stays as it is while a guide is over the window.
    if (guideWindow_ && guideWindow_->isVisible()) {
        // Sets the switch back to where it stood before the click, since the request is refused.
        topBar_->setIsExpand(!open);
        return;
    }
    APPGuideManager& guides = APPGuideManager::manager();
    if (!guides.guideForKey(QStringLiteral("Edit_ViewerKey"))) {
        showGuideWindowWithKey(QStringLiteral("Edit_ViewerKey"));
        guides.saveGuideForKey(QStringLiteral("Edit_ViewerKey"));
    }
    previewViewPause();
    // The background button is lit along with an open inspector, so closing the inspector puts it
    // out.
    if (!open && editToolBar_)
        editToolBar_->setOperation(11, 0);
    setIsExpand(open);
    QPointer<EditViewController> self(this);
    // The viewer has a new width once the inspector opens or closes; the picture is fetched again
    // a turn later, after the layout.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->seekViewerToPlayhead();
    });
    ProjectEditManager::projectEditManager().setInspectoscopeOpen(open);
}

// Panel types count from 1 while the arrays count from 0. Any other type gives null, which
// refreshContendViewUI relies on.
QWidget* EditViewController::panelColumn(int type) const
{
    return type >= 1 && type <= 3 ? panelColumns_[type - 1] : nullptr;
}

QWidget* EditViewController::panelList(int type) const
{
    return type >= 1 && type <= 3 ? panelLists_[type - 1] : nullptr;
}

// Loads a project into the panes and bars, which must exist by now. A null project returns early,
// after becoming the current one; the panes are emptied by releasePanes or removePanes instead.
void EditViewController::setProject(const std::shared_ptr<VEProject>& project)
{
    project_ = project;
    VEProjectManager::defaultManager()->setCurrentProject(project);
    beginEditDate_ = QDateTime::currentDateTimeUtc();
    if (!project)
        return;
    // Media information and file paths are brought up to date before any pane reads the clips.
    ProjectEditorState::load_MediaSourceInfo(*project);
    ProjectEditorState::refreshSourcePathInfo(*project);
    // Holds the playhead and zoom that closeWindowWithComplention stored. Without it the project's
    // own time is used and the timeline is fitted to the whole project.
    const std::optional<EditorInfo> info = ProjectEditorState::of(*project).editorInfo;
    setCurrentTime(info ? info->projectCurrentTime : project->currentTime());
    updateWindowInfo();
    // The "Media" panel opens in a later turn, as a click on it would.
    if (topBar_->sourceHander)
        topBar_->sourceHander(1, false);
    timelinePane_->setProject(project);
    viewerPane_->setProject(project);
    if (mediaFolderView_)
        bindMediaPanes();
    if (videoEditsPane_)
        videoEditsPane_->setProject(project);
    // The reference that saveIfChanged compares with. It is taken after the paths were refreshed,
    // so that refresh does not count as an edit.
    savedDictionary_ = project->projectDictionary();
    editToolBar_->setProject(project);
    if (project->aspectRatio())
        topBar_->setAspectType(project->aspectRatio()->aspectRatioType());
    projectSourceInfoDidUpdate();
    updateEditToolbarStatus();
    // The zoom the project was closed with, else the whole project in view.
    if (info) {
        editToolBar_->setTimeSliderValue(info->timelineValue);
        // The zoom is read back from the bar, where it has been held within 0 and 1, and not taken
        // from the stored value.
        refreshTrackZoomWithOriginalSliderValue(editToolBar_->timeSliderValue(), 3, true);
    } else {
        editToolBar_->setTimeSliderValue(timelinePane_->trackAutoFit());
    }
    updateProjectTotalTime();
    timelinePane_->seekToTime(currentTime_);
    editToolBar_->updateUndoRedoStatus();
    QPointer<EditViewController> self(this);
    QTimer::singleShot(100, this, [self] {
        if (!self)
            return;
        self->seekViewerToPlayhead();
        // Once more when the clips' readers have opened, so the first picture is the playhead's.
        QTimer::singleShot(1000, self, [self] {
            if (self && self->project_ && !self->closed_)
                self->seekViewerToPlayhead();
        });
    });
    // Missing thumbnails are made once the editor has settled.
    QTimer::singleShot(5000, this, [self] {
        if (self && self->project_ && !self->closed_)
            self->thumbnails_->reloadMediaSourceImage(self->project_);
    });
    recording_->importWaitingRecordings();
}

void EditViewController::reloadData()
{
    if (!timelinePane_)
        return;
    timelinePane_->reloadData();
    viewerPane_->setProject(project_);
    editToolBar_->setProject(project_);
    if (project_ && project_->aspectRatio())
        topBar_->setAspectType(project_->aspectRatio()->aspectRatioType());
}

void EditViewController::updateWindowInfo()
{
    if (!window_ || !project_)
        return;
    // The name chosen when saving wins over the project's own name: a package saved as "Trip"
    // shows as "Trip.tvpj".
    QString name = ProjectEditorState::of(*project_).zip_projectName;
    if (name.isEmpty())
        name = project_->projectName();
    window_->setTitleString(name + QStringLiteral(".tvpj"));
}

// Passes the playhead on to the inspector and to the tool bar, whose split button depends on it.
// It does not move the player or the timeline.
void EditViewController::setCurrentTime(double seconds)
{
    currentTime_ = seconds;
    if (videoEditsPane_)
        videoEditsPane_->setCurrentTime(seconds);
    if (editToolBar_)
        editToolBar_->setCurrentTime(seconds);
}

// A single clip becomes the current one. Any other selection clears the current clip, unless the
// selection is exactly a linked group: then the earlier current clip stays.
void EditViewController::setSelectSources(const SourceList& sources)
{
    // Stored first because editToolbarLinkSourceBtnState reads this member below.
    selectSources_ = sources;
    if (sources.size() == 1)
        setCurrentSource(sources.front());
    else if (editToolbarLinkSourceBtnState() != 1)
        setCurrentSource(nullptr);
    updateEditToolbarStatus();
}

void EditViewController::setCurrentSource(const std::shared_ptr<VESource>& source)
{
    if (source == currentSource_)
        return;
    currentSource_ = source;
    if (editToolBar_) {
        // A negative time in the bar means it has not been given a playhead yet; without one the
        // split button could not be judged for the new clip.
        if (editToolBar_->currentTime() < 0)
            editToolBar_->setCurrentTime(currentTime_);
        const bool playing = viewerPane_ && viewerPane_->playerState() == 1;
        // While the viewer plays, the bar is given no clip, which keeps delete, split and separate
        // disabled.
        editToolBar_->setSource(playing ? nullptr : source);
    }
    if (project_)
        project_->setCurrentSource(source);
}

// Three conditions must hold together: a clip that is not hidden, a visible track that has clips,
// and something with picture or sound. A project whose clips are all in filterSources fails the
// last one.
bool EditViewController::canExport(const VEProject& project)
{
    const VESourceList all = project.allSources();
    const bool shown = std::any_of(all.begin(), all.end(), [](const auto& clip) { return clip && !clip->hidden(); });
    const bool track = std::any_of(project.tracks().begin(), project.tracks().end(), [](const auto& item) {
        return item && item->isVisible() && !item->sources().empty();
    });
    const bool pictureOrSound =
        !project.assetClips().empty() ||
        std::any_of(project.annotations().begin(), project.annotations().end(), [](const auto& clip) {
            return std::dynamic_pointer_cast<VEAudioSource>(clip) || std::dynamic_pointer_cast<VETextSource>(clip) ||
                std::dynamic_pointer_cast<VEImageSource>(clip);
        });
    return shown && track && pictureOrSound;
}

void EditViewController::projectSourceInfoDidUpdate()
{
    if (!project_)
        return;
    topBar_->setExportEnabled(canExport(*project_));
    editToolBar_->projectSourcesUpdated();
}

void EditViewController::setSourceType(int type)
{
    sourceType_ = type;
    // The Media views are made the first time their panel opens. If no project is set yet,
    // setProject binds them later.
    if (type == 1 && !mediaFolderView_) {
        loadMediaPanes();
    } else if (type == 1 && project_ && mediaListView_ && mediaFolderView_) {
        // Back on Media: nothing stays selected, and the bin shows its folder afresh.
        mediaListView_->cancelSelectFiles();
        mediaFolderViewDidSelectFolder(mediaFolderView_, mediaFolderView_->selFolder());
    } else if (type == 2) {
        changeToLibrarySource();
    } else if (type == 3) {
        changeToEffectSource();
    }
    for (int i = 1; i <= 3; ++i) {
        panelColumn(i)->setVisible(i == type);
        panelList(i)->setVisible(i == type);
    }
    if (topBar_ && topBar_->sourceType() != type)
        topBar_->setSourceType(type);
    refreshContendViewUI();
}

void EditViewController::setIsExpand(bool expand)
{
    isExpand_ = expand;
    // View > Show/Hide Viewer is ticked while the inspector shows, the top bar's switch too.
    MainMenu::menu().setIsViewerExpand(expand);
    // The inspector's pane exists just while the inspector is open. A new one is handed the
    // project, the clip and the playhead, which it missed while it did not exist. If some other
    // pane is already in place, none is built.
    if (expand && !inspectorPane_) {
        videoEditsPane_ = std::make_unique<VideoEditsPane>(inspector_, this);
        videoEditsPane_->view()->setGeometry(inspector_->rect());
        videoEditsPane_->view()->show();
        videoEditsPane_->setProject(project_);
        videoEditsPane_->setSource(currentSource_);
        videoEditsPane_->setCurrentTime(currentTime_);
        inspectorPane_ = videoEditsPane_.get();
    } else if (!expand && videoEditsPane_ && inspectorPane_ == videoEditsPane_.get()) {
        // This pointer borrows the pane that videoEditsPane_ owns, so it is cleared before the
        // owner destroys it.
        inspectorPane_ = nullptr;
        videoEditsPane_.reset();
    }
    inspector_->setVisible(expand);
    if (topBar_ && topBar_->isExpand() != expand)
        topBar_->setIsExpand(expand);
    refreshContendViewUI();
}

void EditViewController::refreshContendViewUI()
{
    if (!band_)
        return;
    // EditLayout works out the rectangles from the band's size, the inspector and the open panel.
    // Those it leaves out are skipped, so the view concerned keeps its old place.
    const EditLayout::Band band = EditLayout::middleBand(band_->width(), band_->height(), isExpand_, sourceType_);
    if (QWidget* column = panelColumn(sourceType_); column && band.panelColumn)
        column->setGeometry(*band.panelColumn);
    if (QWidget* list = panelList(sourceType_); list && band.panelList) {
        list->setGeometry(*band.panelList);
        setPanelListFullSizeMode(band.panelListFullSize);
    }
    viewer_->setGeometry(band.viewer);
    if (band.inspector)
        inspector_->setGeometry(*band.inspector);
}

int EditViewController::timelineHeight() const
{
    // setFixedHeight sets the minimum and the maximum alike, so the minimum is the height asked
    // for even before the layout has applied it.
    return timeline_->minimumHeight();
}

void EditViewController::addAdjustLineView()
{
    QWidget* central = timeline_->parentWidget();
    topAdjustLineView_ = new AdjustLineView(central);
    topAdjustLineView_->setObjectName(QStringLiteral("topAdjustLineView"));
    bottomAdjustLineView_ = new AdjustLineView(central);
    bottomAdjustLineView_->setObjectName(QStringLiteral("bottomAdjustLineView"));
    QPointer<EditViewController> self(this);
    for (AdjustLineView* line : {topAdjustLineView_.data(), bottomAdjustLineView_.data()}) {
        line->setDraggedHandle([self](int state, double dx, double dy) {
            if (self)
                self->updateTrackManagerViewHeightConstraint(QPointF(dx, dy), state);
        });
    }
    // Over the top edges of the edit tool bar and of the timeline, wherever the layout puts them.
    auto place = [self] {
        if (!self || !self->topAdjustLineView_ || !self->bottomAdjustLineView_)
            return;
        const int width = self->timeline_->parentWidget()->width();
        // The line is 6 high and centred on the edge, 3 above it and 3 below, which gives the
        // mouse more to catch than the edge itself.
        self->topAdjustLineView_->setGeometry(0, self->editToolBarContentView_->y() - kAdjustLineReach, width,
                                              2 * kAdjustLineReach);
        self->bottomAdjustLineView_->setGeometry(0, self->timeline_->y() - kAdjustLineReach, width,
                                                 2 * kAdjustLineReach);
        // The lines overlap the views on both sides of the edge and have to lie above them to
        // receive the mouse.
        self->topAdjustLineView_->raise();
        self->bottomAdjustLineView_->raise();
    };
    // One filter watches all three views, because the edges shift when either neighbour moves and
    // the width follows the central view.
    auto* follow = new GeometryFilter(this, place);
    editToolBarContentView_->installEventFilter(follow);
    timeline_->installEventFilter(follow);
    central->installEventFilter(follow);
    place();
}

void EditViewController::updateTrackManagerViewHeightConstraint(QPointF offset, int state)
{
    const int current = timelineHeight();
    // State 1 begins a drag. The height at that moment is kept and goes to EditLayout with each
    // later offset, together with the current height.
    if (state == 1)
        startHeight_ = current;
    timeline_->setFixedHeight(EditLayout::timelineHeight(state, offset.y(), startHeight_, current));
}

void EditViewController::updateProjectTotalTime()
{
    QPointer<EditViewController> self(this);
    // Waits for the next turn of the event loop, so the timeline is measured after the caller has
    // finished its changes. The project may be gone by then, hence the tests.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->project_ || !self->timelinePane_)
            return;
        const EditLayout::Length length =
            EditLayout::timelineLength(self->timelinePane_->trackViewDuration(), self->project_->duration());
        self->updateBottomSliderProgress();
        self->scrollBar_->setPercentOfPage(length.pageFraction);
        self->timelineLength_ = length.total;
        // The rows' document is as long as that, so a zoom can scroll to the playhead.
        self->timelinePane_->updateTrackViewDuration(length.total);
        // Every change of the project's length comes here: the viewer's clock and seek range
        // follow, unless it shows a clip or a library item of its own length.
        if (self->viewerPane_ && self->viewerPane_->editModelType() == 0)
            self->viewerPane_->updateProjectDuration(self->project_->duration());
    });
}

void EditViewController::updateBottomSliderProgress()
{
    QPointer<EditViewController> self(this);
    QTimer::singleShot(100, this, [self] {
        if (!self || !self->timelinePane_)
            return;
        // When one page covers the whole length there is nothing to scroll, so the bar returns to
        // 0.
        self->scrollBar_->setProgress(self->scrollBar_->percentOfPage() == 1 ? 0 : self->timelinePane_->visibleOriginFraction());
    });
}

// ---- The edit tool bar's commands ----------------------------------------------------------

void EditViewController::editToolBarClicked(unsigned command)
{
    QPointer<EditViewController> self(this);
    switch (command) {
    case 1:
        deleteCommand();
        break;
    case 2:
        VEUndoRedoManager::shareInstance().undo();
        afterEdit();
        break;
    case 3:
        VEUndoRedoManager::shareInstance().redo();
        afterEdit();
        break;
    case 4:
        trackTool("Split");
        // The playhead settles first; an editor closed meanwhile splits nothing.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->closed_ && self->currentSource_)
                self->cutSource(self->currentSource_, self->currentTime_);
        });
        break;
    case 5:
        previewViewPause();
        if (currentSource_)
            separateVideoSource(currentSource_);
        break;
    case 6:
        // Linking changes whether the selection matches a group, so the link button's state is
        // judged again right afterwards.
        addSourceLink(selectSources_);
        updateEditToolbarStatus();
        break;
    case 8:
    case 9:
        // Transitions and animations are chosen in the effects panel.
        topBar_->setSourceType(3);
        // Calls the top bar's handler directly, so the effects panel opens the same way as for a
        // click on its tab.
        if (topBar_->sourceHander)
            topBar_->sourceHander(3, false);
        if (command == 9 && !APPGuideManager::manager().guideForKey(QStringLiteral("Edit_EffectKey")))
            APPGuideManager::manager().saveGuideForKey(QStringLiteral("Edit_EffectKey"));
        // Then the effects panel shows all transitions or all animations.
        QTimer::singleShot(0, this, [self, command] {
            if (!self || !self->effectListView_ || !self->effectTypeView_)
                return;
            self->effectListView_->setShowCollData(false);
            if (self->effectTypeView_->effectSelectHandle)
                self->effectTypeView_->effectSelectHandle(command == 8 ? 2 : 3);
        });
        break;
    case 10:
        if (project_)
            timelineEdits_->addMosicSource();
        break;
    case 11:
        backgroundCommand();
        break;
    case 12:
    case 13:
        if (command == 12)
            trackDetailed();
        else
            trackAutoFit(true);
        break;
    case 14:
        zoomCommand(-EditToolBar::kZoomStep);
        break;
    case 15:
        zoomCommand(EditToolBar::kZoomStep);
        break;
    case 16:
        addAudioTableView();
        break;
    case 17:
        addTrackMark();
        break;
    case 0:
        // A toggle went off (the meter among them) or a zoom limit was reached.
        removeAudioTableView();
        // When the background toggle goes off, the inspector returns to the current clip.
        if (inspectorPane_)
            inspectorPane_->setSource(currentSource_);
        break;
    default:
        break;
    }
}

// One click moves the zoom by 1/11. The bar holds the sum within 0 and 1, and the value from
// before the step is what undo goes back to.
void EditViewController::zoomCommand(double step)
{
    const double original = editToolBar_->timeSliderValue();
    editToolBar_->setTimeSliderValue(original + step);
    refreshTrackZoomWithOriginalSliderValue(original, 3, true);
}

// Applies the tool bar's zoom to the timeline; the new value is read from the bar, so callers set
// it there first. originalValue serves just the undo step, as the zoom to return to.
void EditViewController::refreshTrackZoomWithOriginalSliderValue(double originalValue, int state, bool needUndoRedo)
{
    const double zoom = editToolBar_->timeSliderValue();
    timelinePane_->updateTrackWithZoom(zoom, state);
    // Another zoom changes how much of the project one page shows, so the scroll bar and the
    // length of the rows are worked out again.
    updateProjectTotalTime();
    if (needUndoRedo)
        VEUndoRedoManager::shareInstance().changeTrackTimeLineWithTime(currentTime_, zoom, originalValue);
}

void EditViewController::deleteCommand()
{
    // The selected track goes first (unless it must stay), then the current clip, then the selection.
    if (const std::shared_ptr<VETrackItem> track = timelinePane_->currentTrackItem()) {
        if (isTrackItemCanDelete(track)) {
            // Deselected first, so the timeline no longer has the track as its current one when it
            // is taken away.
            timelinePane_->setCurrentTrackItem(nullptr);
            deleteTracks({track}, true);
        }
        // Returns even if the track has to stay, so that the command does not fall through and
        // delete a clip instead.
        return;
    }
    if (currentSource_)
        deleteSources({currentSource_}, true);
    else if (!selectSources_.empty())
        deleteSources(selectSources_, true);
    else if (rippleSource_)
        deleteRippleSource(rippleSource_, true);
}

void EditViewController::backgroundCommand()
{
    // No clip selection may hide the project's background in the inspector: only one picture clip stays selected.
    const bool clear = selectSources_.size() >= 2 ||
        (selectSources_.size() == 1 && !selectSources_.front()->isClipSource());
    if (clear) {
        // The selection is known to the timeline, the multi-select manager, the viewer and this
        // editor. All four are cleared together, or one would still show a clip.
        timelinePane_->cancelAllSelectedSourceView();
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({});
        viewerPane_->selectSources({});
        setSelectSources({});
    }
    setIsExpand(true);
    // Also runs switchInspector, which pauses the player, shows its guide the first time and
    // stores that the inspector is open.
    if (topBar_->checkHander)
        topBar_->checkHander(true);
}

// After an undo or another edit, selected clips may no longer belong to the project, for example
// when an insertion was undone. They are compared by pointer and dropped from the shared
// selection, the viewer, the current clip and the inspector.
void EditViewController::forgetClipsOutOfProject()
{
    if (!project_)
        return;
    const VESourceList all = project_->allSources();
    auto gone = [&all](const std::shared_ptr<VESource>& clip) {
        return clip && std::find(all.begin(), all.end(), clip) == all.end();
    };
    auto& multi = VESourceMultiSelectManager::sourceMultiSelectManager();
    SourceList kept = multi.currentSelectSources();
    // The first part already removes the lost clips from kept. The second part runs when nothing
    // was removed there, and finds lost clips that just this editor still holds.
    const bool selectionLeft = std::erase_if(kept, gone) > 0 ||
        std::any_of(selectSources_.begin(), selectSources_.end(), gone);
    if (selectionLeft) {
        multi.setCurrentSelectSources(kept);
        setSelectSources(kept);
        if (viewerPane_)
            viewerPane_->selectSources(kept);
    }
    // setSelectSources above may have cleared the current clip already; the test gives false for a
    // null clip, so nothing happens twice.
    if (gone(currentSource_))
        setCurrentSource(nullptr);
    if (inspectorPane_ && gone(inspectorPane_->source()))
        inspectorPane_->setSource(nullptr);
}

// The common refresh after an edit, an undo or a redo. The timeline reloads first and lost clips
// are forgotten next, because the button states and the inspector further down go by the current
// selection.
void EditViewController::afterEdit()
{
    reloadData();
    forgetClipsOutOfProject();
    if (project_ && viewerPane_) {
        viewerPane_->updateProjectDuration(project_->duration());
        seekViewerToPlayhead();
    }
    projectSourceInfoDidUpdate();
    updateEditToolbarStatus();
    updateProjectTotalTime();
    editToolBar_->updateUndoRedoStatus();
    // The inspector shows the values the step gave back.
    if (inspectorPane_)
        inspectorPane_->updateSourceState(3);
}

// The state for the link button: -1 (disabled) for fewer than two clips, 1 when the selection is
// the same as one of the linked groups, and 0 when it could still be linked.
int EditViewController::editToolbarLinkSourceBtnState() const
{
    if (selectSources_.size() < 2 || !project_)
        return -1;
    const std::shared_ptr<VESourceLink> link = project_->sourceLink();
    if (!link)
        return 0;
    const auto groups = link->fetchSourceGroupWithSources(selectSources_);
    const bool same = std::any_of(groups.begin(), groups.end(), [this](const auto& group) {
        return group->sourceGroupIsSameWithSources(selectSources_);
    });
    return same ? 1 : 0;
}

void EditViewController::updateEditToolbarStatus()
{
    if (!editToolBar_ || (viewerPane_ && viewerPane_->playerState() == 1))
        return;
    editToolBar_->setOperation(6, editToolbarLinkSourceBtnState());
    // With no clip selected, the delete button answers for the selected track or for
    // rippleSource_, which deleteCommand also handles.
    if (!currentSource_ && selectSources_.empty()) {
        const std::shared_ptr<VETrackItem> track = timelinePane_ ? timelinePane_->currentTrackItem() : nullptr;
        const bool deletable = isTrackItemCanDelete(track) || rippleSource_;
        editToolBar_->setOperation(1, deletable ? 0 : -1);
        return;
    }
    editToolBar_->setOperation(1, 0);
    // Separating works on the current clip alone, so a selection of several clips without a
    // current one disables it.
    editToolBar_->setOperation(5, currentSource_ && EditToolRules::canSeparateAudio(*currentSource_) ? 0 : -1);
}

// Equal sizes change nothing, so the clips are not touched then. changeAspect calls this while it
// holds the project's edit lock.
void EditViewController::updateProject(const std::shared_ptr<VEProject>& project, QSizeF newSize, QSizeF oldSize)
{
    if (project && newSize != oldSize)
        EditToolRules::updateProjectSourcesFrame(*project, newSize, oldSize);
}

// ---- Closing ----------------------------------------------------------------------------------

void EditViewController::finish(const std::function<void(bool)>& completion)
{
    // The caller hears the result while the editor is still complete; close() then takes it apart.
    if (completion)
        completion(true);
    close();
}

// Unlike removePanes, this keeps the pane objects, so the project can be given back to them when
// packing fails.
void EditViewController::releasePanes()
{
    // Edits are on disk already; the panes read nothing of the project once they let go.
    if (viewerPane_)
        viewerPane_->pause();
    if (timelinePane_)
        timelinePane_->setProject(nullptr);
    if (viewerPane_)
        viewerPane_->setProject(nullptr);
}

// Adds the seconds since beginEditDate_ to the stored total and starts counting anew, so calling
// it twice does not count the same time twice. A stored "90" and 30.4 s of work give "120".
void EditViewController::addEditTime()
{
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    const double spent = beginEditDate_.isValid() ? beginEditDate_.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0 : 0;
    state.project_editTime = QString::number(spent + state.project_editTime.toDouble(), 'f', 0);
    beginEditDate_ = QDateTime::currentDateTimeUtc();
}

// Packs the project and gives true when that worked; the caller must then finish the closing. On
// failure the panes get the project back, the user is told, completion gets false and the editor
// stays open.
bool EditViewController::packOrReport(const std::function<void(bool)>& completion)
{
    addEditTime();
    releasePanes();
    if (services_->packProject(project_))
        return true;
    // Nothing was packed: the working folder stays and so does the editor.
    timelinePane_->setProject(project_);
    viewerPane_->setProject(project_);
    services_->reportSaveFailure(window_);
    if (completion)
        completion(false);
    return false;
}

// Works through the cases in order: already closed, a question still up, a running recording, an
// empty project, an unchanged saved project, and at last the question to the user. completion gets
// true when the editor is about to close and false when it stays open.
void EditViewController::closeWindowWithComplention(std::function<void(bool)> completion)
{
    // A second request to a closed editor still reports true; close() then returns without doing
    // anything again.
    if (closed_ || !project_) {
        finish(completion);
        return;
    }
    if (deciding_) {
        // The question already up answers for this editor.
        if (completion)
            completion(false);
        return;
    }
    // A running recording keeps the editor open, with nothing saved or asked (its close button,
    // the close command, another project opened in its place, a quit): its recorder window
    // comes to the front.
    if (QWidget* recording = recording_->recordingWindow()) {
        recording->showNormal();
        recording->raise();
        recording->activateWindow();
        if (completion)
            completion(false);
        return;
    }
    previewViewPause();
    // Every edit is in the working folder before it is compared, packed or dropped.
    saveIfChanged();
    // Writes that are still waiting go to disk now, because data.plist is read back further down
    // and has to be current.
    project_->flushScheduledSaves();
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    // The zoom and the playhead come back when the project opens again.
    EditorInfo info = state.editorInfo.value_or(EditorInfo());
    info.timelineValue = float(editToolBar_->timeSliderValue());
    info.projectCurrentTime = float(project_->currentTime());
    state.editorInfo = info;
    // Media in the bin counts as content: a project with imported files and no clip is asked about.
    const bool empty = project_->assetClips().empty() && project_->annotations().empty() &&
        project_->filterSources().empty() && state.mediaSources.empty();
    // An empty project that has not been saved is deleted without a question. An empty one with a
    // saved package goes on to the checks below.
    if (empty && state.didSaved.isEmpty()) {
        releasePanes();
        services_->deleteProject(project_);
        finish(completion);
        return;
    }
    // Compares the whole text of the file with the stored text; no hash is taken here, whatever
    // the member's name says. An unreadable file gives a null text and counts as changed.
    const QString text = readText(QDir(project_->projectPath()).filePath(QStringLiteral("data.plist")));
    const bool untouched = !text.isNull() && text == state.editor_DataPlist_MD5String;
    // Packs again without asking when the project was saved before, its package is still on disk
    // and the text is unchanged. If the package has been moved or removed, the user is asked
    // instead.
    if (!state.didSaved.isEmpty() && !state.zipPath.isEmpty() && QFileInfo::exists(state.zipPath) && untouched) {
        if (!packOrReport(completion))
            return;
        TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("Save"), std::nullopt);
        trackSave();
        finish(completion);
        return;
    }
    askToSave(completion);
}

// Puts the question to the user and returns; the answer arrives through the block, possibly after
// the editor was closed some other way, in which case it is ignored.
void EditViewController::askToSave(const std::function<void(bool)>& completion)
{
    // Marks that a question is up, so another close request is answered with false and does not
    // bring up a second one.
    deciding_ = true;
    QPointer<EditViewController> self(this);
    services_->askSaveOrDiscard(window_, [self, completion](EditCloseServices::Answer answer) {
        if (!self || self->closed_)
            return;
        self->deciding_ = false;
        ProjectEditorState& state = ProjectEditorState::of(*self->project_);
        switch (answer) {
        case EditCloseServices::Answer::DontSave:
            self->releasePanes();
            // A project with a saved package loses its working folder and keeps the package. One
            // that was not saved is deleted.
            if (!state.didSaved.isEmpty())
                self->services_->dropWorkingFolder(self->project_);
            else
                self->services_->deleteProject(self->project_);
            self->finish(completion);
            return;
        case EditCloseServices::Answer::Cancel:
            // A cancelled question also calls off a quit that was waiting for this editor.
            self->needTerminate_ = false;
            if (completion)
                completion(false);
            return;
        case EditCloseServices::Answer::Save:
            // Saves over the existing package when its file is still there. Otherwise the user has
            // to choose a path.
            if (!state.didSaved.isEmpty() && !state.zipPath.isEmpty() && QFileInfo::exists(state.zipPath)) {
                self->services_->dropTemporaryCopy(self->project_);
                if (!self->packOrReport(completion))
                    return;
                trackSave();
                self->updateWindowInfo();
                self->finish(completion);
                return;
            }
            self->saveAs(completion);
            return;
        }
    });
}

// Asks for a path, packs the project there and closes the editor. The name and path are written
// into the project's state before packing and are put back if packing fails.
void EditViewController::saveAs(const std::function<void(bool)>& completion)
{
    // The answer to the first question has just cleared this flag; it is set again while the path
    // panel is up.
    deciding_ = true;
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    const QString suggested = state.zip_projectName.isEmpty() ? project_->projectName() : state.zip_projectName;
    QPointer<EditViewController> self(this);
    services_->askSavePath(
        window_, services_->defaultProjectPath(), suggested, [self, completion](std::optional<QString> chosen) {
            if (!self || self->closed_)
                return;
            self->deciding_ = false;
            // A cancelled panel saves, drops and closes nothing, and the caller does not go on either.
            if (!chosen || chosen->isEmpty()) {
                self->needTerminate_ = false;
                if (completion)
                    completion(false);
                return;
            }
            QString path = *chosen;
            const QString suffix = QStringLiteral(".tvpj");
            // The suffix is added just when it is absent in any letter case: "Trip" becomes
            // "Trip.tvpj", while "Trip.TVPJ" stays as typed.
            if (!path.endsWith(suffix, Qt::CaseInsensitive))
                path += suffix;
            const QFileInfo target(path);
            ProjectEditorState& state = ProjectEditorState::of(*self->project_);
            // A full copy, since state refers to the live object. It is needed to undo the changes
            // after a failed packing and to find the old package after a good one.
            const ProjectEditorState before = state;
            // packProject is handed just the project, so the new name and path have to be in its
            // state before the call.
            state.didSaved = QStringLiteral("YES");
            state.zip_projectName = target.completeBaseName();
            state.zipPath = target.absoluteFilePath();
            self->services_->dropTemporaryCopy(self->project_);
            self->addEditTime();
            self->releasePanes();
            if (!self->services_->packProject(self->project_)) {
                // Puts back the earlier name, path and saved mark, so the next close request does
                // not take the project for one saved at the new path.
                state.didSaved = before.didSaved;
                state.zip_projectName = before.zip_projectName;
                state.zipPath = before.zipPath;
                self->timelinePane_->setProject(self->project_);
                self->viewerPane_->setProject(self->project_);
                self->services_->reportSaveFailure(self->window_);
                if (completion)
                    completion(false);
                return;
            }
            // The old package goes only once the new one is complete.
            if (before.zip_projectName != state.zip_projectName && !before.zipPath.isEmpty() &&
                QFileInfo(before.zipPath).absoluteFilePath() != state.zipPath && QFileInfo::exists(before.zipPath))
                QFile::remove(before.zipPath);
            self->services_->setDefaultProjectPath(target.absolutePath());
            trackSave();
            self->updateWindowInfo();
            self->finish(completion);
        });
}

// Compares the project's whole dictionary with the copy from the last save or load, and writes
// when they differ. Gives false just when the write failed.
bool EditViewController::saveIfChanged()
{
    if (!project_)
        return true;
    if (project_->projectDictionary() == savedDictionary_) {
        // Edits may still have a rewrite waiting: it goes to disk now, nothing more.
        project_->flushScheduledSaves();
        return true;
    }
    const bool written = project_->save();
    // After a failed write the old copy stays, so the next call still sees a difference and tries
    // again.
    if (written)
        savedDictionary_ = project_->projectDictionary();
    return written;
}

// Empties and destroys the panes. Full screen is left first, while the viewer pane still exists,
// and the project and the delegate are taken away before the panes are destroyed.
void EditViewController::removePanes()
{
    if (fullScreenWindow_ && viewerPane_ && viewerPane_->isFullScreenMode())
        exitFullScreenPreviewMode();
    if (viewerPane_)
        viewerPane_->pause();
    if (timelinePane_) {
        timelinePane_->setProject(nullptr);
        timelinePane_->setDelegate(nullptr);
    }
    if (viewerPane_)
        viewerPane_->setProject(nullptr);
    timelinePane_.reset();
    viewerPane_.reset();
    // This pointer borrows the pane destroyed two lines further down. An inspector pane from
    // elsewhere is left in place.
    if (inspectorPane_ == videoEditsPane_.get())
        inspectorPane_ = nullptr;
    videoEditsPane_.reset();
    // The media views are children of the band and are destroyed with the window, so here they
    // just let go of the project.
    if (mediaFolderView_)
        mediaFolderView_->setProject(nullptr);
    if (mediaListView_)
        mediaListView_->setProject(nullptr);
}

void EditViewController::loadMediaPanes()
{
    // The Media panel's own views take the stand-ins' places on first use.
    auto* folders = new MediaFolderView(band_);
    auto* list = new MediaListView(band_);
    folders->setObjectName(QStringLiteral("Media folders"));
    list->setObjectName(QStringLiteral("Media"));
    // Deleting the label also removes it from the band. The arrays have to point at the new views
    // right after, because showing and placing a panel goes through them.
    delete panelColumns_[0];
    delete panelLists_[0];
    panelColumns_[0] = folders;
    panelLists_[0] = list;
    setMediaViews(folders, list);
    if (project_)
        bindMediaPanes();
}

void EditViewController::bindMediaPanes()
{
    mediaFolderView_->setProject(project_);
    mediaListView_->setProject(project_);
    const std::shared_ptr<TLFolderManager> manager =
        project_ ? ProjectEditorState::of(*project_).folderManager : nullptr;
    // A folder already chosen in the view stays chosen. Otherwise the manager's selected folder is
    // taken, or its default folder when none is selected.
    if (!mediaFolderView_->selFolder() && manager)
        mediaFolderView_->setSelFolder(manager->selectFolder() ? manager->selectFolder()
                                                               : manager->defaultMediaFolder());
    // Called directly so that the media list fills with the chosen folder even though nobody
    // clicked on it.
    mediaFolderViewDidSelectFolder(mediaFolderView_, mediaFolderView_->selFolder());
}

// Takes the editor apart once and for all, without saving or asking; closeWindowWithComplention
// does that beforehand. The order goes from callbacks and extra windows over the panes to the
// project, the shared bar and the window.
void EditViewController::close()
{
    if (closed_)
        return;
    // Set before anything else, so a call that comes back in during the steps below returns at
    // once, and delayed blocks see that the editor is closed.
    closed_ = true;
    deciding_ = false;
    media_->releaseFetch();
    if (currentSlot() == this)
        currentSlot() = nullptr;
    // The observers go before the panes and the project, so no notification can start a refresh on
    // an editor that is half taken apart.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    if (guideWindow_)
        guideWindow_->close();
    if (trackmarkEditWindow_)
        trackmarkEditWindow_->close();
    // Counted down here once; the destructor sees closed_ and does not count this editor again.
    if (--openEditorCount() == 0)
        AKAirplayManager::manager().stopAirPlay();
    removePanes();
    thumbnails_->stop();
    if (project_) {
        project_->clear();
        // Another editor may have made its own project the current one by now, so the entry is
        // cleared just when it is still this project.
        auto manager = VEProjectManager::defaultManager();
        if (manager->currentProject() == project_)
            manager->setCurrentProject(nullptr);
    }
    // The process-wide tool bar outlives this window and keeps nothing of it (unless a newer editor has it).
    if (editToolBar_ && editToolBar_->parentWidget() == editToolBarContentView_) {
        editToolBar_->clickHandle = nullptr;
        editToolBar_->sliderHandle = nullptr;
        editToolBar_->setSource(nullptr);
        editToolBar_->setProject(nullptr);
        // Leaves the background button unlit for the next editor that takes the bar.
        editToolBar_->setOperation(11, 0);
        editToolBar_->hide();
        editToolBar_->setParent(nullptr);
    }
    if (window_)
        window_->closeWindow();
    // Deletion waits for the event loop, because methods of this object, such as finish, are still
    // on the call stack.
    deleteLater();
    // The history posts nothing as it is cleared: the menu's Undo and Redo
    // would stay as this editor left them, over the start window.
    VEUndoRedoManager::shareInstance().clearActions();
    MainMenu::menu().updateUndoRedoStatus();
    if (closeHandle_) {
        // Moved out of the member before the call, so the block runs once even if it reaches back
        // into this editor.
        auto handle = std::move(closeHandle_);
        handle();
    }
}

// Answers a request to quit. With an editor open the quit depends on closing it, which may lead to
// questions; without one it goes ahead in the next turn of the event loop.
void EditViewController::terminateReplyHandle()
{
    QPointer<EditViewController> controller = currentEditViewController();
    if (!controller) {
        TLMediaModel::model().setTerminateReply(1);
        QTimer::singleShot(0, qApp, [] { AppActions::terminate(); });
        return;
    }
    controller->previewViewPause();
    // Set before the closing starts; a cancelled question or save panel clears it, and the block
    // below reads it.
    controller->needTerminate_ = true;
    controller->closeWindowWithComplention([controller](bool closed) {
        // Only a closed editor lets the quit go on: " Cancel ", a cancelled
        // save panel or a failed save keep it, and the next quit asks again.
        const bool quit = closed && (!controller || controller->needTerminate_);
        if (controller)
            controller->needTerminate_ = false;
        if (!quit)
            return;
        // finish calls this block before close(), so the quit waits for the next turn, when the
        // editor has been taken apart.
        QTimer::singleShot(0, qApp, [] {
            // When the prompt is due, it sets the quit's reply itself, on closing or after one
            // second, so this branch ends here.
            if (UserConnectWindow::needShowConnect()) {
                showVEConnectWindow();
                return;
            }
            TLMediaModel::model().setTerminateReply(1);
            AppActions::terminate();
        });
    });
}
