#pragma once
// The base of every GPU filter node of the frame graph. A node holds up to
// three input textures (indices 0, 1, 2), runs one GPU pass over them into a
// pooled output texture, hands that texture to its targets at the index each
// was added with, and lets every auto-rendering target render in turn, so one
// frame flows down a chain or tree of nodes within one call. A plain node runs
// a compute kernel named in the shader library; nodes that draw or run several
// passes override the render and reuse the shared commit steps.
//
// Make nodes with VEMetalImageOutput::create<Kind>(), which answers none when
// the node's shader function is missing from the library.
//
// Locking: each node's own (re-entrant) lock guards its target lists, inputs,
// check switches and the whole render, including the renders of its
// auto-rendering targets, so locks are taken in graph order; the pool's lock
// is taken inside node locks, never the reverse.

#include "VEMetalImageTargetNode.h"

namespace gpu {
class ComputeCommandEncoder;
}

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

class VEMetalImageOutput : public VEMetalImageTargetNode {
public:
    VEMetalImageOutput() : VEMetalImageTargetNode(VEMetalImageTargets::SharedLocation::Kept, true) {}
    ~VEMetalImageOutput() override;
    VEMetalImageOutput(const VEMetalImageOutput&) = delete;
    VEMetalImageOutput& operator=(const VEMetalImageOutput&) = delete;

    // Makes a node of the kind and runs its `init`; none when that fails.
    template <class T, class... Args>
    static std::shared_ptr<T> create(Args&&... args)
    {
        std::shared_ptr<T> node(new T(std::forward<Args>(args)...));
        if (!node->init())
            return nullptr;
        return node;
    }

    // Target lists, texture source defaults, the node's queue, library and
    // sampler, then the pipeline (`loadRPS`, else `loadCPS`); false when
    // neither pipeline could be made.
    virtual bool init();

