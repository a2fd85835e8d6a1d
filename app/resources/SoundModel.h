#pragma once
// One sound effect of the content server's catalogue: its id, address,
// length, display names and slug, which names its local file.

#include <QString>
#include <QVariantMap>

#include <functional>

class SoundModel {
public:
    explicit SoundModel(const QVariantMap& dict, QString folder);

    QString soundID;
    QString soundLinkURL;
    QString soundDuration;
    QVariantMap languages;
    QString slug;
    QVariantMap mediaInfo;

    // The five keys of the cache record.
    QVariantMap info() const;
    // "<folder>/<slug>.mp3"; empty when the slug is missing or is not one
    // plain path component, so a server's name never reaches outside the folder.
    QString localFilePath() const;
    bool isFileExit() const;
    // The name in the interface language.
    QString curlanguageName() const;
    QString curlanguageName(const QString& language) const;
    // Probes the downloaded file; the callback gets false when it cannot be read.
    void fetchMediaInfoComplention(const std::function<void(bool)>& complention);

private:
    QString folder_;
};
