#pragma once
// Opening media files for reading through libavformat, the one way the layers
// above reach a file's streams. Only plain local files are opened: the path
// must name a regular file (a link is followed; FIFOs, devices and folders
// are refused before anything opens them), it is handed to FFmpeg as a
// "file:" URL so no text in it can pick another protocol, the protocol
// whitelist is "file" alone (no network), and the demuxers that read other
// files or devices on a file's say (playlists, concat lists, manifests,
// image sequences, devices) are not among the formats a file may probe as.
//
// Hardware decoding: VAAPI when the machine has a render node, decided at
// run time; callers fall back to software when no device can be made.

#include <QString>

extern "C" {
struct AVFormatContext;
struct AVDictionary;
struct AVBufferRef;
}

namespace media {

// Opens `path` (a file-system path) into a new format context; 0 on success
// or a negative AVERROR code (AVERROR(EINVAL) for a path that is not a
// regular file). `options` are further demuxer options, consumed as
// avformat_open_input consumes them. Close with avformat_close_input.
int openLocalInput(const QString& path, AVFormatContext** context, AVDictionary** options = nullptr);
// The same for a UTF-8 file-system path.
int openLocalInput(const char* path, AVFormatContext** context, AVDictionary** options = nullptr);

// True when a regular file lies at `path` (a link is followed).
bool isLocalMediaFile(const char* path);

// Why a file that would not open as media cannot be read, from what the file
// system and the file's first bytes say: nothing at the path; not a plain
// file (a folder, a FIFO, a device); no permission to read it; bytes that
// no demuxer takes for its own (a text file named ".mp4"); or the bytes of a
// known format that do not read through (truncated, damaged, empty).
enum class UnreadableReason { Missing, NotAFile, NoPermission, NotMedia, Damaged };
UnreadableReason unreadableReason(const QString& path);

// The text of an FFmpeg error code.
QString averrorText(int code);

// The comma-separated list of demuxers a local file may be read with.
const char* localDemuxerWhitelist();

// How long the streams of an opened file really run, given the length its
// container states (`declared`, seconds): when that is more than they hold
// (a header claiming 1193 hours for ten seconds), the end of the last
// packet, read from the last key frame before the stated end. The stated
// length when the end cannot be read within a bounded number of packets, or
// when the streams reach it. The file reads on from its start afterwards.
double lengthTheStreamsHold(AVFormatContext* format, double declared);

// A new reference to a hardware decoding device for the codec, or null when
// the machine has none (the answer is remembered after the first try).
AVBufferRef* createHardwareDecodeDevice();
// The name of the hardware device type in use ("vaapi"), or empty.
QString hardwareDecodeDeviceName();

// The frame threads of a software video decoder opened while `open`
// video decoders are open in the process, itself included. Alone it has
// one more than the processors, at most 16 (ffmpeg's own choice). Read in
// order (an export, a conversion, a clip playing, a scrub into a key-frame
// interval), each thread codes a picture of its own while the others code
// theirs, so a decoder keeps pace with the processors and a 1080p clip is
// not read at the speed of one core. Each thread also holds pictures of its
// own for as long as the decoder is open (a 1080p decoder of 16 threads
// holds about 130 MB, one of 8 about 70 MB; at 2160p 445 and 255 MB), and a
// project keeps several open at once (the clips under the playhead, the
// players parked for them, an export's readers beside the viewer's). So a
// decoder opened beside others takes half: with fewer, a scrub decoded on
// from the key frame takes longer than ffmpeg's own seek (a 2160p interval
// of 5 s: 0.54 s on 16 threads, 0.78 s on 8, 1.4 s on 4).
int softwareDecodeThreads(int open = 1);

// Counts a software video decoder among the open ones while it lives.
class VideoDecoderShare {
public:
    VideoDecoderShare();
    ~VideoDecoderShare();
    VideoDecoderShare(const VideoDecoderShare&) = delete;
    VideoDecoderShare& operator=(const VideoDecoderShare&) = delete;

    // Its frame threads: its share when it was counted in.
    int threads() const { return m_threads; }
    // The video decoders counted now.
    static int open();

private:
    int m_threads;
};

} // namespace media
