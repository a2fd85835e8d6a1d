// Drag payloads: every kind survives the pasteboard, absent keys read as
// their defaults, and text that is not one of our payloads is refused.
#include "media/AnimationDragModel.h"
#include "media/FileDragModel.h"
#include "media/FilterDragModel.h"
#include "media/MaskFilterDragModel.h"
#include "media/SoundDragModel.h"
#include "media/StickerDragModel.h"
#include "media/TextDragModel.h"
#include "media/TransitionDragModel.h"
#include "projects/TLMediaSource.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Text that is not a JSON object gives an empty map, so a broken payload fails at the value
// compared and does not crash the test.
QVariantMap parsed(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// Builds payload bytes by hand, past the models' own writing, so the refusal test can change one
// key at a time.
QByteArray json(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson();
}

} // namespace

TEST(DragModels, EveryKindRoundTripsThroughTheMimeData)
{
    FileDragModel file;
    file.sourceType = 3;
    // Spaces and double quotes in the path make the round trip depend on proper JSON escaping.
    file.filePath = QStringLiteral("/media/Trip Day 1/clip \"one\".mov");
    file.mediaSourceID = QStringLiteral("2026121805070043");
    file.isThirdSource = true;
    TextDragModel text = TextDragModel::modelFromTextType(QStringLiteral("T7"), 15);
    StickerDragModel sticker;
    sticker.stickerName = QStringLiteral("Cat");
    sticker.filePath = QStringLiteral("/s/cat.png");
    TransitionDragModel transition;
    transition.transitionName = QStringLiteral("Dissolve");
    AnimationDragModel animation;
    animation.drynamicType = 3;
    animation.animationTypeName = QStringLiteral("Spin");
    FilterDragModel filter;
    filter.filterType = 46;
    filter.filterDragType = 2;
    filter.lookupFilePath = QStringLiteral("/l/warm.png");
    MaskFilterDragModel mask;
    mask.imagePath = QStringLiteral("/m/heart.png");
    SoundDragModel sound;
    sound.sourceType = 3;
    sound.filePath = QStringLiteral("/a/ding.m4a");
    sound.fileName = QStringLiteral("Ding");

    // The order matters: the loop expects the kind numbers 1 to 8 in exactly this sequence, from
    // file as 1 and text as 2 to filter as 6, mask as 7 and sound as 8. A model put in the middle
    // would shift the numbers expected of those after it.
    const std::vector<const DragModel*> models{&file, &text, &sticker, &transition, &animation, &filter, &mask, &sound};
    uint64_t kind = 1;
    for (const DragModel* model : models) {
        SCOPED_TRACE(model->className().toStdString());
        EXPECT_EQ(model->dragType, kind++);
        std::unique_ptr<QMimeData> data(model->mimeData());
        // Only our own type: a drop into a text editor gets nothing.
        EXPECT_FALSE(data->hasText());
        ASSERT_TRUE(DragModel::hasPayload(data.get()));
        const QVariantMap written = parsed(data->data(DragModel::kPasteboardType));
        // The class name travels inside the payload beside the fields, and reading back needs it
        // to choose the type to build.
        EXPECT_EQ(written.value(QStringLiteral("MediaDrag_TypeKey")).toString(), model->className());
        const std::shared_ptr<DragModel> back = DragModel::fromMimeData(data.get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->className(), model->className());
        // Compares only the keys info() writes. A field left out of it would be lost without
        // failing here, which is why some file fields are compared by name below.
        EXPECT_EQ(back->info(), model->info());
    }
    // The same bytes without a QMimeData around them. The cast also proves that the concrete class
    // comes back, not just the base.
    const auto fileBack = std::dynamic_pointer_cast<FileDragModel>(
        DragModel::fromPasteboardData(file.pasteboardData()));
    ASSERT_TRUE(fileBack);
    EXPECT_EQ(fileBack->filePath, file.filePath);
    EXPECT_EQ(fileBack->sourceType, 3);
    EXPECT_TRUE(fileBack->isThirdSource);
    EXPECT_EQ(parsed(filter.pasteboardData()).value(QStringLiteral("FilterType")).toInt(), 46);
}

TEST(DragModels, AbsentKeysReadAsTheirDefaults)
{
    // Building from a map skips the checks fromPasteboardData makes, so incomplete maps are
    // accepted here.
    const TextDragModel bare{QVariantMap{{QStringLiteral("DragType"), 2}}};
    // The special text type is the one number here whose default is not 0.
    EXPECT_EQ(bare.specialTextType, 14);
    EXPECT_EQ(bare.animationType, 0);
    EXPECT_EQ(bare.textSourceID, QString());
    const TextDragModel special{QVariantMap{{QStringLiteral("SpecialTextType"), 15}}};
    EXPECT_EQ(special.specialTextType, 15);

    // The kind number is the one the dictionary carries, except a mask's.
    const FileDragModel noKind{QVariantMap{{QStringLiteral("FilePath"), QStringLiteral("/a.mov")}}};
    // 0 is no kind's number: a file model built without a map has 1, but one built from a map
    // takes what the map says, even when that is nothing.
    EXPECT_EQ(noKind.dragType, 0u);
    EXPECT_EQ(noKind.filePath, QStringLiteral("/a.mov"));
    EXPECT_FALSE(noKind.isThirdSource);
    const MaskFilterDragModel mask{QVariantMap{{QStringLiteral("DragType"), 3}}};
    // 3 is the sticker's number, and the mask keeps its own 7 regardless.
    EXPECT_EQ(mask.dragType, 7u);

    // Numbers by their integer value, truth by its value, texts of digits as numbers.
    const FilterDragModel loose{QVariantMap{{QStringLiteral("FilterType"), 46.9},
                                            {QStringLiteral("FilterDragType"), QStringLiteral("2")},
                                            {QStringLiteral("DragType"), 1e300}}};
    EXPECT_EQ(loose.filterType, 46);
    EXPECT_EQ(loose.filterDragType, 2u);
    const FileDragModel truthy{QVariantMap{{QStringLiteral("isThirdSource"), QStringLiteral("YES")},
                                           {QStringLiteral("SourceType"), 1e12}}};
    EXPECT_TRUE(truthy.isThirdSource);
    // 1e12 does not fit in 32 bits and is held at the largest value, 2147483647, instead of
    // wrapping round.
    EXPECT_EQ(truthy.sourceType, std::numeric_limits<int32_t>::max());
}

