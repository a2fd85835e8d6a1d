#pragma once
// Pictures of the X server's screen: an area of the root window grabbed
// through MIT-SHM (plain XGetImage where shared memory is not offered, as on
// a remote display) with the pointer drawn in from XFixes, and single
// windows taken from the window itself (what of it is on screen). Areas are in the X screen's top-left pixels.
// One object holds one server connection and is used from one thread at a
// time.

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

namespace media {

class ScreenCapture {
public:
    // A capture of `area` (clipped to the screen; none when nothing is
    // left of it or no X server answers, with the reason in `error`).
    static std::unique_ptr<ScreenCapture> open(const QRect& area, bool drawCursor, QString* error = nullptr);
    ~ScreenCapture();
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    // The area now, as a BGRA buffer of the area's size; none when the
    // server refuses the grab.
    PixelBufferPtr grab();
    QRect area() const { return m_area; }

    // The size of the X screen in pixels; empty when no server answers.
    static QSize screenSize();
    // One picture of a window's own content at its pixel size; a null
    // image when the window does not exist or is not mapped.
    static QImage windowImage(unsigned long window);
    // The window's frame in the screen's top-left pixels and whether it is
    // mapped; an empty rectangle when it does not exist.
    static QRect windowFrame(unsigned long window, bool* viewable = nullptr);

private:
    ScreenCapture() = default;
    struct Impl;
    std::unique_ptr<Impl> d;
    QRect m_area;
};

} // namespace media
