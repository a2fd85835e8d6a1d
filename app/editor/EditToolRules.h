#pragma once
// The edit tool bar's rules about a clip and the canvas: when the playhead
// may split a clip, when a clip's sound may be separated, and where every
// clip goes when the canvas changes size.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class VEProject;
class VESource;

class EditToolRules {
public:
    // A split needs at least one frame of the clip on each side of `time`.
    static bool canSplitAt(double start, double end, double time, double fps);
    // The same for a clip, at the frame rate of its own project; a clip outside a project never splits.
    static bool canSplit(const VESource& clip, double time);
    // A video clip with sound, not yet separated, whose file is not "mkv" in any letter case.
    static bool canSeparateAudio(const VESource& clip);

    // How a clip's size follows a new canvas.
    enum class FitKind {
        KeepSize,   // a text keeps its shown size
        FitWhenCentred, // a video, a still image or a filter clip fills the new canvas when centred
        Scale,      // every other clip scales with its offset from the centre
    };
    static FitKind fitKindOf(const VESource& clip);
    // The base frame that keeps a clip's place relative to the canvas centre.
    // `scale` is the clip's own transform scale, which stays on top.
    static QRectF refitFrame(const QRectF& base, QPointF scale, QSizeF oldSize, QSizeF newSize, FitKind kind);
    // Re-places every clip, annotation, mask and mosaic of the project for a
    // canvas that went from `oldSize` to `newSize`; refuses (false) an old
    // size without area, which gives no place to keep.
    static bool updateProjectSourcesFrame(VEProject& project, QSizeF newSize, QSizeF oldSize);
};
