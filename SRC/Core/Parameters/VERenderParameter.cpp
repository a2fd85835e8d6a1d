/*
 * Turns a clip's picture settings into a dictionary and back, clones them, and applies the colour
 * values to the adjust node. Loading begins with a default object and fills its fields and its own
 * holders in place; saving goes through one routine, whether the result is a map or written
 * straight out. Load, save and copy each list the fields by hand, so a new saved field has to be
 * added to all three. For rendering, needsAdjustFilter() tells whether the node is wanted and
 * updateAdjustFilter() sets it from scratch.
 */
#include "Core/Parameters/VERenderParameter.h"

#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERemoveBackgroundFilter.h"
#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEPlistValue.h"

#include <cmath>

using namespace foundation::plistKeyLiterals;

using namespace veplist;

namespace {

// Tells a missing key from one that holds 0, for the keys where absence must leave something
// alone.
bool has(const foundation::PlistDictView& d, const char* key) { return d.contains(QLatin1String(key)); }

} // namespace

// All three holders exist from the start, so initWithParameterDictionary() and copy() can fill
// those of a new object without a null check. The setters below may later put null in their place,
// which is why saving and copying test the source's holders.
VERenderParameter::VERenderParameter()
    : m_removeBGFilter(std::make_shared<VERemoveBackgroundFilter>())
    , m_backgroundFilter(std::make_shared<VEBackgroundFilter>())
    , m_cropFilter(std::make_shared<VECropFilter>())
{
}

VERenderParameter::~VERenderParameter() = default;

std::shared_ptr<VERenderParameter> VERenderParameter::defaultRenderParameter()
{
    return std::make_shared<VERenderParameter>();
}

void VERenderParameter::setIsHorizontalMirror(bool on)
{
    // Only the horizontal bit changes: a mirror type of 3 switched off becomes 2, and any other
    // bits stay as they were.
    m_mirrorType = on ? (m_mirrorType | kMirrorHorizontal) : (m_mirrorType & ~int64_t(kMirrorHorizontal));
}

void VERenderParameter::setIsVerticalMirror(bool on)
{
    m_mirrorType = on ? (m_mirrorType | kMirrorVertical) : (m_mirrorType & ~int64_t(kMirrorVertical));
}

void VERenderParameter::setRemoveBGFilter(std::shared_ptr<VERemoveBackgroundFilter> filter)
{
    m_removeBGFilter = std::move(filter);
}

void VERenderParameter::setBackgroundFilter(std::shared_ptr<VEBackgroundFilter> filter)
{
    m_backgroundFilter = std::move(filter);
}

void VERenderParameter::setCropFilter(std::shared_ptr<VECropFilter> filter)
{
    m_cropFilter = std::move(filter);
}

std::shared_ptr<VERenderParameter> VERenderParameter::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto parameter = std::make_shared<VERenderParameter>();
    if (!dictionary)
        return parameter;
    const foundation::PlistDictView& d = *dictionary;
    VERenderParameter& p = *parameter;

    // A missing key reads as off or 0, overriding the defaults.
    p.m_isSupportHue = boolAt(d, "isSupportHue");
    p.m_hue = floatAt(d, "hue");
    p.m_isSupportSaturation = boolAt(d, "isSupportSaturation");
    p.m_saturation = floatAt(d, "saturation");
    p.m_isSupportLightness = boolAt(d, "isSupportLightness");
    p.m_lightness = floatAt(d, "lightness");
    p.m_isSupportBrightness = boolAt(d, "isSupportBrightness");
    p.m_brightness = floatAt(d, "brightness");
    p.m_isSupportContrast = boolAt(d, "isSupportContrast");
    p.m_contrast = floatAt(d, "contrast");
    p.m_isSupportSharpen = boolAt(d, "isSupportSharpen");
    p.m_sharpen = floatAt(d, "sharpen");
    p.m_isSupportShadow = boolAt(d, "isSupportShadow");
    p.m_shadow = floatAt(d, "shadow");
    p.m_isSupportHighlight = boolAt(d, "isSupportHighlight");
    p.m_highlight = floatAt(d, "highlight");
    p.m_isSupportColorTemp = boolAt(d, "isSupportColorTemp") ? 1 : 0;
    p.m_colorTemp = floatAt(d, "colorTemp");
    p.m_isSupportTint = boolAt(d, "isSupportTint");
    p.m_tint = floatAt(d, "tint");

    p.m_enableBackgroundFilter = boolAt(d, "enableBackgroundFilter");
    p.m_enableRemoveBgFilter = boolAt(d, "enableRemoveBgFilter");

    // An older project kept a single filter number beside the list.
    if (has(d, "filterType")) {
        // The single filter goes in ahead of the list's entries. Saving writes no top-level
        // filterType, so from then on the filter is kept in the list alone and is not added twice
        // on the next load.
        const int32_t type = intAt(d, "filterType");
        auto filter = VEFilterSource::filterWithType(type);
        filter->setFilterType(type);
        p.m_filters.push_back(std::move(filter));
    }
    for (const foundation::PlistValueView& entry : d.list(QLatin1String("filters"))) {
        if (auto map = entry.dict())
            p.m_filters.push_back(VEFilterSource::filterWithParameter(map->toMap()));
    }

    p.m_specialEffectType = intAt(d, "specialEffectType");

    // The new parameter's own filters are filled: each was made a moment
    // ago, as a new one would be made here.
    VECropFilter& crop = *p.m_cropFilter;
    crop.setCropType(intAt(d, "cropType"));
    // Without the key the new holder's own default rectangle stays, rather than one parsed from
    // missing text.
    if (has(d, "cropRect"))
        crop.setCropRect(rectValue(veplist::stringValue(valueAt(d, "cropRect"))));

    // The older single mirror flag means a horizontal mirror.
    p.m_mirrorType = 0;
    // A set isMirror wins: with mirrorType 2 beside it the result is still 1. If the flag is
    // absent or off, mirrorType decides, and with neither the value stays 0.
    if (boolAt(d, "isMirror"))
        p.m_mirrorType = kMirrorHorizontal;
    else if (has(d, "mirrorType"))
        p.m_mirrorType = int64At(d, "mirrorType");

    VEBackgroundFilter& background = *p.m_backgroundFilter;
    background.setColor(VAGeneral::colorWithHexString(veplist::stringValue(valueAt(d, "backgroundColor"))));
    background.setBlurRadius(floatAt(d, "backgroundBlurRadius"));
    background.setEnableBackGround(boolAt(d, "enableBackGround"));

    p.m_supportFilter = boolAt(d, "isSupportFilter");
    return parameter;
}

