/*
 * Drives a movie view with small generated clips and checks progress values, refused loads,
 * playback to the end, seeking, rates and reloads. The tests install a play handle that appends
 * each playing flag and progress value to a local vector, then pump the main loop and read both
 * the vector and the view's getters. The handle goes in before the movie is started, because
 * starting already sends a first report.
 */
#include "uikit/SystemPlayerView.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Report {
    bool playing;
    double progress;
};

QString movie(double seconds, int width = 96, int height = 54)
{
    mediafixture::Options options;
    options.width = width;
    options.height = height;
    options.fps = 20;
    // Must use the same 20 as fps, so that movie(1.2) gives 24 frames of 0.05 s. Rounding keeps a
    // product just under a whole number from losing a frame.
    options.frames = static_cast<int>(std::lround(seconds * 20));
    return mediafixture::make(QStringLiteral("player"), QStringLiteral("mp4"), options);
}

} // namespace

TEST(SystemPlayerView, ReportedProgress)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double current, duration, expected;
    };
    // A position outside the movie yields 0 and is not clamped: 2.6 of 2.5 gives 0, while exactly
    // 2.5 gives 1. A zero duration and a NaN position also yield 0, so no NaN or infinity gets
    // out.
    const std::vector<Case> cases = {
        {0, 2.5, 0},  {1.25, 2.5, 0.5}, {2.5, 2.5, 1}, {2.6, 2.5, 0},
        {-0.1, 2.5, 0}, {1, 0, 0},      {0, 0, 0},     {nan, 2.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SystemPlayerView::reportedProgress(c.current, c.duration), c.expected)
            << c.current << " / " << c.duration;
}

TEST(SystemPlayerView, ShortOrMissingMoviesAreNotAttached)
{
    const QString half = movie(0.5);
    ASSERT_FALSE(half.isEmpty());
    // The half-second clip exists, yet is refused just like a missing path and an empty one. The
    // 1.2 s clip of the next test is accepted, so the shortest allowed length lies between them.
    for (const QString& path : {half, QStringLiteral("/nowhere/ProjectsGuide.mp4"), QString()}) {
        SystemPlayerView view;
        view.resize(160, 90);
        // Starting from 0 and true means the checks pass only if the completion ran once, with
        // false, before loadWithPath returned; nothing is pumped in between.
        int answers = 0;
        bool loaded = true;
        view.loadWithPath(path, [&](bool ok) {
            ++answers;
            loaded = ok;
        });
        EXPECT_EQ(answers, 1) << path.toStdString();
        EXPECT_FALSE(loaded);
        std::vector<Report> reports;
        view.setPlayHandle([&](bool playing, double progress) { reports.push_back({playing, progress}); });
        view.play();
        view.seekToTime(0.3);
        // Gives a delayed report the chance to arrive before the vector is checked.
        testsupport::pumpMainFor(0.1);
        EXPECT_TRUE(reports.empty());
        EXPECT_FALSE(view.isPlaying());
        EXPECT_EQ(view.currentTime(), 0);
        EXPECT_EQ(view.totalTime(), 0);
        EXPECT_TRUE(view.currentImage().isNull());
        // The path is remembered even though the load failed.
        EXPECT_EQ(view.videoPath(), path);
    }
}

