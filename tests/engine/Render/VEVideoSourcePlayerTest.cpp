/*
 * Tests video playback from the media layer up: the asset reader, the player wrapper with its
 * seeks, the cache of parked players, and the source readers that use them. Most tests make a
 * short clip whose pictures carry their frame number, ask for a time and check which number comes
 * back. Many answers arrive through the main queue, so the tests pump it until a flag or counter
 * changes. The player cache is shared by the whole process, so tests that depend on its content
 * empty it first.
 */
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
#include <QDateTime>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using mediafixture::Options;
using mediafixture::VideoCodec;

namespace {

// Makes a clip of 50 pictures of 96 × 54. The tests below count on 25 pictures a second, so it
// lasts 2 s and frame n starts at n / 25.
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

// Reads back the number drawn into the picture. A missing buffer gives -1, which cannot be
// mistaken for frame 0 and makes the comparison fail instead of the test crash.
int frameNumberOfBuffer(const media::PixelBufferPtr& buffer)
{
    if (!buffer)
        return -1;
    return mediafixture::frameNumberOfBGRA(buffer->baseAddress(), int(buffer->bytesPerRow()), buffer->width(),
                                           buffer->height());
}

} // namespace

TEST(MediaAssetReader, ReadsPicturesAndSoundInOrder)
{
    const QString path = h264File("asset_reader");
    media::AssetReaderSettings settings;
    // 96 × 54 has to fit into 48 × 48 with its proportions kept: the width sets the factor of one
    // half, which gives 48 × 27.
    settings.maximumVideoSize = QSize(48, 48);
    settings.audioSampleRate = 32000;
    settings.audioChannels = 1;
    auto reader = media::AssetReader::open(path, settings);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->naturalSize(), QSize(96, 54));
    EXPECT_EQ(reader->outputSize(), QSize(48, 27));
    ASSERT_TRUE(reader->seek(1.0));
    // The seek to 1.0 s lands on frame 25, as 1.0 × 25 = 25, and the samples follow without a gap.
    for (int n = 25; n < 30; ++n) {
        const auto sample = reader->copyNextVideoSample();
        ASSERT_TRUE(sample);
        EXPECT_NEAR(sample->presentationTime, n / 25.0, 1e-6);
        EXPECT_EQ(sample->imageBuffer->size(), QSize(48, 27));
    }
    // The five pictures read above take nothing from the sound, which still starts at the seek
    // time.
    int64_t frames = 0;
    while (const auto sound = reader->copyNextAudioSample()) {
        EXPECT_EQ(sound->audioChannels, 1);
        // One channel of 16-bit samples, so two bytes make one frame.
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
    // The copy has the same content as the accepted file, so only the name can be the reason for
    // the refusal.
    ASSERT_TRUE(QFile::copy(mp4, upperMpg));
    EXPECT_FALSE(VEVideoSourcePlayer::supportFile(upperMpg)) << "refused by its extension, in any case";
    EXPECT_FALSE(VEVideoSourcePlayer::playerWithURL(upperMpg));

    struct Code {
        const char* code;
        bool supported;
    };
    // The codes are exactly four characters long; the blank in "dvc " and "rle " is part of the
    // code.
    for (const Code& c : {Code{"avc1", true}, Code{"hvc1", true}, Code{"apcn", true}, Code{"dvc ", true},
                          Code{"SVQ3", true}, Code{"rle ", false}, Code{"VP80", false}, Code{"avc3", false}}) {
        // The first character goes into the top byte, so "avc1" becomes 0x61766331. The cast to
        // uint8_t keeps a signed char from spreading its sign bit over the other bytes.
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
        // The size is that of the stored picture: turning the clip by 90 or 270 degrees does not
        // swap width and height. The turn is reported through orientation() alone.
        EXPECT_EQ(player->videoSize(), QSizeF(96, 54));
        // The orientation codes do not follow the order of the angles: 90 degrees is 3 and 180
        // degrees is 2.
        const int expected = rotation == 0 ? 1 : rotation == 90 ? 3 : rotation == 180 ? 2 : 4;
        EXPECT_EQ(player->orientation(), expected) << rotation;
    }
    const auto player = VEVideoSourcePlayer::playerWithURL(h264File("seeks"));
    ASSERT_TRUE(player);
    // A finished seek adds 1 and an unfinished one 100, so a total of 2 means that both ran to
    // their end; one refusal would already give at least 100.
    std::atomic<int> finished{0};
    player->seekToTime(1.0, 0, 0, [&](bool done) { finished += done ? 1 : 100; });
    player->seekToTime(1.5, [&](bool done) { finished += done ? 1 : 100; }); // waits for the first
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return finished >= 2; }));
    EXPECT_EQ(finished.load(), 2);
    EXPECT_FALSE(player->isAsyncSeeking());
    double shown = 0;
    // 1.5 s is halfway through frame 37, which starts at 37 / 25 = 1.48 s. The call reports the
    // start of the picture, not the time asked for.
    const auto buffer = player->player()->copyPixelBufferForItemTime(1.5, &shown);
    EXPECT_NEAR(shown, 1.48, 1e-6);
    EXPECT_EQ(frameNumberOfBuffer(buffer), 37);
    player->cancelPendingSeeks();
    player->seekToTime(0.2); // the gate is free again
    EXPECT_FALSE(player->isAsyncSeeking());

    // A cancelled seek never takes the completion of the seek started after
    // the cancel. (A seek the player finished before the cancel came has run
    // its own completion already: the player lands seeks lazily, so that can
    // be at once.)
    std::atomic<int> cancelled{0};
    std::atomic<int> later{0};
    // This seek may or may not answer, depending on whether it ended before the cancel, so its
    // counter is only held to at most one.
    player->seekToTime(0.4, 0, 0, [&](bool) { ++cancelled; });
    player->cancelPendingSeeks();
    player->seekToTime(0.8, 0, 0, [&](bool done) { later += done ? 1 : 100; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return later >= 1 && !player->isAsyncSeeking(); }));
    // Leaves time for a stray second answer to arrive, which the exact count below would then
    // show.
    testsupport::pumpMainFor(0.1);
    EXPECT_EQ(later.load(), 1);
    EXPECT_LE(cancelled.load(), 1);
}

