#pragma once
// The source end of every GPU chain. It holds one frame as textures, either
// one colour texture or the planes of a YUV frame, keeps a list of targets
// with a texture location each, and pushes the frame to them for a frame
// time. It speaks the node interface for its target bookkeeping but is not a
// node: no pipeline, no output texture, no GPU work, never a target.
//
// Frames come as an image (a file or a QImage), a pixel buffer (planes
// wrapped without copying; YUV formats become plane textures), the planes of
// a planar YUV frame as byte blocks, or RGBA bytes. A source holding YUV
// planes feeds a VEMetalImageYUV2RGBFilter at location 0 (Y at L, the first
// or interleaved chroma plane at L + 1, the second chroma plane or none at
// L + 2) and tells it the frame's range and matrix; every other target takes
// the colour texture.
//
// Threads: loads and pushes may come from any thread. Every load holds
// `dataAccess` for its whole run; a push takes the source's lock, then
// `dataAccess`, and gives `dataAccess` back from a task on the global queue
// after it returns, so a load issued right after a push waits until the
// push's targets have taken the frame.

#include "VEMetalImageTargetNode.h"
#include "VEYUVColorSpace.h"

#include <QString>

#include <mutex>
#include <vector>

namespace foundation {
class DispatchSemaphore;
}
class VEPixelBufferTextureCache;

class VEMetalImageInput : public VEMetalImageTargetNode {
public:
    ~VEMetalImageInput() override;
    VEMetalImageInput(const VEMetalImageInput&) = delete;
    VEMetalImageInput& operator=(const VEMetalImageInput&) = delete;

    // Creation: `init`, then the matching load.
    static std::shared_ptr<VEMetalImageInput> init();
    static std::shared_ptr<VEMetalImageInput> initWithPath(const QString& path);
    static std::shared_ptr<VEMetalImageInput> initWithImage(const QImage& image);
    static std::shared_ptr<VEMetalImageInput> initWithCGImage(const QImage& image) { return initWithImage(image); }
    static std::shared_ptr<VEMetalImageInput> initWithCVPixBuffer(const std::shared_ptr<media::PixelBuffer>& buffer);
    static std::shared_ptr<VEMetalImageInput> initWithTextureSize(const QSizeF& size, const QByteArray& yData,
                                                                  const QByteArray& uData, const QByteArray& vData,
                                                                  const VEYUVColorSpace& colorSpace = {});
    static std::shared_ptr<VEMetalImageInput> initWithTextureSize(const QSizeF& size, const QByteArray& rgbaData);
    // The class forms, the same factories.
    static std::shared_ptr<VEMetalImageInput> inputWithPath(const QString& path) { return initWithPath(path); }
    static std::shared_ptr<VEMetalImageInput> inputWithImage(const QImage& image) { return initWithImage(image); }
    static std::shared_ptr<VEMetalImageInput> inputWithCGImage(const QImage& image) { return initWithImage(image); }
    static std::shared_ptr<VEMetalImageInput> inputWithCVPixBuffer(const std::shared_ptr<media::PixelBuffer>& buffer)
    {
        return initWithCVPixBuffer(buffer);
    }
    static std::shared_ptr<VEMetalImageInput> inputWithTextureSize(const QSizeF& size, const QByteArray& yData,
                                                                   const QByteArray& uData, const QByteArray& vData)
    {
        return initWithTextureSize(size, yData, uData, vData);
    }

    // Loads; each replaces the current frame, and a load of nothing (a
    // missing file, a null image or buffer, blocks too short for the size)
    // leaves it as it was.
    void loadTextureWithImagePath(const QString& path);
    void loadTextureWithImage(const QImage& image);
    void loadTextureWithCGImage(const QImage& image) { loadTextureWithImage(image); }
    // Takes a ready texture as the colour frame.
    void loadImageTexture(const gpu::TexturePtr& texture);
    // The planes of a YUV buffer become plane textures over its memory, a
    // BGRA buffer the colour texture; the buffer stays held until the next
    // load. Loading the buffer already held changes nothing.
    void loadTextureWithCVPixBuffer(const std::shared_ptr<media::PixelBuffer>& buffer);
    // Planes of a w × h frame: Y of w × h samples; with V, U and V of
    // ⌈w/2⌉ × ⌈h/2⌉ samples each; without V, U interleaved Cb, Cr pairs of
    // that size. A Y block of 2 × w × h bytes means 16-bit samples (native
    // order) in every plane. Rows are packed. The planes' textures are made
    // over the arrays' own bytes (no copy) and keep a reference to them, so
    // writing to an array afterwards does not change a frame handed on; bytes
    // an array does not own (raw data) are copied.
    void loadTextureTextureSize(const QSizeF& size, const QByteArray& yData, const QByteArray& uData,
                                const QByteArray& vData, const VEYUVColorSpace& colorSpace = {});
    void updateTextureTextureSize(const QSizeF& size, const QByteArray& yData, const QByteArray& uData,
                                  const QByteArray& vData, const VEYUVColorSpace& colorSpace = {})
    {
        loadTextureTextureSize(size, yData, uData, vData, colorSpace);
    }
    // w × h RGBA pixels, w × 4 bytes a row.
    void loadTextureSize(const QSizeF& size, const QByteArray& rgbaData);
    void updateTextureSize(const QSizeF& size, const QByteArray& rgbaData) { loadTextureSize(size, rgbaData); }
    void flushMetalTextureCache();

