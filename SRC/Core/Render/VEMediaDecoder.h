#pragma once
// The engine's one FFmpeg decoding object. It opens a media file twice over,
// once for its video side and once for its audio side, each with its own
// container (reading or seeking one side never moves the other's read
// position; a video seek moves the audio side explicitly), and hands out
// video frames as 4:2:0 planes (or pixel buffers from hardware decoding) and
// audio as interleaved signed 16-bit PCM at the rate and channel count given
// at open. A third container serves the probe, whose facts land in public
// fields. The sound alone (media_decoder_open_audio) takes one container and
// no video decoder.
//
// Files are opened through the media layer (platform/media/MediaInput.h):
// regular local files only, protocol "file" alone, no playlists or concat
// lists, no FIFOs or devices.
//
// Use: one owner at a time per object, which serialises its calls (the
// object has no lock on its live paths); different objects run on different
// threads freely. Call media_decoder_open or media_decoder_probe (or both),
// then decode, then media_decoder_close once (the destructor closes an object
// that was not closed).
//
// Times: "play" seconds run on the play time line, "media" seconds on the
// file's; they are equal unless speed segments are installed
// (media_decoder_set_speeds). Video frame times are (best-effort timestamp -
// stream start) x time base; audio likewise.
//
// Failures are false results, empty records or error texts; short diagnostic
// texts go to the log under "VEMediaDecoder". Container tags are never printed.

#include "Core/Render/VEFrameData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct AVAudioFifo;
struct SwrContext;
struct SwsContext;
struct AVBufferRef;
struct AVChannelLayout;
struct AVSubtitle;
struct AVSubtitleRect;
}

namespace media {
class VideoDecoderShare;
}

// One speed segment: from `start` (media seconds) on, media plays at `speed`;
// `reserved` is kept and not read.
struct VESpeedSegment {
    float start = 0;
    float speed = 1;
    float reserved = 0;
};

// One subtitle stream listed by media_decoder_open_subtitles. `header` (the
// decoder's ASS header) and `language` stay owned by the decoder object and
// are valid until it closes.
struct VESubtitleStreamInfo {
    const uint8_t* header = nullptr;
    const char* language = nullptr;
    int32_t streamIndex = -1;
    int32_t ordinal = 0;
};

// One subtitle text collected while decoding: `text` is malloc'ed, the
// receiver frees it (media_decoder_free_subtitle_list).
struct VESubtitleText {
    char* text = nullptr;
    int32_t streamIndex = -1;
};

class VEMediaDecoder {
public:
    // Receives every ASS text media_decoder_decode_subtitles meets.
    using SubtitleCallback = std::function<void(void* userData, const char* text, int32_t streamIndex,
                                                const AVSubtitleRect* rect)>;

    VEMediaDecoder();
    ~VEMediaDecoder();
    VEMediaDecoder(const VEMediaDecoder&) = delete;
    VEMediaDecoder& operator=(const VEMediaDecoder&) = delete;

    // ---- Public fields (callers read and write them directly) ----
    double frameRate = 0;          // of the video stream, at most 60 (set by open)
    double playFrameRate = 25.0;   // frameRate x rateFactor: the play line frameIndex counts on
    float videoWidth = 0;          // size of the video decoder at open
    float videoHeight = 0;
    bool videoUnavailable = false; // the video side failed; set before a probe to ask for audio facts only
    bool audioUnavailable = false; // the audio side failed while the video side opened
    bool useHardwareDecoding = true;

    // Probe facts (media_decoder_probe).
    int32_t videoCodecId = 0;
    float probeWidth = 0;
    float probeHeight = 0;
    int64_t videoBitRate = 0;      // kbit/s, 1000 when the stream reports below 1 kbit/s
    double probeFrameRate = 0;     // average, else real, else 25; at most 60
    double duration = 0;           // container duration in seconds, with fraction
    double keyFrameInterval = 0;   // packets of the first group of pictures
    bool probeDecodedPicture = false; // the video stream gave at least one picture
    int32_t audioCodecId = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int64_t audioBitRate = 0;      // kbit/s
    int32_t rotationDegrees = 0;
    bool hasAudio = false;

    float rotation = 0;            // the video stream's rotation in degrees (open and probe)