// Players opened ahead for a file go one to each reader that opens it, the
// readers past them open their own, and a file that cannot be read gets none.
TEST(VEVideoSourcePlayer, PlayersOpenedAheadGoOneToEachReaderOfTheirFile)
{
    const QString path = h264File("opened_ahead");
    const QString absent = path + QStringLiteral(".absent.mp4");
    // The path is listed twice, so two players are made ready for it; the absent file yields none.
    auto token = VEVideoSourcePlayer::openAhead({path, absent, path});
    std::vector<std::shared_ptr<VEVideoSourcePlayer>> players;
    // The first two calls can take the players opened ahead, the third has to open its own.
    for (int i = 0; i < 3; ++i)
        players.push_back(VEVideoSourcePlayer::playerWithURL(path));
    EXPECT_FALSE(VEVideoSourcePlayer::playerWithURL(absent));
    // After the token is gone the file must still open in the ordinary way.
    token.reset();
    players.push_back(VEVideoSourcePlayer::playerWithURL(path));
    for (size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(players[i]);
        EXPECT_EQ(players[i]->status(), 1);
        EXPECT_NEAR(players[i]->duration(), 2.0, 0.05);
        // Compares each player with those before it: no two readers may share one underlying
        // player, or a seek by one would move the other.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(players[i]->player(), players[j]->player());
    }
    // Each reads on its own: one stepped on leaves the others at the start.
    EXPECT_EQ(frameNumberOfBuffer(players[0]->player()->copyPixelBufferForItemTime(1.5, nullptr)), 37);
    EXPECT_EQ(frameNumberOfBuffer(players[1]->player()->copyPixelBufferForItemTime(0, nullptr)), 0);
}

