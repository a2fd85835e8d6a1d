#pragma once
// Tiny animated GIF files written byte by byte: the image writers have no
// GIF encoder, and a few frames of one colour need none.

#include <QByteArray>
#include <QString>

#include <vector>

namespace giffixture {

// A GIF89a of `width` × `height` whose frame k is filled with palette entry
// k % 2 (black, then white) and waits `delaysCentiseconds[k]` hundredths of
// a second (a Graphic Control Extension per frame).
QByteArray bytes(const std::vector<int>& delaysCentiseconds, int width = 4, int height = 4);
// Writes them to the path; returns whether it worked.
bool write(const QString& path, const std::vector<int>& delaysCentiseconds, int width = 4, int height = 4);

} // namespace giffixture
