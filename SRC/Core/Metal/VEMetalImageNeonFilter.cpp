/*
 * Recolours the picture through a table chosen by index from a fixed list of names. setLookUpIndex
 * turns the index into a name, loads that PNG from the resource bundle and keeps its texture,
 * which updateParamsForEncoder binds beside the intensity.
 */
#include "VEMetalImageNeonFilter.h"

#include "VEImageTexture.h"

#include "platform/foundation/AppFolders.h"
#include "platform/gpu/ComputeCommandEncoder.h"

#include <QImage>

namespace {

// The order matters, as callers choose a table by its position here.
const QStringList& tableNames()
{
    static const QStringList names = {
        QStringLiteral("lookup_Basalt"),    QStringLiteral("lookup_BlueVelvet"), QStringLiteral("lookup_Creek"),
        QStringLiteral("lookup_Gymnopedies"), QStringLiteral("lookup_Kyoto"),    QStringLiteral("lookup_Licorice"),
        QStringLiteral("lookup_Malachite"), QStringLiteral("lookup_Rosewood"),   QStringLiteral("lookup_Thames"),
        QStringLiteral("lookup_Velde"),
    };
    return names;
}

} // namespace

bool VEMetalImageNeonFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageNeonFilter"));
    intensity_ = 1;
    lookUpArray_ = tableNames();
    // Loading the kernel also selects the first table, replacing an earlier choice.
    setLookUpIndex(0);
    return made;
}

QString VEMetalImageNeonFilter::tableNameForIndex(int64_t index)
{
    // The index wraps round: 12 gives entry 2, lookup_Creek, while -1 becomes 2^64 - 1 and gives
    // entry 5, lookup_Licorice.
    return tableNames().at(int(uint64_t(index) % uint64_t(tableNames().size())));
}

void VEMetalImageNeonFilter::setLookUpIndex(int64_t index)
{
    const QString name = tableNameForIndex(index);
    const QString bundle = foundation::Resources::pathForResource(QStringLiteral("VadadIRESource.bundle"));
    const QString path = QStringLiteral("%1/%2.png").arg(bundle, name);
    // The picture is read and decoded before this method takes the lock.
    gpu::TexturePtr texture = bundle.isEmpty() ? nullptr : VEImageTexture::textureWithImage(QImage(path));
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    lookUpIndex_ = int64_t(uint64_t(index) % uint64_t(tableNames().size()));
    // When no texture could be made, the previous one stays although the index has moved.
    if (texture)
        lookUpTexture_ = texture;
}

void VEMetalImageNeonFilter::updateParams()
{
    upload(intensityBuffer_, intensity_);
}

void VEMetalImageNeonFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                    const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setTexture(lookUpTexture_, 4);
    encoder->setBuffer(intensityBuffer_, 0, 0);
}
