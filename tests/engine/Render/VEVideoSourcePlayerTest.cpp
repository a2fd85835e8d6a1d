#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Render/VEPixelBufferFrame.h"
#include "Core/Render/VEVideoSourceGeneralReader.h"
#include "Core/Render/VEVideoSourcePlayer.h"
#include "Core/Render/VEVideoSourcePlayerCache.h"
#include "Core/Render/VEVideoSourceReader.h"

#include "platform/media/AssetReader.h"
#include "platform/media/Player.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>

using mediafixture::Options;
using mediafixture::VideoCodec;

namespace {

QString h264File(const QString& stem, const QString& extension = QStringLiteral("mp4"), int rotation = 0,
                 bool audio = true)
{
    Options o;
    o.videoCodec = VideoCodec::H264;
    o.width = 96;
    o.height = 54;
    o.frames = 50;
    o.rotation = rotation;
    o.audio = audio;
    return mediafixture::make(stem, extension, o);
}

int frameNumberOfBuffer(const media::PixelBufferPtr& buffer)
{
    if (!buffer)
        return -1;
    const QImage image(buffer->baseAddress(), buffer->width(), buffer->height(),
                       static_cast<qsizetype>(buffer->bytesPerRow()), QImage::Format_ARGB32);
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return mediafixture::frameNumberOf(grey.constBits(), static_cast<int>(grey.bytesPerLine()), grey.width(),
                                       grey.height());
}

} // namespace

TEST(MediaAssetReader, ReadsPicturesAndSoundInOrder)
{
    const QString path = h264File("asset_reader");
    media::AssetReaderSettings settings;
    settings.maximumVideoSize = QSize(48, 48);
    settings.audioSampleRate = 32000;
    settings.audioChannels = 1;
    auto reader = media::AssetReader::open(path, settings);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->naturalSize(), QSize(96, 54));
    EXPECT_EQ(reader->outputSize(), QSize(48, 27));
    ASSERT_TRUE(reader->seek(1.0));
    for (int n = 25; n < 30; ++n) {
        const auto sample = reader->copyNextVideoSample();
        ASSERT_TRUE(sample);
        EXPECT_NEAR(sample->presentationTime, n / 25.0, 1e-6);
        EXPECT_EQ(sample->imageBuffer->size(), QSize(48, 27));
    }
    int64_t frames = 0;
    while (const auto sound = reader->copyNextAudioSample()) {
        EXPECT_EQ(sound->audioChannels, 1);
        frames += sound->audioData.size() / 2;
    }
    EXPECT_NEAR(frames / 32000.0, 1.0, 0.1) << "sound from the key frame at 1 s to the end";
    EXPECT_FALSE(media::AssetReader::open(QStringLiteral("/nonexistent.mp4")));
}

TEST(VEVideoSourcePlayer, SupportAndCodecsOfThePlayerPath)
{
    const QString mp4 = h264File("support");
    EXPECT_TRUE(VEVideoSourcePlayer::supportFile(mp4));
    EXPECT_FALSE(VEVideoSourcePlayer::supportFile(QString()));
    EXPECT_FALSE(VEVideoSourcePlayer::supportFile(QStringLiteral("/nonexistent/clip.mp4")));
    const QString upperMpg = QString(mp4).replace(QStringLiteral(".mp4"), QStringLiteral(".MPG"));
    ASSERT_TRUE(QFile::copy(mp4, upperMpg));
    EXPECT_FALSE(VEVideoSourcePlayer::supportFile(upperMpg)) << "refused by its extension, in any case";
    EXPECT_FALSE(VEVideoSourcePlayer::playerWithURL(upperMpg));

    struct Code {
        const char* code;
        bool supported;
    };
    for (const Code& c : {Code{"avc1", true}, Code{"hvc1", true}, Code{"apcn", true}, Code{"dvc ", true},
                          Code{"SVQ3", true}, Code{"rle ", false}, Code{"VP80", false}, Code{"avc3", false}}) {
        const uint32_t value = (uint32_t(uint8_t(c.code[0])) << 24) | (uint32_t(uint8_t(c.code[1])) << 16)
                               | (uint32_t(uint8_t(c.code[2])) << 8) | uint32_t(uint8_t(c.code[3]));
        EXPECT_EQ(VEVideoSourcePlayer::getAppleFormatSupportWithCode(value), c.supported) << c.code;
    }
}

