/*
 * Edits the sound of one clip: equaliser, volume, fades, noise removal, pitch and, for audio
 * clips, speed. setSource loads the sections from the clip, and setCurrentTime then shows the
 * volume at the playhead. Edits leave through the handles, mostly as gestures that begin, change
 * and end. After switches, presets and resets the panel reads the clip again, so the host must
 * have applied the change before its handle returns. State that lasts between calls is the
 * keyframe context, fixed when a volume gesture begins, and the flags for typed entries still
 * open.
 */
#include "inspector/VideoEdit_AudioEditView.h"
#include "inspector/VideoEdit_SpeedView.h"

#include "inspector/EditViewsType.h"
#include "inspector/Edit_TimeInfoView.h"
#include "inspector/InspectorButtons.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/BasePopView.h"
#include "uikit/GuideStringAlertWindow.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"
#include "uikit/VerticalProgressView.h"
#include "uikit/ZStepSlider.h"

#include <QEvent>
#include <QTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

using inspectorbuttons::imageButton;
using inspectorbuttons::setButtonImage;

constexpr int kAudioMargin = 14;
constexpr int kBandsTop = 84;
constexpr int kBandHostHeight = 170;
constexpr int kBandHostWidth = 26;
constexpr int kVolumeTop = 290;
// The fade and advanced tops hold for a panel without the speed row; layoutViews adds that row's
// height to both.
constexpr int kFadeTop = 370;
constexpr int kSeniorTop = 480;
constexpr int kRowHeight = 30;

// The order matters: showClipPreset uses the clip's preset type directly as an index into this
// list, and defaultAudioEQEffectTypesStrings names the same presets in the same places.
const char* const kPresetTexts[] = {"Default", "Pop",  "Dance", "Blue",  "Classic", "Jazz",
                                    "Slow",    "Electronic", "Rock", "Rural", "Vocal",   "Custom"};
const char* const kBandCaptions[] = {"31", "62", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};

QLabel* audioLabel(QWidget* parent, bool title, int size = 13)
{
    auto* result = new QLabel(parent);
    result->setFont(uikit::fontWithNameOrSystem(title ? QStringLiteral("SFProText-Bold") : QStringLiteral("SFProText-Regular"),
                                                size, title ? QFont::Bold : QFont::Normal));
    result->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(title ? 222 : 153));
    return result;
}

std::shared_ptr<VEAudioRenderParameter> soundOf(const std::shared_ptr<VESource>& source)
{
    // A null clip, or one that is no playback source, gives null, so callers test the result
    // before use.
    auto* playback = dynamic_cast<VEPlaybackSource*>(source.get());
    return playback ? playback->audioRenderParameter() : nullptr;
}

QString checkImage(bool on)
{
    return on ? QStringLiteral("ic_checker_selected") : QStringLiteral("ic_checker_unselect");
}

// The sound of a clip whose fades the panel shows: an audio clip, or a video
// clip whose media has sound.
VEPlaybackSource* fadedClip(const std::shared_ptr<VESource>& source)
{
    auto* playback = dynamic_cast<VEPlaybackSource*>(source.get());
    if (!playback)
        return nullptr;
    // Tested before the general return, because a video clip is a playback source too and would
    // otherwise count as having sound. Media info that is missing counts as silent.
    if (auto* video = dynamic_cast<VEVideoSource*>(source.get()))
        return video->info() && video->info()->isContainAudio() ? playback : nullptr;
    return playback;
}

} // namespace

