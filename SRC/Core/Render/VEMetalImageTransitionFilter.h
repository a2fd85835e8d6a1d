#pragma once
// The node every picture of a track passes through: the outgoing clip's
// picture at input 0, the incoming one at input 1, drawn as the transition
// of `transitionType` at progress `aspect` (0 shows the outgoing picture, 1
// the incoming one). Type 0 shows input 0 unchanged. Each side has its own
// placement in output units, background colour and opacity; types 47 to 49
// dissolve through a mask picture of the engine's resource bundle. Outside
// a transition the first picture is handed on as it is, without a pass,
// when nothing would change it.
//
// Kernel "MetalImageTransitionFilter": output at texture 0, inputs at 1 to 3,
// the optional mask at 4, the type's mask at 5, the 80-byte parameter block
// at buffer 0 (see updateParams).

#include "Core/Metal/VEMetalImageOutput.h"

#include <QColor>
#include <QImage>
#include <QPointF>

class VEMetalImageTransitionFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // The owner sets the size; a source never resizes this node.
    bool autoSize() override { return false; }
    bool isTransitionFilter() const override { return true; }
    // 0 until the first input has been set, then 1.
    int64_t nextAvailableTextureIndex() override;

    int32_t transitionType() { return getLocked(transitionType_); }
    // Nothing for the current type; types 47 to 49 load their mask picture,
    // every other type drops it.
    void setTransitionType(int32_t type);
    double aspect() { return getLocked(aspect_); }
    // Clamped to 0...1.
    void setAspect(double aspect);
    QImage maskImage() { return getLocked(maskImage_); }
    void setMaskImage(const QImage& image);
    gpu::TexturePtr transitionMaskTexture() { return getLocked(transitionMaskTexture_); }

    QPointF firstImageCenter() { return getLocked(firstImageCenter_); }
    void setFirstImageCenter(const QPointF& center) { setLocked(firstImageCenter_, center); }
    QSizeF firstImageSize() { return getLocked(firstImageSize_); }
    void setFirstImageSize(const QSizeF& size) { setLocked(firstImageSize_, size); }
    // An invalid colour is no colour.
    QColor firstColor() { return getLocked(firstColor_); }
    void setFirstColor(const QColor& color) { setLocked(firstColor_, color); }
    double firstAlpha() { return getLocked(firstAlpha_); }
    void setFirstAlpha(double alpha) { setLocked(firstAlpha_, alpha); }
    QPointF secondImageCenter() { return getLocked(secondImageCenter_); }
    void setSecondImageCenter(const QPointF& center) { setLocked(secondImageCenter_, center); }
    QSizeF secondImageSize() { return getLocked(secondImageSize_); }
    void setSecondImageSize(const QSizeF& size) { setLocked(secondImageSize_, size); }
    QColor secondColor() { return getLocked(secondColor_); }
    void setSecondColor(const QColor& color) { setLocked(secondColor_, color); }
    double secondAlpha() { return getLocked(secondAlpha_); }
    void setSecondAlpha(double alpha) { setLocked(secondAlpha_, alpha); }

    gpu::BufferPtr buffer() { return getLocked(buffer_); }
    gpu::Fences inputFences() { return getLocked(inputFences_); }

    // The mask picture of a type (47 to 49), empty for every other type.
    static QString transitionMaskPathForType(int32_t type);

    void updateParams() override;
    void updateTextureToRender() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;
    using VEMetalImageOutput::renderToTextureAtTime;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;

protected:
    bool hasUsableInputs() override;

protected:
    // Outside a transition the first picture goes on as it is.
    gpu::TexturePtr inputPassedOn() override;

private:

    int32_t transitionType_ = 0;
    double aspect_ = 0;
    QPointF firstImageCenter_;
    QSizeF firstImageSize_ = QSizeF(0, 0);
    QColor firstColor_;
    double firstAlpha_ = 1;
    QPointF secondImageCenter_;
    QSizeF secondImageSize_ = QSizeF(0, 0);
    QColor secondColor_;
    double secondAlpha_ = 1;
    QImage maskImage_;
    gpu::TexturePtr maskTexture_;
    gpu::TexturePtr transitionMaskTexture_;
    gpu::TexturePtr pMaskTexture_;
    gpu::TexturePtr pTransitionMaskTexture_;
    gpu::BufferPtr buffer_;
    gpu::Fences inputFences_;
};