    // Facts of the opened audio decoder.
    int32_t audioStreamCodecId = 0;
    int32_t audioStreamSampleRate = 0;
    int32_t audioStreamChannels = 0;
    int32_t audioStreamSampleFormat = -1; // AVSampleFormat
    int64_t audioStreamBitRate = 0;       // bit/s

    // Container tags of the audio side ("artist", "album", "title", "TYER",
    // "Tagging time") and the first attached picture (cover art).
    QByteArray tagArtist;
    QByteArray tagAlbum;
    QByteArray tagTitle;
    QByteArray tagYear;
    QByteArray tagTaggingTime;
    QByteArray attachedPicture;
    bool tagsRead = false;

    // Retains (flag 0) or releases (flag 1) the pixel buffer of a kind-4 record
    // (its `data`); called on the thread that takes or releases the record.
    std::function<void(void* pixelBuffer, int32_t release)> frameCallback;

    double rateFactor = 1.0;
    int32_t audioFifoFrameSize = 1024;
    int32_t outputChannels = 2;
    int32_t outputSampleRate = 44100;
    int64_t frameIndex = -1;       // index of the current video frame on the play line

    // ---- Open, probe, close ----
    // Opens both sides; true when at least one opened. Call once, before decoding.
    bool media_decoder_open(const char* path, int32_t outputChannels, int32_t outputSampleRate);
    bool media_decoder_open(const QString& path, int32_t outputChannels, int32_t outputSampleRate);
    // As open, with the audio side sharing the video side's container.
    bool media_decoder_open_shared(const char* path, int32_t outputChannels, int32_t outputSampleRate);
    // The audio side alone, on one container whose other streams are
    // discarded, so no picture is demuxed or decoded; videoUnavailable is
    // true after it. False when the file has no sound that decodes.
    bool media_decoder_open_audio(const QString& path, int32_t outputChannels, int32_t outputSampleRate);
    // Output rate and channels of an open audio side, changed before the
    // first read.
    bool media_decoder_set_audio_output(int32_t outputChannels, int32_t outputSampleRate);
    // Fills the probe fields; the empty text on success, else one of
    // "FFmpeg open input failed", "FFmpeg find stream info failed", "Find not
    // video stream", "FFmpeg findn't video decoder", "FFmpeg open video decoder
    // failed", "FFmpeg findn't audio decoder", "FFmpeg open audio decoder failed".
    QString media_decoder_probe(const char* path);
    QString media_decoder_probe(const QString& path);
    // Releases everything; safe to call twice.
    void media_decoder_close();

    // Time base (seconds a tick) and frame rate of a stream: the stream's
    // time base, else `defaultTimeBase`; its real frame rate, else its average,
    // else 1 / time base. The frame rate output gets at most 60.
    static std::pair<double, double> media_decoder_stream_timing(const AVStream* stream, double* frameRateOut,
                                                                 double* timeBaseOut, double defaultTimeBase);
    // Whole seconds of the video side's container (the audio side's when
    // videoUnavailable); 0 for a file under a second.
    double media_decoder_duration() const;
    // Video packets of the whole file / frameRate. Reads the video side to its
    // end: use a separate object for it.
    double media_decoder_count_frames();

    // ---- Video ----
    // Makes the frame for play time t current (decoding forward, never
    // seeking); frameIndex = playFrameRate x t. True when a frame is current.
    bool media_decoder_video_frame_at(double t);
    // Advances frameIndex and makes the frame for frameIndex / playFrameRate current.
    bool media_decoder_next_video_frame();
    // Seeks the video side to media time t, accurate (the frame at t) or fast
    // (the first frame from the key frame before t), and moves the audio side
    // along. False when aborted.
    bool media_decoder_seek_video(bool accurate, double t);
    // The current frame as a kind-3 (or kind-4) record; give it back with release.
    VEFrameData media_decoder_take_video_frame();
    void media_decoder_release_frame(VEFrameData record);
    // A kind-3 record of width x height RGBA bytes (tightly packed).
    static VEFrameData media_decoder_rgba_to_yuv(const uint8_t* rgba, float width, float height);
    // The current frame's time in media seconds, or -1 without one.
    double media_decoder_current_video_time() const;

