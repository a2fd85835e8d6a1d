/*
 * Shows a transition as a badge whose picture depends on the transition's type, the show type and
 * the editor's selection. Each of these changes ends in updateImageView, which picks the names and
 * width, makes the child widgets on first need and lays them out. The inner background widget
 * counts clicks and hands each release to imageReleased, which calls the matching handler.
 */
#include "timeline/TrackTransitionView.h"

#include "timeline/EditorSelectManager.h"

#include "Core/Project/VETrackTransition.h"
#include "Core/Timeline/VETrackTransitionView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The clickable image background; it counts clicks itself, as Qt reports a
// double click as an event of its own.
class ImageBackground : public ui::BottomLeftView {
public:
    ImageBackground(TrackTransitionView* badge) : BottomLeftView(badge), m_badge(badge) {}

protected:
    // A press soon after a double click is a third click, which reports nothing.
    void mousePressEvent(QMouseEvent*) override
    {
        // Traced: press and release report 1, the double-click event makes the next release report
        // 2, and a press within the interval after that counts 3, which imageReleased ignores.
        // After a longer pause the count starts again at 1.
        const bool third = m_clicks >= 2 && m_sinceRelease.isValid() &&
                           m_sinceRelease.elapsed() < QApplication::doubleClickInterval();
        m_clicks = third ? m_clicks + 1 : 1;
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { m_clicks = 2; }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        // Restarted at each release, so the interval runs from the latest one and a fourth or
        // fifth quick press goes on counting up.
        m_sinceRelease.start();
        m_badge->imageReleased(m_clicks);
    }
    void paintEvent(QPaintEvent* event) override
    {
        BottomLeftView::paintEvent(event);
        // Without the named pictures the badge is a plain mark of its width.
        auto* icon = findChild<QLabel*>();
        if (icon && !icon->pixmap().isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_badge->isSelected() ? QColor(0xC0, 0x4C, 0xF8) : QColor(255, 255, 255, 220));
        // The corner radius shrinks with the mark: widths 24 and 8 give 4, width 2 gives 1.
        painter.drawRoundedRect(rect(), std::min(4, width() / 2), std::min(4, width() / 2));
    }

private:
    TrackTransitionView* m_badge;
    int m_clicks = 0;
    QElapsedTimer m_sinceRelease;
};

} // namespace

TrackTransitionView::TrackTransitionView(QWidget* parent) : BottomLeftView(parent) {}

void TrackTransitionView::makeImage()
{
    m_imgBGView = new ImageBackground(this);
    // setIsEnable may have run before this widget existed; the stored flag carries its value over.
    m_imgBGView->setEnabled(m_isEnable);
    m_iconImg = new QLabel(m_imgBGView);
    // Without this the label, which covers the whole background, would be the first to get the
    // presses that the background counts.
    m_iconImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconImg->setScaledContents(true);
    // A child created after its parent was shown stays hidden until it is shown itself.
    m_iconImg->show();
    m_imgBGView->show();
}

void TrackTransitionView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    layoutImage();
}

void TrackTransitionView::layoutImage()
{
    if (!m_imgBGView)
        return;
    const QRectF b = bounds();
    // The badge may be narrower than the picture's width. A 30 wide badge with width 24 puts the
    // picture at x 3; a 10 wide badge gives it all 10 at x 0.
    const double w = std::min(m_imgBGWidth, b.width());
    m_imgBGView->setFrame(QRectF((b.width() - w) / 2, 0, w, b.height()));
    m_iconImg->setGeometry(0, 0, int(w), int(b.height()));
}

void TrackTransitionView::setTrackTransition(const std::shared_ptr<VETrackTransition>& transition)
{
    m_trackTransition = transition;
    // A transition of type 0 counts as none: it is kept, but the badge hides just as for null.
    m_state = transition && transition->transitionType != 0 ? 1 : 0;
    setVisible(m_state != 0);
    updateImageView();
}

void TrackTransitionView::setState(int64_t state)
{
    m_state = state;
    setVisible(state != 0);
    update();
}

void TrackTransitionView::setShowType(int64_t showType)
{
    m_showType = showType;
    updateImageView();
}

void TrackTransitionView::setIsEnable(bool enable)
{
    m_isEnable = enable;
    if (m_imgBGView)
        m_imgBGView->setEnabled(enable);
}

QString TrackTransitionView::imageNamedWithType(int32_t type)
{
    return VETrackTransitionView::imageNamedWithType(type);
}

QString TrackTransitionView::selectedImageNamedWithType(int32_t type)
{
    return VETrackTransitionView::selectedImageNamedWithType(type);
}

void TrackTransitionView::selectSourcesChanged()
{
    const auto& data = EditorSelectManager::manager().selectedData();
    const auto* selected = std::get_if<std::shared_ptr<VETrackTransition>>(&data);
    // Matches by identity, not by content. The null checks keep a badge without a transition from
    // looking selected when the selection holds a null one.
    m_isSelected = selected && *selected && m_trackTransition && *selected == m_trackTransition;
    updateImageView();
}

QString TrackTransitionView::shownImageName() const
{
    return m_isSelected ? m_selectedImage : m_normalImage;
}

void TrackTransitionView::updateImageView()
{
    // The names and the width are set before the early return below, so shownImageName and
    // imageBackgroundWidth answer correctly even while no picture widget exists.
    const int32_t type = m_trackTransition ? m_trackTransition->transitionType : 0;
    switch (m_showType) {
    case 0:
        m_normalImage = imageNamedWithType(type);
        m_selectedImage = selectedImageNamedWithType(type);
        m_imgBGWidth = 24;
        break;
    case 1:
        m_normalImage = m_selectedImage = QStringLiteral("ic_sidebar_transitions_mid");
        m_imgBGWidth = 8;
        break;
    case 2:
        m_normalImage = m_selectedImage = QStringLiteral("ic_sidebar_transitions_small");
        m_imgBGWidth = 2;
        break;
    default:
        // The width stays as the previous show type left it.
        m_normalImage.clear();
        m_selectedImage.clear();
        break;
    }
    // Most slots hold no transition and never show: their picture is made
    // once they first hold one.
    if (!m_imgBGView) {
        if (type == 0)
            return;
        makeImage();
    }
    // A null pixmap also serves as the signal for the background's paintEvent to draw the plain
    // mark.
    m_iconImg->setPixmap(shownImageName().isEmpty() ? QPixmap() : ui::imageNamed(shownImageName()));
    layoutImage();
    // The plain mark's colour follows the selection, which a pixmap that stays null would not
    // repaint.
    m_imgBGView->update();
}

void TrackTransitionView::buttionAction(QWidget* sender)
{
    if (m_didSelected)
        m_didSelected(this, m_trackTransition, sender);
}

void TrackTransitionView::imageReleased(int clickCount)
{
    // A double click calls both handlers in turn: the first release selects, the second reports
    // the double click. The sender is null here, while buttionAction passes its own.
    if (clickCount == 1 && m_didSelected)
        m_didSelected(this, m_trackTransition, nullptr);
    else if (clickCount == 2 && m_didDoubleClicked)
        m_didDoubleClicked(this, m_trackTransition, nullptr);
}
