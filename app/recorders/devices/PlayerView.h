#pragma once
// The live preview of decoded frames (the mirroring recorder's): each frame
// handed in is drawn at once, scaled to fit with its aspect kept and
// centred, the rest of the view transparent black. The last frame is kept
// until the next one.

#include "recorders/devices/BufferObject.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>

class PlayerView : public QWidget {
public:
    explicit PlayerView(QWidget* parent = nullptr);

    // Keeps the frame and draws it now.
    void display(const std::shared_ptr<BufferObject>& buffer);
    const std::shared_ptr<BufferObject>& displayBuffer() const { return m_displayBuffer; }
    void setDisplayBuffer(const std::shared_ptr<BufferObject>& buffer) { m_displayBuffer = buffer; }

    // The drawable area in pixels.
    QSize drawableSize() const;
    // Where a picture of `buffer` pixels lands in a drawable of `drawable`
    // pixels, bottom-left; empty when the picture has no aspect (a height of 0).
    static QRect drawRect(const QSize& buffer, const QSize& drawable);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<BufferObject> m_displayBuffer;
};
