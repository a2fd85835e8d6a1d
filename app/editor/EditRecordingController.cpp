/*
 * Runs the editor's recorders from opening a window to landing the file in the project. Opening a
 * recorder marks its bit in the editor's recording mask (1 screen, 2 camera, 4 device or AirPlay;
 * sound, 8, only once recording starts), and its completion callback clears the bit, joins or
 * renames the files and imports them. Callbacks can outlive the editor, so they hold guarded
 * pointers, and a file with no editor left waits in a process-wide list until an editor imports
 * it. The rest keeps the device menu in step with the attached devices and maps its items back to
 * them.
 */
#include "editor/EditRecordingController.h"

#include "editor/EditViewController.h"

#include "editor/EditTimelinePane.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "projects/TLMediaSource.h"
#include "projects/ProjectEditorState.h"
#include "airplay/AirDevice.h"
#include "airplay/AirDeviceRecorderWindow.h"
#include "recorders/devices/CameraRecorderWindow.h"
#include "recorders/devices/AudioRecorderWindow.h"
#include "recorders/screen/ScreenRecorderWindow.h"
#include "shell/GeneralSettings.h"
#include "shell/LeftRecordings.h"
#include "shell/RecordingNames.h"
#include "recorders/devices/DeviceRecorderWindow.h"
#include "shell/MainMenu.h"
#include "shell/TLTrackEventManager.h"
#include "uikit/Localized.h"

#include "Core/Export/VEConvert.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>


namespace {

// Shared by three deferred steps: closing a finished recorder window, selecting an imported
// recording and placing a voice-over on the timeline.
constexpr int kSelectDelayMs = 100;

// Recordings finished while no editor was open, imported by the next one.
QStringList& waitingRecordings()
{
    // One list for the whole process, held in memory only. It is not tied to a project: whichever
    // editor asks next takes everything in it.
    static QStringList paths;
    return paths;
}

bool exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// A finished recorder window goes at once and is closed a moment later, once its own turn is over.
void hideThenClose(QWidget* window)
{
    if (!window)
        return;
    window->hide();
    // The window deletes itself on close, so closing it inside its own completion callback would
    // destroy the recorder while its code is still running.
    QTimer::singleShot(kSelectDelayMs, window, [shown = QPointer<QWidget>(window)] {
        if (shown)
            shown->close();
    });
}

constexpr const char* kStateBeforeRecording = "windowStateBeforeRecording";

// The screen recorder keeps the editor out of the picture: minimised, its state kept for the end.
void minimiseEditWindow(QWidget* editor)
{
    // The minimised bit is masked out so that the end of the recording never restores to a
    // minimised window. A maximised editor that is already minimised has state 3 (maximised 2,
    // minimised 1) and is stored as 2.
    editor->setProperty(kStateBeforeRecording, int(editor->windowState() & ~Qt::WindowMinimized));
    editor->showMinimized();
}

// The editor window as it was before the recording minimised it (maximised or not), raised and active.
void restoreEditWindow(QWidget* editor)
{
    // A window without the stored property reads as 0, which is the normal, unmaximised state.
    const auto before = Qt::WindowStates(editor->property(kStateBeforeRecording).toInt());
    editor->setWindowState(before & ~Qt::WindowMinimized);
    editor->show();
    editor->raise();
    editor->activateWindow();
}

} // namespace

QString EditRecordingController::freeRecordingPath(const QString& path, const QString& stem)
{
    return shell::freeRecordingPath(path, stem);
}

QString EditRecordingController::renameRecording(const QString& path, const QDateTime& when)
{
    return shell::renameRecording(path, when);
}

// Needs no controller, so a recorder's callback can call it after its editor is gone. Video and
// sound are renamed with the same time, which keeps them recognisable as a pair; they are not
// joined, and only the video is queued for import.
QString EditRecordingController::finishOrphanRecording(const QString& videoPath, const QString& soundPath)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString video = renameRecording(videoPath, now);
    if (exists(soundPath))
        renameRecording(soundPath, now);
    if (exists(video))
        waitingRecordings() << video;
    return video;
}

