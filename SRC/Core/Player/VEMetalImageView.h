#pragma once
// The on-screen end of the frame graph: a widget that any node can list as a
// target at location 0. When the node upstream pushes a texture, the view
// draws it as one textured quad, fitted by the content mode, into its
// drawable (1.7 times the widget's size) and shows it. It draws only when a
// frame is pushed or when it is laid out again, at most one draw in flight
// (requests meanwhile are dropped), and gives snapshots of the last frame.
//
// Draws are encoded on the main thread: a request from another thread is
// queued on the main queue. Completion callbacks run on the GPU's
// completion thread.
//
// The view is shared by the nodes that list it, so it is owned by its
// shared pointer (made with initWithFrame); a parent widget that holds it
// must release it (setParent(nullptr)) before the parent goes away.

#include "Core/Metal/VEMetalImageTargetNode.h"
#include "Core/Metal/VEMetalImageViewFrame.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <mutex>

class VEMetalImageView : public QWidget, public VEMetalImageTargetNode, public VEMetalImageViewFrame {
public:
    static std::shared_ptr<VEMetalImageView> initWithFrame(const QRectF& frame, QWidget* parent = nullptr);
    static std::shared_ptr<VEMetalImageView> initWithFrame(const QRectF& frame, const gpu::DevicePtr& device,
                                                           QWidget* parent = nullptr);
    ~VEMetalImageView() override;

    // Content modes: 0 (and above 12) stretch, 1 fit, 2 fill, 3 and 4
    // centre, 5 top, 6 bottom, 7 left, 8 right, 9 top left, 10 top right, 11
    // bottom left, 12 bottom right; the modes from 3 on do not scale.
    int64_t metalContentMode();
    void setMetalContentMode(int64_t mode);
    QColor bgColor();
    void setBgColor(const QColor& color);
    void setClearColor(double red, double green, double blue, double alpha);

    // The quad for a texture in a drawable: positions x from xa to xb and y
    // from ya to yb (y = −1 the top), texture coordinates u from ua to ub and
    // v from va to vb.
    struct Quad {
        float xa, xb, ya, yb, ua, ub, va, vb;
    };
    static Quad quadForContentMode(int64_t mode, const QSizeF& texture, const QSizeF& drawable);
    // The 128-byte vertex buffer of the quad (vertex 0 (xa, ya), 1 (xb, ya), 2 (xa, yb), 3 (xb, yb)).
    void updateParamsForTexture(const gpu::TexturePtr& texture);
    gpu::BufferPtr vertBuffer();

    QSize drawableSize();
    void setDrawableSize(const QSize& size);
    // The layout pass (run on every resize): the drawable at 1.7 times the
    // widget's size, the last frame handed in drawn again (after the draw in
    // flight, if there is one).
    void layoutDrawable();

    // Snapshots of the last texture handed in.
    QImage screenImage() { return image(); }
    QImage imageWithRect(const QRectF& rect);
    // Whether a draw is in flight.
    bool isDrawing();
    gpu::TexturePtr pTexture1();

