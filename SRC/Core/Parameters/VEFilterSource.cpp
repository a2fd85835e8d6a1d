/*
 * Makes filter clips, stores and copies them, and gives the render pipeline the GPU node for each.
 * Both factories pick the class through one switch and then set the number, and a stored clip next
 * reads its fields through the virtual readParameter. For rendering, filterForFilterSource first
 * tries to refresh the node offered to it and otherwise asks the clip itself through
 * fetchFilterObject. That method keeps the node it builds in m_filterObj, so later calls can
 * return it with only its strength renewed.
 */
#include "Core/Parameters/VEFilterSource.h"

#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEFilterNodeKinds.h"
#include "Core/Parameters/VELightNessFilter.h"
#include "Core/Parameters/VELinearBlurFilter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERadialBlurFilter.h"
#include "Core/Parameters/VEVideoEffectFilterClosing.h"
#include "Core/Parameters/VEVideoEffectFilterCrossOpening.h"
#include "Core/Parameters/VEVideoEffectFilterOpening01.h"
#include "Core/Parameters/VEVideoEffectFilterOpening02.h"
#include "Core/Parameters/VEVideoEffectFilterShaking.h"
#include "Core/Project/VEPlistValue.h"

#include "platform/foundation/AppFolders.h"

using namespace veplist;

namespace {

// Numbers without a clip class of their own, unknown ones included, give the plain base clip. The
// result is therefore never null, and both factories use it unchecked.
std::shared_ptr<VEFilterSource> makeFilterOfType(int32_t type)
{
    switch (type) {
    case VEFilterNumberRadialBlur:
        return std::make_shared<VERadialBlurFilter>();
    case VEFilterNumberLinearBlur:
        return std::make_shared<VELinearBlurFilter>();
    case VEFilterNumberMask:
        return std::make_shared<VEMaskFilter>();
    case VEFilterNumberMosaic:
        return std::make_shared<VEMosaicFilter>();
    case VEFilterNumberLightness:
        return std::make_shared<VELightNessFilter>();
    case VEFilterNumberCustomLookUp:
        return std::make_shared<VECustomLookupFilter>();
    case VEFilterNumberOpening01:
        return std::make_shared<VEVideoEffectFilterOpening01>();
    case VEFilterNumberOpening02:
        return std::make_shared<VEVideoEffectFilterOpening02>();
    case VEFilterNumberClosing:
        return std::make_shared<VEVideoEffectFilterClosing>();
    case VEFilterNumberCrossOpening:
        return std::make_shared<VEVideoEffectFilterCrossOpening>();
    case VEFilterNumberShaking:
        return std::make_shared<VEVideoEffectFilterShaking>();
    default:
        return std::make_shared<VEFilterSource>();
    }
}

} // namespace

VEFilterSource::VEFilterSource()
{
    setStartTime(0);
    setDuration(0);
}

VEFilterSource::~VEFilterSource() = default;

std::shared_ptr<VEFilterSource> VEFilterSource::filterWithType(int32_t type)
{
    // The class is fixed here for the clip's whole life. A later setFilterType changes the number
    // only, which is why filterForFilterSource tests the clip's class as well as its number.
    auto filter = makeFilterOfType(type);
    filter->setFilterType(type);
    if (type == VEFilterNumberMask)
        filter->setSubType(VESourceSubTypeMask);
    return filter;
}

std::shared_ptr<VEFilterSource> VEFilterSource::filterWithParameter(const QVariantMap& dictionary)
{
    const int32_t type = veplist::intValue(valueAt(dictionary, "filterType"));
    auto filter = makeFilterOfType(type);
    // The subtype is not among the keys that the base reads or writes, so it is derived from the
    // number again on every load.
    if (type == VEFilterNumberMask)
        filter->setSubType(VESourceSubTypeMask);
    else if (type == VEFilterNumberMosaic)
        filter->setSubType(VESourceSubTypeMosaic);
    filter->setFilterType(type);
    // The call is virtual, so a kind's override reads its own keys here. The number and subtype
    // are already set by then.
    filter->readParameter(dictionary);
    return filter;
}

