#pragma once
// The screen recorder's window: the recording settings (area, quality,
// frame rate, sound source and volume), the record button, the 3 s
// countdown, and while recording the running time with pause and stop. It
// owns its capture engine and hands each finished recording to its
// completion (the editor's recording hand-off).
//
// Where the desktop shares the screen itself (a Wayland session) there is
// no picker: the record button asks the desktop's portal, whose dialog
// chooses the screen or window. Without an X11 session and without the
// portal the window says that screen recording needs an X11 session and
// offers no record button.

#include "recorders/screen/Recorder.h"
#include "recorders/screen/ScreenRecorder.h"

#include <QDateTime>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class SelectRectView;
class TimerView;
class SizeInputView;
class YVMoveWindow;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

class ScreenRecorderWindow : public QWidget, public Recorder {
public:
    // Sound sources, as remembered in the settings.
    enum RecordType { None = 0, Microphone = 1, SystemSound = 2, SystemSoundAndMicrophone = 3, Device = 4 };

    // A window whose engine records through `platform` (the real X11 and sound server one when none).
    explicit ScreenRecorderWindow(std::unique_ptr<ScreenRecorder::Platform> platform = {}, QWidget* parent = nullptr);
    ~ScreenRecorderWindow() override;
    static ScreenRecorderWindow* window();

    void start() override;
    void pauseRecording() override;
    void resumeRecording() override;
    void finishWithComplention(Complention hander) override;
    bool isRecording() const override;
    bool isPausing() const override { return m_isPausing; }
    void exit();

    // The record and stop button; the pause button; the help button.
    void recordAction();
    void pauseAction();
    void helpAction();
    // The schedule button: opens the schedule window over the picker (or hides it), whose "Done"
    // sets the start time and the length limit.
    void durationControlAction();
    // The cancel button: leaves the recorder, after a confirmation while a start is scheduled.
    void cancelAction();
    // The confirmation of leaving a scheduled recording; `block` learns whether the user confirmed
    // (at once false while one is already asked).
    void cancelWithComplention(std::function<void(bool)> block);
    // The sound sources whose devices went while recording, each said when it went (the recording goes
    // on without it), for whoever takes the recording in.
    QStringList sourcesLeft() const;
    QPushButton* scheduleButton() const { return m_timeSettingBtn; }
    QPushButton* cancelButton() const { return m_exitBtn; }
    QPushButton* recordButton() const { return m_recordBtn; }
    // The help page: our site and a path fixed here, never an address from a string table.
    static QUrl helpAddress();

