#pragma once
// The interface every node of the frame graph speaks: the filter nodes, the
// graph's texture sources and its on-screen end. A node feeds its targets at
// texture indices, collects its inputs per frame, renders when the inputs it
// waits for have arrived, and hands a completion handler down the chain.

#include "platform/foundation/MediaTime.h"
#include "platform/gpu/GPUTypes.h"

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

// Named only: the sources that draw or read pictures include these.
class QByteArray;
class QImage;

namespace media {
class PixelBuffer;
}

class VEMetalImageOutputProtocal;
using VEMetalImageOutputPtr = std::shared_ptr<VEMetalImageOutputProtocal>;

// Called once per frame by the node that ends the chain, with that node and
// its output texture, when the node's GPU work has completed.
using VEMetalImageHander = std::function<void(const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture)>;

class VEMetalImageOutputProtocal : public std::enable_shared_from_this<VEMetalImageOutputProtocal> {
public:
    virtual ~VEMetalImageOutputProtocal() = default;

    virtual void addTarget(const VEMetalImageOutputPtr& target) = 0;
    virtual void addTarget(const VEMetalImageOutputPtr& target, int64_t textureLocation) = 0;
    virtual int64_t textureLocationForTarget(const VEMetalImageOutputPtr& target) = 0;
    virtual void removeTarget(const VEMetalImageOutputPtr& target) = 0;
    virtual void removeAllTargets() = 0;
    virtual int64_t nextAvailableTextureIndex() = 0;

    virtual void setInputTexture(const gpu::TexturePtr& texture, uint64_t index,
                                 VEMetalImageOutputProtocal* previousTarget) = 0;
    virtual void clearTextureAtIndex(uint64_t index) = 0;
    virtual void clearAllTextures() = 0;

    virtual void disableFirstFrameCheck() = 0;
    virtual void enableFirstFrameCheck() = 0;
    virtual void disableSecondFrameCheck() = 0;
    virtual void enableSecondFrameCheck() = 0;
    virtual void disableThirdFrameCheck() = 0;
    virtual void enableThirdFrameCheck() = 0;
    virtual bool canRenderOneInputForTextureIndex(uint64_t index) = 0;
    virtual bool canRenderTwoInputForTextureIndex(uint64_t index) = 0;
    virtual bool canRenderThreeInputForTextureIndex(uint64_t index) = 0;

    virtual void processImageWithHander(const VEMetalImageHander& hander) = 0;
    virtual void processImageAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander) = 0;
    // renderToTextureAtTime:textureIndex:hander:
    virtual void renderToTextureAtTime(const foundation::MediaTime& time, uint64_t textureIndex,
                                       const VEMetalImageHander& hander) = 0;
    // renderToTextureAtTime:fences:textureIndex:hander:
    virtual gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                              uint64_t textureIndex, const VEMetalImageHander& hander) = 0;
    virtual gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                         const VEMetalImageHander& hander) = 0;
    virtual gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                         const gpu::TexturePtr& outputTexture,
                                                         const VEMetalImageHander& hander) = 0;
    virtual void updateOutputSize(const QSizeF& size) = 0;
    virtual void createBlankTextureWithOutputSize(const QSizeF& size) = 0;
    virtual bool loadRPS() = 0;
    virtual bool loadCPS() = 0;

    virtual QByteArray data() = 0;
    virtual std::shared_ptr<media::PixelBuffer> pixbuffer() = 0;
    virtual QImage image() = 0;
    virtual QImage imageWithTexture(const gpu::TexturePtr& texture) = 0;
    virtual QImage imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect) = 0;
    virtual QByteArray yData() = 0;
    virtual QByteArray uData() = 0;
    virtual QByteArray vData() = 0;

    virtual gpu::TexturePtr outputTexture() = 0;
    virtual QSizeF outputSize() = 0;
    virtual bool needMipmapped() = 0;
    virtual gpu::TexturePtr inputTexture1() = 0;
    virtual gpu::TexturePtr inputTexture2() = 0;
    virtual gpu::TexturePtr inputTexture3() = 0;
    virtual gpu::RenderPipelineStatePtr rps() = 0;
    virtual gpu::ComputePipelineStatePtr cps() = 0;
    virtual gpu::SamplerStatePtr sampler() = 0;
    virtual bool autoRender() = 0;
    virtual void setAutoRender(bool autoRender) = 0;
    virtual gpu::Fences waitFences() = 0;
    virtual void setWaitFences(const gpu::Fences& fences) = 0;
    virtual bool autoSize() = 0;
    virtual void setAutoSize(bool autoSize) = 0;

    // YES for the transition node, which takes the blurred backgrounds of its
    // two clips at texture locations 2 and 3.
    virtual bool isTransitionFilter() const { return false; }
};
