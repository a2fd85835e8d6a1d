#pragma once
// One video frame waiting to be written: a pixel buffer, or a sample buffer
// with its image buffer. The object holds exactly one reference, to the
// pixel buffer or to the sample buffer (whose image buffer then comes with
// it), so a frame can wait in a writer's queue after its maker let go.

#include "platform/media/SampleBuffer.h"

#include <QSizeF>

#include <memory>

class VideoBufferObject;
using VideoBufferObjectPtr = std::shared_ptr<VideoBufferObject>;

class VideoBufferObject {
public:
    static VideoBufferObjectPtr objectForPixbuffer(const media::PixelBufferPtr& buffer);
    static VideoBufferObjectPtr objectForSampleBuffer(const media::SampleBufferPtr& sample);

    const media::PixelBufferPtr& pixBuffer() const { return m_pixBuffer; }
    // Drops a held sample buffer and holds the pixel buffer instead.
    void setPixBuffer(const media::PixelBufferPtr& buffer);
    const media::SampleBufferPtr& sampleBuffer() const { return m_sampleBuffer; }
    // Drops what was held and holds the sample buffer and its image buffer.
    void setSampleBuffer(const media::SampleBufferPtr& sample);

    // A time in seconds attached by the user.
    float duration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    uint32_t pixelFormartType() const { return m_pixelFormartType; }
    void setPixelFormartType(uint32_t type) { m_pixelFormartType = type; }
    QSizeF bufferSize() const { return m_bufferSize; }
    void setBufferSize(const QSizeF& size) { m_bufferSize = size; }

private:
    media::PixelBufferPtr m_pixBuffer;
    media::SampleBufferPtr m_sampleBuffer;
    float m_duration = 0;
    uint32_t m_pixelFormartType = 0;
    QSizeF m_bufferSize;
};