TEST(SystemPlayerView, PlaysToTheEndReportingProgressAndStops)
{
    const QString path = movie(1.2);
    ASSERT_FALSE(path.isEmpty());
    SystemPlayerView view;
    view.resize(192, 108);
    bool loaded = false;
    view.loadWithPath(path, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(view.videoSize(), QSizeF(96, 54));
    // The tolerance is slightly more than one 0.05 s frame.
    EXPECT_NEAR(view.totalTime(), 1.2, 0.06);
    EXPECT_FALSE(view.currentImage().isNull());

    std::vector<Report> reports;
    view.setPlayHandle([&](bool playing, double progress) { reports.push_back({playing, progress}); });
    view.play();
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.front().playing);
    EXPECT_TRUE(view.isPlaying());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !reports.empty() && !reports.back().playing; }, 5));
    // The start, reports while it moves with the progress rising, the last one at exactly 1 with the movie stopped.
    EXPECT_GE(reports.size(), 3u);
    // Equal neighbours are accepted; just a step backwards fails.
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].progress, reports[i - 1].progress);
    EXPECT_EQ(reports.back().progress, 1.0);
    EXPECT_FALSE(view.isPlaying());
    EXPECT_DOUBLE_EQ(view.currentTime(), view.totalTime());

    // Seeks land on whole 1/300 s steps inside the movie; a stopped movie reports nothing.
    const size_t before = reports.size();
    // 0.01 s is exactly 3 steps of 1/300 s, so snapping leaves it unchanged. The targets outside
    // the movie are clamped: -3 lands on 0 and 99 on the total time.
    view.seekToTime(0.01);
    EXPECT_NEAR(view.currentTime(), 0.01, 1e-9);
    view.seekToTime(-3);
    EXPECT_EQ(view.currentTime(), 0);
    view.seekToTime(99);
    EXPECT_DOUBLE_EQ(view.currentTime(), view.totalTime());
    testsupport::pumpMainFor(0.1);
    EXPECT_EQ(reports.size(), before);
}

TEST(SystemPlayerView, RatesAtLeastATenthCountAsPlaying)
{
    const QString path = movie(1.5);
    ASSERT_FALSE(path.isEmpty());
    SystemPlayerView view;
    view.resize(96, 54);
    view.loadWithPath(path, [](bool) {});
    std::vector<Report> reports;
    view.setPlayHandle([&](bool playing, double progress) { reports.push_back({playing, progress}); });
    // Starts in the middle so that reverse playback has room to move.
    view.seekToTime(0.75);
    view.setRate(-1);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back().playing);
    testsupport::pumpMainFor(0.1);
    EXPECT_LT(view.currentTime(), 0.75);
    // Still a nonzero rate, but under a tenth, so it is reported as not playing. Position is kept:
    // after about 0.1 s in reverse from 0.75 it is near 0.65, a progress of about 0.43.
    view.setRate(0.05f);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !reports.back().playing; }, 2));
    EXPECT_FALSE(view.isPlaying());
    EXPECT_GT(reports.back().progress, 0);
    view.pause();
}

TEST(SystemPlayerView, AReloadStopsTheMovieBeforeIt)
{
    const QString first = movie(2.0, 96, 54);
    const QString second = movie(1.5, 64, 48);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    SystemPlayerView view;
    view.resize(96, 54);
    view.loadWithPath(first, {}); // no completion: nothing is called
    std::vector<Report> reports;
    view.setPlayHandle([&](bool playing, double progress) { reports.push_back({playing, progress}); });
    view.play();
    testsupport::pumpMainFor(0.1);
    ASSERT_TRUE(view.isPlaying());

    // A file that does not load leaves nothing playing and nothing attached.
    bool loaded = true;
    view.loadWithPath(QStringLiteral("/nowhere/ProjectsGuide.mp4"), [&](bool ok) { loaded = ok; });
    EXPECT_FALSE(loaded);
    // Counted after the failed load, so a report sent during that load is not mistaken for one
    // from the old movie.
    const size_t after = reports.size();
    testsupport::pumpMainFor(0.15);
    EXPECT_EQ(reports.size(), after) << "the old movie's reports stopped";
    EXPECT_EQ(view.totalTime(), 0);
    EXPECT_TRUE(view.currentImage().isNull());

    // The flag is false from the failed load, so true here shows that this completion ran.
    view.loadWithPath(second, [&](bool ok) { loaded = ok; });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(view.videoSize(), QSizeF(64, 48));
    EXPECT_EQ(view.currentTime(), 0);
    EXPECT_FALSE(view.isPlaying() && reports.size() > after) << "a new movie starts paused";
}
