// What the editor does with a finished recording: a video takes a name made
// of the date and time (counted on when taken, never replacing a file), a
// screen or camera video is joined with its separate sound first, and the result goes
// through the media import and is shown; a sound recording keeps its name and
// lands on the timeline where the playhead was when it started. A recording
// that ends after its editor closed is named the same way and waits for the
// next editor to import it.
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
#include "shell/MainMenu.h"
#include "shell/TLTrackEventManager.h"
#include "uikit/Localized.h"

#include "Core/Export/VEConvert.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>


namespace {

constexpr int kSelectDelayMs = 100;

// Recordings finished while no editor was open, imported by the next one.
QStringList& waitingRecordings()
{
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
    QTimer::singleShot(kSelectDelayMs, window, [shown = QPointer<QWidget>(window)] {
        if (shown)
            shown->close();
    });
}

constexpr const char* kStateBeforeRecording = "windowStateBeforeRecording";

// The screen recorder keeps the editor out of the picture: minimised, its state kept for the end.
void minimiseEditWindow(QWidget* editor)
{
    editor->setProperty(kStateBeforeRecording, int(editor->windowState() & ~Qt::WindowMinimized));
    editor->showMinimized();
}

// The editor window as it was before the recording minimised it (maximised or not), raised and active.
void restoreEditWindow(QWidget* editor)
{
    const auto before = Qt::WindowStates(editor->property(kStateBeforeRecording).toInt());
    editor->setWindowState(before & ~Qt::WindowMinimized);
    editor->show();
    editor->raise();
    editor->activateWindow();
}

} // namespace

QString EditViewController::freeRecordingPath(const QString& path, const QString& stem)
{
    return shell::freeRecordingPath(path, stem);
}

QString EditViewController::renameRecording(const QString& path, const QDateTime& when)
{
    return shell::renameRecording(path, when);
}

QString EditViewController::finishOrphanRecording(const QString& videoPath, const QString& soundPath)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString video = renameRecording(videoPath, now);
    if (exists(soundPath))
        renameRecording(soundPath, now);
    if (exists(video))
        waitingRecordings() << video;
    return video;
}

void EditViewController::importWaitingRecordings()
{
    if (!project_ || closed_)
        return;
    QList<QUrl> urls;
    for (const QString& path : std::exchange(waitingRecordings(), {}))
        if (exists(path))
            urls << QUrl::fromLocalFile(path);
    // What a run that was killed while it recorded for this project left: taken in, and the user told.
    QStringList kept, removed;
    for (const shell::LeftRecording& left : shell::LeftRecordings::takeFor(project_->projectID())) {
        if (left.kept && exists(left.path)) {
            urls << QUrl::fromLocalFile(left.path);
            kept << QFileInfo(left.path).fileName();
        } else if (!left.kept) {
            removed << QFileInfo(left.path).fileName();
        }
    }
    if (!urls.isEmpty())
        mediaListViewDidImportFiles(mediaListView_, urls);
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
                                told.join(QStringLiteral("\n\n")), QMessageBox::NoButton, editWindow());
    box->addButton(uikit::localizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void EditViewController::recordingDidStart(int recorder)
{
    setRecodeType(recodeType_ | recorder);
    if (recorder != 8 || !project_)
        return;
    audioStartTime_ = currentTime_;
    audioStartVolume_ = project_->volume();
    audioRecordingStarted_ = true;
    if (GeneralSettings::defaults().isProjectMuteRecording()) {
        project_->setVolume(0);
        if (viewerPane_)
            viewerPane_->setProject(project_);
    }
    // The project plays under the voice-over.
    previewViewPlay();
}

void EditViewController::recordingMuteDidChange(bool isRecording)
{
    if (!isRecording || !project_)
        return;
    project_->setVolume(GeneralSettings::defaults().isProjectMuteRecording() ? 0.0F : float(audioStartVolume_));
    if (viewerPane_)
        viewerPane_->setProject(project_);
}

void EditViewController::voiceOverVolumeDidChange(double volume)
{
    audioStartVolume_ = volume;
    if (volume > 0 && audioRecordWindow_ && audioRecordWindow_->isRecording()) {
        GeneralSettings::defaults().setIsProjectMuteRecording(false);
        audioRecordWindow_->refreshUI();
    }
}

void EditViewController::recordingDidFinish(int recorder, const QString& videoPath, const QString& soundPath)
{
    setRecodeType(recodeType_ & ~recorder);
    if (recorder == 8) {
        if (exists(soundPath)) {
            importRecording(soundPath, false);
            QPointer<EditViewController> self(this);
            const QString path = soundPath;
            QTimer::singleShot(kSelectDelayMs, this, [self, path] {
                if (self)
                    self->placeSoundRecording(path);
            });
        }
        if (audioRecordingStarted_ && project_) {
            project_->setVolume(float(audioStartVolume_));
            if (viewerPane_)
                viewerPane_->setProject(project_);
        }
        audioRecordingStarted_ = false;
        return;
    }
    if (!exists(videoPath))
        return;
    if ((recorder == 1 || recorder == 2) && exists(soundPath)) {
        QPointer<EditViewController> self(this);
        const Joiner join = joiner_ ? joiner_ : [self](const QString& video, const QString& sound,
                                                       std::function<void(QString)> done) {
            if (self)
                self->combineVideo(video, sound, std::move(done));
            else
                done(QString());
        };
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
                result = renameRecording(joined, now);
                QFile::remove(videoPath);
                QFile::remove(soundPath);
            }
            if (self && self->project_ && !self->closed_)
                self->importRecording(result, true);
            else if (exists(result))
                waitingRecordings() << result;
        });
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString video = renameRecording(videoPath, now);
    if (exists(soundPath))
        renameRecording(soundPath, now);
    importRecording(video, true);
}

