/*
 * Turns one clip into a piece of the render graph and pushes its reader's frames through it.
 * Setting a source creates the filter chain and the reader; size, rate, fps and time are stored
 * here and passed on to whichever of the two uses them. For a frame, the time is set first,
 * appendRenderPipelForInput then builds the chain, and a request call after that asks the reader
 * for a picture, which enters the graph already wired. The animated variant reverses this and
 * builds its chain inside the reader's callback.
 */
#include "Core/Render/VESourceRender.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VEFiltersManager.h"
#include "Core/Render/VERenderReadLock.h"
#include "Core/Render/VESourceReader.h"

#include <algorithm>
#include <cmath>

VESourceRender::VESourceRender() = default;
VESourceRender::~VESourceRender() = default;

std::shared_ptr<VESourceRender> VESourceRender::renderForSource(const std::shared_ptr<VESource>& source,
                                                                const QSizeF& renderSize)
{
    if (!source)
        return nullptr;
    auto node = std::make_shared<VESourceRender>();
    // The size goes in before the source, because setSource hands it to the new filter chain and
    // to the reader factory.
    node->setRenderSize(renderSize);
    node->setSource(source);
    return node;
}

std::shared_ptr<VESourceRender> VESourceRender::renderForSource(const std::shared_ptr<VESource>& source,
                                                                const QSizeF& renderSize, bool preview)
{
    if (!source)
        return nullptr;
    auto node = std::make_shared<VESourceRender>();
    // Written directly, as no reader exists yet to be told. It must precede setSource, which ends
    // in reloadSource, where the flag becomes the status given to the reader factory.
    node->m_isPreview = preview;
    node->setRenderSize(renderSize);
    node->setSource(source);
    return node;
}

foundation::MediaTime VESourceRender::frameTime(double seconds)
{
    // The fraction of a tick is dropped, not rounded: 2.9 ticks become 2.
    const double value = std::trunc(seconds * foundation::MediaTime::kEngineTimescale);
    return foundation::MediaTime::make(static_cast<int64_t>(value), foundation::MediaTime::kEngineTimescale);
}

void VESourceRender::setSource(const std::shared_ptr<VESource>& source)
{
    m_source = source;
    m_filtersManager = std::make_shared<VEFiltersManager>();
    // The new chain must get the size here: a later setRenderSize with the same size returns early
    // and would not reach it.
    m_filtersManager->setRenderSize(m_renderSize);
    m_filtersManager->setSource(source);
    reloadSource();
}

void VESourceRender::reloadSource()
{
    // Held to the end of the function, so the reader's creation and the filters' reload both
    // happen under the project's read lock.
    VERenderReadLock hold(m_source.get());
    // The factory leaves the status at 0; a scrubbing node sets it again with its flag.
    m_sourceReader = VESourceReader::sourceReaderForSource(m_source, m_renderSize, m_isPreview ? 1 : 0);
    if (m_sourceReader) {
        // A new reader starts without the values given to the one before it, so the node's stored
        // rate and fps are replayed. The clip time is not; the next setCurrentTime brings it.
        m_sourceReader->setRate(m_rate);
        m_sourceReader->setFps(m_fps);
    }
    if (m_filtersManager)
        m_filtersManager->reloadFilters();
}

void VESourceRender::updateSource()
{
    if (m_sourceReader)
        m_sourceReader->updateSource();
    if (m_filtersManager)
        m_filtersManager->updateFilters();
}

void VESourceRender::resetSource()
{
    if (m_sourceReader)
        m_sourceReader->resetSource();
    // Runs even without a reader, so the filter chain is brought up to date as well.
    updateSource();
}

void VESourceRender::freeSource()
{
    if (m_sourceReader)
        m_sourceReader->freeSource();
}

