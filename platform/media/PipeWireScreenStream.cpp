/*
 * Receives a shared screen from PipeWire and keeps its newest picture as a BGRA PixelBuffer.
 * open() connects over a given descriptor and starts a loop thread, on which the callbacks in Impl
 * run: formatChanged() settles the picture layout, process() copies pictures out, and the state,
 * error and removal callbacks report the end. The reading methods may be called from other threads
 * and see what Impl's mutex guards. The first end reason stays; it drops the kept picture and
 * stops new ones from being stored. A hander is called at most once, by a picture or by the end.
 */
#include "platform/media/PipeWireScreenStream.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>

#include <QRect>

#include <cstring>
#include <mutex>

#include <unistd.h>

namespace media {

namespace {

void initialisePipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// The byte orders we turn into BGRA; a compositor offers one of them for shared memory.
const spa_video_format kFormats[] = {SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                     SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB, SPA_VIDEO_FORMAT_xBGR};

// The x formats carry a fourth byte without meaning, which must not reach readers as transparency.
bool hasUndefinedAlpha(spa_video_format format)
{
    return format == SPA_VIDEO_FORMAT_BGRx || format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_xRGB ||
           format == SPA_VIDEO_FORMAT_xBGR;
}

// One picture in the stream's byte order into BGRA rows.
bool convertToBGRA(spa_video_format format, const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width,
                   int height)
{
    // libyuv names its formats by a little-endian word, so its ARGB lies in memory as bytes B G R
    // A, the order wanted here. Its functions return 0 on success.
    int result = -1;
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA: result = libyuv::ARGBCopy(src, srcStride, dst, dstStride, width, height); break;
    case SPA_VIDEO_FORMAT_RGBx: // bytes R G B x: libyuv's ABGR
    case SPA_VIDEO_FORMAT_RGBA: result = libyuv::ABGRToARGB(src, srcStride, dst, dstStride, width, height); break;
    case SPA_VIDEO_FORMAT_xRGB: // bytes x R G B: libyuv's BGRA
        result = libyuv::BGRAToARGB(src, srcStride, dst, dstStride, width, height);
        break;
    case SPA_VIDEO_FORMAT_xBGR: // bytes x B G R: libyuv's RGBA
        result = libyuv::RGBAToARGB(src, srcStride, dst, dstStride, width, height);
        break;
    default: return false;
    }
    if (result != 0)
        return false;
    // The conversion carries the x byte into the alpha place, so it is overwritten with opaque.
    // For the pixel at x = 2 that is byte 11 of the row.
    if (hasUndefinedAlpha(format)) {
        for (int y = 0; y < height; ++y) {
            uint8_t* row = dst + size_t(y) * size_t(dstStride);
            for (int x = 0; x < width; ++x)
                row[x * 4 + 3] = 255;
        }
    }
    return true;
}

} // namespace

// Holds the PipeWire objects and the state shared with the loop thread. The callbacks get its
// address, so it must stay in place while the listeners are attached.
struct PipeWireScreenStream::Impl {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    pw_stream* stream = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook streamListener{};
    // Set before the loop thread starts and just read afterwards.
    uint32_t node = 0;
    // Only the loop thread touches these.
    spa_video_format format = SPA_VIDEO_FORMAT_UNKNOWN;
    int width = 0, height = 0;

    mutable std::mutex mutex; // what readers see
    // Replaced by each new picture, not drawn over, so a reader keeps the one it took.
    PixelBufferPtr latest;
    // The agreed size of the stream; latest can be smaller when a crop applies.
    QSize size;
    // Counts stored pictures. Those skipped in process() or refused by copyOut() are not in it.
    uint64_t frames = 0;
    // Empty means still running, so a reason needs some text to count as an end.
    QString endReason;
    std::function<void()> firstFrame;

