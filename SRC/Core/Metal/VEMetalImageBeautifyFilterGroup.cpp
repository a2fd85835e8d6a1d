/*
 * Creates the nodes of a skin-smoothing graph and wires them behind a source that is handed in
 * later. The constructor makes and configures the nodes but links none; setTarget adds the links
 * and attaches the source. Creation can fail node by node without stopping the constructor, so
 * isValid has to be asked before the accessors are relied on. The finished picture leaves through
 * lastFilter_, where the owner attaches its own targets.
 */
#include "VEMetalImageBeautifyFilterGroup.h"

#include "VEMetalImageBeautifyFilter.h"
#include "VEMetalImageBilateralFilter.h"
#include "VEMetalImageGrayscaleFilter.h"
#include "VEMetalImageHSBFilter.h"
#include "VEMetalImageInput.h"
#include "VEMetalImageMaximumSuppressionFilter.h"
#include "VEMetalImageNearbyTexelSamplingFilter.h"
#include "VEMetalImageOutput.h"
#include "VEMetalImageSingleGaussianBlurFilter.h"
#include "VEMetalImageSobelEdgeDetectionFilter.h"

VEMetalImageBeautifyFilterGroup::VEMetalImageBeautifyFilterGroup()
{
    beautifyFilter_ = VEMetalImageOutput::create<VEMetalImageBeautifyFilter>();
    hsbFilter_ = VEMetalImageOutput::create<VEMetalImageHSBFilter>();
    // A constructor can't report failure, so each node is configured only if it was made; the gaps
    // stay null and isValid finds them.
    if (hsbFilter_) {
        hsbFilter_->adjustBrightness(1.1f);
        hsbFilter_->adjustSaturation(1.1f);
        hsbFilter_->setAutoSize(true);
    }
    firstBilateraFilter_ = VEMetalImageOutput::create<VEMetalImageBilateralFilter>();
    secondBilateraFilter_ = VEMetalImageOutput::create<VEMetalImageBilateralFilter>();
    if (firstBilateraFilter_)
        firstBilateraFilter_->setLayerIndex(0);
    if (secondBilateraFilter_)
        secondBilateraFilter_->setLayerIndex(1);
    grayScaleFilter_ = VEMetalImageOutput::create<VEMetalImageGrayscaleFilter>();
    if (grayScaleFilter_)
        grayScaleFilter_->setAutoSize(true);
    blurFilter1_ = VEMetalImageOutput::create<VEMetalImageSingleGaussianBlurFilter>();
    blurFilter2_ = VEMetalImageOutput::create<VEMetalImageSingleGaussianBlurFilter>();
    if (blurFilter1_)
        blurFilter1_->setLayerIndex(0);
    if (blurFilter2_)
        blurFilter2_->setLayerIndex(0);
    edgeFilter_ = VEMetalImageOutput::create<VEMetalImageSobelEdgeDetectionFilter>();
    suppressionFilter_ = VEMetalImageOutput::create<VEMetalImageMaximumSuppressionFilter>();
    nearbyFilter_ = VEMetalImageOutput::create<VEMetalImageNearbyTexelSamplingFilter>();
    lastFilter_ = hsbFilter_;
    filterArray_ = {beautifyFilter_, hsbFilter_,  firstBilateraFilter_, secondBilateraFilter_, grayScaleFilter_,
                    blurFilter1_,    blurFilter2_, edgeFilter_,          suppressionFilter_,    nearbyFilter_};
}

bool VEMetalImageBeautifyFilterGroup::isValid() const
{
    // filterArray_ keeps the null entries of failed nodes, so one scan covers all ten.
    // sourceBridge_ is not among them: setTarget makes it on demand.
    for (const auto& f : filterArray_)
        if (!f)
            return false;
    return true;
}

void VEMetalImageBeautifyFilterGroup::setTarget(const VEMetalImageOutputPtr& source)
{
    // With no source or an incomplete graph nothing is touched, which lets the code below use
    // every node unchecked.
    if (!source || !isValid())
        return;
    // The three nodes fed by the source drop the textures they still hold, so an old picture can't
    // count as an arrived input of the blend.
    beautifyFilter_->clearAllTextures();
    firstBilateraFilter_->clearAllTextures();
    grayScaleFilter_->clearAllTextures();
    firstBilateraFilter_->addTarget(secondBilateraFilter_);
    // The blend's inputs at fixed places (smoothed 0, edges 1, unfiltered 2):
    // its next free place is 0 for all three while no texture is set.
    secondBilateraFilter_->addTarget(beautifyFilter_, 0);
    grayScaleFilter_->addTarget(blurFilter1_);
    blurFilter1_->addTarget(blurFilter2_);
    blurFilter2_->addTarget(edgeFilter_);
    edgeFilter_->addTarget(suppressionFilter_);
    suppressionFilter_->addTarget(nearbyFilter_);
    nearbyFilter_->addTarget(beautifyFilter_, 1);
    beautifyFilter_->addTarget(hsbFilter_);

    // A texture source keeps one target a location, so its picture reaches
    // the three branches through a plain node after it.
    auto* input = dynamic_cast<VEMetalImageInput*>(source.get());
    VEMetalImageOutputPtr feed = source;
    if (input) {
        // The bridge is made once and reused by later calls. If it can't be made, the inner links
        // above already exist but no source feeds them.
        if (!sourceBridge_)
            sourceBridge_ = VEMetalImageOutput::create<VEMetalImageOutput>();
        if (!sourceBridge_)
            return;
        source->addTarget(sourceBridge_, 0);
        feed = sourceBridge_;
    }
    feed->addTarget(firstBilateraFilter_);
    feed->addTarget(grayScaleFilter_);
    feed->addTarget(beautifyFilter_, 2);
    // A texture source that is not YUV ends here, and the nodes keep their sizes. In the other
    // cases the size is that of feed: the bridge for a YUV source, the source itself otherwise.
    // Passing it on also makes the bilateral nodes work out their steps.
    if (input && !input->isYUVTexture())
        return;
    const QSizeF size = feed->outputSize();
    for (const auto& f : filterArray_)
        f->updateOutputSize(size);
}
