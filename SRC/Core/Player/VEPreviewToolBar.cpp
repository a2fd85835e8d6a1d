/*
 * Builds the bar's buttons and zoom selector, lays them out, and decides which of them a clip
 * allows. A clip given to `setSource` is turned into a set of option bits, and
 * `setPreviewToolBarHandleOptions` turns those bits into enabled buttons, with extra checks on the
 * stored clip for speed and volume. Presses take a separate path: `buttonAction` settles the
 * selection and then hands the button and its tag to the owner. The selector reports a factor
 * looked up by the chosen index.
 */
#include "Core/Player/VEPreviewToolBar.h"

#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEBasePopView.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEFontConfig.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace {

// These sets are sums of the header's option bits. This one holds play, replay, slow, quick,
// transform, crop, screenshot and full screen: 2 + 4 + 8 + 16 + 128 + 256 + 4096 + 8192 = 12702.
constexpr int64_t kNoClipOptions = 12702;    // 0x319E
// The set above plus speed (512) and volume (1024).
constexpr int64_t kVideoOptions = 14238;     // 0x379E
// The no-clip set without crop: 12702 - 256.
constexpr int64_t kStillOptions = 12446;     // 0x309E
// Speed and volume are in, transform and crop are out.
constexpr int64_t kAudioOptions = 13854;     // 0x361E
// Leaves out transform, crop, speed and volume. None of the five sets holds the in or out bit.
constexpr int64_t kPlainFilterOptions = 12318; // 0x301E

// Indexed by the selector's chosen row, so the entries must stay in step with the titles given to
// `setItems`.
const double kPresetFactors[] = {-1.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

QString fitTitle()
{
    return QCoreApplication::translate("Localizable", "Fit");
}

// The button geometry of the bar, from the left: play, replay, slow, quick,
// in, out on the left; transform, crop, speed, volume in the middle; the zoom
// selector, screenshot and full screen on the right.
constexpr int kToolButtonSide = 20;
constexpr int kGap = 8;

} // namespace

VEPreviewToolBar::VEPreviewToolBar(QWidget* parent) : QWidget(parent)
{
    m_contentView = new QWidget(this);
    m_contentView->setGeometry(rect());
    setAttribute(Qt::WA_TranslucentBackground);
    buildInterface();
    // Sends the null clip down the normal path, so `m_options` starts at 12702 with the buttons
    // enabled to match. The buttons must exist by then.
    setSource(nullptr);
}

VEPreviewToolBar::~VEPreviewToolBar() = default;

