/*
 * Scans the undecoded packets of the video stream libavformat ranks best for the encoder's
 * settings text, then reads single numbers out of such a text.
 */
#include "support/X264Settings.h"

#include <QFile>
#include <QRegularExpression>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace testsupport {

QStringList x264Settings(const QString& path)
{
    QStringList found;
    AVFormatContext* input = nullptr;
    // A failed open leaves no context to close.
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return found;
    // Without a usable stream the packet stays null, the loop is skipped, and the clean-up below
    // still runs.
    const int stream = avformat_find_stream_info(input, nullptr) >= 0
                           ? av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                           : -1;
    AVPacket* packet = stream >= 0 ? av_packet_alloc() : nullptr;
    const QByteArray mark("x264 - core ");
    while (packet && av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == stream) {
            // Borrows the packet's bytes without copying, so the texts must be copied out before
            // the unref below.
            const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(packet->data), packet->size);
            // The text is the payload of a user-data message, ended by its zero byte.
            for (qsizetype at = data.indexOf(mark); at >= 0; at = data.indexOf(mark, at + 1)) {
                // Without a zero byte, the text runs to the packet's end.
                const qsizetype stop = data.indexOf('\0', at);
                found << QString::fromLatin1(data.mid(at, stop < 0 ? -1 : stop - at));
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&input);
    return found;
}

int x264Option(const QString& settings, const QString& option)
{
    // The name must follow a space or the start: "threads" in "lookahead_threads=2 threads=4"
    // gives 4. A value that is not all digits, such as "23.0", gives -1.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(?:^| )%1=(\\d+)(?: |$)").arg(QRegularExpression::escape(option))).match(settings);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace testsupport
