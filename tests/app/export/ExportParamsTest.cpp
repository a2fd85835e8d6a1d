// The export parameter set's dictionary form and the export settings' fixed
// tables of sizes, resolution words and aspect ratios.
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"

#include <gtest/gtest.h>

// QString tells a null string from an empty one, and the dictionary form relies on that: a null
// field is mostly left out, an empty one is written.
TEST(ExportParams, DictionaryFormKeepsUnsetApartFromEmpty)
{
    // No creation type reads as "Default"; a stored "" stays "" both ways.
    VideoAndAudioParams missing{QVariantMap{}};
    EXPECT_EQ(missing.paramsCreateType, "Default");
    VideoAndAudioParams empty{QVariantMap{{"kSDKVideoParamsCreateTypeKey", QString("")}}};
    // Both conditions are needed, because isEmpty is also true for a null string.
    EXPECT_TRUE(!empty.paramsCreateType.isNull() && empty.paramsCreateType.isEmpty());
    EXPECT_EQ(empty.info().value("kSDKVideoParamsCreateTypeKey").toString(), "");

    // A set never given an ID writes none; one never sized writes "{0, 0}".
    VideoAndAudioParams fresh;
    // Only the format is set, so the checks below show what is written for fields nobody touched.
    fresh.videoFormart = "MP4";
    const QVariantMap info = fresh.info();
    EXPECT_FALSE(info.contains("kVideoParamsIDKey"));
    EXPECT_FALSE(info.contains("kVideoParamsVideoCodesKey"));
    EXPECT_EQ(info.value("kVideoParamsVideoSizeKey").toString(), "{0, 0}");
    EXPECT_EQ(info.value("kSDKVideoParamsCreateTypeKey").toString(), "");
    // The ID survives the round trip as null, because its absent key is not read back as "".
    EXPECT_TRUE(VideoAndAudioParams(info).paramsID.isNull());
}

TEST(ExportParams, SizeTextKeepsSeventeenDigitsAndReadsTheFirstTwoNumbers)
{
    VideoAndAudioParams set;
    // 480 / 9 * 16 is 853.33 recurring and has no exact binary form. Seventeen significant digits
    // are enough to read back the same double, so a saved size does not drift.
    set.videoSize = QSizeF(480.0 / 9 * 16, 480);
    const QString text = set.info().value("kVideoParamsVideoSizeKey").toString();
    EXPECT_EQ(text, "{853.33333333333337, 480}");
    EXPECT_EQ(VideoAndAudioParams(set.info()).videoSize, set.videoSize);

    // Text with fewer than two numbers gives a zero size as a whole: "{12}" becomes 0 x 0, not 12
    // x 0. Numbers after the second are ignored.
    struct Case {
        const char* text;
        QSizeF size;
    } cases[] = {{"{1920, 1080}", {1920, 1080}}, {"{7, 3, 9}", {7, 3}}, {"{12}", {0, 0}}, {"", {0, 0}},
                 {"wide", {0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoAndAudioParams::sizeFromString(c.text), c.size) << c.text;
}

// The derived record writes its target fields next to the base ones and reads them back from the
// same dictionary.
TEST(ExportParams, TargetRecordAddsThreeKeysThatACopyLeavesBehind)
{
    EditorExportParams record;
    record.exportType = "Share";
    record.deviceNameString = "Vimeo";
    record.video_bitrates = "12000";
    record.videoSize = QSizeF(1280, 720);
    QVariantMap info = record.info();
    EXPECT_EQ(info.value("exportType").toString(), "Share");
    EXPECT_EQ(info.value("sharePlatScale").toString(), "");
    EditorExportParams back(info);
    EXPECT_EQ(back.deviceNameString, "Vimeo");
    // The scale was never set on the record, yet it comes back as an empty string that is not
    // null.
    EXPECT_TRUE(!back.sharePlatScale.isNull() && back.sharePlatScale.isEmpty());

    auto plain = record.copy();
    // The copy is a plain base object, so code that needs the target fields cannot get them from
    // it by a cast.
    EXPECT_EQ(dynamic_cast<EditorExportParams*>(plain.get()), nullptr);
    EXPECT_EQ(plain->video_bitrates, "12000");
    EXPECT_EQ(plain->videoSize, QSizeF(1280, 720));
    EXPECT_FALSE(plain->info().contains("exportType"));
}

TEST(ExportTables, NamesMatchExactlyAndFallBack)
{
    using T = TavloEditorExport;
    // The name is matched to the letter: with two spaces it finds six sizes, while one space
    // misses and falls back to the single "720P".
    EXPECT_EQ(T::videoQualitySizeWithDevcieName("LG  1080P").size(), 6);
    EXPECT_EQ(T::videoQualitySizeWithDevcieName("LG 1080P"), QStringList{"720P"});
    EXPECT_EQ(T::videoQualitySizeWithDevcieName("Apple TV").at(2), "{970, 540}");
    EXPECT_EQ(T::videoQualitySizesWithCodec("H264", "MPG"), QStringList({"Original", "720P", "1080P", "4K"}));
    // The sizes depend on the codec and the format together: H263 offers two in 3GP but five in
    // MOV.
    EXPECT_EQ(T::videoQualitySizesWithCodec("H263", "3GP"), QStringList({"{128, 96}", "{176, 144}"}));
    EXPECT_EQ(T::videoQualitySizesWithCodec("H263", "MOV").size(), 5);
    EXPECT_TRUE(T::videoQualitySizeWithSharePlatName("Youtube", "9:16").contains("480P"));
    EXPECT_FALSE(T::videoQualitySizeWithSharePlatName("Youtube", "16:9").contains("480P"));
    EXPECT_EQ(T::propertionFromName("Myspace"), QStringList({"4:3", "16:9"}));
    EXPECT_EQ(T::propertionFromName("Facebook").size(), 5);
    // Values without a name, such as 3, 11 and the negative one, give an empty string.
    const std::pair<qint64, const char*> types[] = {{0, "Custom"}, {1, "320P"}, {3, ""},    {5, "1080P"},
                                                    {10, "4K"},    {11, ""},    {-1, ""}};
    for (const auto& [type, name] : types)
        EXPECT_EQ(T::stringFromSizeType(type), name) << type;
    EXPECT_EQ(TavloEditorExport().selectedExportType, "Video");
}