    // ---- Audio ----
    // The packet after the current audio frame (reverse: before it) as one
    // record in a malloc'ed array of *countOut elements; null and 0 when
    // nothing could be read. Free each record's data, then the array.
    VEFrameData* media_decoder_read_audio(int32_t* countOut, bool reverse);
    // The same for play time t.
    VEFrameData* media_decoder_read_audio_at(int32_t* countOut, bool reverse, double t);
    // Moves the audio read position to the first packet at or after media time t.
    void media_decoder_seek_audio(double t);
    // Frees what media_decoder_read_audio handed out: each record's data, then the array.
    static void media_decoder_free_audio(VEFrameData* records, int32_t count);

    // The current audio frame as one record, without decoding (as read_audio_at delivers it).
    VEFrameData* media_decoder_current_audio(int32_t* countOut, bool reverse);
    // The next audio packet as one kind-2 record (malloc'ed data); `length`
    // -1 at the end of the file or without an audio side.
    VEFrameData media_decoder_read_next_audio();
    // The reader window of the two readers below: mode 1 skips the frames
    // strictly inside (start, end); mode 0 keeps only [start, end] and ends
    // after it; any other mode keeps every frame. Times of kept frames are
    // moved back by repeatCount x start.
    void media_decoder_set_audio_window(double start, double end, int32_t mode, int32_t repeatCount);
    // The next audio packet inside the window as kind-2 records (av_malloc'ed
    // data) in a malloc'ed array with room for 10; *countOut records, *statusOut
    // -1 once nothing more comes. Free with media_decoder_free_audio_window.
    VEFrameData* media_decoder_read_audio_window(int32_t* countOut, int32_t* statusOut);
    // The same cut into records of 1024 sample frames (at most 10 a call).
    VEFrameData* media_decoder_read_audio_chunks(int32_t* countOut, int32_t* statusOut);
    static void media_decoder_free_audio_window(VEFrameData* records, int32_t count);

    // ---- Streams decoded together ----
    // Decodes the video side on to its next frame, collecting on the way the
    // audio packets (as kind-2 records) and the ASS texts of the listed
    // subtitle streams (media_decoder_open_subtitles) it meets. True when a
    // video frame arrived.
    bool media_decoder_decode_all_streams();
    // Moves the collected audio records out (null and 0 when none); free with media_decoder_free_audio.
    VEFrameData* media_decoder_take_audio_list(int32_t* countOut);
    // Moves up to `maximum` collected texts out (null and 0 when none).
    VESubtitleText* media_decoder_take_subtitle_list(int32_t* countOut, int32_t maximum);
    static void media_decoder_free_subtitle_list(VESubtitleText* texts, int32_t count);
    // A video seek (play time t) that first empties both lists and collects
    // the subtitle texts met on the way. False for Flash video in a ".swf".
    bool media_decoder_seek_video_with_subtitles(bool accurate, double t);

    // ---- Subtitle streams ----
    // Opens the subtitle streams that carry a "language" tag (at most 10),
    // from the video side's container when opened shared, else from a
    // container of their own. A malloc'ed array of *countOut entries, or null.
    VESubtitleStreamInfo* media_decoder_open_subtitles(const char* path, int32_t* countOut);
    // Decodes every subtitle packet, handing each ASS text to subtitleCallback.
    // The result of the last read (an AVERROR at the end).
    int media_decoder_decode_subtitles();
    // Reads one packet: a decoded subtitle of the listed stream `filter`
    // (0..9; -1 any listed stream), or null. *endOut is set at the end of the
    // file. Free the result with media_decoder_free_subtitle.
    AVSubtitle* media_decoder_read_subtitle(int32_t filter, int32_t* countOut, bool* endOut);
    static void media_decoder_free_subtitle(AVSubtitle* subtitle);
    // The start time (seconds) of the last subtitle read from listed stream `ordinal`.
    double media_decoder_subtitle_start(int32_t ordinal) const;
    SubtitleCallback subtitleCallback;
    void* subtitleUserData = nullptr;