void VESourceRender::setCurrentTime(double time)
{
    time = std::max(time, 0.0);
    if (m_source) {
        // This lock covers the reads of the clip and ends with the block, before the reader and
        // the filters are called. With a limit of 10 s, a time of 12 becomes 10; without a source
        // only the lower bound of 0 applies.
        VERenderReadLock hold(m_source.get());
        time = std::min(time, VESourceReader::timeLimitForSource(*m_source));
        // Kept beside the time so that requestFrame can form the timeline time without reading the
        // clip again.
        m_clipStart = m_source->startTime();
    }
    m_currentTime = time;
    if (m_sourceReader)
        m_sourceReader->setCurrentTime(time);
    if (m_filtersManager)
        m_filtersManager->setCurrentTime(time);
}

void VESourceRender::setRenderSize(const QSizeF& size)
{
    // With the default rounding mode 100.5 becomes 100 and 101.5 becomes 102. Rounding comes
    // before the comparison, so changes that vanish in it cause no work below.
    const QSizeF whole(std::nearbyint(size.width()), std::nearbyint(size.height()));
    if (whole == m_renderSize)
        return;
    m_renderSize = whole;
    if (m_sourceReader)
        m_sourceReader->setRenderSize(whole);
    if (m_filtersManager)
        m_filtersManager->setRenderSize(whole);
}

void VESourceRender::setFps(double fps)
{
    m_fps = fps;
    if (m_sourceReader)
        m_sourceReader->setFps(fps);
}

void VESourceRender::setRate(double rate)
{
    m_rate = rate;
    if (m_sourceReader)
        m_sourceReader->setRate(rate);
}

void VESourceRender::setIsPreview(bool preview)
{
    m_isPreview = preview;
    // Without a reader the flag is just remembered, and the next reloadSource applies it.
    if (m_sourceReader)
        m_sourceReader->setReaderStatus(preview ? VESourceReaderStatusReview : VESourceReaderStatusNormal);
}

double VESourceRender::startTime() const
{
    return m_source ? m_source->startTime() : 0;
}

bool VESourceRender::isUnreadable() const
{
    return m_sourceReader && m_sourceReader->isUnreadable();
}

bool VESourceRender::isMissingFile() const
{
    return m_sourceReader && m_sourceReader->isMissingFile();
}

double VESourceRender::duration() const
{
    return m_source ? m_source->duration() : 0;
}

VEMetalImageOutputPtr VESourceRender::appendRenderPipelForTime(double time, const VEMetalImageOutputPtr& input)
{
    // The time goes first, so the reader and the filters already hold it when the chain is built.
    setCurrentTime(time);
    return appendRenderPipelForInput(input);
}

VEMetalImageOutputPtr VESourceRender::appendRenderPipelForInput(const VEMetalImageOutputPtr& input)
{
    m_input = input;
    // Starting from the input lets a clip with no source or no visible picture pass the picture
    // from below through unchanged.
    m_output = input;
    m_wiredPicture.reset();
    if (!m_source || !m_filtersManager)
        return m_output;
    VERenderReadLock hold(m_source.get());
    // A filter clip works on the input itself; with no input there is nothing to filter and the
    // output is null.
    if (m_source->sourceType() == VESourceTypeFilter) {
        m_output = input ? m_filtersManager->appendRenderPipelForInput(input) : nullptr;
        return m_output;
    }
    if (m_sourceReader && m_sourceReader->isVisiable()) {
        const std::shared_ptr<VEMetalImageInput> picture = m_sourceReader->localInput();
        // The reader's own output node, if it has one, is the head of the chain; otherwise the raw
        // picture source is.
        VEMetalImageOutputPtr head = m_sourceReader->localOutput();
        if (!head)
            head = picture;
        m_wiredPicture = picture;
        // The turn the reader learnt from its media goes to the crop node
        // here, on the thread that builds the chain, never from the thread
        // that delivers a picture while a chain is being built.
        m_filtersManager->setOrientation(m_sourceReader->orientation());
        m_output = m_filtersManager->appendRenderPipelForInput(head);
        // Asked for after the build, so the size reported to the reader belongs to the chain just
        // made.
        m_sourceReader->setShownSize(m_filtersManager->shownPictureSize());
    }
    return m_output;
}

