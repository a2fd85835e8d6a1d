/*
 * Accumulates colour adjustments in one 4 × 4 matrix: each builds a matrix of its own and
 * multiplies it into m_ from the right, so call order matters. Hue chains the rotation and shear
 * helpers below, and writeColumns hands the result out column by column.
 */
#include "VEColorMatrix.h"

#include <cmath>
#include <cstring>

namespace {

using Matrix = VEColorMatrix::Matrix;

Matrix identity()
{
    return Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Matrix rotX(float s, float c)
{
    return Matrix{{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}

Matrix rotY(float s, float c)
{
    return Matrix{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

Matrix rotZ(float s, float c)
{
    return Matrix{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Matrix shearZ(float dx, float dy)
{
    return Matrix{{{1, 0, dx, 0}, {0, 1, dy, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

} // namespace

Matrix VEColorMatrix::multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[i][k] * b[k][j];
            r[i][j] = sum;
        }
    return r;
}

void VEColorMatrix::reset()
{
    m_ = identity();
}

void VEColorMatrix::adjustBrightness(float factor)
{
    Matrix op = identity();
    op[0][0] = op[1][1] = op[2][2] = factor;
    m_ = multiply(m_, op);
}

void VEColorMatrix::adjustSaturation(float factor)
{
    const double s = factor, t = 1.0 - s;
    const double wr = 0.3, wg = 0.59, wb = 0.11;
    // Each column of op sums to 1, so greys stay put. Factor 0 turns pure red (1, 0, 0) into (0.3,
    // 0.3, 0.3); factor 2 gives (1.7, -0.3, -0.3), as nothing is clamped here.
    const float r = float(t * wr), g = float(t * wg), b = float(t * wb);
    Matrix op{{{float(t * wr + s), r, r, 0},
               {g, float(t * wg + s), g, 0},
               {b, b, float(t * wb + s), 0},
               {0, 0, 0, 1}}};
    m_ = multiply(m_, op);
}

void VEColorMatrix::rotateHue(float degrees)
{
    Matrix r = identity();
    // These two turns bring the grey axis onto z: (1, 1, 1) becomes (1, 0, 1.414), then (0, 0,
    // 1.732). The last two multiplications undo them in reverse order.
    r = multiply(r, rotX(0.70710677f, 0.70710677f));
    r = multiply(r, rotY(-0.57735026f, 0.8164966f));
    // Where the luminance point lands; shearing it back onto the z axis keeps luminance.
    const float lum[4] = {0.3f, 0.59f, 0.11f, 1.0f};
    float l[3];
    for (int j = 0; j < 3; ++j)
        l[j] = lum[0] * r[0][j] + lum[1] * r[1][j] + lum[2] * r[2][j] + lum[3] * r[3][j];
    const float zsx = l[0] / l[2], zsy = l[1] / l[2];
    // Now z is proportional to 0.3r + 0.59g + 0.11b, which a turn about z leaves alone. The
    // divisor l[2] is about 0.577, never zero.
    r = multiply(r, shearZ(zsx, zsy));
    const double phi = double(degrees) * M_PI / 180.0;
    r = multiply(r, rotZ(float(std::sin(phi)), float(std::cos(phi))));
    r = multiply(r, shearZ(-zsx, -zsy));
    r = multiply(r, rotY(0.57735026f, 0.8164966f));
    r = multiply(r, rotX(-0.70710677f, 0.70710677f));
    m_ = multiply(m_, r);
}

void VEColorMatrix::writeColumns(void* destination) const
{
    float columns[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            columns[j * 4 + i] = m_[i][j];
    std::memcpy(destination, columns, sizeof(columns));
}