    // ---- Reverse playback cache ----
    // Decodes the clip [clipStart, clipStart + clipLength) backwards in
    // windows of a second, the latest first, starting `offset` play seconds
    // before the clip's end.
    void media_decoder_start_reverse(double clipStart, double clipLength, double offset);
    void media_decoder_set_reverse_window(double clipStart, double clipLength);
    void media_decoder_stop_reverse();
    void media_decoder_clear_reverse_cache();
    // Fills when fewer than min(100, max(average frames a fill, playFrameRate)) records wait.
    void media_decoder_keep_reverse_cache();
    void media_decoder_fill_reverse_cache();
    // The frame for `t` play seconds before the clip's end (a record to give
    // back with media_decoder_release_frame), or an empty record.
    VEFrameData media_decoder_reverse_frame_at(double t);
    // The cached frame within 0.2 s of (whole seconds of the file - t), or
    // the next cached frame, as width x height x 4 RGBA bytes in `data`
    // (av_malloc'ed; `lineY` the row size); an empty record when none.
    VEFrameData media_decoder_reverse_rgba_at(double t);
    VEFrameData media_decoder_next_reverse_rgba();
    // The reverse clock (the last frame's time handed out by
    // next_reverse_rgba), or the whole seconds of the file before one.
    double media_decoder_reverse_clock() const;
    // Waits up to `timeoutSeconds` while the clock is unset and nothing is cached; true once either changes.
    bool media_decoder_wait_reverse(double timeoutSeconds);
    size_t media_decoder_reverse_count() const;
    bool media_decoder_reverse_stopped() const;
    double media_decoder_reverse_window_start() const { return reverseWindowStart_; }
    double media_decoder_reverse_window_end() const { return reverseWindowEnd_; }

    // ---- Packed RGB ----
    // The current frame as packed 24-bit RGB at the open-time size (kind 1,
    // malloc'ed `data` of `length` bytes, the receiver frees it); a hardware
    // frame comes as kind 4. With time mode 2 the record's time is the fixed time.
    VEFrameData media_decoder_take_rgb_frame();
    void media_decoder_set_rgb_time_mode(int32_t mode) { rgbTimeMode_ = mode; }
    void media_decoder_set_rgb_fixed_time(double seconds) { rgbFixedTime_ = seconds; }

    // ---- Abort and speed ----
    // Sets the abort switch, then seeks accurately, immune to it.
    bool media_decoder_seek_video_exclusive(double t);
    void media_decoder_clear_abort();
    bool media_decoder_seek_video_play(bool accurate, bool abortImmune, double t);
    bool media_decoder_seek_video_default(double t);
    // Installs the segments (ascending starts) and re-seeks at play time t.
    void media_decoder_set_speeds(std::vector<VESpeedSegment> segments, double t);
    void media_decoder_set_constant_speed(double speed, double t);
    void media_decoder_set_constant_speeds(double constant, double current, double t);
    // A video seek that neither waits for another decode nor heeds the abort
    // switch nor moves the audio side.
    void media_decoder_seek_video_quiet(bool accurate, double t);
    double media_decoder_media_to_play(double mediaSeconds) const;
    double media_decoder_play_to_media(double playSeconds) const;
    double media_decoder_speed_at(double mediaSeconds) const;
    double media_decoder_speed_at_play(double playSeconds) const;

    // ---- Small operations ----
    int64_t media_decoder_frame_index_of(double playSeconds) const;
    double media_decoder_time_of_frame_index(int64_t index) const;
    double media_decoder_media_time_of_frame_index(int64_t index) const;
    double media_decoder_media_time_of_current_index() const;
    int64_t media_decoder_frame_index_of_media(double mediaSeconds) const;
    static int64_t media_decoder_wall_clock_ms();
    // The codec context of a stream this object decodes (video, audio or a listed subtitle stream).
    AVCodecContext* media_decoder_codec_context(int streamIndex) const;
    // The video size, (0, 0) without video.
    std::pair<float, float> media_decoder_video_size() const;
    // The output rate and the duration of 1024 samples at it.
    std::pair<int32_t, double> media_decoder_output_rate() const;
    static void media_decoder_free_frame(AVFrame* frame);
    // Splits at any character of `delimiters`, without empty pieces.
    static QStringList media_decoder_split_any(const QString& text, const QString& delimiters);
    // One 1024-frame record of silence at the output format (kind 2, av_malloc'ed data).
    VEFrameData media_decoder_silence(double time = 0) const;
    // Whether the audio decoder already delivers s16 interleaved at the output rate and channels.
    bool media_decoder_audio_is_output_format() const;
    static QStringList media_decoder_split(const QString& text, QChar delimiter);
    static double media_decoder_parse_clock(const QString& text);
    static int32_t media_decoder_bytes_per_sample(int32_t sampleFormat);

