#pragma once
// The play-time / media-time maps of clips with speed keyframes. Each speed
// point (time in media seconds from the trim point, speed from there on)
// holds until the next; speed 1 applies before the first point and a speed
// below 0.01 counts as 0.01.

#include <memory>
#include <vector>

class VEKeyFramesPoint;

namespace vespeed {

constexpr double kMinimumSpeed = 0.01;

// Seconds of play time from the clip's start to seconds of media time in the file.
double videoTimeForPlayTime(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& points, double trimLocation,
                            double playTime);
// Seconds of media time in the file to seconds of play time.
double playTimeForVideoTime(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& points, double trimLocation,
                            double videoTime);

// The speed points of the media that follows the first `media` seconds after
// the trim point, timed from there: the point in force at that place moves to
// time 0 and the later ones move earlier by `media`.
std::vector<std::shared_ptr<VEKeyFramesPoint>> pointsAfterMedia(
    const std::vector<std::shared_ptr<VEKeyFramesPoint>>& points, double media);

} // namespace vespeed
