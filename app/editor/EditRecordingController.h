#pragma once
// The editor's recordings: the screen, camera, sound, device and mirroring
// recorder windows it opens, and what it does with a finished recording. A
// video takes a name made of the date and time (counted on when taken, never
// replacing a file), a screen or camera video is joined with its separate
// sound first, and the result goes through the media import and is shown; a
// sound recording keeps its name and lands on the timeline where the
// playhead was when it started. A recording that ends after its editor
// closed is named the same way and waits for the next editor to import it.
//
// Linux captures no phone or tablet over USB: what the "Record iOS" menus
// offer are the V4L2 video nodes, each with the sound-server source of its
// USB device, which the device recorder window records into one movie. The
// list follows nodes plugged in or out (looked at once a second) and AirPlay
// senders coming and going.

#include "editor/EditContext.h"
#include "media/MediaListViewDelegate.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AudioRecorderWindow;
class QAction;
class QMessageBox;
class QTimer;
class Recorder;
class ScreenRecorderWindow;
struct AirDevice;
struct DevicePlatform;

class EditRecordingController : public QObject {
public:
    explicit EditRecordingController(const EditContext& context) : context_(context) {}

    // What a recorder hands over when it ends: `recorder` its bit (1 screen, 2 camera, 4 device,
    // 8 sound), the video and the separate sound file (empty when none). Video recordings take the
    // "yyyy-MM-dd_HHmmss" name (with "-2", "-3"... when taken, never replacing a file); a sound
    // file beside a screen or camera video is joined into it first. The result is imported, selected, and a
    // sound recording placed on the timeline at the playhead noted by `recordingDidStart`.
    void recordingDidStart(int recorder);
    // The sound recorder's "Mute Project" switch changed the setting: while it records, the
    // project goes silent or back to the volume noted at the start.
    void recordingMuteDidChange(bool isRecording);
    // The project volume set in the viewer: it is what a voice-over restores, and a sound
    // turned up during one switches "Mute Project" off.
    void voiceOverVolumeDidChange(double volume);
    void recordingDidFinish(int recorder, const QString& videoPath, const QString& soundPath);
    // Joins a video and a sound file into one; `done` gets the joined file, or empty on failure.
    using Joiner = std::function<void(const QString& video, const QString& sound, std::function<void(QString)> done)>;
    void setJoiner(Joiner joiner) { joiner_ = std::move(joiner); }
    // The recording's new path: "<stem><.ext>" in its folder, counted on when the name is taken.
    static QString freeRecordingPath(const QString& path, const QString& stem);
    // Moves `path` to its stem name without replacing anything; the old path when the move fails.
    static QString renameRecording(const QString& path, const QDateTime& when);
    // For a recording that ends after its editor closed: the same naming, the file kept where it is
    // so the next editor imports it.
    static QString finishOrphanRecording(const QString& videoPath, const QString& soundPath);
    // Imports the recordings that ended while no editor was open.
    void importWaitingRecordings();
    // The screen recording the media bin asks for: the screen recorder window opens (nothing while
    // one runs), the editor is miniaturised until the recorder reports, and the recording goes
    // through `recordingDidFinish`. The status item's pause and stop reach the window.
    void screenRecord();
    ScreenRecorderWindow* screenRecordWindow() const;
    // The first open recorder window that records now, in the order screen, camera, sound,
    // device, mirroring; none when no recording runs. The editor does not close while one does.
    QWidget* recordingWindow() const;
    // The camera recording the media bin asks for, the same way through the camera recorder window.
    void cameraRecord();
    // Opens the mirroring recorder for a connected sender; false when it is gone.
    bool airplayRecord(const std::shared_ptr<AirDevice>& sender);
    // Tells the user, in a warning over the editor titled after the recorder (screen 1, camera 2,
    // device 4, audio 8), that a recording failed and why.
    QMessageBox* reportRecordingFailure(int recorder, const QString& error);
    // The voice-over the media bin or the menu asks for: the audio recorder window opens (an open
    // one comes to the front), the project plays under it from the playhead noted at its start, and
    // its sound goes through `recordingDidFinish`. The status item's pause and stop reach it.
    void audioRecord();
    AudioRecorderWindow* audioRecordWindow() const;
    // Where the voice-over started and the project's volume then.
    double audioStartTime() const { return audioStartTime_; }
    double audioStartVolume() const { return audioStartVolume_; }

    // The capture devices (a video node with the sound of its USB device) go to the main menu
    // and the media bin; a video node plugged in or out refreshes them.
    void reloadDevicesMenu();
    const QList<CaptureDevice>& devices() const { return devices_; }
    // The device recording the media bin or the menu asks for: a listed USB device opens the
    // device recorder window on it unless a device recorder is open; with no device, an open
    // one comes to the front.
    void deviceRecord(const MediaRecordDevice& device);
    // "project_recordiOSAction:" from an item of the "Record iOS" submenu.
    void recordiOSAction(QAction* item);
    QWidget* deviceRecordWindow() const { return deviceRecordWindow_; }
    // Where the devices come from; the system's when none is set.
    void setDevicePlatform(std::shared_ptr<DevicePlatform> platform);
    // Lists the devices and watches the video nodes.
    void registerDeviceNotifications();

private:
    EditViewController& editor() const { return context_.editor(); }
    void importRecording(const QString& path, bool select);
    // Joins a screen or camera video and its sound with a stream copy behind the "Process Video..." panel.
    void combineVideo(const QString& videoPath, const QString& soundPath, std::function<void(QString)> done);
    // Shows a recorder window of kind `recorder` (its bit) and starts it: the status item's stop
    // finishes it and its pause runs `pause`; its result goes through `recordingDidFinish`.
    // `start` starts it instead of the recorder's own start.
    void openRecorderWindow(QWidget* window, Recorder* recorder, int kind, std::function<void()> pause,
                            std::function<void()> start = {});
    void placeSoundRecording(const QString& path);

    EditContext context_;
    double audioStartTime_ = 0;
    double audioStartVolume_ = 1;
    bool audioRecordingStarted_ = false;
    Joiner joiner_;
    QPointer<QWidget> progressPanel_;
    QPointer<ScreenRecorderWindow> screenRecordWindow_;
    QPointer<AudioRecorderWindow> audioRecordWindow_;
    // Every recorder window opened from this editor, in the order they opened.
    QList<QPointer<QWidget>> recorderWindows_;
    // The capture devices offered in the "Record iOS" menus, and the recorder window of one.
    std::shared_ptr<DevicePlatform> devicePlatform_;
    QList<CaptureDevice> devices_;
    QPointer<QWidget> deviceRecordWindow_;
    QPointer<QTimer> deviceNodeTimer_;
    QStringList deviceNodes_;
};
