/*
 * Supplies render and export tests with known media and reads the results back. A flat clip is
 * encoded from one colour through the FFmpeg libraries, clips are placed in a project that is
 * saved and opened again, and that project is then either rendered frame by frame through
 * FrameProbe or exported to a file whose pixels can be decoded to RGB. Writing and decoding share
 * one set of luma coefficients, so both directions use the same colour equations. On a FrameProbe,
 * showFirst has to succeed before render is called. Failures come back as false, null or an empty
 * optional for the test to assert on.
 */
#include "engine/Render/RealMediaSupport.h"

#include "Core/Export/VevuVideoExport.h"
#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VEProjectRender.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace realmedia {

namespace {

struct Coefficients {
    double kr, kb;
};

// Every value other than BT709 gets the BT.601 weights, an untagged one too. Green's weight is not
// stored: it is what remains of 1, as in 1 - 0.299 - 0.114 = 0.587.
Coefficients coefficientsOf(Matrix m)
{
    return m == Matrix::BT709 ? Coefficients{0.2126, 0.0722} : Coefficients{0.299, 0.114};
}

// Y, Cb, Cr of an RGB colour at the given depth and range.
std::array<int, 3> levelsOf(const QColor& colour, Matrix matrix, bool fullRange, int bits)
{
    const auto [kr, kb] = coefficientsOf(matrix);
    const double r = colour.redF(), g = colour.greenF(), b = colour.blueF();
    const double y = kr * r + (1 - kr - kb) * g + kb * b;
    // b - y is at most 1 - kb, so this division brings Cb into -0.5 ... 0.5; the next one does the
    // same for Cr.
    const double cb = (b - y) / (2 * (1 - kb));
    const double cr = (r - y) / (2 * (1 - kr));
    const double scale = double(1 << (bits - 8));
    const double top = double((1 << bits) - 1);
    const double centre = double(1 << (bits - 1));
    if (fullRange)
        return {int(std::lround(y * top)), int(std::lround(centre + cb * top)), int(std::lround(centre + cr * top))};
    // Limited range is defined in 8-bit levels and scaled up for deeper samples: white is 16 + 219
    // = 235 at 8 bits and 235 * 4 = 940 at 10, and a grey's chroma is 128 or 512.
    return {int(std::lround((16 + 219 * y) * scale)), int(std::lround((128 + 224 * cb) * scale)),
            int(std::lround((128 + 224 * cr) * scale))};
}

// Width counts samples, while linesize counts bytes and may include padding. The row address is
// therefore worked out in bytes before the cast to 16-bit samples.
void fillPlane(AVFrame* frame, int plane, int width, int height, int value, bool wide)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame->data[plane] + ptrdiff_t(y) * frame->linesize[plane];
        if (wide)
            std::fill_n(reinterpret_cast<uint16_t*>(row), width, uint16_t(value));
        else
            std::fill_n(row, width, uint8_t(value));
    }
}

// Passing a null frame flushes the encoder, which must happen once, after the last picture. One
// frame may yield no packet or several, so packets are drained until the encoder wants more input
// (EAGAIN) or has ended (EOF); both count as success.
bool sendAndWrite(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    int ret;
    while ((ret = avcodec_receive_packet(codec, packet)) == 0) {
        // The muxer may have replaced the stream's time base when it wrote the header, so
        // timestamps are converted from the codec's units for each packet.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        av_interleaved_write_frame(format, packet);
    }
    av_packet_free(&packet);
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF;
}

} // namespace

