/*
 * Reads a video's size from nested keys, a photo's from top-level ones.
 */
#include "stock/PixabayModel.h"

QSizeF PixabayModel::imageSize() const
{
    if (isVideo())
        return sizeAt({"videos", "large", "width"}, {"videos", "large", "height"});
    return sizeAt({"previewWidth"}, {"previewHeight"});
}