VideoEdit_AudioEditView::VideoEdit_AudioEditView(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(audioLabel(this, true))
    , presetLbl_(audioLabel(this, false))
    , presetPopView_(new BasePopView(this))
    , presetRebackBtn_(new QPushButton(this))
    , hertzLbl_(audioLabel(this, false, 11))
    , volumeBGView_(new QWidget(this))
    , volumeLbl_(audioLabel(volumeBGView_, true))
    , volumeTitleLbl_(audioLabel(volumeBGView_, false))
    , volumeProgressView_(new ProgressView(volumeBGView_))
    , volumeSizeView_(new SizeInputView(volumeBGView_))
    , volumnKeyFrameBtn_(imageButton(volumeBGView_, QStringLiteral("ic_checker_mark_nor")))
    , fadBGView_(new QWidget(this))
    , fadeLbl_(audioLabel(fadBGView_, true))
    , fadeRebackBtn_(imageButton(fadBGView_, QStringLiteral("ic_inspector_reset")))
    , fadeInRow_(new QWidget(fadBGView_))
    , fadeInBtn_(imageButton(fadeInRow_, checkImage(false)))
    , fadeInLbl_(audioLabel(fadeInRow_, false))
    , fadeInTimeView_(new Edit_TimeInfoView(fadeInRow_))
    , fadeInRebackBtn_(imageButton(fadeInRow_, QStringLiteral("ic_inspector_reset")))
    , fadeOutRow_(new QWidget(fadBGView_))
    , fadeOutBtn_(imageButton(fadeOutRow_, checkImage(false)))
    , fadeOutLbl_(audioLabel(fadeOutRow_, false))
    , fadeOutTimeView_(new Edit_TimeInfoView(fadeOutRow_))
    , fadeOutRebackBtn_(imageButton(fadeOutRow_, QStringLiteral("ic_inspector_reset")))
    , seniorBGView_(new QWidget(this))
    , seniorTitleLbl_(audioLabel(seniorBGView_, true))
    , denoiseControls_(new QWidget(seniorBGView_))
    , backNoiceBtn_(imageButton(denoiseControls_, checkImage(false)))
    , backNoiceLbl_(audioLabel(denoiseControls_, false))
    , backNoiceGuideBtn_(imageButton(denoiseControls_, QStringLiteral("ic_inspector_help")))
    , denoiseLbl_(audioLabel(denoiseControls_, false))
    , stepSlider_(new ZStepSlider(denoiseControls_))
    , denoiseSIzeView_(new SizeInputView(denoiseControls_))
    , pitchBGview_(new QWidget(seniorBGView_))
    , pitchBtn_(imageButton(pitchBGview_, checkImage(false)))
    , pitchLbl_(audioLabel(pitchBGview_, false))
    , TonesView_(new QWidget(pitchBGview_))
    , tonesLbl_(audioLabel(TonesView_, false, 11))
    , tonesLblRightLbl_(audioLabel(TonesView_, false, 11))
    , tonesProgressView_(new ProgressView(TonesView_))
    , tonesRebackBtn_(imageButton(pitchBGview_, QStringLiteral("ic_inspector_reset")))
    , tonesPopView_(new QWidget(this))
    , tonesPopLbl_(new QLabel(tonesPopView_))
{
    resize(300, kOwnHeight);
    volumeSizeView_->setValueFormat(1);
    volumeSizeView_->setMinSize(0);
    volumeSizeView_->setMaxSize(100);
    volumeSizeView_->setEditOptions(30);
    volumeProgressView_->setValueHander([this](int phase, float value) {
        volumeSizeView_->setSize(100.0 * value);
        // The keyframe context has to be ready before the press is reported, as volumeReported
        // chooses its handle by it. It then stays the same for the whole drag.
        if (phase == 0)
            setUpKeyframeContext();
        volumeReported(value, dragStateFromPhase(phase));
    });
    volumeSizeView_->setValueHandle([this](SizeInputView*, unsigned phase) { fieldReported(phase); });
    connect(volumnKeyFrameBtn_, &QPushButton::clicked, this, [this] { volumeKeyFrameBtnClicked(); });
    connect(fadeInBtn_, &QPushButton::clicked, this, [this] { fadeBtnClicked(0); });
    connect(fadeOutBtn_, &QPushButton::clicked, this, [this] { fadeBtnClicked(1); });
    connect(fadeRebackBtn_, &QPushButton::clicked, this, [this] { fadeReback(2); });
    connect(fadeInRebackBtn_, &QPushButton::clicked, this, [this] { fadeReback(3); });
    connect(fadeOutRebackBtn_, &QPushButton::clicked, this, [this] { fadeReback(4); });
    fadeInTimeView_->setEditEnabled(true);
    fadeOutTimeView_->setEditEnabled(true);
    fadeInTimeView_->setUpdateHandle([this](int phase, double seconds) { fadeTimeEntered(0, phase, seconds); });
    fadeOutTimeView_->setUpdateHandle([this](int phase, double seconds) { fadeTimeEntered(1, phase, seconds); });
    // A row's reset button shows while the pointer is over the row.
    for (QWidget* row : {fadeInRow_, fadeOutRow_}) {
        // Without this attribute Qt sends the row no hover events, and eventFilter would have
        // nothing to react to.
        row->setAttribute(Qt::WA_Hover);
        row->installEventFilter(this);
    }
    fadeInRebackBtn_->hide();
    fadeOutRebackBtn_->hide();
    setDidExitKeyFrame(false);

    // Background-noise removal: a switch and a level of 1 to 3 on three steps and in a field.
    connect(backNoiceBtn_, &QPushButton::clicked, this, [this] {
        if (backNoiceStatusHandle)
            backNoiceStatusHandle(this);
        // The host has switched the flag by now; loading the same clip again makes the check mark
        // and the controls show what the clip holds.
        setSource(source_);
    });
    connect(backNoiceGuideBtn_, &QPushButton::clicked, this, [this] { showBackNoiceGuide(); });
    inspectorbuttons::styleStepSlider(stepSlider_, 3, 2);
    stepSlider_->stepsliderCurrentSlectedValue = [this](ZStepSlider* slider, float, qint64 index) {
        if (slider == stepSlider_)
            stepPicked(index);
    };
    denoiseSIzeView_->setValueFormat(1);
    denoiseSIzeView_->setMinSize(1);
    denoiseSIzeView_->setMaxSize(3);
    denoiseSIzeView_->setEditOptions(30);
    denoiseSIzeView_->setValueHandle([this](SizeInputView*, unsigned phase) { denoiseFieldReported(phase); });

    // Pitch: a switch, the shift on a slider with a bubble over the thumb while it is held, a reset on hover.
    connect(pitchBtn_, &QPushButton::clicked, this, [this] {
        if (pitchStatusHandle)
            pitchStatusHandle(this);
        setSource(source_);
    });
    connect(tonesRebackBtn_, &QPushButton::clicked, this, [this] {
        // The reset codes are 1 for the equaliser, 2 for both fades, 3 for fade-in, 4 for fade-out
        // and 5 for pitch.
        if (audioRebackHandle)
            audioRebackHandle(this, 5);
        setSource(source_);
    });
    tonesProgressView_->setValueHander([this](int phase, float value) { pitchReported(phase, value); });
    tonesRebackBtn_->hide();
    pitchBGview_->setAttribute(Qt::WA_Hover);
    pitchBGview_->installEventFilter(this);
    tonesPopView_->setAttribute(Qt::WA_StyledBackground);
    tonesPopView_->setStyleSheet(QStringLiteral("background: #333333; border-radius: 4px;"));
    tonesPopLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    tonesPopLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 178); background: transparent;"));
    tonesPopLbl_->setAlignment(Qt::AlignCenter);
    tonesPopView_->hide();
    presetRebackBtn_->setFlat(true);
    presetRebackBtn_->setIcon(QIcon(ui::imageNamed(QStringLiteral("ic_inspector_reset"))));
    presetRebackBtn_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    connect(presetRebackBtn_, &QPushButton::clicked, this, [this] { rebackClicked(); });
    presetPopView_->setAttribute(Qt::WA_StyledBackground);
    presetPopView_->setStyleSheet(QStringLiteral("BasePopView { background: #444444; border-radius: 4px; }"));
    presetPopView_->setHander([this](quint64 index) { presetChosen(index); });
    for (int band = 0; band < kBandCount; ++band) {
        auto* host = new QWidget(this);
        auto* slider = new VerticalProgressView(host);
        // Ten wide, from 24 above the host's foot to its top.
        slider->setGeometry(8, 0, 10, kBandHostHeight - 24);
        slider->setProgressHandle(
            [this, band](int state, double value, double) { bandReported(band, state, value); });
        auto* caption = audioLabel(host, false, 10);
        caption->setText(QString::fromLatin1(kBandCaptions[band]));
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(0, kBandHostHeight - 20, kBandHostWidth, 16);
        bandHosts_[size_t(band)] = host;
        bandSliders_[size_t(band)] = slider;
        bandCaptions_[size_t(band)] = caption;
    }
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("VideoEditsViewScrollViewDidScrollNoti"),
        [this](const foundation::Notification&) { removePopView(); }, nullptr, this);
    // Gives the labels their first text and the preset list its entries. With no clip yet, the
    // bands then take a gain of 0, which is the middle of the slider.
    updateLanguage();
    updatePresetWithType(0);
}

