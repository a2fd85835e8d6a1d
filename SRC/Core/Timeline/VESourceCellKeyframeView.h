#pragma once
// One marker per keyframe point of a clip at the point's time; markers are
// selected one at a time, or several with Command held, and single and
// double clicks (less than 0.2 s apart) are reported through two callbacks.
// The owner gives the points, the scale and the modifier state.

#include "platform/ui/BottomLeftView.h"

#include <functional>
#include <memory>
#include <vector>

class VEBaseButton;
class VEKeyFramesPoint;

class VESourceCellKeyframeView : public ui::BottomLeftView {
public:
    using PointList = std::vector<std::shared_ptr<VEKeyFramesPoint>>;
    using Report = std::function<void(VESourceCellKeyframeView*, const PointList&)>;

    explicit VESourceCellKeyframeView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isHoldCommand() const { return m_isHoldCommand; }
    void setIsHoldCommand(bool value) { m_isHoldCommand = value; }
    bool isHoldShift() const { return m_isHoldShift; }
    void setIsHoldShift(bool value) { m_isHoldShift = value; }
    void setKeyframeDidSelected(Report report) { m_keyframeDidSelected = std::move(report); }
    void setKeyframeDoubleClicked(Report report) { m_keyframeDoubleClicked = std::move(report); }
    double widthOfSeconds() const { return m_widthOfSeconds; }
    void setWidthOfSeconds(double value) { m_widthOfSeconds = value; }
    const PointList& keyframePointsArray() const { return m_keyframePointsArray; }
    void setKeyframePointsArray(PointList points) { m_keyframePointsArray = std::move(points); }
    const std::vector<VEBaseButton*>& keyframePointViewsArray() const { return m_keyframePointViewsArray; }
    const PointList& selectPointArray() const { return m_selectPointArray; }
    int keyframesClickCount() const { return m_keyframesClickCount; }

    void addKeyframePointsView();
    void updateKeyframesFrame();
    void keyframeClick(VEBaseButton* marker);
    void keyframeResetClick() { m_keyframesClickCount = 0; }
    void disSelectedAllKeyframePoins();
    void didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point);

private:
    bool m_isHoldCommand = false;
    bool m_isHoldShift = false;
    Report m_keyframeDidSelected;
    Report m_keyframeDoubleClicked;
    double m_widthOfSeconds = 0;
    PointList m_keyframePointsArray;
    std::vector<VEBaseButton*> m_keyframePointViewsArray;
    PointList m_selectPointArray;
    int m_keyframesClickCount = 0;
    double m_lastClickTime = -1e9;
};
