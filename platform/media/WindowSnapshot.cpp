#include "platform/media/WindowSnapshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <cstring>

namespace media {

namespace {

int refusedRequests = 0;

// The server's error handler would end the process on a refused request (a
// window that went away between two calls); ours only counts it.
int countErrors(Display*, XErrorEvent*)
{
    ++refusedRequests;
    return 0;
}

bool isBGRX(const XImage* image)
{
    return image && image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
           image->green_mask == 0xff00 && image->blue_mask == 0xff;
}

} // namespace

struct WindowSnapshot::Impl {
    Display* display = nullptr;
    bool opened = false;
    bool composite = false;
    unsigned long redirected = 0;
    // The last window asked for and the top-level window that frames it.
    unsigned long asked = 0;
    unsigned long framed = 0;

    ~Impl()
    {
        // Closing the connection ends its redirection too.
        if (display)
            XCloseDisplay(display);
    }

    bool open()
    {
        if (opened)
            return display != nullptr;
        opened = true;
        display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        XSetErrorHandler(countErrors);
        int event = 0, error = 0, major = 0, minor = 0;
        // Naming a window's pixmap came with version 0.2.
        composite = XCompositeQueryExtension(display, &event, &error) &&
                    XCompositeQueryVersion(display, &major, &minor) && (major > 0 || minor >= 2);
        return true;
    }

    // The child of the root window holding `window`: the frame a reparenting
    // window manager drew around it, or the window itself.
    unsigned long topLevel(unsigned long window)
    {
        Window at = Window(window);
        for (int depth = 0; depth < 16; ++depth) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, at, &root, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            if (!parent || parent == root)
                return at;
            at = parent;
        }
        return at;
    }

    // Redirects `window` (and lets the one before go); false when the server refuses.
    bool redirect(unsigned long window)
    {
        if (window == redirected)
            return true;
        if (redirected)
            XCompositeUnredirectWindow(display, Window(redirected), CompositeRedirectAutomatic);
        redirected = 0;
        const int before = refusedRequests;
        XCompositeRedirectWindow(display, Window(window), CompositeRedirectAutomatic);
        XSync(display, False);
        if (refusedRequests != before)
            return false;
        redirected = window;
        // The new pixmap starts from what the screen showed; the window paints itself into it once exposed.
        XClearArea(display, Window(window), 0, 0, 0, 0, True);
        XSync(display, False);
        return true;
    }
};

WindowSnapshot::WindowSnapshot() : d(std::make_unique<Impl>()) {}

WindowSnapshot::~WindowSnapshot() = default;

QImage WindowSnapshot::image(unsigned long window)
{
    if (!window || !d->open())
        return {};
    Display* display = d->display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, Window(window), &attributes) || attributes.map_state != IsViewable)
        return {};
    // The window as the desktop shows it, in the frame the window manager drew (as the picker showed it).
    if (window != d->asked || !d->framed) {
        d->asked = window;
        d->framed = d->topLevel(window);
    }
    const unsigned long shown = d->framed ? d->framed : window;
    if (shown != window && !XGetWindowAttributes(display, Window(shown), &attributes))
        return {};
    if (attributes.map_state != IsViewable || attributes.width <= 0 || attributes.height <= 0)
        return {};
    XImage* image = nullptr;
    if (d->composite && d->redirect(shown)) {
        // The pixmap holds the border too, which the frame's size leaves out.
        const Pixmap pixmap = XCompositeNameWindowPixmap(display, Window(shown));
        if (pixmap) {
            image = XGetImage(display, pixmap, 0, 0, unsigned(attributes.width + 2 * attributes.border_width),
                              unsigned(attributes.height + 2 * attributes.border_width), AllPlanes, ZPixmap);
            XFreePixmap(display, pixmap);
            // A pixmap has no visual of its own: its pixels are laid out as the window's.
            if (image && attributes.visual) {
                image->red_mask = attributes.visual->red_mask;
                image->green_mask = attributes.visual->green_mask;
                image->blue_mask = attributes.visual->blue_mask;
            }
        }
    }
    if (!image)
        image = XGetImage(display, Window(shown), 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                          AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage result;
    if (isBGRX(image)) {
        result = QImage(image->width, image->height, QImage::Format_RGB32);
        for (int y = 0; y < image->height; ++y) {
            const auto* src = reinterpret_cast<const uint8_t*>(image->data) + size_t(y) * size_t(image->bytes_per_line);
            auto* dst = reinterpret_cast<uint32_t*>(result.scanLine(y));
            std::memcpy(dst, src, size_t(image->width) * 4);
            // The server leaves the pad byte undefined.
            for (int x = 0; x < image->width; ++x)
                dst[x] |= 0xff000000u;
        }
    }
    XDestroyImage(image);
    return result;
}

} // namespace media
