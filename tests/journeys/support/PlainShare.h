#pragma once
// How much of a picture is one colour: the share of its pixels (inside a
// region of it) within a few levels of its commonest colour. A window that
// never painted shows one colour on the screen (black, or whatever was there
// before it); a painted one has its text, frames and controls. Used by the
// journey on grabs of the root window and by the probe on a window's own
// picture of itself, so both judge alike.

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace journey {

struct PlainShare {
    double share = 0;   // 0..1 of the pixels looked at
    QRgb colour = 0;    // the commonest colour (with its alpha)
    long pixels = 0;    // how many were looked at
};

// Pixels within this many levels of the commonest colour, in every channel
// (alpha too: a see-through pixel is not the same as an opaque black one).
inline constexpr int kPlainLevels = 6;

// Inside `region` (the image's own coordinates); the whole image when it is empty.
inline PlainShare plainShare(const QImage& source, const QRegion& region = {})
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRegion inside = region.isEmpty() ? QRegion(image.rect()) : region.intersected(image.rect());
    // The commonest colour first, 4 bits a channel, then the pixels near it at full depth.
    std::vector<int> bins(1 << 16, 0);
    const auto bin = [](QRgb p) {
        return int(((qAlpha(p) >> 4) << 12) | ((qRed(p) >> 4) << 8) | ((qGreen(p) >> 4) << 4) | (qBlue(p) >> 4));
    };
    long pixels = 0;
    for (const QRect& r : inside) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                ++bins[size_t(bin(row[x]))];
        }
        pixels += long(r.width()) * r.height();
    }
    PlainShare out;
    out.pixels = pixels;
    if (pixels == 0)
        return out;
    const int top = int(std::max_element(bins.begin(), bins.end()) - bins.begin());
    std::array<long, 4> sum{};
    long inTop = 0;
    for (const QRect& r : inside) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                if (bin(row[x]) != top)
                    continue;
                sum[0] += qAlpha(row[x]), sum[1] += qRed(row[x]), sum[2] += qGreen(row[x]), sum[3] += qBlue(row[x]);
                ++inTop;
            }
        }
    }
    const int a = int(sum[0] / inTop), red = int(sum[1] / inTop), green = int(sum[2] / inTop), blue = int(sum[3] / inTop);
    out.colour = qRgba(red, green, blue, a);
    long near = 0;
    for (const QRect& r : inside) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = row[x];
                near += std::abs(qAlpha(p) - a) <= kPlainLevels && std::abs(qRed(p) - red) <= kPlainLevels &&
                        std::abs(qGreen(p) - green) <= kPlainLevels && std::abs(qBlue(p) - blue) <= kPlainLevels;
            }
        }
    }
    out.share = double(near) / double(pixels);
    return out;
}

} // namespace journey