VideoEdit_AudioEditView::~VideoEdit_AudioEditView()
{
    // The language and scroll observers capture this directly, so they must be gone before the
    // panel is.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

QStringList VideoEdit_AudioEditView::defaultAudioEQEffectTypesStrings()
{
    return {QStringLiteral("EQEffectDefault"), QStringLiteral("EQEffectPop"),     QStringLiteral("EQEffectDance"),
            QStringLiteral("EQEffectBlue"),    QStringLiteral("EQEffectClassic"), QStringLiteral("EQEffectJazz"),
            QStringLiteral("EQEffectSlow"),    QStringLiteral("EQEffectElectronic"), QStringLiteral("EQEffectRock"),
            QStringLiteral("EQEffectRural"),   QStringLiteral("EQEffectVocal"),   QStringLiteral("EQEffectCustom")};
}

QString VideoEdit_AudioEditView::validStringWithEffectType(int32_t type)
{
    // A type outside the list gives an empty string: 3 is "Blue", while 12 and -1 have no text.
    if (type < 0 || type >= int32_t(std::size(kPresetTexts)))
        return {};
    return uikit::localizedString(QString::fromLatin1(kPresetTexts[type]));
}

double VideoEdit_AudioEditView::positionOfGain(double gain)
{
    // Maps -20 to 20 onto the slider's 0 to 1: a gain of 10 sits at 0.75, and 30 is held at the
    // top.
    return std::clamp((gain + 20) / 40, 0.0, 1.0);
}

double VideoEdit_AudioEditView::gainOfPosition(double position)
{
    // The inverse of positionOfGain, without the clamp: 0.75 gives 10.
    return 40 * position - 20;
}

void VideoEdit_AudioEditView::setSource(std::shared_ptr<VESource> source)
{
    // The argument is a copy of its own, so setSource(source_) is a valid way to load the same
    // clip again.
    source_ = std::move(source);
    if (auto sound = soundOf(source_)) {
        // The project's writer and audio threads read the flag: written under the project's hold.
        std::optional<VEProject::EditLock> hold;
        // The hold is declared outside this test so that it lasts over the write below and is
        // released at the end of the block. A clip without a project is written without one.
        if (const auto project = source_->project())
            hold.emplace(*project);
        sound->setEnableEQFilter(true);
    }
    showClipPreset();
    updatePresetWithType(0);
    arrangeSections();
    if (fadedClip(source_)) {
        const double duration = std::max(0.0, source_->duration());
        for (Edit_TimeInfoView* field : {fadeInTimeView_, fadeOutTimeView_}) {
            field->setMinValue(0);
            // Opened to the whole clip first, so that limits left by an earlier clip do not cut
            // the lengths loaded next. They are narrowed afterwards: on a clip of 10 s with fades
            // of 2 and 3 s, fade-in may reach 7 and fade-out 8.
            field->setMaxValue(duration);
        }
        updateFadeTimeView();
        fadeInTimeView_->setMaxValue(duration - fadeOutTimeView_->currentValue());
        fadeOutTimeView_->setMaxValue(duration - fadeInTimeView_->currentValue());
    }
    loadAdvancedSection();
    // The volume depends on where the playhead lies in this clip, so the kept time is applied
    // again.
    setCurrentTime(currentTime_);
}

void VideoEdit_AudioEditView::loadAdvancedSection()
{
    const auto sound = soundOf(source_);
    // A sound effect has no noise controls; the pitch row is moved into the free place on the next
    // line.
    denoiseControls_->setVisible(!isSoundEffect_);
    pitchBGview_->move(0, pitchRowTop());
    if (sound) {
        const bool denoise = sound->enableDenoise();
        setButtonImage(backNoiceBtn_, checkImage(denoise));
        stepSlider_->setSliderEnabled(denoise);
        denoiseSIzeView_->setEditOptions(denoise ? 30 : 1);
        // The controls start at 1, so a stored level of 0 is raised in the clip itself before it
        // is shown.
        if (sound->denoiseLevel() == 0)
            sound->setDenoiseLevel(1);
        denoiseSIzeView_->setSize(sound->denoiseLevel());
        const bool pitch = sound->enablePitchShift();
        setButtonImage(pitchBtn_, checkImage(pitch));
        tonesProgressView_->setEnabled(pitch);
        // Maps a shift of -12 to 12 onto 0 to 1: no shift is 0.5 and a shift of 3 is 0.625.
        tonesProgressView_->setCurrentValue(float((sound->shiftDegree() + 12) / 24));
        // The pointer may be over the row when pitch is switched off, and eventFilter leaves the
        // button alone from then on, so it is hidden here.
        if (!pitch)
            tonesRebackBtn_->hide();
    }
    // Steps count from 0 and levels from 1: level 3 is step 2.
    stepSlider_->resetDotWithIndexOnlyUI(qint64(denoiseSIzeView_->size()) - 1);
}

void VideoEdit_AudioEditView::stepPicked(qint64 index)
{
    // An index outside the three steps is held, then moved to the levels 1 to 3. A pick has no
    // drag, so its beginning and end go out together, both with the new level.
    const int level = int(std::clamp<qint64>(index, 0, 2)) + 1;
    if (backNoiceValueHandle) {
        backNoiceValueHandle(this, level, EditDragStateBegan);
        backNoiceValueHandle(this, level, EditDragStateEnded);
    }
    setSource(source_);
}

void VideoEdit_AudioEditView::denoiseFieldReported(unsigned phase)
{
    stepSlider_->resetDotWithIndexOnlyUI(qint64(denoiseSIzeView_->size()) - 1);
    // A typed level has no press: its gesture begins with its first report,
    // from the clip's level before it.
    if (!denoiseFieldOpen_) {
        denoiseFieldOpen_ = true;
        const auto sound = soundOf(source_);
        if (backNoiceValueHandle)
            backNoiceValueHandle(this, sound ? sound->denoiseLevel() : int(denoiseSIzeView_->size()), EditDragStateBegan);
    }
    // Phases other than 1 and 2 do no more than open the gesture. Typing 3 on a clip at level 1,
    // with a single closing report, sends began with 1 and ended with 3.
    if (phase != 1 && phase != 2)
        return;
    if (phase == 2)
        denoiseFieldOpen_ = false;
    if (backNoiceValueHandle)
        backNoiceValueHandle(this, int(denoiseSIzeView_->size()), dragStateFromPhase(phase));
}

int VideoEdit_AudioEditView::pitchRowTop() const
{
    // Without the noise controls, the pitch row moves up into their place.
    return isSoundEffect_ ? kRowHeight : 3 * kRowHeight;
}

QString VideoEdit_AudioEditView::pitchText(double position)
{
    const double semitones = 24 * position - 12;
    // Formatting a small negative shift would print "-0". Position 0.49 is -0.24 semitones and
    // shows "0"; 0.75 shows "6".
    if (semitones > -0.5 && semitones < 0.5)
        return QStringLiteral("0");
    return QString::asprintf("%.0f", semitones);
}

void VideoEdit_AudioEditView::pitchReported(int phase, double position)
{
    if (phase == 0)
        tonesPopView_->show();
    if (pitchValueHandle)
        pitchValueHandle(this, position, dragStateFromPhase(phase));
    // The bubble stands over the thumb, on the pitch row's top edge.
    const QPoint sliderLeft = tonesProgressView_->mapTo(this, QPoint(0, 0));
    const QPoint rowTop = TonesView_->mapTo(this, QPoint(0, 0));
    // The bubble is a child of the panel and not of the slider, so the points are mapped up first.
    // With the slider's left edge at 60, a width of 100 and position 0.5, it spans 96 to 124,
    // centred on 110.
    tonesPopView_->setGeometry(int(sliderLeft.x() + tonesProgressView_->width() * position - 14), rowTop.y() - 25, 28, 25);
    tonesPopLbl_->setGeometry(0, 0, 28, 25);
    tonesPopLbl_->setText(pitchText(position));
    tonesPopView_->raise();
    // Hidden last, since the lines above run for the release as well.
    if (phase == 2)
        tonesPopView_->hide();
}

void VideoEdit_AudioEditView::showBackNoiceGuide()
{
    if (!backNoiceGuideWindow_) {
        backNoiceGuideWindow_ = GuideStringAlertWindow::alertWindow();
        backNoiceGuideWindow_->setTitleString(
            uikit::localizedString(QStringLiteral("Remove background noise to purify audio background sound")));
        // The report comes from the window itself. Dropping the pointer right here could destroy
        // the window while it is still running, so a zero timer leaves that to the event loop.
        backNoiceGuideWindow_->setHiddenHandle([this] {
            QTimer::singleShot(0, this, [this] { backNoiceGuideWindow_.reset(); });
        });
    }
    backNoiceGuideWindow_->showForView(backNoiceGuideBtn_, -40);
}

void VideoEdit_AudioEditView::arrangeSections()
{
    fadBGView_->setVisible(fadedClip(source_) != nullptr);
    // The row is added or removed before layoutViews, because its height decides where the fade
    // and advanced sections start.
    if (source_ && source_->sourceType() == VESourceTypeAudio)
        addSpeedInfoView();
    else
        removeSpeedInfoView();
    layoutViews();
}

void VideoEdit_AudioEditView::addSpeedInfoView()
{
    if (!speedInfoView_) {
        speedInfoView_ = new VideoEdit_SpeedView(this);
        speedInfoView_->setSpeedValueArr(VideoEdit_SpeedView::defaultSpeedValues());
        // The host may destroy the panel while it handles the beginning, so the guarded pointer is
        // tested again before the end is reported.
        QPointer<VideoEdit_AudioEditView> self(this);
        // One choice is a whole gesture.
        speedInfoView_->updateHandle = [self](VideoEdit_SpeedView*, double speed) {
            if (self && self->speedUpdateHandle)
                self->speedUpdateHandle(self, speed, EditDragStateBegan);
            if (self && self->speedUpdateHandle)
                self->speedUpdateHandle(self, speed, EditDragStateEnded);
        };
        // A child created under a parent that is already visible stays hidden until it is shown.
        speedInfoView_->show();
    }
    if (const auto* playback = dynamic_cast<const VEPlaybackSource*>(source_.get()))
        speedInfoView_->setSpeed(playback->speed());
    speedInfoView_->setSourceDuration(source_ ? source_->duration() : 0);
}

void VideoEdit_AudioEditView::removeSpeedInfoView()
{
    delete speedInfoView_;
    // speedRowHeight and layoutViews test this pointer, so clearing it closes the gap in the
    // layout; it also lets addSpeedInfoView create a new row later.
    speedInfoView_ = nullptr;
}

int VideoEdit_AudioEditView::speedRowHeight() const
{
    return speedInfoView_ ? VideoEdit_SpeedView::kOwnHeight : 0;
}

bool VideoEdit_AudioEditView::playheadClipTime(double& clipTime) const
{
    // Both ends are excluded. For a clip from 5 to 10, time 7 gives 2, while 5 and 10 give false
    // and leave clipTime untouched.
    if (!source_ || !(source_->startTime() < currentTime_ && currentTime_ < source_->endTime()))
        return false;
    clipTime = currentTime_ - source_->startTime();
    return true;
}

double VideoEdit_AudioEditView::levelWithoutFade(double shown) const
{
    double clipTime = 0;
    if (!source_ || !playheadClipTime(clipTime))
        return shown;
    // The volume shown at the playhead includes the fade, but the clip and its keyframes store the
    // level without it. A shown 0.3 where the fade stands at 0.5 is a level of 0.6; a shown 0.8
    // would be 1.6 and is held to 1. Outside the clip the value goes back unchanged.
    const double factor = KeyValuesModel::audioFadeFactor(*source_, clipTime);
    if (factor > 1e-6)
        return std::clamp(shown / factor, 0.0, 1.0);
    // At the very start of a fade-in every level is silent: the clip's own level stands.
    const auto sound = soundOf(source_);
    return sound ? sound->volume() : shown;
}

void VideoEdit_AudioEditView::setCurrentTime(double seconds)
{
    currentTime_ = seconds;
    if (!source_)
        return;
    double clipTime = 0;
    if (playheadClipTime(clipTime)) {
        // Inside the clip the bar shows the level at this moment, and the keyframe button is lit
        // if an audio keyframe lies here. Outside it the bar falls back to the clip's own volume
        // and the button is disabled.
        const double volume = KeyValuesModel::fetchKeyValue(*source_, KeyValuesModel::kAudioLevel, clipTime);
        volumeProgressView_->setCurrentValue(float(volume));
        volumnKeyFrameBtn_->setEnabled(true);
        setDidExitKeyFrame(source_->keyFramesParameter()->fetchKeyframePointWithTime(
                               clipTime, VEKeyFramesParameter::kKindAudio)
                           != nullptr);
    } else {
        volumnKeyFrameBtn_->setEnabled(false);
        setDidExitKeyFrame(false);
        if (const auto sound = soundOf(source_))
            volumeProgressView_->setCurrentValue(sound->volume());
    }
    // Taken from the bar after either branch, so field and bar agree: 0.35 shows as 35.
    volumeSizeView_->setSize(100.0 * volumeProgressView_->currentValue());
}

void VideoEdit_AudioEditView::setDidExitKeyFrame(bool exists)
{
    didExitKeyFrame_ = exists;
    setButtonImage(volumnKeyFrameBtn_, exists ? QStringLiteral("ic_checker_mark") : QStringLiteral("ic_checker_mark_nor"));
}

void VideoEdit_AudioEditView::volumeKeyFrameBtnClicked()
{
    double clipTime = 0;
    if (!source_ || !playheadClipTime(clipTime))
        return;
    const auto keyframes = source_->keyFramesParameter();
    // Flipped first, so the branches below act on the new state: true adds a keyframe, false
    // deletes the one found at this time.
    setDidExitKeyFrame(!didExitKeyFrame_);
    if (didExitKeyFrame_) {
        // A transform or crop keyframe at this time becomes the volume keyframe too.
        auto point = keyframes->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindAll);
        if (!point)
            point = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
        // The audio part is added to the parts the point already has, so a transform or crop
        // keyframe keeps its own.
        point->setKeyFramesPointType(point->keyFramesPointType() | VEKeyFramesParameter::kPartAudio);
        // The bar's value has the fade in it; stored as it is, the fade would count twice.
        point->audio()->volume = levelWithoutFade(volumeProgressView_->currentValue());
        point->setSource(source_);
        if (addKeyFrameHandle)
            addKeyFrameHandle(this, point);
    } else if (auto point = keyframes->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindAudio)) {
        point->setSource(source_);
        if (deleteKeyFrameHandle)
            deleteKeyFrameHandle(this, point);
    }
}

