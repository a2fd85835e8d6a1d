#pragma once
// A mask by its picture. Its kind number is always 7, whatever a payload says.
#include "media/DragModel.h"

struct MaskFilterDragModel : DragModel {
    QString imagePath;

    MaskFilterDragModel() : DragModel(kMaskFilter) { }
    explicit MaskFilterDragModel(const QVariantMap& info);

    QVariantMap info() const override;
    QString className() const override { return QStringLiteral("MaskFilterDragModel"); }
    uint64_t kindNumber() const override { return kMaskFilter; }
};
