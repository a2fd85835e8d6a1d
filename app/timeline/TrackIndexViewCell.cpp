/*
 * Builds a header's buttons from the option bits, the state of the track and its keyframes.
 * `readTrack` caches the keyframes and `resetButton` makes the buttons from that cache, so the
 * read has to come first, as in `reloadTrack`. A click flips its button and reports through a
 * handler; the cell only reads the track and leaves changing it to the handler's owner. While the
 * drag base reports a drag, the cell paints nothing and hides its buttons.
 */
#include "timeline/TrackIndexViewCell.h"

#include "timeline/TimelineGeometry.h"

#include "uikit/BaseButton.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// `type` is the option bit that asks for the button. A null `selected` or `highlight` means that
// image is not set at all.
struct ButtonLook {
    int64_t type;
    const char* normal;
    const char* selected;
    const char* highlight;
};

// In the order the buttons stand from the left.
const ButtonLook kLooks[] = {
    {TrackIndexViewCell::kVideoIcon, "ic_axis_video", nullptr, nullptr},
    {TrackIndexViewCell::kAudioIcon, "ic_axis_audio", nullptr, nullptr},
    {TrackIndexViewCell::kMute, "ic_axis_sound_on", "ic_axis_sound_off", nullptr},
    {TrackIndexViewCell::kLock, "ic_axis_lock_on", "ic_axis_lock_off", nullptr},
    {TrackIndexViewCell::kHide, "ic_axis_show_on", "ic_axis_show_off", nullptr},
    {TrackIndexViewCell::kKeyframeJump, "ic_axis_mark_tag_sel", nullptr, "ic_axis_mark_tag_nor"},
};

} // namespace

TrackIndexViewCell::TrackIndexViewCell(QWidget* parent) : BaseDraggedSourceView(parent)
{
    // These are the drag base's options. The button bits live apart, in `m_options`.
    setOptions(kOptionMove);
    // Tooltips follow the interface language.
    m_languageToken = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { resetButton(); });
}

TrackIndexViewCell::~TrackIndexViewCell()
{
    // The observer's lambda holds `this`, so it must be gone before the cell is: a later language
    // change would otherwise call into a destroyed object.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_languageToken);
}

void TrackIndexViewCell::setTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    // Reads the track but leaves the buttons as they were; `resetButton`, or setting the options
    // with `build` true, has to follow.
    m_trackItem = trackItem;
    readTrack();
}

// Fills two parallel vectors: `m_keyframeSources[i]` is the source that owns
// `m_keyframePointsArray[i]`. A source A with two points and a source B with one give the sources
// A, A, B. They are cleared first, so a null track leaves them empty.
void TrackIndexViewCell::readTrack()
{
    m_sourcesArray.clear();
    m_keyframePointsArray.clear();
    m_keyframeSources.clear();
    if (!m_trackItem)
        return;
    m_sourcesArray = m_trackItem->sources();
    for (const auto& source : m_sourcesArray)
        if (const auto keyframes = source->keyFramesParameter())
            for (const auto& point : keyframes->keyframePoints()) {
                m_keyframePointsArray.push_back(point);
                m_keyframeSources.push_back(source);
            }
}

bool TrackIndexViewCell::isLock() const
{
    return m_trackItem && m_trackItem->isLock();
}

void TrackIndexViewCell::setTrackIndexHandleOptions(int64_t options, bool build)
{
    m_options = options;
    if (build)
        resetButton();
}

void TrackIndexViewCell::resetButton()
{
    for (auto& [type, button] : m_buttons)
        delete button;
    m_buttons.clear();
    const bool isVideo = m_trackItem && m_trackItem->trackType() == VETrackTypeVideo;
    // Counts the buttons made, not the table entries, so a skipped button leaves no gap. With
    // options 21 (video icon 1, lock 4, mute 16) the buttons are the icon at x 15, mute at 50 and
    // lock at 85.
    int position = 0;
    for (const ButtonLook& look : kLooks) {
        if (!(m_options & look.type))
            continue;
        // A missing track counts as not video, so it gets no hide button either.
        if (look.type == kHide && !isVideo)
            continue;
        // Depends on the cached keyframes: the first keyframe added to a track brings this button
        // in only after `reloadTrack`.
        if (look.type == kKeyframeJump && m_keyframePointsArray.empty())
            continue;
        auto* button = new BaseButton(this);
        button->setFlat(true);
        button->setProperty("tag", int(10 + look.type));
        button->setNormalImage(ui::imageNamed(QString::fromLatin1(look.normal)));
        if (look.selected)
            button->setSelectedImage(ui::imageNamed(QString::fromLatin1(look.selected)));
        if (look.highlight)
            button->setHeightImage(ui::imageNamed(QString::fromLatin1(look.highlight)));
        bool selected = false;
        QString tip;
        switch (look.type) {
        case kVideoIcon: tip = QStringLiteral("Video Track"); break;
        case kAudioIcon: tip = QStringLiteral("Audio Track"); break;
        case kLock:
            selected = isLock();
            tip = selected ? QStringLiteral("Unlock Track") : QStringLiteral("Lock Track");
            break;
        case kHide:
            // Selected means hidden, the reverse of `isVisible`, so a click that hides the track
            // reports true.
            selected = m_trackItem && !m_trackItem->isVisible();
            tip = selected ? QStringLiteral("Show Track") : QStringLiteral("Hide Track");
            break;
        case kMute:
            selected = m_trackItem && m_trackItem->isMute();
            tip = selected ? QStringLiteral("Unmute") : QStringLiteral("Mute");
            break;
        default: break;
        }
        if (!tip.isEmpty())
            button->setToolTip(uikit::localizedString(tip));
        button->setIsSelected(selected);
        const int64_t type = look.type;
        // The button is the connection's context object, so deleting it in the next rebuild ends
        // the connection too.
        QObject::connect(button, &QPushButton::clicked, button, [this, type] { buttonClicked(type); });
        ui::setBottomLeftFrame(button, QRectF(15 + 35 * position, (timeline::kRowHeight - 20) / 2, 20, 20));
        button->setVisible(!isDragged());
        m_buttons.emplace_back(type, button);
        ++position;
    }
}

