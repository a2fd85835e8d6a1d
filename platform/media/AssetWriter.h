#pragma once
// The asset writer: writes a QuickTime, MPEG-4, M4V or Core Audio Format file
// with at most one video track (H.264, HEVC or ProRes from pixel buffers) and
// one audio track (AAC, linear PCM, MP3 or AC-3 from interleaved samples)
// through libavformat, libx264, libx265 and FFmpeg's own encoders.
//
// Appends encode at once on the caller's thread. Every failure moves the
// writer to Failed with a readable error; a cancelled writer removes its
// file, and so does a failed one, but for a fragmented file: that is cut
// back to the end of its last whole fragment (a full disk may have left part
// of one after it), and goes only when no fragment was written whole, its
// error then saying so; after a failed append the file is settled by
// finishWriting(), which then returns false, or by the destructor.
// finishWriting() reports success only for a complete file: both encoders
// drained, the trailer written, the file closed.

#include "platform/media/PixelBuffer.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

struct AVCodecContext;

namespace media {

// Sets an H.264 or HEVC encoder, before it opens, to keep to its average
// rate within a buffer of a second's worth of it, `startingFill` of it
// there at the start: a file of a few seconds is then no larger than its
// rate makes it.
void keepToAverageRate(AVCodecContext* encoder, int64_t bitsPerSecond, double startingFill = 0.5);

// Before a libx264 or libx265 opens: turns the process's transparent huge
// pages off (once), which those encoders ask for and the kernel may stall
// their thread making (AssetWriter.cpp says how much).
void keepToSmallPages();

// The last four hold sound only: M4A (MPEG-4 audio), WAVE, MP3 and AMR.
enum class FileType { QuickTimeMovie, MPEG4, AppleM4V, CoreAudioFormat, AppleM4A, WAVE, MPEGLayer3, AMR };
// Whether a file of the type holds sound alone.
bool isAudioFileType(FileType type);

enum class VideoCodecType { H264, HEVC, ProRes422, ProRes422HQ, ProRes422LT, ProRes422Proxy, ProRes4444 };

struct VideoSettings {
    VideoCodecType codec = VideoCodecType::H264;
    int width = 0;
    int height = 0;
    double frameRate = 30;
    int64_t averageBitRate = 0; // bit/s; 0 leaves the encoder's own rate control
    int maxKeyFrameInterval = 0; // frames; 0 = the encoder's default
    // libx264 and libx265 speed preset; empty = "veryfast".
    QString preset;
    // Pictures arrive as they happen (a capture): the H.264 encoder holds
    // none back for look-ahead or reordering, so each is in the file at once.
    bool expectsMediaDataInRealTime = false;
};

enum class AudioFormat { AAC, LinearPCM, MP3, AC3, AMR };

struct AudioSettings {
    AudioFormat format = AudioFormat::AAC;
    int sampleRate = 44100;
    int channels = 2;
    int64_t bitRate = 128000; // bit/s, not used by linear PCM
};

class AssetWriter {
public:
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };

    // A writer for a new file; the file is made when writing starts.
    static std::shared_ptr<AssetWriter> create(const QString& path, FileType fileType);
    ~AssetWriter();
    AssetWriter(const AssetWriter&) = delete;
    AssetWriter& operator=(const AssetWriter&) = delete;

    // Before startWriting(); false when the container cannot hold the track
    // or the encoder cannot be opened with these settings.
    bool addVideoInput(const VideoSettings& settings);
    bool addAudioInput(const AudioSettings& settings);
    // Before startWriting(): an MPEG-4 or QuickTime file written as a movie
    // header followed by self-contained fragments of at most this length, each
    // on disk as soon as it is complete, so a file whose writer is killed
    // still plays up to its last fragment, and a failed one keeps the whole
    // ones. 0
    // (the default) writes one index at the end.
    void setFragmentInterval(double seconds) { m_fragmentSeconds = seconds; }
    // Creates the file and writes its header.
    bool startWriting();

    // Encodes one picture shown from `seconds` on. Times must grow; a time
    // that does not is moved just past the previous one.
    bool appendPixelBuffer(const PixelBufferPtr& buffer, double seconds);
    // Encodes interleaved samples (32-bit float when `isFloat`, else signed
    // 16-bit) of the given rate and channel count; they are converted to the
    // track's rate and layout, so what is written is sampled at the rate the
    // file declares. Samples follow each other without gaps.
    bool appendAudioSamples(const void* samples, int frames, bool isFloat, int sampleRate, int channels);

    // Drains both encoders, writes the trailer and closes the file; true only
    // when the whole file is written.
    bool finishWriting();
    // Abandons the file and removes it.
    void cancelWriting();

    Status status() const;
    QString errorText() const;
    QString path() const { return m_path; }
    // Samples per audio encoder frame (1024 for AAC), 0 before the audio input is added.
    int audioFrameSize() const;

private:
    AssetWriter(const QString& path, FileType fileType);
    struct Impl;
    bool openFile();
    // Marks the writer Failed with the first error.
    bool failWith(const QString& text);
    // Frees a failed writer's encoders and keeps or removes its file.
    void settleFailure();

    QString m_path;
    FileType m_fileType;
    double m_fragmentSeconds = 0;
    std::unique_ptr<Impl> d;
    mutable std::mutex m_mutex;
};

// Copies the first video track of one file and the first audio track of
// another into a new file of the given type, without re-encoding. An empty
// audio path gives a file with the video alone, an empty video path one with
// the sound alone. `progress` (0..1) is called
// as packets are copied. Returns an empty text on success, else the error;
// a failed join leaves no file at `destination`.
struct JoinOptions {
    // The sound ends where the picture does.
    bool clipAudioToVideo = false;
    // A track shorter than this (in seconds) is left out as if absent.
    double minimumTrackSeconds = 0;
};
QString joinTracks(const QString& videoPath, const QString& audioPath, const QString& destination, FileType fileType,
                   const std::function<void(float)>& progress = {}, const JoinOptions& options = {});

// A private folder of the user's for temporary files ("<tmp>/<name>-XXXXXX",
// mode 0700, unpredictable name), made on first use and removed with its
// contents when the process ends; empty when none can be made. The first use
// of a name also removes that name's folders left by a run that was killed.
QString privateTemporaryFolder(const QString& name);
// A new unpredictable file path in that folder with the given extension; the
// file is created empty with mode 0600 so no one else can take the name.
// Empty once the process ends and its folders are removed.
QString makePrivateTemporaryFile(const QString& folder, const QString& extension);
// A new hidden, unpredictable sibling of `destination` with its extension
// (".<name>.XXXXXX.<ext>"), created empty so a file can be written there and
// renamed over the destination once complete; empty when none can be made,
// errno then saying why. The siblings of the same destination that a killed
// run left are removed first. Finish with moveIntoPlace() or
// discardPartialFile().
QString makeHiddenSiblingFile(const QString& destination);
// Puts a complete partial file in place of `destination` in one step, with
// the mode the umask gives a new file (not the 0600 it was made with).
bool moveIntoPlace(const QString& partial, const QString& destination);
// Removes a partial file that will not be completed.
void discardPartialFile(const QString& partial);

} // namespace media