TEST(VEVideoSourcePlayerCache, TakesTheClosestParkedPlayerOnceAndStaysBounded)
{
    auto* cache = VEVideoSourcePlayerCache::defaultCache();
    // Players parked by earlier tests would change the counts and could be handed out here.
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
    // The players are parked at 3 and 7. From 4.9 the distances are 1.9 and 2.1, so the early one
    // wins; from 5.1 it is the other way round. At 5.0 both are 2 away and the one parked first is
    // taken.
    for (const Case& c : {Case{4.9, true}, Case{5.0, true}, Case{5.1, false}}) {
        cache->addPlayer(early, path, 3, size);
        cache->addPlayer(late, path, 7, size);
        // A lookup that fails on the size must leave both entries parked, as the next two lines
        // need them.
        EXPECT_EQ(cache->playerForPath(path, QSizeF(320, 180), c.time), nullptr) << "no entry of that size";
        EXPECT_EQ(cache->playerForPath(path, size, c.time), c.early ? early : late) << c.time;
        EXPECT_EQ(cache->playerForPath(path, size, c.time), c.early ? late : early) << "each once";
        EXPECT_EQ(cache->playerForPath(path, size, c.time), nullptr);
    }
    // A size with both sides zero is refused, while one side that is not zero is enough.
    EXPECT_FALSE(VEPlayerCacheObject::objectWithPlayer(early, path, 1, QSizeF(0, 0)));
    EXPECT_TRUE(VEPlayerCacheObject::objectWithPlayer(early, path, 1, QSizeF(0, 720)));
    // Parks one entry more than the cache holds. The late player goes in first, at time 0, and
    // would be the exact match for the lookup at 0 below; getting the early one instead shows that
    // the oldest entry was dropped.
    cache->addPlayer(late, path, 0, size);
    for (size_t i = 1; i <= VEVideoSourcePlayerCache::maximumCount; ++i)
        cache->addPlayer(early, path, double(i), size);
    EXPECT_EQ(cache->count(), VEVideoSourcePlayerCache::maximumCount);
    EXPECT_EQ(cache->playerForPath(path, 0), early) << "the first parked went first";
    // The lookup above took one entry out; this removes the rest for the path.
    cache->clearPlayerForPath(path);
    EXPECT_EQ(cache->count(), 0u);
}

TEST(VEVideoSourceReader, ThePlayerPathDeliversBGRAPicturesAndParksItsPlayer)
{
    auto* cache = VEVideoSourcePlayerCache::defaultCache();
    cache->clearAllPlayer();
    const QString path = h264File("player_path");
    // The class of the source is chosen from the file, so the cast gives null if the file was not
    // taken for a video.
    const auto clip = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(path));
    ASSERT_TRUE(clip);
    auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 54)));
    ASSERT_TRUE(reader->player()) << "H.264 in mp4 takes the player path";
    EXPECT_FALSE(reader->videoDecode());
    EXPECT_TRUE(reader->isVisiable());
    // 0.9 × 25 = 22.5, the middle of frame 22, where a small rounding error cannot tip the result
    // to a neighbour.
    reader->setCurrentTime(0.9);
    std::atomic<bool> done{false};
    std::shared_ptr<VEMetalImageInput> input;
    VEMetalImageOutputPtr output;
    // The completion hands over the picture and, where one is needed, a converter. The locals are
    // captured by reference, so the test has to wait for the answer before it reads them.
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

    // Freeing the reader parks its player in the cache, possibly a little later, hence the wait.
    // The cache was empty at the start, so the one entry is this reader's.
    reader->freeSource();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return cache->count() == 1; }));
    auto again = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 54)));
    EXPECT_TRUE(again->player());
    EXPECT_EQ(cache->count(), 0u) << "the parked player was taken over";
    // The same file that took the player path above goes to the decoder when the last argument
    // asks for it.
    auto forced = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 54), 0, true));
    EXPECT_FALSE(forced->player());
    EXPECT_TRUE(forced->videoDecode()) << "FFmpeg forced";
    // Leaves no player behind for the tests that follow.
    cache->clearAllPlayer();
}

TEST(VEVideoSourceGeneralReader, HandsOutTheSampleCoveringATime)
{
    // The general reader is refused for a file with pictures but no sound.
    EXPECT_FALSE(VEVideoSourceGeneralReader::generalReaderWithFilePath(h264File("silent", "mp4", 0, false)))
        << "no sound track";
    const auto reader = VEVideoSourceGeneralReader::generalReaderWithFilePath(h264File("general"));
    ASSERT_TRUE(reader);
    // 0.5 s lies between frame 12 at 0.48 and frame 13 at 0.52, so the sample that covers it is
    // frame 12.
    const auto first = reader->copyNextPixelBufferForTime(0.5);
    ASSERT_TRUE(first && first->imageBuffer);
    EXPECT_NEAR(first->presentationTime, 0.48, 1e-6);
    EXPECT_EQ(frameNumberOfBuffer(first->imageBuffer), 12);
    // Asking for the start of the current sample returns the very same object.
    EXPECT_EQ(reader->copyNextPixelBufferForTime(0.48), first) << "its own millisecond: no step";
    // A jump forward reads on to the sample covering the new time: 1.7 × 25 = 42.5, frame 42.
    const auto later = reader->copyNextPixelBufferForTime(1.7);
    ASSERT_TRUE(later);
    EXPECT_EQ(frameNumberOfBuffer(later->imageBuffer), 42);
    const auto back = reader->copyNextPixelBufferForTime(0.1);
    ASSERT_TRUE(back);
    EXPECT_EQ(frameNumberOfBuffer(back->imageBuffer), 2) << "behind: read again from the start";
}