// Decides, when a gesture begins, where its volume goes. Without audio keyframes needAddKeyframe_
// stays false and the clip's volume is changed. With them, curPoint_ is the keyframe at the
// playhead, or a new point flagged by isAddNewKeyframePoint_. It stays null when the playhead is
// outside the clip, and volumeReported then drops the gesture. The results are cleared first, so
// nothing is left from the gesture before.
void VideoEdit_AudioEditView::setUpKeyframeContext()
{
    needAddKeyframe_ = false;
    curPoint_.reset();
    isAddNewKeyframePoint_ = false;
    if (!source_)
        return;
    const auto& points = source_->keyFramesParameter()->keyframePoints();
    needAddKeyframe_ = std::any_of(points.begin(), points.end(), [](const auto& point) {
        return point && (point->keyFramesPointType() & VEKeyFramesParameter::kPartAudio);
    });
    double clipTime = 0;
    if (!needAddKeyframe_ || !playheadClipTime(clipTime))
        return;
    curPoint_ = source_->keyFramesParameter()->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindAudio);
    if (!curPoint_) {
        curPoint_ = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
        isAddNewKeyframePoint_ = true;
    }
    // The point names its clip, so a report never lands on another one.
    curPoint_->setSource(source_);
}

void VideoEdit_AudioEditView::volumeReported(double volume, int state)
{
    // The host receives the level without the fade, whichever of the three handles below is used.
    const double level = levelWithoutFade(volume);
    if (!needAddKeyframe_) {
        if (volumeUpdateHandle)
            volumeUpdateHandle(this, level, state);
        return;
    }
    if (!curPoint_)
        return; // the playhead lies outside the clip
    if (!isAddNewKeyframePoint_) {
        if (updateKeyFrameHandle)
            updateKeyFrameHandle(this, curPoint_, level, state);
        return;
    }
    // A new point is not handed over until the gesture ends, so a drag adds one keyframe and not
    // one for each step. An existing keyframe, above, is reported throughout.
    if (state != EditDragStateEnded)
        return;
    curPoint_->setKeyFramesPointType(curPoint_->keyFramesPointType() | VEKeyFramesParameter::kPartAudio);
    curPoint_->audio()->volume = level;
    if (addKeyFrameHandle)
        addKeyFrameHandle(this, curPoint_);
}