void VEPreviewToolBar::buildInterface()
{
    // Takes the member pointer by reference, so the new button lands in the member itself. The
    // list below therefore holds the members' addresses.
    const auto make = [this](VEBaseButton*& slot) {
        slot = new VEBaseButton(m_contentView);
        slot->resize(kToolButtonSide, kToolButtonSide);
        slot->setAction([this](VEBaseButton* b) { buttonAction(b); });
    };
    for (VEBaseButton** slot : {&m_playButton, &m_replayButton, &m_slowButton, &m_quickButton, &m_inButton,
                                &m_outButton, &m_transformButton, &m_tailorButton, &m_speedButton, &m_volumeButton,
                                &m_screenshotButton, &m_fullScreenButton})
        make(*slot);
    m_transformTipImg = new QLabel(m_contentView);
    m_transformTipImg->hide();

    m_aspectPopView = new VEBasePopView(m_contentView);
    m_aspectPopView->resize(70, 20);
    m_aspectPopView->setItems({fitTitle(), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"),
                               QStringLiteral("175%"), QStringLiteral("200%")});
    m_aspectPopView->setIndexOfSelected(0);
    m_aspectPopView->setFont(VEFontConfig::config().subTitle3());
    m_aspectPopView->setTextColor(VEColorConfig::config().previewAspectTitleColor());
    m_aspectPopView->setBorderColor(VEColorConfig::config().previewAspectTitleBorderColor());
    m_aspectPopView->setBorderWidth(1);
    m_aspectPopView->setAlignment(-1);
    QPointer<VEPreviewToolBar> self(this);
    // The argument is ignored and the factor is looked up from the selector's own index, so that
    // index must already be the new one when this runs.
    m_aspectPopView->setHander([self](uint64_t) {
        if (self && self->m_aspectHandle)
            self->m_aspectHandle(self->fetchCurrentScale());
    });

    const struct {
        VEBaseButton* button;
        const char* normal;
        const char* selected;
    } images[] = {
        {m_playButton, "ic_palyer_play_nor", "ic_palyer_stop_sel"},
        {m_inButton, "ic_player_cutout_left_nor", "ic_player_cutout_left_sel"},
        {m_outButton, "ic_player_cutout_right_nor", "ic_player_cutout_right_sel"},
        {m_transformButton, "ic_player_transform_nor", "ic_player_transform_sel"},
        {m_tailorButton, "ic_player_tailor_nor", "ic_player_tailor_sel"},
        {m_speedButton, "ic_player_speed_nor", "ic_player_speed_sel"},
        {m_volumeButton, "ic_player_audio_nor", "ic_player_audio_sel"},
    };
    for (const auto& entry : images) {
        entry.button->setNormalImage(ui::imageNamed(QString::fromLatin1(entry.normal)));
        entry.button->setSelectedImage(ui::imageNamed(QString::fromLatin1(entry.selected)));
        entry.button->setImage(entry.button->normalImage());
    }
    // The bar's own pictures for the rest: one look each, whatever the selection.
    const struct {
        VEBaseButton* button;
        const char* normal;
    } plain[] = {
        {m_replayButton, "ic_player_replay_nor"},       {m_slowButton, "ic_player_slowput_nor"},
        {m_quickButton, "ic_playrer_quickput_nor"},     {m_screenshotButton, "ic_play_screenshot_nor"},
        {m_fullScreenButton, "ic_player_fullscreen_nor"},
    };
    for (const auto& entry : plain)
        entry.button->setImage(ui::imageNamed(QString::fromLatin1(entry.normal)));
    const struct {
        VEBaseButton* button;
        int64_t tag;
    } tags[] = {{m_playButton, OptionPlay},         {m_replayButton, OptionReplay},
                {m_slowButton, OptionSlow},         {m_quickButton, OptionQuick},
                {m_inButton, OptionIn},             {m_outButton, OptionOut},
                {m_transformButton, OptionTransform}, {m_tailorButton, OptionTailor},
                {m_speedButton, OptionSpeed},       {m_volumeButton, OptionVolume},
                {m_screenshotButton, OptionScreenshot}, {m_fullScreenButton, OptionFullScreen}};
    // The tag is what `buttonAction` later reports. Narrowing to `int` loses nothing, as the
    // largest bit is 8192.
    for (const auto& entry : tags)
        entry.button->setTag(int(entry.tag));
    // Comes last because the layout moves the buttons and reads the selector's size.
    layoutButtons();
}

void VEPreviewToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_contentView->setGeometry(rect());
    layoutButtons();
}

void VEPreviewToolBar::layoutButtons()
{
    // Each button takes 28 points with its gap. The left group ends at 176, and its hidden in and
    // out buttons keep their places. The middle group of four starts 56 left of the centre but
    // never before 176: at a width of 800 it starts at 344, at 400 it starts at 176. The right
    // group is placed from the right edge inwards, at 772, 744 and 666 for a width of 800.
    const int y = (height() - kToolButtonSide) / 2;
    int x = kGap;
    for (VEBaseButton* b : {m_playButton, m_replayButton, m_slowButton, m_quickButton, m_inButton, m_outButton}) {
        b->move(x, y);
        x += kToolButtonSide + kGap;
    }
    x = std::max(x, width() / 2 - 2 * (kToolButtonSide + kGap));
    for (VEBaseButton* b : {m_transformButton, m_tailorButton, m_speedButton, m_volumeButton}) {
        b->move(x, y);
        x += kToolButtonSide + kGap;
    }
    int right = width() - kGap - kToolButtonSide;
    m_fullScreenButton->move(right, y);
    right -= kToolButtonSide + kGap;
    m_screenshotButton->move(right, y);
    right -= m_aspectPopView->width() + kGap;
    m_aspectPopView->move(std::max(x, right), (height() - m_aspectPopView->height()) / 2);
}

QList<VEBaseButton*> VEPreviewToolBar::allButtons() const
{
    return {m_playButton, m_replayButton, m_slowButton, m_quickButton, m_transformButton, m_tailorButton,
            m_speedButton, m_volumeButton, m_screenshotButton, m_fullScreenButton, m_inButton, m_outButton};
}

