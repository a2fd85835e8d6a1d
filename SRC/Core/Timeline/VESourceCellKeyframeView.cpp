/*
 * Shows keyframe points as marker buttons held in the same order as the points, so an index links
 * the two lists. The owner sets the points and the scale and then calls addKeyframePointsView;
 * after a change of scale alone, updateKeyframesFrame is enough. keyframeClick tells single from
 * double clicks by a counter and the time of the last click, edits the selection and calls the
 * matching callback.
 */
#include "Core/Timeline/VESourceCellKeyframeView.h"

#include "Core/Player/VEBaseButton.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Timeline/VETrackTableViewDragBaseCell.h"

#include "platform/foundation/Log.h"
#include "platform/ui/BottomLeftFrame.h"

#include <algorithm>

VESourceCellKeyframeView::VESourceCellKeyframeView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    setFrame(frame);
}

void VESourceCellKeyframeView::addKeyframePointsView()
{
    // Deletion is deferred because a click callback may ask for this rebuild while the clicked
    // marker is still in use.
    for (VEBaseButton* marker : m_keyframePointViewsArray) {
        marker->hide();
        marker->deleteLater();
    }
    m_keyframePointViewsArray.clear();
    for (size_t i = 0; i < m_keyframePointsArray.size(); ++i) {
        auto* marker = VEBaseButton::buttonWithImage(ui::imageNamed(QStringLiteral("ic_checker_mark")),
                                                     [this](VEBaseButton* b) { keyframeClick(b); }, this);
        marker->setNormalImage(ui::imageNamed(QStringLiteral("ic_checker_mark")));
        marker->setSelectedImage(ui::imageNamed(QStringLiteral("ic_checker_mark_sel")));
        marker->setBordered(false);
        marker->setBezelStyle(2);
        marker->setIsSelected(false);
        // The tag carries the point's index plus 10, which keyframeClick takes off again: the
        // third marker has tag 12 and leads to index 2.
        marker->setTag(10 + int(i));
        marker->show();
        m_keyframePointViewsArray.push_back(marker);
    }
    updateKeyframesFrame();
}

void VESourceCellKeyframeView::updateKeyframesFrame()
{
    // The lists can differ in length between setting new points and rebuilding the markers, so
    // both bounds are tested. The marker's left edge marks the time: 2.5 s at 40 points a second
    // gives x = 100.
    for (size_t i = 0; i < m_keyframePointViewsArray.size() && i < m_keyframePointsArray.size(); ++i)
        ui::setBottomLeftFrame(m_keyframePointViewsArray[i],
                               QRectF(m_keyframePointsArray[i]->time() * m_widthOfSeconds, 0, 20, 20));
}

void VESourceCellKeyframeView::keyframeClick(VEBaseButton* marker)
{
    const double now = VETrackTableViewDragBaseCell::clock()();
    // The gap is measured from the previous click, not from the first of a series. Three quick
    // clicks find counts 0, 1 and 2: the first selects, the second is the double click and the
    // third does nothing.
    if (now - m_lastClickTime >= VETrackTableViewDragBaseCell::kClickInterval)
        m_keyframesClickCount = 0;
    m_lastClickTime = now;
    // Counted before the marker is checked, so a click without a valid marker still advances the
    // series.
    const int before = m_keyframesClickCount++;
    if (!marker)
        return;
    // The marker's point, checked against the points shown now.
    const int index = marker->tag() - 10;
    if (index < 0 || size_t(index) >= m_keyframePointsArray.size())
        return;
    // A shared copy keeps the point alive even if a callback replaces the list.
    const auto point = m_keyframePointsArray[size_t(index)];
    auto listed = std::find(m_selectPointArray.begin(), m_selectPointArray.end(), point);
    if (before == 0) {
        if (m_isHoldCommand) {
            if (listed != m_selectPointArray.end()) {
                marker->setIsSelected(false);
                m_selectPointArray.erase(listed);
            } else {
                marker->setIsSelected(true);
                m_selectPointArray.push_back(point);
            }
        } else {
            // Without Command the other markers are cleared and this one is toggled, so clicking
            // the selected marker leaves nothing selected. The callback then gets an empty list.
            for (VEBaseButton* other : m_keyframePointViewsArray)
                if (other != marker)
                    other->setIsSelected(false);
            m_selectPointArray.clear();
            marker->setIsSelected(!marker->isSelected());
            if (marker->isSelected())
                m_selectPointArray.push_back(point);
        }
        if (m_keyframeDidSelected)
            m_keyframeDidSelected(this, m_selectPointArray);
    } else if (before == 1) {
        foundation::log("Timeline", QStringLiteral("double clicked"));
        // The second click does not change the marker's state. It brings the list in line with
        // that state and then reports this one point, not the whole selection.
        if (marker->isSelected() && listed == m_selectPointArray.end())
            m_selectPointArray.push_back(point);
        else if (!marker->isSelected() && listed != m_selectPointArray.end())
            m_selectPointArray.erase(listed);
        if (m_keyframeDoubleClicked)
            m_keyframeDoubleClicked(this, {point});
    }
}

void VESourceCellKeyframeView::disSelectedAllKeyframePoins()
{
    for (VEBaseButton* marker : m_keyframePointViewsArray)
        marker->setIsSelected(false);
    m_selectPointArray.clear();
}

void VESourceCellKeyframeView::didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    // An unknown point returns before anything is cleared, so the present selection survives.
    // Selecting from code calls neither callback.
    auto it = std::find(m_keyframePointsArray.begin(), m_keyframePointsArray.end(), point);
    if (it == m_keyframePointsArray.end())
        return;
    disSelectedAllKeyframePoins();
    const size_t index = size_t(it - m_keyframePointsArray.begin());
    if (index < m_keyframePointViewsArray.size())
        m_keyframePointViewsArray[index]->setIsSelected(true);
    m_selectPointArray.push_back(point);
}
