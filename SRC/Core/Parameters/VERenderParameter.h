#pragma once
// A visual clip's picture settings: colour adjustments with their switches,
// the clip's own filter list, the mirror bits, and the crop, background and
// remove-background holders every clip carries. It stores what the editor
// sets; the render pipeline gives the values their meaning.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class VEFilterSource;
class VERemoveBackgroundFilter;
class VEBackgroundFilter;
class VECropFilter;
class VEMetalImageAdjustFilter;

class VERenderParameter {
public:
    enum MirrorBit : int64_t { kMirrorHorizontal = 1, kMirrorVertical = 2 };

    VERenderParameter();
    ~VERenderParameter();
    static std::shared_ptr<VERenderParameter> defaultRenderParameter();

    // Starts from the defaults, then reads every key; a missing key reads as
    // off or 0 (so "highlight" and "colorTemp" too). std::nullopt keeps the defaults.
    static std::shared_ptr<VERenderParameter> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    // Own copies of the filters and holders; the remove-background holder starts anew.
    std::shared_ptr<VERenderParameter> copy() const;

    bool isSupportFilter() const { return m_supportFilter; }
    void setSupportFilter(bool value) { m_supportFilter = value; }
    bool isSupportHue() const { return m_isSupportHue; }
    void setIsSupportHue(bool value) { m_isSupportHue = value; }
    double hue() const { return m_hue; }
    void setHue(double value) { m_hue = value; }
    bool isSupportSaturation() const { return m_isSupportSaturation; }
    void setIsSupportSaturation(bool value) { m_isSupportSaturation = value; }
    double saturation() const { return m_saturation; }
    void setSaturation(double value) { m_saturation = value; }
    bool isSupportLightness() const { return m_isSupportLightness; }
    void setIsSupportLightness(bool value) { m_isSupportLightness = value; }
    double lightness() const { return m_lightness; }
    void setLightness(double value) { m_lightness = value; }
    bool isSupportBrightness() const { return m_isSupportBrightness; }
    void setIsSupportBrightness(bool value) { m_isSupportBrightness = value; }
    double brightness() const { return m_brightness; }
    void setBrightness(double value) { m_brightness = value; }
    bool isSupportContrast() const { return m_isSupportContrast; }
    void setIsSupportContrast(bool value) { m_isSupportContrast = value; }
    double contrast() const { return m_contrast; }
    void setContrast(double value) { m_contrast = value; }
    bool isSupportSharpen() const { return m_isSupportSharpen; }
    void setIsSupportSharpen(bool value) { m_isSupportSharpen = value; }
    double sharpen() const { return m_sharpen; }
    void setSharpen(double value) { m_sharpen = value; }
    bool isSupportShadow() const { return m_isSupportShadow; }
    void setIsSupportShadow(bool value) { m_isSupportShadow = value; }
    double shadow() const { return m_shadow; }
    void setShadow(double value) { m_shadow = value; }
    bool isSupportHighlight() const { return m_isSupportHighlight; }
    void setIsSupportHighlight(bool value) { m_isSupportHighlight = value; }
    double highlight() const { return m_highlight; }
    void setHighlight(double value) { m_highlight = value; }
    // A number used as a switch: non-zero turns the white balance on.
    double isSupportColorTemp() const { return m_isSupportColorTemp; }
    void setIsSupportColorTemp(double value) { m_isSupportColorTemp = value; }
    double colorTemp() const { return m_colorTemp; }
    void setColorTemp(double value) { m_colorTemp = value; }
    bool isSupportTint() const { return m_isSupportTint; }
    void setIsSupportTint(bool value) { m_isSupportTint = value; }
    double tint() const { return m_tint; }
    void setTint(double value) { m_tint = value; }
    int32_t specialEffectType() const { return m_specialEffectType; }
    void setSpecialEffectType(int32_t value) { m_specialEffectType = value; }

    int64_t mirrorType() const { return m_mirrorType; }
    void setMirrorType(int64_t value) { m_mirrorType = value; }
    bool isHorizontalMirror() const { return (m_mirrorType & kMirrorHorizontal) != 0; }
    bool isVerticalMirror() const { return (m_mirrorType & kMirrorVertical) != 0; }
    void setIsHorizontalMirror(bool on);
    void setIsVerticalMirror(bool on);

    // Caller data: copied, not saved.
    const QVariant& customParameter() const { return m_customParameter; }
    void setCustomParameter(const QVariant& value) { m_customParameter = value; }

    const std::vector<std::shared_ptr<VEFilterSource>>& filters() const { return m_filters; }
    std::vector<std::shared_ptr<VEFilterSource>>& filters() { return m_filters; }
    void setFilters(std::vector<std::shared_ptr<VEFilterSource>> filters) { m_filters = std::move(filters); }

    const std::shared_ptr<VERemoveBackgroundFilter>& removeBGFilter() const { return m_removeBGFilter; }
    void setRemoveBGFilter(std::shared_ptr<VERemoveBackgroundFilter> filter);
    const std::shared_ptr<VEBackgroundFilter>& backgroundFilter() const { return m_backgroundFilter; }
    void setBackgroundFilter(std::shared_ptr<VEBackgroundFilter> filter);
    const std::shared_ptr<VECropFilter>& cropFilter() const { return m_cropFilter; }
    void setCropFilter(std::shared_ptr<VECropFilter> filter);

    bool enableRemoveBgFilter() const { return m_enableRemoveBgFilter; }
    void setEnableRemoveBgFilter(bool value) { m_enableRemoveBgFilter = value; }
    bool enableBackgroundFilter() const { return m_enableBackgroundFilter; }
    void setEnableBackgroundFilter(bool value) { m_enableBackgroundFilter = value; }

    // The clip's chain needs the adjust node: hue, brightness, saturation,
    // lightness or contrast is more than 0.01 away from 0.
    bool needsAdjustFilter() const;
    // Sets the adjust node from the colour values: hue and brightness factor
    // while hue is on, lightness and contrast while brightness is on, and the
    // saturation factor exactly once either way.
    void updateAdjustFilter(VEMetalImageAdjustFilter& node) const;

private:
    bool m_supportFilter = true;
    bool m_isSupportHue = false;
    double m_hue = 0;
    bool m_isSupportSaturation = false;
    double m_saturation = 0;
    bool m_isSupportLightness = false;
    double m_lightness = 0;
    bool m_isSupportBrightness = false;
    double m_brightness = 0;
    bool m_isSupportContrast = false;
    double m_contrast = 0;
    bool m_isSupportSharpen = false;
    double m_sharpen = 0;
    bool m_isSupportShadow = false;
    double m_shadow = 0;
    bool m_isSupportHighlight = false;
    double m_highlight = 1;
    double m_isSupportColorTemp = 0;
    double m_colorTemp = 5000;
    bool m_isSupportTint = false;
    double m_tint = 0;
    int32_t m_specialEffectType = 0;
    int64_t m_mirrorType = 0;
    QVariant m_customParameter;
    std::vector<std::shared_ptr<VEFilterSource>> m_filters;
    std::shared_ptr<VERemoveBackgroundFilter> m_removeBGFilter;
    std::shared_ptr<VEBackgroundFilter> m_backgroundFilter;
    std::shared_ptr<VECropFilter> m_cropFilter;
    bool m_enableRemoveBgFilter = false;
    bool m_enableBackgroundFilter = false;
};