    // The area: bottom-left points of the display (a zero rectangle: the whole
    // display). With the picker over the screen it is committed there, as if drawn.
    void setCropRect(const QRectF& rect, uint32_t displayID = 0);
    QRectF cropRect() const { return m_cropRect; }
    // The window to record instead of an area (0: none).
    unsigned long recordWindow() const { return m_recordWindow; }
    // "Select Area": the screen-area picker over the screen; what it commits is
    // recorded, a clicked window as that window. This settings window is the
    // picker's child: hidden while the user hovers or draws, shown beside the
    // committed area, hidden while recording. Escape or a right click in the
    // picker drops the committed area; while a start is scheduled only after the
    // cancel button's confirmation. The picker shows the countdown over the area
    // and goes when the writing starts.
    void pickArea();
    // Whether this window is kept above the picker's (the platform's transient parent).
    bool isSettingWindowChild() const;
    // The size menu's choice: a size with the ratio lock off, or a ratio that locks it.
    struct SizeChoice {
        bool lock = false;
        QSizeF ratio{1, 1};
        QSizeF size;
    };
    // The choice of a title of the size menu (as shown, in any language) for an
    // area on a screen; `widthLimits` are the least and greatest widths the
    // picker allows for a locked ratio. A ratio with a side not above 0 is the free ratio.
    static SizeChoice sizeChoiceForTitle(const QString& title, const QSizeF& area, const QSizeF& screen,
                                         const std::function<QSizeF(const QSizeF& ratio)>& widthLimits = {});
    // The size menu's titles, in the interface language.
    static QStringList sizeTitles();
    void chooseSize(const QString& title);
    SelectRectView* picker() const { return m_picker; }
    void setRecordType(int type);
    int recordType() const { return m_recordType; }
    // A sound source picked in the audio menu: system sound that cannot be
    // recorded brings up the system-sound prompt.
    void audioTypeChosen(int type);
    // The engine's word that the recorded window was minimised (false) or is
    // shown again (true): the recording pauses and, unless an answer is
    // remembered, the minimised-window alert asks whether to resume.
    void recordWindowVisibilityChanged(unsigned long window, bool visible);
    // The engine's word that a sound source's device went while recording: said at once, beside the
    // control window; the recording goes on with what is left.
    void sourceLeft(const QString& reason);
    // The sound server's source of the Device kind.
    void setAudioDevice(const QString& source);
    // Length limit in seconds; 0 or less for none. The schedule button shows it.
    void setRecordDuration(qint64 seconds);
    qint64 recordDuration() const { return m_recordDuration; }
    // A start at this many seconds after local midnight (-1: none); the
    // record action runs when it comes (or 3 s before, with the countdown).
    void setStartSeconds(qint64 seconds);
    qint64 startSeconds() const { return m_startSeconds; }
    // The local start of `seconds` after midnight, today or, once that has
    // passed, the next calendar day (a daylight-saving change keeps the clock time).
    static QDateTime startDateForSeconds(const QDateTime& now, qint64 seconds);
    // The clock's seconds: the time left under a length limit, else the time recorded.
    static qint64 shownSeconds(qint64 recorded, qint64 limit);
    // The clock's text of those seconds.
    static QString timeLineText(qint64 recorded, qint64 limit);
    QString waitText() const;
    void setVolume(float volume);

    // The inputs a kind records: the default source is the microphone, the
    // default sink's monitor the system sound (both at once are two streams
    // mixed in the process).
    static QStringList audioSourcesForType(int type, const QString& device);
    // The engine's quality code of the quality pop-up's entry: "1080P" 0, "720P" 1.
    static int qualityForTitle(const QString& title);
    // The leading number of a frame-rate entry such as "25fps" (30 when there is none).
    static int fpsForTitle(const QString& title);

    // --- what follows the area (all frames bottom-left points)
    // The recorded area in the recorder's coordinates (the whole screen for a
    // zero crop), the recorder's frame on the screen, and its pixels a point.
    QRectF areaRect() const;
    QRectF recorderFrame() const;
    double screenScale() const;
    // The frame-rate choices for an area, the current one kept unless `needResetFPS`.
    void updateFPSMenuForCropRect(const QRectF& rect, bool needResetFPS);
    QStringList fpsTitles() const;
    QString selectFPS() const;
    // The size menu's entry the area has.
    QString sizeTitle() const;
    // The quality pop-up (hidden for areas of 720 pixels or less, which record at 720P) and the size fields.
    void updateSettingViewWithCropRect(const QRectF& rect);
    bool qualityShown() const;
    QString qualityTitle() const;
    SizeInputView* widthInput() const { return m_widthInput; }
    SizeInputView* heightInput() const { return m_heightInput; }
    // A size typed into the width or height field, in pixels: the area takes it, ratio lock off.
    void sizeInputChanged(bool width, double pixels);
    // The floating control window (time, pause, stop) beside the area while recording; hidden where nothing fits.
    QWidget* controlWindow() const { return m_controlWindow; }
    bool canShowControlWindow() const;
    void updateControlWindowFrameWithCropRect(const QRectF& rect);
    // Picture-in-picture: the cameras, the chosen one, the switch and the camera window.
    void setCameraDevices(const std::vector<media::CameraDeviceInfo>& cameras);
    void setCameraDevice(const QString& path);
    const QString& cameraDevice() const { return m_cameraDevice; }
    void setIsPipOpen(bool open);
    bool isPipOpen() const { return m_isPipOpen; }
    QPushButton* pipButton() const { return m_pipBtn; }
    YVMoveWindow* cameraWindow() const { return m_preWindow; }
    void startPreview();
    void stopPreview();
    void updateCameraInScreenFrameWithCropRect(const QRectF& rect);