void VideoEdit_AudioEditView::fieldReported(unsigned phase)
{
    // A typed entry has no press: its gesture begins with its first report,
    // on the clip and at the time shown now, with the volume from before.
    if (!fieldGestureOpen_) {
        fieldGestureOpen_ = true;
        setUpKeyframeContext();
        // The bar still holds the old volume, as the field is copied to it further down. Typing 50
        // over 100 on a clip without fades begins with 1.0 and ends with 0.5.
        volumeReported(volumeProgressView_->currentValue(), EditDragStateBegan);
    }
    volumeProgressView_->setCurrentValue(float(volumeSizeView_->size() / 100.0));
    if (phase == 1)
        volumeReported(volumeProgressView_->currentValue(), EditDragStateChanged);
    else if (phase == 2) {
        fieldGestureOpen_ = false;
        volumeReported(volumeProgressView_->currentValue(), EditDragStateEnded);
    }
}

void VideoEdit_AudioEditView::updateFadeTimeView()
{
    VEPlaybackSource* clip = fadedClip(source_);
    if (!clip)
        return;
    // Loads lengths and switches from the clip and leaves the fields' maximums alone; setSource
    // sets those around this call.
    fadeInTimeView_->setCurrentValue(clip->audioHeadTransitionDuration());
    fadeOutTimeView_->setCurrentValue(clip->audioTailTransitionDuration());
    setFadeInEnabled(clip->audioHeadTransitionEnabled());
    setFadeOutEnabled(clip->audioTailTransitionEnabled());
}

