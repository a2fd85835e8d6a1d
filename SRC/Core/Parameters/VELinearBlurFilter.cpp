/*
 * Holds the settings of a directional blur and turns them into a render node. The values travel
 * three ways: to and from a saved map, onto a copy of the filter, and onto the node, which is
 * built on the first fetch and reused afterwards. The setters touch only the stored fields, so a
 * change reaches the node at the next fetch or applyTo.
 */
#include "Core/Parameters/VELinearBlurFilter.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Metal/VEMetalImageLinearBlurFilter.h"

VELinearBlurFilter::VELinearBlurFilter() = default;

QVariantMap VELinearBlurFilter::filterParameter() const
{
    QVariantMap d = VEFilterSource::filterParameter();
    d.insert(QStringLiteral("center"), NSStringFromPoint(m_center));
    d.insert(QStringLiteral("angle"), double(m_angle));
    d.insert(QStringLiteral("width"), double(m_width));
    d.insert(QStringLiteral("strength"), qint64(m_strength));
    return d;
}

void VELinearBlurFilter::readParameter(const QVariantMap& d)
{
    VEFilterSource::readParameter(d);
    // Each field is assigned even when its key is absent, so the veplist helpers, not the header's
    // defaults, decide what a missing value becomes.
    m_center = NSPointFromString(veplist::stringValue(d.value(QStringLiteral("center"))));
    m_angle = veplist::floatAt(d, "angle");
    m_width = veplist::floatAt(d, "width");
    m_strength = veplist::intAt(d, "strength");
}

QVariantList VELinearBlurFilter::customParameters() const
{
    return {
        customParameterEntry("CenterX", 0, 1, m_center.x()),
        customParameterEntry("CenterY", 0, 1, m_center.y()),
        customParameterEntry("Width", 0, 2, m_width),
        customParameterEntry("Angle", 0, 360, m_angle),
        customParameterEntry("Strength", 0, 100, m_strength),
    };
}

std::shared_ptr<VEFilterSource> VELinearBlurFilter::newInstance() const
{
    return std::make_shared<VELinearBlurFilter>();
}

void VELinearBlurFilter::copyFilterFieldsTo(VEFilterSource& target) const
{
    VEFilterSource::copyFilterFieldsTo(target);
    // The cast is unchecked: the target must be a VELinearBlurFilter, as newInstance makes. The
    // node pointer is left out, so a copy builds its own.
    auto& other = static_cast<VELinearBlurFilter&>(target);
    other.m_center = m_center;
    other.m_angle = m_angle;
    other.m_width = m_width;
    other.m_strength = m_strength;
}

// ---- Node ----------------------------------------------------------------------

std::shared_ptr<VEMetalImageOutput> VELinearBlurFilter::fetchFilterObject()
{
    if (!m_blurFilter)
        m_blurFilter = VEMetalImageOutput::create<VEMetalImageLinearBlurFilter>();
    applyTo(m_blurFilter);
    setFilterObj(m_blurFilter);
    return m_blurFilter;
}

void VELinearBlurFilter::applyTo(const std::shared_ptr<VEMetalImageOutput>& node) const
{
    // A null node ends here too, since dynamic_cast of null gives null.
    auto* blur = dynamic_cast<VEMetalImageLinearBlurFilter*>(node.get());
    if (!blur)
        return;
    blur->setCenter(m_center);
    blur->setAngle(m_angle);
    blur->setStrength(m_strength);
    blur->setWidth(m_width);
}