void EditRecordingController::importWaitingRecordings()
{
    // Returning before the list is touched leaves the recordings waiting for an editor that can
    // take them.
    if (!context_.project() || context_.isClosed())
        return;
    QList<QUrl> urls;
    // The list is emptied as it is read, so no later editor imports the same files again. Paths
    // whose file has since disappeared are dropped.
    for (const QString& path : std::exchange(waitingRecordings(), {}))
        if (exists(path))
            urls << QUrl::fromLocalFile(path);
    // What a run that was killed while it recorded for this project left: taken in, and the user told.
    QStringList kept, removed;
    for (const shell::LeftRecording& left : shell::LeftRecordings::takeFor(context_.project()->projectID())) {
        // A kept recording is imported and named to the user only if its file is still there; one
        // that was not kept is only named.
        if (left.kept && exists(left.path)) {
            urls << QUrl::fromLocalFile(left.path);
            kept << QFileInfo(left.path).fileName();
        } else if (!left.kept) {
            removed << QFileInfo(left.path).fileName();
        }
    }
    // Both sources go through a single import call. Recordings from the waiting list are imported
    // without a message; only cut-off ones are reported below.
    if (!urls.isEmpty())
        editor().mediaListViewDidImportFiles(editor().mediaListView(), urls);
    if (kept.isEmpty() && removed.isEmpty())
        return;
    QStringList told;
    if (!kept.isEmpty())
        told << uikit::localizedString(QStringLiteral("A recording was cut off when the editor last stopped. What it "
                                                      "held has been kept and added to the project: %@"))
                    .replace(QStringLiteral("%@"), kept.join(QStringLiteral(", ")));
    if (!removed.isEmpty())
        told << uikit::localizedString(QStringLiteral("A recording cut off when the editor last stopped held nothing "
                                                      "that can be played and has been removed: %@"))
                    .replace(QStringLiteral("%@"), removed.join(QStringLiteral(", ")));
    auto* box = new QMessageBox(QMessageBox::Information, uikit::localizedString(QStringLiteral("Recordings")),
                                told.join(QStringLiteral("\n\n")), QMessageBox::NoButton, context_.window());
    box->addButton(uikit::localizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Opens without blocking, so the import can go on behind the message. The box deletes itself
    // when closed.
    box->open();
}

// For sound this is called when recording really begins, not when the window opens. It notes what
// the end of the voice-over needs: where it started and the volume to put back.
void EditRecordingController::recordingDidStart(int recorder)
{
    // The mask lets several recorders run at once: with the camera (2) running, starting sound (8)
    // gives 10, and finishing sound clears it back to 2.
    editor().setRecodeType(editor().recodeType() | recorder);
    if (recorder != 8 || !context_.project())
        return;
    // Must be read before playback starts below, because playing moves the playhead and the
    // voice-over is later placed at this time.
    audioStartTime_ = context_.playhead();
    audioStartVolume_ = context_.project()->volume();
    audioRecordingStarted_ = true;
    // Muting silences the project itself, and the player is handed the project again after the
    // volume change. The flag set above is what tells the finish to restore the volume.
    if (GeneralSettings::defaults().isProjectMuteRecording()) {
        context_.project()->setVolume(0);
        if (context_.player())
            context_.player()->setProject(context_.project());
    }
    // The project plays under the voice-over.
    editor().previewViewPlay();
}

// Reacts to the mute choice being switched in the sound recorder. Unmuting uses the remembered
// volume, since the project's own volume may be 0 at that moment.
void EditRecordingController::recordingMuteDidChange(bool isRecording)
{
    if (!isRecording || !context_.project())
        return;
    const bool mute = GeneralSettings::defaults().isProjectMuteRecording();
    context_.project()->setVolume(mute ? 0.0F : float(audioStartVolume_));
    if (context_.player())
        context_.player()->setProject(context_.project());
}

// Replaces the volume that the finish will put back, so a change made during the voice-over
// survives it: started at 1.0 and moved to 0.5, the project ends at 0.5. Raising it above 0 while
// recording also switches the mute setting off, and the recorder window is refreshed to show that.
// A volume of 0 is remembered but leaves the setting alone.
void EditRecordingController::voiceOverVolumeDidChange(double volume)
{
    audioStartVolume_ = volume;
    if (volume > 0 && audioRecordWindow_ && audioRecordWindow_->isRecording()) {
        GeneralSettings::defaults().setIsProjectMuteRecording(false);
        audioRecordWindow_->refreshUI();
    }
}

// Clears the recorder's bit, then takes one of three roads: sound is imported and placed on the
// timeline, a screen or camera video with a separate sound file is joined first, and any other
// video is renamed and imported as it is.
void EditRecordingController::recordingDidFinish(int recorder, const QString& videoPath, const QString& soundPath)
{
    editor().setRecodeType(editor().recodeType() & ~recorder);
    if (recorder == 8) {
        if (exists(soundPath)) {
            // Imported without selecting it; the deferred step below finds the new item by this
            // same path, so the file must keep its name between the two.
            importRecording(soundPath, false);
            QPointer<EditRecordingController> self(this);
            const QString path = soundPath;
            QTimer::singleShot(kSelectDelayMs, this, [self, path] {
                if (self)
                    self->placeSoundRecording(path);
            });
        }
        // The volume is restored only if recording had started. A sound recorder closed before
        // that never stored a volume, and restoring would apply a stale one.
        if (audioRecordingStarted_ && context_.project()) {
            context_.project()->setVolume(float(audioStartVolume_));
            if (context_.player())
                context_.player()->setProject(context_.project());
        }
        audioRecordingStarted_ = false;
        return;
    }
    if (!exists(videoPath))
        return;
    if ((recorder == 1 || recorder == 2) && exists(soundPath)) {
        QPointer<EditRecordingController> self(this);
        // A joiner that was set takes the place of the built-in join. If the editor has gone
        // before the built-in one starts, the empty answer is handled as a failed join, which
        // keeps both recordings.
        const Joiner join = joiner_ ? joiner_ : [self](const QString& video, const QString& sound,
                                                       std::function<void(QString)> done) {
            if (self)
                self->combineVideo(video, sound, std::move(done));
            else
                done(QString());
        };
        // Runs when the join ends, possibly after the editor has closed, so everything it needs is
        // captured by value and `self` is tested before use.
        join(videoPath, soundPath, [self, videoPath, soundPath](const QString& joined) {
            const QDateTime now = QDateTime::currentDateTime();
            QString result;
            if (joined.isEmpty() || !exists(joined)) {
                // Both recordings stay, under the stem; any partial output goes.
                if (!joined.isEmpty())
                    QFile::remove(joined);
                result = renameRecording(videoPath, now);
                renameRecording(soundPath, now);
            } else {
                // The joined file gets its final name first, and the two originals are deleted
                // only on this branch, where the joined file is known to exist.
                result = renameRecording(joined, now);
                QFile::remove(videoPath);
                QFile::remove(soundPath);
            }
            // After a failed join `result` is the video alone. With the project closed or the
            // editor gone, it joins the waiting list instead.
            if (self && self->context_.project() && !self->context_.isClosed())
                self->importRecording(result, true);
            else if (exists(result))
                waitingRecordings() << result;
        });
        return;
    }
    // Reached by device recordings and by videos without a separate sound file. A sound file that
    // does exist here is renamed with the same time and left beside the video, not imported.
    const QDateTime now = QDateTime::currentDateTime();
    const QString video = renameRecording(videoPath, now);
    if (exists(soundPath))
        renameRecording(soundPath, now);
    importRecording(video, true);
}

// Joins a video and its sound into a new file and calls `done` with its path, or with an empty
// string on failure. The inputs are left untouched; deleting or renaming them is up to the caller.
void EditRecordingController::combineVideo(const QString& videoPath, const QString& soundPath,
                                           std::function<void(QString)> done)
{
    const QFileInfo video(videoPath);
    // The complete base name drops only the last suffix, so "take.1.mov" asks for the stem
    // "take.1-joined".
    const QString output = freeRecordingPath(videoPath, video.completeBaseName() + QStringLiteral("-joined"));
    // "Process Video..." at the top centre of the screen's usable area while the join runs; its text
    // comes from the system language's table, not the interface language's.
    auto* panel = new QProgressDialog(GeneralSettings::bundleLocalizedString(QStringLiteral("Process Video...")),
                                      QString(), 0, 100);
    panel->setWindowFlag(Qt::WindowStaysOnTopHint);
    // By default the dialog waits a few seconds before it appears; 0 shows it at once.
    panel->setMinimumDuration(0);
    // Keeps the dialog from hiding itself when the value reaches 100, as the join may still be
    // finishing then; the completion callback takes it down. The empty button text above means
    // that it has no cancel button.
    panel->setAutoClose(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        panel->adjustSize();
        panel->move(area.left() + (area.width() - panel->width()) / 2, area.top());
    }
    panel->show();
    progressPanel_ = panel;
    const auto convert = VEConvert::init();
    QPointer<QProgressDialog> shown(panel);
    convert->mergeVideoWithVideoPath(
        videoPath, soundPath, output,
        [shown](float progress) {
            // Progress arrives as a fraction: 0.42 shows as 42. The dialog may already be gone,
            // hence the guard.
            if (shown)
                shown->setValue(int(progress * 100));
        },
        [convert, shown, output, done](bool success, const QVariantMap&) {
            // A failed join leaves no partial file behind.
            if (!success)
                QFile::remove(output);
            // Success needs both the converter's word and a file on disk. The caller handles the
            // result before the dialog is taken down.
            done(success && exists(output) ? output : QString());
            if (shown) {
                shown->hide();
                shown->deleteLater();
            }
        });
}

// Turns the editor to source type 1 first if it shows another, then sends the file down the same
// import path as chosen files. With `select`, the new item is looked up by path a moment later and
// selected; if there is no such item by then, the selection stays as it is.
void EditRecordingController::importRecording(const QString& path, bool select)
{
    if (editor().sourceType() != 1) {
        editor().setSourceType(1);
        if (editor().topBar())
            editor().topBar()->setSourceType(1);
    }
    editor().mediaListViewDidImportFiles(editor().mediaListView(), {QUrl::fromLocalFile(path)});
    if (!select)
        return;
    QPointer<EditRecordingController> self(this);
    QTimer::singleShot(kSelectDelayMs, this, [self, path] {
        if (!self || !self->context_.project())
            return;
        // The project is asked again for its list, as the items may have changed since the import
        // was started.
        for (const auto& item : ProjectEditorState::of(*self->context_.project()).mediaSources)
            if (item && item->filePath == path) {
                self->editor().media().mediaListViewDidSelectSources(self->editor().mediaListView(), {item});
                return;
            }
    });
}

// Finds the imported voice-over by its path and adds it as a music clip at the time recording
// began. Without a matching item nothing is added and the playhead stays put.
void EditRecordingController::placeSoundRecording(const QString& path)
{
    if (!context_.project())
        return;
    for (const auto& item : ProjectEditorState::of(*context_.project()).mediaSources) {
        if (!item || item->filePath != path)
            continue;
        editor().timelineEdits().addSourceFilePath(item->filePath, VESourceSubTypeMusic, nullptr, audioStartTime_);
        // Playback has carried the playhead on during the recording. Editor, timeline and player
        // are all brought back to the start of the new clip so that they agree.
        editor().setCurrentTime(audioStartTime_);
        if (editor().timeline())
            editor().timeline()->seekToTime(audioStartTime_);
        if (context_.player())
            context_.player()->seekToTime(audioStartTime_, 3, false);
        return;
    }
}

ScreenRecorderWindow* EditRecordingController::screenRecordWindow() const
{
    return screenRecordWindow_;
}

// Picks one window among those actually recording, by rank rather than by order of opening, and
// returns null when none is. Open but idle recorders do not count.
QWidget* EditRecordingController::recordingWindow() const
{
    QWidget* found = nullptr;
    int foundRank = 0;
    for (const QPointer<QWidget>& window : recorderWindows_) {
        // Closed windows stay in the list as null pointers; the cast gives null for them and they
        // are skipped.
        const auto* recorder = dynamic_cast<const Recorder*>(window.data());
        if (!recorder || !recorder->isRecording())
            continue;
        // Screen (1), camera (2), sound (8), device and mirroring (4), as the close asks them.
        const int kind = window->property("recorderKind").toInt();
        // The kind is a mask bit and does not give the order directly: sound (8) ranks before
        // device (4). With camera and sound both recording, the camera wins, 2 against 3.
        const int rank = kind == 1 ? 1 : kind == 2 ? 2 : kind == 8 ? 3 : 4;
        if (!found || rank < foundRank) {
            found = window;
            foundRank = rank;
        }
    }
    return found;
}

void EditRecordingController::screenRecord()
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("RecScr"), std::nullopt);
    // The bit is set as soon as the window opens, so a second request does nothing even before
    // recording begins.
    if (editor().recodeType() & 1)
        return;
    ScreenRecorderWindow* window = ScreenRecorderWindow::window();
    screenRecordWindow_ = window;
    QPointer<ScreenRecorderWindow> shown(window);
    openRecorderWindow(window, window, 1, [shown] {
        if (shown)
            shown->pauseAction();
    });
}

