// Writes the colour looks that the look-up-table filters load by name:
// 512 x 512 PNG images of 8 x 8 tiles, 64 x 64 cells each. The tile number is
// the blue level, the column inside a tile the red level and the row the green
// level; each cell holds the graded colour for that input.
//
//   MakeLookupTables <output folder>

#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

struct Rgb {
    float r, g, b;
};

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

float luma(const Rgb& c)
{
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

Rgb saturate(const Rgb& c, float amount)
{
    const float y = luma(c);
    return {y + (c.r - y) * amount, y + (c.g - y) * amount, y + (c.b - y) * amount};
}

// An S-curve around mid grey; amount 0 leaves the colour alone.
float curve(float v, float amount)
{
    const float s = v * v * (3.0f - 2.0f * v);
    return v + (s - v) * amount;
}

Rgb contrast(const Rgb& c, float amount)
{
    return {curve(clamp01(c.r), amount), curve(clamp01(c.g), amount), curve(clamp01(c.b), amount)};
}

// Raises the blacks and lowers the whites, as a faded print does.
Rgb fade(const Rgb& c, float lift, float gain)
{
    return {lift + c.r * (gain - lift), lift + c.g * (gain - lift), lift + c.b * (gain - lift)};
}

// Tints shadows and highlights separately, weighted by brightness.
Rgb splitTone(const Rgb& c, const Rgb& shadows, const Rgb& highlights, float strength)
{
    const float y = clamp01(luma(c));
    const float ws = (1.0f - y) * strength, wh = y * strength;
    return {c.r + shadows.r * ws + highlights.r * wh, c.g + shadows.g * ws + highlights.g * wh,
            c.b + shadows.b * ws + highlights.b * wh};
}

Rgb gamma(const Rgb& c, float g)
{
    return {std::pow(clamp01(c.r), g), std::pow(clamp01(c.g), g), std::pow(clamp01(c.b), g)};
}

struct Look {
    const char* name;
    std::function<Rgb(Rgb)> grade;
};

const Look kLooks[] = {
    {"Licorice", [](Rgb c) { return splitTone(contrast(saturate(c, 0.75f), 0.6f), {-0.02f, 0.0f, 0.05f}, {0.03f, 0.01f, -0.02f}, 1.0f); }},
    {"Basalt", [](Rgb c) { return fade(splitTone(saturate(c, 0.45f), {0.0f, 0.01f, 0.04f}, {0.0f, 0.0f, 0.02f}, 1.0f), 0.04f, 0.96f); }},
    {"Malachite", [](Rgb c) { return contrast(splitTone(c, {-0.03f, 0.06f, 0.01f}, {0.01f, 0.03f, -0.02f}, 1.0f), 0.25f); }},
    {"Gymnopedies", [](Rgb c) { return fade(splitTone(saturate(c, 0.8f), {0.04f, 0.02f, 0.05f}, {0.04f, 0.02f, -0.02f}, 1.0f), 0.08f, 0.97f); }},
    {"Creek", [](Rgb c) { return fade(splitTone(c, {-0.03f, 0.03f, 0.05f}, {0.02f, 0.01f, -0.01f}, 1.0f), 0.05f, 1.0f); }},
    {"Kyoto", [](Rgb c) { return contrast(splitTone(saturate(c, 1.1f), {0.03f, -0.01f, 0.03f}, {0.06f, 0.0f, 0.02f}, 1.0f), 0.2f); }},
    {"BlueVelvet", [](Rgb c) { return contrast(splitTone(saturate(c, 0.9f), {-0.02f, 0.0f, 0.08f}, {-0.01f, 0.01f, 0.04f}, 1.0f), 0.45f); }},
    {"Velde", [](Rgb c) { return gamma(splitTone(saturate(c, 0.7f), {0.04f, 0.02f, -0.03f}, {0.07f, 0.04f, -0.04f}, 1.0f), 0.95f); }},
    {"Rosewood", [](Rgb c) { return contrast(splitTone(saturate(c, 0.85f), {0.05f, -0.01f, -0.01f}, {0.05f, 0.01f, -0.03f}, 1.0f), 0.3f); }},
    {"Thames", [](Rgb c) { return fade(splitTone(saturate(c, 0.55f), {-0.01f, 0.02f, 0.03f}, {0.0f, 0.02f, 0.01f}, 1.0f), 0.06f, 0.93f); }},
};

QImage lookupImage(const std::function<Rgb(Rgb)>& grade)
{
    QImage image(512, 512, QImage::Format_RGB32);
    for (int y = 0; y < 512; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 512; ++x) {
            const int tile = (y / 64) * 8 + x / 64;
            const Rgb in{(x % 64) / 63.0f, (y % 64) / 63.0f, tile / 63.0f};
            const Rgb out = grade(in);
            line[x] = qRgb(int(std::lround(clamp01(out.r) * 255.0f)), int(std::lround(clamp01(out.g) * 255.0f)),
                           int(std::lround(clamp01(out.b) * 255.0f)));
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Look& look : kLooks) {
        const QString path = QDir(folder).filePath(QStringLiteral("lookup_%1.png").arg(QLatin1String(look.name)));
        if (!lookupImage(look.grade).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
