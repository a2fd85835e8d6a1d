/*
 * Turns what the viewer sets (clip, model, time, play state, zoom) into buttons that are shown,
 * enabled and placed. setSource picks the enabled set and setEditModelType the shown set; both
 * lead to updateButtonState, which applies the two sets, lays the row out and refreshes the tip.
 * Presses travel the other way: buttonAction flips the button and hands its tag to the viewer's
 * handle, and a zoom choice leaves as a scale. Tags sit on the buttons as a property and are
 * tested against both sets with a bitwise and, so a new button needs a free bit.
 */
#include "preview/PreviewToolBar.h"

#include "Core/Player/VEPreviewToolBar.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "shell/APPGuideManager.h"
#include "uikit/BaseButton.h"
#include "uikit/BasePopView.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

// The sum of all tags but in, out and volume: 8192 + 4096 + 512 + 256 + 128 + 16 + 8 + 4 + 2.
constexpr int64_t kVideoOptions = 13214;
// The video set without speed (512) and crop (256).
constexpr int64_t kStillOptions = 12446;

constexpr int kButtonSide = 28;
constexpr int kButtonGap = 8;
constexpr int kMinButtonGap = 2;
constexpr int kAspectWidth = 56;

// The order is that of the zoom list: the index of an item there is its index here, and -1 in the
// first place stands for "Fit".
const std::array<double, 9> kScales = {-1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
const char* const kTagProperty = "previewToolBarTag";
const QString kTransformGuideKey = QStringLiteral("Guide_Preview_TransformKey");

QIcon iconNamed(const char* name)
{
    const QPixmap picture = ui::imageNamed(QString::fromLatin1(name));
    return picture.isNull() ? QIcon() : QIcon(picture);
}

// 0.25 becomes "25%". setScale builds its text with the same format to find the item, so the two
// must change together.
QStringList zoomItems()
{
    QStringList items{uikit::localizedString(QStringLiteral("Fit"))};
    for (size_t i = 1; i < kScales.size(); ++i)
        items << QStringLiteral("%1%").arg(kScales[i] * 100, 0, 'f', 0);
    return items;
}

// False for a clip that is no video, for one without info, and for a video whose sound has been
// separated from it.
bool hasOwnSound(const VESource& source)
{
    const auto* video = dynamic_cast<const VEVideoSource*>(&source);
    const auto info = source.info();
    return video && info && info->isContainAudio() && !video->isSeparateAudio();
}

} // namespace

PreviewToolBar::PreviewToolBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    addAspectPopView();
    addButtons();
    m_transformTipImg = new QLabel(this);
    m_transformTipImg->setPixmap(ui::imageNamed(QStringLiteral("ic_preview_transform_tip")));
    m_transformTipImg->resize(8, 8);
    // The calls from here on reach updateButtonState and layoutControls, which use the pop-up,
    // every button and the tip image, so all of these must be made first.
    setSource(nullptr);
    setEditModelType(1);
    updateLanguage();
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
                       [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    guideKeyUpdateNoti();
    center.addObserver(QStringLiteral("GuideKeyStatusUpdateNoti"),
                       [this](const foundation::Notification&) { guideKeyUpdateNoti(); }, nullptr, this);
}