    // True while a video decode or seek, or an audio decode, runs.
    bool videoBusy() const { return videoBusy_.load(); }
    bool audioBusy() const { return audioBusy_.load(); }
    // Name of the hardware device the video decoder uses, or empty for software.
    QString hardwareDeviceName() const { return hardwareName_; }
    // Threads the video decoder was opened with.
    int videoThreadCount() const;

private:
    bool open(const char* path, int32_t channels, int32_t rate, bool audioOnly = false);
    bool setOutput(int32_t channels, int32_t rate);
    bool setUpVideo();
    bool openVideoCodec();
    bool setUpAudio(const char* path);
    bool setUpAudioStream(int index);
    // What a resampler was made to take.
    struct ResamplerInput {
        int format = -1;
        int rate = 0;
        int channels = 0;
        uint64_t mask = 0;
    };
    // (Re)configures the resampler for this input; false when none could be made.
    bool configureResampler(int format, int rate, const AVChannelLayout* layout);
    // The same for any of the decoder's resamplers and what it takes.
    bool configureResampler(SwrContext** resampler, ResamplerInput* input, int format, int rate,
                            const AVChannelLayout* layout);
    double videoFrameTime(const AVFrame* frame) const;
    double videoFrameDuration(const AVFrame* frame) const;
    double audioFrameTime() const;
    double audioFrameDuration() const;
    // Decodes on from the read position until a frame whose end lies past
    // `target` is current (any frame when `firstFrame`). `keepPending`: packets
    // that end before the target wait undecoded in the ring and are dropped
    // at the next key packet.
    bool decodeForward(double target, bool firstFrame, bool keepPending, bool abortImmune, bool* aborted);
    // How far before a time a seek starts so that it reaches a key frame (seconds).
    double seekLead() const;
    bool seekVideo(bool accurate, double t, bool abortImmune);
    bool resyncAudio(bool accurate, double t);
    // Receives the frames the video decoder has ready; each becomes current.
    // True once a current frame reaches the target.
    bool receiveVideo(double target, bool firstFrame, bool* received);
    // Sends the queued packets, receiving frames when the decoder is full;
    // stops with the rest queued once a frame reaches the target.
    bool pumpVideo(double target, bool firstFrame, bool* received);
    // A new packet holding what `packet` held.
    static AVPacket* takePacket(AVPacket* packet);
    void dropPending();
    void flushVideoDecoder();
    bool decodeNextAudioFrame();
    VEFrameData* audioRecord(int32_t* countOut, bool reverse);
    void setVideoBusy(bool busy);
    // What a read loop does with a packet of another stream: collects audio
    // records and subtitle texts when the flags below ask for them.
    void collectOtherPacket(AVPacket* packet);
    void collectAudioPacket(AVPacket* packet);
    bool decodeSubtitlePacket(AVPacket* packet, AVSubtitle* subtitle, int* ordinal);
    // Converts an audio frame to the output format: a buffer from malloc (or
    // av_malloc when `library`) of *framesOut sample frames, or null.
    uint8_t* convertAudio(const AVFrame* frame, SwrContext* resampler, bool library, int* framesOut);
    // Audio frames within the reader window: fills `records` (room for 10).
    VEFrameData* readWindow(int32_t* countOut, int32_t* statusOut, bool chunks);
    void closeExtras();
    // Reverse cache helpers (callers hold reverseMutex_ where they say so).
    void decodeReverseRange(std::vector<VEFrameData>& out);
    VEFrameData copyRecord(const VEFrameData& record);
    void clearReverseLocked();
    VEFrameData rgbaOf(VEFrameData record);

