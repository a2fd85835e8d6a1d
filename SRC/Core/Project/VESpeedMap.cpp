/*
 * Converts between play time and media time by walking the speed points in order and adding up one
 * constant-speed stretch at a time. Both walks rely on points sorted by ascending time. The trim
 * point is added after the forward walk and subtracted before the backward one, and a separate
 * function rebases the points when leading media is dropped.
 */
#include "Core/Project/VESpeedMap.h"

#include "Core/Project/VEKeyFramesPoint.h"

#include <algorithm>

namespace vespeed {

double videoTimeForPlayTime(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& points, double trimLocation,
                            double playTime)
{
    if (points.empty())
        return trimLocation + playTime;
    // A play time before the first point, negative ones included, is taken whole here, leaving
    // nothing for the loop.
    const double lead = std::min(points.front()->time(), playTime);
    double media = lead;
    double rest = playTime - lead;
    for (size_t i = 0; i < points.size() && rest >= 0.0001; ++i) {
        const double speed = std::max(points[i]->value(), kMinimumSpeed);
        if (i + 1 < points.size()) {
            // With speed 2 at 0 and 0.5 at 4, play time 3 covers min(6, 4) = 4 media seconds in 2,
            // then 0.5 in the last second: 4.5.
            const double segment = std::min(speed * rest, points[i + 1]->time() - points[i]->time());
            media += segment;
            rest -= segment / speed;
        } else {
            media += speed * rest;
            rest = 0;
        }
    }
    return trimLocation + media;
}

double playTimeForVideoTime(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& points, double trimLocation,
                            double videoTime)
{
    const double x = videoTime - static_cast<float>(trimLocation);
    if (points.empty())
        return x;
    double play = std::min(points.front()->time(), x);
    for (size_t i = 0; i < points.size(); ++i) {
        const double start = points[i]->time();
        if (x < start)
            break;
        const double end = i + 1 < points.size() ? std::min(x, points[i + 1]->time()) : x;
        play += (end - start) / std::max(points[i]->value(), kMinimumSpeed);
    }
    return play;
}

std::vector<std::shared_ptr<VEKeyFramesPoint>> pointsAfterMedia(
    const std::vector<std::shared_ptr<VEKeyFramesPoint>>& points, double media)
{
    std::vector<std::shared_ptr<VEKeyFramesPoint>> rest;
    for (size_t i = 0; i < points.size(); ++i) {
        const double start = points[i]->time();
        // A point whose span ends at or before the place is over.
        if (i + 1 < points.size() && points[i + 1]->time() <= media)
            continue;
        auto point = points[i]->copy();
        // For points at 0, 4 and 10 and media 5, the first is dropped, 4 clamps to 0 and 10
        // becomes 5.
        point->setTime(std::max(0.0, start - media));
        rest.push_back(std::move(point));
    }
    return rest;
}

} // namespace vespeed
