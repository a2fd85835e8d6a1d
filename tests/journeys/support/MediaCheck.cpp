/*
 * Reads media files back through the FFmpeg libraries and turns them into values a test can
 * compare: stream facts, a single picture, mono samples, the times of flashes and beeps, and
 * measures over samples and images. Each function that takes a path opens the file anew, and
 * nothing is kept between calls. frameAt, sound and flashTimes decode through decodeAll and count
 * time from their own stream's start stamp, while probe walks the packets itself. The samples from
 * sound, with the rate it reports, are what toneLevel, rms and beepTimes take. A file that cannot
 * be opened gives an empty or default result, not an error.
 */
#include "MediaCheck.h"

#include <QFile>

#include <cmath>
#include <memory>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace journey::media {

namespace {

// Owns the demuxer for one file. The destructor also runs after a failed open: FFmpeg then leaves
// the pointer null, and closing null does nothing. Pass it by reference, since a copy would close
// the same context twice.
struct Input {
    AVFormatContext* format = nullptr;
    ~Input() { avformat_close_input(&format); }
    bool open(const QString& path)
    {
        return avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) == 0 &&
               avformat_find_stream_info(format, nullptr) >= 0;
    }
};

// Owns the decoder for one stream; like Input, it must not be copied. open answers false when this
// FFmpeg build has no decoder for the codec, and whatever was allocated by then goes with the
// destructor.
struct Decoder {
    AVCodecContext* context = nullptr;
    ~Decoder() { avcodec_free_context(&context); }
    bool open(const AVStream* stream)
    {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            return false;
        context = avcodec_alloc_context3(codec);
        // The stream's parameters have to be in the context before it is opened: many codecs need
        // the size, the sample layout or the extra data from the container.
        return context && avcodec_parameters_to_context(context, stream->codecpar) >= 0 &&
               avcodec_open2(context, codec, nullptr) >= 0;
    }
};

// Turns a stamp in units of the stream's time base into seconds: 45000 at 1/90000 gives 0.5. A
// missing stamp counts as 0.
double seconds(int64_t stamp, AVRational base)
{
    return stamp == AV_NOPTS_VALUE ? 0 : stamp * av_q2d(base);
}