    ~Impl()
    {
        {
            // Emptied first, so a picture or an end that arrives from now on calls nobody.
            std::lock_guard lock(mutex);
            firstFrame = {};
        }
        // Stopping waits for the loop thread, so it must not happen on that thread: a hander
        // called there must not drop the last reference to the stream. Afterwards no callback
        // runs, and the objects can go without the loop lock, each before the one it was made
        // from.
        if (loop)
            pw_thread_loop_stop(loop);
        if (stream) {
            // The listener goes first, as destroying the stream may otherwise report a state
            // change to this object.
            spa_hook_remove(&streamListener);
            pw_stream_destroy(stream);
        }
        if (registry) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        }
        if (core) {
            spa_hook_remove(&coreListener);
            pw_core_disconnect(core);
        }
        if (context)
            pw_context_destroy(context);
        if (loop)
            pw_thread_loop_destroy(loop);
    }

    // The first picture or the end, whichever comes first, answers the hander once.
    void answerFirstFrame(std::unique_lock<std::mutex>& lock)
    {
        // Taken out under the lock but called after its release: the mutex is not recursive, and a
        // hander that asks for latestFrame() would otherwise lock up. The exchange leaves
        // firstFrame empty, so later pictures call nothing.
        std::function<void()> hander = std::exchange(firstFrame, {});
        lock.unlock();
        if (hander)
            hander();
    }

    // One break may be reported by both the core and the stream; the first reason is kept and
    // later calls return early. Dropping latest makes latestFrame() null from then on.
    void end(const QString& reason)
    {
        std::unique_lock lock(mutex);
        if (!endReason.isEmpty())
            return;
        endReason = reason;
        latest.reset();
        answerFirstFrame(lock);
    }

    // Runs on the loop thread. The plain fields serve copyOut() on that same thread, while size is
    // for readers on others and so needs the lock.
    void formatChanged(const spa_pod* param)
    {
        spa_video_info_raw info{};
        uint32_t mediaType = 0, mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
            mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0) {
            end(QStringLiteral("The shared screen sends pictures in a form that cannot be read."));
            return;
        }
        format = info.format;
        width = int(info.size.width);
        height = int(info.size.height);
        {
            std::lock_guard lock(mutex);
            size = QSize(width, height);
        }
        // Pictures in memory we can map (not GPU buffers), with their header
        // for the corrupted flag and the crop a shared window's picture may carry.
        uint8_t bytes[768];
        // The pods are laid out inside bytes, which must last until pw_stream_update_params() has
        // been called.
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
        const spa_pod* params[3];
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
        pw_stream_update_params(stream, params, 3);
    }

    void process()
    {
        // Only the newest picture matters; older ones go straight back.
        pw_buffer* newest = nullptr;
        // Each buffer taken must be queued again, or the stream runs out of buffers. With three
        // waiting, the first two go back unread and the third is copied.
        while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream)) {
            if (newest)
                pw_stream_queue_buffer(stream, newest);
            newest = buffer;
        }
        if (!newest)
            return;
        // Copied before the buffer goes back, since the sender may then draw into it again, and
        // outside the mutex so that readers do not wait for the copy.
        PixelBufferPtr picture = copyOut(newest->buffer);
        pw_stream_queue_buffer(stream, newest);
        if (!picture)
            return;
        std::unique_lock lock(mutex);
        // The public end() may have come from another thread during the copy; the picture must not
        // reappear after it.
        if (!endReason.isEmpty())
            return;
        latest = std::move(picture);
        ++frames;
        answerFirstFrame(lock);
    }

    // Null means that this buffer holds nothing usable, and process() then keeps the previous
    // picture. The checks run before the first pixel is touched, because the layout comes from the
    // sender.
    PixelBufferPtr copyOut(spa_buffer* buffer) const
    {
        if (!buffer || buffer->n_datas < 1 || width <= 0 || height <= 0)
            return {};
        const auto* header =
            static_cast<const spa_meta_header*>(spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
        if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED))
            return {};
        const spa_data& data = buffer->datas[0];
        // A buffer without picture data carries only a pointer move or nothing new.
        if (!data.data || !data.chunk || data.chunk->size == 0 || (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
            return {};
        const int stride = data.chunk->stride > 0 ? data.chunk->stride : width * 4;
        // The max avoids a division by zero when maxsize is 0, a case the size check below then
        // refuses.
        const size_t offset = data.chunk->offset % std::max<uint32_t>(data.maxsize, 1);
        // The last row needs no padding: 1920 by 1080 with a stride of 8192 takes 8192 * 1079 +
        // 7680 = 8846848 bytes.
        const size_t needed = size_t(stride) * size_t(height - 1) + size_t(width) * 4;
        if (stride < width * 4 || offset + needed > data.maxsize)
            return {};
        // A window's picture may sit inside a larger buffer: only its region is the picture.
        QRect region(0, 0, width, height);
        if (const auto* crop = static_cast<const spa_meta_region*>(
                spa_buffer_find_meta_data(buffer, SPA_META_VideoCrop, sizeof(spa_meta_region)));
            crop && spa_meta_region_is_valid(crop)) {
            // Cut to the picture, so that src stays within the bytes checked above: a crop of 400
            // by 300 at (1800, 0) in 1920 by 1080 becomes 120 by 300. A crop that misses the
            // picture is ignored and the whole is used.
            const QRect cropped = QRect(crop->region.position.x, crop->region.position.y, int(crop->region.size.width),
                                        int(crop->region.size.height)) &
                                  region;
            if (!cropped.isEmpty())
                region = cropped;
        }
        PixelBufferPtr out = PixelBuffer::create(region.width(), region.height(), PixelFormatType::BGRA32, 64);
        if (!out)
            return {};
        const auto* src = static_cast<const uint8_t*>(data.data) + offset + size_t(region.y()) * size_t(stride) +
                          size_t(region.x()) * 4;
        if (!convertToBGRA(format, src, stride, out->baseAddress(), int(out->bytesPerRow()), region.width(),
                           region.height()))
            return {};
        return out;
    }

    static void onStreamState(void* self, pw_stream_state, pw_stream_state state, const char* error)
    {
        auto* d = static_cast<Impl*>(self);
        // Other states, such as connecting or paused, belong to a normal run and are passed over.
        if (state == PW_STREAM_STATE_ERROR)
            d->end(QStringLiteral("The shared screen's stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
        else if (state == PW_STREAM_STATE_UNCONNECTED)
            d->end(QStringLiteral("The shared screen's stream stopped."));
    }
    static void onParamChanged(void* self, uint32_t id, const spa_pod* param)
    {
        // A null param means that the format was cleared; the old layout stays until a new one
        // comes.
        if (id == SPA_PARAM_Format && param)
            static_cast<Impl*>(self)->formatChanged(param);
    }
    static void onProcess(void* self) { static_cast<Impl*>(self)->process(); }
    static void onCoreError(void* self, uint32_t id, int, int res, const char* message)
    {
        // Errors of single objects on the connection are passed over; one on the core itself ends
        // the stream.
        if (id == PW_ID_CORE)
            static_cast<Impl*>(self)->end(res == -EPIPE ? QStringLiteral("The connection to the shared screen broke.")
                                                        : QStringLiteral("The shared screen's connection failed: %1")
                                                              .arg(QString::fromUtf8(message ? message : "")));
    }
    static void onGlobalRemove(void* self, uint32_t id)
    {
        auto* d = static_cast<Impl*>(self);
        // The registry reports the removal of other objects too, so the id is compared with the
        // shared one.
        if (id == d->node)
            d->end(QStringLiteral("The shared screen is no longer shared."));
    }
};

PipeWireScreenStream::PipeWireScreenStream() : d(std::make_unique<Impl>()) {}

// Impl is complete here, and its destructor does the whole teardown.
PipeWireScreenStream::~PipeWireScreenStream() = default;

// Takes over a valid fd, also on failure. Success means that the connection was asked for, not
// that a picture has come: later failures show in endReason().
std::shared_ptr<PipeWireScreenStream> PipeWireScreenStream::open(int fd, uint32_t node, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return std::shared_ptr<PipeWireScreenStream>();
    };
    if (fd < 0)
        return fail(QStringLiteral("There is no connection to the shared screen."));
    initialisePipeWire();
    std::shared_ptr<PipeWireScreenStream> s(new PipeWireScreenStream);
    Impl& i = *s->d;
    i.node = node;
    i.loop = pw_thread_loop_new("screen-stream", nullptr);
    i.context = i.loop ? pw_context_new(pw_thread_loop_get_loop(i.loop), nullptr, 0) : nullptr;
    // The descriptor has not yet been handed to pw_context_connect_fd(), which owns it from its
    // call on, so this path closes it.
    if (!i.context || pw_thread_loop_start(i.loop) < 0) {
        ::close(fd);
        return fail(QStringLiteral("PipeWire could not be started in this process."));
    }
    // A listener keeps a pointer to its event table, not a copy, so the three tables are static.
    static const pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = Impl::onCoreError;
        return e;
    }();
    static const pw_registry_events registryEvents = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global_remove = Impl::onGlobalRemove;
        return e;
    }();
    static const pw_stream_events streamEvents = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = Impl::onStreamState;
        e.param_changed = Impl::onParamChanged;
        e.process = Impl::onProcess;
        return e;
    }();

    // The loop thread already runs, so the PipeWire objects are made and connected under its lock.
    pw_thread_loop_lock(i.loop);
    // Failures are noted here and returned after the unlock: returning destroys s, whose teardown
    // waits for the loop thread and would hang if the loop lock were still held.
    QString failure;
    i.core = pw_context_connect_fd(i.context, fd, nullptr, 0);
    if (!i.core) {
        failure = QStringLiteral("The shared screen's PipeWire connection could not be opened.");
    } else {
        pw_core_add_listener(i.core, &i.coreListener, &coreEvents, &i);
        i.registry = pw_core_get_registry(i.core, PW_VERSION_REGISTRY, 0);
        // A missing registry is no failure: pictures still arrive, but the removal of the node is
        // not reported through it.
        if (i.registry)
            pw_registry_add_listener(i.registry, &i.registryListener, &registryEvents, &i);
        i.stream = pw_stream_new(i.core, "Tavlo Editor screen recording",
                                 pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                   PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!i.stream) {
            failure = QStringLiteral("The shared screen's stream could not be made.");
        } else {
            pw_stream_add_listener(i.stream, &i.streamListener, &streamEvents, &i);
            uint8_t bytes[1024];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
            spa_pod_frame frame;
            spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
            spa_pod_builder_add(&builder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                                SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), 0);
            spa_pod_builder_prop(&builder, SPA_FORMAT_VIDEO_format, 0);
            spa_pod_frame choice;
            spa_pod_builder_push_choice(&builder, &choice, SPA_CHOICE_Enum, 0);
            spa_pod_builder_id(&builder, kFormats[0]); // the preferred one comes first, then every choice
            for (spa_video_format f : kFormats)
                spa_pod_builder_id(&builder, f);
            spa_pod_builder_pop(&builder, &choice);
            // Each range gives the preferred, least and greatest value. A rate of 0/1 admits a
            // sender without a fixed rate.
            const spa_rectangle size{1920, 1080}, smallest{1, 1}, largest{16384, 16384};
            const spa_fraction rate{30, 1}, slowest{0, 1}, fastest{360, 1};
            spa_pod_builder_add(&builder, SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
                                SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest), 0);
            const spa_pod* params[1] = {static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &frame))};
            // MAP_BUFFERS has PipeWire map the shared memory, which gives copyOut() a data pointer
            // for MemFd buffers as well.
            if (pw_stream_connect(i.stream, PW_DIRECTION_INPUT, node,
                                  pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params,
                                  1) < 0)
                failure = QStringLiteral("The shared screen's stream could not be connected.");
        }
    }
    pw_thread_loop_unlock(i.loop);
    if (!failure.isEmpty())
        return fail(failure);
    return s;
}

// Null before the first picture and again after the end.
PixelBufferPtr PipeWireScreenStream::latestFrame() const
{
    std::lock_guard lock(d->mutex);
    return d->latest;
}

QSize PipeWireScreenStream::frameSize() const
{
    std::lock_guard lock(d->mutex);
    return d->size;
}

uint64_t PipeWireScreenStream::framesReceived() const
{
    std::lock_guard lock(d->mutex);
    return d->frames;
}

// When a picture or the end has already come, the hander runs at once on the caller's thread;
// otherwise it runs later on the thread that brings one. Storing and testing under one lock leaves
// no gap in which a first picture could be missed.
void PipeWireScreenStream::setFirstFrameHander(std::function<void()> hander)
{
    std::unique_lock lock(d->mutex);
    d->firstFrame = std::move(hander);
    if (d->frames > 0 || !d->endReason.isEmpty())
        d->answerFirstFrame(lock);
}

// Marks the stream as ended and answers a waiting hander; the PipeWire objects stay until the
// destructor.
void PipeWireScreenStream::end(const QString& reason)
{
    d->end(reason);
}

QString PipeWireScreenStream::endReason() const
{
    std::lock_guard lock(d->mutex);
    return d->endReason;
}

} // namespace media