void VESourceRender::requestFrame(Mode mode, const VEMetalImageHander& complention)
{
    // A request dropped here or just below never calls the callback, so a caller must not count on
    // one answer per request.
    if (!m_source || !m_sourceReader || m_source->sourceType() == VESourceTypeFilter || !m_sourceReader->isVisiable())
        return;
    // Playback may ask before any picture source exists; scrubbing and export need one already in
    // place.
    if (mode != Mode::Play && !m_sourceReader->localInput())
        return;
    // A weak pointer, so a pending request does not keep the node alive.
    std::weak_ptr<VESourceRender> weak = weak_from_this();
    // Fixed when the request is made, so a later setCurrentTime cannot change this frame's stamp:
    // 2.5 s into a clip starting at 10 s gives 12.5 s.
    const double seconds = m_currentTime + m_clipStart;
    auto pushed = [weak, seconds, complention](const std::shared_ptr<VEMetalImageInput>& input,
                                               const VEMetalImageOutputPtr&) {
        auto self = weak.lock();
        if (!self || !input)
            return;
        // The picture alone is pushed; the chain behind it was wired earlier by
        // appendRenderPipelForInput.
        input->processImageAtTime(frameTime(seconds), complention);
    };
    switch (mode) {
    case Mode::Play:
        m_sourceReader->updateWithComplention(pushed);
        break;
    case Mode::Review:
        m_sourceReader->updateReviewWithComplention(pushed);
        break;
    case Mode::Encoder:
        m_sourceReader->updateEncoderWithComplention(pushed);
        break;
    }
}

void VESourceRender::renderWithComplention(const VEMetalImageHander& complention)
{
    requestFrame(Mode::Play, complention);
}

void VESourceRender::previewWithComplention(const VEMetalImageHander& complention)
{
    requestFrame(Mode::Review, complention);
}

void VESourceRender::encoderWithComplention(const VEMetalImageHander& complention)
{
    requestFrame(Mode::Encoder, complention);
}

// ---- Animated previews --------------------------------------------------------------

std::shared_ptr<VESourceAnimationRender> VESourceAnimationRender::renderForSource(
    const std::shared_ptr<VESource>& source, const QSizeF& renderSize)
{
    if (!source)
        return nullptr;
    // The factory is repeated because the node must be of this type for its own
    // renderWithComplention to run.
    auto node = std::make_shared<VESourceAnimationRender>();
    node->setRenderSize(renderSize);
    node->setSource(source);
    return node;
}

std::shared_ptr<VESourceAnimationRender> VESourceAnimationRender::renderForSource(
    const std::shared_ptr<VESource>& source, const QSizeF& renderSize, bool preview)
{
    if (!source)
        return nullptr;
    auto node = std::make_shared<VESourceAnimationRender>();
    node->m_isPreview = preview;
    node->setRenderSize(renderSize);
    node->setSource(source);
    return node;
}

void VESourceAnimationRender::renderWithComplention(const VEMetalImageHander& complention)
{
    if (!m_source || !m_sourceReader)
        return;
    std::weak_ptr<VESourceRender> weak = weak_from_this();
    const double seconds = m_currentTime;
    m_sourceReader->updateWithComplention(
        [weak, seconds, complention](const std::shared_ptr<VEMetalImageInput>& input,
                                     const VEMetalImageOutputPtr& output) {
            auto self = weak.lock();
            if (!self || !input)
                return;
            // The chain must be attached before the picture is processed, or the frame would not
            // pass through it. The reader's output node is preferred as its start, with the
            // picture itself as the fallback.
            self->appendRenderPipelForInput(output ? output : VEMetalImageOutputPtr(input));
            // The preview clip's time starts at 0, whatever its start.
            input->processImageAtTime(frameTime(seconds), complention);
        });
}
