#pragma once
// What a clip strip's cells show, checked against their own times, and the
// movies they show: for the strip tests of the engine and of the timeline.

#include "Core/Player/VEThumbView.h"

#include "support/MediaFixture.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace stripcheck {

// A silent H.264 movie of the numbered pattern at 25 pictures a second, a
// key frame every second, turned by `rotation` degrees.
inline QString patternMovie(const QString& stem, int width, int height, int frames, int rotation = 0)
{
    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.width = width;
    o.height = height;
    o.frames = frames;
    o.gop = 25;
    o.audio = false;
    o.rotation = rotation;
    return mediafixture::make(stem, QStringLiteral("mp4"), o);
}

// The frame number of a cell's picture of the numbered pattern.
inline int frameOfCell(const VEImageView& cell)
{
    const QImage bgra = cell.image().convertToFormat(QImage::Format_ARGB32);
    return mediafixture::frameNumberOfBGRA(bgra.constBits(), int(bgra.bytesPerLine()), bgra.width(), bgra.height());
}

// What is wrong with the strip's cells of a pattern movie of `fps` pictures
// a second: each shows nothing, the picture of its own time, or one of the
// half second before it standing in; `settled`: each shows its own, at the
// cell's size. Empty when all is right.
inline QStringList problems(const VEThumbView& strip, int fps, bool settled)
{
    QStringList found;
    for (qsizetype i = 0; i < strip.thumbViews().size() && i < strip.imageTimeArray().size(); ++i) {
        const VEImageView& cell = *strip.thumbViews()[i];
        const double own = strip.mediaTimeForStripTime(strip.imageTimeArray()[i].toDouble());
        const QString where = QStringLiteral("cell %1 at %2 s: ").arg(i).arg(own);
        if (cell.image().isNull()) {
            if (settled)
                found << where + QStringLiteral("no picture");
            continue;
        }
        if (settled && (cell.time() != own || cell.image().size() != strip.cellPixelSize()))
            found << where + QStringLiteral("the picture of %1 s, %2 x %3")
                                 .arg(cell.time())
                                 .arg(cell.image().width())
                                 .arg(cell.image().height());
        if (cell.time() < own - 0.5 - 1e-9 || cell.time() > own + 1e-9)
            found << where + QStringLiteral("stands for %1 s").arg(cell.time());
        // The pattern carries the frame number's lowest 8 bits.
        const int frame = frameOfCell(cell);
        const long expected = std::lround(cell.time() * fps);
        const long apart = std::abs(frame - expected % 256);
        if (std::min(apart, 256 - apart) > 1)
            found << where + QStringLiteral("shows frame %1 for %2 s").arg(frame).arg(cell.time());
        if (cell.geometry().x() != qRound((strip.beginCount() + i) * strip.thumbSize().width()))
            found << where + QStringLiteral("placed at %1").arg(cell.geometry().x());
    }
    return found;
}

} // namespace stripcheck