TEST(VEVideoSourcePlayer, WrapsAGivenItemWithoutTheSupportTestAndSeeksByDate)
{
    Options o;
    o.videoCodec = VideoCodec::MPEG4;
    o.width = 72;
    o.height = 40;
    o.frames = 30;
    const QString avi = mediafixture::make("item", "avi", o);
    ASSERT_FALSE(VEVideoSourcePlayer::playerWithURL(avi)) << "avi is refused by the support test";
    EXPECT_FALSE(VEVideoSourcePlayer::playerWithPlayerItem(nullptr));

    // The item is opened directly and then wrapped, which gets past the check that refused the
    // same file by its path.
    const auto item = media::Player::create(avi);
    const auto player = VEVideoSourcePlayer::playerWithPlayerItem(item);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->playerItem(), item);
    EXPECT_EQ(player->currentItem(), item);
    EXPECT_EQ(player->status(), 1);
    EXPECT_TRUE(player->error().isEmpty());
    EXPECT_EQ(player->videoSize(), QSizeF(72, 40));

    // A local file has no date timeline: the date seek answers false and
    // frees the gate, so a time seek afterwards goes through.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(977'000'000'500, Qt::UTC);
    player->seekToDate(date);
    EXPECT_FALSE(player->isAsyncSeeking());
    // Each outcome adds its own amount: the date seek 1 for false or 100 for true, the time seek
    // 10 for true or 1000 for false. Only the expected pair, with each answer given once, adds up
    // to 11.
    std::atomic<int> answers{0};
    player->seekToDate(date, [&](bool finished) { answers += finished ? 100 : 1; });
    player->seekToTime(0.7, 0, 0, [&](bool finished) { answers += finished ? 10 : 1000; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return answers >= 11; }));
    EXPECT_EQ(answers.load(), 11);
    EXPECT_FALSE(player->isAsyncSeeking());

    // An item that failed: time seeks answer false at once, the date seek
    // skips the readiness test and answers from the player's queue.
    const auto failed = VEVideoSourcePlayer::playerWithPlayerItem(media::Player::create("/nonexistent/clip.mp4"));
    // An item that failed still gets a wrapper; the failure shows in status 2 and in the error
    // text.
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status(), 2);
    EXPECT_FALSE(failed->error().isEmpty());
    // A plain int is enough here, as the answer comes inside the call. -1 stands for no answer
    // yet.
    int timeAnswer = -1;
    failed->seekToTime(1.0, [&](bool finished) { timeAnswer = finished; });
    EXPECT_EQ(timeAnswer, 0) << "answered before the call returned";
    std::atomic<int> dateAnswer{-1};
    failed->seekToDate(date, [&](bool finished) { dateAnswer = finished; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return dateAnswer >= 0; }));
    EXPECT_EQ(dateAnswer.load(), 0);
    EXPECT_FALSE(failed->isAsyncSeeking());
}

namespace {

// Opens a reader on the player path and waits until it has delivered the picture for the given
// time. Each failure on the way gives null, so callers have to assert the result before using it.
std::shared_ptr<VEVideoSourceReader> playerReaderAt(const QString& path, double time)
{
    const auto clip = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(path));
    if (!clip)
        return nullptr;
    auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 54)));
    if (!reader || !reader->player())
        return nullptr;
    // 25 frames a second matches the clips made by h264File() and gives the pre-decoding its step
    // of 0.04 s.
    reader->setFps(25);
    reader->setRate(1);
    reader->setCurrentTime(time);
    std::atomic<bool> done{false};
    reader->updateEncoderWithComplention([&](const auto&, const auto&) { done = true; });
    if (!testsupport::pumpMainUntil([&] { return done.load(); }))
        return nullptr;
    return reader;
}

} // namespace

