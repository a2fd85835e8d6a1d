// Writes the dissolve masks of the mask transitions: grey 640 x 360 PNG
// images whose level says when each pixel turns to the incoming picture
// (dark first, light last).
//
//   MakeTransitionMasks <output folder>

#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

constexpr int kWidth = 640, kHeight = 360;

// A smooth value noise of the cell grid, 0...1.
double noise(double x, double y, uint32_t seed)
{
    auto hash = [seed](int i, int j) {
        uint32_t n = uint32_t(i) * 374761393u + uint32_t(j) * 668265263u + seed * 2246822519u;
        n = (n ^ (n >> 13)) * 1274126177u;
        return double((n ^ (n >> 16)) & 0xFFFFu) / 65535.0;
    };
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const double fx = x - i, fy = y - j;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * sx;
    const double bottom = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * sx;
    return top + (bottom - top) * sy;
}

bool write(const QString& path, const std::function<double(double u, double v)>& level)
{
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const double l = level((x + 0.5) / kWidth, (y + 0.5) / kHeight);
            row[x] = uchar(std::lround(std::fmin(1.0, std::fmax(0.0, l)) * 255));
        }
    }
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: MakeTransitionMasks <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;
    // Painted lines: long horizontal brush strokes dissolving top to bottom.
    ok &= write(folder + "/Evaporate_Painted Lines_mask.png", [](double u, double v) {
        return 0.55 * v + 0.45 * noise(u * 3, v * 40, 1);
    });
    // Ripple: rings running out from the middle, broken by noise.
    ok &= write(folder + "/Evaporate_Ripple_2_mask.png", [](double u, double v) {
        const double dx = (u - 0.5) * 16.0 / 9.0, dy = v - 0.5;
        const double r = std::sqrt(dx * dx + dy * dy) / 1.02;
        return 0.7 * r + 0.15 * (0.5 + 0.5 * std::sin(r * 60)) + 0.15 * noise(u * 20, v * 12, 2);
    });
    // Sift: coarse grains falling through a sieve.
    ok &= write(folder + "/Sift_2_mask.png", [](double u, double v) {
        const double grain = noise(std::floor(u * 96) * 1.7, std::floor(v * 54) * 1.7, 3);
        return 0.5 * grain + 0.5 * noise(u * 4, v * 3, 4);
    });
    return ok ? 0 : 1;
}
