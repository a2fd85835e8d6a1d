/*
 * Reads a photo's fields from its dictionary; as flagKey is not overridden, the flag is neither
 * read from the dictionary nor saved.
 */
#pragma once
// A photo of the photo service that takes a client id.

#include "stock/ThirdSourceModel.h"

class UnsplashModel : public ThirdSourceModel {
public:
    explicit UnsplashModel(const QVariantMap& dict) : ThirdSourceModel(dict) {}
    Kind kind() const override { return Kind::Unsplash; }
    QString name() const override { return textAt({"alt_description"}); }
    QString previewImageURLString() const override;
    QString imageURLString() const override;
    QSizeF imageSize() const override { return sizeAt({"width"}, {"height"}); }

protected:
    // Only names the local file: id "abc" is stored as "abc.png".
    QString extension() const override { return QStringLiteral("png"); }
};
