#include "platform/media/AssetReader.h"
#include "platform/media/Player.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"


#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cmath>

#include <atomic>
#include <cstring>
#include <set>
#include <vector>

using namespace media;

namespace {

// 40 frames of 86 x 46 at 25 fps, a key frame every 5.
QString clip(const QString& stem)
{
    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.width = 86;
    o.height = 46;
    o.frames = 40;
    o.audio = false;
    return mediafixture::make(stem, QStringLiteral("mp4"), o);
}

int frameNumberOf(const PixelBufferPtr& buffer)
{
    if (!buffer)
        return -1;
    return mediafixture::frameNumberOfBGRA(buffer->baseAddress(), int(buffer->bytesPerRow()), buffer->width(),
                                           buffer->height());
}

bool sameBytes(const PixelBufferPtr& a, const PixelBufferPtr& b)
{
    if (!a || !b || a->size() != b->size())
        return false;
    for (int y = 0; y < a->height(); ++y)
        if (std::memcmp(a->baseAddress() + a->bytesPerRow() * size_t(y), b->baseAddress() + b->bytesPerRow() * size_t(y),
                        size_t(a->width()) * 4) != 0)
            return false;
    return true;
}

} // namespace

// A player asked for later and later times decodes on from the picture it
// shows; what it hands out must be what a player seeking to each time afresh
// finds: the same picture, the same time, the same pixels.
TEST(MediaPlayer, PicturesFetchedAheadAreThoseAFreshSeekFinds)
{
    const QString path = clip("player_ahead");
    ASSERT_FALSE(path.isEmpty());
    const auto walker = Player::create(path);
    ASSERT_EQ(walker->status(), Player::Status::ReadyToPlay);
    // Exact frame times (0.48 is frame 12), halfway ones, a frame, several
    // frames and many key frames apart, the same time twice, and steps back.
    const double times[] = {0.02, 0.06, 1.3, 1.34, 0.48, 0.5, 0.5, 0.62, 0.98, 1.56, 0.7, 0.74};
    for (double t : times) {
        double walked = -1, fresh = -1, walkedNext = -1, freshNext = -1;
        const auto picture = walker->copyPixelBufferForItemTime(t, &walked, &walkedNext);
        const auto reference = Player::create(path)->copyPixelBufferForItemTime(t, &fresh, &freshNext);
        ASSERT_TRUE(picture && reference) << t;
        EXPECT_DOUBLE_EQ(walked, fresh) << t;
        EXPECT_DOUBLE_EQ(walkedNext, freshNext) << t;
        // The next picture's start; after the last (1.56 s), none.
        const double next = (std::floor(t * 25 + 1e-9) + 1) / 25;
        EXPECT_NEAR(next < 1.6 - 1e-9 ? walkedNext : 1.6, next, 1e-6) << t;
        EXPECT_EQ(std::isinf(walkedNext), next > 1.6 - 1e-9) << t;
        EXPECT_EQ(frameNumberOf(picture), int(std::floor(t * 25 + 1e-9))) << t;
        EXPECT_TRUE(sameBytes(picture, reference)) << t;
        EXPECT_DOUBLE_EQ(walker->currentTime(), walked) << t;
    }
    // Asked again for the picture it shows, the player hands out the same buffer.
    double shown = 0;
    const auto once = walker->copyPixelBufferForItemTime(0.73, &shown);
    EXPECT_EQ(walker->copyPixelBufferForItemTime(0.75, &shown), once);
}

// Pictures come out at most the size asked for, keeping the aspect; a limit
// the pictures already fit changes nothing about them.
TEST(MediaPlayer, OutputSizeBoundsThePictures)
{
    const QString path = clip("player_size");
    ASSERT_FALSE(path.isEmpty());
    const auto player = Player::create(path);
    struct Case {
        QSize limit;
        double time;
        QSize picture;
    };
    const Case cases[] = {{QSize(), 0.3, QSize(86, 46)},     {QSize(200, 47), 0.5, QSize(86, 46)},
                          {QSize(43, 40), 0.62, QSize(43, 23)}, {QSize(90, 300), 0.1, QSize(86, 46)},
                          {QSize(86, 46), 0.9, QSize(86, 46)},  {QSize(20, 20), 0.9, QSize(20, 10)}};
    for (const Case& c : cases) {
        player->setOutputSize(c.limit);
        double shown = -1;
        const auto picture = player->copyPixelBufferForItemTime(c.time, &shown);
        ASSERT_TRUE(picture) << c.time;
        EXPECT_EQ(picture->size(), c.picture) << c.limit.width() << "x" << c.limit.height();
        EXPECT_NEAR(shown, std::floor(c.time * 25 + 1e-9) / 25, 1e-6);
        if (c.picture.width() >= 43) {
            EXPECT_EQ(frameNumberOf(picture), int(std::floor(c.time * 25 + 1e-9)));
        }
    }
    EXPECT_EQ(player->naturalSize(), QSize(86, 46));
}

