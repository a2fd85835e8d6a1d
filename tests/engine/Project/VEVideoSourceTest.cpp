/*
 * Exercises the timing of video and audio clips, along with their stored form, copies and
 * thumbnails. A clip carries a speed, a list of speed points and a duration; setSpeed has to keep
 * the three in agreement, while the time maps read the points. Since setSpeed rescales the current
 * duration, tests set the duration first. Video and audio clips share most of this behaviour but
 * differ when the speed list is empty.
 */
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Replaces the whole speed list, including the single point a new clip starts with. The pairs are
// time and speed; the clip's constant speed isn't set here, so it can differ from the points.
template <typename Clip>
void setSpeedPoints(Clip& clip, std::initializer_list<std::pair<double, double>> points)
{
    VEKeyFramesPointList list;
    for (const auto& [time, speed] : points) {
        auto point = std::make_shared<VEKeyFramesPoint>();
        point->setTime(time);
        point->setValue(speed);
        list.push_back(point);
    }
    clip.keyFramesParameter()->setSpeedArray(list);
}

} // namespace

TEST(VEVideoSource, TimeMapsFollowTheSpeedPoints)
{
    VEVideoSource clip;
    clip.setTrimLocation(5);
    setSpeedPoints(clip, {{0, 2.0}});
    // Trim plus play time times speed: 5 + 3 * 2 = 11. The reverse map gives (11 - 5) / 2 = 3.
    EXPECT_DOUBLE_EQ(clip.videoTimeForPlayTime(3), 11);
    EXPECT_DOUBLE_EQ(clip.playTimeForVideoTime(11), 3);

    clip.setTrimLocation(0);
    // A point's speed holds until the next point, with no ramp between them. The first 3 s play at
    // 1 and the last 2 s at 0.5, so play time 5 maps to 3 + 1 = 4.
    setSpeedPoints(clip, {{1, 1.0}, {3, 0.5}});
    EXPECT_DOUBLE_EQ(clip.videoTimeForPlayTime(5), 4);
    EXPECT_DOUBLE_EQ(clip.playTimeForVideoTime(4), 5);

    // A speed of 0 plays at the floor speed instead of never advancing.
    setSpeedPoints(clip, {{0, 0.0}});
    // 0.1 s of media in 10 s of play means a floor of 0.01, which also keeps the reverse map
    // finite.
    EXPECT_NEAR(clip.videoTimeForPlayTime(10), 0.1, 1e-9);
    EXPECT_NEAR(clip.playTimeForVideoTime(0.1), 10, 1e-6);

    // Without points, play time and media time coincide.
    clip.keyFramesParameter()->setSpeedArray({});
    EXPECT_DOUBLE_EQ(clip.videoTimeForPlayTime(2), 2);
}

TEST(VEVideoSource, SpeedRescalesTheDurationAndRefusesNonPositiveValues)
{
    VEVideoSource clip;
    ASSERT_EQ(clip.keyFramesParameter()->speedArray().size(), 1u);
    clip.setDuration(10);
    // The duration scales by old speed over new: 10 * 1 / 2 = 5. The single speed point takes the
    // new value too.
    EXPECT_TRUE(clip.setSpeed(2));
    EXPECT_EQ(clip.duration(), 5);
    EXPECT_EQ(clip.keyFramesParameter()->speedArray().front()->value(), 2);
    // Setting the same speed again succeeds but must not halve the duration once more.
    EXPECT_TRUE(clip.setSpeed(2));
    EXPECT_EQ(clip.duration(), 5);
    // Refused values return false and leave speed and duration as they were.
    EXPECT_FALSE(clip.setSpeed(0));
    EXPECT_FALSE(clip.setSpeed(-1));
    EXPECT_EQ(clip.speed(), 2);
    EXPECT_EQ(clip.duration(), 5);

    // Rewinding plays the same 10 s of media at speed 1: speed, speed point
    // and duration agree, so a later speed change rescales from there once.
    clip.setIsRewind(true);
    EXPECT_TRUE(clip.isRewind());
    EXPECT_EQ(clip.speed(), 1);
    EXPECT_EQ(clip.duration(), 10);
    ASSERT_EQ(clip.keyFramesParameter()->speedArray().size(), 1u);
    EXPECT_EQ(clip.keyFramesParameter()->speedArray().front()->value(), 1);
    EXPECT_DOUBLE_EQ(clip.durationWithoutPlaybackSpeed(), 10);
    EXPECT_TRUE(clip.setSpeed(2));
    EXPECT_EQ(clip.duration(), 5);

    // An emptied speed list gets its point back even when the speed stays.
    clip.keyFramesParameter()->speedArray().clear();
    EXPECT_TRUE(clip.setSpeed(2));
    ASSERT_EQ(clip.keyFramesParameter()->speedArray().size(), 1u);
    EXPECT_EQ(clip.keyFramesParameter()->speedArray().front()->value(), 2);

    // A speed curve survives a new constant speed.
    setSpeedPoints(clip, {{0, 1.0}, {2, 3.0}});
    // Several points count as a curve and are left alone, yet the duration still scales by the
    // constant speeds, from 2 to 4, giving 2.5.
    clip.setSpeed(4);
    EXPECT_EQ(clip.keyFramesParameter()->speedArray().size(), 2u);
    EXPECT_EQ(clip.duration(), 5.0 * 2 / 4);
}

