/*
 * Pins down the export catalogue: the containers, codecs, extensions, sizes and rates it offers,
 * the defaults it proposes, its device presets, and the conversion between quality steps and bit
 * rates. Lookups go by name and many return string lists, so spelling, order and repeated entries
 * all count. Unknown names give an empty result in some lookups and a fallback value in others.
 * Codec availability is asked of a static function, without a manager object.
 */
#include "Core/Export/VEConvertManager.h"

#include <QSizeF>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<VEConvertManager> catalogue()
{
    return VEConvertManager::deafultManager();
}

} // namespace

TEST(VEConvertManager, ContainerRowsAndExtensionLists)
{
    const auto c = catalogue();
    EXPECT_EQ(c->videoFormat().size(), 17);
    for (const QString& audio : c->audioFormat())
        EXPECT_FALSE(c->videoFormat().contains(audio)) << audio.toStdString();
    EXPECT_TRUE(c->videoExtension("Unknown").isEmpty());
    EXPECT_TRUE(c->videoCodecWithFormat("Unknown").isEmpty());
    EXPECT_EQ(c->videoExtension("MPEG-2 H263"), "avi");
    EXPECT_EQ(c->videoExtension("Apple ProRes"), "mov");
    EXPECT_EQ(c->audioCodecWithFormat("Apple ProRes"), QStringList{"Linear PCM"});
    // Codec spelling differs by container, AC-3 under MKV but AC3 under VOB, so code that compares
    // these names has to allow for both.
    EXPECT_EQ(c->audioCodecWithFormat("MKV"), (QStringList{"AAC", "AC-3", "MP3"}));
    EXPECT_EQ(c->audioCodecWithFormat("VOB"), QStringList{"AC3"});

    const QStringList video = c->supportVideoExtensions();
    for (const char* once : {"rmvb", "webm", "asf", "dat", "rm", "mkv"})
        EXPECT_EQ(video.count(once), 1) << once;
    // The list keeps repeated extensions: "MPEG-2 H263" also maps to avi and "Apple ProRes" to
    // mov, as checked above.
    EXPECT_EQ(video.count("avi"), 2);
    EXPECT_EQ(video.count("mov"), 2);
    // QStringList equality includes the order, so a reordered catalogue fails here.
    EXPECT_EQ(c->supportAudioExtensions(),
              (QStringList{"mp3", "wma", "flac", "aac", "m4a", "ogg", "mp2", "wav", "amr", "au", "m4b", "aiff", "wv",
                           "caf"}));
    EXPECT_EQ(c->audioExtension("M4B"), "m4b");

    // The lists are fresh copies.
    QStringList codecs = c->videoCodecWithFormat("MP4");
    // Appending to the returned list must not reach the catalogue; the next lookup still has 3
    // entries.
    codecs << "changed";
    EXPECT_EQ(c->videoCodecWithFormat("MP4").size(), 3);
}

