#pragma once
// Fixtures of the tests that render and export files as cameras and phones
// write them: flat-colour clips tagged with their own matrix and range,
// projects saved to a folder and opened again from it, a frame probe on the
// export's own render, an export run to its end, and the colour a file
// decodes to when its own tags are followed.

#include "engine/Render/RenderTestSupport.h"

#include "Core/Project/VEProject.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <list>
#include <memory>
#include <optional>
#include <vector>

class VEProjectRender;

namespace realmedia {

// The stored pixel (B, G, R, A) of an opaque colour.
inline rendertest::Pixel bgraOf(const QColor& c)
{
    return rendertest::Pixel{uint8_t(c.blue()), uint8_t(c.green()), uint8_t(c.red()), 255};
}

enum class Matrix { Untagged, BT601, BT709 };

struct FlatClip {
    const char* encoder = "libx264"; // or "ffv1" (Matroska), anything libavcodec names
    int width = 208;
    int height = 120;
    int frames = 25; // at 25 per second
    Matrix tag = Matrix::BT709;    // written into the stream
    Matrix levels = Matrix::BT709; // the matrix the YCbCr levels are computed with
    bool fullRange = false;
    bool tenBit = false;
    QColor colour;
};

// One flat picture, coded nearly without loss; false when the encoder is missing or fails.
bool writeFlatClip(const QString& path, const FlatClip& clip);

struct Placed {
    QString path;
    double start = 0;
    double length = 1;
    int64_t track = 0;
    QRectF frame; // on the canvas, y up; empty: the whole canvas
};

// A project of these clips (video clips by their file, pictures as image
// clips) on a background of (10, 20, 30), saved by the project's own writer
// to a fresh folder and opened again from it; none when a step fails.
std::shared_ptr<VEProject> openedProjectOf(const std::vector<Placed>& clips, const QSizeF& canvas);

// The export's own render of a project: a fixed size, a plain end node, export requests.
class FrameProbe {
public:
    FrameProbe(const std::shared_ptr<VEProject>& project, const QSizeF& canvas, double fps);
    ~FrameProbe();
    // Scrub frames at 0, as an export sends one first, until one is answered.
    bool showFirst(double seconds = 20);
    // The export frame for time t, once the render is idle.
    bool render(double t, rendertest::CompletionWaiter& frame, double seconds = 10);
    const std::shared_ptr<VEProjectRender>& projectRender() const { return m_render; }

private:
    bool idle(double seconds);
    std::shared_ptr<VEProjectRender> m_render;
    std::list<rendertest::CompletionWaiter> m_scrubs; // outlives the render that may still answer one
};

struct ExportOutcome {
    int calls = 0;
    bool finished = false;
    QString message;
};

// Exports the project at the canvas's size with H.264 and AAC and waits for the completion (a minute at most).
ExportOutcome exportProject(const std::shared_ptr<VEProject>& project, const QString& path, const QSizeF& size,
                            float fps);

// The colour of the picture shown at `time` at the point (fx, fy) of the
// picture (fractions, from the top left), converted by the matrix and range
// the file's stream names.
std::optional<QColor> decodedColourAt(const QString& path, double time, double fx, double fy);

} // namespace realmedia
