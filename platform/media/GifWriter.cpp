/*
 * Encodes pictures one by one into a GIF file and makes sure that an incomplete file does not stay
 * behind. Creation opens the encoder, the file and the header; each added picture is reduced to a
 * palette, encoded and written at once; finalizing drains the encoder, writes the trailer and
 * closes the file. The first error is kept and blocks all further writing. A writer destroyed
 * before it was finalized removes its file.
 */
#include "platform/media/GifWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace media {

std::unique_ptr<GifWriter> GifWriter::create(const QString& path, QSize size, int loopCount)
{
    // GIF stores width and height in 16 bits each, hence the limit of 65535.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 65535 || size.height() > 65535)
        return nullptr;
    // An existing directory, device or pipe is refused before anything is opened, as a failed
    // writer later removes its path.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return nullptr;
    // From here each early return destroys the half-built writer. Until the file is opened there
    // is no I/O context, so the destructor leaves a file already at this path alone.
    std::unique_ptr<GifWriter> writer(new GifWriter());
    writer->m_path = path;
    writer->m_size = size;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&writer->m_output, nullptr, "gif", local.constData()) < 0)
        return nullptr;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!codec)
        return nullptr;
    writer->m_stream = avformat_new_stream(writer->m_output, nullptr);
    AVCodecContext* enc = writer->m_encoder = avcodec_alloc_context3(codec);
    enc->width = size.width();
    enc->height = size.height();
    enc->pix_fmt = AV_PIX_FMT_PAL8;
    enc->time_base = {1, 100}; // the format's delays are hundredths of a second
    if (avcodec_open2(enc, codec, nullptr) < 0)
        return nullptr;
    avcodec_parameters_from_context(writer->m_stream->codecpar, enc);
    writer->m_stream->time_base = enc->time_base;
    AVDictionary* io = nullptr;
    av_dict_set(&io, "protocol_whitelist", "file", 0);
    // The prefix makes FFmpeg take the rest as a file name; a name such as "a:b.gif" could
    // otherwise be read as a protocol and its address.
    const QByteArray url = "file:" + local;
    const int opened = avio_open2(&writer->m_output->pb, url.constData(), AVIO_FLAG_WRITE, nullptr, &io);
    av_dict_free(&io);
    if (opened < 0)
        return nullptr;
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "loop", loopCount, 0);
    const int header = avformat_write_header(writer->m_output, &options);
    av_dict_free(&options);
    // The file is open by now, so destroying the writer closes and removes it, without a trailer
    // since no header was written.
    if (header < 0) {
        writer->fail(QStringLiteral("the GIF header cannot be written"));
        return nullptr;
    }
    writer->m_headerWritten = true;
    return writer;
}

// Whether the file is incomplete is settled first, because closing clears the I/O context that the
// test looks at.
GifWriter::~GifWriter()
{
    const bool incomplete = !m_finished && m_output && m_output->pb;
    // The muxer lets go of what it holds only through its trailer; the
    // unfinished file is removed below all the same.
    if (incomplete && m_headerWritten)
        av_write_trailer(m_output);
    if (m_output && m_output->pb)
        avio_closep(&m_output->pb);
    avcodec_free_context(&m_encoder);
    avformat_free_context(m_output);
    if (incomplete)
        QFile::remove(m_path);
}

// Keeps the first error, as later ones tend to follow from it, and returns false so that callers
// can return its result directly.
bool GifWriter::fail(const QString& text)
{
    if (m_error.isEmpty())
        m_error = text;
    return false;
}

