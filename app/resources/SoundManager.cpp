/*
 * Keeps a list of sound effects in step with a cache file and a remote catalogue, and downloads
 * the files that are missing on disk. Construction prepares the folder, loads the cache and then
 * requests the catalogue; the answer goes through applyCatalogue(), which replaces the list,
 * starts the downloads, notifies observers and saves if asked. Downloads form a chain:
 * syncDownload() fetches the head of the queue, and its callback removes that head and calls
 * syncDownload() again. The callbacks hold a weak reference to alive_, which tells them whether
 * the manager still exists.
 */
#include "resources/SoundManager.h"

#include "resources/ResourceContentClient.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// While this key is absent from the user defaults, the constructor deletes the cache file and then
// sets the key, so the deletion happens once per set of defaults.
const QString kResetKey = QStringLiteral("V134SoundInfoKey");

} // namespace

SoundManager& SoundManager::manager()
{
    // Allocated and never deleted, so it stays usable while other static objects are being
    // destroyed at exit.
    static SoundManager* instance =
        new SoundManager(foundation::AppFolders::applicationSupport() + QStringLiteral("/EditorSound"));
    return *instance;
}

SoundManager::SoundManager(const QString& folder, bool requestCatalogue) : folder_(folder)
{
    QDir().mkpath(folder_);
    dataSavePath = folder_ + QStringLiteral("/sound.plist");
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    if (!defaults.objectForKey(kResetKey).isValid()) {
        QFile::remove(dataSavePath);
        defaults.setObject(QStringLiteral("YES"), kResetKey);
        defaults.synchronize();
    }
    // The cache has to be read before the request goes out: on a failed answer the callback checks
    // whether allSounds is empty to choose between the cached list and the built-in one.
    if (QFileInfo::exists(dataSavePath))
        loadData();
    if (requestCatalogue)
        loadSoundData();
}

// Appends to allSounds without clearing it, so a second call would list the entries twice. An
// unreadable file leaves the list as it was.
void SoundManager::loadData()
{
    const auto list = foundation::PropertyList::readFile(dataSavePath);
    if (!list)
        return;
    for (const QVariant& element : list->toList())
        allSounds.append(std::make_shared<SoundModel>(element.toMap(), folder_));
}

void SoundManager::saveData() const
{
    QVariantList records;
    for (const SoundPtr& sound : allSounds)
        records.append(sound->info());
    foundation::PropertyList::writeFile(records, dataSavePath);
}

void SoundManager::loadSoundData()
{
    std::weak_ptr<bool> alive = alive_;
    ResourceContentClient::fetchCatalogue(
        QStringLiteral("/api/audios"), QStringLiteral("audios"),
        [this, alive](const ResourceContentClient::Answer& answer) {
            if (alive.expired())
                return;
            // Without the server the cached list stays; only a first start
            // without a cache takes the built-in catalogue (not cached).
            if (answer.failed && !allSounds.isEmpty())
                return;
            applyCatalogue(answer.response, answer.fromServer);
        });
}

std::optional<QList<SoundManager::SoundPtr>> SoundManager::soundsOfCatalogue(const QVariant& response,
                                                                             const QString& folder)
{
    const QVariant data = response.toMap().value(QStringLiteral("data"));
    // A missing or wrongly typed "data" gives nullopt, which keeps the old list. An empty array is
    // a valid answer and gives an empty list, which replaces it.
    if (data.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<SoundPtr> sounds;
    for (const QVariant& element : data.toList())
        sounds.append(std::make_shared<SoundModel>(element.toMap(), folder));
    return sounds;
}

void SoundManager::applyCatalogue(const QVariant& response, bool save)
{
    auto sounds = soundsOfCatalogue(response, folder_);
    if (!sounds)
        return;
    allSounds = std::move(*sounds);
    checkAndDownload();
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("SoundFilesUpdateNoti"));
    if (save)
        saveData();
}

SoundManager::SoundPtr SoundManager::soundForFilePath(const QString& path) const
{
    // Entries without a usable slug have an empty local path too, so an empty argument would
    // otherwise match one of them.
    if (path.isEmpty())
        return nullptr;
    for (const SoundPtr& sound : allSounds)
        if (sound->localFilePath() == path)
            return sound;
    return nullptr;
}

void SoundManager::checkAndDownload()
{
    if (isDownloading)
        return;
    // contains() compares pointers, so two entries that share a slug can both be queued;
    // syncDownload() skips the second once the first has written the file.
    for (const SoundPtr& sound : allSounds)
        if (!sound->isFileExit() && !sound->localFilePath().isEmpty() && !needDownloadsArrM.contains(sound))
            needDownloadsArrM.append(sound);
    syncDownload();
}

// Does not test isDownloading itself, so call it when no download is running, as
// checkAndDownload() and the callback do.
void SoundManager::syncDownload()
{
    while (!needDownloadsArrM.isEmpty() && needDownloadsArrM.first()->isFileExit())
        needDownloadsArrM.removeFirst();
    if (needDownloadsArrM.isEmpty())
        return;
    const SoundPtr sound = needDownloadsArrM.first();
    isDownloading = true;
    std::weak_ptr<bool> alive = alive_;
    const QString path = sound->localFilePath();
    ResourceContentClient::downloadFile(sound->soundLinkURL, path, [this, alive, path](bool ok) {
        if (alive.expired())
            return;
        isDownloading = false;
        if (ok)
            foundation::NotificationCenter::defaultCenter().post(QStringLiteral("SoundDownloadFinishNoti"),
                                                                 QVariantMap{{QStringLiteral("filePath"), path}});
        // The head leaves the queue after a failure as well, so one bad address can't block the
        // rest. A failed file is queued again by a later checkAndDownload().
        if (!needDownloadsArrM.isEmpty())
            needDownloadsArrM.removeFirst();
        syncDownload();
    });
}
