// The downloaded catalogues: sound entries and their names, the download
// queue against a loopback server, and crafted names that must not reach
// outside their folders.
#include "resources/ResourceContentClient.h"
#include "resources/SoundManager.h"
#include "resources/TextureManager.h"

#include "app/shell/HttpStub.h"
#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        testsupport::pumpMainOnce();
    return done();
}

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

TEST(SoundCatalogueTest, NamesByLanguage)
{
    QTemporaryDir dir;
    const SoundModel both({{"slug", "door-knock"}, {"languages", QVariantMap{{"ch", "敲门"}, {"ch-T", "敲門"}}}},
                          dir.path());
    EXPECT_EQ(both.curlanguageName(QStringLiteral("繁體中文")), QStringLiteral("敲門"));
    EXPECT_EQ(both.curlanguageName(QStringLiteral("简体中文")), QStringLiteral("敲门"));
    EXPECT_EQ(both.curlanguageName(QStringLiteral("English")), QStringLiteral("door-knock"));
    const SoundModel bare({{"slug", "rain"}, {"id", 17}, {"duration", 75.9}}, dir.path());
    EXPECT_EQ(bare.curlanguageName(QStringLiteral("简体中文")), QStringLiteral("rain"));
    EXPECT_EQ(bare.soundID, QStringLiteral("17"));
    EXPECT_EQ(bare.info().keys().size(), 5);
    EXPECT_EQ(bare.localFilePath(), dir.path() + QStringLiteral("/rain.mp3"));
}

TEST(SoundCatalogueTest, CraftedSlugsGetNoLocalFileAndNoDownload)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/EditorSound");
    SoundManager manager(folder, false);
    manager.applyCatalogue(QVariantMap{{"data", QVariantList{QVariantMap{{"slug", "../escape"}, {"url_path", "x/a"}},
                                                             QVariantMap{{"slug", ".."}, {"url_path", "x/b"}},
                                                             QVariantMap{{"slug", "a/b"}, {"url_path", "x/c"}},
                                                             QVariantMap{{"url_path", "x/d"}}}}},
                           true);
    ASSERT_EQ(manager.allSounds.size(), 4);
    for (const auto& sound : manager.allSounds)
        EXPECT_TRUE(sound->localFilePath().isEmpty()) << sound->slug.toStdString();
    EXPECT_TRUE(manager.needDownloadsArrM.isEmpty());
    EXPECT_FALSE(manager.isDownloading);
    // Only the cache is written, inside its folder.
    EXPECT_EQ(filesUnder(dir.path()), QStringList{"EditorSound/sound.plist"});

    // A reply without "data" keeps the list and the cache.
    manager.applyCatalogue(QVariantMap{{"error", "busy"}}, true);
    EXPECT_EQ(manager.allSounds.size(), 4);
    SoundManager reread(folder, false);
    EXPECT_EQ(reread.allSounds.size(), 4);
}

TEST(SoundCatalogueTest, DownloadsRunOneAtATimeAndOnlyA2xxAnswerLandsTheFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/EditorSound");
    HttpStub server;
    server.answer(200, "audio/mpeg", QByteArray("ID3 fake sound"));
    // No scheme: the setting's "http://" is put in front.
    const QString address = server.url(QStringLiteral("/a.mp3")).mid(7);
    SoundManager manager(folder, false);
    QStringList finished;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("SoundDownloadFinishNoti"), [&finished](const foundation::Notification& note) {
            finished << note.objectMap().value(QStringLiteral("filePath")).toString();
        });
    QFile done(folder + QStringLiteral("/already.mp3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(done.open(QIODevice::WriteOnly));
    done.close();
    manager.applyCatalogue(QVariantMap{{"data", QVariantList{QVariantMap{{"slug", "first"}, {"url_path", address}},
                                                             QVariantMap{{"slug", "already"}, {"url_path", address}},
                                                             QVariantMap{{"slug", "second"}, {"url_path", address}}}}},
                           false);
    EXPECT_TRUE(manager.isDownloading);
    EXPECT_EQ(manager.needDownloadsArrM.size(), 2); // the file on disk is not queued
    manager.checkAndDownload(); // while a file is in flight nothing changes
    EXPECT_EQ(manager.needDownloadsArrM.size(), 2);
    ASSERT_TRUE(spinUntil([&] { return finished.size() == 2 && !manager.isDownloading; }));
    EXPECT_EQ(finished, (QStringList{folder + "/first.mp3", folder + "/second.mp3"}));
    EXPECT_EQ(server.requests().size(), 2);

    // A failed answer leaves no file and no scratch file behind, and posts nothing.
    server.answer(404, "text/plain", QByteArray("missing"));
    QFile::remove(folder + QStringLiteral("/second.mp3"));
    manager.checkAndDownload();
    ASSERT_TRUE(spinUntil([&] { return !manager.isDownloading && manager.needDownloadsArrM.isEmpty(); }));
    EXPECT_EQ(finished.size(), 2);
    EXPECT_EQ(filesUnder(folder), (QStringList{"already.mp3", "first.mp3"}));
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(SoundCatalogueTest, AFailingServerLeavesTheCachedListAndOnlyAFirstStartTakesTheBuiltInOne)
{
    HttpStub server;
    server.answer(500, "application/json", "{}");
    const QString before = ResourceContentClient::baseAddress();
    ResourceContentClient::setBaseAddress(server.url({}));
    // The list's reset has happened before (as after the first start of this version).
    foundation::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("V134SoundInfoKey"));
    QStringList builtIn;
    for (const QVariant& entry : ResourceContentClient::builtInCatalogue(QStringLiteral("audios")).toMap().value("data").toList())
        builtIn << entry.toMap().value("slug").toString();
    ASSERT_FALSE(builtIn.isEmpty());

    for (bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "with a cached list" : "at a first start");
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/EditorSound");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString cache = folder + QStringLiteral("/sound.plist");
        if (cached)
            SoundManager(folder, false).applyCatalogue(
                QVariantMap{{"data", QVariantList{QVariantMap{{"slug", "gull"}, {"id", 3}},
                                                  QVariantMap{{"slug", "ferry-horn"}, {"id", 9}}}}},
                true);
        const QByteArray cacheBefore = cached ? [&] {
            QFile file(cache);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }() : QByteArray();
        const qsizetype asked = server.requests().size();
        SoundManager manager(folder, true);
        ASSERT_TRUE(spinUntil([&] { return server.requests().size() > asked; }));
        testsupport::pumpMainFor(0.3);
        QStringList shown;
        for (const auto& sound : manager.allSounds)
            shown << sound->slug;
        if (cached) {
            EXPECT_EQ(shown, (QStringList{"gull", "ferry-horn"}));
            QFile file(cache);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), cacheBefore) << "the cache was rewritten";
        } else {
            EXPECT_EQ(shown, builtIn);
            EXPECT_FALSE(QFileInfo::exists(cache)) << "the built-in list was cached as if the server had sent it";
        }
    }
    ResourceContentClient::setBaseAddress(before);
}

