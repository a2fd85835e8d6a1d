#pragma once
// An export watermark: a picture, a size rule, a corner and a margin, and
// the rule that places it inside a render size.

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

class VEWaterMark {
public:
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    // 0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 top right
    // again; any other value the canvas origin (base-frame coordinates, y up).
    int32_t location() const { return m_location; }
    void setLocation(int32_t location) { m_location = location; }
    // 0: a tenth of the render size, 1: a twentieth, 2: a fifth, 3: `sizeScale`, other: the whole size.
    int64_t waterSizeType() const { return m_waterSizeType; }
    void setWaterSizeType(int64_t type) { m_waterSizeType = type; }
    QSizeF sizeScale() const { return m_sizeScale; }
    void setSizeScale(const QSizeF& scale) { m_sizeScale = scale; }
    double space() const { return m_space; }
    void setSpace(double space) { m_space = space; }

    // The picture's rectangle in render pixels (a clip's base-frame
    // coordinates): it keeps its proportions and fills the box of the size
    // rule in one direction. Empty without a picture.
    QRectF fetchFrameWithSize(const QSizeF& size) const;

private:
    QImage m_image;
    int32_t m_location = 0;
    int64_t m_waterSizeType = 0;
    QSizeF m_sizeScale = QSizeF(0, 0);
    double m_space = 0;
};
