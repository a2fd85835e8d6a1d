/*
 * Keeps the favourites and default folders in memory and copies them to the user-defaults store.
 * The constructor loads them once; after that the collect methods change the lists in memory only,
 * and save() or saveLater() has to be called to write them. The two folder setters write at once.
 * Queued writes share one serial queue, so finishSaving() belongs after the last saveLater().
 */
#include "media/TLDataManager.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/TLMediaModel.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kFilters = QStringLiteral("favoriteFiltersKey");
const QString kTransitions = QStringLiteral("favoriteTransitionsKey");
const QString kAnimations = QStringLiteral("collectDrynamicArrKey");
const QString kTextSources = QStringLiteral("favoriteTextSourcesKey");
const QString kStickers = QStringLiteral("favoriteStickerSourcesKey");
const QString kSounds = QStringLiteral("favoriteSoundSources");
const QString kMasks = QStringLiteral("favoriteMasks");
const QString kImportPath = QStringLiteral("defaultImportFilePathKey");
const QString kExportPath = QStringLiteral("defaultExportPath");
const QString kTextSourceID = QStringLiteral("TextSourceID");

QStringList toStrings(const QVariant& value)
{
    // An absent value or one that is not a list gives an empty list, so a first run starts without
    // favourites.
    QStringList list;
    for (const QVariant& element : value.toList())
        list << element.toString();
    return list;
}

// A path that is not a folder stands for the folder it is in.
QString folderOf(const QString& path)
{
    // An empty path stays empty, which defaultExportPath() reads as no folder kept.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return path;
    // /a/b/clip.mp4 gives /a/b. A path that does not exist is no folder either, so /a/gone gives
    // /a.
    return QFileInfo(path).absolutePath();
}

QVariantList builtInTextSources()
{
    struct Preset {
        const char* id;
        const char* name;
        int textType;
    };
    // The ids and the textType numbers do not run in step: 2021010103_ID has 5 while 2021010105_ID
    // has 4. Neither can be worked out from the other or from the place in the table.
    static const Preset presets[] = {
        {"2021010100_ID", "Static", 0},          {"2021010101_ID", "Fade", 1},
        {"2021010102_ID", "Right", 2},           {"2021010104_ID", "Left", 3},
        {"2021010103_ID", "Down", 5},            {"2021010105_ID", "Up", 4},
        {"2021010106_ID", "Fade Zoom In", 6},    {"2021010107_ID", "Fade Zoom Out", 7},
        {"2021010108_ID", "Scroll to Right", 8}, {"2021010109_ID", "Scroll to Left", 9},
        {"2021010110_ID", "Scroll to Top", 10},  {"2021010111_ID", "Scroll to Down", 11},
        {"2021010116_ID", "Vertical", 13},       {"2021010113_ID", "Blur", 12},
        {"2021010112_ID", "Typewriter", 15}};
    QVariantList list;
    for (const Preset& p : presets)
        list << QVariantMap{{kTextSourceID, QString::fromLatin1(p.id)},
                            {QStringLiteral("name"), QString::fromLatin1(p.name)},
                            {QStringLiteral("image"), QStringLiteral("Filter_Mode.png")},
                            {QStringLiteral("textType"), p.textType}};
    return list;
}

} // namespace

TLDataManager& TLDataManager::defaultManager()
{
    // Made on the first call, which is also when the store is read.
    static TLDataManager shared;
    return shared;
}

TLDataManager::TLDataManager()
    : allTextSources_(builtInTextSources())
    , appMoviesPath_(QDir(foundation::AppFolders::videos()).filePath(QStringLiteral("Tavlo Editor")))
{
    const auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // Without a stored value the member stays empty, and the getter then picks its fallback.
    if (const QVariant v = defaults.objectForKey(kImportPath); v.isValid())
        defaultImportFilePath_ = v.toString();
    // The stored text goes through folderOf() as well, so a file path found there still yields a
    // folder.
    if (const QVariant v = defaults.objectForKey(kExportPath); v.isValid())
        defaultExportPath_ = folderOf(v.toString());
    favoriteFilters = toStrings(defaults.objectForKey(kFilters));
    favoriteTransitions = toStrings(defaults.objectForKey(kTransitions));
    collectDrynamicArr = toStrings(defaults.objectForKey(kAnimations));
    // These favourites are whole preset maps. toStrings() would turn each map into an empty
    // string, so the list is taken as it is.
    favoriteTextSources = defaults.arrayForKey(kTextSources);
    favoriteStickerSources = toStrings(defaults.objectForKey(kStickers));
    favoriteSoundSources = toStrings(defaults.objectForKey(kSounds));
    favoriteMasks = toStrings(defaults.objectForKey(kMasks));
}

