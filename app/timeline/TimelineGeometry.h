#pragma once
// The numbers every timeline view lays itself out by, its scale and its time
// texts. Frames are bottom-left (y grows upwards, track 0 is the bottom row),
// as the model gives them.

#include <QString>

#include <cstdint>

namespace timeline {

// Time 0 of the visible area lies this far right of the timeline's leading
// edge, after the header column.
constexpr double kTimeOriginX = 196;
// The snap line is placed from this edge instead.
constexpr double kSnapLineOriginX = 201;
constexpr double kRowHeight = 76;
constexpr double kRulerHeight = 50;
// Video rows sit above the separator line between the audio and video rows.
constexpr double kVideoRowLift = 2;
// A clip view reaches this far beyond each end of its clip, where the trim handles sit.
constexpr double kClipInset = 10;

inline double rowY(int64_t trackIndex, bool isVideoTrack)
{
    return double(trackIndex) * kRowHeight + (isVideoTrack ? kVideoRowLift : 0);
}

// The timeline's points per second. It is kept by the editor's edit service,
// where the ruler writes it at every zoom step and the editor outside the
// timeline reads it; each read asks there again, so a view never lays out by
// a scale of before. Main thread only, as the views are.
double widthOfSeconds();
void setWidthOfSeconds(double pointsPerSecond);
void setZoom(double zoom);
// The time code ("hh:mm:ss:ff") at the open project's frame rate.
QString timeStringWithSeconds(double seconds);

} // namespace timeline
