#include "Core/Export/VevuAssetEncoder.h"

#include "ExportTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <sys/resource.h>
#include <csignal>

using foundation::MediaTime;

namespace {

struct Outcome {
    QString path;
    QString error;
    int calls = 0;
};

media::PixelBufferPtr picture(int width, int height, int index)
{
    auto buffer = media::PixelBuffer::create(width, height, media::PixelFormatType::BGRA32);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = buffer->baseAddress() + y * buffer->bytesPerRow();
        for (int x = 0; x < width; ++x) {
            const bool bar = (x + index * 3) % width < width / 3;
            row[4 * x + 0] = bar ? 240 : 30;
            row[4 * x + 1] = uint8_t(y * 2);
            row[4 * x + 2] = 90;
            row[4 * x + 3] = 255;
        }
    }
    return buffer;
}

// Feeds `frames` pictures at k / fps and `seconds` of float stereo sound in
// 1024-frame blocks, then finishes; waits for the one handler call.
Outcome runExport(const std::shared_ptr<VevuAssetEncoder>& encoder, int width, int height, float fps, int frames,
                  int sampleRate, double seconds)
{
    encoder->startVideoSession();
    for (int i = 0; i < frames; ++i)
        encoder->encodeFrameWithBuffer(VideoBufferObject::objectForPixbuffer(picture(width, height, i)),
                                       MediaTime::make(int64_t(i / double(fps) * 2147483647.0), 2147483647));
    encoder->startAudioSession();
    std::vector<float> block(1024 * 2);
    for (int64_t start = 0; start < int64_t(seconds * sampleRate); start += 1024) {
        for (int i = 0; i < 1024; ++i)
            block[2 * i] = block[2 * i + 1] = 0.4f * float(std::sin(2 * M_PI * 330 * double(start + i) / sampleRate));
        auto sample = encoder->createAudioSample(block.data(), 1024, 2, double(start) / sampleRate, 4);
        encoder->encodeAudioFrameWithBuffer(AudioBufferObject::objectForSampleBuffer(sample),
                                            MediaTime::make(start, sampleRate));
    }
    std::promise<Outcome> done;
    auto outcome = std::make_shared<Outcome>();
    encoder->finishSessionWithHander(
        [&done, outcome](const QString& path, const QString& error) {
            outcome->path = path;
            outcome->error = error;
            if (++outcome->calls == 1)
                done.set_value(*outcome);
        },
        {});
    auto future = done.get_future();
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return {QString(), QStringLiteral("no completion"), 0};
    return future.get();
}

} // namespace

TEST(VevuAssetEncoder, SupportAndSettingTables)
{
    struct Case {
        const char* extension;
        const char* video;
        const char* audio;
        bool supported;
    };
    for (const Case& c : {Case{"mp4", "H264", "AAC", true}, Case{"MOV", "H265", "Linear PCM", true},
                          Case{"m4v", "Apple ProRes 422 HQ", "AAC", true}, Case{"mov", "Apple ProRes", "AAC", false},
                          Case{"mkv", "H264", "AAC", false}, Case{"mp4", "", "AAC", false},
                          Case{"mp4", "H264", "MP3", false}, Case{"mp4", "MPEG-4", "AAC", false}})
        EXPECT_EQ(VevuAssetEncoder::isSupportWithFormat(c.extension, c.video, c.audio), c.supported)
            << c.extension << " " << c.video << " " << c.audio;

    EXPECT_EQ(VevuAssetEncoder::fetchFileTypeWithVideoCodec("H264", "/x/a.MOV"), media::FileType::MPEG4);
    EXPECT_EQ(VevuAssetEncoder::fetchFileTypeWithVideoCodec("H264", "/x/a.mov"), media::FileType::QuickTimeMovie);
    EXPECT_EQ(VevuAssetEncoder::fetchFileTypeWithVideoCodec("H264", "/x/a.m4v"), media::FileType::AppleM4V);
    EXPECT_EQ(VevuAssetEncoder::fetchVideoCodecWithVideoCodec("Apple ProRes 422 LT"), media::VideoCodecType::ProRes422LT);
    EXPECT_EQ(VevuAssetEncoder::fetchVideoCodecWithVideoCodec("Apple ProRes 4444"), media::VideoCodecType::ProRes4444);
    EXPECT_EQ(VevuAssetEncoder::fetchVideoCodecWithVideoCodec("H265"), media::VideoCodecType::HEVC);
    EXPECT_EQ(VevuAssetEncoder::fetchVideoCodecWithVideoCodec("MPEG-4"), media::VideoCodecType::H264);
    EXPECT_EQ(VevuAssetEncoder::fetchOutputSettingsWithVideoCodec("H264", 25, QSizeF(640.7, 360), 900).maxKeyFrameInterval, 6);
    EXPECT_EQ(VevuAssetEncoder::fetchOutputSettingsWithVideoCodec("H264", 30, QSizeF(640, 360), 900).maxKeyFrameInterval, 8);
    EXPECT_EQ(VevuAssetEncoder::fetchOutputSettingsWithVideoCodec("H264", 30, QSizeF(640.7, 360), 900).width, 640);
    EXPECT_EQ(VevuAssetEncoder::fetchOutputSettingsWithVideoCodec("Apple ProRes 422", 30, QSizeF(64, 36), 900).averageBitRate, 0);

    auto encoder = VevuAssetEncoder::create();
    EXPECT_FALSE(encoder->exportWithPath("/x/a.mp4", QSizeF(1, 720), 25, "H264", 900, "AAC", 128000, 44100, 2));
    EXPECT_TRUE(encoder->exportWithPath("/x/a.mp4", QSizeF(64, 48), 0, "H264", 900, "AAC", 128000, 44100, 2));
    EXPECT_EQ(encoder->fps(), 25);
}

