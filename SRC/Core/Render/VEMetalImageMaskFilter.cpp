/*
 * Builds a look-up texture from a mask image and binds it, with placement values, for each render
 * of the picture. Setters for the mask and the blur strength work under the node's recursive lock
 * and run generateFilter, which wires the helper nodes and starts one chain run. The result comes
 * back through a completion that takes only lookUpMutex_, so it can arrive while a setter still
 * holds the node's lock. Rendering copies the current texture in updateTextureToRender and binds
 * that copy in updateParamsForEncoder. init must have succeeded first, as it makes the nodes and
 * the semaphore.
 */
#include "Core/Render/VEMetalImageMaskFilter.h"

#include "Core/Metal/VEGaussianMPSFilter.h"
#include "Core/Metal/VEImageTexture.h"
#include "Core/Metal/VEMetalImageFeatherFilter.h"
#include "Core/Metal/VEMetalImageGrayscaleFilter.h"
#include "Core/Metal/VEMetalImageOutlineFilter.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Metal/VEMetalTextureCache.h"
#include "Core/Render/VEMetalImageTwoMergeFilter.h"

#include "platform/foundation/AppFolders.h"
#include "platform/gpu/ComputeCommandEncoder.h"

#include <cmath>

VEMetalImageMaskFilter::~VEMetalImageMaskFilter()
{
    // A run waiting for the chain is let go.
    if (semaphore_)
        semaphore_->signal();
    // Gives back the pool lock taken by the last setLookUpTexture. A late completion cannot swap
    // the texture here, because its weak pointer no longer locks.
    VEMetalShared::textureCache()->unlockTexture(lookUpTexture_);
}

bool VEMetalImageMaskFilter::init()
{
    if (!VEMetalImageOutput::init())
        return false;
    lookUpArray_ = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                    QStringLiteral("05")};
    setLookUpIndex(0);
    invertMask_ = false;
    grascaleFilter1_ = create<VEMetalImageGrayscaleFilter>();
    outlineFilter_ = create<VEMetalImageOutlineFilter>();
    blendFilter_ = create<VEMetalImageTwoMergeFilter>();
    featherFilter_ = create<VEMetalImageFeatherFilter>();
    if (blendFilter_)
        blendFilter_->setAutoSize(false);
    // One permit: the first run passes at once, a second waits until the first releases.
    semaphore_ = std::make_shared<foundation::DispatchSemaphore>(1);
    mpsFilter_ = create<VEGaussianMPSFilter>();
    return grascaleFilter1_ && outlineFilter_ && blendFilter_ && featherFilter_ && mpsFilter_;
}

bool VEMetalImageMaskFilter::loadCPS()
{
    return makeComputePipeline(QStringLiteral("MetalImageMaskFilter"));
}

void VEMetalImageMaskFilter::setMaskImage(const QImage& image)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (image == maskImage_)
        return;
    maskImage_ = image;
    if (!image.isNull()) {
        maskTexture_ = VEImageTexture::textureWithImage(image);
    } else {
        maskTexture_.reset();
        // The generateFilter call below then returns early, since there is no mask texture.
        setLookUpTexture(nullptr);
    }
    generateFilter();
}

gpu::TexturePtr VEMetalImageMaskFilter::lookUpTexture()
{
    std::lock_guard<std::mutex> lock(lookUpMutex_);
    return lookUpTexture_;
}

void VEMetalImageMaskFilter::setLookUpTexture(const gpu::TexturePtr& texture)
{
    auto pool = VEMetalShared::textureCache();
    gpu::TexturePtr previous;
    {
        std::lock_guard<std::mutex> lock(lookUpMutex_);
        previous = lookUpTexture_;
        lookUpTexture_ = texture;
        pool->lockTexture(texture);
    }
    pool->unlockTexture(previous);
}

void VEMetalImageMaskFilter::setBlurStrength(float strength)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    // Written as a negated test so that NaN is turned away too. The difference is taken from the
    // stored value, so small steps add up: from 2.0, 2.0005 is ignored, but 2.0015 is stored.
    if (!(std::fabs(strength - blurStrength_) > 0.001f))
        return;
    blurStrength_ = strength;
    generateFilter();
}