void EditRecordingController::cameraRecord()
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("RecCam"), std::nullopt);
    if (editor().recodeType() & 2) {
        // The running camera recorder comes to the front, also when it was minimised.
        for (const QPointer<QWidget>& window : recorderWindows_)
            if (window && window->property("recorderKind").toInt() == 2) {
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->show();
                window->raise();
                window->activateWindow();
            }
        return;
    }
    CameraRecorderWindow* window = CameraRecorderWindow::window();
    openRecorderWindow(window, window, 2, nullptr);
}

// Returns true once a recorder has been opened for the sender. False means that there is no usable
// connection or that a device recorder is already open, which lets `deviceRecord` try its next
// choice.
bool EditRecordingController::airplayRecord(const std::shared_ptr<AirDevice>& sender)
{
    auto* connection = sender ? qobject_cast<airplay::AirDevice*>(sender->connection.data()) : nullptr;
    if (!connection || (editor().recodeType() & 4))
        return false;
    auto* window = airplay::AirDeviceRecorderWindow::window();
    QPointer<airplay::AirDeviceRecorderWindow> shown(window);
    openRecorderWindow(window, window, 4, [shown] {
        if (shown)
            shown->pauseAction();
    });
    // Comes after `openRecorderWindow`, so the completion callback is already in place when the
    // device is handed over.
    window->startWithDevice(connection);
    return true;
}

