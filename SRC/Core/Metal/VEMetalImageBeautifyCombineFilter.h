/*
 * Declares a composite node that overrides the node interface and hands each call to one of two
 * inner nodes, inputTarget_ or lastFilter_. The members stay null until init has run, and the
 * forwarding overrides rely on them, so a successful init comes before any other use. The
 * accessors expose the inner nodes for tuning a single stage; they take no lock, because the
 * pointers are set in init and not changed afterwards.
 */
#pragma once
// The skin-smoothing look ("Beautiful"): a node only so it can stand in a
// chain. It owns a fixed graph of eleven nodes — a two-pass bilateral
// smoothing, an edge path (grey, two blur passes, edges, thinning, neighbour
// sampling), the three-input blend and a final lift of brightness and
// saturation by a tenth — forwards its inputs to the graph's entry and its
// targets to the graph's exit.

#include "VEMetalImageOutput.h"

// Forward declarations are enough for the shared_ptr members and accessors; code that calls into
// one of these nodes must include that node's own header.
class VEMetalImageBeautifyFilter;
class VEMetalImageBilateralFilter;
class VEMetalImageGrayscaleFilter;
class VEMetalImageHSBFilter;
class VEMetalImageMaximumSuppressionFilter;
class VEMetalImageNearbyTexelSamplingFilter;
class VEMetalImageSingleGaussianBlurFilter;
class VEMetalImageSobelEdgeDetectionFilter;

class VEMetalImageBeautifyCombineFilter : public VEMetalImageOutput {
public:
    // Returns false if the base's init fails or any inner node can't be made; the graph is then
    // left unwired.
    bool init() override;

    // These overrides work on the target list of lastFilter_, so this wrapper's own base list is
    // left untouched by them.
    void addTarget(const VEMetalImageOutputPtr& target) override;
    void addTarget(const VEMetalImageOutputPtr& target, int64_t textureLocation) override;
    void removeTarget(const VEMetalImageOutputPtr& target) override;
    int64_t textureLocationForTarget(const VEMetalImageOutputPtr& target) override;
    void removeAllTargets() override;
    int64_t nextAvailableTextureIndex() override;
    // The texture is stored in the entry node, not in this one; clearing must therefore go through
    // the overrides below to reach it.
    void setInputTexture(const gpu::TexturePtr& texture, uint64_t index,
                         VEMetalImageOutputProtocal* previousTarget) override;
    void clearTextureAtIndex(uint64_t index) override;
    void clearAllTextures() override;
    void updateOutputSize(const QSizeF& size) override;
    void disableFirstFrameCheck() override;
    void enableFirstFrameCheck() override;
    void disableSecondFrameCheck() override;
    void enableSecondFrameCheck() override;
    void disableThirdFrameCheck() override;
    void enableThirdFrameCheck() override;

    // Overriding some overloads hides the base's others of the same name, which is why the using
    // declaration below brings them back into view.
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;
    // Returns no fences; they are stored through setWaitFences instead.
    void renderToTextureAtTime(const foundation::MediaTime& time, uint64_t textureIndex,
                               const VEMetalImageHander& hander) override;
    void processImageWithHander(const VEMetalImageHander& hander) override;
    void processImageAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander) override;
    using VEMetalImageOutput::renderToTextureAtTime;

    // Shares ownership with the caller, so a node held from here outlives the wrapper if the
    // caller keeps it.
    VEMetalImageOutputPtr inputTarget() const { return inputTarget_; }
    std::shared_ptr<VEMetalImageBilateralFilter> firstBilateraFilter() const { return firstBilateraFilter_; }
    std::shared_ptr<VEMetalImageBilateralFilter> secondBilateraFilter() const { return secondBilateraFilter_; }
    std::shared_ptr<VEMetalImageGrayscaleFilter> grayScaleFilter() const { return grayScaleFilter_; }
    std::shared_ptr<VEMetalImageSingleGaussianBlurFilter> blurFilter1() const { return blurFilter1_; }
    std::shared_ptr<VEMetalImageSingleGaussianBlurFilter> blurFilter2() const { return blurFilter2_; }
    std::shared_ptr<VEMetalImageSobelEdgeDetectionFilter> edgeFilter() const { return edgeFilter_; }
    std::shared_ptr<VEMetalImageMaximumSuppressionFilter> suppressionFilter() const { return suppressionFilter_; }
    std::shared_ptr<VEMetalImageNearbyTexelSamplingFilter> nearbyFilter() const { return nearbyFilter_; }
    std::shared_ptr<VEMetalImageBeautifyFilter> beautifyFilter() const { return beautifyFilter_; }
    std::shared_ptr<VEMetalImageHSBFilter> hsbFilter() const { return hsbFilter_; }
    VEMetalImageOutputPtr lastFilter() const { return lastFilter_; }
    // Returns a copy of the list; adding or removing entries in it does not change the graph,
    // though the nodes are the same ones.
    std::vector<VEMetalImageOutputPtr> filterArray() const { return filterArray_; }

private:
    // A plain VEMetalImageOutput that gives the graph one entry, from which the picture fans out.
    VEMetalImageOutputPtr inputTarget_;
    std::shared_ptr<VEMetalImageBilateralFilter> firstBilateraFilter_;
    std::shared_ptr<VEMetalImageBilateralFilter> secondBilateraFilter_;
    std::shared_ptr<VEMetalImageGrayscaleFilter> grayScaleFilter_;
    std::shared_ptr<VEMetalImageSingleGaussianBlurFilter> blurFilter1_;
    std::shared_ptr<VEMetalImageSingleGaussianBlurFilter> blurFilter2_;
    std::shared_ptr<VEMetalImageSobelEdgeDetectionFilter> edgeFilter_;
    std::shared_ptr<VEMetalImageMaximumSuppressionFilter> suppressionFilter_;
    std::shared_ptr<VEMetalImageNearbyTexelSamplingFilter> nearbyFilter_;
    std::shared_ptr<VEMetalImageBeautifyFilter> beautifyFilter_;
    std::shared_ptr<VEMetalImageHSBFilter> hsbFilter_;
    // The same node as hsbFilter_, held by its base type. A new last stage has to be set here as
    // well as wired, or outside targets would still hang on the old one.
    VEMetalImageOutputPtr lastFilter_;
    // The inner nodes in order from entry to exit. The links themselves live in the nodes' target
    // lists, so changing this list rewires nothing.
    std::vector<VEMetalImageOutputPtr> filterArray_;
};