    // VEMetalImageOutputProtocal
    using VEMetalImageTargetNode::addTarget;
    void addTarget(const VEMetalImageOutputPtr& target, int64_t textureLocation) override;
    int64_t nextAvailableTextureIndex() override;
    void setInputTexture(const gpu::TexturePtr& texture, uint64_t index,
                         VEMetalImageOutputProtocal* previousTarget) override;
    void clearTextureAtIndex(uint64_t index) override;
    void clearAllTextures() override;
    void disableFirstFrameCheck() override;
    void enableFirstFrameCheck() override;
    void disableSecondFrameCheck() override;
    void enableSecondFrameCheck() override;
    void disableThirdFrameCheck() override;
    void enableThirdFrameCheck() override;
    bool canRenderOneInputForTextureIndex(uint64_t index) override;
    bool canRenderTwoInputForTextureIndex(uint64_t index) override;
    bool canRenderThreeInputForTextureIndex(uint64_t index) override;
    void processImageWithHander(const VEMetalImageHander& hander) override;
    void processImageAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander) override;
    void renderToTextureAtTime(const foundation::MediaTime& time, uint64_t textureIndex,
                               const VEMetalImageHander& hander) override;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;
    gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                 const VEMetalImageHander& hander) override;
    gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                 const gpu::TexturePtr& outputTexture,
                                                 const VEMetalImageHander& hander) override;
    void updateOutputSize(const QSizeF& size) override;
    void createBlankTextureWithOutputSize(const QSizeF& size) override;
    bool loadRPS() override;
    bool loadCPS() override;
    QByteArray data() override;
    std::shared_ptr<media::PixelBuffer> pixbuffer() override;
    QImage image() override;
    QImage imageWithTexture(const gpu::TexturePtr& texture) override;
    QImage imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect) override;
    QByteArray yData() override { return {}; }
    QByteArray uData() override { return {}; }
    QByteArray vData() override { return {}; }
    gpu::TexturePtr outputTexture() override;
    QSizeF outputSize() override;
    bool needMipmapped() override { return false; }
    gpu::TexturePtr inputTexture1() override;
    gpu::TexturePtr inputTexture2() override;
    gpu::TexturePtr inputTexture3() override;
    gpu::RenderPipelineStatePtr rps() override { return rps_; }
    gpu::ComputePipelineStatePtr cps() override { return cps_; }
    gpu::SamplerStatePtr sampler() override { return sampler_; }
    bool autoSize() override;
    void setAutoSize(bool autoSize) override;

    // Outside the protocol.
    // The buffer the pass that drew the input at `index` writes its drawn area
    // into (a TavloDrawnArea, see gpu::RenderPassColorAttachment), handed
    // over with the texture by a node that knows it; setting the texture
    // forgets it.
    void setInputDrawnArea(uint64_t index, const gpu::BufferPtr& area);
    // Marks the input at `index` as a pooled texture nothing else reads once
    // this node has: its producer drew it for this node alone and keeps no
    // hold on it, so the node may write its own output into it. Setting the
    // texture forgets it.
    void setInputHandedOver(uint64_t index);
    // Marks the input at `index` as a picture whose pixels stay as they are
    // while this number stays: its source gives each picture it loads into
    // a texture of its own, written once, a number never given before, and
    // none (0) to any other (see VEMetalImageInput::contentsStamp). Setting
    // the texture forgets it.
    void setInputContentsStamp(uint64_t index, uint64_t stamp);
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      const VEMetalImageHander& hander);
    void renderToTextureAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander);
    void commitWithBuffer(const gpu::CommandBufferPtr& buffer, const std::shared_ptr<void>& encoder,
                          const gpu::TexturePtr& outputTexture, const VEMetalImageHander& hander);
    void appendCompletedBuffer(const gpu::CommandBufferPtr& buffer, const std::shared_ptr<void>& encoder,
                               const gpu::TexturePtr& outputTexture, const VEMetalImageHander& hander);
    virtual void updateTextureToRender();
    void clearRenderCache();
    virtual void updateParams() {}
    virtual void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture);
    void setPTexture1(const gpu::TexturePtr& texture);
    void setPTexture2(const gpu::TexturePtr& texture);
    void setPTexture3(const gpu::TexturePtr& texture);
    gpu::TexturePtr pTexture1();
    gpu::TexturePtr pTexture2();
    gpu::TexturePtr pTexture3();
    gpu::DevicePtr sharedDevice();
    static bool isVisiable(const QSizeF& size);

    void setOutputTexture(const gpu::TexturePtr& texture);
    void setCps(const gpu::ComputePipelineStatePtr& cps) { cps_ = cps; }
    void setRps(const gpu::RenderPipelineStatePtr& rps) { rps_ = rps; }
    bool isSyncCommit() const { return isSyncCommit_; }
    void setIsSyncCommit(bool sync) { isSyncCommit_ = sync; }
    QRectF previewRect();
    void setPreviewRect(const QRectF& rect);
    int64_t renderIndex() const { return renderIndex_; }
    virtual void setRenderIndex(int64_t index) { renderIndex_ = index; }
    std::vector<VEMetalImageOutputPtr> pTargets();
    std::vector<int64_t> pTargetTextureIndices();
    gpu::CommandQueuePtr commandQueue() const { return commandQueue_; }
    gpu::LibraryPtr defaultLibrary() const { return defaultLibrary_; }

    // Arrival and check flags, readable for the chain builders and tests.
    bool hasSetFirstTexture() const { return hasSetFirstTexture_; }
    bool hasSetSecondTexture() const { return hasSetSecondTexture_; }
    bool hasReceivedFirstFrame() const { return hasReceivedFirstFrame_; }
    bool hasReceivedSecondFrame() const { return hasReceivedSecondFrame_; }
    bool hasReceivedThirdFrame() const { return hasReceivedThirdFrame_; }
    bool firstFrameCheckDisabled() const { return firstFrameCheckDisabled_; }
    bool secondFrameCheckDisabled() const { return secondFrameCheckDisabled_; }
    bool thirdFrameCheckDisabled() const { return thirdFrameCheckDisabled_; }
    // True while a frame of this node is in flight on the GPU.
    bool isFrameInFlight();

    // Class operations: the warm-up that compiles the listed kernels ahead of
    // the first frame (progress: one-based position, count, kernel name).
    static void metalLibLoadingProgress(const std::function<void(int position, int count, const QString& name)>& progress,
                                        const std::function<void(bool finished)>& complention);
    static void initialize1();
    // Builds the pipeline of the kernel on a global queue and discards it, so
    // the first frame that needs it does not wait.
    static void warmUpKernel(const QString& kernelName);

