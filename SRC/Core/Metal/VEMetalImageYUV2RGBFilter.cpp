/*
 * Converts plane textures to RGB with one compute kernel. loadCPS makes the pipeline and the
 * default matrix, and updateParamsForEncoder binds planes, matrix and colour space for an encode.
 * The first init also queues a background build of the same kernel, whose result is only logged.
 */
#include "VEMetalImageYUV2RGBFilter.h"

#include "VEMetalShared.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"

#include <mutex>

namespace {

const char* const kKernel = "MetalImageYUV2RGBFilter";

// The first use of the class builds the pipeline once ahead of the first
// frame and reports how that went.
void warmUpOnce()
{
    // Later and concurrent inits do not queue a second build, and init does not wait for the
    // queued one. In the log line "(null)" stands for an empty error text.
    static std::once_flag once;
    std::call_once(once, [] {
        foundation::DispatchQueue::global()->async([] {
            auto library = VEMetalShared::sharedLibrary();
            QString error;
            auto function = library ? library->newFunctionWithName(QString::fromLatin1(kKernel)) : nullptr;
            if (function)
                VEMetalShared::sharedDevice()->newComputePipelineState(function, &error);
            else
                error = QStringLiteral("no function \"%1\"").arg(QString::fromLatin1(kKernel));
            foundation::log("Metal",
                            QStringLiteral("VEMetalImageYUV2RGBFilter:%1").arg(error.isEmpty() ? QStringLiteral("(null)") : error),
                            foundation::LogLevel::Debug);
        });
    });
}

} // namespace

bool VEMetalImageYUV2RGBFilter::init()
{
    warmUpOnce();
    return VEMetalImageOutput::init();
}

bool VEMetalImageYUV2RGBFilter::loadCPS()
{
    makeComputePipeline(QString::fromLatin1(kKernel));
    // Column by column, chroma taken around zero: R = Y + 1.4 Cr, G = Y - 0.343 Cb - 0.711 Cr, B =
    // Y + 1.765 Cb. Y 0.5, Cb 0, Cr 0.1 gives R 0.64, G 0.4289, B 0.5. Loading replaces a matrix
    // set earlier.
    const float matrix[12] = {1.0f, 1.0f, 1.0f, 0, 0.0f, -0.343f, 1.765f, 0, 1.4f, -0.711f, 0.0f, 0};
    colorConversionMatrix_ = sharedDevice()->newBuffer(matrix, sizeof(matrix));
    return cps_ != nullptr;
}

bool VEMetalImageYUV2RGBFilter::hasUsableInputs()
{
    // pTexture3_ is left out of the test because two-plane frames have none.
    return VEMetalImageOutput::hasUsableInputs() && pTexture2_ && pTexture2_->width() > 0 && pTexture2_->height() > 0;
}

void VEMetalImageYUV2RGBFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                       const gpu::TexturePtr& outputTexture)
{
    // Taken afresh on each call, so a colour space set between two frames applies from the next
    // encode.
    upload(colorSpaceBuffer_, colorSpace_.params());
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setTexture(pTexture2_, 2);
    encoder->setTexture(pTexture3_, 3);
    encoder->setBuffer(colorConversionMatrix_, 0, 0);
    encoder->setBuffer(colorSpaceBuffer_, 0, 1);
    encoder->setSamplerState(sampler_, 0);
}

gpu::BufferPtr VEMetalImageYUV2RGBFilter::colorConversionMatrix()
{
    return getLocked(colorConversionMatrix_);
}

void VEMetalImageYUV2RGBFilter::setColorConversionMatrix(const gpu::BufferPtr& matrix)
{
    setLocked(colorConversionMatrix_, matrix);
}

VEYUVColorSpace VEMetalImageYUV2RGBFilter::yuvColorSpace()
{
    return getLocked(colorSpace_);
}

void VEMetalImageYUV2RGBFilter::setYUVColorSpace(const VEYUVColorSpace& colorSpace)
{
    setLocked(colorSpace_, colorSpace);
}
