/*
 * Stores a mosaic's region, strength, opacity and type, and hands them to a render node. Besides
 * its own fields it saves, reads and copies the base frame and the transform's scale point, which
 * it reaches through inherited accessors. Fetching builds the node once and then goes through
 * applyTo, so an own node and one passed in from outside are set alike.
 */
#include "Core/Parameters/VEMosaicFilter.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Metal/VEMetalImageMosaicFilter.h"

VEMosaicFilter::VEMosaicFilter()
{
    // Set at construction, so an object from newInstance has its type before any field is copied
    // or read.
    setFilterType(VEFilterNumberMosaic);
}

QVariantMap VEMosaicFilter::filterParameter() const
{
    QVariantMap d = VEFilterSource::filterParameter();
    d.insert(QStringLiteral("strength"), double(m_strength));
    d.insert(QStringLiteral("alpha"), double(m_alpha));
    d.insert(QStringLiteral("startX"), double(m_startX));
    d.insert(QStringLiteral("startY"), double(m_startY));
    d.insert(QStringLiteral("width"), double(m_width));
    d.insert(QStringLiteral("height"), double(m_height));
    // The cast through uint32_t keeps the saved number from being negative: a type of 2 is written
    // as 2, while -1 would be written as 4294967295.
    d.insert(QStringLiteral("mosaicType"), qint64(uint32_t(m_mosaicType)));
    d.insert(QStringLiteral("baseFrame"), stringFromRect(baseFrame()));
    d.insert(QStringLiteral("scalePoint"), NSStringFromPoint(transformParameter()->scalePoint()));
    return d;
}

void VEMosaicFilter::readParameter(const QVariantMap& d)
{
    VEFilterSource::readParameter(d);
    // These keys must match the ones filterParameter writes. The fields are overwritten without
    // testing for the key, so a missing one does not simply leave the constructor's default in
    // place.
    m_strength = veplist::floatAt(d, "strength");
    m_alpha = veplist::floatAt(d, "alpha");
    m_startX = veplist::floatAt(d, "startX");
    m_startY = veplist::floatAt(d, "startY");
    m_width = veplist::floatAt(d, "width");
    m_height = veplist::floatAt(d, "height");
    m_mosaicType = veplist::intAt(d, "mosaicType");
    setBaseFrame(rectValue(veplist::stringValue(d.value(QStringLiteral("baseFrame")))));
    transformParameter()->setScalePoint(NSPointFromString(veplist::stringValue(d.value(QStringLiteral("scalePoint")))));
}

QVariantList VEMosaicFilter::customParameters() const
{
    // Alpha runs to 100, not to 1, while the region is in fractions: the default startX 0.1 and
    // width 0.1 span 0.1 to 0.2, or pixels 192 to 384 of a picture 1920 wide. The setters do not
    // enforce these ranges.
    return {
        customParameterEntry("rotation", 0, 360, m_rotation),
        customParameterEntry("alpha", 0, 100, m_alpha),
        customParameterEntry("strength", 0, 100, m_strength),
        customParameterEntry("startX", 0, 1, m_startX),
        customParameterEntry("startY", 0, 1, m_startY),
        customParameterEntry("width", 0, 1, m_width),
        customParameterEntry("height", 0, 1, m_height),
    };
}

std::shared_ptr<VEFilterSource> VEMosaicFilter::newInstance() const
{
    return std::make_shared<VEMosaicFilter>();
}

void VEMosaicFilter::copyFilterFieldsTo(VEFilterSource& target) const
{
    VEFilterSource::copyFilterFieldsTo(target);
    // Unchecked cast: the target has to be a VEMosaicFilter.
    auto& other = static_cast<VEMosaicFilter&>(target);
    other.m_strength = m_strength;
    other.m_alpha = m_alpha;
    other.m_startX = m_startX;
    other.m_startY = m_startY;
    other.m_width = m_width;
    other.m_height = m_height;
    other.m_mosaicType = m_mosaicType;
    other.setBaseFrame(baseFrame());
    // Only the point's value is carried over, through each filter's own transformParameter().
    other.transformParameter()->setScalePoint(transformParameter()->scalePoint());
}

// ---- Node ----------------------------------------------------------------------

std::shared_ptr<VEMetalImageOutput> VEMosaicFilter::fetchFilterObject()
{
    if (!m_mosaicFilter)
        m_mosaicFilter = VEMetalImageOutput::create<VEMetalImageMosaicFilter>();
    // Runs on every fetch, not just after creation, so a reused node drops the values of the
    // previous one.
    applyTo(m_mosaicFilter);
    setFilterObj(m_mosaicFilter);
    return m_mosaicFilter;
}

void VEMosaicFilter::applyTo(const std::shared_ptr<VEMetalImageOutput>& node) const
{
    auto* mosaic = dynamic_cast<VEMetalImageMosaicFilter*>(node.get());
    if (!mosaic)
        return;
    mosaic->setStrength(m_strength);
    mosaic->setAlpha(m_alpha);
    mosaic->setStartX(m_startX);
    mosaic->setStartY(m_startY);
    mosaic->setWidth(m_width);
    mosaic->setHeight(m_height);
    mosaic->setRotation(m_rotation);
    mosaic->setMosaicType(m_mosaicType);
}