void VideoEdit_AudioEditView::setFadeInEnabled(bool enabled)
{
    fadeInEnabled_ = enabled;
    setButtonImage(fadeInBtn_, checkImage(enabled));
    // A fade that is switched off keeps its length on show, but the field cannot be edited.
    fadeInTimeView_->setEditEnabled(enabled);
}

void VideoEdit_AudioEditView::setFadeOutEnabled(bool enabled)
{
    fadeOutEnabled_ = enabled;
    setButtonImage(fadeOutBtn_, checkImage(enabled));
    fadeOutTimeView_->setEditEnabled(enabled);
}

// Keeps the two fades from overlapping; 0 is the fade-in and 1 the fade-out. On a clip of 10 s
// with a fade-in of 4 s switched on, the fade-out is limited to 6, and a value of 8 is cut to
// that. A fade that is off takes no room, so the other may use the whole clip.
void VideoEdit_AudioEditView::limitOtherFade(int which)
{
    if (!source_)
        return;
    const double duration = std::max(0.0, source_->duration());
    Edit_TimeInfoView* own = which == 0 ? fadeInTimeView_ : fadeOutTimeView_;
    Edit_TimeInfoView* other = which == 0 ? fadeOutTimeView_ : fadeInTimeView_;
    const bool ownOn = which == 0 ? fadeInEnabled_ : fadeOutEnabled_;
    other->setMaxValue(ownOn ? duration - own->currentValue() : duration);
    // Set again, so it is clamped to its new maximum.
    other->setCurrentValue(other->currentValue());
}

void VideoEdit_AudioEditView::fadeBtnClicked(int which)
{
    // The switch is not flipped here: the host changes the clip, and the check mark is then read
    // back from it. Without a host the mark stays as it was.
    if (audioFadeStatusChangedHandle)
        audioFadeStatusChangedHandle(this, which);
    VEPlaybackSource* clip = fadedClip(source_);
    if (!clip)
        return;
    if (which == 0)
        setFadeInEnabled(clip->audioHeadTransitionEnabled());
    else
        setFadeOutEnabled(clip->audioTailTransitionEnabled());
    limitOtherFade(which);
}

void VideoEdit_AudioEditView::fadeTimeEntered(int which, int phase, double seconds)
{
    const int state = dragStateFromPhase(phase);
    if (audioFadeTimeChangedHandle)
        audioFadeTimeChangedHandle(this, which, seconds, state);
    // Began carries the length from before the entry: nothing to bound yet.
    if (!source_ || state == EditDragStateBegan)
        return;
    const double duration = std::max(0.0, source_->duration());
    Edit_TimeInfoView* other = which == 0 ? fadeOutTimeView_ : fadeInTimeView_;
    // Uses the length just entered, not the field's value: 7 s of fade-in on a clip of 10 s leaves
    // 3 for the fade-out, and a longer one is cut when it is set again.
    other->setMaxValue(duration - seconds);
    other->setCurrentValue(other->currentValue());
}

void VideoEdit_AudioEditView::fadeReback(unsigned code)
{
    // The host resets the clip first; the fields then show the lengths the clip has afterwards.
    if (audioRebackHandle)
        audioRebackHandle(this, code);
    VEPlaybackSource* clip = fadedClip(source_);
    if (!clip)
        return;
    if (code == 2) {
        updateFadeTimeView();
        return;
    }
    // One fade's reset takes its length from the clip and then recomputes the room for the other
    // one.
    Edit_TimeInfoView* own = code == 3 ? fadeInTimeView_ : fadeOutTimeView_;
    own->setCurrentValue(code == 3 ? clip->audioHeadTransitionDuration() : clip->audioTailTransitionDuration());
    limitOtherFade(code == 3 ? 0 : 1);
}

