#include "Core/Render/VESourceReader.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VEVideoSourceReader.h"

#include <algorithm>

std::shared_ptr<VESourceReader> VESourceReader::sourceReaderForSource(const std::shared_ptr<VESource>& source,
                                                                      const QSizeF& renderSize, int32_t renderStatus,
                                                                      bool useFFmpegDecoder)
{
    if (!source)
        return nullptr;
    std::shared_ptr<VESourceReader> reader;
    switch (source->sourceType()) {
    case VESourceTypeVideo: reader = VEVideoSourceReader::create(); break;
    default: return nullptr; // image and text readers come with their own kinds; audio and filters have none
    }
    reader->setUseFFmpegDecoder(useFFmpegDecoder);
    reader->setReaderStatus(renderStatus);
    reader->setRenderSize(renderSize);
    reader->setSource(source);
    return reader;
}

std::shared_ptr<VESourceReader> VESourceReader::sourceReaderForSource(const std::shared_ptr<VESource>& source,
                                                                      const QSizeF& renderSize)
{
    return sourceReaderForSource(source, renderSize, VESourceReaderStatusNormal, false);
}

std::shared_ptr<VESourceReader> VESourceReader::sourceReaderForSource(const std::shared_ptr<VESource>& source,
                                                                      const QSizeF& renderSize, int32_t)
{
    return sourceReaderForSource(source, renderSize, VESourceReaderStatusNormal, false);
}

std::shared_ptr<VESourceReader> VESourceReader::sourceReaderForSourceUseFFmpeg(const std::shared_ptr<VESource>& source,
                                                                               const QSizeF& renderSize,
                                                                               bool useFFmpegDecoder)
{
    return sourceReaderForSource(source, renderSize, VESourceReaderStatusNormal, useFFmpegDecoder);
}

void VESourceReader::setSource(const std::shared_ptr<VESource>& source)
{
    m_source = source;
    m_currentTime = 0;
}

void VESourceReader::setCurrentTime(double time)
{
    double t = std::max(time, 0.0);
    if (!m_source) {
        m_currentTime = t;
        return;
    }
    double limit = m_source->originalDuration();
    if (limit == 0)
        limit = m_source->duration();
    const int32_t kind = m_source->sourceType();
    if (kind == VESourceTypeVideo || kind == VESourceTypeAudio) {
        double speed = 1;
        if (auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(m_source))
            speed = playback->speed();
        limit /= speed == 0 ? 1 : speed;
    }
    m_currentTime = std::min(t, limit);
}

double VESourceReader::startTime() const
{
    return m_source ? m_source->startTime() : 0;
}

double VESourceReader::duration() const
{
    return m_source ? m_source->duration() : 0;
}

void VESourceReader::updateWithComplention(const Complention& complention)
{
    update();
    if (complention)
        complention(m_localInput, m_localOutput);
}
