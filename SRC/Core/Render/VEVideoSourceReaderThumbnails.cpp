#include "Core/Render/VEVideoSourceReader.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VEVideoGeneral.h"

#include "platform/foundation/DispatchQueue.h"

// The reader's thumbnails: pictures for a list of times, made one after the
// other on the reader's own queue and handed back as each is ready.

namespace {

constexpr double kThumbnailTimeout = 10.0;

} // namespace

void VEVideoSourceReader::generateCGImagesAsynchronouslyForTimes(const QList<double>& times,
                                                                 ImageGeneratorHander handler)
{
    auto generation = std::make_shared<Generation>();
    generation->pending = times;
    {
        std::lock_guard lock(m_generatorMutex);
        m_generation = generation;
        m_imageGeneratorHander = std::move(handler);
    }
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    foundation::DispatchQueue::global()->async([weak, generation] {
        if (auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
            self->imageGeneratorStep(generation);
    });
    // The time-out: no picture within the limit ends the sequence with the
    // error (an unreadable file never shows one).
    foundation::after(kThumbnailTimeout, foundation::DispatchQueue::global(), [weak, generation] {
        auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
        if (!self)
            return;
        ImageGeneratorHander handler;
        {
            std::lock_guard lock(self->m_generatorMutex);
            if (self->m_generation != generation)
                return;
            std::lock_guard state(generation->mutex);
            if (generation->delivered)
                return;
            generation->timedOut = true;
            handler = self->m_imageGeneratorHander;
            self->m_generation.reset();
            self->m_imageGeneratorHander = nullptr;
        }
        if (handler)
            handler(QImage(), false, VEImageGeneratorError{QStringLiteral("Failed to fetch image,time too long."), -1},
                    0, 0);
    });
}

void VEVideoSourceReader::cancelAllCGImageGeneration()
{
    std::lock_guard lock(m_generatorMutex);
    m_generation.reset();
    m_imageGeneratorHander = nullptr;
}

void VEVideoSourceReader::imageGeneratorStep(const std::shared_ptr<Generation>& generation)
{
    bool hasDecoder = false;
    {
        // A step of a cancelled or replaced sequence would run beside the
        // new one's, and two runs set the reader's time under each other:
        // pictures came back marked with the other run's time.
        std::lock_guard lock(m_generatorMutex);
        if (m_generation != generation)
            return;
        if (!m_imageGeneratorHander || m_willFree) {
            m_generation.reset();
            m_imageGeneratorHander = nullptr;
            return;
        }
        hasDecoder = m_videoDecode != nullptr; // released on the decode queue
    }
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    const bool shown = localInput() != nullptr;
    if (!shown && !hasDecoder && !player()) {
        // Nothing can ever be shown (the file is missing or unreadable): the
        // sequence ends with the time-out error at once.
        ImageGeneratorHander handler;
        {
            std::lock_guard lock(m_generatorMutex);
            if (m_generation != generation)
                return;
            handler = m_imageGeneratorHander;
            m_generation.reset();
            m_imageGeneratorHander = nullptr;
        }
        if (handler)
            handler(QImage(), false, VEImageGeneratorError{QStringLiteral("Failed to fetch image,time too long."), -1},
                    0, 0);
        return;
    }
    if (!shown) {
        // No picture since opening yet (the first comes from the update that
        // opening schedules): try again shortly. The retries end with the
        // time-out, a cancel or the reader's release.
        foundation::after(kRetryInterval, foundation::DispatchQueue::global(), [weak, generation] {
            if (auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
                self->imageGeneratorStep(generation);
        });
        return;
    }
    float requested = 0;
    {
        std::lock_guard state(generation->mutex);
        if (generation->pending.isEmpty()) {
            std::lock_guard lock(m_generatorMutex);
            if (m_generation == generation) {
                m_generation.reset();
                m_imageGeneratorHander = nullptr;
            }
            return;
        }
        requested = static_cast<float>(generation->pending.takeFirst());
    }
    setCurrentTime(requested);
    const float t = static_cast<float>(m_currentTime);
    updateEncoderWithComplention([weak, t, generation](const std::shared_ptr<VEMetalImageInput>& input,
                                                       const VEMetalImageOutputPtr& output) {
        auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
        if (!self)
            return;
        if (input && output) {
            // The converter renders at the picture's own size; the picture is
            // scaled to the render size afterwards.
            input->processImageWithHander(
                [weak, t, generation](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture) {
                    if (auto reader = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
                        reader->deliverPicture(node && texture ? node->imageWithTexture(texture) : QImage(), t,
                                               generation);
                });
        } else if (input) {
            const gpu::TexturePtr texture = input->imageTexture();
            self->deliverPicture(texture ? input->imageWithTexture(texture) : QImage(), t, generation);
        } else {
            self->deliverPicture(QImage(), t, generation);
        }
    });
}

void VEVideoSourceReader::deliverPicture(const QImage& picture, float t, const std::shared_ptr<Generation>& generation)
{
    QImage image = picture;
    // The render size is the upright picture's; the decoded picture still
    // lies as it was stored, so a quarter turn is scaled to the size turned
    // back, and the rotation below brings it upright at the render size.
    QSize size = m_renderSize.toSize();
    if (m_orientation == 3 || m_orientation == 4)
        size.transpose();
    if (!image.isNull() && !size.isEmpty() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!image.isNull())
        image = VEVideoGeneral::rotateImage(image, m_orientation, true);
    ImageGeneratorHander handler;
    {
        std::lock_guard lock(m_generatorMutex);
        if (m_generation != generation)
            return;
        handler = m_imageGeneratorHander;
    }
    if (!handler)
        return;
    bool finished = false;
    {
        std::lock_guard state(generation->mutex);
        if (generation->timedOut)
            return;
        generation->delivered = true;
        finished = generation->pending.isEmpty();
    }
    handler(image, finished, std::nullopt, t, t);
    if (finished)
        return;
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    foundation::DispatchQueue::global()->async([weak, generation] {
        if (auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
            self->imageGeneratorStep(generation);
    });
}
