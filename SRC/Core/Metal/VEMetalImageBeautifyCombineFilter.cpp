/*
 * Builds a fixed graph of filter nodes and makes it behave as a single node. init creates,
 * configures and wires the inner nodes; after that, calls about inputs, sizes and frame checks go
 * to inputTarget_, and calls about targets go to lastFilter_. A picture entering at inputTarget_
 * fans out to three branches that meet again in beautifyFilter_, whose result passes through
 * hsbFilter_ to the outside targets. The forwarding methods use the inner nodes without a null
 * check, so init must have returned true first.
 */
#include "VEMetalImageBeautifyCombineFilter.h"

#include "VEMetalImageBeautifyFilter.h"
#include "VEMetalImageBilateralFilter.h"
#include "VEMetalImageGrayscaleFilter.h"
#include "VEMetalImageHSBFilter.h"
#include "VEMetalImageMaximumSuppressionFilter.h"
#include "VEMetalImageNearbyTexelSamplingFilter.h"
#include "VEMetalImageSingleGaussianBlurFilter.h"
#include "VEMetalImageSobelEdgeDetectionFilter.h"

bool VEMetalImageBeautifyCombineFilter::init()
{
    if (!VEMetalImageOutput::init())
        return false;
    inputTarget_ = create<VEMetalImageOutput>();
    firstBilateraFilter_ = create<VEMetalImageBilateralFilter>();
    secondBilateraFilter_ = create<VEMetalImageBilateralFilter>();
    grayScaleFilter_ = create<VEMetalImageGrayscaleFilter>();
    blurFilter1_ = create<VEMetalImageSingleGaussianBlurFilter>();
    blurFilter2_ = create<VEMetalImageSingleGaussianBlurFilter>();
    edgeFilter_ = create<VEMetalImageSobelEdgeDetectionFilter>();
    suppressionFilter_ = create<VEMetalImageMaximumSuppressionFilter>();
    nearbyFilter_ = create<VEMetalImageNearbyTexelSamplingFilter>();
    beautifyFilter_ = create<VEMetalImageBeautifyFilter>();
    hsbFilter_ = create<VEMetalImageHSBFilter>();
    // One missing node fails the whole init before anything is configured or wired, so the code
    // below needs no null checks. Nodes already made stay in their members.
    if (!inputTarget_ || !firstBilateraFilter_ || !secondBilateraFilter_ || !grayScaleFilter_ || !blurFilter1_
        || !blurFilter2_ || !edgeFilter_ || !suppressionFilter_ || !nearbyFilter_ || !beautifyFilter_ || !hsbFilter_)
        return false;
    // Index 0 makes the bilateral step horizontal, any other index vertical. The step is worked
    // out in updateOutputSize, so the index has to be set before a size arrives.
    firstBilateraFilter_->setLayerIndex(0);
    secondBilateraFilter_->setLayerIndex(1);
    // The bilateral and blend nodes switch auto size on in their own loadCPS; for the grey node it
    // is done here.
    grayScaleFilter_->setAutoSize(true);
    blurFilter1_->setLayerIndex(0);
    // The second pass runs vertically, so the edge path sees a two-dimensional blur.
    blurFilter2_->setLayerIndex(1);
    hsbFilter_->adjustBrightness(1.1f);
    hsbFilter_->adjustSaturation(1.1f);
    hsbFilter_->setAutoSize(true);
    lastFilter_ = hsbFilter_;
    filterArray_ = {inputTarget_,  firstBilateraFilter_, secondBilateraFilter_, grayScaleFilter_,
                    blurFilter1_,  blurFilter2_,         edgeFilter_,           suppressionFilter_,
                    nearbyFilter_, beautifyFilter_,      hsbFilter_};

    // The smoothed branch ends at input 0 of the blend, the edge branch at input 1 and the
    // untouched picture at input 2. Locations are given explicitly because the blend's next free
    // index depends on which textures are already set, not on which targets are already wired:
    // before the first frame it would answer 0 for all three.
    firstBilateraFilter_->addTarget(secondBilateraFilter_, 0);
    secondBilateraFilter_->addTarget(beautifyFilter_, 0);
    grayScaleFilter_->addTarget(blurFilter1_, 0);
    blurFilter1_->addTarget(blurFilter2_, 0);
    blurFilter2_->addTarget(edgeFilter_, 0);
    edgeFilter_->addTarget(suppressionFilter_, 0);
    suppressionFilter_->addTarget(nearbyFilter_, 0);
    nearbyFilter_->addTarget(beautifyFilter_, 1);
    beautifyFilter_->addTarget(hsbFilter_, 0);
    // The entry node is connected last, when the inner links are in place. Its three targets all
    // receive the same picture; the blend waits for the two filtered branches before it renders.
    inputTarget_->addTarget(firstBilateraFilter_, 0);
    inputTarget_->addTarget(grayScaleFilter_, 0);
    inputTarget_->addTarget(beautifyFilter_, 2);
    return true;
}

