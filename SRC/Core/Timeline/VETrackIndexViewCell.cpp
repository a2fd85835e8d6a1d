/*
 * Shows one track's state as a row of small buttons and turns clicks into callbacks. setTrackItem
 * gathers the track's clips and keyframe points, then picks the option bits, and setHandleOptions
 * rebuilds the buttons from those bits through resetButton and resetBaseButton. A button is known
 * by its tag, the option bit plus 10: the setters find it that way, and buttonClick tells by it
 * what was pressed. A click flips the button at once and then hands the new state to the callback.
 */
#include "Core/Timeline/VETrackIndexViewCell.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Player/VEBaseButton.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QCoreApplication>

namespace {

// The text in the interface language (the "Localizable" table). Not named tr(): inside the
// cell's members QObject::tr would win and look the text up under the class, where it is missing.
QString localizedTip(const char* english)
{
    // When no translation is found, translate returns the English text itself, so the tooltip
    // still reads sensibly.
    return QCoreApplication::translate("Localizable", english);
}

// One row per option bit. A null picture name ends up as an empty pixmap, and a null tooltip sets
// none.
struct ButtonLook {
    int64_t bit;
    const char* normal;
    const char* selected;
    const char* pressed;
    const char* tooltip;
    const char* mark; // drawn when the picture is missing
};

const ButtonLook kLooks[] = {
    {VETrackIndexViewCell::kVideoIcon, "ic_axis_video", nullptr, nullptr, "Video Track", "V"},
    {VETrackIndexViewCell::kAudioIcon, "ic_axis_audio", nullptr, nullptr, "Audio Track", "A"},
    {VETrackIndexViewCell::kMute, "ic_axis_sound_on", "ic_axis_sound_off", nullptr, "Mute", "M"},
    {VETrackIndexViewCell::kLock, "ic_axis_lock_on", "ic_axis_lock_off", nullptr, "Lock Track", "L"},
    {VETrackIndexViewCell::kShowHide, "ic_axis_show_on", "ic_axis_show_off", nullptr, "Hide Track", "S"},
    {VETrackIndexViewCell::kKeyframeJump, "ic_axis_mark_tag_sel", nullptr, "ic_axis_mark_tag_nor", nullptr, "K"},
};

QPixmap named(const char* name)
{
    return name ? ui::imageNamed(QString::fromLatin1(name)) : QPixmap();
}

} // namespace

VETrackIndexViewCell::VETrackIndexViewCell(QWidget* parent) : VETrackTableViewTrackCell(parent)
{
    setOptions(kOptionMove | kOptionSelectable);
}

// Gives null when the row has no such button, as with kShowHide on an audio track, so the setters
// test the result before using it.
VEBaseButton* VETrackIndexViewCell::buttonWithTag(int tag) const
{
    for (VEBaseButton* b : m_buttonsArray)
        if (b->tag() == tag)
            return b;
    return nullptr;
}

void VETrackIndexViewCell::setTrackItem(const std::shared_ptr<VETrackItem>& track)
{
    VETrackTableViewTrackCell::setTrackItem(track);
    m_sourcesArray.clear();
    m_keyframePointsArray.clear();
    if (!track)
        return;
    setLock(track->isLock());
    setCellVisible(track->isVisible());
    setIsMute(track->isMute());
    m_sourcesArray = track->sources();
    for (const auto& source : m_sourcesArray) {
        for (const auto& point : source->keyFramesParameter()->keyframePoints()) {
            // A point's time counts from the start of its clip, so the point is given its clip
            // here for buttonClick to work out the timeline time.
            point->setSource(source);
            m_keyframePointsArray.push_back(point);
        }
    }
    // The points must be collected by now, because resetBaseButton leaves out the jump button when
    // there are none.
    if (track->trackType() == VETrackTypeAudio)
        setHandleOptions(kAudioIcon | kLock | kShowHide | kMute | kKeyframeJump);
    else if (track->trackType() == VETrackTypeVideo)
        setHandleOptions(kVideoIcon | kLock | kShowHide | kMute | kKeyframeJump);
}

void VETrackIndexViewCell::setHandleOptions(int64_t options)
{
    m_handleOptions = options;
    resetButton();
}

// New buttons start unselected, so the track's flags are applied once more after the rebuild; the
// same calls in setTrackItem ran before these buttons existed. Clearing the array right after the
// deletes keeps buttonWithTag from returning dead pointers.
void VETrackIndexViewCell::resetButton()
{
    for (VEBaseButton* b : m_buttonsArray)
        delete b;
    m_buttonsArray.clear();
    resetBaseButton();
    if (const auto& track = trackItem()) {
        setLock(track->isLock());
        setCellVisible(track->isVisible());
        setIsMute(track->isMute());
    }
}

