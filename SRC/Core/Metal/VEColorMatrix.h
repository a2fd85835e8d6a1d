#pragma once
// The 4 × 4 colour matrix of the colour nodes and looks. A colour is a row
// vector (r, g, b, 1) multiplied on the left; every operation post-multiplies
// its own matrix, so operations apply in the order they were called and
// accumulate until `reset`.

#include <array>

class VEColorMatrix {
public:
    using Matrix = std::array<std::array<float, 4>, 4>;

    VEColorMatrix() { reset(); }
    void reset();
    // Scales red, green and blue by the factor.
    void adjustBrightness(float factor);
    // 1 keeps colours, 0 gives grey (weights 0.3, 0.59, 0.11), above 1 strengthens colour.
    void adjustSaturation(float factor);
    // Rotates hue by the angle in degrees while keeping luminance.
    void rotateHue(float degrees);

    const Matrix& matrix() const { return m_; }
    float at(int row, int column) const { return m_[row][column]; }
    // The matrix as four columns of four floats (m[0][j], m[1][j], m[2][j], m[3][j]), 64 bytes.
    void writeColumns(void* destination) const;
    static Matrix multiply(const Matrix& a, const Matrix& b);

private:
    Matrix m_;
};
