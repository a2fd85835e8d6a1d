/*
 * Stores the settings exactly as the setters receive them, with no clamping, and passes the
 * numbers on through customParameters() and copyFilterFieldsTo(), so a new number has to be added
 * to both.
 */
#pragma once
// Holds a clip's colour-key settings. No node is built from them: the holder
// answers whatever node was stored in it, so the picture passes unchanged.

#include "Core/Parameters/VEFilterSource.h"

#include <QColor>

class VERemoveBackgroundFilter : public VEFilterSource {
public:
    VERemoveBackgroundFilter() = default;

    QColor color() const { return m_color; }
    void setColor(const QColor& value) { m_color = value; }
    float offset() const { return m_offset; }
    // The range -1 to 1 that customParameters() lists is not enforced here.
    void setOffset(float value) { m_offset = value; }
    float tolerance() const { return m_tolerance; }
    void setTolerance(float value) { m_tolerance = value; }
    float edgeThickNess() const { return m_edgeThickNess; }
    void setEdgeThickNess(float value) { m_edgeThickNess = value; }
    float edgeFeather() const { return m_edgeFeather; }
    void setEdgeFeather(float value) { m_edgeFeather = value; }
    bool alphaChannel() const { return m_alphaChannel; }
    void setAlphaChannel(bool value) { m_alphaChannel = value; }
    const std::shared_ptr<VEMetalImageOutput>& filter() const { return m_filter; }
    void setFilter(std::shared_ptr<VEMetalImageOutput> value) { m_filter = std::move(value); }

    // Goes through the inherited filterObj(); the m_filter member is read by filter() alone.
    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override { return filterObj(); }
    QVariantList customParameters() const override;

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;
    void copyFilterFieldsTo(VEFilterSource& target) const override;

private:
    // A default-built QColor is invalid, so a new holder has no usable colour until setColor() is
    // called.
    QColor m_color;
    float m_offset = 0;
    float m_tolerance = 0;
    float m_edgeThickNess = 0;
    float m_edgeFeather = 0;
    bool m_alphaChannel = false;
    std::shared_ptr<VEMetalImageOutput> m_filter;
};