TEST(VEVideoSourcePlayer, ReportsSizeAndOrientationAndSerialisesSeeks)
{
    for (int rotation : {0, 90, 180, 270}) {
        const auto player = VEVideoSourcePlayer::playerWithURL(h264File("turned", "mov", rotation, false));
        ASSERT_TRUE(player) << rotation;
        EXPECT_TRUE(player->isAppleSupportDecoder());
        EXPECT_EQ(player->status(), 1);
        EXPECT_EQ(player->videoSize(), QSizeF(96, 54));
        const int expected = rotation == 0 ? 1 : rotation == 90 ? 3 : rotation == 180 ? 2 : 4;
        EXPECT_EQ(player->orientation(), expected) << rotation;
    }
    const auto player = VEVideoSourcePlayer::playerWithURL(h264File("seeks"));
    ASSERT_TRUE(player);
    std::atomic<int> finished{0};
    player->seekToTime(1.0, 0, 0, [&](bool done) { finished += done ? 1 : 100; });
    player->seekToTime(1.5, [&](bool done) { finished += done ? 1 : 100; }); // waits for the first
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return finished >= 2; }));
    EXPECT_EQ(finished.load(), 2);
    EXPECT_FALSE(player->isAsyncSeeking());
    double shown = 0;
    const auto buffer = player->player()->copyPixelBufferForItemTime(1.5, &shown);
    EXPECT_NEAR(shown, 1.48, 1e-6);
    EXPECT_EQ(frameNumberOfBuffer(buffer), 37);
    player->cancelPendingSeeks();
    player->seekToTime(0.2); // the gate is free again
    EXPECT_FALSE(player->isAsyncSeeking());

    // A cancelled seek's completion never runs, nor takes the completion of
    // the seek started after the cancel.
    std::atomic<int> cancelled{0};
    std::atomic<int> later{0};
    player->seekToTime(0.4, 0, 0, [&](bool) { ++cancelled; });
    player->cancelPendingSeeks();
    player->seekToTime(0.8, 0, 0, [&](bool done) { later += done ? 1 : 100; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return later >= 1 && !player->isAsyncSeeking(); }));
    testsupport::pumpMainFor(0.1);
    EXPECT_EQ(later.load(), 1);
    EXPECT_EQ(cancelled.load(), 0);
}

TEST(VEVideoSourcePlayerCache, TakesTheClosestParkedPlayerOnceAndStaysBounded)
{
    auto* cache = VEVideoSourcePlayerCache::defaultCache();
    cache->clearAllPlayer();
    const QString path = h264File("cache");
    const auto early = VEVideoSourcePlayer::playerWithURL(path);
    const auto late = VEVideoSourcePlayer::playerWithURL(path);
    ASSERT_TRUE(early && late);
    const QSizeF size(640, 360);
    struct Case {
        double time;
        bool early;
    };
    for (const Case& c : {Case{4.9, true}, Case{5.0, true}, Case{5.1, false}}) {
        cache->addPlayer(early, path, 3, size);
        cache->addPlayer(late, path, 7, size);
        EXPECT_EQ(cache->playerForPath(path, QSizeF(320, 180), c.time), nullptr) << "no entry of that size";
        EXPECT_EQ(cache->playerForPath(path, size, c.time), c.early ? early : late) << c.time;
        EXPECT_EQ(cache->playerForPath(path, size, c.time), c.early ? late : early) << "each once";
        EXPECT_EQ(cache->playerForPath(path, size, c.time), nullptr);
    }
    EXPECT_FALSE(VEPlayerCacheObject::objectWithPlayer(early, path, 1, QSizeF(0, 0)));
    EXPECT_TRUE(VEPlayerCacheObject::objectWithPlayer(early, path, 1, QSizeF(0, 720)));
    cache->addPlayer(late, path, 0, size);
    for (size_t i = 1; i <= VEVideoSourcePlayerCache::maximumCount; ++i)
        cache->addPlayer(early, path, double(i), size);
    EXPECT_EQ(cache->count(), VEVideoSourcePlayerCache::maximumCount);
    EXPECT_EQ(cache->playerForPath(path, 0), early) << "the first parked went first";
    cache->clearPlayerForPath(path);
    EXPECT_EQ(cache->count(), 0u);
}