TEST(VEConvertManager, ExportOptionLists)
{
    const auto c = catalogue();
    struct SizeCase {
        const char* codec;
        const char* format;
        int count;
        const char* first;
    };
    // The container takes part in the choice as well as the codec: H264 offers 6 sizes in SWF and
    // 8 in MP4, H263 offers 2 in 3GP and 5 in AVI.
    for (const SizeCase& t : {SizeCase{"H264", "SWF", 6, "{720, 1280}"}, SizeCase{"H264", "MP4", 8, "{320, 480}"},
                              SizeCase{"H263", "3GP", 2, "{128, 96}"}, SizeCase{"H263", "AVI", 5, "{128, 96}"}}) {
        const QStringList sizes = c->videoSizes(t.codec, t.format);
        EXPECT_EQ(sizes.size(), t.count) << t.codec << " " << t.format;
        // value(0) falls back to a null string when the list is empty, so a missing entry fails
        // the comparison instead of reading out of range.
        EXPECT_EQ(sizes.value(0), t.first) << t.codec << " " << t.format;
    }
    struct RateCase {
        const char* codec;
        const char* format;
        const char* last;
    };
    // Bit rates depend on the container too: H264 ends at 5000 in swf but at 35000 in MP4. last()
    // needs a non-empty list, so a pair without rates can't be added to this table.
    for (const RateCase& t : {RateCase{"MPEG2", "TS", "5000"}, RateCase{"H264", "swf", "5000"},
                              RateCase{"H264", "MP4", "35000"}, RateCase{"WMV2", "WMV", "5000"}})
        EXPECT_EQ(c->videoBitRates(t.codec, t.format).last(), t.last) << t.codec << " " << t.format;
    EXPECT_EQ(c->videoBitRates("H264", "MP4").value(1), "258");
    EXPECT_EQ(c->sampleRateWithAudioCodec("AAC", "flv"), QStringList{"44100"});
    EXPECT_EQ(c->sampleRates("AMR"), QStringList{"8000"});
    EXPECT_TRUE(c->sampleRates("").isEmpty());
    EXPECT_EQ(c->channels("MP2"), QStringList{"Stereo"});
    EXPECT_EQ(c->videoFrameRates("MPEG2"), (QStringList{"24", "25", "30"}));
    EXPECT_FALSE(c->canSupportCustomSize("H263"));
    EXPECT_TRUE(c->canSupportCustomSize(""));
    EXPECT_FALSE(c->canSupportCustomFrameRate("MPEG1VIDEO"));
}

TEST(VEConvertManager, ContainerNamesOfProbedFiles)
{
    const auto c = catalogue();
    struct Case {
        const char* path;
        const char* codec;
        const char* name;
    };
    // Extension and codec decide together: mpeg turns into MPG or MPEG-2, and avi with H263 is
    // reported as MPEG-2. A mov file stays MOV for plain "Apple ProRes" but becomes Apple ProRes
    // for "Apple ProRes 422". Mp4 shows that the extension may be in mixed case.
    for (const Case& t : {Case{"/a/b.mpeg", "MPEG1", "MPG"}, Case{"/a/b.mpeg", "MPEG2", "MPEG-2"},
                          Case{"/a/b.avi", "H263", "MPEG-2"}, Case{"/a/b.mov", "Apple ProRes", "MOV"},
                          Case{"/a/b.mov", "Apple ProRes 422", "Apple ProRes"}, Case{"/a/b.mkv", "H264", "MKV"},
                          Case{"/a/b.Mp4", "H265", "MP4"}})
        EXPECT_EQ(c->fetchVideoFormatWithPath(t.path, t.codec), t.name) << t.path << " " << t.codec;
}

