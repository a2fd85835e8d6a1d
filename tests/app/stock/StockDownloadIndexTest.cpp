// The download index against a loopback server: a download lands in its
// kind's folder between its begin and finish notifications and is recorded
// once; failed downloads (an error status, an HTML page, a cut-off body, an
// answer slower than the time-out, an address that is not http) leave no file
// and no record; the index reads back after a restart, the mixed list keeps
// one entry per service and id, and removal and the fetch by path.
#include "app/stock/StockServerStub.h"

#include "stock/PexlesManager.h"
#include "stock/ThirdSourceManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = ThirdSourceModel::Kind;

// Keeps a running record of the download notifications, so a test can check their order and
// number. It has to exist before the download starts, as earlier notifications are not replayed.
struct Notes {
    Notes()
    {
        auto& center = foundation::NotificationCenter::defaultCenter();
        for (const char* name : {"ThirdSourceDownloadBeginNoti", "ThirdSourceDownloadFinishNoti", "ThirdSourceDidRemoveNoti"})
            tokens.push_back(center.addObserver(QString::fromLatin1(name), [this](const foundation::Notification& note) {
                // Cuts the common start and the last four letters from the name:
                // ThirdSourceDownloadBeginNoti for id 12345 becomes "DownloadBegin:12345". A
                // notification without an id leaves nothing after the colon.
                seen << note.name.left(note.name.size() - 4).mid(QStringLiteral("ThirdSource").size()) + ":" +
                            note.objectMap().value("ID").toString();
                paths << note.objectMap().value("filePath").toString();
            }));
    }
    // The observers hold a pointer to this object, so they must be removed before it is gone, or
    // the next notification would write into freed memory.
    ~Notes()
    {
        for (auto token : tokens)
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
    }
    std::vector<foundation::NotificationCenter::Token> tokens;
    QStringList seen;
    QStringList paths;
};

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden files are listed too, so a dotted temporary file left behind by a download would show
    // up in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The directory gives its entries in no fixed order. The sort is by character code, so
    // capitals come first and "info.plist" ends up after the folders.
    files.sort();
    return files;
}

ThirdSourceModel::Ptr photo(Kind kind, const QVariant& id, const QString& address)
{
    // Each kind reads its full-size address from its own field.
    QVariantMap object{{"id", id},
                       {"src", QVariantMap{{"large", address}, {"original", address}}},
                       {"urls", QVariantMap{{"regular", address}}},
                       {"largeImageURL", address},
                       {"images", QVariantMap{{"downsized", QVariantMap{{"url", address}}}}}};
    return ThirdSourceModel::make(kind, object, kind == Kind::Giphy);
}

// The class name is part of the text because an id is unique only within its service:
// PexelsModel:12345 and PixabayModel:12345 are two items.
QStringList downloadIdsOf(const QList<ThirdSourceModel::Ptr>& items)
{
    QStringList ids;
    for (const auto& item : items)
        ids << item->className() + ":" + item->sourceIDText();
    return ids;
}

class StockDownloadIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        foundation::UserDefaults::standardUserDefaults().setObject(0.5, StockServiceSettings::timeoutKey());
        // The length is given by hand: one byte for \x89 and 17 for the letters after it make 18.
        stub.route("/files/p.png", StockStubReply{200, "image/png", QByteArray("\x89PNG-picture-bytes", 18)});
        stub.route("/files/v.mp4", StockStubReply{200, "video/mp4", QByteArray(70000, 'v')});
    }
    void TearDown() override
    {
        foundation::UserDefaults::standardUserDefaults().removeObject(StockServiceSettings::timeoutKey());
    }
    void downloadAndWait(ThirdSourceManager& index, const ThirdSourceModel::Ptr& item, Notes& notes)
    {
        // Counts the finishes already recorded, so the wait below ends with this download's finish
        // and not with one left from an earlier call. Failed downloads post a finish as well, so
        // it works for both outcomes.
        const int before = notes.seen.filter("DownloadFinish").size();
        index.downloadSourceModel(item);
        testsupport::pumpMainUntil([&] { return notes.seen.filter("DownloadFinish").size() > before; }, 10);
    }

    StockServerStub stub;
    QTemporaryDir root;
};

