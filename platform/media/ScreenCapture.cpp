/*
 * Grabs an area of the X screen, or of a shared stream's newest picture, into BGRA buffers. open()
 * clips the area to the screen and tries to set up one shared memory image that the later grabs
 * reuse; when that does not work out, each grab fetches its own image with XGetImage. The click
 * disc and then the pointer are painted into the finished copy, at root coordinates less the
 * area's origin. openStream() makes a subclass that holds no X connection and copies, crops or
 * scales the stream's frames instead. Both kinds keep the area fixed once opened and leave the
 * reason for a failed grab in m_error.
 */
#include "platform/media/ScreenCapture.h"

#include "platform/media/PipeWireScreenStream.h"

#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace media {

namespace {

// The server's error handler would end the process on a refused request
// (a window that went away between two calls); ours only notes it.
int quietErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Holds one server connection for its own lifetime. A capture keeps one in its Impl, while
// screenSize() and windowFrame() open one for the length of the call.
struct DisplayHandle {
    DisplayHandle() : display(XOpenDisplay(nullptr))
    {
        // Xlib keeps one error handler for the whole process, not one for each connection, so this
        // also replaces the handler of other displays and stays after this one is closed.
        if (display)
            XSetErrorHandler(quietErrors);
    }
    ~DisplayHandle()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display* display;
};

// Copies a 32-bit ZPixmap image into BGRA rows (alpha made opaque: the
// server leaves the pad byte undefined).
void copyImage(const XImage* image, uint8_t* out, size_t outBytesPerRow, int width, int height)
{
    // Row by row, because image and buffer each have their own stride, which may be larger than
    // width * 4.
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const uint8_t*>(image->data) + size_t(y) * size_t(image->bytes_per_line);
        uint8_t* dst = out + size_t(y) * outBytesPerRow;
        std::memcpy(dst, src, size_t(width) * 4);
        for (int x = 0; x < width; ++x)
            dst[x * 4 + 3] = 255;
    }
}

// True when the bytes in memory already run blue, green, red, pad, so that copyImage can use
// memcpy: with the low byte first, 0x00RRGGBB is stored as BB GG RR 00. A null image gives false.
bool isBGRX(const XImage* image)
{
    return image && image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
           image->green_mask == 0xff00 && image->blue_mask == 0xff;
}

} // namespace

// The server side of a capture. `handle` is closed only after the destructor's body has run, since
// members are destroyed after it; the body still needs the connection.
struct ScreenCapture::Impl {
    DisplayHandle handle;
    bool drawCursor = false;
    bool fixes = false;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shmAttached = false;

    ~Impl()
    {
        if (shmAttached) {
            // The server lets go of the segment first, and XSync waits until it has, before the
            // image and our own mapping go.
            XShmDetach(handle.display, &shm);
            XSync(handle.display, False);
        }
        if (image)
            XDestroyImage(image); // data of a shared image is the segment, detached above
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(shm.shmaddr);
    }

    // A disc of radius 18 pixels, black at 40 %, centred on the pointer while a button is down.
    void drawClickMark(PixelBuffer& buffer, const QRect& area)
    {
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        // The wheel's buttons 4 and 5 are not in the mask, so scrolling leaves no mark.
        if (!XQueryPointer(handle.display, DefaultRootWindow(handle.display), &root, &child, &x, &y, &wx, &wy, &mask) ||
            !(mask & (Button1Mask | Button2Mask | Button3Mask)))
            return;
        constexpr int kRadius = 18;
        constexpr uint32_t kKeep = 153; // of 255: 60 % of what is under the mark stays
        // From root to buffer coordinates: a pointer at x 500 in an area starting at 480 has cx
        // 20, and the disc spans columns 2 to 38. The loops clamp to the buffer, so a pointer far
        // outside the area paints nothing.
        const int cx = x - area.x(), cy = y - area.y();
        uint8_t* base = buffer.baseAddress();
        for (int py = std::max(0, cy - kRadius); py <= std::min(buffer.height() - 1, cy + kRadius); ++py) {
            uint8_t* row = base + size_t(py) * buffer.bytesPerRow();
            for (int px = std::max(0, cx - kRadius); px <= std::min(buffer.width() - 1, cx + kRadius); ++px) {
                // Cuts the square down to a disc: the offset (12, 13) gives 313, within 324, and
                // is painted; (13, 13) gives 338 and is skipped.
                if ((px - cx) * (px - cx) + (py - cy) * (py - cy) > kRadius * kRadius)
                    continue;
                uint8_t* p = row + px * 4;
                // Darkens blue, green and red only, 200 becoming 200 * 153 / 255 = 120; alpha
                // stays opaque.
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(p[c] * kKeep / 255);
            }
        }
    }