QMessageBox* EditRecordingController::reportRecordingFailure(int recorder, const QString& error)
{
    const char* title = recorder == 1 ? "Screen Recording"
                        : recorder == 2 ? "Video Recording"
                        : recorder == 4 ? "Record iOS Device"
                                        : "Audio Recording";
    // The text is looked up with its placeholder still in it, because that form is the key of the
    // translation; the error goes in afterwards.
    const QString text = uikit::localizedString(QStringLiteral("The recording could not be finished: %@"));
    QMessageBox* box = uikit::warningBox(uikit::localizedString(QString::fromLatin1(title)),
                                         QString(text).replace(QStringLiteral("%@"), error), context_.window());
    // Does not block: the completion callback that calls this must still import what was recorded.
    box->open();
    return box;
}

// The common set-up of the screen, camera and device recorders; sound has its own in
// `audioRecord`. `window` and `recorder` are the same object seen through two types. An empty
// `pause` makes the pause request do nothing, and an empty `start` uses the recorder's own.
void EditRecordingController::openRecorderWindow(QWidget* window, Recorder* recorder, int kind,
                                                 std::function<void()> pause, std::function<void()> start)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty("recorderKind", kind);
    // Kept with the recording while it is made, so that one cut off by a kill comes back to this project.
    window->setProperty("recordingProject", context_.project() ? context_.project()->projectID() : QString());
    recorderWindows_.append(window);
    // Set at opening, not at the start of recording. The completion callback must therefore clear
    // it on both its paths, with a file and without one, or this kind of recorder could not be
    // opened again.
    editor().setRecodeType(editor().recodeType() | kind);
    // The screen recorder keeps the editor out of the picture it records; the
    // camera's and the device's leave it where it is.
    if (EditWindow* editor = kind == 1 ? context_.window() : nullptr)
        minimiseEditWindow(editor);
    QPointer<EditRecordingController> self(this);
    QPointer<QWidget> shown(window);
    // The status item's pause and stop; the recorder is the window itself, alive while `shown` is.
    connect(&editor(), &EditViewController::recorderRequested, window,
            [shown, recorder, kind, pause](int which, int action) {
                // The signal reaches every open recorder, so each one answers only to its own
                // kind. Action 2 stops, action 1 pauses.
                if (!shown || which != kind)
                    return;
                if (action == 2)
                    recorder->finishWithComplention(nullptr);
                else if (action == 1 && pause)
                    pause();
            });
    // A recorder asks nothing when its recording fails (a full disk, a lost sound source, a join
    // that failed): the user hears of it here, after whatever it did leave has been imported.
    recorder->setComplention([self, shown, kind](const QUrl& video, const QUrl& sound, const QString& error) {
        hideThenClose(shown);
        // The editor comes back before anything is said over it: a message opened over the
        // minimised window would be all the user sees, and the window would stay minimised.
        if (EditWindow* editor = self && kind == 1 ? self->context_.window() : nullptr)
            restoreEditWindow(editor);
        if (self && !error.isEmpty())
            self->reportRecordingFailure(kind, error);
        if (!self) {
            // With the editor gone there is no project to import into; the files are given their
            // names and the video waits for the next editor.
            if (exists(video.toLocalFile()))
                finishOrphanRecording(video.toLocalFile(), sound.toLocalFile());
            return;
        }
        // The sources that went while it recorded, said again where the recording lands.
        QStringList left;
        // The window is only hidden so far and closes later, so it can still be asked. For the
        // other kinds the cast gives null and the list stays empty.
        if (const auto* screen = dynamic_cast<const ScreenRecorderWindow*>(shown.data()))
            left = screen->sourcesLeft();
        if (kind == 1)
            self->screenRecordWindow_ = nullptr;
        if (kind == 4)
            self->deviceRecordWindow_ = nullptr;
        MainMenu::menu().updateDevicesMenu();
        // `recordingDidFinish` clears the kind's bit itself; without a video file it is not
        // called, so the bit is cleared here.
        if (exists(video.toLocalFile()))
            self->recordingDidFinish(kind, video.toLocalFile(), sound.toLocalFile());
        else
            self->editor().setRecodeType(self->editor().recodeType() & ~kind);
        // Said only after a recording without an error, since a failure has already been reported
        // above.
        if (!left.isEmpty() && error.isEmpty()) {
            QString text = uikit::localizedString(QStringLiteral("The recording has been added to the project. While "
                                                                 "it recorded, %@; it went on without it."));
            text.replace(QStringLiteral("%@"), left.join(QStringLiteral("; ")));
            uikit::warningBox(uikit::localizedString(QStringLiteral("Screen Recording")), text, self->context_.window())
                ->open();
        }
    });
    // Starting comes last, when the pause and stop requests and the completion callback are all
    // connected; a recorder that ended right away would otherwise have nobody to report to.
    start ? start() : recorder->start();
    MainMenu::menu().updateDevicesMenu();
}

