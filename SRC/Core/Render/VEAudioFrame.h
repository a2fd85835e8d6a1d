#pragma once
// A block of interleaved signed 16-bit PCM. `samples` holds the bytes; `data`
// points at the first sample, into `samples` (isAutoRelease true) or into a
// buffer of its own; `dataLength` counts 16-bit values. The producer sets
// `type` 1.

#include "Core/Render/VEFrame.h"

#include <QByteArray>

class VEAudioFrame : public VEFrame {
public:
    static std::shared_ptr<VEAudioFrame> frame() { return std::shared_ptr<VEAudioFrame>(new VEAudioFrame()); }

    QByteArray samples() const { return m_samples; }
    void setSamples(const QByteArray& value) { m_samples = value; }
    // Stores the bytes and points `data` at them, owned by the frame.
    void setSamplesAsData(const QByteArray& value)
    {
        m_samples = value;
        m_samples.detach();
        setData(m_samples.data());
        setDataLength(static_cast<int32_t>(m_samples.size() / 2));
        setIsAutoRelease(true);
    }

private:
    VEAudioFrame() = default;
    QByteArray m_samples;
};
