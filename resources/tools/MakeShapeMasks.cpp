// Writes the shape masks and the look shadow mask:
//   Masks/8.png, Masks/08.png  a white disc on transparent, 256 x 256, its
//                              rim softened over two pixels;
//   shadowMask.png             a grey vignette, 640 x 360: white in the
//                              middle, darkening towards the corners.
//
//   MakeShapeMasks <output folder>

#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>

namespace {

bool writeDisc(const QString& path)
{
    constexpr int kSize = 256;
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSize; ++x) {
            const double dx = x + 0.5 - kSize / 2.0, dy = y + 0.5 - kSize / 2.0;
            const double inside = std::fmin(1.0, std::fmax(0.0, (kSize / 2.0 - 2 - std::sqrt(dx * dx + dy * dy)) / 2));
            row[x] = qRgba(255, 255, 255, int(std::lround(inside * 255)));
        }
    }
    return image.save(path, "PNG");
}

bool writeVignette(const QString& path)
{
    constexpr int kWidth = 640, kHeight = 360;
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const double u = (x + 0.5) / kWidth - 0.5, v = (y + 0.5) / kHeight - 0.5;
            const double r = std::sqrt(u * u + v * v) / std::sqrt(0.5);
            const double level = 1 - 0.65 * std::pow(std::fmax(0.0, (r - 0.35) / 0.65), 1.5);
            row[x] = uchar(std::lround(std::fmin(1.0, std::fmax(0.0, level)) * 255));
        }
    }
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: MakeShapeMasks <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder + "/Masks");
    bool ok = writeDisc(folder + "/Masks/8.png");
    ok &= writeDisc(folder + "/Masks/08.png");
    ok &= writeVignette(folder + "/shadowMask.png");
    return ok ? 0 : 1;
}
