// The shared editor model, the media items and the favourites store: their
// texts, their stored keys, the clips and pictures the model makes and the
// folders they fall back to.
#include "media/TLDataManager.h"
#include "projects/TLMediaSource.h"
#include "shell/TLMediaModel.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"

#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hands out the one store that the tests below read back from after a setter or a save has run, so
// a key checked through it is what was written, not what the model still holds in memory. The
// store outlives a single test, and so do the values put in it.
foundation::UserDefaults& defaults()
{
    return foundation::UserDefaults::standardUserDefaults();
}

} // namespace

TEST(MediaModel, DurationTextDropsFractionsAndLetsHoursGrow)
{
    // Hours, minutes and seconds are cut, not rounded: 3725.9 is 1 x 3600 + 2 x 60 + 5.9 and reads
    // 01:02:05, and 59.999 must not tip over into a full minute. 360000 / 3600 gives 100 hours,
    // which take a third digit instead of wrapping at a day. A negative length reads as zero.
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
    // The lookup does not fold case. A type is found just in the spellings the list carries, so
    // the mixed-case form fails although the upper-case one passes.
    EXPECT_FALSE(model.isImageType(QStringLiteral("Jpg")));
    // Pictures come last, after the engine's video and audio names.
    const QStringList& all = model.supportDragTypes();
    // Strictly more than 13, so that there is at least one name before the pictures and the start
    // index handed to mid() below stays positive.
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
    // Moves the count off its present value first, so at least one of the two calls is a real
    // change: from 2 it goes to 3 and back, from 1 the first call already lands on 2. Either way
    // the store ends at 2.
    model.setExportCountForRate(model.exportCountForRate() + 1);
    model.setExportCountForRate(2);
    // The expected QVariant holds a QString, because the count is kept under its key as text and
    // not as a number.
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("exportCountForRate")), QVariant(QStringLiteral("2")));
    EXPECT_EQ(TLMediaModel::specialFilterNameArr().size(), 15);
}

TEST(DataManager, TextPresetsAndTheirFavourites)
{
    TLDataManager& store = TLDataManager::defaultManager();
    const QVariantList& presets = store.allTextSources();
    // An assertion that ends the test, since the fixed indexes 1, 2 and 4 are read from this list
    // further down.
    ASSERT_EQ(presets.size(), 15);
    EXPECT_EQ(presets.first().toMap().value("name"), QVariant(QStringLiteral("Static")));
    EXPECT_EQ(presets.last().toMap().value("name"), QVariant(QStringLiteral("Typewriter")));
    EXPECT_EQ(presets.at(4).toMap().value("name"), QVariant(QStringLiteral("Down")));
    // The type is a value of its own and not the place in the list: the preset at index 4 carries
    // type 5.
    EXPECT_EQ(presets.at(4).toMap().value("textType"), QVariant(5));

    // The manager is shared by the whole process, so the list is emptied before its entries are
    // counted.
    store.favoriteTextSources.clear();
    // A copy of the preset's map. Renaming it below leaves the preset in the manager's list as it
    // was, which the later lookup with presets.at(1) depends on.
    QVariantMap fade = presets.at(1).toMap();
    store.collectTextSource(fade);
    store.collectTextSource(presets.at(2).toMap());
    fade.insert(QStringLiteral("name"), QStringLiteral("Fade again"));
    // Collecting the renamed map replaces the entry it was collected as and puts it at the end:
    // the list goes from preset 1, preset 2 to preset 2, "Fade again". The size stays 2.
    store.collectTextSource(fade);
    ASSERT_EQ(store.favoriteTextSources.size(), 2);
    EXPECT_EQ(store.favoriteTextSources.last().toMap().value("name"), QVariant(QStringLiteral("Fade again")));
    // Asked with the untouched preset, whose name differs from the collected one, so a favourite
    // is not recognised by its name.
    EXPECT_TRUE(store.isTextSourceFavorite(presets.at(1).toMap()));
    store.unCollectTextSource(fade);
    EXPECT_FALSE(store.isTextSourceFavorite(fade));

    store.favoriteSoundSources.clear();
    store.collectSoundSource(QStringLiteral("door-knock"));
    // Sounds are kept as plain names, and a second collect of the same name adds nothing.
    store.collectSoundSource(QStringLiteral("door-knock"));
    EXPECT_EQ(store.favoriteSoundSources, QStringList{QStringLiteral("door-knock")});
}

