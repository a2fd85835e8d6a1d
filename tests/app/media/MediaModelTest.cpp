// The shared editor model and the favourites store: their texts, their
// stored keys and the folders they fall back to.
#include "media/TLDataManager.h"
#include "media/TLMediaModel.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

foundation::UserDefaults& defaults()
{
    return foundation::UserDefaults::standardUserDefaults();
}

} // namespace

TEST(MediaModel, DurationTextDropsFractionsAndLetsHoursGrow)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{3725.9, "01:02:05"}, {0, "00:00:00"}, {360000, "100:00:00"}, {59.999, "00:00:59"}, {-3, "00:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TLMediaModel::validStringFromDuration(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(MediaModel, ImportableTypesMatchExactText)
{
    TLMediaModel& model = TLMediaModel::model();
    EXPECT_EQ(model.supportImageTypes().size(), 13);
    EXPECT_EQ(model.supportImageTypes().first(), QStringLiteral("HEIC"));
    EXPECT_TRUE(model.isImageType(QStringLiteral("JPG")));
    EXPECT_FALSE(model.isImageType(QStringLiteral("Jpg")));
    // Pictures come last, after the engine's video and audio names.
    const QStringList& all = model.supportDragTypes();
    ASSERT_GT(all.size(), 13);
    EXPECT_EQ(all.mid(all.size() - 13), model.supportImageTypes());
    EXPECT_TRUE(model.isSupportedType(QStringLiteral("mp4")));
    EXPECT_TRUE(model.isSupportedType(QStringLiteral("gif")));
    EXPECT_FALSE(model.isSupportedType(QStringLiteral("Gif")));
    EXPECT_TRUE(model.mediaSourcePreEnabled());
}

TEST(MediaModel, ExportCountIsStoredAsText)
{
    TLMediaModel& model = TLMediaModel::model();
    model.setExportCountForRate(model.exportCountForRate() + 1);
    model.setExportCountForRate(2);
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("exportCountForRate")), QVariant(QStringLiteral("2")));
    EXPECT_EQ(TLMediaModel::specialFilterNameArr().size(), 15);
}

TEST(DataManager, TextPresetsAndTheirFavourites)
{
    TLDataManager& store = TLDataManager::defaultManager();
    const QVariantList& presets = store.allTextSources();
    ASSERT_EQ(presets.size(), 15);
    EXPECT_EQ(presets.first().toMap().value("name"), QVariant(QStringLiteral("Static")));
    EXPECT_EQ(presets.last().toMap().value("name"), QVariant(QStringLiteral("Typewriter")));
    EXPECT_EQ(presets.at(4).toMap().value("name"), QVariant(QStringLiteral("Down")));
    EXPECT_EQ(presets.at(4).toMap().value("textType"), QVariant(5));

    store.favoriteTextSources.clear();
    QVariantMap fade = presets.at(1).toMap();
    store.collectTextSource(fade);
    store.collectTextSource(presets.at(2).toMap());
    fade.insert(QStringLiteral("name"), QStringLiteral("Fade again"));
    store.collectTextSource(fade);
    ASSERT_EQ(store.favoriteTextSources.size(), 2);
    EXPECT_EQ(store.favoriteTextSources.last().toMap().value("name"), QVariant(QStringLiteral("Fade again")));
    EXPECT_TRUE(store.isTextSourceFavorite(presets.at(1).toMap()));
    store.unCollectTextSource(fade);
    EXPECT_FALSE(store.isTextSourceFavorite(fade));

    store.favoriteSoundSources.clear();
    store.collectSoundSource(QStringLiteral("door-knock"));
    store.collectSoundSource(QStringLiteral("door-knock"));
    EXPECT_EQ(store.favoriteSoundSources, QStringList{QStringLiteral("door-knock")});
}

TEST(DataManager, SaveWritesASnapshotOfEveryList)
{
    TLDataManager& store = TLDataManager::defaultManager();
    store.favoriteMasks = {QStringLiteral("Heart"), QStringLiteral("Star")};
    const QVariantMap snapshot = store.snapshot();
    // A list changed after the snapshot is not what the snapshot writes.
    store.favoriteMasks << QStringLiteral("Circle");
    ASSERT_TRUE(TLDataManager::saveSnapshot(snapshot));
    EXPECT_EQ(defaults().arrayForKey(QStringLiteral("favoriteMasks")).size(), 2);
    EXPECT_EQ(snapshot.size(), 7);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(defaults().arrayForKey(QStringLiteral("favoriteMasks")).size(), 3);
}

TEST(DataManager, FoldersFallBackAndCutFilesToTheirFolder)
{
    TLDataManager& store = TLDataManager::defaultManager();
    const QString videos = foundation::AppFolders::videos();
    EXPECT_EQ(store.app_MoviesPath(), QDir(videos).filePath(QStringLiteral("Tavlo Editor")));
    EXPECT_EQ(store.defaultImportFilePath(), store.app_MoviesPath());

    bool created = false;
    const QString exported = store.defaultExportPath(&created);
    EXPECT_TRUE(created);
    EXPECT_EQ(exported, QDir(videos).filePath(TLMediaModel::appName() + QStringLiteral("/Exported")));
    EXPECT_TRUE(QFileInfo(exported).isDir());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mov"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    store.setDefaultExportPath(file);
    EXPECT_EQ(store.defaultExportPath(), dir.path());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("defaultExportPath")), dir.path());

    store.setDefaultImportFilePath(dir.path());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("defaultImportFilePathKey")), dir.path());
}