    // Pure tests of a pixel-format code (a four-character code).
    static bool is8BitYUVForPixelFormat(uint32_t pixelFormat);
    static bool is16BitYUVForPixelFormat(uint32_t pixelFormat);

    // VEMetalImageOutputProtocal: target bookkeeping (VEMetalImageTargetNode's, one
    // target a location) and the push.
    using VEMetalImageTargetNode::addTarget;
    void addTarget(const VEMetalImageOutputPtr& target, int64_t textureLocation) override;
    int64_t nextAvailableTextureIndex() override { return 0; }
    void processImageWithHander(const VEMetalImageHander& hander) override;
    void processImageAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander) override;
    void renderToTextureAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander);
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      const VEMetalImageHander& hander);
    void renderToTextureAtTime(const foundation::MediaTime& time, uint64_t textureIndex,
                               const VEMetalImageHander& hander) override;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;
    // The push: hands the frame to every target, then renders the targets
    // that render automatically; answers the fences they answered.
    gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                 const VEMetalImageHander& hander) override;
    gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                 const gpu::TexturePtr& outputTexture,
                                                 const VEMetalImageHander& hander) override;

    // Read-back: none while the frame is YUV or before any load.
    QImage image() override;
    QImage imageWithTexture(const gpu::TexturePtr& texture) override;
    QImage imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect) override;
    // The colour texture's pixels as stored, width × 4 bytes a row.
    QByteArray data() override;

    // The stored size when both sides are non-zero, else the colour texture's size.
    QSizeF outputSize() override;
    void setOutputSize(const QSizeF& size);
    void updateOutputSize(const QSizeF& size) override { setOutputSize(size); }
    gpu::DevicePtr sharedDevice();

    gpu::TexturePtr imageTexture();
    // A number no other picture of the process has had, for a colour
    // picture loaded from an image: a texture of the source's own, written
    // once as it is made and never again, so a node that drew it once may
    // keep what it drew while the number stays. 0 for every other load (a
    // pixel buffer's memory, a texture from outside, planes or bytes
    // loaded into textures the next load writes again), which promises
    // nothing. The push hands it to the targets with the texture.
    uint64_t contentsStamp();
    gpu::TexturePtr yTexture();
    gpu::TexturePtr uTexture();
    gpu::TexturePtr vTexture();
    bool isYUVTexture();
    bool didInit();
    // The range and matrix the planes were loaded with (the matrix resolved for the frame's size).
    VEYUVColorSpace colorSpace();
    std::shared_ptr<media::PixelBuffer> yuvPixelBuffer();

    // The rest of the interface: a source is never a target and runs no pass.
    void setInputTexture(const gpu::TexturePtr&, uint64_t, VEMetalImageOutputProtocal*) override {}
    void clearTextureAtIndex(uint64_t) override {}
    void clearAllTextures() override {}
    void flush() {}
    void disableFirstFrameCheck() override {}
    void enableFirstFrameCheck() override {}
    void disableSecondFrameCheck() override {}
    void enableSecondFrameCheck() override {}
    void disableThirdFrameCheck() override {}
    void enableThirdFrameCheck() override {}
    bool canRenderOneInputForTextureIndex(uint64_t) override { return false; }
    bool canRenderTwoInputForTextureIndex(uint64_t) override { return false; }
    bool canRenderThreeInputForTextureIndex(uint64_t) override { return false; }
    void createBlankTextureWithOutputSize(const QSizeF&) override {}
    bool loadRPS() override { return true; }
    bool loadCPS() override { return true; }
    static gpu::TexturePtr emptyTexture() { return nullptr; }
    std::shared_ptr<media::PixelBuffer> pixbuffer() override { return nullptr; }
    QByteArray yData() override { return {}; }
    QByteArray uData() override { return {}; }
    QByteArray vData() override { return {}; }
    gpu::TexturePtr outputTexture() override { return nullptr; }
    bool needMipmapped() override { return false; }
    gpu::TexturePtr inputTexture1() override { return nullptr; }
    gpu::TexturePtr inputTexture2() override { return nullptr; }
    gpu::TexturePtr inputTexture3() override { return nullptr; }
    gpu::RenderPipelineStatePtr rps() override { return nullptr; }
    gpu::ComputePipelineStatePtr cps() override { return nullptr; }
    gpu::SamplerStatePtr sampler() override { return nullptr; }
    bool autoSize() override { return false; }
    void setAutoSize(bool) override {}

private:
    VEMetalImageInput();
    // The loads' bodies, run while `dataAccess` is held.
    void loadImageLocked(const QImage& image);
    void dropTextureCache();
    // A plane texture of the wanted kind, reusing `slot` when it already is one.
    static gpu::TexturePtr planeTexture(const gpu::TexturePtr& slot, gpu::PixelFormat format, uint32_t width,
                                        uint32_t height, uint32_t usage);

    std::shared_ptr<foundation::DispatchSemaphore> dataAccess_;
    gpu::TexturePtr imageTexture_;
    gpu::TexturePtr yTexture_;
    gpu::TexturePtr uTexture_;
    gpu::TexturePtr vTexture_;
    bool isYUVTexture_ = false;
    bool didInit_ = false;
    uint64_t contentsStamp_ = 0;
    QSizeF outputSize_ = QSizeF(0, 0);
    VEYUVColorSpace colorSpace_;
    std::shared_ptr<VEPixelBufferTextureCache> textureCache_;
    std::shared_ptr<media::PixelBuffer> yuvPixelBuffer_;
};