    void drawPointer(PixelBuffer& buffer, const QRect& area)
    {
        XFixesCursorImage* cursor = XFixesGetCursorImage(handle.display);
        if (!cursor)
            return;
        // The cursor's position is that of its hot spot, so the hot spot's offset comes off to
        // find the image's corner. It may be negative at the area's edge; the loops skip what
        // falls outside.
        const int left = cursor->x - cursor->xhot - area.x();
        const int top = cursor->y - cursor->yhot - area.y();
        uint8_t* base = buffer.baseAddress();
        for (int cy = 0; cy < cursor->height; ++cy) {
            const int y = top + cy;
            if (y < 0 || y >= buffer.height())
                continue;
            uint8_t* row = base + size_t(y) * buffer.bytesPerRow();
            for (int cx = 0; cx < cursor->width; ++cx) {
                const int x = left + cx;
                if (x < 0 || x >= buffer.width())
                    continue;
                // Premultiplied ARGB in the low 32 bits of each long.
                const auto argb = uint32_t(cursor->pixels[size_t(cy) * size_t(cursor->width) + size_t(cx)]);
                const uint32_t a = argb >> 24;
                if (a == 0)
                    continue;
                uint8_t* p = row + x * 4;
                // The cursor's colours are already multiplied by alpha, so only the pixel beneath
                // is scaled. With a = 128, a stored 64 over 200 gives 64 + 200 * 127 / 255 = 163.
                // A premultiplied value is at most a, so the sum stays within 255.
                const uint32_t keep = 255 - a;
                p[0] = uint8_t(((argb)&0xff) + p[0] * keep / 255);
                p[1] = uint8_t(((argb >> 8) & 0xff) + p[1] * keep / 255);
                p[2] = uint8_t(((argb >> 16) & 0xff) + p[2] * keep / 255);
            }
        }
        XFree(cursor);
    }
};