TEST(DataManager, SaveWritesASnapshotOfEveryList)
{
    TLDataManager& store = TLDataManager::defaultManager();
    store.favoriteMasks = {QStringLiteral("Heart"), QStringLiteral("Star")};
    // The snapshot is a map by value, which lets saveSnapshot() be static and write without
    // looking at the manager again.
    const QVariantMap snapshot = store.snapshot();
    // A list changed after the snapshot is not what the snapshot writes.
    store.favoriteMasks << QStringLiteral("Circle");
    ASSERT_TRUE(TLDataManager::saveSnapshot(snapshot));
    EXPECT_EQ(defaults().arrayForKey(QStringLiteral("favoriteMasks")).size(), 2);
    EXPECT_EQ(snapshot.size(), 7);
    // save() works from the lists as they are now, so the third mask reaches the store here:
    // Heart, Star and Circle.
    ASSERT_TRUE(store.save());
    EXPECT_EQ(defaults().arrayForKey(QStringLiteral("favoriteMasks")).size(), 3);
}

// Saves asked for one after another land in that order, also on disk: a
// longer, earlier list never ends up over the last one.
TEST(DataManager, SavesLaterLandInTheOrderAskedAndAreAllWrittenWhenFinished)
{
    TLDataManager& store = TLDataManager::defaultManager();
    // Kept to put the list back at the end, as the manager and its store are shared with the other
    // tests.
    const QStringList before = store.favoriteFilters;
    for (int i = 0; i < 40; ++i) {
        // Each round's list is one entry shorter than the one before, from 40 times "Filter 0"
        // down to a single "Filter 39". An older save landing late would therefore show both in
        // the length and in the name.
        store.favoriteFilters = QStringList(40 - i, QStringLiteral("Filter %1").arg(i));
        store.saveLater();
    }
    // saveLater() may return before its write is done, so the pending saves have to be waited for
    // before the store or its file is read.
    TLDataManager::finishSaving();
    const QStringList last(1, QStringLiteral("Filter 39"));
    // Turned into a list of QVariant, the type that arrayForKey() gives back, so the two sides can
    // be compared.
    EXPECT_EQ(defaults().arrayForKey(QStringLiteral("favoriteFiltersKey")), QVariant(last).toList());
    // A second store opened on the same file reads what is on disk, where the shared one could
    // answer from memory.
    foundation::UserDefaults onDisk(defaults().filePath());
    EXPECT_EQ(onDisk.arrayForKey(QStringLiteral("favoriteFiltersKey")), QVariant(last).toList());
    store.favoriteFilters = before;
    store.saveLater();
    // Waits again, so that no write of this test is still under way when the next one starts.
    TLDataManager::finishSaving();
}

TEST(DataManager, FoldersFallBackAndCutFilesToTheirFolder)
{
    TLDataManager& store = TLDataManager::defaultManager();
    const QString videos = foundation::AppFolders::videos();
    EXPECT_EQ(store.app_MoviesPath(), QDir(videos).filePath(QStringLiteral("Tavlo Editor")));
    // With no import folder chosen, the manager answers with the application's own movies folder.
    // The check holds just while none has been set, which is why the guard below puts this value
    // back.
    EXPECT_EQ(store.defaultImportFilePath(), store.app_MoviesPath());

    bool created = false;
    // The getter does more than read: after the call the folder exists on disk, and the flag
    // passed by pointer reports success.
    const QString exported = store.defaultExportPath(&created);
    EXPECT_TRUE(created);
    EXPECT_EQ(exported, QDir(videos).filePath(TLMediaModel::appName() + QStringLiteral("/Exported")));
    EXPECT_TRUE(QFileInfo(exported).isDir());
    // The manager lives for the process: the folders below go with the test,
    // and the next test (or this one run again) finds those it found.
    const auto restore = qScopeGuard([&store, exported] {
        // Runs when the test is left, also through a failed assertion. Locals go in reverse order,
        // so the temporary folder declared below is already removed by the time both paths are put
        // back.
        store.setDefaultExportPath(exported);
        store.setDefaultImportFilePath(store.app_MoviesPath());
    });

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mov"));
    QFile f(file);
    // The clip is really created, so the path handed to the setter names an existing file and not
    // just a missing folder.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Given a file, the setter keeps the folder around it: <dir>/clip.mov becomes <dir>, in the
    // getter as well as under the stored key.
    store.setDefaultExportPath(file);
    EXPECT_EQ(store.defaultExportPath(), dir.path());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("defaultExportPath")), dir.path());

    store.setDefaultImportFilePath(dir.path());
    // The import key ends in "Key" while the export key does not. Both are exact stored names, and
    // changing one would lose the folder a user has saved.
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("defaultImportFilePathKey")), dir.path());
}

