#include "timeline/AudioGraphView.h"
#include "timeline/WaveformCache.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using timeline::WaveformCache;
using timeline::WaveformPeaks;

namespace {

// One second of a sawtooth in a WAV file: sample i is i % 30000 (of 32767), so
// the loudness grows by 44100 / 32767 a second until it drops at 0.68 s.
QString rampFile()
{
    mediafixture::Options options;
    options.video = false;
    options.rampAudio = true;
    return mediafixture::make(QStringLiteral("ramp"), QStringLiteral("wav"), options);
}

double decibels(double fraction)
{
    return 20 * std::log10(fraction);
}

} // namespace

TEST(Waveform, A1kHzSineAtMinus6dBFSPeaksAtMinus6dBInEveryLayout)
{
    struct Case {
        int channels;
        int sampleRate;
        const char* extension;
    };
    // 2.5 s: 375 values of 1/150 s.
    for (const Case c : {Case{1, 44100, "wav"}, Case{2, 48000, "wav"}, Case{6, 48000, "wav"}}) {
        mediafixture::Options o;
        o.video = false;
        o.fps = 20;
        o.frames = 50;
        o.channels = c.channels;
        o.sampleRate = c.sampleRate;
        o.toneFrequency = 1000;
        o.toneAmplitude = std::pow(10.0, -6 / 20.0);
        const QString path = mediafixture::make(QStringLiteral("sine"), QString::fromLatin1(c.extension), o);
        ASSERT_FALSE(path.isEmpty());
        const auto peaks = WaveformCache::buildPeaks(path);
        ASSERT_NE(peaks, nullptr) << c.channels;
        // The writer ends the sound on a whole block of 1024 frames: up to 3.5 values more.
        EXPECT_NEAR(double(peaks->values.size()), 377, 2) << c.channels;
        // Every window holds several crests (PCM, so the file holds the tone exactly).
        for (size_t k = 0; k + 4 < peaks->values.size(); ++k)
            ASSERT_NEAR(decibels(peaks->values[k] / 32768.0), -6, 0.5) << c.channels << " channels, value " << k;
        EXPECT_NEAR(decibels(peaks->peakIn(1.0, 0.5)), -6, 0.5);
        EXPECT_EQ(peaks->peakIn(4, 0.5), 0.0f);
    }
}

TEST(Waveform, SoundInOneChannelOnlyDrawsAsLoudAsItIs)
{
    struct Case {
        const char* what;
        int channels;
        int soundIn;
        double decibels;
    };
    // 2 s of a 1 kHz tone in one channel, the others silent.
    const Case cases[] = {
        {"stereo, right only", 2, 1, -6},
        {"5.1, centre only", 6, 2, -12},
        {"mono", 1, 0, -3},
    };
    for (const Case& c : cases) {
        mediafixture::Options o;
        o.video = false;
        o.fps = 20;
        o.frames = 40;
        o.channels = c.channels;
        o.sampleRate = 48000;
        o.toneFrequency = 1000;
        o.toneAmplitude = std::pow(10.0, c.decibels / 20.0);
        o.toneChannel = c.soundIn;
        const QString path = mediafixture::make(QStringLiteral("one-channel"), QStringLiteral("wav"), o);
        ASSERT_FALSE(path.isEmpty()) << c.what;
        const auto peaks = WaveformCache::readPeaks(path);
        ASSERT_NE(peaks, nullptr) << c.what;
        ASSERT_GT(peaks->values.size(), 290u) << c.what;
        for (size_t k = 0; k + 4 < peaks->values.size(); ++k)
            ASSERT_NEAR(decibels(peaks->values[k] / 32768.0), c.decibels, 0.5) << c.what << ", value " << k;
        // The file written for it holds the same.
        const auto cached = WaveformCache::readCacheFile(WaveformCache::audioCacheWithFilePath(path));
        ASSERT_NE(cached, nullptr) << c.what;
        EXPECT_EQ(cached->values, peaks->values) << c.what;
    }
}