AudioRecorderWindow* EditRecordingController::audioRecordWindow() const
{
    return audioRecordWindow_;
}

void EditRecordingController::audioRecord()
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("RecAud"), std::nullopt);
    // The open window is the test here, not bit 8, because that bit is set only when recording
    // starts. An idle recorder is brought forward instead of a second one being opened.
    if (audioRecordWindow_) {
        audioRecordWindow_->show();
        audioRecordWindow_->raise();
        return;
    }
    AudioRecorderWindow* window = AudioRecorderWindow::window();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty("recorderKind", 8);
    window->setProperty("recordingProject", context_.project() ? context_.project()->projectID() : QString());
    recorderWindows_.append(window);
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    audioRecordWindow_ = window;
    QPointer<EditRecordingController> self(this);
    QPointer<AudioRecorderWindow> shown(window);
    connect(&editor(), &EditViewController::recorderRequested, window, [shown](int recorder, int action) {
        if (!shown || recorder != 8)
            return;
        if (action == 2)
            shown->finishWithComplention(nullptr);
        else if (action == 1)
            shown->isPausing() ? shown->resumeRecording() : shown->pauseRecording();
    });
    // This is where the sound recorder's bit gets set and the playhead and volume are noted.
    window->setStartBlock([self] {
        if (self)
            self->recordingDidStart(8);
    });
    window->setMuteStatusBlock([self, shown] {
        if (self && shown)
            self->recordingMuteDidChange(shown->isRecording());
    });
    window->setComplention([self, shown](const QUrl&, const QUrl& sound, const QString& error) {
        hideThenClose(shown);
        if (self && !error.isEmpty())
            self->reportRecordingFailure(8, error);
        if (!self) {
            if (exists(sound.toLocalFile()))
                waitingRecordings() << sound.toLocalFile();
            return;
        }
        // Cleared before the window closes, so that a new request opens a fresh recorder instead
        // of raising the one on its way out.
        self->audioRecordWindow_ = nullptr;
        // A failed recording still hands on what it wrote; nothing is imported without a file.
        self->recordingDidFinish(8, QString(), sound.toLocalFile());
    });
    window->start();
}

