/*
 * Wraps a pixel buffer or a sample buffer for a writer's queue; both factories go through the
 * setters, which keep the two held pointers in step.
 */
#include "Core/Export/VideoBufferObject.h"

VideoBufferObjectPtr VideoBufferObject::objectForPixbuffer(const media::PixelBufferPtr& buffer)
{
    auto object = std::make_shared<VideoBufferObject>();
    object->setPixBuffer(buffer);
    return object;
}

VideoBufferObjectPtr VideoBufferObject::objectForSampleBuffer(const media::SampleBufferPtr& sample)
{
    auto object = std::make_shared<VideoBufferObject>();
    object->setSampleBuffer(sample);
    return object;
}

void VideoBufferObject::setPixBuffer(const media::PixelBufferPtr& buffer)
{
    // With a sample held, even the same pixel buffer goes on, so that the sample is let go.
    if (!m_sampleBuffer && buffer == m_pixBuffer)
        return;
    m_sampleBuffer.reset();
    m_pixBuffer = buffer;
}

void VideoBufferObject::setSampleBuffer(const media::SampleBufferPtr& sample)
{
    if (sample == m_sampleBuffer)
        return;
    m_sampleBuffer = sample;
    m_pixBuffer = sample ? sample->imageBuffer : nullptr;
}
