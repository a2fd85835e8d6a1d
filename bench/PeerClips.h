#pragma once
// What a bench's FFmpeg peer decodes so that it reads the project's own
// media: the first video clip on each of the project's first two tracks (the
// picture and the layer over it), and the decoder threads of ffmpeg's own
// default.

#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEVideoSource.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <memory>

extern "C" {
#include <libavutil/cpu.h>
}

namespace peerclips {

struct Clip {
    QString path; // empty: the track has no video clip (nor a picture, where asked)
    bool still = false; // a picture shown for the clip's length
    double trim = 0;  // seconds into the file where the clip starts
    double start = 0; // where the clip starts on the time line
    bool isEmpty() const { return path.isEmpty(); }
    // Seconds into the file shown at time line position `at`.
    double fileTimeAt(double at) const { return trim + std::max(0.0, at - start); }
};

struct Clips {
    Clip first, second;
};

inline Clip videoClipOnTrack(const VEProject& project, int64_t track)
{
    for (const auto& source : project.fetchSourcesAtTrackIndex(track))
        if (const auto video = std::dynamic_pointer_cast<VEVideoSource>(source))
            if (QFileInfo(video->filePath()).isFile())
                return Clip{QFileInfo(video->filePath()).absoluteFilePath(), false, video->trimLocation(),
                            video->startTime()};
    return {};
}

// The first picture clip on the track, for a peer that encodes what the
// project shows (a still encodes very differently from moving test bars).
inline Clip pictureOnTrack(const VEProject& project, int64_t track)
{
    for (const auto& source : project.fetchSourcesAtTrackIndex(track))
        if (const auto picture = std::dynamic_pointer_cast<VEImageSource>(source))
            if (QFileInfo(picture->filePath()).isFile())
                return Clip{QFileInfo(picture->filePath()).absoluteFilePath(), true, 0, picture->startTime()};
    return {};
}

inline Clips ofProject(const std::shared_ptr<VEProject>& project)
{
    auto hold = project->readLock();
    return Clips{videoClipOnTrack(*project, 0), videoClipOnTrack(*project, 1)};
}

// As ofProject, a track without a video clip taking its first picture.
inline Clips withPicturesOfProject(const std::shared_ptr<VEProject>& project)
{
    auto hold = project->readLock();
    auto on = [&](int64_t track) {
        const Clip video = videoClipOnTrack(*project, track);
        return video.isEmpty() ? pictureOnTrack(*project, track) : video;
    };
    return Clips{on(0), on(1)};
}

// ffmpeg's own default ("auto"): one more thread than cores, at most 16.
inline int decodeThreads()
{
    const int cpus = av_cpu_count();
    return cpus > 15 ? 16 : cpus > 0 ? cpus + 1 : 1;
}

} // namespace peerclips
