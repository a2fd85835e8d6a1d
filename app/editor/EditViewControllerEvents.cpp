// What the editor does for events from outside its own views: the window
// becoming main or going to the Dock (the editing clock), other windows
// closing or resizing, a stock download or a file found again, AirPlay
// senders coming and going, a rewrite of the working folder that failed, and
// whether a track may be deleted.
#include "editor/EditViewController.h"

#include "editor/EditCloseServices.h"
#include "editor/EditInspectorPane.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"

#include "Core/Project/ProjectRewriteNotice.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "media/FileDragModel.h"
#include "media/MediaListView.h"
#include "platform/foundation/NotificationCenter.h"
#include "projects/ProjectEditorState.h"
#include "shell/APPGuideWindow.h"
#include "shell/MainMenu.h"
#include "shell/ShellServices.h"
#include "uikit/APPGuideTypeView.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace {
constexpr int kInspectorLayoutDelayMs = 200;
} // namespace

void EditViewController::windowDidBecomeMain()
{
    beginEditDate_ = QDateTime::currentDateTimeUtc();
    if (topBar() && sourceType_ == 1 && mediaListView_)
        mediaListView_->reloadData();
}

void EditViewController::windowDidResignMain()
{
    if (project_)
        addEditTime();
    // Ends any text editing in the window; playback goes on.
    if (window_)
        window_->setFocus();
}

void EditViewController::windowDidMiniaturize()
{
    if (project_) {
        // The stretch counted so far, the clock not restarted: it restarts on leaving the Dock.
        const QDateTime begun = beginEditDate_;
        addEditTime();
        beginEditDate_ = begun;
    }
    previewViewPause();
}

void EditViewController::windowDidDeminiaturize()
{
    beginEditDate_ = QDateTime::currentDateTimeUtc();
}

void EditViewController::windowWillClose(QWidget* window)
{
    if (window && qobject_cast<EditWindow*>(window) && window == window_)
        close();
}

void EditViewController::windowDidResizeNotification(QWidget* window)
{
    if (!window || window != window_)
        return;
    if (inspectorPane_) {
        // One layout of the inspector 0.2 s after the last size change of a live resize.
        if (!resizeTimer_) {
            resizeTimer_ = new QTimer(this);
            resizeTimer_->setSingleShot(true);
            connect(resizeTimer_, &QTimer::timeout, this, [this] { refreshContendViewUI(); });
        }
        resizeTimer_->start(kInspectorLayoutDelayMs);
    }
    // The guide follows the window's size and lays its guide out again (its resize does that).
    if (auto* guide = qobject_cast<APPGuideWindow*>(guideWindow_.data()); guide && guide->isVisible())
        guide->attachTo(window_);
}

void EditViewController::thirdSourceDownloadFinishNoti(const QVariantMap& object)
{
    const QString filePath = object.value(QStringLiteral("filePath")).toString();
    if (filePath.isEmpty())
        return;
    // Every wait of the media bin for this file ends: the file comes in once, or the failed download is let be.
    const auto forBin = [&](const QVariant& entry) {
        const QVariantMap map = entry.toMap();
        return map.value(QStringLiteral("toMediaBin")).toBool() &&
               map.value(QStringLiteral("filePath")).toString() == filePath;
    };
    if (std::any_of(waitingAddSources_.begin(), waitingAddSources_.end(), forBin)) {
        waitingAddSources_.removeIf(forBin);
        if (QFileInfo::exists(filePath))
            media_->importStockFile(FileDragModel::modelFromThirdSource(filePath, false));
    }
    const auto found = std::find_if(waitingAddSources_.begin(), waitingAddSources_.end(), [&](const QVariant& entry) {
        return entry.toMap().value(QStringLiteral("filePath")).toString() == filePath;
    });
    if (found == waitingAddSources_.end())
        return;
    const QVariantMap entry = found->toMap();
    // One notification places at most one waiting item.
    waitingAddSources_.erase(found);
    const double startTime = entry.contains(QStringLiteral("startTime"))
                                 ? double(entry.value(QStringLiteral("startTime")).toString().toFloat())
                                 : currentTime_;
    if (waitingSourcePlacer) {
        waitingSourcePlacer(entry, startTime);
        return;
    }
    const FileDragModel model(entry.value(QStringLiteral("dragModel")).toMap());
    const auto track = entry.value(QStringLiteral("trackItem")).value<std::shared_ptr<VETrackItem>>();
    sourceViewDragObjectHandle({}, track, model, startTime, nullptr);
}

