/*
 * Shows or hides a clip's effects badge and passes clicks on it to the owner's handlers. The badge
 * is made once, when a clip first has an effect, and then kept and only hidden. resetButtonView()
 * must be called after the source changes, since setSource() only stores it; it ends in
 * selectSourcesChanged(), which colours the badge from the shared selection.
 */
#include "timeline/SourceViewBottomView.h"

#include "timeline/EditorSelectManager.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VESource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

// The badge: it counts its own clicks, since Qt reports a double click as an event of its own.
class EffectBadge : public ui::BottomLeftView {
public:
    EffectBadge(SourceViewBottomView* strip, QWidget* parent) : BottomLeftView(parent), m_strip(strip) {}

protected:
    void mousePressEvent(QMouseEvent*) override { m_clicks = 1; }
    // Qt sends press, release, double click, release, so a double click reports 1 and then 2: the
    // single-click handler has already run when the double-click one is called.
    void mouseDoubleClickEvent(QMouseEvent*) override { m_clicks = 2; }
    void mouseReleaseEvent(QMouseEvent*) override { m_strip->badgeReleased(m_clicks); }

private:
    // A raw pointer is enough, because the strip is the badge's parent and deletes it.
    SourceViewBottomView* m_strip;
    int m_clicks = 0;
};

} // namespace

SourceViewBottomView::SourceViewBottomView(QWidget* parent) : BottomLeftView(parent) {}

void SourceViewBottomView::makeBadge()
{
    m_badge = new EffectBadge(this, this);
    m_badge->setCornerRadius(4);
    m_badge->setFrame(QRectF(8, 0, 24, 18));
    m_badgeImage = new QLabel(m_badge);
    // The image covers the whole badge; without this the label would be the widget under the
    // pointer instead of the badge.
    m_badgeImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badgeImage->setAlignment(Qt::AlignCenter);
    m_badgeImage->setGeometry(0, 0, 24, 18);
    m_badgeImage->show();
}

bool SourceViewBottomView::hasEffects(const VESource& source)
{
    // For subtype 7 the animation is ignored, and only the filters below can show the badge.
    if (const auto animation = source.animation(); animation && source.subType() != 7) {
        const int64_t type = animation->animationType();
        if (type == 2 || type == 3)
            return true;
        // Type 1 counts only when its in or out part has a base type other than 0, while types 2
        // and 3 count by themselves.
        if (type == 1 && (animation->inAnimationTypeBaseType() != 0 || animation->outAnimationTypeBaseType() != 0))
            return true;
    }
    // A filter of type 0 counts only if it is a mask filter; null entries are skipped.
    if (const auto render = source.renderParameter())
        for (const auto& filter : render->filters())
            if (filter && (filter->filterType() != 0 || dynamic_cast<const VEMaskFilter*>(filter.get())))
                return true;
    return false;
}

void SourceViewBottomView::resetButtonView()
{
    // Most clips carry no effect: the badge is made for the first that does.
    const bool shown = m_source && hasEffects(*m_source);
    // The strip holds only the badge: without it, it is hidden, so that it
    // costs the timeline's paints nothing.
    setVisible(shown);
    // Must come before selectSourcesChanged(), which returns early without a badge and is what
    // gives a new one its colour and image.
    if (shown && !m_badge)
        makeBadge();
    if (m_badge) {
        m_badge->setVisible(shown);
        m_badge->setFrame(QRectF(8, 0, 24, 18));
    }
    selectSourcesChanged();
}

void SourceViewBottomView::updateFrame()
{
    // A badge made later is placed as it is made.
    if (!m_badge)
        return;
    // The zero timer sets the frame once control is back in the event loop, after the caller's own
    // layout work. The strip may be gone by then, hence the guarded pointer.
    QPointer<SourceViewBottomView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_badge)
            self->m_badge->setFrame(QRectF(8, 0, 24, 18));
    });
}

void SourceViewBottomView::selectSourcesChanged()
{
    const auto& data = EditorSelectManager::manager().selectedData();
    const auto* button = std::get_if<EffectButtonSelection>(&data);
    // Compares clip pointers, and is set even while there is no badge, so badgeSelected() stays
    // right and a badge made later starts in the correct state.
    m_badgeSelected = button && m_source && button->source == m_source;
    if (!m_badge)
        return;
    QColor background = m_badgeSelected ? QColor(Qt::white) : QColor(Qt::black);
    if (!m_badgeSelected)
        background.setAlphaF(0.68f);
    m_badge->setBackgroundColor(background);
    const QString name = m_badgeSelected ? QStringLiteral("ic_track_effect_select_3")
                                         : QStringLiteral("ic_big_navigationbar_normal_3");
    m_badgeImage->setPixmap(ui::imageNamed(name));
    m_badgeImage->setGeometry(0, 0, 24, 18);
}

void SourceViewBottomView::badgeReleased(int clickCount)
{
    // Other counts are ignored, such as 0 for a release that had no press on the badge.
    if (clickCount == 1 && m_clicked)
        m_clicked(this, m_source);
    else if (clickCount == 2 && m_doubleClicked)
        m_doubleClicked(this, m_source);
}
