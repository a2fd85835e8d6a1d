#pragma once
// A sticker picture: its display name and local file.
#include "media/DragModel.h"

struct StickerDragModel : DragModel {
    QString stickerName;
    QString filePath;

    StickerDragModel() : DragModel(kSticker) { }
    explicit StickerDragModel(const QVariantMap& info);

    QVariantMap info() const override;
    QString className() const override { return QStringLiteral("StickerDragModel"); }
    uint64_t kindNumber() const override { return kSticker; }
};
