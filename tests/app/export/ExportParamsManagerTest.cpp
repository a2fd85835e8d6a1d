// The presets store: the defaults built from the format catalogue, the file
// and its first-run flag, an unreadable file, and the output size a preset
// gives for a project.
#include "export/ExportParamsManager.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// The tests count on the first-run flag being absent when they begin, so the flag is kept in a
// defaults file inside the test's own folder. Tests that start the store several times pass the
// same folder and defaults to each one, which stands for restarts of the application.
class PresetsStore : public ::testing::Test {
protected:
    // Must stay declared before the defaults: members are initialised in declaration order, and
    // the path of the defaults file is built from this one.
    QString folder = testsupport::makeTempFolder(QStringLiteral("presets"));
    foundation::UserDefaults defaults{folder + QStringLiteral("/defaults.plist")};
    // Where the store is expected to keep its presets. The tests use the path to read, remove or
    // damage the file without going through the store.
    QString file() const { return folder + QStringLiteral("/exportParams/videoParams.plist"); }
};

// Matches a preset by its format or by its target name, since device presets share the format
// "MP4" and only their names tell them apart. The first match in list order wins. The result is
// null when nothing matches, so callers assert it before reading fields.
std::shared_ptr<EditorExportParams> find(const ExportParamsManager::Records& records, const QString& name)
{
    for (const auto& r : records)
        if (r->videoFormart == name || r->deviceNameString == name)
            return r;
    return nullptr;
}

// The custom size and aspect are set for each type, but the expected sizes depend on them only for
// types 0 and 12. The other types can leave them at their default values.
std::shared_ptr<VEProject> projectWithRatio(qint64 type, QSizeF custom = QSizeF(1920, 1080), double customAspect = 1)
{
    auto project = VEProject::init();
    auto ratio = std::make_shared<VEAspectRatio>();
    ratio->setAspectRatioType(type);
    ratio->setCustomVideoSize(custom);
    ratio->setCustomAspect(customAspect);
    project->setAspectRatio(ratio);
    return project;
}

} // namespace

TEST_F(PresetsStore, FirstStartBuildsTheDefaultsFromTheCatalogueAndWritesThem)
{
    ExportParamsManager store(folder, defaults);
    // The counts are asserted, not just expected, because front() and back() further down need
    // lists that are not empty.
    ASSERT_EQ(store.videoParams().size(), 17u);
    ASSERT_EQ(store.audioParams().size(), 14u);
    ASSERT_EQ(store.deviceParams().size(), 12u);
    ASSERT_EQ(store.shareParams().size(), 6u);
    EXPECT_EQ(defaults.stringForKey("videoParamsSaveKey"), "YES");

    // The table holds only what differs between formats. The frame rate, sample rate, audio rate,
    // channels and creation type are the same for these seven and stand as constants in the
    // comparison.
    struct Video {
        const char *format, *codec, *resolution, *kbps, *audio;
    } videos[] = {{"MP4", "H264", "Original", "12000", "AAC"},
                  {"WMV", "WMV2", "Original", "2400", "WMAV2"},
                  {"MPEG-2", "MPEG2", "Original", "2400", "MPEG Audio"},
                  {"MPEG-2 H263", "H263", "{128, 96}", "12000", "AAC"},
                  {"Apple ProRes", "Apple ProRes 422", "Original", "12000", "Linear PCM"},
                  {"MPG", "MPEG1VIDEO", "Original", "2400", "MP2"},
                  {"MTS", "H264", "Original", "2400", "AC3"}};
    for (const auto& v : videos) {
        auto p = find(store.videoParams(), v.format);
        ASSERT_TRUE(p) << v.format;
        EXPECT_EQ(QStringList({p->exportType, p->video_codes, p->resolutions, p->video_bitrates, p->audio_codes,
                               p->frame_rates, p->sample_rates, p->audio_bitrates, p->channels, p->paramsCreateType}),
                  QStringList({"Video", v.codec, v.resolution, v.kbps, v.audio, "30", "44100", "128", "Stereo",
                               "Default"}))
            << v.format;
        // Tested with isNull so that an ID stored as an empty string would fail too: a default
        // preset has no ID at all.
        EXPECT_TRUE(p->paramsID.isNull());
    }
    EXPECT_EQ(store.videoParams().front()->videoFormart, "MP4");
    EXPECT_EQ(store.videoParams().back()->videoFormart, "MTS");

    // AMR departs from the values the video presets share: 8000 instead of 44100 for the sample
    // rate, and Mono instead of Stereo.
    auto amr = find(store.audioParams(), "AMR");
    ASSERT_TRUE(amr);
    EXPECT_EQ(QStringList({amr->audio_codes, amr->audio_bitrates, amr->sample_rates, amr->channels}),
              QStringList({"AMR", "192", "8000", "Mono"}));
    // An audio preset leaves its video codec unset, which differs from setting it to "".
    EXPECT_TRUE(amr->video_codes.isNull());

    // Devices: the full-HD size where offered. The two whose step table is
    // the catalogue's audio one take a video rate from their own list.
    struct Device {
        // iPod and PSP get the same size but different rates, 3000 and 1500, so the rate cannot be
        // derived from the size alone. Playstation is the row with 24 frames instead of 30.
        const char *name, *resolution, *kbps, *fps;
    } devices[] = {{"iPhone", "{1920, 1080}", "10000", "30"}, {"iPod", "{320, 240}", "3000", "30"},
                   {"PSP", "{320, 240}", "1500", "30"},       {"Xbox One", "{1920, 1080}", "8000", "30"},
                   {"Playstation", "{1920, 1080}", "4000", "24"}};
    for (const auto& d : devices) {
        auto p = find(store.deviceParams(), d.name);
        ASSERT_TRUE(p) << d.name;
        EXPECT_EQ(QStringList({p->videoFormart, p->resolutions, p->video_bitrates, p->frame_rates, p->audio_codes}),
                  QStringList({"MP4", d.resolution, d.kbps, d.fps, "AAC"}))
            << d.name;
    }
    // A share preset names its size by a resolution word, where the device presets above carry a
    // size in braces.
    auto vimeo = find(store.shareParams(), "Vimeo");
    ASSERT_TRUE(vimeo);
    EXPECT_EQ(QStringList({vimeo->resolutions, vimeo->video_bitrates, vimeo->sample_rates, vimeo->audio_bitrates}),
              QStringList({"720P", "12000", "48000", "320"}));
    EXPECT_TRUE(vimeo->sharePlatScale.isNull());

    // The file holds the four arrays in list order.
    const auto root = foundation::PropertyList::readDictionary(file());
    // Asserted because the checks below dereference the result, which is empty when the file
    // cannot be read.
    ASSERT_TRUE(root);
    EXPECT_EQ(root->keys(), QStringList({"audioParamsKey", "deviceParamsKey", "shareParamsKey", "videoParamsKey"}));
    // A fixed position, the fourth entry, shows that the array keeps the list's order. The two
    // spaces in the name are part of the value.
    EXPECT_EQ(root->value("deviceParamsKey").toList().at(3).toMap().value("deviceNameString").toString(),
              "Android  Generic");
}