TEST(VEVideoSourceReader, PreDecodingFetchesTheNextTenFramesAhead)
{
    VEVideoSourcePlayerCache::defaultCache()->clearAllPlayer();
    const QString path = h264File("pre_decode");
    const auto reader = playerReaderAt(path, 0.5);
    ASSERT_TRUE(reader);
    // Pre-decoding counts on from the time of the picture just delivered.
    EXPECT_DOUBLE_EQ(reader->preDecodedPlayTime(), 0.5);
    reader->preDecodeNextFrame();
    // Under way, or on a busy machine already done before this thread looks.
    EXPECT_TRUE(reader->isPreDecoding() || reader->cacheFrames().size() == 10u);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !reader->isPreDecoding(); }));
    // Play times 0.54, 0.58 ... 0.90: each halfway through a frame interval.
    const auto frames = reader->cacheFrames();
    ASSERT_EQ(frames.size(), 10u);
    for (size_t k = 0; k < frames.size(); ++k) {
        // The first play time is 0.54, and 0.54 × 25 = 13.5, so the list starts with frame 13. The
        // last, 0.90, gives frame 22.
        const int expected = 13 + static_cast<int>(k);
        EXPECT_EQ(frameNumberOfBuffer(frames[k]->pixelBuffer()), expected) << k;
        EXPECT_DOUBLE_EQ(frames[k]->position(), frames[k]->framePosition()) << k;
        EXPECT_NEAR(frames[k]->framePosition(), expected / 25.0, 1e-6) << k;
    }
    // Ten steps of 0.04 from 0.5 end at 0.9: the play time is kept, not the start of frame 22 at
    // 0.88.
    EXPECT_NEAR(reader->preDecodedPlayTime(), 0.9, 1e-9);
    reader->preDecodeNextFrame();
    EXPECT_FALSE(reader->isPreDecoding()) << "ten frames fill the list";

    // Near the clip's end nothing more is fetched; a jump back to the start
    // cancels and empties.
    reader->clearAllCacheFrames();
    reader->setCurrentTime(reader->duration());
    ASSERT_GT(reader->currentTime() + 0.04, reader->duration());
    reader->preDecodeNextFrame();
    EXPECT_FALSE(reader->isPreDecoding()) << "the next frame lies past the clip";
    reader->setCurrentTime(1.2);
    reader->preDecodeNextFrame();
    reader->cancelPreDecode();
    // A busy machine may let the run fetch a frame or two before the cancel;
    // none comes after it.
    const size_t atCancel = reader->cacheFrames().size();
    testsupport::pumpMainFor(0.3);
    EXPECT_FALSE(reader->isPreDecoding());
    EXPECT_EQ(reader->cacheFrames().size(), atCancel) << "a cancelled run schedules nothing further";
    reader->freeSource();
    EXPECT_TRUE(reader->cacheFrames().empty());
    VEVideoSourcePlayerCache::defaultCache()->clearAllPlayer();
}

TEST(VEVideoSourceReader, StopTimerHaltsThePlayerAndDropsTheTimerOnceAPictureIsShown)
{
    VEVideoSourcePlayerCache::defaultCache()->clearAllPlayer();
    const QString path = h264File("stop_timer");
    const auto clip = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(path));
    ASSERT_TRUE(clip);
    // This reader has not been asked for a picture, unlike those from playerReaderAt(), which wait
    // for one.
    auto fresh = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 54)));
    auto idle = std::make_shared<QTimer>();
    idle->start(1000);
    fresh->setTimer(idle);
    fresh->stopTimer();
    EXPECT_EQ(fresh->timer(), idle) << "no picture shown yet: the timer stays";
    EXPECT_TRUE(idle->isActive());
    fresh->freeSource();

    const auto reader = playerReaderAt(path, 0.3);
    ASSERT_TRUE(reader);
    // Fills the list first, so that finding it empty after stopTimer() means something.
    reader->preDecodeNextFrame();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !reader->isPreDecoding(); }));
    ASSERT_FALSE(reader->cacheFrames().empty());
    auto timer = std::make_shared<QTimer>();
    timer->start(1000);
    reader->setTimer(timer);
    // Started so that the rate of 0 below is the work of stopTimer() and not the state the player
    // was in before.
    reader->player()->play();
    reader->stopTimer(); // on the main thread: at once
    EXPECT_FALSE(reader->timer());
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(reader->player()->rate(), 0.0f);
    EXPECT_TRUE(reader->cacheFrames().empty());

    // From another thread the halt is posted to the main queue; every player
    // fetch runs it first.
    auto second = std::make_shared<QTimer>();
    second->start(1000);
    reader->setTimer(second);
    reader->player()->play();
    // The join ends the thread before the next check, and the main queue is not pumped in between.
    // The posted halt therefore cannot have run yet, and the timer must still be there.
    std::thread([&] { reader->seekForTime(0.6); }).join();
    EXPECT_TRUE(reader->timer()) << "not yet: posted";
    // Pumping the main queue lets the posted halt run, which stops the timer and the player as the
    // direct call did.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !reader->timer(); }));
    EXPECT_FALSE(second->isActive());
    EXPECT_EQ(reader->player()->rate(), 0.0f);
    reader->freeSource();
    VEVideoSourcePlayerCache::defaultCache()->clearAllPlayer();
}
