/*
 * Hands camera frames to the main thread through a shared one-picture slot and a flag telling
 * whether a call is already queued.
 */
#include "recorders/devices/CameraFrameFeed.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/CameraStream.h"

#include <mutex>

struct CameraFrameFeed::State {
    std::mutex mutex;
    media::PixelBufferPtr latest;
    bool posted = false;
    bool alive = true; // read and cleared on the main thread only
    Shown shown;
};

CameraFrameFeed::CameraFrameFeed(media::CameraStream& stream, Shown shown)
    : m_stream(stream), m_state(std::make_shared<State>())
{
    m_state->shown = std::move(shown);
    // The handler and the queued call hold the shared state, not the feed, so either may outlive
    // the feed.
    m_handler = stream.addFrameHandler([state = m_state](const media::PixelBufferPtr& frame, double) {
        {
            std::lock_guard lock(state->mutex);
            state->latest = frame;
            // Three frames before the main thread runs make one call, which shows the third.
            if (state->posted)
                return;
            state->posted = true;
        }
        foundation::DispatchQueue::main()->async([state] {
            media::PixelBufferPtr latest;
            {
                std::lock_guard lock(state->mutex);
                latest = std::move(state->latest);
                // Cleared under the lock that takes the picture, so the next frame queues a new
                // call.
                state->posted = false;
            }
            if (state->alive && latest && state->shown)
                state->shown(latest);
        });
    });
}

CameraFrameFeed::~CameraFrameFeed()
{
    m_stream.removeFrameHandler(m_handler);
    m_state->alive = false;
    std::lock_guard lock(m_state->mutex);
    // Frees the kept picture now, even if a queued call still holds the state.
    m_state->latest.reset();
}