// Keys are put in ascending character order, capitals before small letters, so enableBackGround
// comes ahead of enableBackgroundFilter. A QVariantMap sorts its keys the same way, so a new key
// belongs in its sorted place to keep the two outputs alike. A null holder is written as neutral
// values: blur 0, crop type 0 and the full 0 to 1 rectangle.
void VERenderParameter::putParameters(foundation::PlistDictWriter& d) const
{
    d.insert("backgroundBlurRadius"_plistKey, m_backgroundFilter ? m_backgroundFilter->blurRadius() : 0.0);
    if (const auto color = VAGeneral::hexTextWithAlphaColor(m_backgroundFilter ? m_backgroundFilter->color() : QColor());
        color.size > 0)
        d.insert("backgroundColor"_plistKey, color.view());
    else
        d.insert("backgroundColor"_plistKey, QString());
    d.insert("brightness"_plistKey, m_brightness);
    d.insert("colorTemp"_plistKey, m_colorTemp);
    d.insert("contrast"_plistKey, m_contrast);
    d.insert("cropRect"_plistKey, engineRectText(m_cropFilter ? m_cropFilter->cropRect() : QRectF(0, 0, 1, 1)).view());
    d.insert("cropType"_plistKey, qint64(m_cropFilter ? m_cropFilter->cropType() : 0));
    d.insert("enableBackGround"_plistKey, m_backgroundFilter && m_backgroundFilter->enableBackGround());
    d.insert("enableBackgroundFilter"_plistKey, m_enableBackgroundFilter);
    d.insert("enableRemoveBgFilter"_plistKey, m_enableRemoveBgFilter);
    QVariantList filters;
    for (const auto& filter : m_filters) {
        if (filter)
            filters.append(filter->filterParameter());
    }
    d.insert("filters"_plistKey, filters);
    d.insert("highlight"_plistKey, m_highlight);
    d.insert("hue"_plistKey, m_hue);
    d.insert("isSupportBrightness"_plistKey, m_isSupportBrightness);
    d.insert("isSupportColorTemp"_plistKey, m_isSupportColorTemp);
    d.insert("isSupportContrast"_plistKey, m_isSupportContrast);
    d.insert("isSupportFilter"_plistKey, m_supportFilter);
    d.insert("isSupportHighlight"_plistKey, m_isSupportHighlight);
    d.insert("isSupportHue"_plistKey, m_isSupportHue);
    d.insert("isSupportLightness"_plistKey, m_isSupportLightness);
    d.insert("isSupportSaturation"_plistKey, m_isSupportSaturation);
    d.insert("isSupportShadow"_plistKey, m_isSupportShadow);
    d.insert("isSupportSharpen"_plistKey, m_isSupportSharpen);
    d.insert("isSupportTint"_plistKey, m_isSupportTint);
    d.insert("lightness"_plistKey, m_lightness);
    d.insert("mirrorType"_plistKey, qint64(m_mirrorType));
    d.insert("saturation"_plistKey, m_saturation);
    d.insert("shadow"_plistKey, m_shadow);
    d.insert("sharpen"_plistKey, m_sharpen);
    d.insert("specialEffectType"_plistKey, qint64(m_specialEffectType));
    d.insert("tint"_plistKey, m_tint);
}