bool GifWriter::addImage(const QImage& image, double delaySeconds)
{
    // A null picture is an error like any other, and since errors stick it ends the writing.
    if (m_finished || !m_error.isEmpty() || image.isNull())
        return fail(QStringLiteral("the GIF is closed"));
    // The picture is stretched to the size, its aspect ratio not being kept.
    QImage picture = image.size() == m_size ? image : image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture = picture.convertToFormat(QImage::Format_RGB32)
                  .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (picture.isNull() || picture.colorCount() == 0)
        return fail(QStringLiteral("the picture cannot be reduced to a palette"));

    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_PAL8;
    frame->width = m_size.width();
    frame->height = m_size.height();
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return fail(QStringLiteral("out of memory"));
    }
    // Rows are copied singly because the two sides pad them differently: a QImage row of 101
    // pixels takes 104 bytes, while the frame has its own line size.
    for (int y = 0; y < m_size.height(); ++y)
        std::memcpy(frame->data[0] + size_t(y) * frame->linesize[0], picture.constScanLine(y), size_t(m_size.width()));
    auto* palette = reinterpret_cast<uint32_t*>(frame->data[1]);
    // Entries the picture does not use become opaque black: with 40 colours, those from 40 to 255.
    std::fill(palette, palette + 256, 0xff000000u);
    const QList<QRgb> colours = picture.colorTable();
    for (int i = 0; i < std::min<qsizetype>(256, colours.size()); ++i)
        palette[i] = colours[i] | 0xff000000u;
    // 0.04 s gives 4 and 0.033 s gives 3, while 0.001 s rounds to 0 and is raised to 1, so time
    // stamps always grow. Three pictures of 0.04 s start at 0, 4 and 8.
    const int64_t delay = std::max<int64_t>(1, std::llround(delaySeconds * 100));
    frame->pts = m_nextPts;
    m_nextPts += delay;
    int result = avcodec_send_frame(m_encoder, frame);
    av_frame_free(&frame);
    if (result < 0)
        return fail(QStringLiteral("the GIF frame cannot be encoded"));
    AVPacket* packet = av_packet_alloc();
    // The loop ends either when the encoder has no more packets or on a failed write; the result
    // left behind tells the two apart below.
    while ((result = avcodec_receive_packet(m_encoder, packet)) >= 0) {
        packet->stream_index = m_stream->index;
        packet->duration = delay;
        // Writing the header may have changed the stream's time base, so the two cannot be taken
        // as equal.
        av_packet_rescale_ts(packet, m_encoder->time_base, m_stream->time_base);
        result = av_write_frame(m_output, packet);
        av_packet_unref(packet);
        if (result < 0)
            break;
    }
    av_packet_free(&packet);
    if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return fail(QStringLiteral("the GIF frame cannot be written"));
    ++m_frames;
    return true;
}

bool GifWriter::finalize()
{
    // A second call repeats the outcome and writes nothing.
    if (m_finished)
        return m_error.isEmpty();
    if (!m_error.isEmpty())
        return false;
    // A null frame tells the encoder that no more pictures follow, so it hands out what it still
    // holds.
    avcodec_send_frame(m_encoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(m_encoder, packet) >= 0) {
        packet->stream_index = m_stream->index;
        av_packet_rescale_ts(packet, m_encoder->time_base, m_stream->time_base);
        if (av_write_frame(m_output, packet) < 0)
            fail(QStringLiteral("the GIF frame cannot be written"));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Cleared before the trailer is tried, so the destructor cannot write a second one.
    m_headerWritten = false;
    if (av_write_trailer(m_output) < 0)
        fail(QStringLiteral("the GIF cannot be finished"));
    // Writes are buffered, so a full disk may show only once the buffer is flushed; the error is
    // read after that and before closing.
    avio_flush(m_output->pb);
    if (m_output->pb->error < 0)
        fail(QStringLiteral("the GIF cannot be written"));
    if (avio_closep(&m_output->pb) < 0)
        fail(QStringLiteral("the GIF cannot be closed"));
    m_finished = m_error.isEmpty();
    // Closing has cleared the I/O context, so the destructor no longer sees an incomplete file and
    // the removal has to happen here.
    if (!m_finished)
        QFile::remove(m_path);
    return m_finished;
}

} // namespace media
