/*
 * Shows one transition item as a small clickable marker, either as an icon or as a painted bar
 * when no picture is available. The table hands over an item, asks placementForTransition for
 * position and size at the current zoom, then applies the show type and frame. The show type picks
 * the pictures and the icon width, and layoutIcon centres the button with that width, so it runs
 * after a change of either frame or show type. A click toggles the button and is passed on through
 * a callback with the marker, its item and the button.
 */
#include "Core/Timeline/VETrackTransitionView.h"

#include "Core/Player/VEBaseButton.h"
#include "Core/Project/VESource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QPainter>

namespace {

// One row per type, holding resource names for the unselected and selected look. Row order is the
// type number minus 1, so rows cannot be reordered on their own.
struct TransitionImages {
    const char* normal;
    const char* selected;
};

// By transition type 1 to 11 (FadeWhite, FadeBlack, Cross, Radial,
// LeftTranslate, RightTranslate, MotionBlurX, MotionBlurY, GradientBlur,
// Circle, Sector).
const TransitionImages kImages[] = {
    {"transition_fadeintowhite01_nor", "transition_fadeintowhite01_sel"},
    {"transition_fadeintoblack01_nor", "transition_fadeintoblack01_sel"},
    {"transition_blend01_nor", "transition_blend01_sel"},
    {"transition_spin01_nor", "transition_spin01_sel"},
    {"transition_wipeleft01_nor", "transition_wipeleft01_sel"},
    {"transition_wiperight01_nor", "transition_wiperight01_sel"},
    {"transition_horizontalblur01_nor", "transition_horizontalblur01_sel"},
    {"transition_verticalblur01_nor", "transition_verticalblur01_sel"},
    {"transition_crosszoom01_nor", "transition_crosszoom01_sel"},
    {"transition_spotlight01_nor", "transition_spotlight01_sel"},
    {"transition_clockwipe01_nor", "transition_clockwipe01_sel"},
};

} // namespace

VETrackTransitionView::VETrackTransitionView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    // The button must exist before setFrame runs at the end of the constructor, because setFrame
    // goes through layoutIcon, which uses it. As a Qt child it is destroyed with the marker, so
    // the captured this does not outlive its owner.
    m_iconImageButton = new VEBaseButton(this);
    m_iconImageButton->setAction([this](VEBaseButton* b) { buttionAction(b); });
    m_iconImageButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    setFrame(frame);
}

void VETrackTransitionView::setFrame(const QRectF& frame)
{
    // The base frame is applied first, since layoutIcon measures bounds().
    BottomLeftView::setFrame(frame);
    layoutIcon();
}

void VETrackTransitionView::layoutIcon()
{
    // The icon never gets wider than the marker. A marker 10 wide with an 8 wide icon puts the
    // button at x 1, leaving 1 on each side.
    const double w = std::min(m_imageWidth, bounds().width());
    m_iconImageButton->setGeometry(int((bounds().width() - w) / 2), 0, int(w), int(bounds().height()));
    m_iconImageButton->setIconSize(QSize(int(w), int(bounds().height())));
}

void VETrackTransitionView::setTransition(const std::shared_ptr<VETrackTransition>& transition)
{
    m_transition = transition;
    // Only a real type makes the marker visible; a null item or type 0 gives state 0 and hides it.
    m_state = transition && transition->transitionType != 0 ? 1 : 0;
    setVisible(m_state != 0);
    updateImageView();
}

// State 0 hides the whole marker, 1 and 3 show it with its icon, and 2 keeps the marker but hides
// the button, which also stops paintEvent from drawing the substitute bar. Other values are stored
// without changing visibility.
void VETrackTransitionView::setState(int64_t state)
{
    m_state = state;
    if (state == 0) {
        setVisible(false);
    } else if (state == 1 || state == 3) {
        setVisible(true);
        m_iconImageButton->setVisible(true);
    } else if (state == 2) {
        setVisible(true);
        m_iconImageButton->setVisible(false);
    }
    update();
}

void VETrackTransitionView::setIsEnable(bool enable)
{
    m_isEnable = enable;
    m_iconImageButton->setEnabled(enable);
}

void VETrackTransitionView::setShowType(int64_t showType)
{
    m_showType = showType;
    updateImageView();
}

