#pragma once
// One sample read from a media file by the asset reader: a decoded picture
// (an image buffer) or a block of interleaved signed 16-bit PCM, with its
// presentation time and duration in seconds.

#include "platform/media/PixelBuffer.h"

#include <QByteArray>

#include <memory>

namespace media {

struct SampleBuffer {
    PixelBufferPtr imageBuffer;     // pictures
    QByteArray audioData;           // sound: interleaved s16
    int audioChannels = 0;
    int audioSampleRate = 0;
    double presentationTime = 0;
    double duration = 0;
};

using SampleBufferPtr = std::shared_ptr<SampleBuffer>;

} // namespace media
