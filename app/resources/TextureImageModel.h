#pragma once
// One sticker picture of the sticker catalogue: its file name (also its
// favourites key and English name), address, display names and the local
// file that an added or dropped sticker becomes a clip from.

#include <QString>
#include <QStringList>
#include <QVariantMap>

class TextureImageModel {
public:
    TextureImageModel() = default;
    explicit TextureImageModel(const QVariantMap& dict);

    QString categoryName;
    QString textureModelName;
    QString imageName;
    QString image_Url;
    QVariantMap languages;
    QStringList propertys;
    // The sticker folder ("<snapshots>/Texture"); set by the catalogue.
    QString stickerFolder;

    QString curLanguageName() const;
    QString curLanguageName(const QString& language) const;
    // "<sticker folder>/<category>/<group>/<file name>", its folder made
    // when missing; empty when any of the three names is not one plain path
    // component, so nothing is ever written outside the sticker folder.
    QString localFilePath() const;
};