// Each store in an inner block is destroyed before the next one is built, so an edited value can
// reach the next store only through the file.
TEST_F(PresetsStore, LaterStartsReadTheEditedFileAndAMissingFileOrFlagRebuilds)
{
    {
        // Video and sound rates that differ from each other and from the
        // defaults, on a video and on a device preset.
        ExportParamsManager first(folder, defaults);
        // The lists hand out the store's own records, so these assignments change the presets in
        // place and saveData has something new to write.
        first.videoParams().front()->video_bitrates = "7500";
        first.videoParams().front()->audio_bitrates = "192";
        first.deviceParams().back()->video_bitrates = "3100";
        first.deviceParams().back()->audio_bitrates = "96";
        first.saveData();
    }
    {
        ExportParamsManager again(folder, defaults);
        ASSERT_EQ(again.videoParams().size(), 17u);
        EXPECT_EQ(again.videoParams().front()->video_bitrates, "7500");
        EXPECT_EQ(again.videoParams().front()->audio_bitrates, "192");
        EXPECT_EQ(again.deviceParams().back()->video_bitrates, "3100");
        EXPECT_EQ(again.deviceParams().back()->audio_bitrates, "96");
    }
    // Flag set, file gone: defaults again, file written again.
    QFile::remove(file());
    {
        ExportParamsManager rebuilt(folder, defaults);
        EXPECT_EQ(rebuilt.videoParams().front()->video_bitrates, "12000");
        EXPECT_TRUE(QFile::exists(file()));
        // Edited away from the default once more, so that the file holds 7500 when the flag is
        // removed. Otherwise the 12000 expected at the end could have come from reading the file
        // as well as from overwriting it.
        rebuilt.videoParams().front()->video_bitrates = "7500";
        rebuilt.saveData();
    }
    // File present, flag gone: the defaults overwrite it.
    defaults.removeObject("videoParamsSaveKey");
    ExportParamsManager overwritten(folder, defaults);
    EXPECT_EQ(overwritten.videoParams().front()->video_bitrates, "12000");
    // Still 17: the rebuilt defaults replace the presets from the file and are not appended to
    // them.
    EXPECT_EQ(overwritten.videoParams().size(), 17u);
}