TEST_F(StockDownloadIndex, ADownloadLandsOnceBetweenItsNotificationsAndComesBackAfterARestart)
{
    Notes notes;
    const QList<ThirdSourceModel::Ptr> items{
        photo(Kind::Pexels, 12345, stub.url("/files/p.png")),
        photo(Kind::Unsplash, "u-1", stub.url("/files/p.png")),
        photo(Kind::Giphy, "gif_1", stub.url("/files/p.png")),
        // Another service's item with the same id text: both stay.
        photo(Kind::Pixabay, "12345", stub.url("/files/p.png")),
    };
    {
        // The second argument hands the index a service client for a kind. These downloads start
        // from a model that carries its own address, so none is needed.
        ThirdSourceManager index(root.path(), [](Kind) { return nullptr; });
        for (const auto& item : items)
            downloadAndWait(index, item, notes);
        const QString path = root.filePath("PexelsModel/12345.png");
        EXPECT_EQ(index.localFilePathForModel(items[0]), path);
        EXPECT_TRUE(index.isSourceModelDownloaded(items[0]));
        EXPECT_EQ(notes.seen.mid(0, 2), (QStringList{"DownloadBegin:12345", "DownloadFinish:12345"}));
        // The begin notification already names the final path, before the file is there.
        EXPECT_EQ(notes.paths.mid(0, 2), (QStringList{path, path}));
        // A second download of a recorded file changes nothing and says nothing.
        notes.seen.clear();
        index.downloadSourceModel(items[0]);
        // Silence can only be checked after the loop has had time to deliver a late notification.
        testsupport::pumpMainFor(0.1);
        EXPECT_TRUE(notes.seen.isEmpty());
        EXPECT_EQ(index.pexlesDownloadInfo.size(), 1);
        // A video lands from its own address with the download's progress.
        QVariantMap videoObject{{"id", 777}, {"video_files", QVariantList{QVariantMap{{"link", stub.url("/files/v.mp4")}}}}};
        auto video = ThirdSourceModel::make(Kind::Pexels, videoObject, true);
        // Not done through downloadAndWait, because the progress has to be looked at between the
        // start and the finish.
        index.downloadSourceModel(video);
        EXPECT_TRUE(index.progressForModel(video));
        testsupport::pumpMainUntil([&] { return notes.seen.contains("DownloadFinish:777"); }, 10);
        EXPECT_EQ(QFile(root.filePath("PexelsModel/777.mp4")).size(), 70000);
        // The progress lives only as long as the download, so its absence marks the end.
        EXPECT_FALSE(index.progressForModel(video));
    }
    // The file's ending follows the item, not the address: gif_1 was served from p.png and lands
    // as gif_1.gif. The list is complete, so no partial file may remain beside these.
    EXPECT_EQ(filesUnder(root.path()), (QStringList{"GIPHYModel/gif_1.gif", "PexelsModel/12345.png",
                                                    "PexelsModel/777.mp4", "PixabayModel/12345.png",
                                                    "UnsplashModel/u-1.png", "info.plist"}));
    ThirdSourceManager again(root.path(), [](Kind) { return nullptr; });
    // Newest first: the order is the reverse of the downloads above, with the video, fetched last,
    // at the head.
    EXPECT_EQ(downloadIdsOf(again.allDownloadInfo), (QStringList{"PexelsModel:777", "PixabayModel:12345", "GIPHYModel:gif_1",
                                                         "UnsplashModel:u-1", "PexelsModel:12345"}));
    EXPECT_EQ(downloadIdsOf(again.pexlesDownloadInfo), (QStringList{"PexelsModel:777", "PexelsModel:12345"}));
    // Whether an item is a video or a GIF must survive the property list.
    EXPECT_TRUE(again.pexlesDownloadInfo.first()->isVideo());
    EXPECT_TRUE(again.giphyDownloadInfo.first()->isGIF());

    // A mixed list listing one item twice, and a class name of no kind, read back once and not at all.
    QVariantMap index = *foundation::PropertyList::readDictionary(again.infoPlistPath);
    // toList() returns a copy, so the changed list has to be put back under its key before the
    // file is written.
    QVariantList mixed = index.value("allDownloadInfo").toList();
    mixed.append(mixed.first());
    mixed.append(QVariantMap{{"id", "x"}, {"className", "OtherModel"}});
    index.insert("allDownloadInfo", mixed);
    ASSERT_TRUE(foundation::PropertyList::writeFile(index, again.infoPlistPath));
    again.loadDownloadInfo();
    // The file now holds seven entries. Loading drops the one whose class is of no kind and leaves
    // 6, the repeat included; the repeat goes in the save and load that follow, which leaves 5.
    EXPECT_EQ(again.allDownloadInfo.size(), 6);
    again.saveDownloadInfo();
    again.loadDownloadInfo();
    EXPECT_EQ(again.allDownloadInfo.size(), 5);

    // Removal deletes files and records, after a restart too, and says so once.
    notes.seen.clear();
    // Entries 0 and 4 are the two Pexels items, 777 and 12345. The Pixabay item with the same id
    // text must stay.
    again.removeDownloadSourceModels({again.allDownloadInfo[0], again.allDownloadInfo[4]});
    // One notification covers both items and carries no single id, hence the bare colon.
    EXPECT_EQ(notes.seen, QStringList{"DidRemove:"});
    EXPECT_FALSE(QFile::exists(root.filePath("PexelsModel/12345.png")));
    EXPECT_TRUE(QFile::exists(root.filePath("PixabayModel/12345.png")));
    ThirdSourceManager third(root.path(), [](Kind) { return nullptr; });
    EXPECT_EQ(downloadIdsOf(third.allDownloadInfo),
              (QStringList{"PixabayModel:12345", "GIPHYModel:gif_1", "UnsplashModel:u-1"}));
    EXPECT_TRUE(third.pexlesDownloadInfo.isEmpty());
    third.removeDownloadSourceModels(third.allDownloadInfo);
    // With the last item gone the file still exists and holds an empty dictionary, not keys with
    // empty lists.
    EXPECT_EQ(*foundation::PropertyList::readDictionary(third.infoPlistPath), QVariantMap());
}

