#pragma once
// The project's canvas-size rule: a shape, the length of the shorter side, an
// optional custom aspect and an optional fixed custom size.

#include <QSizeF>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VEAspectRatio {
public:
    // Shape 0 with custom aspect 1.0 at resolution type 5: 1080 × 1080.
    VEAspectRatio() = default;
    // Starts from zero values and applies the keys through the setters,
    // "isCustomVideoSize" last so the stored value stands.
    static std::shared_ptr<VEAspectRatio> initWithParameterDictionary(const std::optional<QVariantMap>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    std::shared_ptr<VEAspectRatio> copy() const;

    // `customVideoSize` when set, else the canvas of the shape at the shorter side.
    QSizeF videoSize() const;
    double fetchVideoWidth() const;
    QSizeF fetchVideoSizeWithWidth(double shorterSide) const;
    static QSizeF fetchSizeWithCreatType(int64_t preset);

    int64_t aspectRatioType() const { return m_aspectRatioType; }
    // Type 12 also turns the custom size off.
    void setAspectRatioType(int64_t value);
    int64_t resolutionType() const { return m_resolutionType; }
    // Type 0 also turns the custom size off.
    void setResolutionType(int64_t value);
    double baseWidth() const { return m_baseWidth; }
    // At most 2160.
    void setBaseWidth(double value);
    double customAspect() const { return m_customAspect; }
    void setCustomAspect(double value) { m_customAspect = value; }
    bool isCustomVideoSize() const { return m_isCustomVideoSize; }
    void setIsCustomVideoSize(bool value) { m_isCustomVideoSize = value; }
    QSizeF customVideoSize() const { return m_customVideoSize; }
    void setCustomVideoSize(const QSizeF& value) { m_customVideoSize = value; }
    int64_t videoCreatSizeType() const { return m_videoCreatSizeType; }
    // Presets 0 to 3 set the resolution and shape types; others are only stored.
    void setVideoCreatSizeType(int64_t value);

private:
    struct Zero {};
    explicit VEAspectRatio(Zero);

    int64_t m_aspectRatioType = 0;
    int64_t m_resolutionType = 5;
    double m_baseWidth = 1080;
    double m_customAspect = 1.0;
    bool m_isCustomVideoSize = false;
    QSizeF m_customVideoSize{1920, 1080};
    int64_t m_videoCreatSizeType = 0;
};