// Seeks a little ahead decode on as well: with a tolerance before the time
// the picture still lies in it, without one it is the picture shown at the time.
TEST(MediaPlayer, SeeksAheadLandInTheirTolerance)
{
    const QString path = clip("player_seeks");
    ASSERT_FALSE(path.isEmpty());
    const auto player = Player::create(path);
    struct Case {
        double time, before;
        int lowest, highest;  // frame numbers the picture may carry
    };
    const Case cases[] = {{0.3, 0, 7, 7}, {0.44, 0, 11, 11}, {0.9, 0.2, 18, 22}, {1.0, 0, 25, 25}, {0.2, 0, 5, 5}};
    for (const Case& c : cases) {
        std::atomic<bool> done{false};
        player->seekToTime(c.time, c.before, 0, [&](bool finished) {
            EXPECT_TRUE(finished);
            done = true;
        });
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done.load(); })) << c.time;
        const int n = int(std::lround(player->currentTime() * 25));
        EXPECT_GE(n, c.lowest) << c.time;
        EXPECT_LE(n, c.highest) << c.time;
        double shown = -1;
        EXPECT_EQ(frameNumberOf(player->copyPixelBufferForItemTime(player->currentTime(), &shown)), n) << c.time;
    }
}

namespace {

struct Seek {
    double time, before;
};

void seekAndWait(const std::shared_ptr<Player>& player, const Seek& seek)
{
    std::atomic<bool> done{false};
    player->seekToTime(seek.time, seek.before, 0, [&](bool finished) {
        EXPECT_TRUE(finished);
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done.load(); })) << seek.time;
}

} // namespace

// A seek that has to go back to a key frame may wait until its picture is
// asked for; whatever comes first, the picture and the time are those of the
// last seek or fetch, never of one made before it.
TEST(MediaPlayer, OnlyTheLastSeekOrFetchDecidesThePicture)
{
    const QString path = clip("player_last");
    ASSERT_FALSE(path.isEmpty());
    struct Case {
        double fetchFirst;  // a fetch before the seeks, or -1
        std::vector<Seek> seeks;
        double fetch;       // a fetch after them, or -1 to ask for the time instead
        int lowest, highest;  // frame numbers the picture may carry
    };
    const Case cases[] = {
        // Far ahead with a tolerance, then the start: as the readers place a new player.
        {-1, {{1.4, 0.3}}, 0.1, 2, 2},
        {-1, {{1.4, 0.3}}, 1.5, 37, 37},
        // A fetch inside the tolerance of the seek, before its time.
        {-1, {{1.2, 0.5}}, 0.9, 22, 22},
        // The time of a seek far back, then of one superseded by a small step on.
        {1.3, {{0.26, 0}}, -1, 6, 6},
        {0.1, {{1.4, 0.3}, {0.2, 0}}, -1, 5, 5},
        {0.1, {{1.4, 0.3}, {0.2, 0}}, 0.3, 7, 7},
        {-1, {{0.1, 0}, {1.5, 0.2}}, -1, 32, 37},
    };
    for (const Case& c : cases) {
        const auto player = Player::create(path);
        ASSERT_EQ(player->status(), Player::Status::ReadyToPlay);
        double shown = -1;
        if (c.fetchFirst >= 0) {
            ASSERT_TRUE(player->copyPixelBufferForItemTime(c.fetchFirst, &shown));
        }
        for (const Seek& seek : c.seeks)
            seekAndWait(player, seek);
        const double ask = c.fetch >= 0 ? c.fetch : player->currentTime();
        const auto picture = player->copyPixelBufferForItemTime(ask, &shown);
        const int n = frameNumberOf(picture);
        EXPECT_GE(n, c.lowest) << c.seeks.back().time << " then " << c.fetch;
        EXPECT_LE(n, c.highest) << c.seeks.back().time << " then " << c.fetch;
        EXPECT_EQ(int(std::lround(shown * 25)), n);
        EXPECT_DOUBLE_EQ(player->currentTime(), shown);
    }
}

// The container's index tells whether a key frame lies between two times:
// one every five frames here.
TEST(MediaAssetReader, KnowsWhetherAKeyFrameLiesBetweenTwoTimes)
{
    const QString path = clip("reader_keys");
    ASSERT_FALSE(path.isEmpty());
    const auto reader = AssetReader::open(path);
    ASSERT_TRUE(reader);
    const int middle = reader->videoKeyFrameAtOrBefore(0.5);
    EXPECT_GE(middle, 0);
    EXPECT_EQ(reader->videoKeyFrameAtOrBefore(0.44), middle);
    EXPECT_GT(reader->videoKeyFrameAtOrBefore(0.66), middle);
    EXPECT_GT(reader->videoKeyFrameAtOrBefore(1.3), reader->videoKeyFrameAtOrBefore(0.66));
    EXPECT_LT(reader->videoKeyFrameAtOrBefore(0.3), middle);
}