BaseButton* TrackIndexViewCell::buttonOfType(int64_t type) const
{
    for (const auto& [t, button] : m_buttons)
        if (t == type)
            return button;
    // Types that were not asked for or were skipped in `resetButton` end here, so callers must
    // test for null.
    return nullptr;
}

void TrackIndexViewCell::buttonClicked(int64_t type)
{
    if (type == kKeyframeJump) {
        if (m_keyframePointsArray.empty() || !m_keyframeChange)
            return;
        // Takes the first point in list order whose timeline time, source start plus its own time,
        // is strictly past the playhead; with none, index 0 stays and the jump wraps round. For a
        // source starting at 2 with points at 1 and 4, the times are 3 and 6: a playhead at 3 goes
        // to 6, one at 7 goes back to 3.
        size_t pick = 0;
        for (size_t i = 0; i < m_keyframePointsArray.size(); ++i)
            if (m_keyframeSources[i]->startTime() + m_keyframePointsArray[i]->time() > m_currentTime) {
                pick = i;
                break;
            }
        m_keyframeChange(this, m_trackItem, m_keyframeSources[pick], m_keyframePointsArray[pick]);
        return;
    }
    BaseButton* button = buttonOfType(type);
    if (!button)
        return;
    // Flipped before the report, so the handler receives the new state and not the old one.
    button->setIsSelected(!button->isSelected());
    if (type == kMute)
        button->setToolTip(uikit::localizedString(button->isSelected() ? QStringLiteral("Unmute") : QStringLiteral("Mute")));
    if (m_trackItemHandle)
        m_trackItemHandle(this, m_trackItem, button->isSelected(), type);
}

void TrackIndexViewCell::setIndex(int64_t index)
{
    // The parity of the index picks the background colour, so a header that changes place has to
    // be repainted.
    m_index = index;
    QWidget::update();
}

void TrackIndexViewCell::setIsSelected(bool selected)
{
    BaseDraggedSourceView::setIsSelected(selected);
    QWidget::update();
}

void TrackIndexViewCell::paintEvent(QPaintEvent*)
{
    // While dragged the picture of the header is what the user sees.
    const bool dragged = isDragged();
    for (auto& [type, button] : m_buttons)
        button->setVisible(!dragged);
    if (dragged)
        return;
    const auto& colors = SystemColorManager::systemColorManager();
    QColor background = m_index % 2 == 0 ? colors.trackBG1() : colors.trackBG2();
    // A locked track keeps its plain row colour even while it is selected.
    if (isSelected() && !isLock())
        background = colors.trackSelectedColor();
    QPainter(this).fillRect(rect(), background);
}

QPixmap TrackIndexViewCell::screenshot()
{
    // Grabbing runs `paintEvent`, which draws nothing during a drag, so the picture must be taken
    // before the drag bit is set.
    return grab();
}

void TrackIndexViewCell::reloadTrack()
{
    readTrack();
    resetButton();
}

void TrackIndexViewCell::updateSource(const std::shared_ptr<VESource>&)
{
    // The changed source is not looked at: the whole track is read again, because the keyframe
    // cache spans all its sources.
    reloadTrack();
}

void TrackIndexViewCell::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    // Compared by pointer, so the same call can be made on each header and just the one holding
    // this track rebuilds.
    if (trackItem == m_trackItem)
        reloadTrack();
}

void TrackIndexViewCell::rightMouseDown(QMouseEvent* event)
{
    if (m_rightMouseDown)
        m_rightMouseDown(this, event);
}
