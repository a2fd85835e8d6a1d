/*
 * Recolours through a table texture that is set either as an image or as a file path.
 * updateTextureToRender fixes the table for the pass, updateParamsForEncoder binds it, and
 * encodeComputePass first re-lays it into a buffer of cells if it is a table not yet converted,
 * then runs the ordinary pass.
 */
#include "VEMetalImageLookupFilter.h"

#include "VEImageTexture.h"
#include "VEMetalShared.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"

#include <QFileInfo>

namespace {

// What the shader library's MetalImageLookupCells writes: 65 tiles (the
// table's 64 and a copy of the last) of 63 × 63 cells of 16 bytes.
constexpr uint32_t kLookupCellsAcross = 63, kLookupCellLines = 65 * kLookupCellsAcross;
// 65 × 63 = 4095 lines of 63 cells at 16 bytes each, 4,127,760 bytes in all.
constexpr size_t kLookupCellsBytes = size_t(kLookupCellLines) * kLookupCellsAcross * 16;

} // namespace

bool VEMetalImageLookupFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageLookupFilter"));
    intensity_ = 1;
    // A library without the pass leaves the kernel to read the table itself.
    if (const gpu::FunctionPtr cells =
            defaultLibrary_ ? defaultLibrary_->newFunctionWithName(QStringLiteral("MetalImageLookupCells")) : nullptr)
        cellsPipeline_ = VEMetalShared::sharedDevice()->newComputePipelineState(cells);
    return made;
}

std::shared_ptr<VEMetalImageLookupFilter> VEMetalImageLookupFilter::initWithLookupImage(const QImage& image)
{
    auto node = create<VEMetalImageLookupFilter>();
    // The result is null when the node could not be created, so callers check it.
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
    // A null image clears the held image but leaves the previous table texture in use.
    if (!image.isNull())
        lookupTexture_ = VEImageTexture::textureWithImage(image);
}

QString VEMetalImageLookupFilter::loogupImagePath()
{
    return getLocked(loogupImagePath_);
}

void VEMetalImageLookupFilter::setLoogupImagePath(const QString& path)
{
    // The lock is recursive because setLoogupImage takes it again further down.
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (path == loogupImagePath_)
        return;
    loogupImagePath_ = path;
    // An image already held wins over the file: the new path is recorded but the table does not
    // change.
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
    // The pass works from this copy, so a table set afterwards waits for the next call here.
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

void VEMetalImageLookupFilter::encodeComputePass(gpu::ComputeCommandEncoder* encoder,
                                                 const gpu::TexturePtr& outputTexture)
{
    // Tables are compared by pointer, so the conversion runs once per texture and not once per
    // frame.
    if (pLookupTexture_ && pLookupTexture_ != cellsTable_ && cellsPipeline_ && passPipeline()) {
        // New cells for a new table: a frame still in flight keeps the ones it was given.
        cells_ = newBuffer(kLookupCellsBytes);
        // If the buffer could not be made, no table is recorded, and the next pass tries again.
        cellsTable_ = cells_ ? pLookupTexture_ : nullptr;
        if (cells_) {
            encoder->setComputePipelineState(cellsPipeline_);
            encoder->setBuffer(cells_, 0, 8);
            // One thread per cell. No texture is set here, so the pass relies on those already
            // bound to the encoder.
            encoder->dispatchThreads(gpu::Threads{kLookupCellsAcross, kLookupCellLines, 1}, gpu::Threads{1, 1, 1});
            // The encoder keeps the last pipeline set, so the node's own must go back before its
            // dispatch.
            encoder->setComputePipelineState(passPipeline());
        }
    }
    // Cells are bound only if they came from the very table in use; otherwise null clears index 8,
    // so cells of another table are never read.
    encoder->setBuffer(pLookupTexture_ && pLookupTexture_ == cellsTable_ ? cells_ : nullptr, 0, 8);
    VEMetalImageOutput::encodeComputePass(encoder, outputTexture);
}

void VEMetalImageLookupFilter::initialize1()
{
    warmUpKernel(QStringLiteral("MetalImageLookupFilter"));
}
