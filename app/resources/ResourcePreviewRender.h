#pragma once
// The live previews of the text and animation tiles: one free-standing clip
// rendered by the engine at the times the tile's clock asks for, on the
// serial queue "ResourcePreview"; finished pictures come back on the main
// queue. A tick that arrives while a frame is still being made is skipped,
// and nothing arrives after the preview is dropped.

#include <QImage>
#include <QSizeF>

#include <atomic>
#include <functional>
#include <memory>

class VESource;
class VESourceAnimationRender;

class ResourcePreviewRender {
public:
    using FrameHandler = std::function<void(const QImage& frame)>;

    ResourcePreviewRender(const std::shared_ptr<VESource>& source, const QSizeF& renderSize);
    ~ResourcePreviewRender();
    ResourcePreviewRender(const ResourcePreviewRender&) = delete;
    ResourcePreviewRender& operator=(const ResourcePreviewRender&) = delete;

    // Renders the clip at `time` seconds; `frame` runs on the main queue.
    void renderAt(double time, FrameHandler frame);
    // Waits until the queued frames are made (tests).
    static void waitForFrames();

private:
    struct State {
        std::shared_ptr<VESourceAnimationRender> render;
        std::atomic<bool> busy{false};
        std::atomic<bool> alive{true};
    };
    std::shared_ptr<State> state_;
};