TEST(VEVideoSource, DictionaryKeysAndMissingSpeed)
{
    VEVideoSource clip;
    clip.setSpeed(2);
    clip.setIsSeparateAudio(true);
    clip.setSubtitleTrack("English");
    clip.setAudioHeadTransitionEnabled(true);
    clip.setAudioHeadTransitionDuration(0.3f);
    clip.audioRenderParameter()->setVolume(0.5f);
    QVariantMap d = clip.dictionaryOfParameter();
    // The flags are compared in text form, as "1" and "0".
    EXPECT_EQ(d.value("audioHeadTransitionEnabled").toString(), "1");
    EXPECT_EQ(d.value("audioTailTransitionEnabled").toString(), "0");

    // The factory returns the base type and the static cast checks nothing, so this relies on the
    // dictionary producing a video clip.
    const auto read = std::static_pointer_cast<VEVideoSource>(VESource::sourceWithParameterDictionary(d, QString()));
    EXPECT_EQ(read->speed(), 2);
    EXPECT_TRUE(read->isSeparateAudio());
    EXPECT_EQ(read->subtitleTrack(), "English");
    EXPECT_TRUE(read->audioHeadTransitionEnabled());
    EXPECT_FALSE(read->audioTailTransitionEnabled());
    EXPECT_EQ(read->audioHeadTransitionDuration(), 0.3f);
    EXPECT_EQ(read->audioRenderParameter()->volume(), 0.5f);

    // A missing speed reads as 0, not 1. The flag goes in as a number this time, so both forms
    // must be accepted.
    d.remove("speed");
    d.insert("audioTailTransitionEnabled", 1);
    const auto noSpeed = std::static_pointer_cast<VEVideoSource>(VESource::sourceWithParameterDictionary(d, QString()));
    EXPECT_EQ(noSpeed->speed(), 0);
    EXPECT_TRUE(noSpeed->audioTailTransitionEnabled());
    noSpeed->setDuration(10);
    noSpeed->setSpeed(2);
    EXPECT_EQ(noSpeed->duration(), 5); // the old speed 0 counts as 1

    // A negative stored speed also reads as 0.
    d.insert("speed", -3);
    EXPECT_EQ(std::static_pointer_cast<VEVideoSource>(VESource::sourceWithParameterDictionary(d, QString()))->speed(), 0);
}

TEST(VEVideoSource, CopyKeepsLengthAndOwnsItsSoundSettings)
{
    VEVideoSource clip;
    clip.setDuration(10);
    clip.setSpeed(2);
    const auto copy = std::static_pointer_cast<VEVideoSource>(clip.copy());
    EXPECT_EQ(copy->speed(), 2);
    // Still 5: carrying the speed over must not rescale the copied duration to 2.5.
    EXPECT_EQ(copy->duration(), 5);
    // Changing the copy's volume must leave the original at 1, so the two can't share one
    // parameter object.
    copy->audioRenderParameter()->setVolume(0.1f);
    EXPECT_EQ(clip.audioRenderParameter()->volume(), 1.0f);
}

