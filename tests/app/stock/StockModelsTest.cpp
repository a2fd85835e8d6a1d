// Stock items read from their services' objects: ids, addresses, sizes and
// file names by kind and flag, the saved form read back, and ids that are
// not plain file names.
#include "stock/GIPHYModel.h"
#include "stock/PixabayManager.h"
#include "stock/PixabayModel.h"
#include "stock/ThirdSourceModel.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = ThirdSourceModel::Kind;

// Text that fails to parse gives an empty map, so a typo in a literal shows up as a missing id,
// not as a parse error.
QVariantMap json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).toVariant().toMap();
}

TEST(StockModels, ReadingsByKindAndFlag)
{
    // The flag goes to make as its third argument. In these rows it turns the suffix from .png
    // into .mp4 for Pexels and into .gif for Giphy.
    const struct Case {
        const char* what;
        Kind kind;
        bool flag;
        const char* object;
        const char* fileName;
        // The address and the size may come from different renditions: in the GIF row downsized
        // has no url, so original supplies the address while the size stays downsized's 200 by
        // 113.
        const char* image;
        const char* preview;
        // Sides are read from JSON numbers and strings alike, fractions kept: 640 and "360.5" give
        // 640 by 360.5. An object without sides gives 0 by 0.
        QSizeF size;
    } cases[] = {
        {"numeric id, photo", Kind::Pexels, false,
         R"({"id":12345,"src":{"small":"http://h/s","large":"http://h/l"},"width":640,"height":"360.5"})", "12345.png",
         "http://h/l", "http://h/s", {640, 360.5}},
        {"numeric id, video with one picture dictionary", Kind::Pexels, true,
         R"({"id":12345,"video_pictures":{"picture":"http://h/p"},"video_files":[]})", "12345.mp4", "http://h/p",
         "http://h/p", {0, 0}},
        {"GIF without downsized url or preview", Kind::Giphy, true,
         R"({"id":"aB_1-z","images":{"downsized":{"width":"200","height":"113"},"original":{"url":"http://h/o"}}})",
         "aB_1-z.gif", "http://h/o", "http://h/o", {200, 113}},
        {"sticker takes the still rendition", Kind::Giphy, false,
         R"({"id":"st1","images":{"downsized":{"url":"http://h/d"},"downsized_still":{"url":"http://h/still","width":90,"height":70}}})",
         "st1.png", "http://h/still", "http://h/still", {90, 70}},
        {"photo service with src instead of urls", Kind::Unsplash, false,
         R"({"id":"u1","src":{"small":"http://h/s","original":"http://h/o"},"width":3000,"height":2000})", "u1.png",
         "http://h/o", "http://h/s", {3000, 2000}},
        {"parameter-keyed photo reports the preview's size", Kind::Pixabay, false,
         R"({"id":7,"previewURL":"http://h/p","largeImageURL":"http://h/l","previewWidth":150,"previewHeight":99,"imageWidth":4000})",
         "7.png", "http://h/l", "http://h/p", {150, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto item = ThirdSourceModel::make(c.kind, json(c.object), c.flag);
        // A missing item ends the whole test here, because the next lines dereference it; the
        // remaining rows are then not run.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->downloadFileName(), QString::fromLatin1(c.fileName));
        EXPECT_EQ(item->imageURLString(), QString::fromLatin1(c.image));
        EXPECT_EQ(item->previewImageURLString(), QString::fromLatin1(c.preview));
        EXPECT_EQ(item->imageSize(), c.size);
        // This holds for the Pexels video too, since its video_files list is empty.
        EXPECT_TRUE(item->videoURL().isEmpty());
    }
    // A numeric and a textual id with the same digits name the same item, but the kind is part of
    // the identity, so the Pixabay item with id 12345 differs.
    const auto numeric = ThirdSourceModel::make(Kind::Pexels, json(R"({"id":12345})"));
    const auto text = ThirdSourceModel::make(Kind::Pexels, json(R"({"id":"12345"})"));
    EXPECT_TRUE(numeric->isSameItem(*text));
    EXPECT_FALSE(numeric->isSameItem(*ThirdSourceModel::make(Kind::Pixabay, json(R"({"id":"12345"})"))));
}

TEST(StockModels, IdsThatAreNotPlainFileNamesMakeNoItem)
{
    // The id becomes the stem of the download name, which is why separators, dots alone, blanks
    // and empty text are refused. A missing id and a null one count as no id.
    for (const char* object : {R"({"id":"../evil"})", R"({"id":"a/b"})", R"({"id":""})", R"({"name":"x"})",
                               R"({"id":"."})", R"({"id":"x y"})", R"({"id":null})"}) {
        SCOPED_TRACE(object);
        EXPECT_FALSE(ThirdSourceModel::make(Kind::Giphy, json(object), true));
    }
}

TEST(StockModels, NumericIdsBeyondTheWholeNumberRangeMakeNoItem)
{
    struct Case {
        const char* object;
        const char* id; // nullptr: no item
    };
    // The accepted ids are 2^53 and its negative, which must come back digit for digit and not in
    // exponent form. The first refused one is 2^63, one more than a signed 64-bit integer holds;
    // 12.5 is refused for its fraction.
    for (const Case& c : {Case{R"({"id":9007199254740992})", "9007199254740992"},
                          Case{R"({"id":-9007199254740992})", "-9007199254740992"},
                          Case{R"({"id":9223372036854775808})", nullptr}, Case{R"({"id":-1e19})", nullptr},
                          Case{R"({"id":1.25e53})", nullptr}, Case{R"({"id":1e400})", nullptr},
                          Case{R"({"id":12.5})", nullptr}}) {
        SCOPED_TRACE(c.object);
        const auto item = ThirdSourceModel::make(Kind::Pixabay, json(c.object), true);
        if (!c.id) {
            EXPECT_FALSE(item);
            continue;
        }
        ASSERT_TRUE(item);
        EXPECT_EQ(item->sourceIDText(), QString::fromLatin1(c.id));
    }
}

TEST(StockModels, TheSavedFormReadsBackAlikeAndLeavesNullsOut)
{
    // One null sits at the top level and one inside videos.large, so leaving nulls out has to work
    // at depth as well.
    const QVariantMap object = json(
        R"({"id":99,"user":null,"videos":{"large":{"url":"http://h/v.mp4","width":1920,"height":1080,"thumb":null}},
            "previewURL":"http://h/p","picture_id":"5566"})");
    const auto video = ThirdSourceModel::make(Kind::Pixabay, object, true);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->videoURL(), QStringLiteral("http://h/v.mp4"));
    // A video takes its size from the entry in videos, here large.
    EXPECT_EQ(video->imageSize(), QSizeF(1920, 1080));
    const QVariantMap saved = video->saveDict();
    EXPECT_EQ(saved.value("className").toString(), QStringLiteral("PixabayModel"));
    EXPECT_FALSE(saved.contains("user"));
    // A property list takes it whole.
    QTemporaryDir dir;
    // Property lists have no null value, so the nested thumb matters here as much as user. The
    // list inside a dictionary checks the saved form as a nested value.
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{"a", QVariantList{saved}}}, dir.filePath("x.plist")));
    const QVariantMap read =
        foundation::PropertyList::readDictionary(dir.filePath("x.plist"))->value("a").toList().value(0).toMap();
    // No flag is passed, so being a video has to come from the saved dictionary itself.
    const auto back = ThirdSourceModel::make(Kind::Pixabay, read);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isVideo());
    EXPECT_EQ(back->downloadFileName(), QStringLiteral("99.mp4"));
    EXPECT_EQ(back->videoURL(), video->videoURL());
    // The cast relies on make returning a PixabayModel for this kind, the class name checked
    // above.
    EXPECT_EQ(static_cast<PixabayModel*>(back.get())->pictureID().toString(), QStringLiteral("5566"));
    // Without the flag it is a photo.
    QVariantMap bare = read;
    bare.remove("isVideo");
    EXPECT_FALSE(ThirdSourceModel::make(Kind::Pixabay, bare)->isVideo());
    // The kind passed in decides the model, even though the dictionary still carries the other
    // class name; without a flag it is no GIF.
    EXPECT_FALSE(ThirdSourceModel::make(Kind::Giphy, bare)->isGIF());
}

TEST(StockModels, VideoThumbnailAddressesBySize)
{
    // The defaults are shared by the whole process, so the key is removed at the end. The checks
    // between are EXPECTs, which let a failing test still reach that removal.
    foundation::UserDefaults::standardUserDefaults().setObject("http://thumbs.test/", StockServiceSettings::videoThumbnailKey());
    // The fallback of 295 by 166 applies when both sides are 0. Fractions are cut, not rounded
    // (360.7 gives 360), and a single 0 is kept, as in 0x90.
    EXPECT_EQ(PixabayManager::validImageURLWithImageID("5566", {0, 0}), "http://thumbs.test/video/5566_295x166.jpg");
    EXPECT_EQ(PixabayManager::validImageURLWithImageID("5566", {640, 360.7}), "http://thumbs.test/video/5566_640x360.jpg");
    EXPECT_EQ(PixabayManager::validImageURLWithImageID("5566", {0, 90}), "http://thumbs.test/video/5566_0x90.jpg");
    foundation::UserDefaults::standardUserDefaults().removeObject(StockServiceSettings::videoThumbnailKey());
}

} // namespace