QVariantMap VEFilterSource::filterParameter() const
{
    QVariantMap d;
    // The number is written as unsigned 32 bits, so -1 would be stored as 4294967295.
    d.insert(QStringLiteral("filterType"), qint64(uint32_t(m_filterType)));
    d.insert(QStringLiteral("startTime"), startTime());
    d.insert(QStringLiteral("duration"), duration());
    d.insert(QStringLiteral("trackIndex"), qint64(trackIndex()));
    d.insert(QStringLiteral("intensity"), double(m_intensity));
    d.insert(QStringLiteral("aspectRatio"), double(m_aspectRatio));
    d.insert(QStringLiteral("filterHidden"), m_filterHidden);
    return d;
}

// Every field is assigned without asking whether its key is there. A missing key thus gives
// whatever the conversion returns, not the constructor's default such as intensity 1.
void VEFilterSource::readParameter(const QVariantMap& d)
{
    setStartTime(veplist::floatValue(valueAt(d, "startTime")));
    setDuration(veplist::floatValue(valueAt(d, "duration")));
    setTrackIndex(veplist::int64Value(valueAt(d, "trackIndex")));
    m_filterType = veplist::intValue(valueAt(d, "filterType"));
    m_intensity = veplist::floatValue(valueAt(d, "intensity"));
    m_aspectRatio = veplist::floatValue(valueAt(d, "aspectRatio"));
    m_filterHidden = veplist::boolValue(valueAt(d, "filterHidden"));
}

void VEFilterSource::readParameterDictionary(const foundation::PlistDictView& dictionary, const QString& projectPath, bool)
{
    // The path is set before the fields are read, so an override of readParameter already finds it
    // on the clip. The last argument has no effect here.
    setProjectPath(projectPath);
    readParameter(dictionary.toMap());
}

std::shared_ptr<VESource> VEFilterSource::copy() const
{
    return copyFilter();
}

// The virtual newInstance gives the copy its class, and the virtual copyFilterFieldsTo gives it
// the kind's fields. A kind has to override newInstance, or its copy would be a plain base clip.
std::shared_ptr<VEFilterSource> VEFilterSource::copyFilter() const
{
    auto filter = newInstance();
    copySourceFieldsTo(*filter);
    copyFilterFieldsTo(*filter);
    return filter;
}

std::shared_ptr<VEFilterSource> VEFilterSource::newInstance() const
{
    return std::make_shared<VEFilterSource>();
}

// The effect duration, the custom parameter list and the node are not carried over. The copy keeps
// what newInstance gave it and builds a node of its own on first fetch.
void VEFilterSource::copyFilterFieldsTo(VEFilterSource& target) const
{
    target.setStartTime(startTime());
    target.setDuration(duration());
    target.m_filterType = m_filterType;
    target.m_intensity = m_intensity;
    target.m_aspectRatio = m_aspectRatio;
    target.m_filterHidden = m_filterHidden;
}

QVariantMap VEFilterSource::customParameterEntry(const char* name, double minValue, double maxValue,
                                                 double currentValue)
{
    return {
        {QStringLiteral("parameter"), QString::fromLatin1(name)},
        {QStringLiteral("minValue"), minValue},
        {QStringLiteral("maxValue"), maxValue},
        {QStringLiteral("currentValue"), currentValue},
    };
}

void VEFilterSource::updateVideoEffectAspectRatio(float)
{
}

QString VEFilterSource::lookupImagePathForFilterType(int32_t type)
{
    // This list spells "BlueVelvet" as the image files are named.
    static const char* const kNames[] = {"Licorice", "Basalt",   "Malachite", "Gymnopedies", "Creek",
                                         "Kyoto",    "BlueVelvet", "Velde",   "Rosewood",    "Thames"};
    // This range check guards the array index below. Number 13 gives index 2 and so
    // "lookup_Malachite"; 10 or 21 would fall outside the ten names.
    if (type < 11 || type > 20)
        return {};
    return foundation::Resources::pathForResource(
        QStringLiteral("VadadIRESource.bundle/lookup_%1").arg(QLatin1String(kNames[type - 11])), QStringLiteral("png"));
}

