/*
 * Turns a shape type, a resolution type and the custom settings into a canvas size in pixels.
 * videoSize returns the fixed custom size while its flag is on; otherwise fetchVideoWidth gives
 * the shorter side and fetchVideoSizeWithWidth stretches the other one to the shape. The type
 * setters can switch that flag off, so the order of setter calls matters.
 */
#include "Core/Project/VEAspectRatio.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"

#include <algorithm>
#include <cmath>

using namespace veplist;

// Members not listed keep their in-class values: shape 0, custom size off, preset 0.
VEAspectRatio::VEAspectRatio(Zero)
    : m_resolutionType(0)
    , m_baseWidth(0)
    , m_customAspect(0)
    , m_customVideoSize(0, 0)
{
}

std::shared_ptr<VEAspectRatio> VEAspectRatio::initWithParameterDictionary(const std::optional<QVariantMap>& dictionary)
{
    auto ratio = std::shared_ptr<VEAspectRatio>(new VEAspectRatio(Zero{}));
    if (!dictionary)
        return ratio;
    const QVariantMap& d = *dictionary;
    ratio->setBaseWidth(static_cast<double>(int64At(d, "baseWidth")));
    ratio->setAspectRatioType(int64At(d, "aspectRatioType"));
    ratio->setCustomVideoSize(sizeValue(stringValue(d.value(QStringLiteral("customVideoSize")))));
    ratio->setCustomAspect(floatAt(d, "customScale"));
    ratio->setResolutionType(int64At(d, "resolutionType"));
    // Shape 12 or resolution type 0 would clear the flag, so restoring it any earlier could lose a
    // stored true.
    ratio->setIsCustomVideoSize(boolAt(d, "isCustomVideoSize"));
    return ratio;
}

QVariantMap VEAspectRatio::dictionaryOfParameter() const
{
    // The preset number is not written, so a ratio read back has m_videoCreatSizeType 0, while
    // copy() keeps it. The custom aspect goes under "customScale".
    return {
        {QStringLiteral("baseWidth"), m_baseWidth},
        {QStringLiteral("customScale"), m_customAspect},
        {QStringLiteral("aspectRatioType"), static_cast<qlonglong>(m_aspectRatioType)},
        {QStringLiteral("resolutionType"), static_cast<qlonglong>(m_resolutionType)},
        {QStringLiteral("isCustomVideoSize"), m_isCustomVideoSize},
        {QStringLiteral("customVideoSize"), stringFromSize(m_customVideoSize)},
    };
}

std::shared_ptr<VEAspectRatio> VEAspectRatio::copy() const
{
    return std::make_shared<VEAspectRatio>(*this);
}

QSizeF VEAspectRatio::videoSize() const
{
    if (m_isCustomVideoSize)
        return m_customVideoSize;
    return fetchVideoSizeWithWidth(fetchVideoWidth());
}

double VEAspectRatio::fetchVideoWidth() const
{
    // The result is the shorter side, even for upright shapes. Type 0 takes the free base width; 7
    // to 9 and unknown types fall to 1920.
    switch (m_resolutionType) {
    case 0: return m_baseWidth;
    case 1: return 320;
    case 2: return 480;
    case 3: return 540;
    case 4: return 720;
    case 5: return 1080;
    case 6: return 1200;
    case 10: return 2160;
    default: return 1920;
    }
}

QSizeF VEAspectRatio::fetchVideoSizeWithWidth(double s) const
{
    switch (m_aspectRatioType) {
    case 0:
    case 12: {
        // The aspect is width / height. The negated test also catches NaN, which fails every
        // comparison.
        const double c = m_customAspect;
        // An aspect of 0 (a project stored without one) has no width to
        // derive: it falls back to a square rather than an endless height.
        if (!(c > 0) || !std::isfinite(c))
            return {s, s};
        // The longer side is rounded up to a whole number. With s = 1080, aspect 1.5 gives 1620 ×
        // 1080 and 0.5625 gives 1080 × 1920.
        if (c >= 1)
            return {std::ceil(c * s), s};
        return {s, std::ceil(s / c)};
    }
    case 1: return {s, s};
    // Fixed shapes are not rounded: s = 1080 gives 1920 × 1080 here, but s = 480 gives a width of
    // about 853.33.
    case 2: return {s / 9 * 16, s};
    case 3: return {s, s / 9 * 16};
    case 4: return {s / 3 * 4, s};
    case 5: return {s, s / 3 * 4};
    case 6: return {s, 0.5 * s * 3};
    case 8: return {s, 0.25 * s * 5};
    case 10: return {s / 9 * 21, s};
    case 11: return {s, s / 9 * 21};
    default: return {s, s};
    }
}

QSizeF VEAspectRatio::fetchSizeWithCreatType(int64_t preset)
{
    switch (preset) {
    case 0: return {1080, 1920};
    case 1: return {1600, 1200};
    case 2: return {1280, 720};
    case 3: return {1920, 1080};
    default: return {0, 0};
    }
}

void VEAspectRatio::setAspectRatioType(int64_t value)
{
    m_aspectRatioType = value;
    if (value == 12)
        m_isCustomVideoSize = false;
}

void VEAspectRatio::setResolutionType(int64_t value)
{
    m_resolutionType = value;
    if (value == 0)
        m_isCustomVideoSize = false;
}

void VEAspectRatio::setBaseWidth(double value)
{
    m_baseWidth = std::min(value, 2160.0);
}

void VEAspectRatio::setVideoCreatSizeType(int64_t value)
{
    m_videoCreatSizeType = value;
    // Pairs of resolution type and shape type. Preset 2 is {4, 2}: shorter side 720 at 16:9, so
    // 1280 × 720.
    static const int64_t types[4][2] = {{5, 3}, {5, 4}, {4, 2}, {5, 2}};
    if (value >= 0 && value < 4) {
        setResolutionType(types[value][0]);
        setAspectRatioType(types[value][1]);
    }
}