void VEMetalImageMaskFilter::setLookUpIndex(int64_t index)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    const int64_t count = lookUpArray_.isEmpty() ? 1 : lookUpArray_.size();
    // The second modulo brings negative indices into range: with five entries, -1 gives 4 and 7
    // gives 2. An empty list counts as one entry and gives 0.
    lookUpIndex_ = ((index % count) + count) % count;
    const QString bundle = foundation::Resources::pathForResource(QStringLiteral("VadadIRESource.bundle"));
    const QImage image = bundle.isEmpty() ? QImage() : QImage(bundle + QStringLiteral("/Masks/08.png"));
    setLookUpTexture(image.isNull() ? nullptr : VEImageTexture::textureWithImage(image));
}

void VEMetalImageMaskFilter::generateFilter()
{
    // Without a mask a new blur strength is only stored; the next mask's run picks it up.
    if (!maskTexture_ || !grascaleFilter1_ || !outlineFilter_ || !blendFilter_ || !mpsFilter_)
        return;
    const QSizeF size = maskImage_.size();
    grascaleFilter1_->setInputTexture(maskTexture_, 0, nullptr);
    grascaleFilter1_->updateOutputSize(size);
    grascaleFilter1_->addTarget(outlineFilter_, 0);
    outlineFilter_->addTarget(blendFilter_, 0);
    blendFilter_->updateOutputSize(size);
    // Input 1 is the mask texture itself, set by hand, while input 0 comes from the outline node.
    blendFilter_->setInputTexture(maskTexture_, 1, nullptr);
    blendFilter_->disableSecondFrameCheck();
    mpsFilter_->setBlurRadius(blurStrength_);
    blendFilter_->addTarget(mpsFilter_, 0);

    // Blocks with the node's lock held by the caller. The completion must therefore not take that
    // lock, or neither side could go on.
    semaphore_->wait();
    ++chainRuns_;
    // Whoever comes first, the completion or the finding that the run ended
    // early, lets the next run go; the other does nothing.
    auto released = std::make_shared<std::atomic<bool>>(false);
    // The completion shares ownership of the semaphore, so it can still signal after this filter
    // is gone.
    auto semaphore = semaphore_;
    auto release = [released, semaphore] {
        // A second signal for the same run would leave two permits and let two runs overlap.
        if (!released->exchange(true))
            semaphore->signal();
    };
    std::weak_ptr<VEMetalImageOutputProtocal> weakSelf = weak_from_this();
    grascaleFilter1_->processImageWithHander(
        [weakSelf, release](const VEMetalImageOutputPtr&, const gpu::TexturePtr& texture) {
            // The result is stored before the release, so a later run cannot be overtaken by this
            // one. If the filter is gone the texture is dropped, yet the release still happens.
            if (auto self = std::static_pointer_cast<VEMetalImageMaskFilter>(weakSelf.lock()))
                self->setLookUpTexture(texture);
            release();
        });
    // A node of the chain that could not render ends the run without its
    // completion: the last node then holds no frame.
    if (!mpsFilter_->isFrameInFlight())
        release();
}

void VEMetalImageMaskFilter::updateTextureToRender()
{
    VEMetalImageOutput::updateTextureToRender();
    // A completion may replace the look-up texture at any moment; this copy keeps one texture for
    // the encoding.
    pLookUpTexture_ = lookUpTexture();
}

void VEMetalImageMaskFilter::updateParams()
{
    upload(invertTaskBuffer_, uint8_t(invertMask_ ? 1 : 0));
    upload(xBuffer_, x_);
    upload(yBuffer_, y_);
    upload(scaleXBuffer_, scaleX_);
    upload(scaleYBuffer_, scaleY_);
}

void VEMetalImageMaskFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                    const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    // These slots must match the kernel's arguments: textures 4 and 5, then buffers 0 to 4 in the
    // order invert, x, y, scale x, scale y.
    encoder->setTexture(pLookUpTexture_, 4);
    encoder->setTexture(blurWeightTexture_, 5);
    encoder->setBuffer(invertTaskBuffer_, 0, 0);
    encoder->setBuffer(xBuffer_, 0, 1);
    encoder->setBuffer(yBuffer_, 0, 2);
    encoder->setBuffer(scaleXBuffer_, 0, 3);
    encoder->setBuffer(scaleYBuffer_, 0, 4);
}
