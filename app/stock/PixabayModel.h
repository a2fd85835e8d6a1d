#pragma once
// A photo or a video (flag set) of the photo-and-video service that takes a key parameter.

#include "stock/ThirdSourceModel.h"

class PixabayModel : public ThirdSourceModel {
public:
    explicit PixabayModel(const QVariantMap& dict) : ThirdSourceModel(dict) {}
    Kind kind() const override { return Kind::Pixabay; }
    QString previewImageURLString() const override { return textAt({"previewURL"}); }
    QString imageURLString() const override { return textAt({"largeImageURL"}); }
    QString videoURL() const override { return isVideo() ? textAt({"videos", "large", "url"}) : QString(); }
    // A photo reports its preview's size, a video its large rendition's.
    QSizeF imageSize() const override;
    // The thumbnail's picture id, or nothing.
    QVariant pictureID() const { return infoDict().value(QStringLiteral("picture_id")); }

protected:
    QString extension() const override { return isVideo() ? QStringLiteral("mp4") : QStringLiteral("png"); }
    QString flagKey() const override { return QStringLiteral("isVideo"); }
};