TEST(VEVideoSourceReader, ThePlayerPathDeliversBGRAPicturesAndParksItsPlayer)
{
    auto* cache = VEVideoSourcePlayerCache::defaultCache();
    cache->clearAllPlayer();
    const QString path = h264File("player_path");
    const auto clip = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(path));
    ASSERT_TRUE(clip);
    auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 54)));
    ASSERT_TRUE(reader->player()) << "H.264 in mp4 takes the player path";
    EXPECT_FALSE(reader->videoDecode());
    EXPECT_TRUE(reader->isVisiable());
    reader->setCurrentTime(0.9);
    std::atomic<bool> done{false};
    std::shared_ptr<VEMetalImageInput> input;
    VEMetalImageOutputPtr output;
    reader->updateEncoderWithComplention([&](const std::shared_ptr<VEMetalImageInput>& i,
                                             const VEMetalImageOutputPtr& o) {
        input = i;
        output = o;
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done.load(); }));
    ASSERT_TRUE(input);
    EXPECT_FALSE(output) << "BGRA pictures need no converter";
    EXPECT_FALSE(input->isYUVTexture());
    ASSERT_TRUE(reader->currentFrame());
    EXPECT_EQ(frameNumberOfBuffer(reader->currentFrame()->pixelBuffer()), 22);

    reader->freeSource();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return cache->count() == 1; }));
    auto again = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 54)));
    EXPECT_TRUE(again->player());
    EXPECT_EQ(cache->count(), 0u) << "the parked player was taken over";
    auto forced = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 54), 0, true));
    EXPECT_FALSE(forced->player());
    EXPECT_TRUE(forced->videoDecode()) << "FFmpeg forced";
    cache->clearAllPlayer();
}

TEST(VEVideoSourceGeneralReader, HandsOutTheSampleCoveringATime)
{
    EXPECT_FALSE(VEVideoSourceGeneralReader::generalReaderWithFilePath(h264File("silent", "mp4", 0, false)))
        << "no sound track";
    const auto reader = VEVideoSourceGeneralReader::generalReaderWithFilePath(h264File("general"));
    ASSERT_TRUE(reader);
    const auto first = reader->copyNextPixelBufferForTime(0.5);
    ASSERT_TRUE(first && first->imageBuffer);
    EXPECT_NEAR(first->presentationTime, 0.48, 1e-6);
    EXPECT_EQ(frameNumberOfBuffer(first->imageBuffer), 12);
    EXPECT_EQ(reader->copyNextPixelBufferForTime(0.48), first) << "its own millisecond: no step";
    const auto later = reader->copyNextPixelBufferForTime(1.7);
    ASSERT_TRUE(later);
    EXPECT_EQ(frameNumberOfBuffer(later->imageBuffer), 42);
    const auto back = reader->copyNextPixelBufferForTime(0.1);
    ASSERT_TRUE(back);
    EXPECT_EQ(frameNumberOfBuffer(back->imageBuffer), 2) << "behind: read again from the start";
}