QVariantMap TLDataManager::snapshot() const
{
    // Qt containers share their data until one side changes, so this copy is cheap and later edits
    // to the members do not reach it.
    return {{kFilters, favoriteFilters},
            {kTransitions, favoriteTransitions},
            {kAnimations, collectDrynamicArr},
            {kTextSources, favoriteTextSources},
            {kStickers, favoriteStickerSources},
            {kSounds, favoriteSoundSources},
            {kMasks, favoriteMasks}};
}

bool TLDataManager::saveSnapshot(const QVariantMap& snapshot)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // Only the keys in the snapshot are written, each as a list of variants, the form that the
    // constructor reads back.
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        defaults.setObject(it.value().toList(), it.key());
    return defaults.synchronize();
}

namespace {
const std::shared_ptr<foundation::DispatchQueue>& snapshotWrites()
{
    // saveLater() and finishSaving() must use this same queue, or the wait in finishSaving() would
    // not cover the writes.
    static const auto queue = foundation::DispatchQueue::serial(QStringLiteral("favourites-saves"));
    return queue;
}
} // namespace

void TLDataManager::saveLater() const
{
    // The capture calls snapshot() on the calling thread; the queued block works on that copy and
    // does not touch the manager's lists.
    snapshotWrites()->async([snapshot = snapshot()] { saveSnapshot(snapshot); });
}

void TLDataManager::finishSaving()
{
    // The empty block waits its turn behind the queued writes, so its end means that they have
    // ended.
    snapshotWrites()->sync([] {});
}

bool TLDataManager::isTextSourceFavorite(const QVariantMap& preset) const
{
    // The id alone decides, so a preset with a changed name or image still counts as the same
    // favourite. A preset without an id compares as empty text and matches a favourite that also
    // lacks one.
    const QString id = preset.value(kTextSourceID).toString();
    for (const QVariant& favourite : favoriteTextSources)
        if (favourite.toMap().value(kTextSourceID).toString() == id)
            return true;
    return false;
}

void TLDataManager::unCollectTextSource(const QVariantMap& preset)
{
    const QString id = preset.value(kTextSourceID).toString();
    for (qsizetype i = 0; i < favoriteTextSources.size(); ++i)
        if (favoriteTextSources.at(i).toMap().value(kTextSourceID).toString() == id) {
            // Removes the first match and leaves, because the removal shifts the indexes after it.
            favoriteTextSources.removeAt(i);
            return;
        }
}

void TLDataManager::collectTextSource(const QVariantMap& preset)
{
    // Removing first keeps the id from being added twice: with A, B, C, collecting A again gives
    // B, C, A.
    unCollectTextSource(preset);
    favoriteTextSources << preset;
}

void TLDataManager::collectSoundSource(const QString& slug)
{
    // Unlike a text preset, a sound that is already collected keeps its place.
    if (!favoriteSoundSources.contains(slug))
        favoriteSoundSources << slug;
}

QString TLDataManager::defaultImportFilePath()
{
    // The fallback is remembered in memory and not written to the store.
    if (defaultImportFilePath_.isEmpty())
        defaultImportFilePath_ = appMoviesPath_;
    return defaultImportFilePath_;
}

void TLDataManager::setDefaultImportFilePath(const QString& folder)
{
    defaultImportFilePath_ = folder;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(folder, kImportPath);
    defaults.synchronize();
}

QString TLDataManager::defaultExportPath(bool* created)
{
    // Set before the early return, so a kept folder reports true without a look at the disk.
    if (created)
        *created = true;
    if (!defaultExportPath_.isEmpty())
        return defaultExportPath_;
    const QString path = QDir(foundation::AppFolders::videos())
                             .filePath(TLMediaModel::appName() + QStringLiteral("/Exported"));
    if (!QDir().mkpath(path)) {
        // Exports would fail later with a less helpful message; say where now.
        foundation::log("media", QStringLiteral("could not create the export folder %1").arg(path),
                        foundation::LogLevel::Error);
        if (created)
            *created = false;
        // The member is still empty here, so the next call tries to make the folder again.
        return path;
    }
    // Remembered for this run; setDefaultExportPath() is the method that writes the store.
    defaultExportPath_ = path;
    return path;
}

void TLDataManager::setDefaultExportPath(const QString& path)
{
    defaultExportPath_ = folderOf(path);
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(defaultExportPath_, kExportPath);
    defaults.synchronize();
}
