#pragma once
// Windows that show the desktop around their painted shape (rounded
// corners, an arrow, a shade) ask for a see-through background. Only a
// compositing manager can show one: on an X11 desktop without it the X
// server shows the see-through pixels black, and a window painted mostly in
// see-through colours shows as a black box. Every such window of ours asks
// here, so the choice is made once: see-through where a compositing manager
// runs, else opaque in the colour the window paints itself in.

#include <QColor>

class QWidget;

namespace ui {

// Whether a compositing manager runs for the application's screen: on X11,
// whether the _NET_WM_CM_S<screen> selection has an owner; Wayland always
// composites; the offscreen platform never does.
bool compositingManagerRuns();

// Gives `window` (a top-level widget, before it is first shown) a
// see-through background where a compositing manager runs; otherwise an
// opaque one in `opaque` (its alpha ignored), painted behind the window's own
// painting; without one, the dark grey of our pop-up panels. Called again,
// it changes the colour. The window repaints whenever it is shown again.
void setSeeThroughBackground(QWidget* window, const QColor& opaque = QColor(0x2F, 0x2F, 0x2F));

// Whether `window` was given a see-through background here.
bool hasSeeThroughBackground(const QWidget* window);

} // namespace ui