void EditViewController::combineVideo(const QString& videoPath, const QString& soundPath,
                                      std::function<void(QString)> done)
{
    const QFileInfo video(videoPath);
    const QString output = freeRecordingPath(videoPath, video.completeBaseName() + QStringLiteral("-joined"));
    // "Process Video..." at the top centre of the screen's usable area while the join runs; its text
    // comes from the system language's table, not the interface language's.
    auto* panel = new QProgressDialog(GeneralSettings::bundleLocalizedString(QStringLiteral("Process Video...")),
                                      QString(), 0, 100);
    panel->setWindowFlag(Qt::WindowStaysOnTopHint);
    panel->setMinimumDuration(0);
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
            if (shown)
                shown->setValue(int(progress * 100));
        },
        [convert, shown, output, done](bool success, const QVariantMap&) {
            // A failed join leaves no partial file behind.
            if (!success)
                QFile::remove(output);
            done(success && exists(output) ? output : QString());
            if (shown) {
                shown->hide();
                shown->deleteLater();
            }
        });
}

void EditViewController::importRecording(const QString& path, bool select)
{
    if (sourceType_ != 1) {
        setSourceType(1);
        if (topBar_)
            topBar_->setSourceType(1);
    }
    mediaListViewDidImportFiles(mediaListView_, {QUrl::fromLocalFile(path)});
    if (!select)
        return;
    QPointer<EditViewController> self(this);
    QTimer::singleShot(kSelectDelayMs, this, [self, path] {
        if (!self || !self->project_)
            return;
        for (const auto& item : ProjectEditorState::of(*self->project_).mediaSources)
            if (item && item->filePath == path) {
                self->mediaListViewDidSelectSources(self->mediaListView_, {item});
                return;
            }
    });
}

void EditViewController::placeSoundRecording(const QString& path)
{
    if (!project_)
        return;
    for (const auto& item : ProjectEditorState::of(*project_).mediaSources) {
        if (!item || item->filePath != path)
            continue;
        addSourceFilePath(item->filePath, VESourceSubTypeMusic, nullptr, audioStartTime_);
        setCurrentTime(audioStartTime_);
        if (timelinePane_)
            timelinePane_->seekToTime(audioStartTime_);
        if (viewerPane_)
            viewerPane_->seekToTime(audioStartTime_, 3, false);
        return;
    }
}

ScreenRecorderWindow* EditViewController::screenRecordWindow() const
{
    return screenRecordWindow_;
}

QWidget* EditViewController::recordingWindow() const
{
    QWidget* found = nullptr;
    int foundRank = 0;
    for (const QPointer<QWidget>& window : recorderWindows_) {
        const auto* recorder = dynamic_cast<const Recorder*>(window.data());
        if (!recorder || !recorder->isRecording())
            continue;
        // Screen (1), camera (2), sound (8), device and mirroring (4), as the close asks them.
        const int kind = window->property("recorderKind").toInt();
        const int rank = kind == 1 ? 1 : kind == 2 ? 2 : kind == 8 ? 3 : 4;
        if (!found || rank < foundRank) {
            found = window;
            foundRank = rank;
        }
    }
    return found;
}

void EditViewController::screenRecord()
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("RecScr"), std::nullopt);
    if (recodeType_ & 1)
        return;
    ScreenRecorderWindow* window = ScreenRecorderWindow::window();
    screenRecordWindow_ = window;
    QPointer<ScreenRecorderWindow> shown(window);
    openRecorderWindow(window, window, 1, [shown] {
        if (shown)
            shown->pauseAction();
    });
}

