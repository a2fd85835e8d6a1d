/*
 * Renders single frames of a clip on one shared serial queue. The constructor, renderAt and the
 * destructor each queue a block there, so the engine object in State is created, used and released
 * in that order without a lock. The blocks hold State, not the preview, which may be gone when
 * they run.
 */
#include "resources/ResourcePreviewRender.h"

#include "Core/Metal/VEImageTexture.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VESourceRender.h"
#include "platform/foundation/DispatchQueue.h"

namespace {

std::shared_ptr<foundation::DispatchQueue> previewQueue()
{
    static auto queue = foundation::DispatchQueue::serial(QStringLiteral("ResourcePreview"));
    return queue;
}

} // namespace

ResourcePreviewRender::ResourcePreviewRender(const std::shared_ptr<VESource>& source, const QSizeF& renderSize)
    : state_(std::make_shared<State>())
{
    auto state = state_;
    previewQueue()->async([state, source, renderSize] {
        state->render = VESourceAnimationRender::renderForSource(source, renderSize, true);
        if (state->render) {
            state->render->setFps(30);
            state->render->setRate(1);
        }
    });
}

ResourcePreviewRender::~ResourcePreviewRender()
{
    // Set at once, ahead of the queued cleanup, so that frames still under way are dropped.
    state_->alive = false;
    auto state = state_;
    previewQueue()->async([state] {
        if (state->render)
            state->render->freeSource();
        state->render.reset();
    });
}

void ResourcePreviewRender::renderAt(double time, FrameHandler frame)
{
    // Tests and claims the slot in one step; until it is cleared, later ticks are skipped.
    if (state_->busy.exchange(true))
        return;
    auto state = state_;
    previewQueue()->async([state, time, frame] {
        if (!state->render || !state->alive) {
            state->busy = false;
            return;
        }
        // Seeks relative to the clip's start: with a startTime of 2, a time of 5 gives 3.
        state->render->setCurrentTime(time - state->render->startTime());
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        state->render->renderWithComplention([state, frame, delivered](const VEMetalImageOutputPtr&,
                                                                       const gpu::TexturePtr& texture) {
            // A repeated completion must not clear busy for a later frame.
            if (delivered->exchange(true))
                return;
            const QImage image = texture ? VEImageTexture::imageWithTexture(texture) : QImage();
            state->busy = false;
            foundation::DispatchQueue::main()->async([state, frame, image] {
                if (state->alive && frame)
                    frame(image);
            });
        });
    });
}

void ResourcePreviewRender::waitForFrames()
{
    previewQueue()->sync([] {});
}