// Runs `each` on every decoded frame of the stream, in order; stops when it answers false.
template <typename Each>
void decodeAll(Input& input, int streamIndex, Decoder& decoder, Each each)
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool going = true;
    // One packet can yield no picture or several, so the decoder is emptied after each packet it
    // takes. The frame is released right after the callback, which therefore has to copy whatever
    // it wants to keep.
    const auto drain = [&] {
        while (going && avcodec_receive_frame(decoder.context, frame) == 0) {
            going = each(frame);
            av_frame_unref(frame);
        }
    };
    while (going && av_read_frame(input.format, packet) >= 0) {
        // Packets of other streams, and those the decoder refuses, are passed over; reading goes
        // on with the next one.
        if (packet->stream_index == streamIndex && avcodec_send_packet(decoder.context, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, and it hands out the frames it
    // still held back for reordering. This is skipped when the callback has already asked to stop.
    if (going) {
        avcodec_send_packet(decoder.context, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
}

} // namespace

// Takes codec, size and rate from the stream headers, but durations, bit rates and key frame times
// from the packets themselves, so they reflect what was really written. That means reading the
// whole file on each call. Pictures are decoded only with countFrames, which makes the call much
// slower; without it videoFrames keeps its initial value.
Facts probe(const QString& path, bool countFrames)
{
    Facts out;
    Input input;
    if (!input.open(path))
        return out;
    out.opened = true;
    out.format = QString::fromLatin1(input.format->iformat->name);
    const int video = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(input.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video >= 0) {
        const AVStream* stream = input.format->streams[video];
        out.hasVideo = true;
        out.videoCodec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
        out.width = stream->codecpar->width;
        out.height = stream->codecpar->height;
        out.frameRate = av_q2d(stream->avg_frame_rate);
    }
    if (audio >= 0) {
        const AVStream* stream = input.format->streams[audio];
        out.hasAudio = true;
        out.audioCodec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
        out.sampleRate = stream->codecpar->sample_rate;
        out.channels = stream->codecpar->ch_layout.nb_channels;
    }
    Decoder decoder;
    const bool decoding = countFrames && video >= 0 && decoder.open(input.format->streams[video]);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t videoBytes = 0, audioBytes = 0;
    double videoEnd = 0, videoStart = -1, audioEnd = 0, audioStart = -1;
    while (av_read_frame(input.format, packet) >= 0) {
        const AVStream* stream = input.format->streams[packet->stream_index];
        // An AVI's packets carry no presentation stamp, only the decoding one
        // (the same for pictures without reordering).
        const double start = seconds(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, stream->time_base);
        const double end = start + seconds(packet->duration, stream->time_base);
        if (packet->stream_index == video) {
            videoBytes += packet->size;
            // Packets arrive in decoding order, so with reordered pictures the last one read need
            // not be the last one shown. Hence the latest end and the earliest start are kept, not
            // those of the last and first packet.
            videoEnd = std::max(videoEnd, end);
            videoStart = videoStart < 0 ? start : std::min(videoStart, start);
            if (packet->flags & AV_PKT_FLAG_KEY)
                out.keyFrameTimes.push_back(start);
            if (decoding && avcodec_send_packet(decoder.context, packet) >= 0) {
                while (avcodec_receive_frame(decoder.context, frame) == 0) {
                    ++out.videoFrames;
                    av_frame_unref(frame);
                }
            }
        } else if (packet->stream_index == audio) {
            audioBytes += packet->size;
            audioEnd = std::max(audioEnd, end);
            audioStart = audioStart < 0 ? start : std::min(audioStart, start);
        }
        av_packet_unref(packet);
    }
    // Pictures still inside the decoder at the end of the file belong to the count too.
    if (decoding) {
        avcodec_send_packet(decoder.context, nullptr);
        while (avcodec_receive_frame(decoder.context, frame) == 0) {
            ++out.videoFrames;
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    out.videoDuration = videoStart < 0 ? 0 : videoEnd - videoStart;
    out.audioDuration = audioStart < 0 ? 0 : audioEnd - audioStart;
    // The streams run side by side, so the longer one decides: 10.0 s of video with 10.02 s of
    // sound gives 10.02.
    out.duration = std::max(out.videoDuration, out.audioDuration);
    // Only packet payload is counted, not the container's overhead: 1,000,000 bytes over 8 s give
    // 1,000,000 bits per second. A stream without length gets 0 rather than a division by zero.
    out.videoBitRate = out.videoDuration > 0 ? videoBytes * 8.0 / out.videoDuration : 0;
    out.audioBitRate = out.audioDuration > 0 ? audioBytes * 8.0 / out.audioDuration : 0;
    std::sort(out.keyFrameTimes.begin(), out.keyFrameTimes.end());
    return out;
}

// Gives the picture on show at `time`, in seconds from the video stream's start, or a null image
// when there is none, as for a time past the end. The first pass seeks and decodes forward from
// there; the second, without a seek, runs only when the first has failed.
QImage frameAt(const QString& path, double time)
{
    // A seek may land past the time (an MPEG program stream's) or fail (a
    // Flash file's): then the pictures are decoded from the file's start.
    for (const bool seek : {true, false}) {
        Input input;
        if (!input.open(path))
            return {};
        const int video = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        Decoder decoder;
        if (video < 0 || !decoder.open(input.format->streams[video]))
            return {};
        const AVStream* stream = input.format->streams[video];
        const double firstStamp = stream->start_time == AV_NOPTS_VALUE ? 0 : seconds(stream->start_time, stream->time_base);
        // The seek wants the file's own stamps, so the stream's start is added back: 1.5 s with a
        // start of 0 and a time base of 1/12800 becomes 19200. The backward flag asks for a key
        // frame at or before that point, from which decoding can begin.
        if (seek && av_seek_frame(input.format, video, int64_t((firstStamp + time) / av_q2d(stream->time_base)),
                                  AVSEEK_FLAG_BACKWARD) < 0)
            continue;
        QImage out;
        bool first = true, late = false;
        decodeAll(input, video, decoder, [&](AVFrame* frame) {
            const double at = seconds(frame->best_effort_timestamp, stream->time_base) - firstStamp;
            const double length = seconds(frame->pkt_duration, stream->time_base);
            // Only the first picture after a seek shows whether it landed too late. The exchange
            // stands first in the condition so that the flag is cleared whatever the other tests
            // say.
            if (std::exchange(first, false) && seek && at > time + 1e-6) {
                late = true;
                return false;
            }
            // Skips pictures that are over by `time`. At 25 pictures a second and a time of 1.0,
            // the one at 0.96 ends at 1.0 and is skipped, and the one at 1.0 is taken. The small
            // tolerance absorbs rounding in the stamps; a picture without a duration counts as 1
            // ms long.
            if (at + std::max(length, 0.001) <= time + 1e-6)
                return true;
            // The scaler's vector code writes whole blocks of 16 pixels, past the end of a row of
            // another width (1080 is 67.5 blocks): it writes into a wider picture, cut to size after.
            QImage wide((frame->width + 15) / 16 * 16, frame->height, QImage::Format_RGB32);
            SwsContext* scale = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                               frame->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
            // The picture's own matrix and range, as a player reads them (the scaler takes BT.601 unless told).
            if (frame->colorspace != AVCOL_SPC_UNSPECIFIED && frame->colorspace != AVCOL_SPC_RGB) {
                const int* coefficients = sws_getCoefficients(int(frame->colorspace));
                // The output is set to full range, as screen colours are. Brightness 0 and 1 << 16
                // for contrast and saturation, which is 1.0 in 16.16 fixed point, leave the
                // picture otherwise unchanged.
                sws_setColorspaceDetails(scale, coefficients, frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0,
                                         sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
            }
            uint8_t* planes[1] = {wide.bits()};
            int strides[1] = {int(wide.bytesPerLine())};
            sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
            sws_freeContext(scale);
            out = wide.copy(0, 0, frame->width, frame->height);
            return false;
        });
        // A late or empty result of the seeking pass leads to the second pass; that one's result
        // is final, even when it is null.
        if (!late && (!out.isNull() || !seek))
            return out;
    }
    return {};
}

// Decodes the best audio stream to mono floats at its own sample rate, so that an index divided by
// the rate is the time from the stream's start. `sampleRate` may be null, and is written only once
// the decoder has opened.
std::vector<float> sound(const QString& path, int* sampleRate)
{
    std::vector<float> out;
    Input input;
    if (!input.open(path))
        return out;
    const int audio = av_find_best_stream(input.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    Decoder decoder;
    if (audio < 0 || !decoder.open(input.format->streams[audio]))
        return out;
    const int rate = decoder.context->sample_rate;
    if (sampleRate)
        *sampleRate = rate;
    SwrContext* resample = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    const AVStream* stream = input.format->streams[audio];
    const double firstStamp = stream->start_time == AV_NOPTS_VALUE ? 0 : seconds(stream->start_time, stream->time_base);
    decodeAll(input, audio, decoder, [&](AVFrame* frame) {
        // The converter is set up from the first decoded block, as the sample format and layout
        // are certain only then. All later blocks go through it with those same settings.
        if (!resample) {
            swr_alloc_set_opts2(&resample, &mono, AV_SAMPLE_FMT_FLT, rate, &frame->ch_layout,
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
            swr_init(resample);
            // Sound that starts late in the file starts late here too.
            const double at = seconds(frame->best_effort_timestamp, stream->time_base) - firstStamp;
            // A first block stamped 0.5 s after the stream's start puts 24000 zeros in front at
            // 48000 Hz, which keeps index and time in step.
            out.resize(size_t(std::max(0.0, at) * rate), 0.0f);
        }
        // The extra 256 samples leave room for any the converter held back from earlier blocks.
        std::vector<float> block(size_t(frame->nb_samples) + 256);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(block.data())};
        const int made = swr_convert(resample, planes, int(block.size()), const_cast<const uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
        if (made > 0)
            out.insert(out.end(), block.begin(), block.begin() + made);
        return true;
    });
    swr_free(&resample);
    return out;
}

// The amplitude of one frequency between two times, by the Goertzel algorithm: a single bin of a
// Fourier transform without computing the others. A sine of amplitude 0.5 at that frequency gives
// about 0.5 over many cycles, and other tones give close to 0.
double toneLevel(const std::vector<float>& samples, int sampleRate, double frequency, double from, double to)
{
    const size_t a = size_t(std::max(0.0, from) * sampleRate);
    // The range is cut to the samples there are: 0.5 to 1.5 s of a one second sound at 48000 Hz
    // covers the indices 24000 to 47999. A range outside the sound leaves nothing and gives 0.
    const size_t b = std::min(samples.size(), size_t(std::max(0.0, to) * sampleRate));
    if (b <= a)
        return 0;
    const double w = 2 * M_PI * frequency / sampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = a; i < b; ++i) {
        const double s = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Rounding can bring this slightly below zero for a silent or unrelated tone, hence the max
    // before the square root.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / double(b - a);
}

// Measures each part by itself and takes the root mean square of the levels. Over one long range,
// a tone whose phase jumps would partly cancel itself out; in short parts it keeps its level.
// `part` must be above 0, or the loop would not advance.
double toneLevelInParts(const std::vector<float>& samples, int sampleRate, double frequency, double from, double to,
                        double part)
{
    double sum = 0;
    int parts = 0;
    // The tolerance keeps the last part in spite of rounding: three parts of 0.1 add up to
    // slightly more than 0.3. A remainder shorter than a part is left out.
    for (double at = from; at + part <= to + 1e-9; at += part, ++parts) {
        const double level = toneLevel(samples, sampleRate, frequency, at, at + part);
        sum += level * level;
    }
    return parts ? std::sqrt(sum / parts) : 0;
}

// The loudness of all frequencies together, over a range cut as in toneLevel: a sine of amplitude
// 1 gives about 0.707.
double rms(const std::vector<float>& samples, int sampleRate, double from, double to)
{
    const size_t a = size_t(std::max(0.0, from) * sampleRate);
    const size_t b = std::min(samples.size(), size_t(std::max(0.0, to) * sampleRate));
    if (b <= a)
        return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(b - a));
}

// Reads the first plane as one byte per pixel, so the video has to decode to 8-bit planar YUV.
// Only the rise is reported: a flash that lasts several pictures gives one time, that of its
// first.
std::vector<double> flashTimes(const QString& path, double)
{
    std::vector<double> out;
    Input input;
    if (!input.open(path))
        return out;
    const int video = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    Decoder decoder;
    if (video < 0 || !decoder.open(input.format->streams[video]))
        return out;
    const AVStream* stream = input.format->streams[video];
    const double firstStamp = stream->start_time == AV_NOPTS_VALUE ? 0 : seconds(stream->start_time, stream->time_base);
    // Starting at full brightness keeps the first picture from counting as a flash, however bright
    // it is.
    double previous = 255;
    decodeAll(input, video, decoder, [&](AVFrame* frame) {
        // The mean of the luma plane, on a grid.
        double sum = 0;
        int n = 0;
        for (int y = 0; y < frame->height; y += 8) {
            const uint8_t* row = frame->data[0] + qsizetype(y) * frame->linesize[0];
            for (int x = 0; x < frame->width; x += 8, ++n)
                sum += row[x];
        }
        // A flash is a jump in brightness from one picture to the next, so a
        // brighter clip (a colour change) still shows where it is.
        const double mean = n ? sum / n : 0;
        // A mean going from 16 to 235 counts, one from 100 to 140 does not.
        if (mean > previous + 50)
            out.push_back(seconds(frame->best_effort_timestamp, stream->time_base) - firstStamp);
        previous = mean;
        return true;
    });
    return out;
}

// Finds where silence turns to sound. Peaks over windows of 5 ms (240 samples at 48000 Hz) decide,
// because single samples of a tone pass through zero all the time and would look like silence.
std::vector<double> beepTimes(const std::vector<float>& samples, int sampleRate)
{
    std::vector<double> out;
    const int window = std::max(1, sampleRate / 200);
    // Sound already there at the very start has no beginning to report, so it must first go quiet.
    bool loud = true;
    for (size_t start = 0; start + size_t(window) <= samples.size(); start += size_t(window)) {
        double peak = 0;
        for (int i = 0; i < window; ++i)
            peak = std::max(peak, double(std::fabs(samples[start + size_t(i)])));
        const bool now = peak > 0.05;
        if (now && !loud) {
            // The first sample over the level within the window.
            size_t at = start;
            while (at < start + size_t(window) && std::fabs(samples[at]) <= 0.05f)
                ++at;
            out.push_back(double(at) / sampleRate);
        }
        loud = now;
    }
    return out;
}

// Looks at each `step`-th pixel both ways, so `step` must be at least 1. The part of the area
// outside the image is ignored; with nothing left the answer is black.
QRgb meanColour(const QImage& image, const QRect& area, int step)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += step)
        for (int x = inside.left(); x <= inside.right(); x += step, ++n) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    return n ? qRgb(int(r / n), int(g / n), int(b / n)) : qRgb(0, 0, 0);
}

// The fraction, 0 to 1, of pixels that pass `test`, among those of the area that lie within the
// image; 0 when none do.
double share(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test)
{
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return 0;
    int hits = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            hits += test(QColor(image.pixel(x, y))) ? 1 : 0;
    return double(hits) / (inside.width() * inside.height());
}

// The spread between the darkest and the brightest grey: 0 for a flat area.
int contrast(const QImage& shot, const QRect& area)
{
    int low = 255, high = 0;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int g = qGray(shot.pixel(x, y));
            low = std::min(low, g);
            high = std::max(high, g);
        }
    // With no pixel looked at, low and high still hold 255 and 0, and the max turns that -255 into
    // 0.
    return std::max(0, high - low);
}

double litShare(const QImage& image, const QRect& area)
{
    return share(image, area, [](QColor c) { return qGray(c.rgb()) > 24; });
}

// Compares grey values, so two colours of equal grey count as the same. The area is not cut to the
// images here: it has to lie within both.
double meanDifference(const QImage& a, const QImage& b, const QRect& area, int step)
{
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += step) {
        for (int x = area.left(); x <= area.right(); x += step, ++n)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    }
    return n ? sum / n : 0;
}

// The largest difference in any one channel, with alpha ignored: (10, 20, 30) and (12, 50, 25) are
// 30 apart.
int colourDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

std::string describeColour(QRgb colour)
{
    // The mask drops alpha, and the zero padding keeps six digits: pure blue reads #0000ff.
    return QStringLiteral("#%1").arg(colour & 0xffffffu, 6, 16, QLatin1Char('0')).toStdString();
}

} // namespace journey::media