bool writeFlatClip(const QString& path, const FlatClip& clip)
{
    // The log level is process-wide and stays set after the return.
    av_log_set_level(AV_LOG_ERROR);
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, file.constData()) < 0 || !format)
        return false;
    // Each step yields null if the one before it did, so a missing encoder ends as ok == false and
    // still reaches the common cleanup below.
    const AVCodec* codec = avcodec_find_encoder_by_name(clip.encoder);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVStream* stream = context ? avformat_new_stream(format, nullptr) : nullptr;
    AVFrame* frame = av_frame_alloc();
    const AVPixelFormat pixels = clip.tenBit ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    bool ok = stream && frame;
    if (ok) {
        context->width = clip.width;
        context->height = clip.height;
        context->pix_fmt = pixels;
        context->time_base = AVRational{1, 25};
        context->framerate = AVRational{25, 1};
        context->gop_size = 10;
        context->thread_count = 1;
        context->color_range = clip.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        // The tag only labels the stream; the samples are computed from clip.levels further down.
        // The two can differ, which gives a clip whose label disagrees with its coding.
        if (clip.tag == Matrix::BT709) {
            context->colorspace = AVCOL_SPC_BT709;
            context->color_primaries = AVCOL_PRI_BT709;
            context->color_trc = AVCOL_TRC_BT709;
        } else if (clip.tag == Matrix::BT601) {
            context->colorspace = AVCOL_SPC_SMPTE170M;
            context->color_primaries = AVCOL_PRI_SMPTE170M;
            context->color_trc = AVCOL_TRC_SMPTE170M;
        } else if (!clip.fullRange) {
            // A limited-range clip without a tag leaves its range unstated as well. A full-range
            // one keeps its range flag, since nothing else would tell a reader of it.
            context->color_range = AVCOL_RANGE_UNSPECIFIED;
        }
        if (std::string(clip.encoder) == "libx264") {
            av_opt_set(context->priv_data, "preset", "ultrafast", 0);
            av_opt_set(context->priv_data, "qp", "4", 0);
        }
        // This has to be set before avcodec_open2, because the encoder builds its global headers
        // on opening and the muxer takes them from the copied parameters.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(context, codec, nullptr) >= 0
             && avcodec_parameters_from_context(stream->codecpar, context) >= 0;
        stream->time_base = context->time_base;
        stream->avg_frame_rate = AVRational{25, 1};
    }
    if (ok) {
        frame->format = pixels;
        frame->width = clip.width;
        frame->height = clip.height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    if (ok) {
        const auto levels = levelsOf(clip.colour, clip.levels, clip.fullRange, clip.tenBit ? 10 : 8);
        fillPlane(frame, 0, clip.width, clip.height, levels[0], clip.tenBit);
        // Chroma planes have half the size, rounded up, so an odd width of 97 still gets 49
        // samples.
        fillPlane(frame, 1, (clip.width + 1) / 2, (clip.height + 1) / 2, levels[1], clip.tenBit);
        fillPlane(frame, 2, (clip.width + 1) / 2, (clip.height + 1) / 2, levels[2], clip.tenBit);
    }
    ok = ok && avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    // The planes are painted once and never changed, so the encoder may keep references to them
    // between sends; only the timestamp moves on.
    for (int n = 0; ok && n < clip.frames; ++n) {
        frame->pts = n;
        ok = sendAndWrite(format, context, stream, frame);
    }
    ok = ok && sendAndWrite(format, context, stream, nullptr);
    ok = ok && av_write_trailer(format) >= 0;
    av_frame_free(&frame);
    avcodec_free_context(&context);
    // pb is null if the output was never opened. Freeing the format context does not close it, so
    // it is closed first.
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

std::shared_ptr<VEProject> openedProjectOf(const std::vector<Placed>& clips, const QSizeF& canvas)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("project"));
    {
        // This scope ends before the folder is opened again, so the returned project is read from
        // what was saved and shares nothing with the one built here. The edit lock is declared
        // after the project and is therefore released before it.
        auto project = VEProject::init();
        project->setProjectPath(folder);
        project->setVideoSize(canvas);
        project->setBackgroundColor(QColor(10, 20, 30));
        VEProject::EditLock edit(*project);
        // Counts the track a new project is taken to start with. The count carries over between
        // clips, so clips on tracks 0 and 2 add two tracks, and a later clip on track 1 adds none.
        int64_t tracks = 1;
        for (const Placed& p : clips)
            for (; tracks <= p.track; ++tracks)
                project->addTrack();
        for (const Placed& p : clips) {
            auto clip = VESource::sourceWithFilePath(p.path);
            if (!clip)
                return nullptr;
            if (auto image = std::dynamic_pointer_cast<VEImageSource>(clip))
                image->setIsFillMode(true);
            // A frame without area, such as a default QRectF, stands for the whole canvas.
            const QRectF frame = p.frame.isEmpty() ? QRectF(QPointF(0, 0), canvas) : p.frame;
            clip->setDuration(p.length);
            clip->setBaseFrame(frame);
            project->addSource(clip, p.start, p.track, VEProject::kHandleTypeOverwrite, nullptr);
            // Start, length and frame are set again after addSource, so the requested placement is
            // what gets saved.
            clip->setStartTime(p.start);
            clip->setDuration(p.length);
            clip->setBaseFrame(frame);
        }
        if (!project->save())
            return nullptr;
    }
    return VEProject::initWithFilePath(folder, false);
}

FrameProbe::FrameProbe(const std::shared_ptr<VEProject>& project, const QSizeF& canvas, double fps)
{
    auto end = VEMetalImageOutput::create<VEMetalImageOutput>();
    end->setAutoSize(false);
    end->updateOutputSize(canvas);
    m_render = VEProjectRender::renderForProject(project, end, canvas);
    m_render->setFps(fps);
}

FrameProbe::~FrameProbe()
{
    // The render goes first, then the GPU work still under way is waited for. The waiters in
    // m_scrubs are members, destroyed only after this body, so a late answer still finds its
    // waiter.
    m_render.reset();
    metaltest::drainGPU();
}

bool FrameProbe::idle(double seconds)
{
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    while (m_render->isProcessing() && !deadline.hasExpired())
        QThread::msleep(1);
    // Asks the render again instead of reporting the timeout, so work that ends right at the
    // deadline counts as idle.
    return !m_render->isProcessing();
}