    // The countdown before writing starts.
    bool isCountingDown() const;
    // The countdown before a paused recording goes on.
    bool isResumeCountingDown() const;
    TimerView* timerView() const;
    bool isProcessing() const { return m_isProcessing; }
    ScreenRecorder* recorder() const { return m_recorder.get(); }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildInterface();
    // What the picker reported: its area (the picker's points), screen and window.
    void pickerReported(bool finished, uint32_t window, const QRectF& rect);
    void takeArea(const QRectF& rect, uint32_t displayID, unsigned long window);
    void setSettingWindowChild(bool child);
    // Shows the settings beside the committed area, above the picker, with the keyboard.
    void showSettings();
    // Shows a window opened from the settings above them and the picker, with the keyboard.
    void showAbove(QWidget* window);
    void placeSettingWindow(const QRectF& rect);
    void sessionReady(bool ok);
    // The 3 s countdown over the area (in the picker when there is one), with
    // the stop hint when the control window has no place; `ended` runs once it has counted down.
    void showCountdown(std::function<void()> ended);
    void countdownEnded();
    void recordingFinished(const QUrl& video, const QUrl& audio, const QString& error);
    void cancelCountdown();
    // A recording that did not start: the settings and the picker are back.
    void backToSettings();
    void makeRecorder();
    void setIsPausing(bool pausing);
    void setEnableControl(bool enable);
    void updateClock();
    void showReady();
    void updateStartTime();
    // Renews everything that follows the area, after every change of it.
    void areaChanged();
    void applyAreaSize(const QSizeF& size, bool lock, const QSizeF& ratio);
    void updateRenderRect();

    std::unique_ptr<ScreenRecorder::Platform> m_platform;
    std::unique_ptr<ScreenRecorder> m_recorder;
    QRectF m_cropRect;
    uint32_t m_displayID = 0;
    unsigned long m_recordWindow = 0;
    SelectRectView* m_picker = nullptr;
    QPushButton* m_pickBtn = nullptr;
    int m_recordType = None;
    QString m_audioDevice;
    qint64 m_recordDuration = -1;
    qint64 m_startSeconds = -1;
    QDateTime m_startDate;
    QTimer* m_startTimer = nullptr;
    QLabel* m_waitLabel = nullptr;
    bool m_isPausing = false;
    bool m_resumeCountdown = false;
    // Taken by each resume countdown; the resume 1 s after it checks that no press came since.
    quint64 m_resumeTicket = 0;
    bool m_isProcessing = false;
    // The picker and window picking read the X server.
    bool m_x11 = true;
    // Something can be recorded: the X server, or the desktop's screen sharing.
    bool m_canRecord = true;

    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_quality = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_fps = nullptr;
    QComboBox* m_audio = nullptr;
    QSlider* m_volume = nullptr;
    QPushButton* m_recordBtn = nullptr;
    QPushButton* m_pauseBtn = nullptr;
    QPushButton* m_helpBtn = nullptr;
    QPushButton* m_timeSettingBtn = nullptr;
    QPushButton* m_exitBtn = nullptr;
    // The window manager's frame the settings window was last placed with.
    QMargins m_placedMargins;
    QLabel* m_timeLabel = nullptr;
    QPointer<TimerView> m_timerView;
    QTimer* m_clock = nullptr;
    bool m_limitArmed = false; // a timer waits for the length limit's moment

    SizeInputView* m_widthInput = nullptr;
    SizeInputView* m_heightInput = nullptr;
    QWidget* m_controlWindow = nullptr;
    QLabel* m_rcTimeLbl = nullptr;
    QPushButton* m_rcPauseBtn = nullptr;
    QPushButton* m_rcStartBtn = nullptr;
    QComboBox* m_cameraSelect = nullptr;
    QPushButton* m_pipBtn = nullptr;
    YVMoveWindow* m_preWindow = nullptr;
    std::vector<media::CameraDeviceInfo> m_cameraDevices;
    QString m_cameraDevice;
    bool m_isPipOpen = false;
};