PreviewToolBar::~PreviewToolBar()
{
    // The observers hold a plain pointer to this bar, so they must be gone before it is.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void PreviewToolBar::addAspectPopView()
{
    m_aspectPopView = new BasePopView(this);
    m_aspectPopView->setItems(zoomItems());
    m_aspectPopView->setIndexOfSelected(0);
    const auto& colors = SystemColorManager::systemColorManager();
    m_aspectPopView->setBoardColor(colors.previewAspectTitleBorderColor());
    m_aspectPopView->setFont(SystemFontManager::systemFontManager().subTitle3());
    QPointer<PreviewToolBar> self(this);
    // The index passed in is ignored; the scale is read from the list's current selection.
    m_aspectPopView->setHander([self](quint64) {
        if (self && self->m_aspectHandle)
            self->m_aspectHandle(self->fetchCurrentScale());
    });
}

void PreviewToolBar::addButtons()
{
    struct Entry {
        BaseButton** button;
        int64_t tag;
        const char* normal;
        const char* selected;
    };
    const Entry entries[] = {
        {&m_playButton, TagPlay, "ic_palyer_play_nor", "ic_palyer_stop_sel"},
        {&m_replayButton, TagReplay, "ic_player_replay_nor", nullptr},
        {&m_slowButton, TagSlow, "ic_player_slowput_nor", nullptr},
        {&m_quickButton, TagQuick, "ic_playrer_quickput_nor", nullptr},
        {&m_inButton, TagIn, "ic_player_cutout_left_nor", "ic_player_cutout_left_sel"},
        {&m_outButton, TagOut, "ic_player_cutout_right_nor", "ic_player_cutout_right_sel"},
        {&m_transformButton, TagTransform, "ic_player_transform_nor", "ic_player_transform_sel"},
        {&m_tailorButton, TagTailor, "ic_player_tailor_nor", "ic_player_tailor_sel"},
        {&m_speedButton, TagSpeed, "ic_player_speed_nor", "ic_player_speed_sel"},
        {&m_volumeButton, TagVolume, "ic_player_audio_nor", "ic_player_audio_sel"},
        {&m_screenshotButton, TagScreenshot, "ic_play_screenshot_nor", nullptr},
        {&m_fullScreenButton, TagFullScreen, "ic_player_zoom_full_nor", nullptr},
    };
    for (const Entry& e : entries) {
        auto* button = new BaseButton(this);
        button->setFixedSize(kButtonSide, kButtonSide);
        button->setFlat(true);
        button->setIconSize(QSize(kButtonSide, kButtonSide));
        const QIcon normal = iconNamed(e.normal);
        button->setNormalImage(normal);
        // A button without a selected picture uses the normal one for both states, so the flip on
        // each press does not change its look.
        button->setSelectedImage(e.selected ? iconNamed(e.selected) : normal);
        button->setIcon(normal);
        button->setProperty(kTagProperty, qint64(e.tag));
        connect(button, &QPushButton::clicked, this, [this, button] { buttonAction(button); });
        *e.button = button;
    }
}

QList<BaseButton*> PreviewToolBar::buttons() const
{
    return {m_playButton,      m_replayButton, m_slowButton,  m_quickButton,      m_inButton,
            m_outButton,       m_transformButton, m_tailorButton, m_speedButton, m_volumeButton,
            m_screenshotButton, m_fullScreenButton};
}

// A null button, or one without the property, gives 0, which matches no bit in either set.
int64_t PreviewToolBar::tagOf(const BaseButton* button)
{
    return button ? button->property(kTagProperty).toLongLong() : 0;
}

void PreviewToolBar::updateLanguage()
{
    const std::pair<BaseButton*, const char*> tips[] = {
        {m_playButton, "Play/Pause"},
        {m_replayButton, "Back to Start"},
        {m_slowButton, "Previous Frame (\u2190)"},
        {m_quickButton, "Next Frame (\u2192)"},
        {m_inButton, "Mark In (I)"},
        {m_outButton, "Mark Out (O)"},
        {m_transformButton, "Transform"},
        {m_tailorButton, "Crop"},
        {m_speedButton, "Speed"},
        {m_volumeButton, "Volume"},
        {m_screenshotButton, "Snapshot (\u21e7\u2318D)"},
        {m_fullScreenButton, "Full Screen (\u21e7\u2318F)"},
    };
    // The texts hold arrows and key signs outside Latin-1, so they are read as UTF-8.
    for (const auto& [button, text] : tips)
        button->setToolTip(uikit::localizedString(QString::fromUtf8(text)));
    m_aspectPopView->setItems(zoomItems());
}

void PreviewToolBar::buttonAction(BaseButton* button)
{
    // The flip happens before the viewer has acted on the press. setPlayerState, setIsShowIn and
    // setIsShowOut later set the selection of their buttons to the real state.
    button->setIsSelected(!button->isSelected());
    if (m_actionHandle) {
        // Calls a copy, so a handle that replaces m_actionHandle while it runs does not destroy
        // the function being executed.
        const ActionHandle handle = m_actionHandle;
        handle(button, tagOf(button));
    }
}

double PreviewToolBar::scaleForIndex(quint64 index)
{
    return index < kScales.size() ? kScales[index] : 1.0;
}

double PreviewToolBar::fetchCurrentScale() const
{
    return scaleForIndex(m_aspectPopView->indexOfSelected());
}

// The rows kept here are tried first and everything else, a null clip included, goes to the
// engine's table. `previous` matters just on that last path.
int64_t PreviewToolBar::enabledOptionsForSource(const VESource* source, int64_t previous)
{
    // The engine's tool bar keeps the same table but for two rows: here a
    // video without a sound of its own has no volume, and a mask clip is
    // placed and resized like a mosaic.
    if (source && source->sourceType() == VESourceTypeVideo && !hasOwnSound(*source))
        return kVideoOptions;
    if (source && source->sourceType() == VESourceTypeFilter && source->subType() == VESourceSubTypeMask)
        return kStillOptions;
    return VEPreviewToolBar::optionsForSource(source, previous);
}

void PreviewToolBar::setSource(const std::shared_ptr<VESource>& source)
{
    m_source = source;
    setHandleEnabledOptions(enabledOptionsForSource(source.get(), m_handleEnabledOptions));
    // updateButtonState has just set the previous-frame button from its bit alone. The time is
    // applied last so that it decides: at 0 s the button ends up disabled.
    setCurrentTime(m_currentTime);
}

void PreviewToolBar::setHandleEnabledOptions(int64_t options)
{
    m_handleEnabledOptions = options;
    updateButtonState();
}

// The distances and the full-screen picture are first put back to their defaults, so that nothing
// is left over from the model before; each case then changes what differs.
void PreviewToolBar::setEditModelType(int64_t type)
{
    m_editModelType = type;
    m_screenShotBtnRightConst = 70;
    m_playBtnLeftConst = 12;
    m_fullScreenButton->setIcon(iconNamed("ic_player_zoom_full_nor"));
    switch (type) {
    case 2:
        m_screenShotBtnRightConst = 8;
        m_inButton->setIsSelected(false);
        m_outButton->setIsSelected(false);
        // 8192 + 4096 + 64 + 32 + 4 + 2: full screen, snapshot, out, in, back to start and play.
        m_handleShowOptions = 12390;
        break;
    case 3:
        m_screenShotBtnRightConst = 8;
        // 8192 + 4096 + 4 + 2: as for model 2 but without the two marks.
        m_handleShowOptions = 12294;
        break;
    case 5: {
        m_screenShotBtnRightConst = 8;
        m_fullScreenButton->setIcon(iconNamed("ic_player_exit_Fullscreen"));
        m_handleShowOptions = 12294;
        // Centred once the full-screen window has given the bar its width.
        QPointer<PreviewToolBar> self(this);
        QTimer::singleShot(150, this, [self] {
            if (!self)
                return;
            // In a bar 1000 wide the play button starts at 448. The layout is run here because a
            // changed distance alone causes no resize event.
            self->m_playBtnLeftConst = self->width() / 2 - 52;
            self->layoutControls();
        });
        break;
    }
    case 6:
        // No bit is set, so every button and the zoom pop-up are hidden, and the tip goes with the
        // transform button.
        m_handleShowOptions = 0;
        break;
    default:
        m_handleShowOptions = kShowEverything;
        break;
    }
    updateButtonState();
}

// Enabling and showing are decided apart: most buttons are enabled by the clip's set, but the in
// and out buttons by the shown set, as no clip row kept here carries their bits.
void PreviewToolBar::updateButtonState()
{
    const int64_t on = m_handleEnabledOptions;
    for (BaseButton* b : {m_playButton, m_replayButton, m_slowButton, m_quickButton, m_screenshotButton,
                          m_fullScreenButton, m_transformButton, m_tailorButton})
        b->setEnabled((on & tagOf(b)) != 0);
    const int32_t kind = m_source ? m_source->sourceType() : VESourceTypeNone;
    // The cast relies on the type check to its left, which also rules out a null clip, since
    // without one the kind is VESourceTypeNone.
    const bool soundOfItsOwn =
        (kind == VESourceTypeVideo && !static_cast<const VEVideoSource&>(*m_source).isSeparateAudio()) ||
        kind == VESourceTypeAudio;
    m_volumeButton->setEnabled((on & TagVolume) && m_source && soundOfItsOwn);
    m_speedButton->setEnabled((on & TagSpeed) && m_source &&
                              (kind == VESourceTypeVideo || kind == VESourceTypeAudio));
    m_inButton->setEnabled((m_handleShowOptions & TagIn) != 0);
    m_outButton->setEnabled((m_handleShowOptions & TagOut) != 0);

    // Compared as a whole, because 65536 shares no bit with any tag; a bitwise test would hide
    // every button.
    if (m_handleShowOptions == kShowEverything) {
        for (BaseButton* b : buttons())
            b->setVisible(b != m_inButton && b != m_outButton);
        m_aspectPopView->setVisible(true);
    } else {
        const int64_t shown = m_handleShowOptions;
        for (BaseButton* b : {m_playButton, m_replayButton, m_slowButton, m_quickButton, m_inButton, m_outButton,
                              m_transformButton, m_tailorButton, m_screenshotButton, m_fullScreenButton})
            b->setVisible((shown & tagOf(b)) != 0);
        // The speed bit stands for three controls here: speed, volume and the zoom pop-up. The
        // volume bit of the shown set is not looked at.
        const bool speedRow = (shown & TagSpeed) != 0;
        m_speedButton->setVisible(speedRow);
        m_aspectPopView->setVisible(speedRow);
        m_volumeButton->setVisible(speedRow);
    }
    // The layout closes up over hidden buttons and the tip follows the transform button, so both
    // calls must come after the visibility is set.
    layoutControls();
    guideKeyUpdateNoti();
}

void PreviewToolBar::guideKeyUpdateNoti()
{
    // isHidden() asks about this button alone, whereas isVisible() would also be false while the
    // bar itself is not on screen.
    if (m_transformButton->isHidden()) {
        m_transformTipImg->hide();
        return;
    }
    m_transformTipImg->setVisible(!APPGuideManager::manager().guideForKey(kTransformGuideKey));
}

void PreviewToolBar::setIsShowIn(bool show)
{
    m_isShowIn = show;
    m_inButton->setIsSelected(show);
}

void PreviewToolBar::setIsShowOut(bool show)
{
    m_isShowOut = show;
    m_outButton->setIsSelected(show);
}

// State 1 shows the stop picture, 0 and 2 the play picture. Any other value is stored and leaves
// the button as it is.
void PreviewToolBar::setPlayerState(int64_t state)
{
    m_playerState = state;
    if (state == 1)
        m_playButton->setIsSelected(true);
    else if (state == 0 || state == 2)
        m_playButton->setIsSelected(false);
}

void PreviewToolBar::setCurrentTime(double time)
{
    m_currentTime = time;
    const double fps = m_project ? m_project->fps() : 0;
    // There must be a whole frame to go back to: at 25 fps the button is off at 0.03 s and on from
    // 0.04 s. Without a project the rate counts as 0, which disables the button and avoids the
    // division.
    m_slowButton->setEnabled(fps > 0 && time >= 1.0 / fps);
}

void PreviewToolBar::setScale(double scale)
{
    m_scale = scale;
    const QString text = QStringLiteral("%1%").arg(100 * scale, 0, 'f', 0);
    if (scale == -1) {
        m_aspectPopView->setIndexOfSelected(0);
    } else if (const qsizetype index = m_aspectPopView->items().indexOf(text); index >= 0) {
        // 0.5 gives "50%", item 2. A scale between the steps, such as 0.33, is not found and
        // leaves the selection where it was.
        m_aspectPopView->setIndexOfSelected(quint64(index));
    }
    m_aspectPopView->setTitle(m_aspectPopView->indexOfSelected() != 0 ? text
                                                                       : uikit::localizedString(QStringLiteral("Fit")));
}

void PreviewToolBar::layoutControls()
{
    // Left group from the play button's distance, right group ending at the snapshot's distance.
    // A bar too narrow for both on one row (the viewer beside an open inspector) first closes
    // the left group's gaps, then puts the right group on a row of its own below.
    QList<BaseButton*> left;
    for (BaseButton* b : {m_playButton, m_replayButton, m_slowButton, m_quickButton, m_inButton, m_outButton,
                          m_transformButton, m_tailorButton, m_speedButton, m_volumeButton}) {
        if (!b->isHidden())
            left.append(b);
    }
    const int right = width() - m_screenShotBtnRightConst;
    const int rightStart = right - 2 * kButtonSide - kButtonGap;
    const int count = int(left.size());
    // What remains for the gaps. With eight buttons and distances of 12 and 70, a bar 400 wide has
    // rightStart 266 and room 266 - 8 - 12 - 224 = 22, so a gap of 22 / 7 = 3. At 380 the room is
    // 2 and the gap stops at its minimum of 2.
    const int room = rightStart - kButtonGap - m_playBtnLeftConst - count * kButtonSide;
    // The check on count also keeps a single button from dividing by zero.
    const int gap = count > 1 ? std::clamp(room / (count - 1), kMinButtonGap, kButtonGap) : kButtonGap;
    // At 380 the gaps need 14 but have 2, so the right group moves down, provided the bar is at
    // least 56 high. At exactly 56 the rows start at 0 and 28.
    const bool twoRows = room < (count - 1) * gap && height() >= 2 * kButtonSide;
    const int y = twoRows ? height() / 2 - kButtonSide : (height() - kButtonSide) / 2;
    const int rightY = twoRows ? height() / 2 : y;
    int x = m_playBtnLeftConst;
    for (BaseButton* b : left) {
        b->move(x, y);
        x += kButtonSide + gap;
    }
    // Sits on the button's upper right corner and reaches 2 points past its edge: 28 - 6 + 8 = 30.
    m_transformTipImg->move(m_transformButton->x() + kButtonSide - 6, y);
    m_screenshotButton->move(right - kButtonSide, rightY);
    m_fullScreenButton->move(rightStart, rightY);
    // Centred in the space right of the snapshot: with a distance of 70 it starts 7 after that
    // button. The models with a distance of 8 have no room for it, but they hide it.
    m_aspectPopView->setGeometry(right + (m_screenShotBtnRightConst - kAspectWidth) / 2, rightY, kAspectWidth,
                                 kButtonSide);
}

void PreviewToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}