bool FrameProbe::showFirst(double seconds)
{
    // A video reader that has shown nothing yet answers no frame request;
    // a busy render sheds one: each is sent once the one before has left.
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!deadline.hasExpired() && idle(seconds)) {
        // The waiter is kept after its 0.5 s are over, because its request may still be answered
        // later.
        rendertest::CompletionWaiter& scrub = m_scrubs.emplace_back();
        m_render->previewForTime(0, scrub.complention());
        if (scrub.wait(1, 0.5))
            return true;
    }
    return false;
}

// The time limit applies to the wait for an idle render and again to the wait for the frame, so a
// call can take about twice the given seconds.
bool FrameProbe::render(double t, rendertest::CompletionWaiter& frame, double seconds)
{
    if (!idle(seconds))
        return false;
    m_render->encoderForTime(t, nullptr, false, frame.complention());
    return frame.wait(1, seconds);
}

ExportOutcome exportProject(const std::shared_ptr<VEProject>& project, const QString& path, const QSizeF& size,
                            float fps)
{
    ExportOutcome outcome;
    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setDisableAutoSize(true);
    exporter->exportWithPath(path, size, fps, QStringLiteral("H264"), 800, QStringLiteral("AAC"), 128, 48000,
                             "Stereo", [](float, float) {},
                             [&outcome](bool finished, const QVariantMap& error) {
                                 ++outcome.calls;
                                 outcome.finished = finished;
                                 outcome.message = error.value(QStringLiteral("message")).toString();
                             });
    const QDeadlineTimer deadline(60000);
    // Ends at the first report or after 60 s. An export that never reported leaves calls at 0,
    // while one that failed has calls at 1 and finished false.
    while (outcome.calls == 0 && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    return outcome;
}

// Decodes from the start of the file without seeking and takes the first picture shown at or after
// the time. fx and fy are fractions from 0 to 1, measured from the left and the top. A time past
// the last picture gives nullopt.
std::optional<QColor> decodedColourAt(const QString& path, double time, double fx, double fy)
{
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    std::optional<QColor> colour;
    const AVCodec* codec = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                          : -1;
    AVCodecContext* context = index >= 0 && codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (context && avcodec_parameters_to_context(context, format->streams[index]->codecpar) >= 0
        && avcodec_open2(context, codec, nullptr) >= 0) {
        const double base = av_q2d(format->streams[index]->time_base);
        bool draining = false;
        while (!colour) {
            if (avcodec_receive_frame(context, frame) == 0) {
                const double shown = double(frame->best_effort_timestamp) * base;
                // The millisecond absorbs rounding in the timestamps. For 0.4 s at 25 pictures a
                // second, the one at 0.36 is dropped and the one at 0.40 is taken.
                if (shown + 1e-3 < time) {
                    av_frame_unref(frame);
                    continue;
                }
                const bool wide = frame->format == AV_PIX_FMT_YUV420P10LE;
                const int x = int(fx * (frame->width - 1)), y = int(fy * (frame->height - 1));
                auto sample = [&](int plane, int px, int py) {
                    const uint8_t* row = frame->data[plane] + ptrdiff_t(py) * frame->linesize[plane];
                    // 10-bit samples are brought to the 8-bit scale, 940 / 4 = 235, so the
                    // equations below serve both depths. The planes are read as 4:2:0, hence the
                    // halved chroma position.
                    return wide ? double(reinterpret_cast<const uint16_t*>(row)[px]) / 4 : double(row[px]);
                };
                const double yv = sample(0, x, y), cb = sample(1, x / 2, y / 2), cr = sample(2, x / 2, y / 2);
                const bool full = frame->color_range == AVCOL_RANGE_JPEG || frame->format == AV_PIX_FMT_YUVJ420P;
                const Matrix m = frame->colorspace == AVCOL_SPC_BT709 ? Matrix::BT709 : Matrix::BT601;
                const auto [kr, kb] = coefficientsOf(m);
                // Undoes levelsOf: a limited-range luma of 235 becomes (235 - 16) / 219 = 1.
                const double l = full ? yv / 255 : (yv - 16) / 219;
                const double pb = full ? (cb - 128) / 255 : (cb - 128) / 224;
                const double pr = full ? (cr - 128) / 255 : (cr - 128) / 224;
                const double r = l + 2 * (1 - kr) * pr;
                const double b = l + 2 * (1 - kb) * pb;
                // With red and blue known, green follows from the luma sum. Coding loss can push a
                // channel slightly outside 0 ... 1, so each is clamped before rounding.
                const double g = (l - kr * r - kb * b) / (1 - kr - kb);
                auto level = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                colour = QColor(level(r), level(g), level(b));
                break;
            }
            if (draining)
                break;
            if (av_read_frame(format, packet) < 0) {
                // At the end of the file, a null packet makes the decoder release the pictures it
                // still holds. The loop then only receives, and ends when nothing more comes.
                avcodec_send_packet(context, nullptr);
                draining = true;
                continue;
            }
            if (packet->stream_index == index)
                avcodec_send_packet(context, packet);
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return colour;
}

} // namespace realmedia
