#pragma once
// One sticker group of a category, as the sticker catalogue and the sticker
// browser share it.

#include "resources/TextureImageModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class TextureModel {
public:
    using ImagePtr = std::shared_ptr<TextureImageModel>;

    TextureModel() = default;
    explicit TextureModel(const QVariantMap& dict);

    QString category;
    qint64 category_id = 0;
    QString name;
    QVariantMap languages;
    QList<ImagePtr> pictureDatas;
    QList<ImagePtr> validPictureDatas;
    bool isExpand = false;

    // "简中" or "繁中" for those languages (empty when missing), else the name.
    QString curLanguageName() const;
    QString curLanguageName(const QString& language) const;
};
