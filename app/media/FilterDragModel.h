#pragma once
// A filter: the engine's filter number; a look-up-table filter (`filterDragType` 2) has number 46 and its table
// picture.
#include "media/DragModel.h"

struct FilterDragModel : DragModel {
    int32_t filterType = 0;
    // 1 built-in, 2 look-up table.
    uint64_t filterDragType = 0;
    QString lookupFilePath;

    FilterDragModel() : DragModel(kFilter) { }
    explicit FilterDragModel(const QVariantMap& info);

    QVariantMap info() const override;
    QString className() const override { return QStringLiteral("FilterDragModel"); }
    uint64_t kindNumber() const override { return kFilter; }
};