// This only appends, so resetButton has to empty the array first. The order of the list below is
// the order on screen, whatever the values of the bits.
void VETrackIndexViewCell::resetBaseButton()
{
    const bool video = trackItem() && trackItem()->trackType() == VETrackTypeVideo;
    for (int64_t bit : {kVideoIcon, kAudioIcon, kMute, kLock, kShowHide, kKeyframeJump}) {
        if (!(m_handleOptions & bit))
            continue;
        // Audio tracks ask for kShowHide as well, but only a video track gets the button.
        if (bit == kShowHide && !video)
            continue;
        if (bit == kKeyframeJump && m_keyframePointsArray.empty())
            continue;
        addButtonWithType(bit);
    }
    reloadButtonsFrame();
}

// Takes a single bit: a combination such as kMute | kLock matches no row and gives null. The new
// button has no place in the row until reloadButtonsFrame runs.
VEBaseButton* VETrackIndexViewCell::addButtonWithType(int64_t bit)
{
    const ButtonLook* look = nullptr;
    for (const auto& l : kLooks)
        if (l.bit == bit)
            look = &l;
    if (!look)
        return nullptr;
    auto* button = VEBaseButton::buttonWithImage(named(look->normal), [this](VEBaseButton* b) { buttonClick(b); },
                                                 contentView());
    button->setNormalImage(named(look->normal));
    button->setSelectedImage(named(look->selected));
    button->setHeightImage(named(look->pressed));
    button->setWantLayer(true);
    button->setBordered(false);
    button->setBezelStyle(2);
    button->setIsSelected(false);
    // Lock, bit 4, gets tag 14, and mute, bit 16, gets tag 26.
    button->setTag(int(bit) + 10);
    if (look->tooltip)
        button->setToolTip(localizedTip(look->tooltip));
    if (button->normalImage().isNull()) {
        button->setText(QString::fromLatin1(look->mark));
        button->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,200); border: 1px solid "
                                             "rgba(255,255,255,60); border-radius: 3px; font-size: 10px; }"));
    }
    button->show();
    m_buttonsArray.push_back(button);
    return button;
}

// Places follow the array index, so x runs 15, 50, 85 and a button that was left out leaves no
// gap. In a row 76 high, y is 76 * 0.5 - 10 = 28, which centres the 20 high button.
void VETrackIndexViewCell::reloadButtonsFrame()
{
    for (size_t i = 0; i < m_buttonsArray.size(); ++i)
        ui::setBottomLeftFrame(m_buttonsArray[i], QRectF(15 + 35 * double(i), frame().height() * 0.5 - 10, 20, 20));
}

void VETrackIndexViewCell::setFrame(const QRectF& frame)
{
    VETrackTableViewTrackCell::setFrame(frame);
    reloadButtonsFrame();
}

void VETrackIndexViewCell::setLock(bool lock)
{
    VETrackTableViewTrackCell::setLock(lock);
    if (auto* b = buttonWithTag(int(kLock) + 10)) {
        b->setIsSelected(lock);
        b->setToolTip(localizedTip(lock ? "Unlock Track" : "Lock Track"));
    }
}

void VETrackIndexViewCell::setCellVisible(bool visible)
{
    VETrackTableViewTrackCell::setCellVisible(visible);
    if (auto* b = buttonWithTag(int(kShowHide) + 10)) {
        // Selected means hidden, the reverse of the flag passed in.
        b->setIsSelected(!visible);
        b->setToolTip(localizedTip(visible ? "Hide Track" : "Show Track"));
    }
}

void VETrackIndexViewCell::setIsMute(bool mute)
{
    m_isMute = mute;
    if (auto* b = buttonWithTag(int(kMute) + 10))
        b->setIsSelected(mute);
}

void VETrackIndexViewCell::buttonClick(VEBaseButton* button)
{
    button->setIsSelected(!button->isSelected());
    const int tag = button->tag();
    if (tag == int(kMute) + 10)
        button->setToolTip(localizedTip(button->isSelected() ? "Unmute" : "Mute"));
    if (tag == int(kKeyframeJump) + 10) {
        if (m_keyframePointsArray.empty())
            return;
        std::shared_ptr<VEKeyFramesPoint> chosen;
        // Takes the first point in stored order that lies strictly after the current time; one
        // exactly at that time is passed over. A clip starting at 10 with a point at 2.5 gives
        // 12.5. With points at 3, 8 and 12, time 8 picks 12, while time 12 finds none and wraps to
        // 3.
        for (const auto& point : m_keyframePointsArray) {
            const auto source = point->source();
            const double at = (source ? source->startTime() : 0) + point->time();
            if (at > m_currentTime) {
                chosen = point;
                break;
            }
        }
        if (!chosen)
            chosen = m_keyframePointsArray.front();
        if (m_keyframeChange)
            m_keyframeChange(this, trackItem(), chosen->source(), chosen);
        return;
    }
    // The value is the state after the flip: true stands for muted, locked or, with kShowHide,
    // hidden. Taking 10 off the tag gives back the option bit.
    if (m_trackItemHandle)
        m_trackItemHandle(this, trackItem(), button->isSelected(), tag - 10);
}