TEST(VEVideoSource, DurationsFromTheMedia)
{
    VEVideoSource clip;
    clip.info()->setOriginalDuration(20);
    clip.setTrimLocation(4);
    setSpeedPoints(clip, {{0, 2.0}});
    // The media left after the trim, divided by the point speed: (20 - 4) / 2 = 8. Taking the
    // speed out again gives 16.
    clip.resetDuration();
    EXPECT_FLOAT_EQ(clip.duration(), 8);
    EXPECT_FLOAT_EQ(clip.durationWithoutPlaybackSpeed(), 16);
    // With no points left, a video clip falls back to multiplying by its constant speed.
    clip.keyFramesParameter()->setSpeedArray({});
    EXPECT_FLOAT_EQ(clip.durationWithoutPlaybackSpeed(), 8 * clip.speed());

    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setTime(2);
    clip.keyFramesParameter()->opacityArray().push_back(point);
    // Key frame times are multiplied by the factor, so the opacity point at 2 moves to 1.
    clip.modifyKeyFramesPositionWhenSpeedChange(0.5f);
    EXPECT_EQ(point->time(), 1);
}

TEST(VEVideoSource, ThumbnailOfAGeneratedClip)
{
    const QString path = mediafixture::uniquePath("thumb_clip", "mp4");
    ASSERT_TRUE(mediafixture::write(path));
    // The dynamic cast yields null unless the factory picked a video clip for the mp4 file.
    const auto clip = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(path));
    ASSERT_TRUE(clip);
    QImage delivered;
    bool done = false;
    // The image arrives through a callback. A separate flag ends the wait, so an empty image would
    // show up in the size check and not as a timeout.
    clip->fetchVideoThumbnailComplete([&](const QImage& image) {
        delivered = image;
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done; }, 20));
    EXPECT_EQ(delivered.size(), QSize(240, 180));
    // The clip keeps the thumbnail as well as passing it to the callback.
    EXPECT_EQ(clip->thumbnail().size(), QSize(240, 180));
}

TEST(VEAudioSource, NewClipAndSpeed)
{
    VEAudioSource clip;
    EXPECT_EQ(clip.sourceType(), 3);
    EXPECT_EQ(clip.startTime(), 0);
    EXPECT_EQ(clip.audioRenderParameter()->volume(), 1.0f);
    ASSERT_EQ(clip.keyFramesParameter()->speedArray().size(), 1u);
    EXPECT_EQ(clip.keyFramesParameter()->speedArray()[0]->time(), 0);
    EXPECT_EQ(clip.keyFramesParameter()->speedArray()[0]->value(), 1);

    clip.setDuration(10);
    clip.setSpeed(0.5);
    // Half speed doubles the length: 10 / 0.5 = 20.
    EXPECT_EQ(clip.duration(), 20);
    EXPECT_FALSE(clip.setSpeed(0));
    // This is where audio differs from video: with no points it returns the duration unchanged,
    // where a video clip would give 20 * 0.5 = 10.
    clip.keyFramesParameter()->setSpeedArray({});
    EXPECT_EQ(clip.durationWithoutPlaybackSpeed(), 20); // no multiplication by the speed

    clip.setAudioTailTransitionEnabled(true);
    const auto read = std::static_pointer_cast<VEAudioSource>(
        VESource::sourceWithParameterDictionary(clip.dictionaryOfParameter(), QString()));
    EXPECT_EQ(clip.dictionaryOfParameter().value("audioTailTransitionEnabled").toString(), "1");
    EXPECT_TRUE(read->audioTailTransitionEnabled());
    EXPECT_EQ(read->speed(), 0.5);

    const auto copy = std::static_pointer_cast<VEAudioSource>(clip.copy());
    // As with video, the copy keeps its length and gets sound settings of its own.
    EXPECT_EQ(copy->duration(), 20);
    copy->audioRenderParameter()->setVolume(0.2f);
    EXPECT_EQ(clip.audioRenderParameter()->volume(), 1.0f);
}