TEST_F(StockDownloadIndex, AFailedDownloadLeavesNoFileAndNoRecord)
{
    // The type claims a picture, so the status alone has to turn this reply down.
    stub.route("/files/500", StockStubReply{500, "image/png", "half a picture"});
    stub.route("/files/html", StockStubReply{404, "text/html", "<html><body>Not Found</body></html>"});
    // Sends 3000 bytes where 5000 are announced, so the body ends too early although the status is
    // 200.
    stub.route("/files/cut", StockStubReply{200, "image/png", QByteArray(3000, 'c'), 0, 5000});
    stub.route("/files/slow", StockStubReply{200, "image/png", "late bytes", 1500});
    Notes notes;
    ThirdSourceManager index(root.path(), [](Kind) { return nullptr; });
    const struct Case {
        const char* what;
        QString address;
    } cases[] = {
        {"an error status", stub.url("/files/500")},
        {"an HTML error page", stub.url("/files/html")},
        {"a cut-off body", stub.url("/files/cut")},
        {"slower than the time-out", stub.url("/files/slow")},
        {"a file address", QStringLiteral("file:///etc/hostname")},
        {"no address", QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notes.seen.clear();
        // A new id for each case, f0 to f5, keeps the notifications and files of one case apart
        // from those of the next.
        const QString id = QStringLiteral("f%1").arg(n++);
        auto item = photo(Kind::Pexels, id, c.address);
        downloadAndWait(index, item, notes);
        // A failure is told apart from a success by the missing record, not by the notifications:
        // begin and finish come in both cases, even when there is no address to ask.
        EXPECT_EQ(notes.seen, (QStringList{"DownloadBegin:" + id, "DownloadFinish:" + id}));
        EXPECT_FALSE(index.isSourceModelDownloaded(item));
        EXPECT_TRUE(index.allDownloadInfo.isEmpty());
        // A folder that was never made gives the same empty list as an empty one, so either
        // passes.
        EXPECT_EQ(filesUnder(root.filePath("PexelsModel")), QStringList());
    }
    // An item whose id is not a plain file name is never fetched.
    QVariantMap crafted{{"id", "../../escape"}, {"src", QVariantMap{{"large", stub.url("/files/p.png")}}}};
    // make() returns null for such an id, so there is no model that could be handed to the index.
    EXPECT_FALSE(ThirdSourceModel::make(Kind::Pexels, crafted, false));
}

TEST_F(StockDownloadIndex, AFetchByPathFindsTheItemByItsWholeFileName)
{
    PexlesManager pexels(root.path(), false);
    // The path holds only a folder and a file name. The index needs the client's lists to find the
    // item that belongs to it, and with it the address.
    pexels.searchDatas = {photo(Kind::Pexels, 12345, stub.url("/files/p.png"))};
    Notes notes;
    // The index reaches the client through this reference, so the client is declared first and
    // destroyed last.
    ThirdSourceManager index(root.path(), [&pexels](Kind kind) -> StockServiceClient* {
        return kind == Kind::Pexels ? &pexels : nullptr;
    });
    // The name only contains the item's file name, or names no kind: nothing.
    index.downloadSourceModelWithPath(root.filePath("PexelsModel/x12345.png"));
    // The file name fits an item, but the folder belongs to no kind, so there is no client to ask.
    index.downloadSourceModelWithPath(root.filePath("Other/12345.png"));
    testsupport::pumpMainFor(0.2);
    EXPECT_TRUE(notes.seen.isEmpty());
    const QString path = root.filePath("PexelsModel/12345.png");
    index.downloadSourceModelWithPath(path);
    testsupport::pumpMainUntil([&] { return notes.seen.size() == 2; }, 10);
    // Nothing has cleared the paths since the start, so exactly two entries also show that the two
    // refused calls left none.
    EXPECT_EQ(notes.paths, (QStringList{path, path}));
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