std::unique_ptr<ScreenCapture> ScreenCapture::open(const QRect& area, bool drawCursor, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return std::unique_ptr<ScreenCapture>();
    };
    // The constructor is protected, which std::make_unique cannot reach.
    std::unique_ptr<ScreenCapture> c(new ScreenCapture);
    c->d = std::make_unique<Impl>();
    Display* display = c->d->handle.display;
    if (!display)
        return fail(QStringLiteral("no X server answers; screen recording needs an X11 session"));
    const int screen = DefaultScreen(display);
    const QRect whole(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    // An empty area means the whole screen. On a 1920 x 1080 screen, 300 x 200 at (1800, 1000) is
    // clipped to 120 x 80.
    c->m_area = (area.isEmpty() ? whole : area) & whole;
    if (c->m_area.isEmpty())
        return fail(QStringLiteral("the area lies outside the screen"));
    if (DefaultDepth(display, screen) < 24)
        return fail(QStringLiteral("the screen has fewer than 24 bits a pixel"));
    c->d->drawCursor = drawCursor;
    int eventBase = 0, errorBase = 0;
    // Without XFixes the capture still opens; grab() then leaves the pointer out.
    c->d->fixes = XFixesQueryExtension(display, &eventBase, &errorBase);

    // Nothing in this block makes open() fail: when a step does not succeed, shmAttached stays
    // false and grab() takes the XGetImage way.
    if (XShmQueryExtension(display)) {
        Impl& i = *c->d;
        i.image = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                                  ZPixmap, nullptr, &i.shm, unsigned(c->m_area.width()),
                                  unsigned(c->m_area.height()));
        if (i.image && isBGRX(i.image)) {
            // Sized by the image's own stride, which may be wider than the pixels of a row, and
            // open to this user only.
            i.shm.shmid = shmget(IPC_PRIVATE, size_t(i.image->bytes_per_line) * size_t(i.image->height),
                                 IPC_CREAT | 0600);
            if (i.shm.shmid >= 0) {
                i.shm.shmaddr = i.image->data = static_cast<char*>(shmat(i.shm.shmid, nullptr, 0));
                // Marked for removal at once: the segment goes with its last user, also after a crash.
                shmctl(i.shm.shmid, IPC_RMID, nullptr);
                i.shm.readOnly = False;
                // The server attaches after the segment was marked for removal, which Linux allows
                // as long as a process still has it mapped.
                if (i.shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &i.shm)) {
                    XSync(display, False);
                    i.shmAttached = true;
                }
            }
        }
        if (!i.shmAttached && i.image) {
            // Cleared so that destroying the image concerns the structure alone. A mapping already
            // made stays in shm.shmaddr, where ~Impl finds and detaches it.
            i.image->data = nullptr;
            XDestroyImage(i.image);
            i.image = nullptr;
        }
    }
    return c;
}

ScreenCapture::~ScreenCapture() = default;

PixelBufferPtr ScreenCapture::grab()
{
    // Set in advance, so that each early return below leaves a reason; cleared once the picture is
    // complete.
    m_error = QStringLiteral("the screen could not be grabbed");
    Display* display = d->handle.display;
    const Window root = DefaultRootWindow(display);
    const int w = m_area.width(), h = m_area.height();
    PixelBufferPtr buffer = PixelBuffer::create(w, h, PixelFormatType::BGRA32, 64);
    if (!buffer)
        return {};
    if (d->shmAttached) {
        // Fills the image made in open() at the area's size, which is why m_area must not change
        // afterwards.
        if (!XShmGetImage(display, root, d->image, m_area.x(), m_area.y(), AllPlanes))
            return {};
        copyImage(d->image, buffer->baseAddress(), buffer->bytesPerRow(), w, h);
    } else {
        XImage* image = XGetImage(display, root, m_area.x(), m_area.y(), unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!image)
            return {};
        // Noted before the image is destroyed, as both outcomes have to free it.
        const bool ok = isBGRX(image);
        if (ok)
            copyImage(image, buffer->baseAddress(), buffer->bytesPerRow(), w, h);
        XDestroyImage(image);
        if (!ok)
            return {};
    }
    if (m_drawClicks)
        d->drawClickMark(*buffer, m_area);
    if (d->drawCursor && d->fixes)
        d->drawPointer(*buffer, m_area);
    m_error.clear();
    return buffer;
}

namespace {

// The area of a shared stream's newest picture. The stream draws the pointer
// itself when the portal was asked to.
class StreamCapture final : public ScreenCapture {
public:
    // The base class's `d` stays null here, so the base grab() must not be called on this object.
    StreamCapture(std::shared_ptr<PipeWireScreenStream> stream, const QRect& area)
        : m_stream(std::move(stream))
    {
        m_area = area;
    }

