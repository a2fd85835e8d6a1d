#pragma once
// The clip of a sound file: music (role 5), a recording (role 6) or any other
// sound on an audio track. Speed with speed keyframes, sound settings and
// fades; play time and media time convert as for the video clip.

#include "Core/Project/VEPlaybackSource.h"

class VEAudioSource : public VEPlaybackSource {
public:
    // Speed 1 with one speed point (0, 1), start 0, volume 1.
    VEAudioSource();
    ~VEAudioSource() override;

    int32_t sourceType() const override { return VESourceTypeAudio; }
    std::shared_ptr<VESource> copy() const override;

    static QStringList supportedFileTypes();

    // With speed points the media covered; without, the duration itself.
    float durationWithoutPlaybackSpeed() const;
};
