#pragma once
// A photo or a video (flag set) of the photo-and-video service that takes its key in a header.

#include "stock/ThirdSourceModel.h"

class PexelsModel : public ThirdSourceModel {
public:
    explicit PexelsModel(const QVariantMap& dict) : ThirdSourceModel(dict) {}
    Kind kind() const override { return Kind::Pexels; }
    QString name() const override { return textAt({"alt_description"}); }
    QString previewImageURLString() const override;
    QString imageURLString() const override;
    QString videoURL() const override;
    QSizeF imageSize() const override { return sizeAt({"width"}, {"height"}); }

protected:
    QString extension() const override { return isVideo() ? QStringLiteral("mp4") : QStringLiteral("png"); }
    QString flagKey() const override { return QStringLiteral("isVideo"); }
};
