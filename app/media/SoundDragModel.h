#pragma once
// A sound effect: its local file and display name.
#include "media/DragModel.h"

struct SoundDragModel : DragModel {
    // 3 for a sound.
    int32_t sourceType = 0;
    QString filePath;
    QString fileName;

    SoundDragModel() : DragModel(kSound) { }
    explicit SoundDragModel(const QVariantMap& info);

    QVariantMap info() const override;
    QString className() const override { return QStringLiteral("SoundDragModel"); }
    uint64_t kindNumber() const override { return kSound; }
};
