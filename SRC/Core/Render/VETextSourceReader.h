#pragma once
// The frame reader of text clips: for the clip time it draws the clip's
// styled text (and its outline, under it) into an RGBA bitmap the size of
// the clip's frame on the canvas and loads it into its texture source, from
// which the clip's filter chain places it. It draws again only when the
// text, its outline, its background colour or the frame size changed.
//
// Drawing runs on the thread that asks for the update (the render's own
// queue), never through a hop to the main thread: the text engine draws
// into an image, which is safe on any thread. What the drawing needs is
// copied from the clip under the project's read lock, and drawn after it
// is released. A frame of zero size gives a one-pixel transparent picture,
// so the frame it belongs to still completes.

#include "Core/Project/VETextSource.h"
#include "Core/Render/VESourceReader.h"

#include <QColor>
#include <QImage>

#include <mutex>

class VETextSourceReader : public VESourceReader {
public:
    VETextSourceReader();

    // Stores the time; the next update draws what it shows.
    void setCurrentTime(double time) override;
    void update() override { updateSource(); }
    void updateSource() override { updateWithComplention(nullptr); }
    // Draws when needed, then calls the completion with the input and output.
    void updateWithComplention(const Complention& complention) override;
    void updateReviewWithComplention(const Complention& complention) override { updateWithComplention(complention); }
    void updateEncoderWithComplention(const Complention& complention) override { updateWithComplention(complention); }
    bool isVisiable() override { return true; }

    double thickness() const { return m_thickness; }
    QSizeF textSize() const { return m_textSize; }
    QColor oldBackgroundColor() const { return m_oldBackgroundColor; }
    // The bitmap drawn last: textSize, RGBA with premultiplied alpha, rows from the top.
    QImage bitmap() const { return m_bitmap; }
    // How many times the reader has drawn.
    int64_t drawCount() const { return m_drawCount; }

private:
    struct Drawn {
        QString text;
        VETextAttributes attributes;
        bool hasBorder = false;
        VETextAttributes borderAttributes;
    };
    static bool sameDrawing(const Drawn& a, const Drawn& b);

    std::recursive_mutex m_mutex;
    bool m_hasDrawn = false;
    Drawn m_drawn;
    double m_thickness = 0;
    QImage m_bitmap;
    QColor m_oldBackgroundColor;
    QSizeF m_textSize = QSizeF(0, 0);
    int64_t m_drawCount = 0;
};
