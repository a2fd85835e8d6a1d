#pragma once
// The sound tab of a video or audio clip. Its equaliser shows the ten band
// gains of the clip's sound settings on vertical sliders (-20 dB at the
// bottom, +20 dB at the top), the preset in a pop-up and a "Reset All"
// button; below it the volume at the playhead with its key-frame button, and
// the fade-in and fade-out switches and lengths; last the background-noise
// removal with its level and the pitch shift. It never writes a setting
// itself (it only prepares keyframe points for the receiver): every change
// leaves through a callback, the receiver applies it before the call
// returns, and the panel reads the clip back. Every gesture's began carries
// the value from before it, so the receiver's undo step holds the old one.
//
// The volume shown inside a fade is the faded level; what the panel reports
// is the level before the fade's ramp, so a press that moves nothing changes
// nothing, and the ramp is applied once, by the sound engine.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class BasePopView;
class Edit_TimeInfoView;
class ProgressView;
class QLabel;
class QPushButton;
class GuideStringAlertWindow;
class SizeInputView;
class ZStepSlider;
class VEKeyFramesPoint;
class VESource;
class VerticalProgressView;
class VideoEdit_SpeedView;

class VideoEdit_AudioEditView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 690;
    // An audio clip's panel holds the speed row as well: taller, most of all
    // with the noise controls above the pitch row.
    static constexpr int kSoundEffectHeight = 709;
    static constexpr int kAudioClipHeight = 796;
    static constexpr int kBandCount = 10;
    // The preset whose gains the receiver keeps from the user's last band gesture.
    static constexpr int32_t kCustomPreset = 11;

    explicit VideoEdit_AudioEditView(QWidget* parent = nullptr);
    ~VideoEdit_AudioEditView() override;

    // The engine's names of the twelve presets, in number order.
    static QStringList defaultAudioEQEffectTypesStrings();
    // The pop-up entry of a preset number in the interface language; empty outside 0 to 11.
    static QString validStringWithEffectType(int32_t type);
    // A gain in decibels as a band slider's position, and back.
    static double positionOfGain(double gain);
    static double gainOfPosition(double position);

    // A sound-effect clip has no background-noise removal; set before setSource.
    void setIsSoundEffect(bool soundEffect) { isSoundEffect_ = soundEffect; }
    // Shows a clip; for a video or audio clip this switches its equaliser on
    // and turns a stored noise-removal level of 0 into 1.
    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    // The sliders show the clip's gains; the number itself is not consulted.
    void updatePresetWithType(int32_t type);
    // Closes the preset menu.
    void removePopView();
    // Follows the playhead (project time): the volume there and whether a
    // volume keyframe lies on it.
    void setCurrentTime(double seconds);
    double currentTime() const { return currentTime_; }
    // The fade fields and switches from the clip.
    void updateFadeTimeView();
    bool didExitKeyFrame() const { return didExitKeyFrame_; }
    bool fadeInEnabled() const { return fadeInEnabled_; }
    bool fadeOutEnabled() const { return fadeOutEnabled_; }

    // (panel, band 0 = 31 Hz ... 9 = 16 kHz, position 0 to 1, drag state).
    std::function<void(VideoEdit_AudioEditView*, unsigned, double, int)> audioGainUpdateBlock;
    // (panel, preset number).
    std::function<void(VideoEdit_AudioEditView*, int32_t)> audioGainTypeBlock;
    // (panel, reset code): 1 puts the equaliser back to "Default"; 2 both
    // fade lengths to 0, 3 the fade-in's, 4 the fade-out's.
    std::function<void(VideoEdit_AudioEditView*, unsigned)> audioRebackHandle;
    // (panel, volume 0 to 1, drag state): a clip without volume keyframes.
    std::function<void(VideoEdit_AudioEditView*, double, int)> volumeUpdateHandle;
    // (panel, point): a volume keyframe to add at the playhead, or to remove.
    std::function<void(VideoEdit_AudioEditView*, const std::shared_ptr<VEKeyFramesPoint>&)> addKeyFrameHandle;
    std::function<void(VideoEdit_AudioEditView*, const std::shared_ptr<VEKeyFramesPoint>&)> deleteKeyFrameHandle;
    // (panel, point, volume, drag state): the volume keyframe at the playhead.
    std::function<void(VideoEdit_AudioEditView*, const std::shared_ptr<VEKeyFramesPoint>&, double, int)>
        updateKeyFrameHandle;
    // (panel, 0 fade-in or 1 fade-out): its switch was clicked.
    std::function<void(VideoEdit_AudioEditView*, int)> audioFadeStatusChangedHandle;
    // (panel, 0 fade-in or 1 fade-out, seconds, drag state).
    std::function<void(VideoEdit_AudioEditView*, int, double, int)> audioFadeTimeChangedHandle;
    // (panel): the noise-removal switch; (panel, level 1 to 3, drag state).
    std::function<void(VideoEdit_AudioEditView*)> backNoiceStatusHandle;
    std::function<void(VideoEdit_AudioEditView*, int, int)> backNoiceValueHandle;
    // (panel): the pitch switch; (panel, slider position 0 to 1, drag state),
    // the shift being 24 × position − 12 semitones.
    std::function<void(VideoEdit_AudioEditView*)> pitchStatusHandle;
    std::function<void(VideoEdit_AudioEditView*, double, int)> pitchValueHandle;
    // (panel, speed, state): one choice in the speed row, as began then ended.
    std::function<void(VideoEdit_AudioEditView*, double, int)> speedUpdateHandle;
    // The speed row, present while an audio clip is shown.
    VideoEdit_SpeedView* speedInfoView() const { return speedInfoView_; }
    // The pitch bubble's text for a slider position: whole semitones, "0" near the middle.
    static QString pitchText(double position);

    VerticalProgressView* bandSlider(int band) const { return bandSliders_[size_t(band)]; }
    BasePopView* presetPopView() const { return presetPopView_; }
    QPushButton* presetRebackBtn() const { return presetRebackBtn_; }
    ProgressView* volumeProgressView() const { return volumeProgressView_; }
    SizeInputView* volumeSizeView() const { return volumeSizeView_; }
    QPushButton* volumnKeyFrameBtn() const { return volumnKeyFrameBtn_; }
    QWidget* fadBGView() const { return fadBGView_; }
    QPushButton* fadeInBtn() const { return fadeInBtn_; }
    QPushButton* fadeOutBtn() const { return fadeOutBtn_; }
    Edit_TimeInfoView* fadeInTimeView() const { return fadeInTimeView_; }
    Edit_TimeInfoView* fadeOutTimeView() const { return fadeOutTimeView_; }
    QPushButton* fadeRebackBtn() const { return fadeRebackBtn_; }
    QPushButton* fadeInRebackBtn() const { return fadeInRebackBtn_; }
    QPushButton* fadeOutRebackBtn() const { return fadeOutRebackBtn_; }
    QPushButton* backNoiceBtn() const { return backNoiceBtn_; }
    QWidget* denoiseControls() const { return denoiseControls_; }
    ZStepSlider* stepSlider() const { return stepSlider_; }
    SizeInputView* denoiseSizeView() const { return denoiseSIzeView_; }
    QPushButton* backNoiceGuideBtn() const { return backNoiceGuideBtn_; }
    QPushButton* pitchBtn() const { return pitchBtn_; }
    ProgressView* tonesProgressView() const { return tonesProgressView_; }
    QPushButton* tonesRebackBtn() const { return tonesRebackBtn_; }
    QLabel* tonesPopLbl() const { return tonesPopLbl_; }
    QWidget* tonesPopView() const { return tonesPopView_; }
    GuideStringAlertWindow* backNoiceGuideWindow() const { return backNoiceGuideWindow_.get(); }

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bandReported(int band, int state, double position);
    void presetChosen(quint64 index);
    void rebackClicked();
    // Selects the entry of the clip's preset number.
    void showClipPreset();
    // The clip time of the playhead when it lies strictly inside the clip.
    bool playheadClipTime(double& clipTime) const;
    // A shown (faded) volume as the level before the fade's ramp.
    double levelWithoutFade(double shown) const;
    void setDidExitKeyFrame(bool exists);
    void setFadeInEnabled(bool enabled);
    void setFadeOutEnabled(bool enabled);
    void volumeKeyFrameBtnClicked();
    // Which keyframe, if any, the volume gesture that starts now edits.
    void setUpKeyframeContext();
    // One step of a volume gesture, from the slider or the field.
    void volumeReported(double volume, int state);
    void fieldReported(unsigned phase);
    void fadeBtnClicked(int which);
    void fadeTimeEntered(int which, int phase, double seconds);
    void fadeReback(unsigned code);
    // The other fade's field may be no longer than the clip leaves beside this one.
    void limitOtherFade(int which);
    void loadAdvancedSection();
    int pitchRowTop() const;
    void stepPicked(qint64 index);
    void denoiseFieldReported(unsigned phase);
    void pitchReported(int phase, double position);
    void showBackNoiceGuide();
    void arrangeSections();
    void addSpeedInfoView();
    void removeSpeedInfoView();
    // How far the speed row pushes the sections below the volume down.
    int speedRowHeight() const;
    void layoutViews();

    std::shared_ptr<VESource> source_;
    double currentTime_ = 0;
    bool didExitKeyFrame_ = false;
    bool needAddKeyframe_ = false;
    std::shared_ptr<VEKeyFramesPoint> curPoint_;
    bool isAddNewKeyframePoint_ = false;
    bool fieldGestureOpen_ = false;
    bool fadeInEnabled_ = false;
    bool fadeOutEnabled_ = false;
    bool isSoundEffect_ = false;
    bool denoiseFieldOpen_ = false;
    QLabel* titleLbl_;
    QLabel* presetLbl_;
    BasePopView* presetPopView_;
    QPushButton* presetRebackBtn_;
    QLabel* hertzLbl_;
    std::array<QWidget*, kBandCount> bandHosts_{};
    std::array<VerticalProgressView*, kBandCount> bandSliders_{};
    std::array<QLabel*, kBandCount> bandCaptions_{};
    QWidget* volumeBGView_;
    QLabel* volumeLbl_;
    QLabel* volumeTitleLbl_;
    ProgressView* volumeProgressView_;
    SizeInputView* volumeSizeView_;
    QPushButton* volumnKeyFrameBtn_;
    QWidget* fadBGView_;
    QLabel* fadeLbl_;
    QPushButton* fadeRebackBtn_;
    QWidget* fadeInRow_;
    QPushButton* fadeInBtn_;
    QLabel* fadeInLbl_;
    Edit_TimeInfoView* fadeInTimeView_;
    QPushButton* fadeInRebackBtn_;
    QWidget* fadeOutRow_;
    QPushButton* fadeOutBtn_;
    QLabel* fadeOutLbl_;
    Edit_TimeInfoView* fadeOutTimeView_;
    QPushButton* fadeOutRebackBtn_;
    QWidget* seniorBGView_;
    QLabel* seniorTitleLbl_;
    QWidget* denoiseControls_;
    QPushButton* backNoiceBtn_;
    QLabel* backNoiceLbl_;
    QPushButton* backNoiceGuideBtn_;
    QLabel* denoiseLbl_;
    ZStepSlider* stepSlider_;
    SizeInputView* denoiseSIzeView_;
    QWidget* pitchBGview_;
    QPushButton* pitchBtn_;
    QLabel* pitchLbl_;
    QWidget* TonesView_;
    QLabel* tonesLbl_;
    QLabel* tonesLblRightLbl_;
    ProgressView* tonesProgressView_;
    QPushButton* tonesRebackBtn_;
    QWidget* tonesPopView_;
    QLabel* tonesPopLbl_;
    std::unique_ptr<GuideStringAlertWindow> backNoiceGuideWindow_;
    VideoEdit_SpeedView* speedInfoView_ = nullptr;
};