int64_t VEPreviewToolBar::optionsForSource(const VESource* source, int64_t previous)
{
    // Sub types 1 and 2 force a set of their own; others keep the set passed in.
    const auto imageRule = [](int32_t subType, int64_t current) {
        if (subType == 1)
            return kNoClipOptions;
        if (subType == 2)
            return kStillOptions;
        return current;
    };
    if (!source)
        return kNoClipOptions;
    switch (source->sourceType()) {
    case VESourceTypeVideo:
        return kVideoOptions;
    case VESourceTypeImage:
        return imageRule(source->subType(), previous);
    case VESourceTypeAudio:
        return kAudioOptions;
    case VESourceTypeText:
        return kStillOptions;
    case VESourceTypeFilter:
        // The filter's set first, then the image rule on the same clip.
        return imageRule(source->subType(), source->subType() == 8 ? kStillOptions : kPlainFilterOptions);
    default:
        return kNoClipOptions;
    }
}

void VEPreviewToolBar::setSource(const std::shared_ptr<VESource>& source)
{
    // Stored before the options are applied, since applying them reads `m_source`.
    m_source = source;
    // An image clip of another role keeps the buttons as they are.
    const bool keeps = source && source->sourceType() == VESourceTypeImage && source->subType() != 1 &&
                       source->subType() != 2;
    // Skipping the call leaves the enabled states alone as well as `m_options`. After a video
    // clip, an image of sub type 3 keeps speed and volume as they were.
    if (!keeps)
        setPreviewToolBarHandleOptions(optionsForSource(source.get(), m_options));
}

void VEPreviewToolBar::setPreviewToolBarHandleOptions(int64_t options)
{
    m_options = options;
    // Everything is disabled first, so a bit missing from the new set switches its button off. The
    // loops below merely enable.
    for (VEBaseButton* b : allButtons())
        b->setEnabled(false);
    m_inButton->setHidden(true);
    m_outButton->setHidden(true);
    const struct {
        VEBaseButton* button;
        int64_t bit;
    } plain[] = {{m_playButton, OptionPlay},         {m_replayButton, OptionReplay},
                 {m_slowButton, OptionSlow},         {m_quickButton, OptionQuick},
                 {m_screenshotButton, OptionScreenshot}, {m_fullScreenButton, OptionFullScreen},
                 {m_transformButton, OptionTransform}, {m_tailorButton, OptionTailor}};
    for (const auto& entry : plain)
        if (options & entry.bit)
            entry.button->setEnabled(true);
    // Without a clip, speed and volume stay disabled even if their bits are set.
    if (!m_source)
        return;
    if (options & OptionSpeed)
        m_speedButton->setEnabled(true);
    if (options & OptionVolume) {
        // The cast gives null for a clip that is not a video, so an audio clip passes the test. A
        // video that reports separate audio keeps the volume button disabled.
        auto* video = dynamic_cast<VEVideoSource*>(m_source.get());
        if (!(video && video->isSeparateAudio()))
            m_volumeButton->setEnabled(true);
    }
}

void VEPreviewToolBar::setIsShowIn(bool show)
{
    m_isShowIn = show;
    m_inButton->setIsSelected(show);
}

void VEPreviewToolBar::setIsShowOut(bool show)
{
    m_isShowOut = show;
    m_outButton->setIsSelected(show);
}

void VEPreviewToolBar::setScale(double scale)
{
    m_scale = scale;
    // With Fit chosen the title stays "Fit" whatever the factor. Otherwise 0.5 reads "50%",
    // rounded to a whole percentage.
    if (m_aspectPopView->indexOfSelected() == 0)
        m_aspectPopView->setTitle(fitTitle());
    else
        m_aspectPopView->setTitle(QString::asprintf("%.0f%s", scale * 100, "%"));
}

double VEPreviewToolBar::fetchCurrentScale() const
{
    // The index is unsigned, so one upper bound is enough: 3 gives 0.75, and 9 or more gives 1.0.
    const uint64_t index = m_aspectPopView->indexOfSelected();
    return index < std::size(kPresetFactors) ? kPresetFactors[index] : 1.0;
}

void VEPreviewToolBar::buttonAction(VEBaseButton* button)
{
    if (!button)
        return;
    // A second press on the same button deselects it. The loop then clears the other mode buttons,
    // so a press on a button outside the five, such as replay, clears all five. In and out are
    // left alone.
    button->setIsSelected(!button->isSelected());
    for (VEBaseButton* mode : {m_playButton, m_volumeButton, m_speedButton, m_tailorButton, m_transformButton})
        if (mode != button)
            mode->setIsSelected(false);
    // Called last, so the owner sees the selection already settled.
    if (m_actionHandle)
        m_actionHandle(button, button->tag());
}
