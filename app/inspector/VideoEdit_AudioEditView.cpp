#include "inspector/VideoEdit_AudioEditView.h"

#include "inspector/EditViewsType.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Project/VEPlaybackSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/BasePopView.h"
#include "uikit/Localized.h"
#include "uikit/SystemFontManager.h"
#include "uikit/VerticalProgressView.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kMargin = 14;
constexpr int kBandsTop = 84;
constexpr int kBandHostHeight = 170;
constexpr int kBandHostWidth = 26;

const char* const kPresetTexts[] = {"Default", "Pop",  "Dance", "Blue",  "Classic", "Jazz",
                                    "Slow",    "Electronic", "Rock", "Rural", "Vocal",   "Custom"};
const char* const kBandCaptions[] = {"31", "62", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};

QLabel* label(QWidget* parent, bool title, int size = 13)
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
    auto* playback = dynamic_cast<VEPlaybackSource*>(source.get());
    return playback ? playback->audioRenderParameter() : nullptr;
}

} // namespace

VideoEdit_AudioEditView::VideoEdit_AudioEditView(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(label(this, true))
    , presetLbl_(label(this, false))
    , presetPopView_(new BasePopView(this))
    , presetRebackBtn_(new QPushButton(this))
    , hertzLbl_(label(this, false, 11))
{
    resize(300, kOwnHeight);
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
        auto* caption = label(host, false, 10);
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
    updateLanguage();
    updatePresetWithType(0);
}

VideoEdit_AudioEditView::~VideoEdit_AudioEditView()
{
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
    if (type < 0 || type >= int32_t(std::size(kPresetTexts)))
        return {};
    return uikit::localizedString(QString::fromLatin1(kPresetTexts[type]));
}

double VideoEdit_AudioEditView::positionOfGain(double gain)
{
    return std::clamp((gain + 20) / 40, 0.0, 1.0);
}

double VideoEdit_AudioEditView::gainOfPosition(double position)
{
    return 40 * position - 20;
}

void VideoEdit_AudioEditView::setSource(std::shared_ptr<VESource> source)
{
    source_ = std::move(source);
    if (auto sound = soundOf(source_))
        sound->setEnableEQFilter(true);
    showClipPreset();
    updatePresetWithType(0);
}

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
    presetPopView_->setIndexOfSelected(type < 0 ? quint64(kCustomPreset) : quint64(type));
}

void VideoEdit_AudioEditView::bandReported(int band, int state, double position)
{
    if (state == EditDragStateBegan) {
        // The press moved the thumb already; began reports where it was.
        const auto sound = soundOf(source_);
        const double before = sound ? positionOfGain(sound->gains()[size_t(band)]) : position;
        if (audioGainUpdateBlock) {
            audioGainUpdateBlock(this, unsigned(band), before, EditDragStateBegan);
            audioGainUpdateBlock(this, unsigned(band), position, EditDragStateChanged);
        }
    } else if (audioGainUpdateBlock) {
        audioGainUpdateBlock(this, unsigned(band), position, state);
    }
    showClipPreset();
}

void VideoEdit_AudioEditView::presetChosen(quint64 index)
{
    const QStringList names = defaultAudioEQEffectTypesStrings();
    const QString name = index < quint64(names.size()) ? names[qsizetype(index)] : QString();
    const int32_t type = VEEffectManager::defaultManager().effectTypeWithName(name);
    if (audioGainTypeBlock)
        audioGainTypeBlock(this, type);
    updatePresetWithType(type);
}

void VideoEdit_AudioEditView::rebackClicked()
{
    if (audioRebackHandle)
        audioRebackHandle(this, 1);
    if (soundOf(source_)) {
        updatePresetWithType(0);
        showClipPreset();
    }
}

void VideoEdit_AudioEditView::removePopView()
{
    presetPopView_->reset();
}

void VideoEdit_AudioEditView::updateLanguage()
{
    titleLbl_->setText(uikit::localizedString(QStringLiteral("Equalizer")));
    presetLbl_->setText(uikit::localizedString(QStringLiteral("Preset")));
    hertzLbl_->setText(uikit::localizedString(QStringLiteral("(Hertz)")));
    presetRebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset All")));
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
    const int w = width();
    titleLbl_->setGeometry(kMargin, 10, w - 2 * kMargin, 20);
    presetLbl_->setGeometry(kMargin, 44, 60, 24);
    presetPopView_->setGeometry(kMargin + 64, 44, std::max(80, w - 2 * kMargin - 64 - 32), 24);
    presetRebackBtn_->setGeometry(w - kMargin - 24, 44, 24, 24);
    // The ten bands share the width between the margins.
    const double step = double(w - 2 * kMargin - kBandHostWidth) / (kBandCount - 1);
    for (int band = 0; band < kBandCount; ++band)
        bandHosts_[size_t(band)]->setGeometry(kMargin + int(step * band), kBandsTop, kBandHostWidth, kBandHostHeight);
    hertzLbl_->setGeometry(kMargin, kBandsTop + kBandHostHeight + 4, w - 2 * kMargin, 16);
    hertzLbl_->setAlignment(Qt::AlignCenter);
}