    PixelBufferPtr grab() override
    {
        const PixelBufferPtr frame = m_stream->latestFrame();
        if (!frame) {
            m_error = m_stream->endReason();
            if (m_error.isEmpty())
                m_error = QStringLiteral("The shared screen sends no picture.");
            return {};
        }
        m_error.clear();
        const QRect whole(0, 0, frame->width(), frame->height());
        // No copy is made in this case: the caller gets the stream's own buffer and must not draw
        // into it.
        if (m_area == whole)
            return frame; // readers never write into the stream's pictures
        // When the stream has shrunk so far that nothing of the area is left, the whole picture is
        // shown instead. An area starting at x 1000 in a picture now 800 wide is such a case.
        QRect source = m_area & whole;
        if (source.isEmpty())
            source = whole;
        PixelBufferPtr out = PixelBuffer::create(m_area.width(), m_area.height(), PixelFormatType::BGRA32, 64);
        if (!out) {
            m_error = QStringLiteral("out of memory");
            return {};
        }
        const uint8_t* from = frame->baseAddress() + size_t(source.y()) * frame->bytesPerRow() + size_t(source.x()) * 4;
        const int fromStride = int(frame->bytesPerRow());
        if (source.size() == m_area.size()) {
            libyuv::ARGBCopy(from, fromStride, out->baseAddress(), int(out->bytesPerRow()), source.width(),
                             source.height());
            return out;
        }
        // The stream changed its size: what is left of the area, whole in
        // the recording's size, on black.
        const QSize fitted = source.size().scaled(m_area.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // Centres the picture: 640 x 360 left of an 800 x 600 area is scaled to 800 x 450 and
        // placed at (0, 75). The minimum of 1 x 1 above keeps a very flat or narrow rest from
        // rounding to nothing.
        const QPoint at((m_area.width() - fitted.width()) / 2, (m_area.height() - fitted.height()) / 2);
        // The fill comes first, since the scaling writes only the fitted rectangle and not the
        // bars beside it.
        libyuv::ARGBRect(out->baseAddress(), int(out->bytesPerRow()), 0, 0, m_area.width(), m_area.height(), 0xff000000u);
        libyuv::ARGBScale(from, fromStride, source.width(), source.height(),
                          out->baseAddress() + size_t(at.y()) * out->bytesPerRow() + size_t(at.x()) * 4,
                          int(out->bytesPerRow()), fitted.width(), fitted.height(), libyuv::kFilterBilinear);
        return out;
    }

private:
    std::shared_ptr<PipeWireScreenStream> m_stream;
};

} // namespace

std::unique_ptr<ScreenCapture> ScreenCapture::openStream(std::shared_ptr<PipeWireScreenStream> stream,
                                                         const QRect& area, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return std::unique_ptr<ScreenCapture>();
    };
    if (!stream)
        return fail(QStringLiteral("There is no shared screen."));
    // The area can only be clipped against a real picture, so one must have arrived before the
    // capture is opened.
    const PixelBufferPtr frame = stream->latestFrame();
    if (!frame) {
        const QString reason = stream->endReason();
        return fail(reason.isEmpty() ? QStringLiteral("The shared screen sends no picture.") : reason);
    }
    const QRect whole(0, 0, frame->width(), frame->height());
    const QRect clipped = area.isEmpty() ? whole : area & whole;
    if (clipped.isEmpty())
        return fail(QStringLiteral("the area lies outside the shared screen"));
    return std::make_unique<StreamCapture>(std::move(stream), clipped);
}

QSize ScreenCapture::screenSize()
{
    DisplayHandle handle;
    if (!handle.display)
        return {};
    const int screen = DefaultScreen(handle.display);
    return QSize(DisplayWidth(handle.display, screen), DisplayHeight(handle.display, screen));
}

QRect ScreenCapture::windowFrame(unsigned long window, bool* viewable)
{
    // Set before the early returns, so that a window that cannot be asked about counts as not
    // viewable.
    if (viewable)
        *viewable = false;
    DisplayHandle handle;
    if (!handle.display || !window)
        return {};
    XWindowAttributes attributes;
    // For a window that is gone this returns zero; the handler set by DisplayHandle keeps the
    // error from ending the process.
    if (!XGetWindowAttributes(handle.display, Window(window), &attributes))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, often a window manager's frame, so
    // the window's own corner is translated to the root instead.
    XTranslateCoordinates(handle.display, Window(window), attributes.root, 0, 0, &x, &y, &child);
    if (viewable)
        *viewable = attributes.map_state == IsViewable;
    return QRect(x, y, attributes.width, attributes.height);
}

} // namespace media
