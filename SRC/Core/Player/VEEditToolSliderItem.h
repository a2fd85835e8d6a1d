#pragma once
// A slider of an edit tool strip. `pointCornerRadius` is the diameter of the
// round point in points and also the track's inset at each end; `height` is
// the track's thickness; `value` the starting position, 0 to 1.

#include "Core/Player/VEEditToolItem.h"

class VEEditToolSliderItem : public VEEditToolItem {
public:
    static constexpr int64_t kType = 4;
    VEEditToolSliderItem() { setType(kType); }

    double value() const { return m_value; }
    void setValue(double value) { m_value = value; }
    double pointCornerRadius() const { return m_pointCornerRadius; }
    void setPointCornerRadius(double radius) { m_pointCornerRadius = radius; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }

private:
    double m_value = 1.0;
    double m_pointCornerRadius = 8.0;
    double m_height = 2.0;
};
