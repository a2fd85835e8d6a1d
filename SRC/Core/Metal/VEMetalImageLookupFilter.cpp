#include "VEMetalImageLookupFilter.h"

#include "VEImageTexture.h"
#include "VEMetalShared.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"

#include <QFileInfo>

bool VEMetalImageLookupFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageLookupFilter"));
    intensity_ = 1;
    return made;
}

std::shared_ptr<VEMetalImageLookupFilter> VEMetalImageLookupFilter::initWithLookupImage(const QImage& image)
{
    auto node = create<VEMetalImageLookupFilter>();
    if (node)
        node->setLoogupImage(image);
    return node;
}

std::shared_ptr<VEMetalImageLookupFilter> VEMetalImageLookupFilter::initWithLookupImagePath(const QString& path)
{
    auto node = create<VEMetalImageLookupFilter>();
    if (node)
        node->setLoogupImagePath(path);
    return node;
}

QImage VEMetalImageLookupFilter::loogupImage()
{
    return getLocked(loogupImage_);
}

void VEMetalImageLookupFilter::setLoogupImage(const QImage& image)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    loogupImage_ = image;
    if (!image.isNull())
        lookupTexture_ = VEImageTexture::textureWithImage(image);
}

QString VEMetalImageLookupFilter::loogupImagePath()
{
    return getLocked(loogupImagePath_);
}

void VEMetalImageLookupFilter::setLoogupImagePath(const QString& path)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (path == loogupImagePath_)
        return;
    loogupImagePath_ = path;
    if (!QFileInfo(path).isFile() || !loogupImage_.isNull())
        return;
    const QImage image(path);
    setLoogupImage(image);
    if (!lookupTexture_)
        lookupTexture_ = VEImageTexture::textureWithImage(image);
}

void VEMetalImageLookupFilter::updateTextureToRender()
{
    VEMetalImageOutput::updateTextureToRender();
    pLookupTexture_ = lookupTexture_;
}

void VEMetalImageLookupFilter::updateParams()
{
    upload(intensityBuffer_, intensity_);
}

void VEMetalImageLookupFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                      const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    if (pLookupTexture_)
        encoder->setTexture(pLookupTexture_, 4);
    if (intensityBuffer_)
        encoder->setBuffer(intensityBuffer_, 0, 7);
}

void VEMetalImageLookupFilter::initialize1()
{
    warmUpKernel(QStringLiteral("MetalImageLookupFilter"));
}
