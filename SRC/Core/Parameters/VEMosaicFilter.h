#pragma once
// Filter number 28 (clip role 8 when read back): a mosaic over a region of
// the picture, measured in fractions of the picture from its top left.

#include "Core/Parameters/VEFilterSource.h"

class VEMetalImageMosaicFilter;

class VEMosaicFilter : public VEFilterSource {
public:
    VEMosaicFilter();

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& dictionary) override;
    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    QVariantList customParameters() const override;

    // Copies the clip's values onto a mosaic node; other nodes are left alone.
    void applyTo(const std::shared_ptr<VEMetalImageOutput>& node) const;

    float strength() const { return m_strength; }
    void setStrength(float value) { m_strength = value; }
    float alpha() const { return m_alpha; }
    void setAlpha(float value) { m_alpha = value; }
    float startX() const { return m_startX; }
    void setStartX(float value) { m_startX = value; }
    float startY() const { return m_startY; }
    void setStartY(float value) { m_startY = value; }
    float width() const { return m_width; }
    void setWidth(float value) { m_width = value; }
    float height() const { return m_height; }
    void setHeight(float value) { m_height = value; }
    int32_t mosaicType() const { return m_mosaicType; }
    void setMosaicType(int32_t value) { m_mosaicType = value; }
    // Not saved and not copied; nothing in the engine changes it.
    float rotation() const { return m_rotation; }
    void setRotation(float value) { m_rotation = value; }
    const std::shared_ptr<VEMetalImageMosaicFilter>& mosaicFilter() const { return m_mosaicFilter; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;
    void copyFilterFieldsTo(VEFilterSource& target) const override;

private:
    float m_strength = 32;
    float m_alpha = 100;
    float m_startX = 0.1f;
    float m_startY = 0.1f;
    float m_width = 0.1f;
    float m_height = 0.1f;
    int32_t m_mosaicType = 2;
    float m_rotation = 0;
    std::shared_ptr<VEMetalImageMosaicFilter> m_mosaicFilter;
};
