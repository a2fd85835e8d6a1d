/*
 * Works out a frame's YCbCr matrix and range and derives the RGB to YCbCr coefficients from them.
 * ofPixelBuffer reads what the buffer states, and resolvedForSize fills in a matrix only where
 * none is named.
 */
#include "VEYUVColorSpace.h"

#include "platform/media/PixelBuffer.h"

VEYUVColorSpace VEYUVColorSpace::resolvedForSize(int width, int height) const
{
    VEYUVColorSpace resolved = *this;
    if (resolved.matrix == Unspecified)
        resolved.matrix = media::untaggedYCbCrMatrix(width, height) == media::YCbCrMatrix::ITU_R_709 ? BT709 : BT601;
    return resolved;
}

VEYUVColorSpace VEYUVColorSpace::ofPixelBuffer(const media::PixelBuffer& buffer)
{
    VEYUVColorSpace space;
    space.fullRange = buffer.isFullRange();
    switch (buffer.yCbCrMatrix()) {
    case media::YCbCrMatrix::ITU_R_601:
        space.matrix = BT601;
        break;
    case media::YCbCrMatrix::ITU_R_709:
        space.matrix = BT709;
        break;
    case media::YCbCrMatrix::ITU_R_2020:
        space.matrix = BT2020;
        break;
    // Stays Unspecified, so resolvedForSize can still choose by picture size.
    case media::YCbCrMatrix::Unspecified:
        break;
    }
    return space;
}

void VEYUVColorSpace::rgbToYCbCrMatrix(float out[12]) const
{
    // BT.601 weights are the starting point, so an Unspecified matrix gets them too.
    double kr = 0.299, kb = 0.114;
    if (matrix == BT709)
        kr = 0.2126, kb = 0.0722;
    else if (matrix == BT2020)
        kr = 0.2627, kb = 0.0593;
    const double kg = 1 - kr - kb;
    const double ys = fullRange ? 1.0 : 219.0 / 255.0;
    const double cs = fullRange ? 1.0 : 224.0 / 255.0;
    const double cb = 2 * (1 - kb), cr = 2 * (1 - kr);
    // Each chroma row sums to 0, so greys land on the centre. Pure red in BT.601 video range gives
    // Y = (0.299 * 219 + 16) / 255, about 81.5/255, and Cr = (112 + 128) / 255 = 240/255.
    const double m[3][3] = {
        {kr * ys, -kr / cb * cs, 0.5 * cs},        // R
        {kg * ys, -kg / cb * cs, -kg / cr * cs},   // G
        {kb * ys, 0.5 * cs, -kb / cr * cs},        // B
    };
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[c * 4 + r] = float(m[c][r]);
    out[3] = fullRange ? 0.0f : float(16.0 / 255.0);
    out[7] = float(128.0 / 255.0);
    out[11] = 0;
}
