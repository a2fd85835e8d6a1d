#pragma once

// The window in which the user watches, hears and records a sender that mirrors its
// screen: the pictures of the sender's session in a preview (at most twelve draws a
// second, always ending on the latest picture), its sound played live, and a
// recording of both. The recording stamps pictures on a 20-per-second clock that
// follows the wall clock less the pauses, writes the sound as one WAVE segment per
// audio stream of the sender, and on stop mixes the segments at their start times
// and joins the mix with the picture into the finished movie. Each window records
// once. The picture fills the window; a title strip and the controls lie over it
// while the pointer is over the window or the settings menu is open (in full
// screen, until the pointer rests for 3 s). Main thread only, except the session's
// handlers, which it installs itself.

#include "recorders/screen/Recorder.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class AudioMixManager;
class AudioUnitPlayer;
class AVCombiner;
class AVEncoder;
class BufferObject;
class ErrorAlertView;
class PlayerView;
class PopMenu;
class ProgressView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class YVRecorder;

namespace airplay {

class AirDevice;
class DeviceControl;

class AirDeviceRecorderWindow : public QWidget, public Recorder
{
public:
    // One sound segment of a recording: its file and its place on the frame clock.
    struct AudioSegment {
        QString path;
        double beginDuration = 0;
        double endDuration = 0;
    };

    explicit AirDeviceRecorderWindow(QWidget* parent = nullptr);
    ~AirDeviceRecorderWindow() override;
    static AirDeviceRecorderWindow* window();

    // Shows the window and takes the sender's session handlers over.
    void startWithDevice(AirDevice* device);
    void start() override { startWithDevice(nullptr); }
    // The window pauses only through its own pause control.
    void pauseRecording() override {}
    void resumeRecording() override {}
    void finishWithComplention(Complention hander) override;
    bool isRecording() const override;
    bool isPausing() const override { return m_isPaused; }
    void exit();
    void setShowFilelistHandle(std::function<void()> handle) { m_showFilelistHandle = std::move(handle); }

    void recordAction();
    void pauseAction();
    // The sound button: off remembers the level and silences the live sound, on restores it.
    void audioVolumeAction();
    // The level slider (0 to 1): below 0.001 the sound is off.
    void volumeSliderChanged(float value);
    bool audioEnable() const { return m_audioEnable; }
    // The level the live sound is played at (0 to 1).
    float liveLevel() const { return m_liveLevel; }
    // The settings button: opens the settings menu under it, or closes it.
    void settingAction();
    void showRecorderFileList();
    void setExportQuality(int quality);
    int exportQuality() const { return m_exportQuality; }
    // Rebuilds the settings menu: the window order and the quality.
    void updateSettingMenu();
    PopMenu* settingMenu() const { return m_settingMenu.get(); }
    // The pointer moved to a screen point (Qt's); `local` when it is over one of the
    // program's own windows. The title strip and the controls show while the pointer
    // is over this window or the menu is open, and for local moves in full screen.
    void pointerMoved(const QPoint& global, bool local);
    bool barsShown() const;
    QWidget* titleBar() const { return m_titleBar; }
    // The controls go and the settings menu closes (3 s after the last move in full screen).
    void hideSettings();
    bool settingsHidePending() const;
    // The settings button's and the menu mark's opacity: dimmed while the menu is open.
    double settingIconsAlpha() const { return m_settingIconsAlpha; }
    QString title() const;

    // The size a resize of the window to `proposed` ends at: the picture's aspect kept
    // from the proposed width, within the screen; the proposed size before a picture.
    QSizeF windowWillResize(const QSizeF& proposed) const;

    // The size a picture of `source` pixels is recorded at for a quality choice (0
    // 4320, 1 1080, otherwise 720 pixels on the short side, never above the source),
    // rounded down to even sides as the H.264 writer needs.
    static QSizeF recordSize(const QSizeF& source, int exportQuality);

