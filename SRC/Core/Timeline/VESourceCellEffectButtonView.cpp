/*
 * Keeps a list of badge buttons for the clip it holds. setSource goes through resetButtonView,
 * which discards the old badges, makes new ones with addBadge and has updateButtonViewFrame place
 * them. The tag given at creation decides a badge's picture, its position and what a click
 * reports. A changed animation or filter list needs another resetButtonView, while a resize just
 * moves the existing badges.
 */
#include "Core/Timeline/VESourceCellEffectButtonView.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Player/VEBaseButton.h"
#include "Core/Project/VESource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QTimer>

VESourceCellEffectButtonView::VESourceCellEffectButtonView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    setFrame(frame);
}

void VESourceCellEffectButtonView::setFrame(const QRectF& frame)
{
    // The old width has to be read before the base class stores the new frame. Height plays no
    // part in the layout, so a change of height alone moves nothing.
    const double oldWidth = this->frame().width();
    BottomLeftView::setFrame(frame);
    if (oldWidth != frame.width())
        updateButtonViewFrame();
}

void VESourceCellEffectButtonView::setSource(const std::shared_ptr<VESource>& source)
{
    m_source = source;
    resetButtonView();
}

// Leaves the badge without a position; the caller runs updateButtonViewFrame once the list is
// complete.
VEBaseButton* VESourceCellEffectButtonView::addBadge(int tag)
{
    const bool filter = tag == kFilter;
    const QPixmap image = ui::imageNamed(filter ? QStringLiteral("ic_axis_filter") : QStringLiteral("ic_effect"));
    auto* badge = VEBaseButton::buttonWithImage(image, [this](VEBaseButton* b) { buttonClick(b); }, this);
    badge->setNormalImage(image);
    badge->setSelectedImage(
        ui::imageNamed(filter ? QStringLiteral("ic_axis_track_filter_sel") : QStringLiteral("ic_effect_select")));
    badge->setBordered(false);
    badge->setBezelStyle(2);
    badge->setCornerRadius(4);
    QColor background(Qt::black);
    background.setAlphaF(0.68f);
    badge->setBackgroundColor(background);
    badge->setIsSelected(false);
    badge->setTag(tag);
    badge->setText(filter ? QStringLiteral("F") : QStringLiteral("A"));
    badge->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 9px; }"));
    badge->show();
    m_dataArray.push_back(badge);
    return badge;
}

void VESourceCellEffectButtonView::resetButtonView()
{
    // A badge's click handler may lead here, so the button is deleted later from the event loop
    // and not during its own click. Hiding it takes it off the screen at once.
    for (VEBaseButton* badge : m_dataArray) {
        badge->hide();
        badge->deleteLater();
    }
    m_dataArray.clear();
    if (!m_source)
        return;
    const auto animation = m_source->animation();
    // Animated text gets no animation badges, but its filters still get theirs.
    if (m_source->subType() != VESourceSubTypeAnimatedText) {
        switch (animation->animationType()) {
        case 2:
            addBadge(kCycleAnimation);
            break;
        case 3:
            addBadge(kThirdAnimation);
            break;
        // Type 1 can give two badges, one for each end whose base type is not 0.
        case 1:
            if (animation->inAnimationTypeBaseType() != 0)
                addBadge(kInAnimation);
            if (animation->outAnimationTypeBaseType() != 0)
                addBadge(kOutAnimation);
            break;
        default:
            break;
        }
    }
    for (const auto& filter : m_source->renderParameter()->filters())
        if (filter && filter->filterType() != 0)
            addBadge(kFilter);
    updateButtonViewFrame();
}

void VESourceCellEffectButtonView::updateButtonViewFrame()
{
    if (!m_source)
        return;
    // The first pass places the animation badges and finds where the filters begin. With a badge
    // at the left, two filters sit at 40 and 72; without one, at 8 and 40. The out badge depends
    // on the width and leaves x alone: in a view 200 wide it sits at 168.
    double x = 8;
    for (VEBaseButton* badge : m_dataArray) {
        switch (badge->tag()) {
        case kInAnimation:
        case kCycleAnimation:
        case kThirdAnimation:
            ui::setBottomLeftFrame(badge, QRectF(8, 0, 24, 18));
            x = 8 + 24 + 8;
            break;
        case kOutAnimation:
            ui::setBottomLeftFrame(badge, QRectF(bounds().width() - 8 - 24, 0, 24, 18));
            break;
        default:
            break;
        }
    }
    for (VEBaseButton* badge : m_dataArray) {
        if (badge->tag() != kFilter)
            continue;
        ui::setBottomLeftFrame(badge, QRectF(x, 0, 24, 18));
        x += 24 + 8;
    }
}

void VESourceCellEffectButtonView::updateFrame()
{
    // Passing the view as context drops the call if the view is destroyed before the timer fires.
    QTimer::singleShot(0, this, [this] { updateButtonViewFrame(); });
}

void VESourceCellEffectButtonView::buttonClick(VEBaseButton* badge)
{
    // The state flips before the report, so the handler sees the new one. Other badges keep
    // theirs.
    badge->setIsSelected(!badge->isSelected());
    if (m_didSelected)
        m_didSelected(badge, m_source, badge->tag());
}
