#include "Core/Render/VESourceReader.h"

#include "Core/Project/VESource.h"
#include "Core/Render/VEVideoSourceReader.h"

std::shared_ptr<VESourceReader> VESourceReader::sourceReaderForSource(const std::shared_ptr<VESource>& source,
                                                                      const QSizeF& renderSize)
{
    if (source && source->sourceType() == VESourceTypeVideo)
        return std::make_shared<VEVideoSourceReader>(source, renderSize);
    return nullptr;
}