bool VideoEdit_AudioEditView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pitchBGview_ && (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)) {
        // With pitch shift off the reset keeps its state.
        const auto sound = soundOf(source_);
        if (sound && sound->enablePitchShift())
            tonesRebackBtn_->setVisible(event->type() == QEvent::HoverEnter);
        // Returns the base class's answer, so the row still receives the hover event; the filter
        // watches and does not consume it.
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        // Other watched objects give null, and their hover events pass without effect.
        QPushButton* reset = watched == fadeInRow_ ? fadeInRebackBtn_ : watched == fadeOutRow_ ? fadeOutRebackBtn_ : nullptr;
        if (reset)
            reset->setVisible(event->type() == QEvent::HoverEnter);
    }
    return QWidget::eventFilter(watched, event);
}

// The argument is not used: the bands show the gains stored in the clip, so a preset must have
// been written there before this is called. Without sound the gains count as 0 and the bands stand
// in the middle.
void VideoEdit_AudioEditView::updatePresetWithType(int32_t)
{
    const auto sound = soundOf(source_);
    const std::array<float, 10> gains = sound ? sound->gains() : std::array<float, 10>{};
    for (int band = 0; band < kBandCount; ++band)
        bandSliders_[size_t(band)]->setCurrentValue(float(positionOfGain(gains[size_t(band)])));
}

void VideoEdit_AudioEditView::showClipPreset()
{
    const auto sound = soundOf(source_);
    if (!sound)
        return;
    // A number without an entry of its own lands on the last one, "Custom".
    const int32_t type = sound->audioPeakEffectType();
    // A negative type is turned into "Custom" before the conversion to an unsigned index, where it
    // would become a huge number.
    presetPopView_->setIndexOfSelected(type < 0 ? quint64(kCustomPreset) : quint64(type));
}

void VideoEdit_AudioEditView::bandReported(int band, int state, double position)
{
    if (state == EditDragStateBegan) {
        // The press moved the thumb already; began reports where it was.
        const auto sound = soundOf(source_);
        const double before = sound ? positionOfGain(sound->gains()[size_t(band)]) : position;
        // A press makes two reports. With the band at gain 0 and a press at 0.75, began carries
        // 0.5 and changed carries 0.75.
        if (audioGainUpdateBlock) {
            audioGainUpdateBlock(this, unsigned(band), before, EditDragStateBegan);
            audioGainUpdateBlock(this, unsigned(band), position, EditDragStateChanged);
        }
    } else if (audioGainUpdateBlock) {
        audioGainUpdateBlock(this, unsigned(band), position, state);
    }
    // Read after the reports, so a preset type that the host changed along with the gain appears
    // in the list.
    showClipPreset();
}

void VideoEdit_AudioEditView::presetChosen(quint64 index)
{
    const QStringList names = defaultAudioEQEffectTypesStrings();
    // The index leads to a name, and VEEffectManager turns that name into the type reported; an
    // index past the list is not used to read from it.
    const QString name = index < quint64(names.size()) ? names[qsizetype(index)] : QString();
    const int32_t type = VEEffectManager::defaultManager().effectTypeWithName(name);
    if (audioGainTypeBlock)
        audioGainTypeBlock(this, type);
    // Follows the report, because the new gains are read from the clip that the host has just
    // changed.
    updatePresetWithType(type);
}

void VideoEdit_AudioEditView::rebackClicked()
{
    if (audioRebackHandle)
        audioRebackHandle(this, 1);
    // Sliders and preset list are loaded from the clip again, once the host has reset it.
    if (soundOf(source_)) {
        updatePresetWithType(0);
        showClipPreset();
    }
}

void VideoEdit_AudioEditView::removePopView()
{
    // The pointer is empty until the guide is first opened, and again after it has closed.
    if (backNoiceGuideWindow_)
        backNoiceGuideWindow_->hidden();
    presetPopView_->reset();
}

void VideoEdit_AudioEditView::updateLanguage()
{
    titleLbl_->setText(uikit::localizedString(QStringLiteral("Equalizer")));
    presetLbl_->setText(uikit::localizedString(QStringLiteral("Preset")));
    hertzLbl_->setText(uikit::localizedString(QStringLiteral("(Hertz)")));
    presetRebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset All")));
    volumeLbl_->setText(uikit::localizedString(QStringLiteral("Volume")));
    volumeTitleLbl_->setText(uikit::localizedString(QStringLiteral("Level")));
    volumnKeyFrameBtn_->setToolTip(uikit::localizedString(QStringLiteral("Add Key Frame")));
    fadeLbl_->setText(uikit::localizedString(QStringLiteral("Audio Fading")));
    fadeInLbl_->setText(uikit::localizedString(QStringLiteral("Fade In")));
    fadeOutLbl_->setText(uikit::localizedString(QStringLiteral("Fade Out")));
    fadeRebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset All")));
    fadeInRebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset")));
    fadeOutRebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset")));
    seniorTitleLbl_->setText(uikit::localizedString(QStringLiteral("Advanced")));
    backNoiceLbl_->setText(uikit::localizedString(QStringLiteral("Remove background noise")));
    denoiseLbl_->setText(uikit::localizedString(QStringLiteral("Denoise")));
    pitchLbl_->setText(uikit::localizedString(QStringLiteral("Tone")));
    tonesLbl_->setText(uikit::localizedString(QStringLiteral("Low")));
    tonesLblRightLbl_->setText(uikit::localizedString(QStringLiteral("High")));
    // Taken before the entries are replaced and put back afterwards, so a change of language keeps
    // the chosen preset.
    const quint64 selected = presetPopView_->indexOfSelected();
    QStringList entries;
    for (int32_t type = 0; type < int32_t(std::size(kPresetTexts)); ++type)
        entries << validStringWithEffectType(type);
    presetPopView_->setItems(entries);
    presetPopView_->setIndexOfSelected(selected);
}

