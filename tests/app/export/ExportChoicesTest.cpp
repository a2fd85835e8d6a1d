// What the dialog's rows offer and show: quality steps, size estimates and
// the advanced lists, which follow the chosen encoder and never show a
// value other than the one exported.
#include "export/ExportChoices.h"

#include "projects/EditorExportParams.h"

#include <gtest/gtest.h>

namespace {

// Checks the calculations behind the dialog's rows on plain EditorExportParams, without opening a
// window. This helper fills a preset whose numbers are all text; a null codec leaves the encoder
// field as constructed. The row functions take the preset by reference and write back the values
// they settle on, so the tests inspect both the returned lists and the changed preset. In a list,
// items holds the values, shown their display text, and selected the index of the current one.
EditorExportParams set(const char* type, const char* format, const char* codec, const char* kbps,
                       const char* audioKbps = "128")
{
    EditorExportParams p;
    p.exportType = type;
    p.videoFormart = format;
    if (codec)
        p.video_codes = codec;
    p.video_bitrates = kbps;
    p.audio_bitrates = audioKbps;
    return p;
}

} // namespace

TEST(ExportChoices, QualityStepsAndSizeRanges)
{
    // Steps count from 0 to 3. For H264 in MP4, 768 kbps is step 0 and 12000 is step 2.
    EXPECT_EQ(exportchoices::qualityStep(set("Video", "MP4", "H264", "12000")), 2);
    EXPECT_EQ(exportchoices::qualityStep(set("Video", "MP4", "H264", "768")), 0);
    // Above the top of the container's table: the top step, not "Good".
    EXPECT_EQ(exportchoices::qualityStep(set("Video", "MTS", "H264", "7500")), 3);
    // The way back from step to rate: the preset's own rate of 0 plays no part, and the step alone
    // gives 768 or 35000.
    EXPECT_EQ(exportchoices::bitRateOfStep(set("Video", "MP4", "H264", "0"), 0), "768");
    EXPECT_EQ(exportchoices::bitRateOfStep(set("Video", "MP4", "H264", "0"), 3), "35000");

    // Duration is in seconds and the range in decimal megabytes. The upper end of the first case
    // is (12000 + 128) kbps * 60 s / 8 / 1000 = 90.96MB; a duration of 0 gives zero at both ends.
    struct Case {
        EditorExportParams p;
        double duration;
        const char* range;
    } cases[] = {
        {set("Video", "MP4", "H264", "12000"), 60, "27.96MB-90.96MB"},
        {set("Video", "MP4", "H264", "768"), 60, "1.92MB-6.72MB"},
        {set("Audio", "MP3", nullptr, "192", "192"), 60, "2.16MB-2.88MB"},
        {set("Video", "MP4", "H264", "12000"), 0, "0.00MB-0.00MB"},
        // An audio set at step 0: the ends stay in order.
        {set("Audio", "MP3", nullptr, "24", "24"), 60, "0.18MB-0.36MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportchoices::sizeRange(c.p, c.duration), c.range) << c.p.videoFormart.toStdString();
    // The input is in MB. Exactly 1024 still reads as MB; 15810 is divided by 1024 and reads
    // 15.44GB.
    EXPECT_EQ(exportchoices::sizeText(1024), "1024.00MB");
    EXPECT_EQ(exportchoices::sizeText(15810), "15.44GB");
    // The upper end matches (35000 + 256) kbps over 60 s, far above the preset's 12000, so the
    // share range is not centred on the chosen rate.
    EXPECT_EQ(exportchoices::shareSizeRange(set("Share", "MP4", "H264", "12000"), 60), "1.14MB-264.42MB");
}

TEST(ExportChoices, AdvancedListsFollowTheChosenEncoderAndShowWhatIsExported)
{
    // MPEG-2 in a transport stream: the rates MPEG-2 takes, not H.264's.
    EditorExportParams ts = set("Video", "TS", "MPEG2", "2400");
    ts.frame_rates = "16";
    auto row = exportchoices::videoRow(ts, "TS", false);
    EXPECT_EQ(row.frameRate.items, QStringList({"24", "25", "30"}));
    EXPECT_EQ(ts.frame_rates, "30"); // 16 is not offered: the shown last entry is what is exported
    EXPECT_EQ(row.videoBitRate.items.size(), 10);

    // With no encoder given, the row fills in the video and audio encoders itself, and the
    // resolutions offered are the two small ones.
    EditorExportParams threeGp = set("Video", "3GP", nullptr, "12000");
    row = exportchoices::videoRow(threeGp, "3GP", false);
    EXPECT_EQ(threeGp.video_codes, "H263");
    EXPECT_EQ(row.resolution.items, QStringList({"{128, 96}", "{176, 144}"}));
    EXPECT_EQ(threeGp.audio_codes, "AAC");

    EditorExportParams mp4 = set("Video", "MP4", "H264", "7500", "160");
    // The longer spelling still finds the entry shown as "25 fps" instead of falling back to the
    // last one.
    mp4.frame_rates = "25.000000";
    mp4.resolutions = "Original";
    row = exportchoices::videoRow(mp4, "MP4", false);
    EXPECT_EQ(row.frameRate.shown.at(row.frameRate.selected), "25 fps");
    EXPECT_EQ(row.videoBitRate.shown.at(row.videoBitRate.selected), "7500 kbps");
    // The 160 asked for is replaced by 256 in the preset too, so list and export agree.
    EXPECT_EQ(mp4.audio_bitrates, "256");
    EXPECT_EQ(row.audioBitRate.shown.at(row.audioBitRate.selected), "256 kbps");
    EXPECT_EQ(mp4.resolutions, "Original");

    // For a device the lists narrow to one video and one audio encoder, while the resolutions
    // reach up to 4096 by 2160.
    EditorExportParams device = set("Device", "MP4", "H264", "10000");
    device.deviceNameString = "iPad";
    row = exportchoices::videoRow(device, "MP4", true);
    EXPECT_EQ(row.videoCodec.items, QStringList{"H264"});
    EXPECT_EQ(row.audioCodec.items, QStringList{"AAC"});
    EXPECT_EQ(row.resolution.items.last(), "{4096, 2160}");
}

TEST(ExportChoices, AudioRowTakesTheFormatsOwnEncoderAndItsLimits)
{
    EditorExportParams wav;
    wav.exportType = "Audio";
    wav.videoFormart = "WAV";
    auto row = exportchoices::audioRow(wav, "WAV");
    EXPECT_EQ(QStringList({wav.audio_codes, wav.channels, wav.sample_rates}), QStringList({"WAV", "Mono", "16000"}));

    // Stereo at 44100 is overwritten with the only values the format offers. The export type is
    // not set here; the format passed in decides.
    EditorExportParams amr;
    amr.videoFormart = "AMR";
    amr.channels = "Stereo";
    amr.sample_rates = "44100";
    row = exportchoices::audioRow(amr, "AMR");
    EXPECT_EQ(row.channels.items, QStringList{"Mono"});
    EXPECT_EQ(row.sampleRate.items, QStringList{"8000"});
    EXPECT_EQ(QStringList({amr.channels, amr.sample_rates}), QStringList({"Mono", "8000"}));
}
