#pragma once
// Pictures of the screen. On the X server: an area of the root window grabbed
// through MIT-SHM (plain XGetImage where shared memory is not offered, as on
// a remote display) with the pointer drawn in from XFixes, and single
// windows taken from the window itself (what of it is on screen); areas are
// in the X screen's top-left pixels, and one object holds one server
// connection. Where the desktop shares its screen as a stream (the portal's
// PipeWire stream on Wayland), the same grab crops the stream's newest picture.
// An object is used from one thread at a time.

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>

namespace media {

class PipeWireScreenStream;

class ScreenCapture {
public:
    // A capture of `area` (clipped to the screen; none when nothing is
    // left of it or no X server answers, with the reason in `error`).
    static std::unique_ptr<ScreenCapture> open(const QRect& area, bool drawCursor, QString* error = nullptr);
    // A capture of `area` in the top-left pixels of a shared stream's
    // pictures (the whole picture when empty), clipped to the picture's
    // size when the capture opens; none when the stream has ended or has
    // sent no picture yet. When the stream's size changes later, what is
    // left of the area is fitted into the area's size, keeping its shape.
    static std::unique_ptr<ScreenCapture> openStream(std::shared_ptr<PipeWireScreenStream> stream, const QRect& area,
                                                     QString* error = nullptr);
    virtual ~ScreenCapture();
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    // The area now, as a BGRA buffer of the area's size; none, with the
    // reason in errorText(), when the server refuses the grab or the stream has ended.
    virtual PixelBufferPtr grab();
    // On the X server: while a pointer button is down, each grab marks the
    // pointer with a dark disc, as a click shows in a screen recording. Off
    // by default; a shared stream draws no marks.
    void setDrawClicks(bool draw) { m_drawClicks = draw; }
    QRect area() const { return m_area; }
    QString errorText() const { return m_error; }

    // The size of the X screen in pixels; empty when no server answers.
    static QSize screenSize();
    // The window's frame in the screen's top-left pixels and whether it is
    // mapped; an empty rectangle when it does not exist.
    static QRect windowFrame(unsigned long window, bool* viewable = nullptr);

protected:
    ScreenCapture() = default;
    QRect m_area;
    QString m_error;
    bool m_drawClicks = false;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace media
