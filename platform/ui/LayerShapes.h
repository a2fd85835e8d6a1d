#pragma once
// The look of a layer (fill, border inside the edge, round corners) kept as
// a picture per height and look, so that a view drawing hundreds of them at
// each scroll builds no path: the corners come from the picture, the
// straight middle from its middle columns, whatever the width. A layer
// narrower than both corners is kept whole at its own width.

#include <QColor>
#include <QImage>
#include <QRectF>

#include <list>
#include <vector>

class QPainter;

namespace ui {

class LayerShapes {
public:
    // The shapes of the main thread's views.
    static LayerShapes& shared();

    // Draws the layer into `rect` from a kept picture when the painter puts
    // its pixels one to one on whole device pixels (an integer translation,
    // full opacity, drawing over, a device ratio of 1) and `rect` lies on
    // whole pixels; false, drawing nothing, otherwise.
    bool paint(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& border,
               double borderWidth, double cornerRadius);
    // The layer drawn as a path: what a kept picture holds, drawn onto nothing.
    static void paintPath(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& border,
                          double borderWidth, double cornerRadius);

private:
    struct Shape {
        int width = 0;
        int height = 0;
        QRgba64 background;
        QRgba64 border;
        double borderWidth = 0;
        double cornerRadius = 0;
        QImage picture;
        // The rows of a wide picture's middle column when every one is
        // opaque (each run of one colour as its first row, rows and colour),
        // drawn as rectangles; empty when some row lets the ground through.
        struct Run {
            int top;
            int rows;
            QRgb color;
        };
        std::vector<Run> runs;
    };
    const Shape& shape(int width, int height, const QColor& background, const QColor& border, double borderWidth,
                          double cornerRadius);
    // The most recently used first; a timeline uses a handful of looks.
    std::list<Shape> m_shapes;
};

} // namespace ui
