#pragma once
// Filter number 25 (clip role 9): a shape mask placed by a centre offset and
// a scale, softened by a blur strength and optionally inverted.

#include "Core/Parameters/VEFilterSource.h"

#include <QImage>
#include <QSizeF>

class VEMetalImageMaskFilter;

class VEMaskFilter : public VEFilterSource {
public:
    VEMaskFilter();

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& dictionary) override;
    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    QVariantList customParameters() const override;

    // Copies the clip's values onto a reused mask node, with the aspect
    // correction of a mask on the lowest track; other nodes are left alone.
    void applyTo(const std::shared_ptr<VEMetalImageOutput>& node) const;
    // The vertical scale a reused mask node gets on track 0: a wide mask
    // image drawn into an output of another aspect is squeezed to keep its
    // shape. `outputSize` is the node's output size from the previous frame.
    static float correctedScaleY(const QSizeF& maskSize, const QSizeF& outputSize, float scaleY);

    int32_t maskType() const { return m_maskType; }
    void setMaskType(int32_t value) { m_maskType = value; }
    float x() const { return m_x; }
    void setX(float value) { m_x = value; }
    float y() const { return m_y; }
    void setY(float value) { m_y = value; }
    float scaleX() const { return m_scaleX; }
    void setScaleX(float value) { m_scaleX = value; }
    float scaleY() const { return m_scaleY; }
    void setScaleY(float value) { m_scaleY = value; }
    float blurStrength() const { return m_blurStrength; }
    void setBlurStrength(float value) { m_blurStrength = value; }
    bool invertMask() const { return m_invertMask; }
    void setInvertMask(bool value) { m_invertMask = value; }
    QString maskStoredImagePath() const { return m_maskStoredImagePath; }
    // Stores the path, looks for the file's name among the application's
    // resources when the file is gone, and loads the mask image from it.
    void setMaskStoredImagePath(const QString& path);
    QImage maskImage() const { return m_maskImage; }
    void setMaskImage(const QImage& value) { m_maskImage = value; }
    const std::shared_ptr<VEMetalImageMaskFilter>& maskFilter() const { return m_maskFilter; }

    // The blur strength the mask node is given: the stored value held to the
    // range its fixed-size blur tables can take.
    float clampedBlurStrength() const;

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;
    void copyFilterFieldsTo(VEFilterSource& target) const override;

private:
    int32_t m_maskType = 0;
    float m_x = 0;
    float m_y = 0;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_blurStrength = 0;
    bool m_invertMask = false;
    QString m_maskStoredImagePath;
    QImage m_maskImage;
    std::shared_ptr<VEMetalImageMaskFilter> m_maskFilter;
};
