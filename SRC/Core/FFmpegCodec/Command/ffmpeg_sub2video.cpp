// Subtitles rendered as pictures for filter graphs: a subtitle stream bound to
// a video pad of a graph paints its bitmap subtitles onto a transparent canvas
// and hands the canvas to the graph at each subtitle's start, and again as
// time goes on, so that filters such as overlay can combine it with video.

#include "ffmpeg_run.h"

extern "C" {
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace ffcmd {

namespace {

// The canvas is 32-bit with alpha: bgra in memory on little-endian machines,
// the layout of subtitle palettes.
constexpr enum AVPixelFormat kCanvasFormat = AV_PIX_FMT_RGB32;

// Takes a new buffer for each blank canvas instead of wiping the old one, because the graph may
// still hold a reference to the pixels pushed earlier. The size comes from sub2video_prepare, so
// that must have run first. On failure the frame is left without a buffer and the error code is
// returned.
int blank_canvas(InputStream* ist)
{
    AVFrame* frame = ist->sub2video.frame;
    av_frame_unref(frame);
    frame->format = kCanvasFormat;
    frame->width = ist->sub2video.w;
    frame->height = ist->sub2video.h;
    int ret = av_frame_get_buffer(frame, 0);
    if (ret < 0)
        return ret;
    // Rows are cleared one at a time because linesize may be larger than width * 4. Zero in all
    // four bytes is transparent black.
    for (int y = 0; y < frame->height; y++)
        memset(frame->data[0] + y * frame->linesize[0], 0, size_t(frame->width) * 4);
    return 0;
}

void draw_rect(AVFrame* frame, const AVSubtitleRect* r)
{
    if (r->type != SUBTITLE_BITMAP) {
        rlog(AV_LOG_WARNING, "sub2video: non-bitmap subtitle\n");
        return;
    }
    // A rectangle that does not fit is dropped whole, not clipped: on a 720 wide canvas, x = 700
    // with w = 40 reaches 740 and is skipped.
    if (r->x < 0 || r->y < 0 || r->w < 0 || r->h < 0 || r->x + r->w > frame->width ||
        r->y + r->h > frame->height) {
        rlog(AV_LOG_WARNING, "sub2video: rectangle (%d %d %d %d) overflowing %d %d\n", r->x, r->y, r->w, r->h,
             frame->width, frame->height);
        return;
    }
    if (!r->data[0] || !r->data[1])
        return;
    const uint32_t* pal = reinterpret_cast<const uint32_t*>(r->data[1]);
    for (int y = 0; y < r->h; y++) {
        const uint8_t* src = r->data[0] + y * r->linesize[0];
        // linesize counts bytes, so the row is located on the byte pointer first; r->x is added
        // after the cast and counts pixels.
        uint32_t* dst = reinterpret_cast<uint32_t*>(frame->data[0] + (r->y + y) * frame->linesize[0]) + r->x;
        for (int x = 0; x < r->w; x++)
            dst[x] = src[x] < r->nb_colors ? pal[src[x]] : 0; // an index outside the palette stays transparent
    }
}

// Sends the current canvas to each open filter input of the stream and records its time in
// last_pts, which the heartbeat uses to avoid going back in time.
void push_canvas(InputStream* ist, int64_t pts)
{
    AVFrame* frame = ist->sub2video.frame;
    frame->pts = pts;
    ist->sub2video.last_pts = pts;
    for (InputFilter* f : ist->filters) {
        if (!f->filter || f->eof)
            continue;
        // KEEP_REF leaves the frame with the stream, so the same canvas can go to several inputs
        // and be repeated later. PUSH makes the graph process it at once. End of file from a
        // closed input is expected and not logged.
        int ret = av_buffersrc_add_frame_flags(f->filter, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
        if (ret < 0 && ret != AVERROR_EOF)
            rlog(AV_LOG_WARNING, "Error while adding the subtitle canvas to the filter graph: %s\n",
                 errText(ret).c_str());
    }
}

} // namespace

// Settles the canvas size and writes it to the stream, the decoder and the filter input alike.
// Without a full decoder size, the largest width and the largest height are taken separately:
// videos of 1920x800 and 1280x1024 give 1920x1024.
int sub2video_prepare(InputStream* ist, InputFilter* ifilter)
{
    AVFormatContext* avf = g_run.input_files[size_t(ist->file_index)]->ctx;
    int w = ist->dec_ctx->width, h = ist->dec_ctx->height;
    if (!(w && h)) {
        for (unsigned i = 0; i < avf->nb_streams; i++) {
            const AVCodecParameters* par = avf->streams[i]->codecpar;
            if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
                w = FFMAX(w, par->width);
                h = FFMAX(h, par->height);
            }
        }
        if (!(w && h)) {
            w = FFMAX(w, 720);
            h = FFMAX(h, 576);
            rlog(AV_LOG_INFO, "sub2video: using %dx%d canvas\n", w, h);
        }
    }
    ist->sub2video.w = ist->dec_ctx->width = ifilter->width = w;
    ist->sub2video.h = ist->dec_ctx->height = ifilter->height = h;
    ifilter->format = kCanvasFormat;
    // The frame is allocated once and kept when the stream is prepared again. Its presence also
    // marks the stream as one that the update, heartbeat and flush functions handle.
    if (!ist->sub2video.frame && !(ist->sub2video.frame = av_frame_alloc()))
        return AVERROR(ENOMEM);
    // The lowest possible time, so the first heartbeat is not rejected as already covered.
    ist->sub2video.last_pts = INT64_MIN;
    return 0;
}

enum AVPixelFormat sub2video_format()
{
    return kCanvasFormat;
}

// Paints and pushes a new picture. With a null sub it pushes an empty canvas stamped with the
// previous subtitle's end, which takes that subtitle off the screen.
void sub2video_update(InputStream* ist, const AVSubtitle* sub)
{
    AVFrame* frame = ist->sub2video.frame;
    if (!frame)
        return;
    int64_t pts, end_pts;
    if (sub) {
        // sub->pts is in microseconds and the display times are in milliseconds, hence the factor
        // 1000: pts 10000000 with a start of 500 is 10500000, or 10500 in a 1/1000 time base.
        pts = av_rescale_q(sub->pts + int64_t(sub->start_display_time) * 1000, AV_TIME_BASE_Q, ist->st->time_base);
        end_pts = av_rescale_q(sub->pts + int64_t(sub->end_display_time) * 1000, AV_TIME_BASE_Q, ist->st->time_base);
    } else {
        pts = ist->sub2video.end_pts;
        // An empty canvas has no end, so neither the heartbeat nor the flush will clear it again.
        end_pts = INT64_MAX;
    }
    if (blank_canvas(ist) < 0) {
        rlog(AV_LOG_ERROR, "Impossible to get a blank canvas.\n");
        return;
    }
    if (sub)
        for (unsigned i = 0; i < sub->num_rects; i++)
            draw_rect(frame, sub->rects[i]);
    push_canvas(ist, pts);
    ist->sub2video.end_pts = end_pts;
}

// Called with a time of one stream, it carries the subtitle canvases of the same input file
// forward to that time, converted to each subtitle stream's own time base.
void sub2video_heartbeat(InputStream* ist, int64_t pts)
{
    if (pts == AV_NOPTS_VALUE)
        return;
    InputFile* f = g_run.input_files[size_t(ist->file_index)].get();
    for (int i = 0; i < f->nb_streams; i++) {
        InputStream* ist2 = g_run.input_streams[size_t(f->ist_index + i)].get();
        if (!ist2->sub2video.frame)
            continue;
        // The canvas is pushed just before the packet, so the graph never
        // waits for a subtitle that is not coming.
        int64_t pts2 = av_rescale_q(pts, ist->st->time_base, ist2->st->time_base) - 1;
        // The canvas already covers this time; pushing it again would send timestamps that do not
        // increase.
        if (pts2 <= ist2->sub2video.last_pts)
            continue;
        // Either the subtitle has run out or no canvas has been painted yet. Both need an empty
        // canvas before anything can be repeated.
        if (pts2 >= ist2->sub2video.end_pts || !ist2->sub2video.frame->buf[0])
            sub2video_update(ist2, nullptr);
        // Counts the times the graph asked these inputs for a frame and found none. The canvas is
        // repeated only when the graph is waiting, which avoids flooding it with copies.
        unsigned nb_reqs = 0;
        for (InputFilter* fl : ist2->filters)
            if (fl->filter && !fl->eof)
                nb_reqs += av_buffersrc_get_nb_failed_requests(fl->filter);
        if (nb_reqs)
            push_canvas(ist2, pts2);
    }
}

// Clears a subtitle that still has an end time pending; an end of INT64_MAX means the canvas is
// already empty.
void sub2video_flush(InputStream* ist)
{
    if (ist->sub2video.frame && ist->sub2video.end_pts < INT64_MAX)
        sub2video_update(ist, nullptr);
}

// av_frame_free also nulls the pointer, so later updates, heartbeats and flushes skip this stream.
void sub2video_free(InputStream* ist)
{
    av_frame_free(&ist->sub2video.frame);
}

} // namespace ffcmd