TEST(VEConvertManager, SuggestedBitRatesAndDefaults)
{
    const auto c = catalogue();
    // The figures fit width * height * frame rate * 0.09 / 1000, cut to a whole number: 1920 *
    // 1080 * 24 * 0.09 / 1000 = 4478.976. In the same way the last argument 0 fits a factor of
    // 0.045 and 2 fits 0.225.
    EXPECT_EQ(c->videoBitRateWithExportSize(QSizeF(1920, 1080), 24, 1), 4478);
    EXPECT_EQ(c->videoBitRateWithExportSize(QSizeF(1280, 720), 24, 1), 1990);
    EXPECT_EQ(c->videoBitRateWithExportSize(QSizeF(640, 480), 25, 0), 345);
    EXPECT_EQ(c->videoBitRateWithExportSize(QSizeF(1920, 1080), 30, 2), 13996);

    const QVariantMap mp4 = c->defalutConfigurationInfoWithFormat("MP4");
    // The whole map is compared, so an added key fails just as a changed value does. Numbers are
    // stored as strings, and the video bit rate equals the 1920 x 1080 result above.
    EXPECT_EQ(mp4, (QVariantMap{{EncodeInfoVideoCodec, "H264"},
                                {EncodeInfoVideoBitRate, "4478"},
                                {EncodeInfoAudioCodec, "AAC"},
                                {EncodeInfoAudioBitRate, "128"},
                                {EncodeInfoSample, "44100"},
                                {EncodeInfoChannels, "Stereo"},
                                {EncodeInfoFileExtension, "mp4"}}));
    const QVariantMap mp3 = c->defalutConfigurationInfoWithFormat("MP3");
    EXPECT_EQ(mp3, (QVariantMap{{EncodeInfoAudioCodec, "MP3"},
                                {EncodeInfoAudioBitRate, "128"},
                                {EncodeInfoSample, "44100"},
                                {EncodeInfoChannels, "Stereo"},
                                {EncodeInfoFileExtension, "mp3"}}));
    EXPECT_EQ(c->defalutConfigurationInfoWithFormat("WavPack").value(EncodeInfoFileExtension), "wv");
    // H.263 offers fixed sizes only, MPEG-1 fixed rates only.
    EXPECT_EQ(c->defalutConfigurationInfoWithFormat("3GP").value(EncodeInfoVideoSize).toStringList().size(), 2);
    EXPECT_FALSE(c->defalutConfigurationInfoWithFormat("AVI").contains(EncodeInfoVideoSize));
    EXPECT_EQ(c->defalutConfigurationInfoWithFormat("MPEG-2 H263").value(EncodeInfoVideoSize).toStringList().size(), 5);
    EXPECT_EQ(c->defalutConfigurationInfoWithFormat("MPG").value(EncodeInfoFrameRate).toStringList(),
              (QStringList{"24", "25", "30"}));
    EXPECT_TRUE(c->defalutConfigurationInfoWithFormat("Nothing").isEmpty());
}

TEST(VEConvertManager, DevicePresets)
{
    const auto c = catalogue();
    // Device names have to match to the letter, including the two spaces in "LG  4K"; with one
    // space the device is not placed under TV.
    EXPECT_EQ(c->classNameForDevcieName("LG  4K"), "TV");
    EXPECT_EQ(c->classNameForDevcieName("LG 4K"), "");
    EXPECT_EQ(c->supportDevicesWithClassName("Mobile").size(), 5);
    EXPECT_TRUE(c->supportDevicesWithClassName("Phones").isEmpty());
    EXPECT_EQ(c->getSupportDevices(), (QStringList{"Mobile", "TV", "Other"}));

    const QStringList fps4k = c->videoFPSWithDevcieName("Apple TV 4K");
    EXPECT_EQ(fps4k.size(), 5);
    EXPECT_EQ(fps4k.last(), "60");
    // An unlisted device still gets a usable value, 24 here and {1280, 720} for the size below,
    // whereas an unlisted class gives an empty list.
    EXPECT_EQ(c->videoFPSWithDevcieName("Unlisted"), QStringList{"24"});
    EXPECT_EQ(c->videoFPSWithDevcieName("iPhone").size(), 11);
    const QStringList instagram = c->audioKbpsWithDevcieName("Instagram");
    EXPECT_EQ(instagram.size(), 5);
    EXPECT_EQ(instagram.last(), "256");
    EXPECT_EQ(c->audioKbpsWithDevcieName("Vimeo"), QStringList{"320"});
    EXPECT_EQ(c->videoKbpsWithDevcieName("Samsung  Galaxy S").last(), "200000");
    EXPECT_EQ(c->videoSizeWithDevcieName("Apple TV 4K").value(2), "{970, 540}");
    // The repeated {1280, 720} belongs to the expected list; entries are not made unique.
    EXPECT_EQ(c->videoSizeWithDevcieName("Twitter"), (QStringList{"{720, 1280}", "{1280, 720}", "{1280, 720}"}));
    EXPECT_EQ(c->videoSizeWithDevcieName("Nobody"), QStringList{"{1280, 720}"});
    EXPECT_EQ(c->videoCodeCWithDeviceName("Vimeo"), (QStringList{"H264", "Apple ProRes 422 HQ", "H265"}));
    EXPECT_EQ(c->propertionFromName("Tiktok"), (QStringList{"9:16", "16:9"}));
    EXPECT_EQ(c->audioChannelWithDevcieName("PSP"), QStringList{"Stereo"});
}

