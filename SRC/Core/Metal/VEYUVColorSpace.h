#pragma once
// How the YCbCr values of a frame relate to RGB: the colour matrix and the
// range. Sources that know it (a pixel buffer's format and tag, a decoder's
// stream) say so; a frame that names no matrix takes BT.709 from HD sizes up
// and BT.601 below, as players do.
//
// The conversion kernels read it as an 8-byte block: a 32-bit matrix number
// (601, 709, 2020, or 0 for "the matrix bound beside it") and a 32-bit
// full-range flag.

#include <cstdint>

namespace media {
class PixelBuffer;
}

struct VEYUVColorSpace {
    enum Matrix : int32_t { Unspecified = 0, BT601 = 601, BT709 = 709, BT2020 = 2020 };

    Matrix matrix = Unspecified;
    bool fullRange = false;

    // The matrix to use for a picture of this size: the named one, else the
    // media layer's rule for untagged pictures (media::untaggedYCbCrMatrix).
    VEYUVColorSpace resolvedForSize(int width, int height) const;
    // The range from the buffer's format, the matrix from its tag.
    static VEYUVColorSpace ofPixelBuffer(const media::PixelBuffer& buffer);

    // The kernels' parameter block.
    struct Params {
        int32_t matrix;
        int32_t fullRange;
    };
    Params params() const { return Params{int32_t(matrix), fullRange ? 1 : 0}; }

    // The RGB -> YCbCr matrix in the 48-byte layout of the conversion nodes:
    // three columns (R, G, B) of four floats (Y, Cb, Cr coefficients, then a
    // fourth float: the Y offset in column R, the chroma centre in column G),
    // with the range's scale folded in; values normalised to 0...1.
    void rgbToYCbCrMatrix(float out[12]) const;

    bool operator==(const VEYUVColorSpace& other) const
    {
        return matrix == other.matrix && fullRange == other.fullRange;
    }
};