void EditViewController::fileStateDidUpdate(const QVariantMap& object)
{
    const QString filePath = object.value(QStringLiteral("filePath")).toString();
    if (currentSource_ && currentSource_->filePath() == filePath)
        currentSource_->setIsFileExist(VESource::isMediaFileAt(filePath));
    if (viewerPane_)
        viewerPane_->seekToTime(currentTime_, 3, false);
}

void EditViewController::didConnectToClient(const std::shared_ptr<AirDevice>& device)
{
    // Only the last sender to connect is offered, in the menus and on the media bin's iOS tile.
    airDevice_ = device;
    reloadDevicesMenu();
    MainMenu::menu().updateDevicesMenu();
}

void EditViewController::didDisconnectToClient()
{
    airDevice_ = nullptr;
    reloadDevicesMenu();
    MainMenu::menu().updateDevicesMenu();
}

bool EditViewController::isTrackItemCanDelete(const std::shared_ptr<VETrackItem>& track) const
{
    if (!track || !project_)
        return false;
    const auto& tracks = project_->tracks();
    const auto count = std::count_if(tracks.begin(), tracks.end(),
                                     [&](const auto& item) { return item && item->trackType() == track->trackType(); });
    if (track->trackType() == VETrackTypeAudio)
        return count >= 2;
    if (track->trackType() == VETrackTypeVideo)
        return count >= 3;
    return false;
}

namespace {

// Turns the window's own events into the controller's window handlers.
class WindowEventFilter : public QObject {
public:
    explicit WindowEventFilter(EditViewController* controller) : QObject(controller), controller_(controller) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing while the window is being taken down (it is no longer an EditWindow then).
        auto* window = qobject_cast<EditWindow*>(watched);
        if (!window || controller_->isClosed())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::WindowActivate: controller_->windowDidBecomeMain(); break;
        case QEvent::WindowDeactivate: controller_->windowDidResignMain(); break;
        case QEvent::WindowStateChange: {
            const bool minimized = window->isMinimized();
            const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
            if (minimized && !was)
                controller_->windowDidMiniaturize();
            else if (!minimized && was)
                controller_->windowDidDeminiaturize();
            break;
        }
        case QEvent::Resize: controller_->windowDidResizeNotification(window); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    EditViewController* controller_;
};

} // namespace

void EditViewController::installWindowEvents()
{
    if (window_)
        window_->installEventFilter(new WindowEventFilter(this));
    installKeyMonitor();
    // View's Lock Track and Hide/Show Track say what they will do to the chosen track: they
    // are titled for it as the menu opens over this editor.
    if (QMenu* view = MainMenu::menu().submenu(QStringLiteral("viewItem")))
        connect(view, &QMenu::aboutToShow, this, [this] {
            if (!window_ || QApplication::activeWindow() != window_)
                return;
            const std::shared_ptr<VETrackItem> track = selectedTrack();
            MainMenu::menu().setIsTrackLock(track && track->isLock());
            MainMenu::menu().setIsTrackShow(!track || track->isVisible());
        });
}

void EditViewController::observeRewriteFailures()
{
    // A rewrite of the working folder after an edit failed: the folder's file is older than
    // the project, which is unsaved so; the user is told once, as of a save that fails.
    auto& center = foundation::NotificationCenter::defaultCenter();
    QPointer<EditViewController> self(this);
    auto reportedFolder = std::make_shared<QString>();
    center.addObserver(
        kProjectRewriteFailedNotification,
        [self, reportedFolder](const foundation::Notification& note) {
            if (!self || !self->project_ || self->closed_)
                return;
            const QString folder = note.objectMap().value(QStringLiteral("folder")).toString();
            if (folder != self->project_->projectPath())
                return;
            ProjectEditorState::of(*self->project_).editor_DataPlist_MD5String.clear();
            if (*reportedFolder == folder)
                return;
            *reportedFolder = folder;
            self->services_->reportRewriteFailure(self->window_, folder);
        },
        nullptr, this);
}
