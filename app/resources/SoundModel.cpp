/*
 * Turns a catalogue or cache record into a sound entry and back, and derives the local file, the
 * display name and the media facts from it. The constructor and info() use the same five keys, so
 * a saved record loads again as the same entry. The slug carries most of the weight: it names the
 * file and is the display name when no translation applies.
 */
#include "resources/SoundModel.h"

#include "resources/ResourceContentClient.h"
#include "shell/GeneralSettings.h"

#include "Core/Export/VEMediaProbe.h"

#include <QFileInfo>

namespace {

// Numbers become text, so an id of 12 is kept as "12"; a missing or null value becomes an empty
// string.
QString textOf(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

SoundModel::SoundModel(const QVariantMap& dict, QString folder) : folder_(std::move(folder))
{
    soundID = textOf(dict.value(QStringLiteral("id")));
    soundLinkURL = textOf(dict.value(QStringLiteral("url_path")));
    soundDuration = textOf(dict.value(QStringLiteral("duration")));
    languages = dict.value(QStringLiteral("languages")).toMap();
    const QString s = textOf(dict.value(QStringLiteral("slug")));
    if (!s.isEmpty())
        slug = s;
}

QVariantMap SoundModel::info() const
{
    return {{QStringLiteral("id"), soundID},
            {QStringLiteral("url_path"), soundLinkURL},
            {QStringLiteral("duration"), soundDuration},
            {QStringLiteral("languages"), languages},
            {QStringLiteral("slug"), slug}};
}

QString SoundModel::localFilePath() const
{
    if (!ResourceContentClient::isSafeComponent(slug))
        return {};
    // Both values go into one arg() call, so a percent sign in the folder is not taken for a
    // placeholder.
    return QStringLiteral("%1/%2.mp3").arg(folder_, slug);
}

bool SoundModel::isFileExit() const
{
    const QString path = localFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString SoundModel::curlanguageName(const QString& language) const
{
    // The first key that is present wins, even if its text is empty; the slug is used when neither
    // key exists. Languages other than the two Chinese ones below get the slug directly.
    auto pick = [this](const char* first, const char* second) {
        for (const char* key : {first, second}) {
            const QString name = languages.value(QString::fromUtf8(key)).toString();
            if (languages.contains(QString::fromUtf8(key)))
                return name;
        }
        return slug;
    };
    if (language == QStringLiteral("简体中文"))
        return pick("简中", "ch");
    if (language == QStringLiteral("繁體中文"))
        return pick("繁中", "ch-T");
    return slug;
}

QString SoundModel::curlanguageName() const
{
    return curlanguageName(GeneralSettings::defaults().language());
}

void SoundModel::fetchMediaInfoComplention(const std::function<void(bool)>& complention)
{
    QVariantMap error;
    VEMediaProbe probe(localFilePath(), &error);
    // Either sign of failure ends the call here, with false passed to the callback before the
    // method returns.
    if (!error.isEmpty() || probe.inputPath().isEmpty()) {
        if (complention)
            complention(false);
        return;
    }
    probe.fetchInputSourceEncodeInfo([this, complention](const QVariantMap& facts) {
        // Stored before the callback runs, so the callback can already read mediaInfo.
        mediaInfo = facts;
        if (complention)
            complention(true);
    });
}
