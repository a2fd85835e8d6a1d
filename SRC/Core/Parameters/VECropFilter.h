#pragma once
// Holds a clip's crop: the crop kind and the crop rectangle, normalised to
// the clip's picture. The render parameter writes both under its own keys.

#include "Core/Parameters/VEFilterSource.h"

#include <QRectF>

class VECropFilter : public VEFilterSource {
public:
    VECropFilter() = default;

    int32_t cropType() const { return m_cropType; }
    void setCropType(int32_t value) { m_cropType = value; }
    QRectF cropRect() const { return m_cropRect; }
    void setCropRect(const QRectF& value) { m_cropRect = value; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;
    void copyFilterFieldsTo(VEFilterSource& target) const override;

private:
    int32_t m_cropType = 0;
    QRectF m_cropRect{0, 0, 1, 1};
};