protected:
    std::recursive_mutex& nodeLock() const { return mutex_; }
    // The compute pipeline of a kernel of `defaultLibrary`, stored as `cps`;
    // with `logError` a missing kernel is written to the log.
    bool makeComputePipeline(const QString& kernelName, bool logError = false);
    bool makeComputePipelineFromLibrary(const gpu::LibraryPtr& library, const QString& kernelName, bool logError);
    // A buffer of the shared device, made once by the node's parameter upload.
    gpu::BufferPtr newBuffer(size_t length);
    template <class T>
    static void write(const gpu::BufferPtr& buffer, size_t offset, const T& value)
    {
        if (buffer && offset + sizeof(T) <= bufferLength(buffer))
            std::memcpy(static_cast<uint8_t*>(bufferContents(buffer)) + offset, &value, sizeof(T));
    }
    static size_t bufferLength(const gpu::BufferPtr& buffer);
    static void* bufferContents(const gpu::BufferPtr& buffer);
    // Makes the buffer when missing and writes one value at offset 0.
    template <class T>
    void upload(gpu::BufferPtr& buffer, const T& value, size_t length = sizeof(T))
    {
        if (!buffer)
            buffer = newBuffer(length);
        write(buffer, 0, value);
    }

    // The location a new or re-indexed target takes; the background-blur node
    // moves its transition targets to 2 or 3.
    virtual int64_t adjustedLocationForTarget(const VEMetalImageOutputPtr& target, int64_t location);
    // Parameter fields are set by the chain builders and read inside the
    // render; both sides go through the node's lock.
    template <class T>
    void setLocked(T& field, const T& value)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        field = value;
    }
    template <class T>
    T getLocked(const T& field) const
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return field;
    }
    // The size the render checks and fetches its output texture at.
    virtual QSizeF renderOutputSize() { return outputSize_; }
    // Whether the snapshot holds what the pass needs (the base: a non-empty first input).
    virtual bool hasUsableInputs();
    // The latched input the node's pass would copy unchanged, or none: a
    // node kind answers it when its parameters make the pass a plain copy.
    // The base answers none.
    virtual gpu::TexturePtr inputPassedOn() { return nullptr; }
    // inputPassedOn when the targets can take it instead of a copy: a BGRA
    // picture of the output's size, not mipmapped, and a target that renders
    // it (an end node keeps its pass, which makes the picture readable).
    gpu::TexturePtr forwardableInput();
    // Hands the latched texture on to the targets as the node's output: no
    // pass, no texture of its own, nothing in flight; the targets wait for
    // what the picture's own passes signal.
    gpu::Fences passInputOn(const gpu::TexturePtr& texture, const foundation::MediaTime& time,
                            const gpu::Fences& fences, const gpu::Fences& extraWaits,
                            const VEMetalImageHander& hander);
    // Steps of the compute render after the input check: snapshot, pass,
    // commit, informing the targets, the final unlock.
    // With `sharedCommit` the pass is committed through commitWithBuffer
    // (the multi-input nodes); otherwise an end node adds a blit pass that
    // makes its output visible to the CPU.
    gpu::Fences renderComputePass(const foundation::MediaTime& time, const gpu::Fences& fences,
                                  const VEMetalImageHander& hander, const gpu::Fences& extraWaits = {},
                                  bool sharedCommit = false);
    // The pipeline the compute pass runs (the base: its own). Its kernel's
    // flags decide whether the pooled output is cleared before the pass.
    virtual gpu::ComputePipelineStatePtr passPipeline() { return cps_; }
    // Encodes the node's compute pass into the encoder; the base binds, dispatches over the texture and ends.
    virtual void encodeComputePass(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture);
    void dispatchOver(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture);
    // Work a node adds to its output after the compute pass, on the buffer
    // that completes the frame (the node base adds none).
    virtual void encodeAfterPass(const gpu::CommandBufferPtr&, const gpu::TexturePtr&) {}
    void logRenderFailure();
    bool anyTargetAutoRenders();
    // The frame check over the first `count` inputs (2 or 3).
    bool canRenderInputs(uint64_t index, int count);
    // The render of a node of `count` inputs: an input that does not complete
    // its frame keeps its fences (each once) in inputFences_ and renders
    // nothing; the one that completes it renders with all of them.
    gpu::Fences renderWhenInputsArrive(int count, const foundation::MediaTime& time, const gpu::Fences& fences,
                                       uint64_t textureIndex, const VEMetalImageHander& hander);
    // Sets the output size as updateOutputSize does, without telling the targets.
    void setOutputSizeOnly(const QSizeF& size) { outputSize_ = size; }
    static QSizeF roundedOutputSize(const QSizeF& size);
    // The drawn area of the snapshot's input at `index` (0 to 2), or none.
    gpu::BufferPtr pInputDrawnArea(uint64_t index) const { return pInputDrawnAreas_[std::min<uint64_t>(index, 2)]; }
    // Set by a node around informing its targets of an output whose pass
    // writes its drawn area there.
    gpu::BufferPtr outputDrawnArea_;
    // Whether the snapshot's input at `index` was handed over (see setInputHandedOver).
    bool pInputHandedOver(uint64_t index) const { return pInputHandedOver_[std::min<uint64_t>(index, 2)]; }
    // Whether the node's compute pass writes a texture of its own that it
    // keeps no hold on and hands to its targets only (no handler reads it
    // while a target renders): such an output goes to a lone target as
    // handed over. The base answers no; the kinds that know it answer yes.
    virtual bool handsOutputOver() { return false; }
    // A handed-over input the node's pass writes its output into instead of a
    // pooled texture of its own, or none (the base: none).
    virtual gpu::TexturePtr outputInPlace() { return nullptr; }
    // Whether the picture is one a kernel reads pixel for pixel: BGRA, one
    // sample, 2D, one level, at the output's size (no resampling, which
    // reads neighbours).
    bool isPixelForPixel(const gpu::TexturePtr& texture);
    // The first input, when the pass may write its output into it: handed
    // over, a counted pool texture it may write, read pixel for pixel.
    // Whether the kernel reads only the pixel it writes is the node's to know.
    gpu::TexturePtr handedOverInputToWrite();
    // handedOverInputToWrite for a pass that writes every pixel of its
    // output from that same pixel of the input (the colour nodes).
    gpu::TexturePtr pixelwiseOutputInPlace();
    // Set around informing the targets of an output that may be handed over.
    bool outputHandedOver_ = false;
    // The contents stamp of the snapshot's input at `index`, 0 when it has none.
    uint64_t pInputContentsStamp(uint64_t index) const { return pInputContentsStamps_[std::min<uint64_t>(index, 2)]; }
    // Set around informing the targets of an output that carries a contents stamp.
    uint64_t outputContentsStamp_ = 0;

    // Fields, in the order the node base declares them.
    bool hasSetFirstTexture_ = false;
    bool hasReceivedFirstFrame_ = false;
    bool hasSetSecondTexture_ = false;
    bool hasReceivedSecondFrame_ = false;
    bool hasReceivedThirdFrame_ = false;
    bool firstFrameCheckDisabled_ = false;
    bool secondFrameCheckDisabled_ = false;
    bool thirdFrameCheckDisabled_ = false;
    bool pHasReceivedFirstFrame_ = false;
    bool pHasReceivedSecondFrame_ = false;
    bool pHasReceivedThirdFrame_ = false;
    bool pFirstFrameCheckDisabled_ = false;
    bool pSecondFrameCheckDisabled_ = false;
    bool pThirdFrameCheckDisabled_ = false;
    bool autoSize_ = true;
    bool isSyncCommit_ = false;
    gpu::TexturePtr outputTexture_;
    gpu::TexturePtr inputTexture1_;
    gpu::TexturePtr inputTexture2_;
    gpu::TexturePtr inputTexture3_;
    gpu::RenderPipelineStatePtr rps_;
    gpu::ComputePipelineStatePtr cps_;
    gpu::CommandQueuePtr commandQueue_;
    gpu::LibraryPtr defaultLibrary_;
    gpu::SamplerStatePtr sampler_;
    gpu::Fences inputFences_;  // of the multi-input nodes, see renderWhenInputsArrive
    int64_t renderIndex_ = 0;
    gpu::TexturePtr pTexture1_;
    gpu::TexturePtr pTexture2_;
    gpu::TexturePtr pTexture3_;
    std::vector<VEMetalImageOutputPtr> pTargets_;
    std::vector<int64_t> pTargetTextureIndices_;
    QSizeF outputSize_ = QSizeF(0, 0);
    QRectF previewRect_ = QRectF(0, 0, 1, 1);

private:
    std::array<gpu::BufferPtr, 3> inputDrawnAreas_;
    std::array<gpu::BufferPtr, 3> pInputDrawnAreas_;
    std::array<bool, 3> inputHandedOver_{};
    std::array<bool, 3> pInputHandedOver_{};
    std::array<uint64_t, 3> inputContentsStamps_{};
    std::array<uint64_t, 3> pInputContentsStamps_{};
    void loadMTKData();
};
