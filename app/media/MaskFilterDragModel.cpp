/*
 * Adds the mask picture's path to the drag dictionary and reads it back.
 */
#include "media/MaskFilterDragModel.h"

namespace {
const QString kImagePath = QStringLiteral("ImagePath");
} // namespace

MaskFilterDragModel::MaskFilterDragModel(const QVariantMap& info)
    : DragModel(info), imagePath(info.value(kImagePath).toString())
{
    // Overrides the number the base just read, so a mask passes the kind check in
    // fromPasteboardData.
    dragType = kMaskFilter;
}

QVariantMap MaskFilterDragModel::info() const
{
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kImagePath, imagePath);
    return dictionary;
}
