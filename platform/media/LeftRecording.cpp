/*
 * Remuxes an interrupted recording, without decoding it, into a hidden file beside it.
 * completeLeftRecording() makes that file, has copyWholePackets() fill it, and acts on the
 * returned count: above zero the copy is moved over the recording, zero removes the recording, and
 * -1 leaves it alone. The copy is closed before the move, because Contexts closes the output when
 * copyWholePackets() returns.
 */
#include "platform/media/LeftRecording.h"

#include "platform/media/AssetWriter.h"
#include "platform/media/MediaInput.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <vector>

namespace media {

namespace {


// Owns the FFmpeg objects of one copy, so the early returns in copyWholePackets() need no cleanup
// of their own.
struct Contexts {
    AVFormatContext* input = nullptr;
    AVFormatContext* output = nullptr;
    AVPacket* packet = av_packet_alloc();
    ~Contexts()
    {
        av_packet_free(&packet);
        if (output) {
            // pb is still null when a return came before avio_open(). Freeing the context would
            // not close it.
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
        avformat_close_input(&input);
    }
};

// Copies the whole packets of `path` into `partial`; the number copied, or -1.
int64_t copyWholePackets(const QString& path, const QString& partial, QString* error)
{
    Contexts c;
    int status = openLocalInput(path, &c.input);
    if (status >= 0)
        status = avformat_find_stream_info(c.input, nullptr);
    // Data that FFmpeg calls invalid counts as zero packets, which makes the caller remove the
    // recording. Other failures, such as a denied read, give -1 and keep it.
    if (status < 0) {
        if (error)
            *error = averrorText(status);
        return status == AVERROR_INVALIDDATA ? 0 : -1;
    }
    const QByteArray target = QFile::encodeName(partial);
    const QByteArray named = QFile::encodeName(path);
    // The format the recording's own name gives (".m4a" is MPEG-4 audio).
    if (avformat_alloc_output_context2(&c.output, nullptr, nullptr, named.constData()) < 0 || !c.packet) {
        if (error)
            *error = QStringLiteral("no writer for this kind of file");
        return -1;
    }
    // Maps each input stream to its output stream, with -1 for one left out: data, video, audio
    // gives {-1, 0, 1}.
    std::vector<int> streams(c.input->nb_streams, -1);
    for (unsigned i = 0; i < c.input->nb_streams; ++i) {
        const AVCodecParameters* par = c.input->streams[i]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_AUDIO && par->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        AVStream* out = avformat_new_stream(c.output, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, par) < 0)
            return -1;
        // The input's tag may not suit the output container; zero lets the muxer pick its own.
        out->codecpar->codec_tag = 0;
        out->time_base = c.input->streams[i]->time_base;
        streams[i] = out->index;
    }
    if (c.output->nb_streams == 0)
        return 0;
    status = avio_open(&c.output->pb, target.constData(), AVIO_FLAG_WRITE);
    if (status >= 0)
        status = avformat_write_header(c.output, nullptr);
    if (status < 0) {
        if (error)
            *error = averrorText(status);
        return -1;
    }
    int64_t copied = 0;
    // The first packet whose data the file does not hold whole ends the copy:
    // what follows it was being written when the writer was killed.
    while (av_read_frame(c.input, c.packet) >= 0) {
        const int index = c.packet->stream_index;
        // Tested before the stream is looked up, so a damaged packet of a left-out stream ends the
        // copy as well.
        if ((c.packet->flags & AV_PKT_FLAG_CORRUPT) || c.packet->size <= 0) {
            av_packet_unref(c.packet);
            break;
        }
        // A demuxer may add streams while reading, so an index can lie beyond the map made above.
        if (index < 0 || index >= int(streams.size()) || streams[size_t(index)] < 0) {
            av_packet_unref(c.packet);
            continue;
        }
        AVStream* out = c.output->streams[streams[size_t(index)]];
        // Writing the header may have changed out->time_base, so the stamps are converted to what
        // the muxer settled on.
        av_packet_rescale_ts(c.packet, c.input->streams[index]->time_base, out->time_base);
        c.packet->stream_index = out->index;
        c.packet->pos = -1;
        // Takes over the packet's data and leaves the packet blank, even on failure, so no unref
        // follows.
        status = av_interleaved_write_frame(c.output, c.packet);
        if (status < 0) {
            if (error)
                *error = averrorText(status);
            return -1;
        }
        ++copied;
    }
    // Writes out packets still held for interleaving and finishes the file; if this fails, the
    // copy is not used.
    status = av_write_trailer(c.output);
    if (status < 0) {
        if (error)
            *error = averrorText(status);
        return -1;
    }
    return copied;
}

} // namespace

bool completeLeftRecording(const QString& path, QString* error)
{
    const QString partial = makeHiddenSiblingFile(path);
    if (partial.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file can be made beside the recording");
        return false;
    }
    const int64_t copied = copyWholePackets(path, partial, error);
    if (copied > 0 && moveIntoPlace(partial, path))
        return true;
    discardPartialFile(partial);
    if (copied == 0) {
        QFile::remove(path);
        if (error && error->isEmpty())
            *error = QStringLiteral("the recording holds nothing");
    }
    return false;
}

} // namespace media