TEST(Waveform, TheCacheFileIsKeyedByTheWholePathSizeAndTime)
{
    mediafixture::Options o;
    o.video = false;
    o.rampAudio = true;
    const QString first = QDir(testsupport::makeTempFolder(QStringLiteral("A"))).filePath(QStringLiteral("clip.wav"));
    const QString second = QDir(testsupport::makeTempFolder(QStringLiteral("B"))).filePath(QStringLiteral("clip.wav"));
    ASSERT_TRUE(mediafixture::write(first, o));
    o.rampAudio = false;
    ASSERT_TRUE(mediafixture::write(second, o));

    const QString firstCache = WaveformCache::audioCacheWithFilePath(first);
    const QString secondCache = WaveformCache::audioCacheWithFilePath(second);
    EXPECT_NE(firstCache, secondCache);
    EXPECT_TRUE(QFileInfo(firstCache).fileName().startsWith(QStringLiteral("clip_wav_")));
    EXPECT_EQ(QFileInfo(firstCache).absolutePath(), QDir(WaveformCache::cacheFolder()).absolutePath());
    EXPECT_TRUE(WaveformCache::audioCacheWithFilePath(QStringLiteral("/nonexistent/clip.wav")).isEmpty());

    // Reading builds and writes the cache once: two bytes a value.
    const auto ramp = WaveformCache::readPeaks(first);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(QFileInfo(firstCache).size(), qint64(ramp->values.size() * 2));
    EXPECT_FALSE(QFileInfo::exists(secondCache));
    const auto tone = WaveformCache::readPeaks(second);
    ASSERT_NE(tone, nullptr);
    // The ramp keeps rising to 0.68 s, the tone stays at 0.3: the second file does not show the first's.
    EXPECT_GT(ramp->peakIn(0.6, 0.02), 0.7f);
    EXPECT_NEAR(tone->peakIn(0.6, 0.02), 0.3, 0.02);
    const auto again = WaveformCache::readCacheFile(firstCache);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->values, ramp->values);

    // Rewritten with another length, the file has another key.
    o.frames = 50;
    ASSERT_TRUE(mediafixture::write(first, o));
    EXPECT_NE(WaveformCache::audioCacheWithFilePath(first), firstCache);
    EXPECT_NEAR(double(WaveformCache::readPeaks(first)->values.size()), 302, 2);

    // An empty cache file counts as missing.
    QFile empty(WaveformCache::cacheFolder() + QStringLiteral("/empty.data"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(WaveformCache::readCacheFile(empty.fileName()), nullptr);
}

TEST(Waveform, PeaksFollowTheSoundAndFilesWithoutSoundHaveNone)
{
    auto peaks = WaveformCache::buildPeaks(rampFile());
    ASSERT_NE(peaks, nullptr);
    EXPECT_NEAR(double(peaks->values.size()), 152, 2);
    const double slope = 44100.0 / 32767.0;
    for (double t : {0.25, 0.5})
        EXPECT_NEAR(peaks->peakIn(t, 0.01), slope * (t + 0.01), 0.03) << t;
    // A wider stretch takes its loudest value.
    EXPECT_NEAR(peaks->peakIn(0.1, 0.5), slope * 0.6, 0.03);

    mediafixture::Options silentMovie;
    silentMovie.audio = false;
    EXPECT_EQ(WaveformCache::buildPeaks(mediafixture::make(QStringLiteral("mute"), QStringLiteral("mp4"), silentMovie)),
              nullptr);
    EXPECT_EQ(WaveformCache::readPeaks(QStringLiteral("/nonexistent/sound.wav")), nullptr);
}

TEST(Waveform, TheGraphDrawsTheFileFromTheTrimPointForTheClipsLengthTimesItsSpeed)
{
    const QString path = rampFile();
    AudioGraphView graph;
    graph.resize(200, 60);
    graph.setRenderColor(QColor(0, 255, 0));
    graph.setAudioFilePath(path);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return graph.hasPeaks(); }));
    EXPECT_EQ(WaveformCache::peaksFor(path), WaveformCache::peaksFor(path));
    struct Case {
        double speed;
        float begin, length;
        float shownBegin, shownLength;
    };
    // Speed 2 over 0.3 s plays 0.6 s of the file; past the file's end the stretch stops there.
    for (const Case c : {Case{2, 0.1f, 0.3f, 0.1f, 0.6f}, Case{0.5, 0.25f, 1, 0.25f, 0.5f}, Case{2, 0.5f, 0.4f, 0.5f, 0.5f},
                         Case{1, -0.5f, 0.25f, 0, 0.25f}}) {
        graph.setSpeed(c.speed);
        graph.updateTiemBegin(c.begin, c.length, 1, path);
        EXPECT_FLOAT_EQ(graph.shownBegin(), c.shownBegin) << c.speed << " " << c.begin;
        EXPECT_FLOAT_EQ(graph.shownLength(), c.shownLength) << c.speed << " " << c.begin;
    }
    graph.updateTiemBegin(0.9f, 0, 1, path);
    EXPECT_FLOAT_EQ(graph.shownBegin(), 0);

    // At half speed a clip 1 s long from 0.25 s shows the file from 0.25 s to 0.75 s.
    graph.setSpeed(0.5);
    graph.updateTiemBegin(0.25f, 1, 1, path);
    const QImage picture = graph.grab().toImage();
    // How far up from the middle a column is lit.
    auto lit = [&](int x) {
        int reach = 0;
        for (int y = 30; y >= 0; --y)
            if (picture.pixel(x, y) == QColor(0, 255, 0).rgb())
                reach = 30 - y;
        return reach;
    };
    // Louder to the right at a gain of 1.5 (capped at the half height) until the drop at 0.68 s (x 172).
    EXPECT_NEAR(lit(10), 30 * 1.5 * 1.346 * 0.28, 3);
    EXPECT_NEAR(lit(80), std::min(30.0, 30 * 1.5 * 1.346 * 0.45), 3);
    EXPECT_LT(lit(195), lit(150) / 2);
}