void VideoEdit_AudioEditView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void VideoEdit_AudioEditView::layoutViews()
{
    const int w = width();
    // The speed row sits right under the volume section and pushes the rest down.
    const int shift = speedRowHeight();
    // The top comes to 290 + 60 + 10 = 360, right below the volume section, and the fades start at
    // 370 plus the row's height.
    if (speedInfoView_)
        speedInfoView_->setGeometry(0, kVolumeTop + 2 * kRowHeight + 10, w, VideoEdit_SpeedView::kOwnHeight);
    titleLbl_->setGeometry(kAudioMargin, 10, w - 2 * kAudioMargin, 20);
    presetLbl_->setGeometry(kAudioMargin, 44, 60, 24);
    // The floors of 80 here and 40 for the sliders keep a narrow panel from giving a negative
    // width. At 300 the list is 176 wide.
    presetPopView_->setGeometry(kAudioMargin + 64, 44, std::max(80, w - 2 * kAudioMargin - 64 - 32), 24);
    presetRebackBtn_->setGeometry(w - kAudioMargin - 24, 44, 24, 24);
    // The ten bands share the width between the margins.
    const double step = double(w - 2 * kAudioMargin - kBandHostWidth) / (kBandCount - 1);
    // The offset is multiplied out for each band and then cut to whole pixels, so the rounding
    // does not add up. At a width of 300 the step is 27.33, and band 2 lands at 14 + 54 = 68.
    for (int band = 0; band < kBandCount; ++band)
        bandHosts_[size_t(band)]->setGeometry(kAudioMargin + int(step * band), kBandsTop, kBandHostWidth, kBandHostHeight);
    hertzLbl_->setGeometry(kAudioMargin, kBandsTop + kBandHostHeight + 4, w - 2 * kAudioMargin, 16);
    hertzLbl_->setAlignment(Qt::AlignCenter);

    volumeBGView_->setGeometry(0, kVolumeTop, w, 2 * kRowHeight + 10);
    volumeLbl_->setGeometry(kAudioMargin, 0, w - 2 * kAudioMargin - 28, 20);
    volumnKeyFrameBtn_->setGeometry(w - kAudioMargin - 24, 0, 24, 20);
    volumeTitleLbl_->setGeometry(kAudioMargin, kRowHeight, 60, 24);
    volumeSizeView_->setGeometry(w - kAudioMargin - 60, kRowHeight, 60, 24);
    volumeProgressView_->setGeometry(kAudioMargin + 64, kRowHeight, std::max(40, w - 2 * kAudioMargin - 64 - 68), 24);

    fadBGView_->setGeometry(0, kFadeTop + shift, w, 3 * kRowHeight + 10);
    fadeLbl_->setGeometry(kAudioMargin, 0, w - 2 * kAudioMargin - 28, 20);
    fadeRebackBtn_->setGeometry(w - kAudioMargin - 24, 0, 24, 20);
    int rowTop = kRowHeight;
    for (auto [row, check, name, field, reset] :
         {std::tuple{fadeInRow_, fadeInBtn_, fadeInLbl_, fadeInTimeView_, fadeInRebackBtn_},
          std::tuple{fadeOutRow_, fadeOutBtn_, fadeOutLbl_, fadeOutTimeView_, fadeOutRebackBtn_}}) {
        // Both fade rows share one layout; the positions of their parts are relative to the row,
        // so rowTop is the one thing that differs.
        row->setGeometry(0, rowTop, w, kRowHeight);
        check->setGeometry(kAudioMargin, 4, 20, 20);
        name->setGeometry(kAudioMargin + 26, 2, 90, 24);
        field->setGeometry(w - kAudioMargin - 28 - 90, 2, 90, 24);
        reset->setGeometry(w - kAudioMargin - 24, 2, 24, 24);
        rowTop += kRowHeight;
    }

    // The section reaches below its last row, the pitch slider under the
    // pitch switch: a shorter one cuts the slider off where no click reaches it.
    seniorBGView_->setGeometry(0, kSeniorTop + shift, w, pitchRowTop() + 2 * kRowHeight + 10);
    seniorTitleLbl_->setGeometry(kAudioMargin, 0, w - 2 * kAudioMargin, 20);
    denoiseControls_->setGeometry(0, kRowHeight, w, 2 * kRowHeight);
    backNoiceBtn_->setGeometry(kAudioMargin, 4, 20, 20);
    backNoiceLbl_->setGeometry(kAudioMargin + 26, 2, w - 2 * kAudioMargin - 26 - 28, 24);
    backNoiceGuideBtn_->setGeometry(w - kAudioMargin - 24, 2, 24, 24);
    denoiseLbl_->setGeometry(kAudioMargin + 26, kRowHeight + 2, 60, 24);
    denoiseSIzeView_->setGeometry(w - kAudioMargin - 60, kRowHeight + 2, 60, 24);
    stepSlider_->setGeometry(kAudioMargin + 90, kRowHeight + 2, std::max(40, w - 2 * kAudioMargin - 90 - 68), 24);
    pitchBGview_->setGeometry(0, pitchRowTop(), w, 2 * kRowHeight);
    pitchBtn_->setGeometry(kAudioMargin, 4, 20, 20);
    pitchLbl_->setGeometry(kAudioMargin + 26, 2, w - 2 * kAudioMargin - 26 - 28, 24);
    tonesRebackBtn_->setGeometry(w - kAudioMargin - 24, 2, 24, 24);
    TonesView_->setGeometry(kAudioMargin + 26, kRowHeight, w - 2 * kAudioMargin - 26, 24);
    tonesLbl_->setGeometry(0, 0, 36, 24);
    // Depends on the geometry TonesView_ was given above. At a panel width of 300 it is 246 wide,
    // so the slider spans 40 to 206 and this label starts at 210.
    tonesLblRightLbl_->setGeometry(TonesView_->width() - 36, 0, 36, 24);
    tonesLblRightLbl_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tonesProgressView_->setGeometry(40, 0, std::max(40, TonesView_->width() - 80), 24);
}