namespace {

// The interval, in milliseconds, at which the list of video nodes is compared with the last one
// seen.
constexpr int kNodeLookMs = 1000;

// The menu entry carries the id of the device's video part; `deviceRecord` matches on that same id
// to find the device again.
CaptureDevice menuDevice(const MuxedDevice& device)
{
    return {device.video.uniqueID, device.video.localizedName};
}

} // namespace

void EditRecordingController::setDevicePlatform(std::shared_ptr<DevicePlatform> platform)
{
    devicePlatform_ = std::move(platform);
    // The timer of the former platform goes first, or two timers would end up polling side by
    // side.
    if (deviceNodeTimer_)
        deviceNodeTimer_->deleteLater();
    registerDeviceNotifications();
}

// Fills the menu once, then polls for changes if the platform asks for it. Without a platform set
// beforehand it uses the system's.
void EditRecordingController::registerDeviceNotifications()
{
    if (!devicePlatform_)
        devicePlatform_ = std::make_shared<DevicePlatform>(DevicePlatform::system());
    reloadDevicesMenu();
    if (!devicePlatform_->watchNodes)
        return;
    // The starting point for the comparison; without it the first tick would find a difference
    // whenever a node exists and reload for nothing.
    deviceNodes_ = DevicePlatform::videoNodeNames();
    deviceNodeTimer_ = new QTimer(this);
    deviceNodeTimer_->setInterval(kNodeLookMs);
    connect(deviceNodeTimer_, &QTimer::timeout, this, [this] {
        const QStringList now = DevicePlatform::videoNodeNames();
        if (now == deviceNodes_)
            return;
        deviceNodes_ = now;
        reloadDevicesMenu();
    });
    deviceNodeTimer_->start();
}