TEST(VEConvertManager, QualityScale)
{
    const auto c = catalogue();
    struct StepCase {
        const char* name;
        float kbps;
        const char* codec;
        int step;
    };
    // Upper bounds are inclusive: for MP4, 3600 is still step 1 and 3601 is step 2. A rate as high
    // as 40000 gives 1 again, and so does NaN, which compares false with any bound. The name may
    // be a container, an audio format or a device.
    for (const StepCase& t :
         {StepCase{"MP4", 3600, "H264", 1}, StepCase{"MP4", 3601, "H264", 2}, StepCase{"MP4", 40000, "H264", 1},
          StepCase{"WMV", 258, "WMV2", 0}, StepCase{"SWF", 100, "H264", 1}, StepCase{"MP3", 192, "MP3", 2},
          StepCase{"iPhone", 6000, "H264", 2}, StepCase{"MP4", std::numeric_limits<float>::quiet_NaN(), "H264", 1}})
        EXPECT_EQ(c->qualityWithFormatType(t.name, t.kbps, t.codec), t.step) << t.name << " " << t.kbps;

    struct RateCase {
        int quality;
        const char* name;
        const char* codec;
        float kbps;
    };
    // Steps as far out as 5 for WMV and -1 for MPG still give a rate, while M4V with FLV1 gives 0.
    // The two directions are not exact inverses: step 1 of iPhone is 6000, but 6000 maps to step 2
    // above.
    for (const RateCase& t : {RateCase{2, "Android  Generic", "H264", 4000}, RateCase{0, "Android  Generic", "H264", 2000},
                              RateCase{3, "MPEG-2", "MPEG2", 3600}, RateCase{5, "WMV", "WMV2", 2400},
                              RateCase{1, "MP4", "MPEG-4", 3600}, RateCase{1, "M4V", "FLV1", 0},
                              RateCase{2, "AAC", "AAC", 192}, RateCase{1, "iPhone", "H264", 6000},
                              RateCase{-1, "MPG", "H264", 5000}, RateCase{2, "SWF", "H264", 0}})
        EXPECT_EQ(c->KbpsFromQuality(t.quality, t.name, t.codec), t.kbps) << t.name << " " << t.quality;
    EXPECT_EQ(c->KbpsFromQuality(7, "WMV"), 2400);
    EXPECT_EQ(c->KbpsFromQuality(0, "AAC"), 24);
    EXPECT_EQ(c->KbpsFromQuality(3, "MOV"), 35000);

    // (5000 + 128) kbit/s * 60 s / 8 / 1000 = 38.46, so sizes are in megabytes of 1000 * 1000
    // bytes.
    EXPECT_NEAR(c->caculateExportingFileSizeWithVideoBiteRate(5000, 128, 60), 38.46, 0.001);
    EXPECT_NEAR(c->caculateExportingFileSizeWithVideoBiteRate(0, 128, 60), 0.96, 0.001);
    // The reverse sum: 100 MB over 100 s is 8000 kbit/s in total, and taking off 128 for audio
    // leaves 7872.
    EXPECT_FLOAT_EQ(c->recommendBitRateWithTotalSize(100, 100, 128), 7872);
}

TEST(VEConvertManager, CodecAvailabilityFollowsThisSystemsEncoders)
{
    EXPECT_TRUE(VEConvertManager::isCodecAvailable("H264"));
    EXPECT_TRUE(VEConvertManager::isCodecAvailable("AAC"));
    EXPECT_TRUE(VEConvertManager::isCodecAvailable("MPEG Audio"));
    // Being in the catalogue does not make a codec available: AMR has a sample rate list above and
    // still counts as unavailable.
    EXPECT_FALSE(VEConvertManager::isCodecAvailable("AMR"));
    EXPECT_TRUE(VEConvertManager::isCodecAvailable("caf")); // linear PCM in the Core Audio Format
    EXPECT_FALSE(VEConvertManager::isCodecAvailable(""));
}