TEST(VevuAssetEncoder, WritesBothTracksIntoTheDestinationAndRemovesItsTemporaryFiles)
{
    struct Case {
        const char* name;
        const char* video;
        const char* audio;
        const char* videoCodec;
        const char* audioCodec;
        int profile;
    };
    const QDir folder(testsupport::makeTempFolder());
    for (const Case& c : {Case{"h264.mp4", "H264", "AAC", "h264", "aac", -99},
                          Case{"hevc.mov", "H265", "AAC", "hevc", "aac", -99},
                          Case{"lt.mov", "Apple ProRes 422 LT", "Linear PCM", "prores", "pcm_s16le", 1},
                          Case{"plain.m4v", "H264", "AAC", "h264", "aac", -99}}) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        auto encoder = VevuAssetEncoder::create();
        ASSERT_TRUE(encoder->exportWithPath(path, QSizeF(112, 64), 25, c.video, 600, c.audio, 128000, 48000, 2));
        const Outcome outcome = runExport(encoder, 112, 64, 25, 20, 48000, 0.8);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.path, path);
        const exporttest::MediaFacts facts = exporttest::readBack(path);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.videoCodec, c.videoCodec);
        EXPECT_EQ(facts.audioCodec, c.audioCodec);
        EXPECT_EQ(facts.width, 112);
        EXPECT_EQ(facts.height, 64);
        EXPECT_EQ(facts.videoFrames, 20);
        EXPECT_NEAR(facts.videoDuration, 0.8, 0.041);
        EXPECT_EQ(facts.sampleRate, 48000);
        EXPECT_EQ(facts.channels, 2);
        EXPECT_NEAR(facts.audioDuration, 0.8, 0.03);
        if (c.profile != -99) {
            EXPECT_EQ(facts.profile, c.profile);
        }
        EXPECT_FALSE(QFileInfo::exists(encoder->tempVideoPath()));
        EXPECT_FALSE(QFileInfo::exists(encoder->tempAudioPath()));
        // The temporary folder is the user's own.
        EXPECT_EQ(QFileInfo(QFileInfo(encoder->tempVideoPath()).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                  QFile::Permissions());
    }
}

TEST(VevuAssetEncoder, AFullDiskFailsTheExportAndLeavesNoFile)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("full.mp4");
    auto encoder = VevuAssetEncoder::create();
    ASSERT_TRUE(encoder->exportWithPath(path, QSizeF(160, 96), 25, "H264", 4000, "AAC", 128000, 44100, 2));
    // A file-size limit stands for a full disk: writes past it fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit tiny = previous;
    tiny.rlim_cur = 6000;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const Outcome outcome = runExport(encoder, 160, 96, 25, 25, 44100, 1.0);
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_NE(outcome.error, "");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(encoder->tempVideoPath()));
    EXPECT_FALSE(QFileInfo::exists(encoder->tempAudioPath()));
}

TEST(VevuAssetEncoder, ACancelledEncoderCompletesOnceWithAnErrorAndCleansUp)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("cancelled.mp4");
    auto encoder = VevuAssetEncoder::create();
    ASSERT_TRUE(encoder->exportWithPath(path, QSizeF(64, 48), 25, "H264", 600, "AAC", 128000, 44100, 2));
    encoder->startVideoSession();
    encoder->encodeFrameWithBuffer(VideoBufferObject::objectForPixbuffer(picture(64, 48, 0)), MediaTime::zero());
    encoder->cancel();
    int calls = 0;
    QString error;
    std::promise<void> done;
    encoder->finishSessionWithHander(
        [&](const QString&, const QString& e) {
            error = e;
            if (++calls == 1)
                done.set_value();
        },
        {});
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "stop export");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(encoder->tempVideoPath()));
}