// Rebuilds the list from scratch and hands it to the main menu and the media bin. The order of
// `devices_` matters: `recordiOSAction` turns a menu position into an index in it.
void EditRecordingController::reloadDevicesMenu()
{
    devices_.clear();
    if (devicePlatform_ && devicePlatform_->muxedDevices)
        for (const MuxedDevice& device : devicePlatform_->muxedDevices())
            devices_.append(menuDevice(device));
    MainMenu& menu = MainMenu::menu();
    menu.setAirDevice(editor().airDevice());
    menu.setDevices(devices_);
    if (editor().mediaListView())
        editor().mediaListView()->connectDeviceChanged();
}

// Tries in turn the given AirPlay device, the given USB device if it is still attached, and, when
// no USB device was given, the connected AirPlay sender. If none of these applies, an open device
// recorder is brought forward.
void EditRecordingController::deviceRecord(const MediaRecordDevice& device)
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("ReciOS"), std::nullopt);
    if (device.airDevice) {
        airplayRecord(device.airDevice);
        return;
    }
    std::optional<MuxedDevice> chosen;
    // The platform is asked afresh, because the device may have been unplugged since the menu was
    // built; then `chosen` stays empty and the later choices apply.
    if (device.usbDevice && devicePlatform_ && devicePlatform_->muxedDevices)
        for (const MuxedDevice& listed : devicePlatform_->muxedDevices())
            if (listed.video.uniqueID == device.usbDevice->uniqueID)
                chosen = listed;
    if (chosen) {
        if (deviceRecordWindow_)
            return;
        auto* window = new DeviceRecorderWindow(*devicePlatform_);
        deviceRecordWindow_ = window;
        window->setShowFilelistHandle([] {});
        // The device goes in through the start function, so recording begins only after
        // `openRecorderWindow` has connected everything.
        openRecorderWindow(window, window, 4, {}, [window, chosen] { window->startWithDevice(chosen); });
        return;
    }
    // With no device given, the connected AirPlay sender is recorded when there is one.
    if (!device.usbDevice && airplayRecord(editor().airDevice()))
        return;
    // A device that went away since the menu was made, or none: an open recorder comes forward.
    if ((editor().recodeType() & 4) && deviceRecordWindow_) {
        deviceRecordWindow_->show();
        deviceRecordWindow_->raise();
    }
}

