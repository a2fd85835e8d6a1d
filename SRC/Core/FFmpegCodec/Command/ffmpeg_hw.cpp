// Hardware decoding through the libraries' generic device path: "-hwaccel
// vaapi" (or any device type the libraries know) asks for it, "auto" tries
// VAAPI and falls back to software, "none" decodes in software. Decoded
// hardware frames are copied to system memory before they reach the filters.

#include "ffmpeg_run.h"

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace ffcmd {

namespace {

// Walks the decoder's hardware configurations by index until the library returns null. The first
// entry that matches the device type and works through a device context gives the pixel format;
// AV_PIX_FMT_NONE means the decoder has no such path.
enum AVPixelFormat hwPixFmtFor(const AVCodec* codec, enum AVHWDeviceType type)
{
    for (int i = 0;; i++) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
        if (!config)
            return AV_PIX_FMT_NONE;
        if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) && config->device_type == type)
            return config->pix_fmt;
    }
}

} // namespace

// Callback the decoder runs to choose from its offered formats, a list ended by AV_PIX_FMT_NONE.
// With VAAPI active and the list {VAAPI, YUV420P, NONE} it returns VAAPI; with hardware inactive
// it skips that entry and returns YUV420P.
enum AVPixelFormat hw_get_format(AVCodecContext* s, const enum AVPixelFormat* pix_fmts)
{
    auto* ist = static_cast<InputStream*>(s->opaque);
    const enum AVPixelFormat* p;
    for (p = pix_fmts; *p != AV_PIX_FMT_NONE; p++) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*p);
        if (!(desc->flags & AV_PIX_FMT_FLAG_HWACCEL))
            break; // first software format: the decoder's own choice
        if (ist && ist->hwaccel_active && *p == ist->hwaccel_pix_fmt)
            return *p;
    }
    // Only an explicitly requested device gets an error here; under "auto" the drop to software
    // stays silent.
    if (ist && ist->hwaccel_active && ist->hwaccel_id == HWACCEL_GENERIC)
        rlog(AV_LOG_ERROR, "%s hwaccel requested for input stream #%d:%d, but cannot be initialized.\n",
             av_hwdevice_get_type_name(ist->hwaccel_device_type), ist->file_index, ist->st->index);
    // Clearing the flag makes later format negotiations on this stream pick software too.
    if (ist)
        ist->hwaccel_active = false;
    return *p;
}

// Returns 0 both when hardware is set up and when decoding stays in software, so callers tell them
// apart by hwaccel_active. Only a failed frame allocation gives a negative result.
int hw_decoder_setup(InputStream* ist)
{
    if (ist->hwaccel_id == HWACCEL_NONE || ist->dec_ctx->codec_type != AVMEDIA_TYPE_VIDEO)
        return 0;
    enum AVHWDeviceType type = ist->hwaccel_device_type;
    if (ist->hwaccel_id == HWACCEL_AUTO)
        type = AV_HWDEVICE_TYPE_VAAPI;
    int level = ist->hwaccel_id == HWACCEL_AUTO ? AV_LOG_VERBOSE : AV_LOG_ERROR;
    enum AVPixelFormat hw_fmt = hwPixFmtFor(ist->dec, type);
    if (hw_fmt == AV_PIX_FMT_NONE) {
        rlog(level, "Decoder %s cannot decode through %s; decoding in software.\n", ist->dec->name,
             av_hwdevice_get_type_name(type));
        return 0;
    }
    AVBufferRef* device = nullptr;
    // An empty device name is passed as null, which lets the library choose its default device.
    int ret = av_hwdevice_ctx_create(&device, type, ist->hwaccel_device.empty() ? nullptr : ist->hwaccel_device.c_str(),
                                     nullptr, 0);
    if (ret < 0) {
        rlog(level, "Device creation failed: %s; decoding in software.\n", errText(ret).c_str());
        if (ist->hwaccel_id == HWACCEL_GENERIC)
            rlog(AV_LOG_ERROR, "%s hwaccel requested for input stream #%d:%d, but cannot be initialized.\n",
                 av_hwdevice_get_type_name(type), ist->file_index, ist->st->index);
        return 0;
    }
    // The decoder context takes over this reference and releases it when it is freed, so there is
    // no unref here.
    ist->dec_ctx->hw_device_ctx = device;
    ist->dec_ctx->get_format = hw_get_format;
    ist->hwaccel_pix_fmt = hw_fmt;
    ist->hwaccel_device_type = type;
    ist->hwaccel_active = true;
    ist->hwaccel_sw_frame = av_frame_alloc();
    if (!ist->hwaccel_sw_frame)
        return AVERROR(ENOMEM);
    if (!g_opt.hwaccel_output_pixfmt.empty()) {
        ist->hwaccel_retrieved_pix_fmt = av_get_pix_fmt(g_opt.hwaccel_output_pixfmt.c_str());
        if (ist->hwaccel_retrieved_pix_fmt == AV_PIX_FMT_NONE)
            rlog(AV_LOG_WARNING, "Unknown pixel format %s for hardware frames; the device's own format is used\n",
                 g_opt.hwaccel_output_pixfmt.c_str());
    }
    return 0;
}

// Replaces the hardware frame with its system memory copy in place, so the caller keeps using the
// same AVFrame.
int hw_retrieve_data(InputStream* ist, AVFrame* frame)
{
    AVFrame* sw = ist->hwaccel_sw_frame;
    // Unref also resets the format to AV_PIX_FMT_NONE, which lets the device choose unless a
    // format is set next.
    av_frame_unref(sw);
    if (ist->hwaccel_retrieved_pix_fmt != AV_PIX_FMT_NONE)
        sw->format = ist->hwaccel_retrieved_pix_fmt;
    int ret = av_hwframe_transfer_data(sw, frame, 0);
    if (ret < 0 && sw->format != AV_PIX_FMT_NONE) {
        // The named format is not offered by the device; take its own.
        av_frame_unref(sw);
        ret = av_hwframe_transfer_data(sw, frame, 0);
    }
    if (ret < 0) {
        rlog(AV_LOG_ERROR, "Error transferring the data to system memory\n");
        return ret;
    }
    // The transfer moves picture data only; timestamps and other metadata are copied separately.
    ret = av_frame_copy_props(sw, frame);
    if (ret < 0) {
        av_frame_unref(sw);
        return ret;
    }
    // av_frame_move_ref overwrites its destination without releasing it, so the hardware surface
    // must be dropped first. The move leaves sw blank for the next call.
    av_frame_unref(frame);
    av_frame_move_ref(frame, sw);
    return 0;
}

// av_frame_free also nulls the pointer and accepts null, so a repeated call does no harm.
void hw_uninit(InputStream* ist)
{
    av_frame_free(&ist->hwaccel_sw_frame);
    ist->hwaccel_active = false;
}

int show_hwaccels(OptionsContext*, const char*, const char*)
{
    rlog(AV_LOG_INFO, "Hardware acceleration methods:\n");
    enum AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
    // AV_HWDEVICE_TYPE_NONE both starts the iteration and marks its end.
    while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE)
        rlog(AV_LOG_INFO, "%s\n", av_hwdevice_get_type_name(type));
    rlog(AV_LOG_INFO, "\n");
    return 0;
}

} // namespace ffcmd