QVariantMap VERenderParameter::dictionaryOfParameter() const
{
    // The writer collects into a map here, so a key added to putParameters() shows up without a
    // change in this method.
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VERenderParameter> VERenderParameter::copy() const
{
    // The new object brings its own holders, and only their values are set below, so the two
    // objects share none. Where the source's crop or background holder is null, the copy ends up
    // with a default one instead.
    auto parameter = std::make_shared<VERenderParameter>();
    VERenderParameter& p = *parameter;
    p.m_isSupportHue = m_isSupportHue;
    p.m_hue = m_hue;
    p.m_isSupportSaturation = m_isSupportSaturation;
    p.m_saturation = m_saturation;
    p.m_isSupportLightness = m_isSupportLightness;
    p.m_lightness = m_lightness;
    p.m_isSupportBrightness = m_isSupportBrightness;
    p.m_brightness = m_brightness;
    p.m_isSupportContrast = m_isSupportContrast;
    p.m_contrast = m_contrast;
    p.m_isSupportSharpen = m_isSupportSharpen;
    p.m_sharpen = m_sharpen;
    p.m_isSupportShadow = m_isSupportShadow;
    p.m_shadow = m_shadow;
    p.m_isSupportHighlight = m_isSupportHighlight;
    p.m_highlight = m_highlight;
    p.m_isSupportColorTemp = m_isSupportColorTemp;
    p.m_colorTemp = m_colorTemp;
    p.m_isSupportTint = m_isSupportTint;
    p.m_tint = m_tint;
    if (m_cropFilter) {
        p.m_cropFilter->setCropType(m_cropFilter->cropType());
        p.m_cropFilter->setCropRect(m_cropFilter->cropRect());
    }
    p.m_specialEffectType = m_specialEffectType;
    if (m_backgroundFilter) {
        p.m_backgroundFilter->setColor(m_backgroundFilter->color());
        p.m_backgroundFilter->setBlurRadius(m_backgroundFilter->blurRadius());
        p.m_backgroundFilter->setEnableBackGround(m_backgroundFilter->enableBackGround());
    }
    p.m_mirrorType = m_mirrorType;
    p.m_customParameter = m_customParameter;
    for (const auto& filter : m_filters) {
        if (filter)
            p.m_filters.push_back(filter->copyFilter());
    }
    p.m_enableBackgroundFilter = m_enableBackgroundFilter;
    p.m_enableRemoveBgFilter = m_enableRemoveBgFilter;
    p.m_supportFilter = m_supportFilter;
    return parameter;
}

bool VERenderParameter::needsAdjustFilter() const
{
    // The switches are not consulted. Hue 30 with its switch off still asks for the node, which
    // updateAdjustFilter() then leaves neutral when the other values are 0. The sign does not
    // matter: -0.02 counts, while exactly 0.01 does not.
    for (double value : {m_hue, m_brightness, m_saturation, m_lightness, m_contrast}) {
        if (std::fabs(value) > 0.01)
            return true;
    }
    return false;
}

// Hue and saturation are composed onto what the node already holds, so the reset at the start
// keeps the factors of an earlier call from piling up. Saturation is a factor around 1: 90 gives
// 1.5 and -180 gives 0.
void VERenderParameter::updateAdjustFilter(VEMetalImageAdjustFilter& node) const
{
    // Neutral first: a setting that is off leaves the picture as it is, not
    // at the preset a new node starts with.
    node.reset();
    node.setBrightness(0);
    node.setContrast(0);
    if (m_isSupportHue) {
        node.rotateHue(static_cast<float>(m_hue));
        // A factor around 1: brightness 50 gives 1.35 and -100 gives 0.3.
        node.adjustBrightness(m_brightness == 0 ? 1.0f : static_cast<float>(1 + 0.007 * m_brightness));
    }
    if (m_isSupportBrightness) {
        // Lightness becomes an offset around 0, so 50 gives 0.5, while contrast is passed on
        // unscaled.
        node.setBrightness(m_lightness == 0 ? 0.0 : 0.01 * m_lightness);
        node.setContrast(m_contrast);
    }
    // Composed once: the matrix would otherwise take the factor twice
    // whenever hue is on.
    node.adjustSaturation(m_saturation == 0 ? 1.0f : static_cast<float>(1 + m_saturation / 180));
}
