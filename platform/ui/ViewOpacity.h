#pragma once
// A widget drawn at an opacity, its children with it. Qt's opacity effect
// renders the whole widget into a picture at every paint, however little of
// it is to be painted: a timeline clip half a million pixels wide (a long
// clip zoomed in, dimmed on a locked track) cost a picture of that width at
// every step of the playhead, and playback crawled. This effect renders only
// the part being painted.

class QWidget;

namespace ui {

// Sets `widget`'s opacity; 1 or more draws it as it is, with no effect.
void setViewOpacity(QWidget* widget, double opacity);
// The opacity set on `widget` (1 when none is).
double viewOpacity(const QWidget* widget);

} // namespace ui
