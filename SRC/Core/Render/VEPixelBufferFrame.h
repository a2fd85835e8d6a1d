#pragma once
// A picture in a pixel buffer, with the sample it came in (may be absent).
// The frame holds one reference on each; setting the one already held
// changes nothing, and manualRelease (or the frame's end) lets both go.

#include "Core/Render/VEFrame.h"

#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"

class VEPixelBufferFrame : public VEFrame {
public:
    static std::shared_ptr<VEPixelBufferFrame> frame()
    {
        return std::shared_ptr<VEPixelBufferFrame>(new VEPixelBufferFrame());
    }

    media::PixelBufferPtr pixelBuffer() const { return m_pixelBuffer; }
    void setPixelBuffer(const media::PixelBufferPtr& value)
    {
        if (value != m_pixelBuffer)
            m_pixelBuffer = value;
    }
    media::SampleBufferPtr sampleBuffer() const { return m_sampleBuffer; }
    void setSampleBuffer(const media::SampleBufferPtr& value)
    {
        if (value != m_sampleBuffer)
            m_sampleBuffer = value;
    }
    // The pixel buffer, else the sample's image buffer.
    media::PixelBufferPtr imageBuffer() const
    {
        return m_pixelBuffer ? m_pixelBuffer : (m_sampleBuffer ? m_sampleBuffer->imageBuffer : nullptr);
    }

    void manualRelease() override
    {
        m_sampleBuffer.reset();
        m_pixelBuffer.reset();
    }

private:
    VEPixelBufferFrame() : VEFrame(4) {}
    media::SampleBufferPtr m_sampleBuffer;
    media::PixelBufferPtr m_pixelBuffer;
};