void VEMetalImageBeautifyCombineFilter::addTarget(const VEMetalImageOutputPtr& target)
{
    // Outside targets hang on the exit node, so they receive the finished picture and not the
    // output of this wrapper.
    lastFilter_->addTarget(target);
}

void VEMetalImageBeautifyCombineFilter::addTarget(const VEMetalImageOutputPtr& target, int64_t textureLocation)
{
    lastFilter_->addTarget(target, textureLocation);
}

void VEMetalImageBeautifyCombineFilter::removeTarget(const VEMetalImageOutputPtr& target)
{
    lastFilter_->removeTarget(target);
}

int64_t VEMetalImageBeautifyCombineFilter::textureLocationForTarget(const VEMetalImageOutputPtr& target)
{
    return lastFilter_->textureLocationForTarget(target);
}

void VEMetalImageBeautifyCombineFilter::removeAllTargets()
{
    lastFilter_->removeAllTargets();
}

int64_t VEMetalImageBeautifyCombineFilter::nextAvailableTextureIndex()
{
    // The entry node answers for the free input, since it is the one that takes the textures in
    // setInputTexture.
    return inputTarget_->nextAvailableTextureIndex();
}

void VEMetalImageBeautifyCombineFilter::setInputTexture(const gpu::TexturePtr& texture, uint64_t index,
                                                        VEMetalImageOutputProtocal* previousTarget)
{
    inputTarget_->setInputTexture(texture, index, previousTarget);
}

void VEMetalImageBeautifyCombineFilter::clearTextureAtIndex(uint64_t index)
{
    inputTarget_->clearTextureAtIndex(index);
}

void VEMetalImageBeautifyCombineFilter::clearAllTextures()
{
    inputTarget_->clearAllTextures();
}

void VEMetalImageBeautifyCombineFilter::updateOutputSize(const QSizeF& size)
{
    inputTarget_->updateOutputSize(size);
}

// The check switches act on the entry node only; the inner blend tests its own three inputs
// whatever is set here.
void VEMetalImageBeautifyCombineFilter::disableFirstFrameCheck() { inputTarget_->disableFirstFrameCheck(); }
void VEMetalImageBeautifyCombineFilter::enableFirstFrameCheck() { inputTarget_->enableFirstFrameCheck(); }
void VEMetalImageBeautifyCombineFilter::disableSecondFrameCheck() { inputTarget_->disableSecondFrameCheck(); }
void VEMetalImageBeautifyCombineFilter::enableSecondFrameCheck() { inputTarget_->enableSecondFrameCheck(); }
void VEMetalImageBeautifyCombineFilter::disableThirdFrameCheck() { inputTarget_->disableThirdFrameCheck(); }
void VEMetalImageBeautifyCombineFilter::enableThirdFrameCheck() { inputTarget_->enableThirdFrameCheck(); }

gpu::Fences VEMetalImageBeautifyCombineFilter::renderToTextureAtTime(const foundation::MediaTime& time,
                                                                     const gpu::Fences& fences, uint64_t textureIndex,
                                                                     const VEMetalImageHander& hander)
{
    // Rendering the entry node drives the graph through its targets; the fences it returns go
    // straight back to the caller.
    return inputTarget_->renderToTextureAtTime(time, fences, textureIndex, hander);
}

void VEMetalImageBeautifyCombineFilter::renderToTextureAtTime(const foundation::MediaTime&, uint64_t textureIndex,
                                                              const VEMetalImageHander& hander)
{
    // The caller's time is not used: the entry node renders with an invalid time and waits on the
    // fences stored in it. The fences that come back are kept as this node's own wait fences,
    // because this overload returns nothing.
    const gpu::Fences fences = inputTarget_->renderToTextureAtTime(foundation::MediaTime::invalid(),
                                                                   inputTarget_->waitFences(), textureIndex, hander);
    setWaitFences(fences);
}

void VEMetalImageBeautifyCombineFilter::processImageWithHander(const VEMetalImageHander& hander)
{
    // Starts at the entry node with an invalid time, as there is no time to pass on.
    inputTarget_->processImageAtTime(foundation::MediaTime::invalid(), hander);
}

void VEMetalImageBeautifyCombineFilter::processImageAtTime(const foundation::MediaTime&,
                                                           const VEMetalImageHander& hander)
{
    // The time given is dropped here too. The qualified name calls the base's two-argument
    // overload directly, without virtual dispatch.
    VEMetalImageOutput::renderToTextureAtTime(foundation::MediaTime::invalid(), hander);
}
