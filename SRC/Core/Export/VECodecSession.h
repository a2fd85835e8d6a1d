#pragma once
// The FFmpeg codec session: writes the files the asset writer does not serve
// (every container other than mov, mp4 and m4v with H.264, HEVC or ProRes),
// reads the facts of a media file, and converts a file's audio. A plain
// structure with functions taking it first; one session serves one job.
// Errors come back as text, empty meaning success.
//
// Every write failure is kept: `codec_session_error` tells the first one, and
// `codec_session_finish` drains the encoders and fails when anything failed,
// so an owner never reports a broken file as written. Files are opened only
// as plain local files.

#include "Core/Export/AVFrameData.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVAudioFifo;
struct SwrContext;
struct SwsContext;
struct AVFrame;

// (owner, finished, failed, message, progress)
using VECodecSessionCallback = void (*)(void* owner, int finished, int failed, const char* message, float progress);

struct VECodecSession {
    void* owner = nullptr;
    // Probe values.
    int videoCodecId = 0;
    float width = 0;
    float height = 0;
    int64_t videoBitRate = 0; // kbit/s
    float frameRate = 0;
    float duration = 0; // whole seconds
    double exactDuration = 0; // seconds, as the container gives them
    float keyFrameInterval = 0;
    int audioCodecId = 0;
    int sampleRate = 0;
    int channels = 2;
    int64_t audioBitRate = 0; // kbit/s
    int rotation = 0;
    bool hasAudio = false;
    // Set by the owner before opening an output; the GOP is max(this, 10).
    float keyFrameIntervalSetting = 0;
    // After opening an output: samples per audio block the owner renders.
    int audioFrameSize = 0;
    bool noVideo = false;

    // Output parameters.
    std::string videoCodecName;
    std::string audioCodecName;
    std::string channelLayoutName;
    float requestedWidth = 0;
    float requestedHeight = 0;
    int videoKbps = 0;
    int audioKbps = 0;
    float outputFrameRate = 0;
    int outputSampleRate = 0;
    std::string inputPath;
    std::string outputPath;

    // FFmpeg handles.
    AVFormatContext* inputContext = nullptr;
    AVFormatContext* outputContext = nullptr;
    AVCodecContext* videoEncoder = nullptr;
    AVStream* inputVideoStream = nullptr;
    AVStream* outputVideoStream = nullptr;
    AVStream* outputAudioStream = nullptr;
    AVCodecContext* videoDecoder = nullptr;
    AVCodecContext* audioEncoder = nullptr;
    AVCodecContext* audioDecoder = nullptr;
    int inputAudioStreamIndex = -1;
    SwrContext* resampler = nullptr;
    SwsContext* scaler = nullptr;
    AVAudioFifo* fifo = nullptr;

    double audioTimeBase = 0;
    int64_t audioBlockCounter = -1;
    // Next presentation stamp of each encoder, in its own time base; stamps
    // only grow, so two frames never share one.
    int64_t nextVideoPts = 0;
    int64_t lastVideoPts = INT64_MIN;
    int64_t nextAudioPts = 0;
    // Rate and channel count of the blocks the resampler was made for.
    int resamplerInputRate = 0;
    int resamplerInputChannels = 0;
    float lastProgress = 0;
    std::atomic<bool> stop{false};
    bool headerWritten = false;
    std::string error; // first write failure
    std::mutex writeLock;
    std::mutex errorLock;
};

void codec_session_construct(VECodecSession* session);
// Opens a file for its facts, counting the key-frame interval; the "no
// video" flag set beforehand skips the video part.
std::string codec_session_open_input(VECodecSession* session, const char* path, bool countKeyFrames = true);
// True when the output is ready and its header written; on failure the
// callback gets (owner, 0, 1, text, 0), `error` holds the text and the
// session is closed (the partial file is removed).
bool codec_session_open_output(VECodecSession* session, const char* path, const char* videoCodec, int videoKbps,
                               const char* audioCodec, int sampleRate, float width, float height, float frameRate,
                               const char* channelLayout, int audioKbps, VECodecSessionCallback callback, void* owner);
// Encodes and writes one frame; false when it could not be written.
bool codec_session_encode_video(VECodecSession* session, const AVFrameData& frame);
// Averages the records' 16-bit samples into one block and encodes it.
bool codec_session_encode_audio(VECodecSession* session, const AVFrameData* records, int count, int sampleRate,
                                int channels, int frames, float time);
// Encodes one block of interleaved 16-bit PCM.
bool codec_session_encode_samples(VECodecSession* session, const int16_t* samples, int frames, int sampleRate,
                                  int channels, float time);
// Drains both encoders (the last frames and the audio tail), writes the
// trailer and closes. Returns the first failure of the whole job, empty when
// the file is complete.
std::string codec_session_finish(VECodecSession* session);
void codec_session_close(VECodecSession* session);
void codec_session_request_stop(VECodecSession* session);
// The first failure so far, empty when none.
std::string codec_session_error(VECodecSession* session);
// Converts the audio of a file (no video in this system), reporting through
// the callback as described with the callback type.
void codec_session_transcode(VECodecSession* session, const char* inputPath, const char* outputPath,
                             const char* videoCodec, int videoKbps, const char* audioCodec, float width, float height,
                             float frameRate, int sampleRate, const char* channelLayout, int audioKbps,
                             VECodecSessionCallback callback, void* owner);
// The audio of a file as 16-bit PCM, stereo, 44100 Hz.
void codec_session_extract_audio(VECodecSession* session, const char* inputPath, const char* outputPath,
                                 VECodecSessionCallback callback, void* owner);

// The FFmpeg codec id of a catalogue codec name, 0 when none.
int codec_display_name(const char* name);
bool codec_name_contains(const char* text, const char* part);
std::string file_extension(const char* path);