TEST(MediaModel, DefaultClipsAreNewEachTimeWithTheirOwnLooks)
{
    const auto text = TLMediaModel::defaultTextSource();
    // Both pointers are checked before the reference below is taken; that reference stays valid
    // because text holds the source until the test ends.
    ASSERT_TRUE(text && text->textParameter());
    const VETextParameter& style = *text->textParameter();
    EXPECT_EQ(text->text(), QStringLiteral("TEXT"));
    EXPECT_EQ(style.textColor(), QColor(Qt::white));
    ASSERT_TRUE(style.textFont());
    EXPECT_DOUBLE_EQ(style.textFont()->pointSizeF(), 80);
    EXPECT_DOUBLE_EQ(style.kern(), 1);
    EXPECT_DOUBLE_EQ(style.thickness(), 0);
    // Outline and field are made invisible through an alpha of 0, so their colour parts do not
    // matter here.
    EXPECT_EQ(style.outlineColor().alpha(), 0);
    EXPECT_EQ(style.fieldColor().alpha(), 0);
    EXPECT_TRUE(style.textAttributeEnabled());
    EXPECT_FALSE(style.textStrokeEnabled() || style.textBackgroundEnabled());
    // Changes one clip's style and then asks for a new clip, which still has a kern of 1. Two
    // default clips must not share a parameter object, or editing one title would restyle the
    // next.
    text->textParameter()->setKern(9);
    EXPECT_DOUBLE_EQ(TLMediaModel::defaultTextSource()->textParameter()->kern(), 1);

    const auto mosaic = TLMediaModel::defaultMosaicSource();
    EXPECT_EQ(mosaic->baseFrame(), QRectF(0, 0, 200, 200));
    EXPECT_EQ(mosaic->subType(), 8);
    EXPECT_EQ(mosaic->mosaicType(), 0);
    // The same check for the mosaic: type and frame are changed on this instance, and freshly made
    // ones still start at type 0 and 200 by 200.
    mosaic->setMosaicType(2);
    mosaic->setBaseFrame(QRectF(5, 6, 70, 30));
    EXPECT_EQ(TLMediaModel::defaultMosaicSource()->mosaicType(), 0);
    EXPECT_EQ(TLMediaModel::defaultMosaicSource()->baseFrame(), QRectF(0, 0, 200, 200));
}

TEST(MediaModel, SpecialEffectsAreTheNamedFiltersAndTheVideoAnimations)
{
    const auto& effects = VEEffectManager::defaultManager();
    const auto filterNamed = [&](const QString& name) -> std::shared_ptr<VEFilterSource> {
        // Finds a filter by going the other way round: each type number from 1 to 399 is turned
        // into its name until one matches. The first match wins, and a name that none of them has
        // gives null, which the caller asserts on.
        for (int32_t type = 1; type < 400; ++type)
            if (effects.filterNameFromFilterType(type) == name)
                return VEFilterSource::filterWithType(type);
        return nullptr;
    };
    const struct {
        const char* name;
        bool special;
    } cases[] = {{"Ghost", true}, {"Triangle", true}, {"Closing", true}, {"Wipe Down", true}};
    for (const auto& c : cases) {
        const auto filter = filterNamed(QString::fromLatin1(c.name));
        ASSERT_TRUE(filter) << c.name;
        EXPECT_EQ(TLMediaModel::model().isSourceBelongToSpecialEffect(*filter), c.special) << c.name;
    }
    // A colour look is a plain filter.
    const auto look = VEFilterSource::filterWithType(3);
    ASSERT_TRUE(look);
    // First makes sure that the name of type 3 is not in the list, so the refusal below is the
    // right answer for it.
    EXPECT_FALSE(TLMediaModel::specialFilterNameArr().contains(effects.filterNameFromFilterType(3)));
    EXPECT_FALSE(TLMediaModel::model().isSourceBelongToSpecialEffect(*look));
}

