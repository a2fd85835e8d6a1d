#pragma once
// The sound-effect catalogue: the entries in server order, cached in
// "EditorSound/sound.plist" until the server's catalogue arrives (once per
// process), and the download queue that fetches missing sound files one at a
// time. Main thread only.

#include "resources/SoundModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SoundManager {
public:
    using SoundPtr = std::shared_ptr<SoundModel>;

    // The process's catalogue, made on first use; it asks the server then.
    static SoundManager& manager();
    // A catalogue kept in `folder`; `requestCatalogue` false makes no request (tests).
    explicit SoundManager(const QString& folder, bool requestCatalogue = true);

    QList<SoundPtr> allSounds;
    QList<SoundPtr> needDownloadsArrM;
    bool isDownloading = false;
    QString dataSavePath;
    const QString& folder() const { return folder_; }

    // Queues every entry whose file is missing and runs the queue; nothing while a file is in flight.
    void checkAndDownload();
    // The entry whose local file is `path`, or none.
    SoundPtr soundForFilePath(const QString& path) const;

    void loadData();
    void saveData() const;
    void loadSoundData();
    // Applies a catalogue answer: its "data" array replaces the list, which is
    // saved; an answer without "data" keeps the old list and cache.
    void applyCatalogue(const QVariant& response, bool save);
    // The entries of a catalogue answer's "data" array, their files in
    // `folder`; nothing for an answer without one.
    static std::optional<QList<SoundPtr>> soundsOfCatalogue(const QVariant& response, const QString& folder);
    void syncDownload();

private:
    QString folder_;
    // Set while this object lives; a download finishing after it is gone does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
