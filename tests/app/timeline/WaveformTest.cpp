#include "timeline/AudioGraphView.h"
#include "timeline/WaveformCache.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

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

} // namespace

TEST(Waveform, PeaksFollowTheSoundAndFilesWithoutSoundHaveNone)
{
    auto peaks = WaveformCache::readPeaks(rampFile());
    ASSERT_NE(peaks, nullptr);
    EXPECT_NEAR(double(peaks->buckets.size()), 100, 4);
    const double slope = 44100.0 / 32767.0;
    for (double t : {0.25, 0.5})
        EXPECT_NEAR(peaks->peakIn(t, 0.01), slope * (t + 0.01), 0.03) << t;
    // A wider stretch takes its loudest bucket.
    EXPECT_NEAR(peaks->peakIn(0.1, 0.5), slope * 0.6, 0.03);
    EXPECT_EQ(peaks->peakIn(3, 0.5), 0.0f);

    mediafixture::Options silentMovie;
    silentMovie.audio = false;
    EXPECT_EQ(WaveformCache::readPeaks(mediafixture::make(QStringLiteral("mute"), QStringLiteral("mp4"), silentMovie)),
              nullptr);
    EXPECT_EQ(WaveformCache::readPeaks(QStringLiteral("/nonexistent/sound.wav")), nullptr);
}

TEST(Waveform, TheGraphDrawsTheLoadedPeaksOfItsStretchScaledBySpeed)
{
    const QString path = rampFile();
    AudioGraphView graph;
    graph.resize(200, 60);
    graph.setRenderColor(QColor(0, 255, 0));
    graph.setAudioFilePath(path);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return graph.hasPeaks(); }));
    EXPECT_EQ(WaveformCache::peaksFor(path), WaveformCache::peaksFor(path));
    // At half speed the clip's time is halved into the file's.
    graph.setSpeed(0.5);
    graph.updateTiemBegin(0.5, 1, 1, path);
    EXPECT_FLOAT_EQ(graph.shownBegin(), 0.25f);
    EXPECT_FLOAT_EQ(graph.shownLength(), 0.5f);
    const QImage picture = graph.grab().toImage();
    // How far up from the middle a column is lit.
    auto lit = [&](int x) {
        int reach = 0;
        for (int y = 30; y >= 0; --y)
            if (picture.pixel(x, y) == QColor(0, 255, 0).rgb())
                reach = 30 - y;
        return reach;
    };
    // The file from 0.25 s to 0.75 s: louder to the right until the drop at 0.68 s (x 172).
    EXPECT_NEAR(lit(10), 30 * 1.346 * 0.28, 3);
    EXPECT_NEAR(lit(150), 30 * 1.346 * 0.63, 3);
    EXPECT_LT(lit(195), lit(150) / 2);
}