TEST(MediaModel, RecolouringKeepsTheTransparencyAndThumbnailsAreJpegWhateverTheirName)
{
    // Three pixels, one for each case: fully opaque, partly clear with an alpha of 102, and fully
    // clear.
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixelColor(0, 0, QColor(200, 30, 30, 255));
    picture.setPixelColor(1, 0, QColor(200, 30, 30, 102));
    picture.setPixelColor(2, 0, QColor(0, 0, 0, 0));
    // A half-clear colour is laid over the picture, not cut out by it.
    const QImage tinted =
        TLMediaModel::changeImageColor(picture, QColor(0, 0, 255, 128)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 255);
    // With an alpha of 128 the tint weighs 128/255 and the picture 127/255. Blue is 255 x 128/255
    // + 30 x 127/255, about 128 + 15, and red is 200 x 127/255, about 100. The tolerance of 2
    // takes up rounding.
    EXPECT_NEAR(tinted.pixelColor(0, 0).blue(), 128 + 15, 2);
    EXPECT_NEAR(tinted.pixelColor(0, 0).red(), 100, 2);
    // The result keeps the picture's alpha, not the tint's: 102 stays 102, and the clear pixel
    // gains no colour that could be seen.
    EXPECT_NEAR(tinted.pixelColor(1, 0).alpha(), 102, 1);
    EXPECT_EQ(tinted.pixelColor(2, 0).alpha(), 0);
    const QImage solid = TLMediaModel::changeImageColor(picture, QColor(20, 220, 60)).convertToFormat(QImage::Format_ARGB32);
    // An opaque colour leaves nothing of the old one.
    EXPECT_EQ(solid.pixelColor(0, 0), QColor(20, 220, 60));
    EXPECT_TRUE(TLMediaModel::changeImageColor(QImage(), Qt::red).isNull());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2026121804593001_thumb.png"));
    QImage thumb(48, 27, QImage::Format_RGB32);
    thumb.fill(QColor(40, 120, 200));
    ASSERT_TRUE(TLMediaModel::model().saveImage(thumb, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are checked and not the name: FF D8 FF is how a JPEG begins, although the path
    // ends in .png.
    EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF"));
    // The folder "missing" does not exist, and the save reports failure instead of making it. A
    // null image is refused as well.
    EXPECT_FALSE(TLMediaModel::model().saveImage(thumb, dir.filePath(QStringLiteral("missing/x_thumb.png"))));
    EXPECT_FALSE(TLMediaModel::model().saveImage(QImage(), dir.filePath(QStringLiteral("y_thumb.png"))));
}

TEST(MediaItemFacts, NewIdsAreTheTimeWithARandomTailAndEveryKeyIsWritten)
{
    // Times taken before and after bracket the ids made in between. Sixteen digits fit a qint64,
    // so the ids can be compared as numbers.
    const qint64 before = TLMediaSource::curDateString().toLongLong();
    const auto fresh = TLMediaSource::init();
    const auto unnamed = TLMediaSource::initWithDict({});
    const qint64 after = TLMediaSource::curDateString().toLongLong();
    ASSERT_EQ(TLMediaSource::curDateString().size(), 16);
    EXPECT_GE(fresh->mediaSourceID.toLongLong(), before);
    // A new id may lie up to 9999 above the clock, the room its random tail needs.
    EXPECT_LE(fresh->mediaSourceID.toLongLong(), after + 9999);
    // Read without a stored id: the time alone, 16 digits.
    EXPECT_EQ(unnamed->mediaSourceID.size(), 16);
    EXPECT_GE(unnamed->mediaSourceID.toLongLong(), before);
    EXPECT_LE(unnamed->mediaSourceID.toLongLong(), after);

    TLMediaSource item;
    item.mediaSourceID = QStringLiteral("2026121804593001");
    item.originalFilePath = QStringLiteral("/media/pictures/huge.tiff");
    item.video_Code = QStringLiteral("avc1");
    item.modifyDateStr = QStringLiteral("2026-12-18 04:59:30");
    const QVariantMap saved = item.savedInfo();
    // The map has its 18 keys even though just four fields were set; the others are written with
    // their defaults, such as an empty text for the file name.
    EXPECT_EQ(saved.size(), 18);
    // Numbers are saved as text, and the default rate of 24 keeps a trailing dot. The reader has
    // to accept that form, as the check on back->fps shows.
    EXPECT_EQ(saved.value("kMediaSourceFrameKey"), QVariant(QStringLiteral("24.")));
    EXPECT_EQ(saved.value("kMediaSourceSampleRateKey"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(saved.value("kMediaSourceFileNameKey"), QVariant(QString()));
    const auto back = TLMediaSource::initWithDict(saved);
    EXPECT_EQ(back->originalFilePath, item.originalFilePath);
    EXPECT_EQ(back->video_Code, item.video_Code);
    EXPECT_EQ(back->modifyDateStr, item.modifyDateStr);
    EXPECT_EQ(back->fps, 24);
    EXPECT_EQ(back->sampleRate, 0);
    // Duration and size are read from text too: "{1920, 1080}" is taken apart into width and
    // height.
    const auto read = TLMediaSource::initWithDict(
        {{"kMediaSourceDurationKey", "12.500000"}, {"kMediaSourceVideoSizeKey", "{1920, 1080}"}});
    EXPECT_DOUBLE_EQ(read->sourceDuration, 12.5);
    EXPECT_EQ(read->sourceSize, QSizeF(1920, 1080));
}

TEST(MediaItemFacts, AFileGoneFromAnotherHomeIsFoundAtTheSamePlaceInThisOne)
{
    const QString home = QDir::homePath();
    // The file is really made below the home folder the process runs with, so that folder must be
    // writable.
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Movies/Trip")));
    QFile file(QDir(home).filePath(QStringLiteral("Movies/Trip/a.mp4")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString here = QDir(home).filePath(QStringLiteral("Movies/Trip/a.mp4"));
    // The parent of this home, such as /home for /home/me, used to build the path of a
    // neighbouring home on the same system.
    const QString users = QFileInfo(home).path();
    // A path is moved here just when it lies in another home and the file exists at the same place
    // in this one. b.mp4 is not here, so its stored path stays. The /Volumes path stays although
    // a.mp4 exists here, since it is not inside a home. A path already in this home and an empty
    // one come back unchanged.
    const struct {
        QString stored;
        QString loaded;
    } cases[] = {
        {QStringLiteral("/Users/old/Movies/Trip/a.mp4"), here},
        {users + QStringLiteral("/someone/Movies/Trip/a.mp4"), here},
        {QStringLiteral("/Users/old/Movies/Trip/b.mp4"), QStringLiteral("/Users/old/Movies/Trip/b.mp4")},
        {QStringLiteral("/Volumes/disk/Movies/Trip/a.mp4"), QStringLiteral("/Volumes/disk/Movies/Trip/a.mp4")},
        {here, here},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLMediaSource::initWithDict({{"kMediaSourceFilePathKey", c.stored}})->filePath, c.loaded) << c.stored.toStdString();
}

TEST(MediaItemFacts, TheProbeFillsTheFactsAndMissingNumbersAreZero)
{
    TLMediaSource item;
    item.fileName = QStringLiteral("harbour.mov");
    item.folderID = QStringLiteral("2026121800000000");
    item.configWithConvertInfo({{"EncodeInfoDuration", 12.5},
                                {"EncodeInfoVideoSize", QSizeF(1280, 544)},
                                {"EncodeInfoFrameRate", 29.97},
                                {"EncodeInfoSample", 48000},
                                {"EncodeInfoVideoType", "MOV"},
                                {"EncodeInfoVideoCodec", "H264"},
                                {"EncodeInfoAudioCodec", "AAC"}});
    EXPECT_DOUBLE_EQ(item.sourceDuration, 12.5);
    EXPECT_EQ(item.sourceSize, QSizeF(1280, 544));
    // The tolerance leaves room for a rate held in single precision, where 29.97 becomes about
    // 29.9699993.
    EXPECT_NEAR(item.fps, 29.97, 1e-5);
    EXPECT_EQ(item.sampleRate, 48000);
    EXPECT_EQ(item.formatType, QStringLiteral("MOV"));
    EXPECT_EQ(item.videoEncode_Type, QStringLiteral("H264"));
    EXPECT_EQ(item.audioEncode_Type, QStringLiteral("AAC"));
    // A second probe of the same item with a single key. The facts it lacks go back to zero or
    // empty text; none is left over from the first probe.
    item.configWithConvertInfo({{"EncodeInfoAudioCodec", "MP3"}});
    EXPECT_EQ(item.sourceDuration, 0);
    EXPECT_EQ(item.fps, 0);
    EXPECT_EQ(item.sampleRate, 0);
    EXPECT_TRUE(item.formatType.isEmpty());
    // Its name and folder are the bin's, not the probe's.
    EXPECT_EQ(item.fileName, QStringLiteral("harbour.mov"));
    EXPECT_EQ(item.folderID, QStringLiteral("2026121800000000"));
}