void EditRecordingController::recordiOSAction(QAction* item)
{
    QMenu* submenu = MainMenu::menu().submenu(QStringLiteral("file_iOSItems"));
    const QList<QAction*> items = submenu ? submenu->actions() : QList<QAction*>();
    // Gives -1 when the submenu is absent or no longer holds the item, as after a rebuild while it
    // was open.
    const int position = items.indexOf(item);
    if (position == 0 && editor().airDevice()) {
        deviceRecord({editor().airDevice(), std::nullopt});
        return;
    }
    // Its place among the USB items is its device's place in the list; an
    // item no longer in the submenu takes the last device.
    int usb = -1;
    // Counts the USB items up to the chosen one, leaving out separators and a leading AirPlay
    // item. With AirPlay, separator, A, B in the menu, choosing B (position 3) gives index 1. At
    // position -1 the loop does not run.
    for (int i = 0; i <= position; ++i)
        if (!items.at(i)->isSeparator() && !(i == 0 && editor().airDevice()))
            ++usb;
    if (position < 0)
        usb = int(devices_.size()) - 1;
    MediaRecordDevice device;
    // With no devices the index is -1, and the request goes on without a device, which
    // `deviceRecord` accepts.
    if (usb >= 0 && usb < devices_.size())
        device.usbDevice = devices_.at(usb);
    deviceRecord(device);
}
