#pragma once
// One block of audio waiting to be written: a sample buffer with its own time
// stamps, kept alive while it waits in a writer's queue.

#include "platform/media/SampleBuffer.h"

#include <memory>

class AudioBufferObject;
using AudioBufferObjectPtr = std::shared_ptr<AudioBufferObject>;

class AudioBufferObject {
public:
    static AudioBufferObjectPtr objectForSampleBuffer(const media::SampleBufferPtr& sample)
    {
        auto object = std::make_shared<AudioBufferObject>();
        object->setSampleBuffer(sample);
        return object;
    }

    const media::SampleBufferPtr& sampleBuffer() const { return m_sampleBuffer; }
    void setSampleBuffer(const media::SampleBufferPtr& sample) { m_sampleBuffer = sample; }
    // A time in seconds attached by the user.
    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }

private:
    media::SampleBufferPtr m_sampleBuffer;
    double m_duration = 0;
};
