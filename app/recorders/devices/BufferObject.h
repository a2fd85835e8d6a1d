#pragma once
// One frame on its way to the frame encoder: a pixel buffer with the time it
// is shown at, its format and its size.

#include "platform/media/PixelBuffer.h"

#include <QSizeF>

#include <cstdint>
#include <memory>

class BufferObject {
public:
    // A holder of the buffer (which may be empty).
    static std::shared_ptr<BufferObject> objectForPixbuffer(const media::PixelBufferPtr& buffer);

    const media::PixelBufferPtr& pixBuffer() const { return m_pixBuffer; }
    void setPixBuffer(const media::PixelBufferPtr& buffer) { m_pixBuffer = buffer; }
    // The frame's presentation time in seconds.
    float duration = 0;
    int32_t pixelFormartType = 0;
    QSizeF bufferSize;

private:
    media::PixelBufferPtr m_pixBuffer;
};