// The first store sets the flag and writes a good file, so the second one takes the path that
// reads the file and meets the damage there, instead of rebuilding because of a missing flag.
TEST_F(PresetsStore, AnUnreadableFileIsKeptAsideAndTheDefaultsRebuilt)
{
    { ExportParamsManager first(folder, defaults); }
    QFile broken(file());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The dictionary is cut off after a key, with no value and no closing tags, so it cannot be
    // parsed as a property list.
    broken.write("<?xml version=\"1.0\"?><plist><dict><key>videoParamsKey</key>");
    // Closing flushes the text to disk before the store reads it.
    broken.close();

    ExportParamsManager store(folder, defaults);
    EXPECT_EQ(store.videoParams().size(), 17u);
    EXPECT_EQ(store.shareParams().size(), 6u);
    ASSERT_FALSE(store.setAsideFile().isEmpty());
    QFile aside(store.setAsideFile());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The end of the damaged text is still there, so the user's data was moved aside and not
    // replaced by the defaults.
    EXPECT_TRUE(aside.readAll().endsWith("<key>videoParamsKey</key>"));
    // A readable file is back at the usual path, so the next start does not meet the damage again.
    EXPECT_TRUE(foundation::PropertyList::readDictionary(file()).has_value());
}

TEST_F(PresetsStore, OutputSizeFollowsTheResolutionTheRatioAndTheTarget)
{
    ExportParamsManager store(folder, defaults);
    // The resolution word gives the short side and the ratio gives the long one. A custom 1000 x
    // 500 at 720P has ratio 2, so the height is 720 and the width 1440; 400 x 1000 at 480P is
    // upright, so the width is 480 and the height 480 * 1000 / 400 = 1200. With a zero in the
    // custom size the aspect is used: 720 / 0.8 = 900. A device's size in braces is taken as it
    // stands, even for an upright project.
    struct Case {
        const char* type;
        const char* resolution;
        // A share target's own ratio outranks the project's: "9:16" at 1080P gives 1080 x 1920
        // although the project is 16:9. Left empty, it gives 1440 x 1080, which is 4:3 and again
        // not the project's ratio.
        const char* scale;
        std::shared_ptr<VEProject> project;
        QSizeF expected;
    } cases[] = {
        {"Video", "720P", "", projectWithRatio(2), {1280, 720}},
        {"Video", "720P", "", projectWithRatio(3), {720, 1280}},
        {"Video", "720P", "", projectWithRatio(0, {1000, 500}), {1440, 720}},
        {"Video", "1080P", "", projectWithRatio(12, {1920, 1080}), {1920, 1080}},
        {"Video", "480P", "", projectWithRatio(12, {400, 1000}), {480, 1200}},
        {"Video", "480P", "", projectWithRatio(2), {480.0 / 9 * 16, 480}},
        {"Device", "{1920, 1080}", "", projectWithRatio(3), {1920, 1080}},
        {"Video", "unreadable", "", projectWithRatio(2), {0, 0}},
        // Every ratio type at 1080P: the short side is the resolution's.
        {"Video", "1080P", "", projectWithRatio(1), {1080, 1080}},
        {"Video", "1080P", "", projectWithRatio(4), {1440, 1080}},
        {"Video", "1080P", "", projectWithRatio(5), {1080, 1440}},
        {"Video", "1080P", "", projectWithRatio(6), {1080, 1620}},
        {"Video", "1080P", "", projectWithRatio(8), {1080, 1350}},
        {"Video", "1080P", "", projectWithRatio(10), {2520, 1080}},
        {"Video", "1080P", "", projectWithRatio(11), {1080, 2520}},
        {"Video", "1080P", "", projectWithRatio(12, {1000, 400}), {2700, 1080}},
        // A custom ratio without its size follows the canvas: here 4 : 5 (1080 x 1350).
        {"Video", "720P", "", projectWithRatio(12, {0, 500}, 0.8), {720, 900}},
        {"Video", "720P", "", projectWithRatio(0, {0, 0}, 0.8), {720, 900}},
        {"Share", "1080P", "9:16", projectWithRatio(2), {1080, 1920}},
        {"Share", "1080P", "", projectWithRatio(2), {1440, 1080}},
        {"Share", "Original", "16:9", projectWithRatio(2), {11, 13}},
        {"Audio", "1080P", "", projectWithRatio(2), {11, 13}},
    };
    for (const auto& c : cases) {
        EditorExportParams p;
        p.exportType = c.type;
        p.resolutions = c.resolution;
        p.sharePlatScale = c.scale;
        // A size that no calculation here yields. Rows that expect 11 x 13 show that the call left
        // the size alone, while the unreadable resolution sets it to zero.
        p.videoSize = QSizeF(11, 13);
        store.updateParamsSize(p, *c.project);
        EXPECT_EQ(p.videoSize, c.expected) << c.type << " " << c.resolution << " " << c.scale;
    }
    // For a video preset "Original" means the project's own size. 1000 x 600 is not 16:9, so a
    // size derived from the ratio would not match.
    auto original = projectWithRatio(2);
    original->setVideoSize(QSizeF(1000, 600));
    EditorExportParams p;
    p.exportType = "Video";
    p.resolutions = "Original";
    store.updateParamsSize(p, *original);
    EXPECT_EQ(p.videoSize, QSizeF(1000, 600));
}
