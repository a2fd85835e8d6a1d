#pragma once
// Builds a whole skin-smoothing graph on a source: two bilateral passes
// give the smoothed picture, grey, two blurs, edges, thinning and nearby
// sampling give the edge mask, the three-input blend mixes them with the
// unfiltered picture and the HSB node (brightness and saturation 1.1) ends
// the graph (`lastFilter`). A plain object, not a node.

#include "VEMetalImageOutputProtocal.h"

#include <QSizeF>

#include <vector>

class VEMetalImageBeautifyFilter;
class VEMetalImageBilateralFilter;
class VEMetalImageGrayscaleFilter;
class VEMetalImageHSBFilter;
class VEMetalImageMaximumSuppressionFilter;
class VEMetalImageNearbyTexelSamplingFilter;
class VEMetalImageSingleGaussianBlurFilter;
class VEMetalImageSobelEdgeDetectionFilter;

class VEMetalImageBeautifyFilterGroup {
public:
    VEMetalImageBeautifyFilterGroup();
    // Every sub-filter was made.
    bool isValid() const;
    // Wires the graph to the source: the source (a texture source through a
    // plain node after it) feeds the three branches; a source other than a
    // texture source of colour pictures also gives its output size to every
    // sub-filter.
    void setTarget(const VEMetalImageOutputPtr& source);

    std::shared_ptr<VEMetalImageBeautifyFilter> beautifyFilter() const { return beautifyFilter_; }
    std::shared_ptr<VEMetalImageHSBFilter> hsbFilter() const { return hsbFilter_; }
    std::shared_ptr<VEMetalImageBilateralFilter> firstBilateraFilter() const { return firstBilateraFilter_; }
    std::shared_ptr<VEMetalImageBilateralFilter> secondBilateraFilter() const { return secondBilateraFilter_; }
    std::shared_ptr<VEMetalImageGrayscaleFilter> grayScaleFilter() const { return grayScaleFilter_; }
    std::shared_ptr<VEMetalImageSingleGaussianBlurFilter> blurFilter1() const { return blurFilter1_; }
    std::shared_ptr<VEMetalImageSingleGaussianBlurFilter> blurFilter2() const { return blurFilter2_; }
    std::shared_ptr<VEMetalImageSobelEdgeDetectionFilter> edgeFilter() const { return edgeFilter_; }
    std::shared_ptr<VEMetalImageMaximumSuppressionFilter> suppressionFilter() const { return suppressionFilter_; }
    std::shared_ptr<VEMetalImageNearbyTexelSamplingFilter> nearbyFilter() const { return nearbyFilter_; }
    VEMetalImageOutputPtr lastFilter() const { return lastFilter_; }
    const std::vector<VEMetalImageOutputPtr>& filterArray() const { return filterArray_; }
    QSizeF outputSize() const { return outputSize_; }
    void setOutputSize(const QSizeF& size) { outputSize_ = size; }

private:
    std::shared_ptr<VEMetalImageBeautifyFilter> beautifyFilter_;
    std::shared_ptr<VEMetalImageHSBFilter> hsbFilter_;
    std::shared_ptr<VEMetalImageBilateralFilter> firstBilateraFilter_;
    std::shared_ptr<VEMetalImageBilateralFilter> secondBilateraFilter_;
    std::shared_ptr<VEMetalImageGrayscaleFilter> grayScaleFilter_;
    std::shared_ptr<VEMetalImageSingleGaussianBlurFilter> blurFilter1_;
    std::shared_ptr<VEMetalImageSingleGaussianBlurFilter> blurFilter2_;
    std::shared_ptr<VEMetalImageSobelEdgeDetectionFilter> edgeFilter_;
    std::shared_ptr<VEMetalImageMaximumSuppressionFilter> suppressionFilter_;
    std::shared_ptr<VEMetalImageNearbyTexelSamplingFilter> nearbyFilter_;
    VEMetalImageOutputPtr lastFilter_;
    std::vector<VEMetalImageOutputPtr> filterArray_;
    VEMetalImageOutputPtr sourceBridge_;
    QSizeF outputSize_;
};
