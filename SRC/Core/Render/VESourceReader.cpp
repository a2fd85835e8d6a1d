/*
 * Picks and sets up the reader for a clip's kind, and holds what the readers share: the clip time
 * and the current picture. An update brings the picture in through setPicture, possibly from
 * another thread, and consumers fetch input and output together with picture(). Callers that come
 * before the first picture wait in a list guarded by the same mutex as the picture. Callbacks are
 * taken off that list under the lock and run after it is released.
 */
#include "Core/Render/VESourceReader.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VEImageSourceReader.h"
#include "Core/Render/VETextSourceReader.h"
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
    case VESourceTypeImage: reader = std::make_shared<VEImageSourceReader>(); break;
    case VESourceTypeText: reader = std::make_shared<VETextSourceReader>(); break;
    default: return nullptr; // audio and filter clips have no reader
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
    // The time is reset directly rather than through setCurrentTime, so an override of that method
    // does not run here.
    m_source = source;
    m_currentTime = 0;
}

// Gives the limit in clip time, where speed shortens the media: 10 s of video at speed 2 ends at 5
// s. Images and text are not divided by a speed, and a speed of 0 counts as 1 to keep the division
// defined.
double VESourceReader::timeLimitForSource(const VESource& source)
{
    double limit = source.originalDuration();
    if (limit == 0)
        limit = source.duration();
    const int32_t kind = source.sourceType();
    if (kind == VESourceTypeVideo || kind == VESourceTypeAudio) {
        const auto* playback = dynamic_cast<const VEPlaybackSource*>(&source);
        const double speed = playback ? playback->speed() : 1.0;
        limit /= speed == 0 ? 1.0 : speed;
    }
    return limit;
}

void VESourceReader::setCurrentTime(double time)
{
    // With a limit of 5, a time of -1 becomes 0 and 7 becomes 5. Without a clip only the lower
    // bound applies.
    time = std::max(time, 0.0);
    if (m_source)
        time = std::min(time, timeLimitForSource(*m_source));
    m_currentTime = time;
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
    if (complention) {
        // One locked copy keeps input and output from the same delivery; two separate getter calls
        // could straddle a swap. Both may be null when the update has delivered nothing yet.
        const Picture shown = picture();
        complention(shown.input, shown.output);
    }
}

// ---- The picture ----

VESourceReader::Picture VESourceReader::picture() const
{
    std::lock_guard lock(m_pictureMutex);
    return {m_localInput, m_localOutput};
}

std::shared_ptr<VEMetalImageInput> VESourceReader::localInput() const
{
    std::lock_guard lock(m_pictureMutex);
    return m_localInput;
}

VEMetalImageOutputPtr VESourceReader::localOutput() const
{
    std::lock_guard lock(m_pictureMutex);
    return m_localOutput;
}

void VESourceReader::setLocalInput(const std::shared_ptr<VEMetalImageInput>& value)
{
    setPicture(value, localOutput());
}

void VESourceReader::setLocalOutput(const VEMetalImageOutputPtr& value)
{
    // Waiters stay queued here, because only an input counts as a picture to show.
    std::lock_guard lock(m_pictureMutex);
    m_localOutput = value;
}

void VESourceReader::setPicture(const std::shared_ptr<VEMetalImageInput>& input, const VEMetalImageOutputPtr& output)
{
    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard lock(m_pictureMutex);
        m_localInput = input;
        m_localOutput = output;
        // A null input clears the picture but leaves the waiters in place for a later delivery.
        if (input)
            waiters.swap(m_pictureWaiters);
    }
    // Runs outside the lock: a waiter may call picture() or whenPictureReady, which would lock the
    // same non-recursive mutex again.
    notifyPictureWaiters(waiters);
}

void VESourceReader::whenPictureReady(std::function<void()> ready)
{
    if (!ready)
        return;
    // Only the caller that finds the list empty starts the load, so three callers waiting for one
    // first picture start it once.
    bool first = false;
    bool shown = false;
    {
        std::lock_guard lock(m_pictureMutex);
        // Testing and queueing under one lock means a picture delivered in between cannot be
        // missed: it is either seen here or its delivery finds the waiter.
        shown = m_localInput != nullptr;
        if (!shown) {
            first = m_pictureWaiters.empty();
            m_pictureWaiters.push_back(ready);
        }
    }
    if (shown) {
        ready();
        return;
    }
    // Checked after the waiter is in: a reader that can never show a picture lets it go at once.
    if (!isVisiable()) {
        // Goes through the list instead of calling ready directly, so a waiter that a concurrent
        // delivery has already taken is not called twice. Earlier waiters are released along with
        // this one.
        releasePictureWaiters();
        return;
    }
    if (first)
        loadFirstPicture();
}

void VESourceReader::releasePictureWaiters()
{
    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard lock(m_pictureMutex);
        // The swap empties the list, so each waiter is handed out once and the next one queued
        // counts as first again.
        waiters.swap(m_pictureWaiters);
    }
    notifyPictureWaiters(waiters);
}

void VESourceReader::notifyPictureWaiters(std::vector<std::function<void()>>& waiters)
{
    for (const auto& ready : waiters)
        ready();
    waiters.clear();
}
