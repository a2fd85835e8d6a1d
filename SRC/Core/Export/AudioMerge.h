#pragma once
// Mono 16-bit audio for the quick single-file conversion, in two jobs:
// one queue of frames per track, from which `fetchNextFrameAudioDatas` hands
// out at most one frame per track for a running location and then moves the
// location on by one frame duration; and re-cutting audio of any block
// length (decoded blocks, SoundTouch's output) into frames of exactly
// `frameSize` samples through a first-in-first-out sample store.
//
// Every frame handed out owns its samples (`VEAudioFrame::samples`), so
// nothing here or at the consumer frees sample memory by hand.

#include "Core/Render/VEAudioFrame.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

extern "C" {
struct AVAudioFifo;
}
namespace soundtouch {
class SoundTouch;
}
class VESource;

using VEAudioFrames = std::vector<std::shared_ptr<VEAudioFrame>>;

// The sample store: signed 16-bit interleaved samples cut into frames.
struct AudioByteControl {
    float frameDuration = 0;
    int frameSize = 0;
    AVAudioFifo* fifo = nullptr;
    int channels = 0;
    int sampleRate = 0;
};

bool audio_byte_control_init(AudioByteControl* control, int channels, int sampleRate, int frameSize);
float audio_byte_control_frame_duration(const AudioByteControl* control);
// Writes the blocks (`count` records of interleaved samples), then reads out
// every whole frame the store holds; what is short of a frame stays.
std::vector<QByteArray> audio_byte_control_cut_frames(AudioByteControl* control, const int16_t* const* blocks,
                                                      const int* sampleCounts, int count);
// Takes everything SoundTouch has ready (in batches of up to `sampleCount`
// samples), then reads out every whole frame the store holds.
std::vector<QByteArray> audio_byte_control_drain_soundtouch(AudioByteControl* control,
                                                            soundtouch::SoundTouch* soundTouch, int sampleCount);
void audio_byte_control_free_fifo(AudioByteControl* control);

class AudioMerge {
public:
    AudioMerge();
    ~AudioMerge();
    AudioMerge(const AudioMerge&) = delete;
    AudioMerge& operator=(const AudioMerge&) = delete;

    int sampleRate() const { return m_sampleRate; }
    // Computes the frame duration from the current frame size: set the frame size first.
    void setSampleRate(int sampleRate);
    int frameSize() const { return m_frameSize; }
    void setFrameSize(int frameSize) { m_frameSize = frameSize; }
    float frameDuration() const { return m_frameDuration; }
    double location() const { return m_location; }
    double cropTime() const { return m_cropTime; }
    void setCropTime(double value) { m_cropTime = value; }

    // A new track for the clip (only its start time is read); the id is
    // "<seconds since 1970>_<number>", never one already in use.
    QString newTrackIdWithSource(const std::shared_ptr<VESource>& source);
    void addAudioDatas(const VEAudioFrames& frames, const QString& trackId);
    int64_t cacheAudioDataNumberWithId(const QString& trackId) const;
    // At most one frame per track for the location (frames before it are
    // dropped); the location then moves on by one frame duration.
    VEAudioFrames fetchNextFrameAudioDatas();
    // The frames re-cut into frames of `frameSize` samples, spread evenly
    // over the span the inputs covered; the rest waits for the next call.
    VEAudioFrames audioBytecontrolWithFrames(const VEAudioFrames& frames);
    // The frames SoundTouch has ready, re-cut, from `position` on.
    VEAudioFrames processAudioDataSoundTouch(soundtouch::SoundTouch* soundTouch, int sampleCount, float position,
                                             float duration);
    // Empties every queue and removes the tracks.
    void free();

private:
    struct Track {
        VEAudioFrames datas;
        std::shared_ptr<VESource> source;
    };
    bool ensureByteControl();

    std::map<QString, Track> m_trackDict;
    int m_sampleRate = 0;
    int m_frameSize = 1024;
    float m_frameDuration = 0;
    double m_location = 0;
    double m_cropTime = 0;
    AudioByteControl m_control;
    bool m_hasControl = false;
    int64_t m_nextTrackNumber = 0;
};
