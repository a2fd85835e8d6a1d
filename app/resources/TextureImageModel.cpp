/*
 * Reads a sticker record, picks its name for the interface language and works out where its
 * picture is kept. The path needs more than the record holds: stickerFolder, categoryName and
 * textureModelName must be filled in from outside first, or it stays empty.
 */
#include "resources/TextureImageModel.h"

#include "resources/ResourceContentClient.h"
#include "shell/GeneralSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TextureImageModel::TextureImageModel(const QVariantMap& dict)
{
    imageName = dict.value(QStringLiteral("pic_name")).toString();
    image_Url = dict.value(QStringLiteral("pic_url")).toString();
    languages = dict.value(QStringLiteral("languages")).toMap();
    propertys = dict.value(QStringLiteral("property")).toStringList();
}

QString TextureImageModel::curLanguageName(const QString& language) const
{
    // The first key present wins, even with an empty text; without either key the image name is
    // used.
    auto pick = [this](const char* first, const char* second) {
        for (const char* key : {first, second})
            if (languages.contains(QString::fromUtf8(key)))
                return languages.value(QString::fromUtf8(key)).toString();
        return imageName;
    };
    if (language == QStringLiteral("简体中文"))
        return pick("简中", "ch");
    if (language == QStringLiteral("繁體中文"))
        return pick("繁中", "ch-T");
    return imageName;
}

QString TextureImageModel::curLanguageName() const
{
    return curLanguageName(GeneralSettings::defaults().language());
}

QString TextureImageModel::localFilePath() const
{
    if (stickerFolder.isEmpty() || !ResourceContentClient::isSafeComponent(categoryName) ||
        !ResourceContentClient::isSafeComponent(textureModelName) || !ResourceContentClient::isSafeComponent(imageName))
        return {};
    const QString folder = QStringLiteral("%1/%2/%3").arg(stickerFolder, categoryName, textureModelName);
    const QFileInfo info(folder);
    // A plain file in the group folder's place would stop mkpath() from creating the directory, so
    // it is removed first.
    if (info.exists() && !info.isDir())
        QFile::remove(folder);
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    // The image name is used as it stands, with no extension added.
    return folder + QLatin1Char('/') + imageName;
}
