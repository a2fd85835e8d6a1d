#pragma once
// The blur animation: the picture blurred with a Gaussian whose radius
// follows the animation (the evaluation sets 3 × |aspect|). The sample table
// spans ±5 × blurRadius pixels on both axes with weights that sum to 1.

#include "VEMetalImageAlphaAnimationFilter.h"

#include <vector>

class VEMetalImageBlurAnimationFilter : public VEMetalImageAlphaAnimationFilter {
public:
    bool loadCPS() override;
    bool needMipmapped() override { return false; }
    float blurRadius() { return getLocked(blurRadius_); }
    // Stores only a value that differs from the stored one.
    void setBlurRadius(float radius);
    int32_t lastNum() { return getLocked(lastNum_); }
    void setLastNum(int32_t count) { setLocked(lastNum_, count); }
    gpu::BufferPtr buffer2() { return getLocked(buffer2_); }
    gpu::BufferPtr buffer3() { return getLocked(buffer3_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

    struct Sample {
        float u, v, weight;
    };
    // The samples for a blur radius, with normalised weights. The table never
    // holds more than 10000 samples: the half-width is capped at 49.5 pixels.
    static std::vector<Sample> sampleTable(float blurRadius);

protected:
    QString kernelName() const override { return QStringLiteral("MetalImageBlurAnimationFilter"); }
    // Makes the pipeline of `kernelName()` and resets the animation values.
    bool loadTablePipeline(bool logError);
    float blurRadius_ = 0;
    int32_t lastNum_ = 0;
    gpu::BufferPtr buffer2_;
    gpu::BufferPtr buffer3_;
};
