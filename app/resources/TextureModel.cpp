/*
 * Fills a group's id, name and translations from a dictionary, leaving category and pictures to
 * the caller, and picks the name to show: the one-argument form decides, the other passes it the
 * language from the settings.
 */
#include "resources/TextureModel.h"

#include "shell/GeneralSettings.h"

TextureModel::TextureModel(const QVariantMap& dict)
{
    category_id = dict.value(QStringLiteral("id")).toLongLong();
    name = dict.value(QStringLiteral("name")).toString();
    languages = dict.value(QStringLiteral("languages")).toMap();
}

QString TextureModel::curLanguageName(const QString& language) const
{
    if (language == QStringLiteral("简体中文"))
        return languages.value(QStringLiteral("简中")).toString();
    if (language == QStringLiteral("繁體中文"))
        return languages.value(QStringLiteral("繁中")).toString();
    return name;
}

QString TextureModel::curLanguageName() const
{
    return curLanguageName(GeneralSettings::defaults().language());
}