    // VEMetalImageOutputProtocal
    void addTarget(const VEMetalImageOutputPtr&) override {}
    void addTarget(const VEMetalImageOutputPtr&, int64_t) override {}
    int64_t textureLocationForTarget(const VEMetalImageOutputPtr&) override { return -1; }
    void removeTarget(const VEMetalImageOutputPtr&) override {}
    void removeAllTargets() override {}
    int64_t nextAvailableTextureIndex() override { return 0; }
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
    void updateTextureToRender();
    void clearRenderCache();
    void setPTexture1(const gpu::TexturePtr& texture);
    void processImageWithHander(const VEMetalImageHander& hander) override;
    void processImageAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander) override;
    void renderToTextureAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander);
    void renderToTextureAtTime(const foundation::MediaTime& time, uint64_t textureIndex,
                               const VEMetalImageHander& hander) override;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      const VEMetalImageHander& hander);
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;
    gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime&, const gpu::Fences&,
                                                 const VEMetalImageHander&) override
    {
        return {};
    }
    gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime&, const gpu::Fences&,
                                                 const gpu::TexturePtr&, const VEMetalImageHander&) override
    {
        return {};
    }
    void updateOutputSize(const QSizeF& size) override;
    void createBlankTextureWithOutputSize(const QSizeF&) override {}
    bool loadRPS() override;
    bool loadCPS() override { return false; }
    // The drawable's pixels (BGRA), width × 4 bytes a row.
    QByteArray data() override;
    std::shared_ptr<media::PixelBuffer> pixbuffer() override { return nullptr; }
    QImage image() override;
    QImage imageWithTexture(const gpu::TexturePtr& texture) override;
    QImage imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect) override;
    QByteArray yData() override { return {}; }
    QByteArray uData() override { return {}; }
    QByteArray vData() override { return {}; }
    // The drawable's texture.
    gpu::TexturePtr outputTexture() override;
    // The widget's size.
    QSizeF outputSize() override;
    bool needMipmapped() override { return false; }
    gpu::TexturePtr inputTexture1() override;
    gpu::TexturePtr inputTexture2() override { return nullptr; }
    gpu::TexturePtr inputTexture3() override { return nullptr; }
    gpu::RenderPipelineStatePtr rps() override { return rps_; }
    gpu::ComputePipelineStatePtr cps() override { return nullptr; }
    gpu::SamplerStatePtr sampler() override { return sampler_; }
    bool autoSize() override { return false; }
    // The widget's size in points, which a project render fits the project into.
    QSizeF viewFrameSize() const override { return QSizeF(width(), height()); }
    void setAutoSize(bool) override {}
    gpu::DevicePtr device();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    VEMetalImageView(const QRectF& frame, gpu::DevicePtr device, QWidget* parent);
    void initMTLData();
    // Encodes and commits the draw of `texture` (one pool lock held for it); main thread, view locked.
    void draw(const gpu::TexturePtr& texture, const gpu::Fences& fences, const VEMetalImageHander& hander);
    void endDraw();
    // The last texture handed in, once the work that draws it has run.
    gpu::TexturePtr finishedInput();
    // The node rules of the two- and three-input checks.
    bool markReceived(uint64_t index, bool three);

    gpu::DevicePtr device_;
    gpu::TexturePtr inputTexture1_;
    gpu::TexturePtr pTexture1_;
    bool hasReceivedFirstFrame_ = false, hasReceivedSecondFrame_ = false, hasReceivedThirdFrame_ = false;
    bool pHasReceivedFirstFrame_ = false, pHasReceivedSecondFrame_ = false, pHasReceivedThirdFrame_ = false;
    bool firstFrameCheckDisabled_ = false, secondFrameCheckDisabled_ = false, thirdFrameCheckDisabled_ = false;
    bool pFirstFrameCheckDisabled_ = false, pSecondFrameCheckDisabled_ = false, pThirdFrameCheckDisabled_ = false;
    bool hasSetFirstTexture_ = false;
    // A layout pass came while a draw was in flight: the last frame is drawn again after it.
    bool relayoutPending_ = false;
    int64_t metalContentMode_ = 0;
    QColor bgColor_ = Qt::black;
    gpu::RenderPipelineStatePtr rps_;
    gpu::CommandQueuePtr commandQueue_;
    gpu::LibraryPtr defaultLibrary_;
    gpu::SamplerStatePtr sampler_;
    gpu::BufferPtr vertBuffer_;
    // Updated by the work that draws the texture last handed in.
    gpu::Fences inputFences_;
    QSizeF outputSize_;
    // Two drawables: one shown, one drawn into; they swap when a draw completes.
    QSize drawableSize_;
    gpu::TexturePtr drawables_[2];
    int shown_ = 0;
    bool presented_ = false;
    // Counts the presents; the widget-sized picture remembers the one it shows.
    uint64_t presentGeneration_ = 0;
    uint64_t screenGeneration_ = 0;
    QImage screen_;
    std::mutex presentMutex_;
};