TEST(DragModels, ForeignOrMismatchedTextIsRefused)
{
    // info() gives the fields without the class name, so this map alone is not yet a payload.
    const QVariantMap good = FileDragModel().info();
    QVariantMap tagged = good;
    tagged.insert(QStringLiteral("MediaDrag_TypeKey"), QStringLiteral("FileDragModel"));
    // The starting point must be accepted. Otherwise the refusals below could come from something
    // other than the one change each makes.
    ASSERT_TRUE(DragModel::fromPasteboardData(json(tagged)));

    QVariantMap wrongKind = tagged;
    // 6 is the filter's number while the name still says file; name and number must agree.
    wrongKind.insert(QStringLiteral("DragType"), 6);
    QVariantMap noKind = tagged;
    noKind.remove(QStringLiteral("DragType"));
    QVariantMap base = tagged;
    base.insert(QStringLiteral("MediaDrag_TypeKey"), QStringLiteral("DragModel"));
    QVariantMap untagged = good;
    // The reverse mismatch: a mask's 7 under a name that stands for 6.
    QVariantMap maskAsFilter = MaskFilterDragModel().info();
    maskAsFilter.insert(QStringLiteral("MediaDrag_TypeKey"), QStringLiteral("FilterDragModel"));

    // The array is valid JSON but not an object, and the cut at 20 bytes leaves the object without
    // its closing brace. Each entry must give an empty pointer.
    const std::vector<std::pair<const char*, QByteArray>> refused{
        {"plain text", "clip.mov"},
        {"a JSON array", "[1, 2]"},
        {"truncated JSON", json(tagged).left(20)},
        {"a kind number of another kind", json(wrongKind)},
        {"no kind number", json(noKind)},
        {"the base class", json(base)},
        {"no class name", json(untagged)},
        {"a mask's number under the filter's name", json(maskAsFilter)},
    };
    for (const auto& [what, bytes] : refused)
        EXPECT_FALSE(DragModel::fromPasteboardData(bytes)) << what;

    // Text on the pasteboard, even a valid payload's, is not our type.
    QMimeData text;
    // setText stores the bytes as plain text, so the content is right and only the type differs.
    text.setText(QString::fromUtf8(json(tagged)));
    EXPECT_FALSE(DragModel::hasPayload(&text));
    EXPECT_FALSE(DragModel::fromMimeData(&text));
    EXPECT_FALSE(DragModel::fromMimeData(nullptr));
}

TEST(DragModels, FactoriesFillTheirKinds)
{
    TLMediaSource item;
    item.filePath = QStringLiteral("/v/Beach.png");
    item.sourceType = 2;
    item.mediaSourceID = QStringLiteral("2026121805070099");
    const FileDragModel fromItem = FileDragModel::modelFromSource(item);
    EXPECT_EQ(fromItem.filePath, item.filePath);
    EXPECT_EQ(fromItem.sourceType, 2);
    EXPECT_EQ(fromItem.mediaSourceID, item.mediaSourceID);
    EXPECT_FALSE(fromItem.isThirdSource);

    // The flag says whether the item is a picture: false gives source type 1, true gives 2.
    const FileDragModel stockVideo = FileDragModel::modelFromThirdSource(QStringLiteral("/c/wave.mp4"), false);
    EXPECT_EQ(stockVideo.sourceType, 1);
    EXPECT_TRUE(stockVideo.isThirdSource);
    EXPECT_TRUE(stockVideo.mediaSourceID.isEmpty());
    const FileDragModel stockPicture = FileDragModel::modelFromThirdSource(QStringLiteral("/c/sky.jpg"), true);
    EXPECT_EQ(stockPicture.sourceType, 2);
    // A picture gets an ID although none was passed in, while the video above has none. Only its
    // length is checked, 16 characters like the IDs used elsewhere in these tests.
    EXPECT_EQ(stockPicture.mediaSourceID.size(), 16);

    struct Case {
        int64_t textType, animation, in, special;
    };
    // The cases stand at the borders. 0 means no animation; 1 to 13 give animation 1 with the type
    // as both the in and the out animation; from 14 on the number goes to the special type, with
    // animation 3 and no in or out.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 1, 1, 0}, Case{13, 1, 13, 0}, Case{14, 3, 0, 14}}) {
        const TextDragModel model = TextDragModel::modelFromTextType(QStringLiteral("id"), c.textType);
        SCOPED_TRACE(c.textType);
        EXPECT_EQ(model.animationType, c.animation);
        EXPECT_EQ(model.inAnimationTypeBaseType, c.in);
        EXPECT_EQ(model.outAnimationTypeBaseType, c.in);
        EXPECT_EQ(model.specialTextType, c.special);
    }
}
