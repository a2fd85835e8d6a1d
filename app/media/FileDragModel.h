#pragma once
// A media file: a bin item, or a downloaded stock file (`isThirdSource`).
#include "media/DragModel.h"

struct TLMediaSource;

struct FileDragModel : DragModel {
    // 1 video, 2 image, 3 audio.
    int32_t sourceType = 0;
    QString filePath;
    // The bin item's id; a date text or empty for a stock file.
    QString mediaSourceID;
    bool isThirdSource = false;

    FileDragModel() : DragModel(kFile) { }
    explicit FileDragModel(const QVariantMap& info);

    // A bin item's payload: its file, kind and id.
    static FileDragModel modelFromSource(const TLMediaSource& source);
    // A downloaded stock file: a video when its extension in upper case is
    // one of the engine's video format names, else a picture. Its id is a
    // fresh date text when the browser's add button adds it, empty in a drag.
    static FileDragModel modelFromThirdSource(const QString& filePath, bool withMediaSourceID);

    QVariantMap info() const override;
    QString className() const override { return QStringLiteral("FileDragModel"); }
    uint64_t kindNumber() const override { return kFile; }
};
