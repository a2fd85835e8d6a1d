#pragma once
// A GIF (flag set) or a sticker of the GIF and sticker service.

#include "stock/ThirdSourceModel.h"

class GIPHYModel : public ThirdSourceModel {
public:
    explicit GIPHYModel(const QVariantMap& dict) : ThirdSourceModel(dict) {}
    Kind kind() const override { return Kind::Giphy; }
    QString previewImageURLString() const override;
    QString imageURLString() const override;
    QSizeF imageSize() const override;

protected:
    QString extension() const override { return isGIF() ? QStringLiteral("gif") : QStringLiteral("png"); }
    QString flagKey() const override { return QStringLiteral("isGIF"); }
};