TEST(StickerCatalogueTest, CraftedNamesWriteNothingOutsideTheStickerFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/shots/Texture");
    TextureManager manager(folder, false);
    const QVariantMap answer{
        {"data",
         QVariantMap{
             {"../evil", QVariantList{QVariantMap{{"name", "g"}, {"picture_data", QVariantList{QVariantMap{{"pic_name", "a.png"}}}}}}},
             {"Static",
              QVariantList{QVariantMap{{"name", "../../up"}, {"picture_data", QVariantList{QVariantMap{{"pic_name", "b.png"}}}}},
                           QVariantMap{{"name", "Faces"},
                                       {"picture_data", QVariantList{QVariantMap{{"pic_name", "../../../c.png"}},
                                                                     QVariantMap{{"pic_name", "smile.png"}}}}}}},
             {"Festival", QVariantList{QVariantMap{{"name", "Lights"}, {"picture_data", QVariantList{}}}}}}}};
    ASSERT_TRUE(manager.setUpDataWithInfo(answer));
    EXPECT_EQ(manager.categoryNames, (QStringList{"Festival", "Basic"}));
    ASSERT_EQ(manager.textureArr.size(), 2);
    const auto faces = manager.textureArr.value(0)->name == QStringLiteral("Faces") ? manager.textureArr[0]
                                                                                     : manager.textureArr[1];
    ASSERT_EQ(faces->pictureDatas.size(), 1);
    const QString path = faces->pictureDatas[0]->localFilePath();
    EXPECT_EQ(path, folder + QStringLiteral("/Basic/Faces/smile.png"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"shots"});

    // An answer without a catalogue changes nothing.
    EXPECT_FALSE(manager.setUpDataWithInfo(QVariantMap{{"data", QVariantMap{}}}));
    EXPECT_EQ(manager.textureArr.size(), 2);

    // The folder sync keeps listed categories' group folders and removes the rest.
    QDir().mkpath(folder + QStringLiteral("/Old/Group"));
    QDir().mkpath(folder + QStringLiteral("/Basic/Gone"));
    QFile stray(folder + QStringLiteral("/stray.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    manager.syncLocalFile();
    EXPECT_EQ(filesUnder(dir.path()), QStringList{});
    EXPECT_TRUE(QDir(folder + QStringLiteral("/Basic/Gone")).exists());
    EXPECT_FALSE(QDir(folder + QStringLiteral("/Old")).exists());
}

TEST(ContentClientTest, SchemesAndSafeNames)
{
    EXPECT_EQ(ResourceContentClient::addressWithScheme(QStringLiteral("https://a/b")), QStringLiteral("https://a/b"));
    EXPECT_EQ(ResourceContentClient::addressWithScheme(QStringLiteral("cdn.example/b")), QStringLiteral("http://cdn.example/b"));
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("https://"), QStringLiteral("ResourceDownloadScheme"));
    EXPECT_EQ(ResourceContentClient::addressWithScheme(QStringLiteral("cdn.example/b")), QStringLiteral("https://cdn.example/b"));
    defaults.removeObject(QStringLiteral("ResourceDownloadScheme"));
    for (const char* bad : {"", ".", "..", "a/b", "..\\x", "../x"})
        EXPECT_FALSE(ResourceContentClient::isSafeComponent(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(ResourceContentClient::isSafeComponent(QStringLiteral("Fuji 2393_lookup")));
}

TEST(ContentClientTest, TheServersAddressIsASettingOfTheInstallation)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    const QString before = ResourceContentClient::baseAddress();
    ResourceContentClient::setBaseAddress(QString());
    defaults.setObject(QStringLiteral("http://127.0.0.1:8123/"), QStringLiteral("ContentServerBaseURL"));
    EXPECT_EQ(ResourceContentClient::baseAddress(), QStringLiteral("http://127.0.0.1:8123"));
    defaults.removeObject(QStringLiteral("ContentServerBaseURL"));
    EXPECT_EQ(ResourceContentClient::baseAddress(), QStringLiteral("https://content.tavlo.com"));
    ResourceContentClient::setBaseAddress(before);
}

} // namespace