    // Library handles.
    AVFormatContext* videoFormat_ = nullptr;
    AVCodecContext* videoCodec_ = nullptr;
    std::unique_ptr<media::VideoDecoderShare> videoShare_; // a software video decoder's, while it is open
    AVFrame* videoFrame_ = nullptr;
    AVFrame* transferFrame_ = nullptr;
    AVFormatContext* probeFormat_ = nullptr;
    AVCodecContext* probeVideoCodec_ = nullptr;
    AVCodecContext* probeAudioCodec_ = nullptr;
    AVFormatContext* audioFormat_ = nullptr;
    AVCodecContext* audioCodec_ = nullptr;
    AVAudioFifo* audioFifo_ = nullptr;
    AVFrame* audioFrame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVBufferRef* hardwareDevice_ = nullptr;
    QString hardwareName_;

    // Configured input of the resampler.
    ResamplerInput resamplerInput_;
    // The scaler of pictures not in 4:2:0 planes, kept between frames.
    SwsContext* scaler_ = nullptr;
    // A frame being received, and the packet being read.
    AVFrame* scratchFrame_ = nullptr;
    AVFrame* scratchAudio_ = nullptr;
    AVPacket* workPacket_ = nullptr;
    double lastVideoTime_ = 0;

    int videoStream_ = -1;
    int audioStream_ = -1;
    double videoTimeBase_ = 0.04;
    double audioTimeBase_ = 0.004;
    int64_t videoStartPts_ = 0;
    int64_t audioStartPts_ = 0;
    bool hasVideoFrame_ = false;
    bool hasAudioFrame_ = false;
    bool audioFramePrimed_ = false;
    bool videoDrained_ = false;
    bool sharedContainer_ = false;
    bool closed_ = false;
    QString extension_;

    std::vector<VESpeedSegment> speedSegments_;
    double constantSpeed_ = 1.0;
    double currentSpeed_ = 1.0;

    // The ring of decoding forward: packets read and kept undecoded because
    // they end before the target, dropped at the next key packet. It never
    // overwrites a pending packet: when it is full, its oldest packet moves
    // on to the decoder to make room.
    static constexpr size_t kRingSize = 1000;
    std::deque<AVPacket*> pending_;
    // Packets read that must reach the decoder, in order, before any other.
    std::deque<AVPacket*> sendQueue_;

    // Streams decoded together and subtitle reading.
    bool collectAudio_ = false;
    bool collectSubtitles_ = false;
    std::vector<VEFrameData> audioList_;
    std::vector<std::pair<QByteArray, int32_t>> subtitleList_;
    AVCodecContext* listAudioCodec_ = nullptr;
    SwrContext* listResampler_ = nullptr;
    ResamplerInput listResamplerInput_;
    AVFrame* listAudioFrame_ = nullptr;
    struct SubtitleStream {
        AVCodecContext* codec = nullptr;
        int32_t streamIndex = -1;
        QByteArray language;
        double startTime = 0;
    };
    std::vector<SubtitleStream> subtitleStreams_;
    AVFormatContext* subtitleFormat_ = nullptr;

    // Audio reader window.
    double windowStart_ = 0;
    double windowEnd_ = 0;
    int32_t windowMode_ = -1;
    int32_t windowRepeat_ = 0;
    double fifoTime_ = 0; // time of the first sample frame waiting in the sample queue

    // Packed RGB settings.
    int32_t rgbTimeMode_ = 1;
    double rgbFixedTime_ = 0.04;
    SwsContext* rgbScaler_ = nullptr;
    SwsContext* rgbaScaler_ = nullptr;

    // Reverse cache: records ordered by time (earliest first), the clip and
    // the window still to decode, and the last record handed out.
    mutable std::mutex reverseMutex_;
    std::condition_variable reverseChanged_;
    std::deque<VEFrameData> reverseCache_;
    double reverseClipStart_ = 0;
    double reverseClipEnd_ = 0;
    double reverseWindowStart_ = 0;
    double reverseWindowEnd_ = 0;
    double reverseAverage_ = 20;
    bool reverseStopped_ = true;
    double reverseClock_ = -1;
    VEFrameData reverseLast_;
    bool hasReverseLast_ = false;

    std::atomic<bool> videoBusy_{false};
    std::atomic<bool> audioBusy_{false};
    std::atomic<bool> abortRequested_{false};
    std::mutex busyMutex_;
    std::condition_variable busyChanged_;
};
