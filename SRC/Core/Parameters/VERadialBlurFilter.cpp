/*
 * Stores a radial blur's centre, radius and strength, saves and copies them, and writes them to a
 * render node. The node is created on the first fetch and kept; later fetches only refresh its
 * values.
 */
#include "Core/Parameters/VERadialBlurFilter.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Metal/VEMetalImageRadialBlurFilter.h"

VERadialBlurFilter::VERadialBlurFilter() = default;

QVariantMap VERadialBlurFilter::filterParameter() const
{
    // The base entries go in first; a key inserted below replaces a base entry of the same name.
    QVariantMap d = VEFilterSource::filterParameter();
    d.insert(QStringLiteral("center"), NSStringFromPoint(m_center));
    d.insert(QStringLiteral("radius"), double(m_radius));
    d.insert(QStringLiteral("strength"), qint64(m_strength));
    return d;
}

void VERadialBlurFilter::readParameter(const QVariantMap& d)
{
    VEFilterSource::readParameter(d);
    // The centre is saved as one point string, although customParameters offers it as two numbers,
    // CenterX and CenterY.
    m_center = NSPointFromString(veplist::stringValue(d.value(QStringLiteral("center"))));
    m_radius = veplist::floatAt(d, "radius");
    m_strength = veplist::intAt(d, "strength");
}

QVariantList VERadialBlurFilter::customParameters() const
{
    return {
        customParameterEntry("CenterX", 0, 1, m_center.x()),
        customParameterEntry("CenterY", 0, 1, m_center.y()),
        customParameterEntry("Radius", 0, 2, m_radius),
        customParameterEntry("Strength", 0, 100, m_strength),
    };
}

std::shared_ptr<VEFilterSource> VERadialBlurFilter::newInstance() const
{
    return std::make_shared<VERadialBlurFilter>();
}

void VERadialBlurFilter::copyFilterFieldsTo(VEFilterSource& target) const
{
    VEFilterSource::copyFilterFieldsTo(target);
    // The target must be a VERadialBlurFilter, for nothing checks the cast. The node stays behind
    // with the original.
    auto& other = static_cast<VERadialBlurFilter&>(target);
    other.m_center = m_center;
    other.m_radius = m_radius;
    other.m_strength = m_strength;
}

// ---- Node ----------------------------------------------------------------------

std::shared_ptr<VEMetalImageOutput> VERadialBlurFilter::fetchFilterObject()
{
    if (!m_blurFilter)
        m_blurFilter = VEMetalImageOutput::create<VEMetalImageRadialBlurFilter>();
    // The values are set here directly, so this test does the work of guarding against a null
    // node. Setter changes wait for the next fetch.
    if (m_blurFilter) {
        m_blurFilter->setCenter(m_center);
        m_blurFilter->setRadius(m_radius);
        m_blurFilter->setStrength(m_strength);
    }
    setFilterObj(m_blurFilter);
    return m_blurFilter;
}