    AirDevice* device() const { return m_device; }
    QSizeF videoSize() const { return m_videoSize; }
    bool didConnect() const { return m_didConnect; }
    bool isProcessing() const { return m_isProcessing; }
    int64_t frameIndex() const { return m_frameIndex; }
    QList<AudioSegment> audioFiles() const;
    // The latest picture of the sender, or none.
    std::shared_ptr<BufferObject> videoBuffer() const;
    PlayerView* playerView() const { return m_playerView; }
    QString timeText() const;
    ErrorAlertView* errorAlert() const { return m_errorAlert; }
    QString lastError() const { return m_lastError; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildInterface();
    void layoutOverlays();
    void updateLanguage();
    void updateTitle();
    void settingMenuChose(PopMenu* menu, qint64 group);
    void changeWindowFlags(Qt::WindowFlags flags);
    void closeSettingMenu();
    void lockSettingMenu();
    void setSettingIconsAlpha(double alpha);
    void showProcessAlert(bool shown);
    void installHandlers();
    void removeHandlers();
    void setDidConnect(bool connected);
    void connectionChanged(bool connected);
    void receivedPicture(const std::shared_ptr<BufferObject>& object);
    void updatePlayview();
    void resetSize();
    // Puts the window, with the window manager's frame, at the top of the
    // screen, centred; again once that frame is known, if it came after.
    void placeOnScreen();
    void placeAgainIfFramed();
    void audioConnectChanged(bool connected);
    void receivedSound(const QByteArray& pcm);
    void setAudioEnable(bool enabled);
    void applyLevel();
    void startAudioPlay();
    void stopAudioPlay();
    int32_t render(void* data, uint32_t bytes);
    void applyLiveLevel(char* data, qsizetype bytes) const;

    bool prepareRecording(const QString& videoPath, const QString& audioPath);
    void startRecord();
    void processImage();
    void processFinishedImage();
    void startAudioRecord();
    void stopAudioRecord();
    // Steps shared by the stop and the interruption: the clock stopped, the last
    // picture and segment closed, the encoder finished and the sound mixed; `done`
    // gets the video, the mix, and the encoder's and the mixer's errors.
    void stopAndMix(std::function<void(const QString& video, const QString& mix, const QString& error)> done);
    void combineVideo(const QString& video, const QString& mix, const QString& error);
    void interrupted();
    void complete(const QUrl& video, const QUrl& audio, const QString& error);
    void removeSegments();
    void closeSoon();
    void updateRecordButtons();

    // What the stream's and the sound's threads reach the window through: cleared,
    // under its lock, before the window goes, so no call is under way when it does.
    struct HanderGate {
        std::mutex lock;
        AirDeviceRecorderWindow* window = nullptr;
    };
    std::shared_ptr<HanderGate> m_gate;
    QPointer<AirDevice> m_device;
    QPointer<DeviceControl> m_deviceControl;
    // Set by the stream's and the sound's threads, read on the main thread.
    mutable std::mutex m_bufferLock;
    std::shared_ptr<BufferObject> m_videoBuffer;
    std::atomic<bool> m_stopRender{false};
    std::atomic<bool> m_enableAudioPlay{true};
    double m_lastRenderTimeInterval = 0;
    QSizeF m_videoSize;
    // The size the picture's size asked the window for, and the window's size
    // before it: the window manager may report that one after the picture came.
    QSize m_pictureWindowSize;
    QSize m_sizeBeforePicture;
    // Placed before the window manager had framed the window: placed again
    // once, when the frame is known.
    bool m_placeWhenFramed = false;
    bool m_didConnect = false;
    bool m_isProcessing = false;
    bool m_finished = false;
    int m_exportQuality = 2;
    bool m_audioEnable = true;
    float m_latestVolume = 1.0f;
    std::atomic<float> m_liveLevel{1.0f};

    // Live sound: the play queue and the player, under one lock.
    std::mutex m_playLock;
    std::unique_ptr<AudioUnitPlayer> m_audioBufferPlayer;
    bool m_didInitAudioPlay = false;
    QList<QByteArray> m_bufferQueue;
    QByteArray m_cacheData;
    qsizetype m_usedIndex = 0;
    double m_audioBeginTI = 0;
    uint64_t m_packetIndex = 0;
    double m_sampleRate = 44100, m_frameSize = 352;
    uint32_t m_bits = 16;

    // Recording.
    QTimer* m_timer = nullptr;
    std::shared_ptr<AVEncoder> m_encoder;
    int64_t m_frameIndex = -1;
    int64_t m_lastFrameIndex = -1;
    std::shared_ptr<BufferObject> m_lastBuffer;
    double m_beginRecordTimeInterval = 0;
    double m_beginPauseTimeInterval = 0;
    double m_totalPauseTimeInterval = 0;
    bool m_isPaused = false;
    QString m_baseAPath;
    QString m_videoPath;
    // The current segment and the finished ones, under the segment lock.
    mutable std::mutex m_segmentLock;
    std::unique_ptr<YVRecorder> m_audioRecorder;
    int64_t m_startFrameIndex = 0;
    QList<AudioSegment> m_audioFiles;
    std::unique_ptr<AVCombiner> m_combiner;
    QString m_lastError;

    std::function<void()> m_showFilelistHandle;
    std::unique_ptr<PopMenu> m_settingMenu;
    // While recording only the window order can be chosen.
    bool m_settingsLocked = false;
    bool m_isFullScreen = false;
    double m_settingIconsAlpha = 1.0;
    QPoint m_lastPointer;
    QTimer* m_pointerTimer = nullptr;
    QTimer* m_hideSettingsTimer = nullptr;
    QWidget* m_titleBar = nullptr;
    QWidget* m_previewView = nullptr;
    QWidget* m_settingCV = nullptr;
    QPushButton* m_settingIV = nullptr;
    QLabel* m_selectIV = nullptr;
    QPushButton* m_filelistBtn = nullptr;
    QWidget* m_processAlertContentView = nullptr;
    QProgressBar* m_indicator = nullptr;
    PlayerView* m_playerView = nullptr;
    QLabel* m_titleLbl = nullptr;
    QLabel* m_alertMessageTF = nullptr;
    QLabel* m_processVideoAlert = nullptr;
    QLabel* m_audioRecordTimeLbl = nullptr;
    QPushButton* m_audioRecordBtn = nullptr;
    QPushButton* m_pauseBtn = nullptr;
    QPushButton* m_volumeBtn = nullptr;
    ProgressView* m_volumePV = nullptr;
    QTimer* m_redrawTimer = nullptr;
    QTimer* m_resizeRedrawTimer = nullptr;
    ErrorAlertView* m_errorAlert = nullptr;
};

} // namespace airplay