// Pictures are made into the reader's pool: a steady read cycles through a
// few blocks of memory, pictures held at once never share one, and a
// picture converted later, even after its reader is gone, has the pixels an
// at-once conversion gives.
TEST(MediaAssetReader, PicturesComeFromReusedMemoryWithTheSamePixels)
{
    const QString path = clip("reader_pool");
    ASSERT_FALSE(path.isEmpty());
    auto reader = AssetReader::open(path);
    auto reference = AssetReader::open(path);
    ASSERT_TRUE(reader && reference);
    std::set<const uint8_t*> blocks;
    for (int n = 0; n < 12; ++n) {
        const auto sample = reader->copyNextVideoSample();
        const auto expected = reference->nextVideoFrame();
        ASSERT_TRUE(sample && expected) << n;
        EXPECT_EQ(frameNumberOf(sample->imageBuffer), n);
        EXPECT_NEAR(sample->presentationTime, n / 25.0, 1e-6);
        EXPECT_DOUBLE_EQ(sample->presentationTime, expected->presentationTime());
        EXPECT_TRUE(sameBytes(sample->imageBuffer, expected->imageBuffer())) << n;
        blocks.insert(sample->imageBuffer->baseAddress());
    }
    EXPECT_LE(blocks.size(), 2u) << "each picture let go before the next is read";

    std::vector<SampleBufferPtr> held;
    std::set<const uint8_t*> distinct;
    for (int n = 12; n < 17; ++n) {
        held.push_back(reader->copyNextVideoSample());
        ASSERT_TRUE(held.back());
        distinct.insert(held.back()->imageBuffer->baseAddress());
        EXPECT_EQ(frameNumberOf(held.back()->imageBuffer), n);
    }
    EXPECT_EQ(distinct.size(), held.size());
    for (size_t k = 0; k < held.size(); ++k)
        EXPECT_EQ(frameNumberOf(held[k]->imageBuffer), 12 + int(k)) << "a held picture keeps its pixels";

    // Decoded now, converted once the reader is gone.
    const VideoFramePtr later = reader->nextVideoFrame();
    ASSERT_TRUE(later);
    reader.reset();
    const auto picture = later->imageBuffer();
    EXPECT_EQ(frameNumberOf(picture), 17);
    EXPECT_EQ(later->imageBuffer(), picture) << "converted once";
    for (int n = 12; n < 17; ++n)
        reference->nextVideoFrame();
    EXPECT_TRUE(sameBytes(picture, reference->copyNextVideoSample()->imageBuffer));
}

// Two sound streams joined end to end, as a transport stream may be, change
// the sound's channels and rate midway: the second part is converted as
// itself and heard for its length, after the first.
TEST(MediaAssetReader, SoundThatChangesItsChannelsAndRateMidwayIsReadThrough)
{
    mediafixture::Options mono;
    mono.video = false;
    mono.channels = 1;
    mono.sampleRate = 22050;
    mono.frames = 15; // 0.6 s
    mediafixture::Options stereo = mono;
    stereo.channels = 2;
    stereo.sampleRate = 48000;
    stereo.frames = 10; // 0.4 s
    stereo.toneFrequency = 1000;
    const QString first = mediafixture::make(QStringLiteral("joined_mono"), QStringLiteral("ts"), mono);
    const QString second = mediafixture::make(QStringLiteral("joined_stereo"), QStringLiteral("ts"), stereo);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QString joined = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("joined.ts"));
    QFile out(joined);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (const QString& part : {first, second}) {
        QFile in(part);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        out.write(in.readAll());
    }
    out.close();

    AssetReaderSettings settings;
    settings.video = false;
    settings.audioSampleRate = 32000;
    settings.audioChannels = 2;
    auto reader = AssetReader::open(joined, settings);
    ASSERT_TRUE(reader);
    std::vector<int16_t> sound;
    while (const auto sample = reader->copyNextAudioSample()) {
        EXPECT_EQ(sample->audioChannels, 2);
        const auto* at = reinterpret_cast<const int16_t*>(sample->audioData.constData());
        sound.insert(sound.end(), at, at + sample->audioData.size() / 2);
    }
    const int64_t frames = int64_t(sound.size() / 2);
    // A second of sound at 32 kHz, give or take the encoders' priming.
    EXPECT_NEAR(double(frames), 32000.0, 32000 * 0.08);
    // The last 0.3 s is the second part's 1 kHz tone, on both channels.
    int crossings = 0;
    for (int64_t f = frames - 9600 + 1; f < frames; ++f)
        for (int c = 0; c < 2; ++c)
            crossings += (sound[size_t(f * 2 + c)] >= 0) != (sound[size_t((f - 1) * 2 + c)] >= 0);
    EXPECT_NEAR(crossings, 2 * 2 * 1000 * 0.3, 40);
}