void EditViewController::cameraRecord()
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("RecCam"), std::nullopt);
    if (recodeType_ & 2) {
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

bool EditViewController::airplayRecord(const std::shared_ptr<AirDevice>& sender)
{
    auto* connection = sender ? qobject_cast<airplay::AirDevice*>(sender->connection.data()) : nullptr;
    if (!connection || (recodeType_ & 4))
        return false;
    auto* window = airplay::AirDeviceRecorderWindow::window();
    QPointer<airplay::AirDeviceRecorderWindow> shown(window);
    openRecorderWindow(window, window, 4, [shown] {
        if (shown)
            shown->pauseAction();
    });
    window->startWithDevice(connection);
    return true;
}

QMessageBox* EditViewController::reportRecordingFailure(int recorder, const QString& error)
{
    const char* title = recorder == 1 ? "Screen Recording"
                        : recorder == 2 ? "Video Recording"
                        : recorder == 4 ? "Record iOS Device"
                                        : "Audio Recording";
    const QString text = uikit::localizedString(QStringLiteral("The recording could not be finished: %@"));
    QMessageBox* box = uikit::warningBox(uikit::localizedString(QString::fromLatin1(title)),
                                         QString(text).replace(QStringLiteral("%@"), error), editWindow());
    box->open();
    return box;
}

void EditViewController::openRecorderWindow(QWidget* window, Recorder* recorder, int kind, std::function<void()> pause,
                                            std::function<void()> start)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty("recorderKind", kind);
    // Kept with the recording while it is made, so that one cut off by a kill comes back to this project.
    window->setProperty("recordingProject", project_ ? project_->projectID() : QString());
    recorderWindows_.append(window);
    setRecodeType(recodeType_ | kind);
    // The screen recorder keeps the editor out of the picture it records; the
    // camera's and the device's leave it where it is.
    if (EditWindow* editor = kind == 1 ? editWindow() : nullptr)
        minimiseEditWindow(editor);
    QPointer<EditViewController> self(this);
    QPointer<QWidget> shown(window);
    // The status item's pause and stop; the recorder is the window itself, alive while `shown` is.
    connect(this, &EditViewController::recorderRequested, window, [shown, recorder, kind, pause](int which, int action) {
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
        if (EditWindow* editor = self && kind == 1 ? self->editWindow() : nullptr)
            restoreEditWindow(editor);
        if (self && !error.isEmpty())
            self->reportRecordingFailure(kind, error);
        if (!self) {
            if (exists(video.toLocalFile()))
                finishOrphanRecording(video.toLocalFile(), sound.toLocalFile());
            return;
        }
        // The sources that went while it recorded, said again where the recording lands.
        QStringList left;
        if (const auto* screen = dynamic_cast<const ScreenRecorderWindow*>(shown.data()))
            left = screen->sourcesLeft();
        if (kind == 1)
            self->screenRecordWindow_ = nullptr;
        if (kind == 4)
            self->deviceRecordWindow_ = nullptr;
        MainMenu::menu().updateDevicesMenu();
        if (exists(video.toLocalFile()))
            self->recordingDidFinish(kind, video.toLocalFile(), sound.toLocalFile());
        else
            self->setRecodeType(self->recodeType_ & ~kind);
        if (!left.isEmpty() && error.isEmpty()) {
            QString text = uikit::localizedString(QStringLiteral("The recording has been added to the project. While "
                                                                 "it recorded, %@; it went on without it."));
            text.replace(QStringLiteral("%@"), left.join(QStringLiteral("; ")));
            uikit::warningBox(uikit::localizedString(QStringLiteral("Screen Recording")), text, self->editWindow())->open();
        }
    });
    start ? start() : recorder->start();
    MainMenu::menu().updateDevicesMenu();
}

AudioRecorderWindow* EditViewController::audioRecordWindow() const
{
    return audioRecordWindow_;
}

void EditViewController::audioRecord()
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("RecAud"), std::nullopt);
    if (audioRecordWindow_) {
        audioRecordWindow_->show();
        audioRecordWindow_->raise();
        return;
    }
    AudioRecorderWindow* window = AudioRecorderWindow::window();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty("recorderKind", 8);
    window->setProperty("recordingProject", project_ ? project_->projectID() : QString());
    recorderWindows_.append(window);
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    audioRecordWindow_ = window;
    QPointer<EditViewController> self(this);
    QPointer<AudioRecorderWindow> shown(window);
    connect(this, &EditViewController::recorderRequested, window, [shown](int recorder, int action) {
        if (!shown || recorder != 8)
            return;
        if (action == 2)
            shown->finishWithComplention(nullptr);
        else if (action == 1)
            shown->isPausing() ? shown->resumeRecording() : shown->pauseRecording();
    });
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
        self->audioRecordWindow_ = nullptr;
        // A failed recording still hands on what it wrote; nothing is imported without a file.
        self->recordingDidFinish(8, QString(), sound.toLocalFile());
    });
    window->start();
}