VETrackTransitionView::Placement VETrackTransitionView::placementForTransition(const VETrackTransition& item,
                                                                             double widthOfSeconds)
{
    Placement placement;
    if (!item.transitionSources.empty()) {
        // The shorter of the two clips decides, so that a marker at a join does not crowd the
        // smaller one. For a head or tail item front and back are the same clip.
        const double d =
            std::min(item.transitionSources.front()->duration(), item.transitionSources.back()->duration());
        // Clip length in pixels. At 10 pixels per second, clips of 3 and 8 seconds give 30, so
        // width 10 and show type 1; at 5 pixels per second they give 15, so width 4 and show type
        // 2. Above 40 the Placement defaults stay.
        const double p = widthOfSeconds * d;
        if (p <= 20) {
            placement.width = 4;
            placement.showType = 2;
        } else if (p <= 40) {
            placement.width = 10;
            placement.showType = 1;
        }
    }
    const double w = widthOfSeconds;
    // The width must be settled before this point, as tail and join positions subtract it. At 10
    // pixels per second and width 10, a tail from 9 to 10 lands at 88, ending 2 short of the
    // clip's end, and a join item from 4 to 6 is centred on 50 and starts at 45.
    switch (item.transitionLocationType) {
    case VETrackTransition::kHead:
        placement.x = w * item.startTime + 2;
        break;
    case VETrackTransition::kTail:
        placement.x = w * (item.startTime + item.duration) - placement.width - 2;
        break;
    case VETrackTransition::kBetweenSources:
        placement.x = w * (item.startTime + item.duration * 0.5) - placement.width * 0.5;
        break;
    default:
        break;
    }
    return placement;
}

QString VETrackTransitionView::imageNamedWithType(int32_t type)
{
    // The bounds must match the number of rows in kImages. Type 0 and unknown types get the
    // generic icon.
    if (type >= 1 && type <= 11)
        return QString::fromLatin1(kImages[type - 1].normal);
    return QStringLiteral("ic_sidebar_transitions_nor");
}

QString VETrackTransitionView::selectedImageNamedWithType(int32_t type)
{
    if (type >= 1 && type <= 11)
        return QString::fromLatin1(kImages[type - 1].selected);
    return QStringLiteral("ic_sidebar_transitions_nor");
}

void VETrackTransitionView::updateImageView()
{
    const int32_t type = m_transition ? m_transition->transitionType : 0;
    QString normal, selected;
    switch (m_showType) {
    case 0:
        normal = imageNamedWithType(type);
        selected = selectedImageNamedWithType(type);
        m_imageWidth = 24;
        break;
    case 1:
        normal = selected = QStringLiteral("ic_sidebar_transitions_mid");
        m_imageWidth = 8;
        break;
    case 2:
        normal = selected = QStringLiteral("ic_sidebar_transitions_small");
        m_imageWidth = 2;
        break;
    default:
        // An unknown show type leaves pictures, names and icon width as they were.
        return;
    }
    // m_imageWidth has just changed, so the button is laid out again even though the frame has
    // not.
    layoutIcon();
    m_normalImageName = normal;
    m_selectedImageName = selected;
    const QPixmap n = ui::imageNamed(normal);
    // A picture that fails to load does not overwrite what the button already shows. If the button
    // never had one, paintEvent draws the bar instead.
    if (!n.isNull()) {
        m_iconImageButton->setImage(n);
        m_iconImageButton->setNormalImage(n);
    }
    const QPixmap s = ui::imageNamed(selected);
    if (!s.isNull())
        m_iconImageButton->setSelectedImage(s);
}

void VETrackTransitionView::buttionAction(VEBaseButton* sender)
{
    // Toggled before the callback, so the receiver sees the new selection state.
    sender->setIsSelected(!sender->isSelected());
    if (m_didSelected)
        m_didSelected(this, m_transition, sender);
}

void VETrackTransitionView::paintEvent(QPaintEvent* event)
{
    BottomLeftView::paintEvent(event);
    // Without the named pictures the marker is a plain mark of the icon's width.
    if (!m_iconImageButton->image().isNull() || !m_iconImageButton->isVisible())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Uses the same width rule as layoutIcon, so the bar covers the place where the icon would be.
    const double w = std::min(m_imageWidth, double(width()));
    const QRectF mark((width() - w) / 2, 2, w, height() - 4);
    QColor fill(Qt::white);
    fill.setAlphaF(m_isEnable ? 0.9f : 0.4f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The radius is capped at half the width: a bar 2 wide gets 1 instead of 4.
    painter.drawRoundedRect(mark, std::min(4.0, w / 2), std::min(4.0, w / 2));
    // The diagonal stroke needs room for its inset of 5 on each side, so only the full 24 wide
    // mark gets it; the 8 and 2 wide ones remain plain bars.
    if (w >= 20) {
        painter.setPen(QPen(QColor(0x94, 0x4C, 0xF8), 1.5));
        painter.drawLine(QPointF(mark.left() + 5, mark.bottom() - 5), QPointF(mark.right() - 5, mark.top() + 5));
    }
}