std::shared_ptr<VEMetalImageOutput> VEFilterSource::fetchFilterObject()
{
    // The pass-through node is returned without being stored in m_filterObj.
    if (!VEFilterNodeKinds::isSupportMetal())
        return VEFilterNodeKinds::makePassThrough();
    // The stored node is used again only while the m_customParameters field is empty; with entries
    // in it, each call builds a new node. The field is read directly, so a kind's override of
    // customParameters() has no say here. The number must not have changed since the node was
    // built.
    if (m_customParameters.isEmpty() && m_filterObj) {
        VEFilterNodeKinds::setLookIntensity(m_filterObj, m_intensity);
        return m_filterObj;
    }
    auto node = VEFilterNodeKinds::makeNode(m_filterType);
    // With no custom parameters this returns null, since a stored node would have been returned
    // above. With them it returns the node of an earlier call, if there is one.
    if (!node)
        return m_filterObj;
    if (VEFilterNodeKinds::takesIntensity(m_filterType))
        VEFilterNodeKinds::setLookIntensity(node, m_intensity);
    m_filterObj = node;
    return m_filterObj;
}

std::shared_ptr<VEMetalImageOutput> VEFilterSource::filterForFilterSource(
    const std::shared_ptr<VEFilterSource>& filterSource, const std::shared_ptr<VEMetalImageOutput>& reuseFilter)
{
    if (!filterSource)
        return nullptr;
    if (!reuseFilter)
        return filterSource->fetchFilterObject();

    const int32_t type = filterSource->filterType();
    // The offered node may have been set up by another clip. A matching class alone does not make
    // its values right, so the cases below write this clip's values into it where the kind has
    // any.
    const bool fits = VEFilterNodeKinds::isNodeOfFilterType(reuseFilter, type);
    // The kinds' numbers read values only the kinds hold; a plain clip given
    // one of them builds the node's defaults through its own fetch.
    switch (type) {
    // Number 0 takes the offered node as it is, whatever its class.
    case VEFilterNumberNone:
        return reuseFilter;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 10:
        // Without the new strength, a node last used at 0.3 would draw a clip of intensity 1.0 at
        // 0.3.
        if (fits) {
            VEFilterNodeKinds::setLookIntensity(reuseFilter, filterSource->intensity());
            return reuseFilter;
        }
        break;
    // Nothing is passed from the clip to these nodes here, so a matching class is enough.
    case VEFilterNumberBlur:
    case VEFilterNumberBeautiful:
    case 22:
    case VEFilterNumberFlip:
    case VEFilterNumberMirror:
    case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 38:
        if (fits)
            return reuseFilter;
        break;
    case VEFilterNumberLinearBlur:
        if (auto* blur = dynamic_cast<VELinearBlurFilter*>(filterSource.get()); blur && fits) {
            blur->applyTo(reuseFilter);
            return reuseFilter;
        }
        break;
    case VEFilterNumberMask:
        if (auto* mask = dynamic_cast<VEMaskFilter*>(filterSource.get()); mask && fits) {
            mask->applyTo(reuseFilter);
            return reuseFilter;
        }
        break;
    case VEFilterNumberMosaic:
        // The offered node is brought up to date, yet the clip's own node is answered.
        if (auto* mosaic = dynamic_cast<VEMosaicFilter*>(filterSource.get()); mosaic && fits)
            mosaic->applyTo(reuseFilter);
        break;
    case VEFilterNumberLightness:
        if (auto* lightness = dynamic_cast<VELightNessFilter*>(filterSource.get()); lightness && fits) {
            lightness->applyTo(reuseFilter);
            return reuseFilter;
        }
        break;
    case VEFilterNumberCustomLookUp:
        // The order of the tests matters: reuseNode is called only on a real look-up clip with a
        // fitting node. It may still refuse, and then the clip's own node is used.
        if (auto* lookup = dynamic_cast<VECustomLookupFilter*>(filterSource.get());
            lookup && fits && lookup->reuseNode(reuseFilter))
            return reuseFilter;
        break;
    default: // 11 to 20, 23, 40 to 45, 47 and above: never reused
        break;
    }
    // The call is virtual, so a kind with its own way of building a node is asked here.
    return filterSource->fetchFilterObject();
}
