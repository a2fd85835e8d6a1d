/*
 * Builds a private desktop with screen sharing inside the test process and drives it. The Services
 * constructor starts the D-Bus and PipeWire daemons, hands a connected socket to Producer, and
 * publishes StandInPortal once the producer's node id is known. A client then calls CreateSession,
 * SelectSources, Start and OpenPipeWireRemote, and when its input stream appears in the registry,
 * Producer links itself to it and a timer paints pictures into the negotiated buffers. Producer's
 * callbacks run on its own PipeWire loop thread, so calls from the test's thread take the loop
 * lock before touching shared state. Teardown runs from the producer back to the daemons, because
 * each layer needs the one beneath it.
 */
#include "platform/media/ScreenCastFixture.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The portal's a(ua{sv}) stream list and its (ii) sizes.
struct PortalSize {
    // Sent as two D-Bus int32 values, so these must stay int for the signature to remain (ii).
    int width = 0;
    int height = 0;
};
struct PortalStream {
    // The unsigned type gives the u of the signature; the client uses this id to find the
    // producer's node on the PipeWire remote.
    uint node = 0;
    QVariantMap properties;
};

} // namespace

// The macro specialises a Qt template, which has to happen at global scope, so the unnamed
// namespace is closed here and opened again for the streaming operators.
Q_DECLARE_METATYPE(PortalSize)
Q_DECLARE_METATYPE(PortalStream)
Q_DECLARE_METATYPE(QList<PortalStream>)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalSize& size)
{
    // The structure markers make the pair one (ii) value. Without them the two ints would go out
    // as separate values and the signature would no longer match.
    argument.beginStructure();
    argument << size.width << size.height;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalSize& size)
{
    // Reads in the order the writer above uses; qDBusRegisterMetaType needs both directions even
    // for a type that is just sent.
    argument.beginStructure();
    argument >> size.width >> size.height;
    argument.endStructure();
    return argument;
}
QDBusArgument& operator<<(QDBusArgument& argument, const PortalStream& stream)
{
    // The property map is written as a{sv}. Its "size" entry holds a PortalSize inside a variant,
    // so PortalSize has to be registered with Qt D-Bus as well.
    argument.beginStructure();
    argument << stream.node << stream.properties;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalStream& stream)
{
    argument.beginStructure();
    argument >> stream.node >> stream.properties;
    argument.endStructure();
    return argument;
}

// Qt keeps its D-Bus connections by name for the whole process, so each Services takes a new
// number from here and never picks up the connection of an earlier one.
int busCounter = 0;

} // namespace

namespace screencast {

// --- the producer: one video source on the private daemon, driving itself at 30 pictures a second

class Producer {
public:
    // Undoes start() at whatever point it ended, which is why each pointer is tested.
    ~Producer()
    {
        // Stopping joins the loop thread. After that no callback can run, so the rest is torn down
        // without the lock; the lock must not be held here, or the join could wait forever.
        if (loop)
            pw_thread_loop_stop(loop);
        // Links, stream and registry are proxies of the core connection, so they go before the
        // core is disconnected.
        for (pw_proxy* link : links)
            pw_proxy_destroy(link);
        if (stream) {
            // The hook lives inside this object and is unlinked first, so destroying the stream
            // does not call back into a half-destroyed Producer.
            spa_hook_remove(&streamListener);
            pw_stream_destroy(stream);
        }
        if (registry) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        }
        if (core)
            pw_core_disconnect(core);
        if (context)
            pw_context_destroy(context);
        if (loop)
            pw_thread_loop_destroy(loop);
    }

    // Connects over `fd`, which PipeWire owns and closes once it is passed to the connect call,
    // then waits up to ten seconds for the stream's node id. On failure it fills `reason` and
    // returns false; the destructor cleans up what was already made.
    bool start(int fd, std::string* reason)
    {
        pw_init(nullptr, nullptr);
        loop = pw_thread_loop_new("test-producer", nullptr);
        context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
        if (!context || pw_thread_loop_start(loop) < 0) {
            *reason = "the producer's PipeWire loop does not start";
            return false;
        }
        // PipeWire keeps the pointer to this table rather than a copy, so it has to be static. The
        // lambdas capture nothing and get the Producer through `self`, which means the object must
        // not move while it is listening.
        static const pw_stream_events streamEvents = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.param_changed = [](void* self, uint32_t id, const spa_pod* param) {
                // A null param means the format was cleared, and there is nothing to size buffers
                // from then.
                if (id == SPA_PARAM_Format && param)
                    static_cast<Producer*>(self)->formatSet(param);
            };
            e.process = [](void* self) { static_cast<Producer*>(self)->process(); };
            return e;
        }();
        static const pw_registry_events registryEvents = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            e.global = [](void* self, uint32_t id, uint32_t, const char* type, uint32_t, const spa_dict* props) {
                static_cast<Producer*>(self)->global(id, type, props);
            };
            return e;
        }();
        // The loop thread is already running, so everything from connecting to arming the timer
        // happens under its lock. No callback sees the objects half set up.
        pw_thread_loop_lock(loop);
        core = pw_context_connect_fd(context, fd, nullptr, 0);
        if (core) {
            registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
            pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
            stream = pw_stream_new(core, "test screen", pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
            pw_stream_add_listener(stream, &streamListener, &streamEvents, this);
            uint8_t bytes[512];
            // The pod is built inside `bytes`, so that array must stay alive until the connect
            // call below has returned.
            const spa_pod* params[1] = {enumFormat(bytes, sizeof bytes, kWidth, kHeight)};
            // As the driver, this stream starts each graph cycle itself through the timer.
            // MAP_BUFFERS makes PipeWire map the memory, which is what gives process() a usable
            // data pointer.
            pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                              pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
            timer = pw_loop_add_timer(pw_thread_loop_get_loop(loop), [](void* self, uint64_t) {
                auto* p = static_cast<Producer*>(self);
                if (p->stream)
                    pw_stream_trigger_process(p->stream);
            }, this);
            // Used both as the first delay and as the interval: 33,333,333 ns is a thirtieth of a
            // second, matching the 30/1 rate in the offered format. The final false makes the
            // times relative to now.
            timespec period{0, 33'333'333};
            pw_loop_update_timer(pw_thread_loop_get_loop(loop), timer, &period, &period, false);
        }
        pw_thread_loop_unlock(loop);
        if (!core) {
            *reason = "the producer cannot connect to the private PipeWire daemon";
            return false;
        }
        // The id arrives asynchronously from the daemon. The lock is held just for the read and
        // dropped while sleeping, since the loop thread needs it to process the reply that sets
        // the id.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pw_thread_loop_lock(loop);
            // Kept in the member because global() names it as the output side of each link, and
            // Services copies it into the portal for Start's answer.
            node = pw_stream_get_node_id(stream);
            pw_thread_loop_unlock(loop);
            if (node != SPA_ID_INVALID)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        *reason = "the producer's stream got no node on the private PipeWire daemon";
        return false;
    }

    // Writes a format offer into the caller's `bytes` and returns a pointer into that array, so
    // the result is valid just as long as the array. Pixel format, size and rate are single values
    // rather than ranges, so a consumer either takes exactly this size or the negotiation fails.
    static const spa_pod* enumFormat(uint8_t* bytes, size_t size, int width, int height)
    {
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, uint32_t(size));
        const spa_rectangle rect{uint32_t(width), uint32_t(height)};
        const spa_fraction rate{30, 1};
        return static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
            SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_Id(SPA_VIDEO_FORMAT_RGBx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&rect),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
    }

    // Offers a new size on the running stream. The width and height used for painting are left
    // alone here; formatSet() changes them when the new format has been negotiated, so process()
    // does not paint at a size the buffers were not agreed for.
    void resize(int width, int height)
    {
        pw_thread_loop_lock(loop);
        uint8_t bytes[512];
        const spa_pod* params[1] = {enumFormat(bytes, sizeof bytes, width, height)};
        pw_stream_update_params(stream, params, 1);
        pw_thread_loop_unlock(loop);
    }

    void stop()
    {
        // Disconnecting takes the node away from consumers while the stream object stays allocated
        // until the destructor, so the timer's pointer remains valid.
        pw_thread_loop_lock(loop);
        pw_stream_disconnect(stream);
        pw_thread_loop_unlock(loop);
    }

    // Loop thread from here on.
    void formatSet(const spa_pod* param)
    {
        // Runs after each negotiation, the first one and those following resize(). It adopts the
        // agreed size and then answers with the buffer layout and metadata that go with it; a
        // format that does not parse leaves the previous size in force.
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0)
            return;
        width = int(info.size.width);
        height = int(info.size.height);
        uint8_t bytes[768];
        // The three pods are packed one after another into the same 768 bytes, and the array must
        // outlive the update call at the end.
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
        const spa_pod* params[3];
        // One tightly packed block per picture: 400 × 240 gives a stride of 1600 bytes and a size
        // of 384,000. Four buffers are preferred and two to eight accepted, in memfd memory, which
        // MAP_BUFFERS can map.
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
            SPA_POD_Int(width * height * 4), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(width * 4),
            SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
        // Asks for room for a crop region in each buffer. Unless it is negotiated here, process()
        // finds no such metadata and setCrop() has no effect.
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
            SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
        pw_stream_update_params(stream, params, 3);
    }

    // Takes effect from the next painted picture. The lock keeps process() from reading a
    // rectangle that is half written.
    void setCrop(const QRect& region)
    {
        pw_thread_loop_lock(loop);
        crop = region;
        pw_thread_loop_unlock(loop);
    }

    // Fills one buffer per timer tick with the picture in the current size and hands it on.
    void process()
    {
        pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
        // All buffers can be with the consumer when it is slow; that tick is then dropped without
        // being counted.
        if (!buffer)
            return;
        spa_data& data = buffer->buffer->datas[0];
        const size_t stride = size_t(width) * 4;
        // Unmapped memory, or a buffer too small for the current size, is not painted. It is still
        // queued below, because a dequeued buffer has to go back to the stream or the pool would
        // run dry.
        if (data.data && data.maxsize >= stride * size_t(height)) {
            // RGBx bytes: the mark's rectangle over the base colour.
            for (int y = 0; y < height; ++y) {
                auto* row = static_cast<uint8_t*>(data.data) + size_t(y) * stride;
                for (int x = 0; x < width; ++x) {
                    // QRect::contains counts both edges of the 120 × 80 mark, so x runs from 0 to
                    // 119 and y from 0 to 79.
                    const QColor& c = kMarkRect.contains(x, y) ? kMark : kBase;
                    row[x * 4 + 0] = uint8_t(c.red());
                    row[x * 4 + 1] = uint8_t(c.green());
                    row[x * 4 + 2] = uint8_t(c.blue());
                    row[x * 4 + 3] = 0; // undefined in RGBx: the reader makes it opaque
                }
            }
            // Written for each picture, even without a crop, since buffers are reused and would
            // otherwise keep an old region. A null QRect yields width and height 0, which PipeWire
            // treats as no valid region.
            if (auto* meta = static_cast<spa_meta_region*>(
                    spa_buffer_find_meta_data(buffer->buffer, SPA_META_VideoCrop, sizeof(spa_meta_region))))
                meta->region = {{crop.x(), crop.y()}, {uint32_t(crop.width()), uint32_t(crop.height())}};
            data.chunk->offset = 0;
            data.chunk->stride = int32_t(stride);
            data.chunk->size = uint32_t(stride * size_t(height));
            // Counts just the pictures really painted. It is atomic because framesPushed() reads
            // it from another thread without the loop lock.
            pushed.fetch_add(1);
        }
        pw_stream_queue_buffer(stream, buffer);
    }

    // Stands in for the session manager: a new video input is linked to us.
    void global(uint32_t id, const char* type, const spa_dict* props)
    {
        // The registry announces all kinds of objects, existing ones first and new ones as they
        // come; links are made just for video input streams. The producer's own node has the class
        // Video/Source and so never matches.
        if (!type || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !props)
            return;
        const char* mediaClass = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
        if (!mediaClass || std::strcmp(mediaClass, "Stream/Input/Video") != 0)
            return;
        // Link properties are strings, so the numeric ids are converted. No ports are named, which
        // leaves the pairing of ports to the link factory.
        const std::string output = std::to_string(node), input = std::to_string(id);
        pw_properties* linkProps = pw_properties_new(PW_KEY_LINK_OUTPUT_NODE, output.c_str(), PW_KEY_LINK_INPUT_NODE,
                                                     input.c_str(), nullptr);
        auto* link = static_cast<pw_proxy*>(
            pw_core_create_object(core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &linkProps->dict, 0));
        pw_properties_free(linkProps);
        // The proxy is kept so that the destructor can destroy it before the core it belongs to.
        if (link)
            links.push_back(link);
    }

    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    pw_stream* stream = nullptr;
    spa_source* timer = nullptr;
    spa_hook streamListener{};
    spa_hook registryListener{};
    std::vector<pw_proxy*> links;
    // Stays SPA_ID_INVALID until the daemon has bound the stream, which is the condition start()
    // polls for.
    uint32_t node = SPA_ID_INVALID;
    // The negotiated size, changed by formatSet() on the loop thread and read by process() on the
    // same thread.
    int width = kWidth, height = kHeight;
    QRect crop; // none: the whole buffer is the picture
    std::atomic<int> pushed{0};
};

// --- the stand-in portal

StandInPortal::StandInPortal(QDBusConnection bus, QString pipeWireSocket)
    : m_bus(std::move(bus)), m_socket(std::move(pipeWireSocket))
{
}

// Shared reply of the three request-style calls: returns the request's object path at once and
// sends the Response signal on that path later. `code` and `results` go into the signal unchanged,
// so a refusal carries its results too.
QDBusObjectPath StandInPortal::answer(const QDBusMessage& message, const QString& method, const QVariantMap& options,
                                      uint code, const QVariantMap& results)
{
    if (script.errorOn == method) {
        // Marks the reply as handled by hand, so Qt does not also send the returned path as a
        // second reply after the error.
        message.setDelayedReply(true);
        m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                            QStringLiteral("the test's portal refuses %1").arg(method)));
        return {};
    }
    // Portal paths are derived from the caller's unique name without its colon and with dots as
    // underscores: ":1.42" with token "t7" gives .../request/1_42/t7. The client can work this out
    // beforehand and listen on the path before it calls.
    QString sender = message.service();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                             .arg(sender, options.value(QStringLiteral("handle_token")).toString());
    // The answer comes after the call returns, as the portal's dialog takes its time.
    QTimer::singleShot(20, this, [this, path, code, results] {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << code << results;
        m_bus.send(signal);
    });
    return QDBusObjectPath(path);
}

// Builds the session path by the same rule as a request path, but from session_handle_token, and
// exports the session object there so the client can call Close on it.
QDBusObjectPath StandInPortal::CreateSession(const QVariantMap& options, const QDBusMessage& message)
{
    QString sender = message.service();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                  .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
    // A new session starts unclosed, so a true value later means that this session was closed by
    // the client.
    sessionClosed = false;
    if (sessionObject) {
        m_bus.unregisterObject(session);
        m_bus.registerObject(session, sessionObject, QDBusConnection::ExportAllSlots);
    }
    return answer(message, QStringLiteral("CreateSession"), options, script.createSession,
                  {{QStringLiteral("session_handle"), session}});
}

QDBusObjectPath StandInPortal::SelectSources(const QDBusObjectPath&, const QVariantMap& options,
                                             const QDBusMessage& message)
{
    // Recorded before the scripted answer, so a test can inspect the options even when the call is
    // refused.
    lastSelectOptions = options;
    return answer(message, QStringLiteral("SelectSources"), options, script.selectSources, {});
}

QDBusObjectPath StandInPortal::Start(const QDBusObjectPath&, const QString&, const QVariantMap& options,
                                     const QDBusMessage& message)
{
    // With script.noStreams the list stays empty while the response code is still script.start,
    // which gives a granted request that shares nothing.
    QList<PortalStream> streams;
    if (!script.noStreams)
        streams.append({node,
                        {{QStringLiteral("size"), QVariant::fromValue(PortalSize{kWidth, kHeight})},
                         {QStringLiteral("source_type"), 1u}}});
    return answer(message, QStringLiteral("Start"), options, script.start,
                  {{QStringLiteral("streams"), QVariant::fromValue(streams)}});
}

// Unlike the other three calls this one answers directly with a descriptor and has no request
// object, so a scripted failure can only be a D-Bus error.
QDBusUnixFileDescriptor StandInPortal::OpenPipeWireRemote(const QDBusObjectPath&, const QVariantMap&,
                                                          const QDBusMessage& message)
{
    if (script.errorOn == QLatin1String("OpenPipeWireRemote")) {
        message.setDelayedReply(true);
        m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                            QStringLiteral("the test's portal refuses the remote")));
        return {};
    }
    // Each call opens a new connection to the daemon, so the client has a PipeWire connection
    // separate from the producer's.
    const int fd = Services::connectTo(m_socket);
    QDBusUnixFileDescriptor remote(fd); // a copy of its own
    // The wrapper has duplicated the descriptor, so the original is closed here or each call would
    // leak one.
    if (fd >= 0)
        ::close(fd);
    // A call refused through script.errorOn returns earlier and is not counted.
    ++remotesOpened;
    return remote;
}

// Sends just the Closed signal. It does not set sessionClosed, which records a Close call coming
// from the client.
void StandInPortal::closeSession()
{
    QDBusMessage signal =
        QDBusMessage::createSignal(session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
    signal << QVariantMap();
    m_bus.send(signal);
}

// --- the services

struct Services::Impl {
    QString folder;
    QString busAddress;
    QString serviceName, clientName;
    QString socket;
    // Kept apart from the header together with Producer, so users of the fixture do not need the
    // PipeWire or child process headers.
    testsupport::ChildProcess bus;
    testsupport::ChildProcess pipewire;
    std::unique_ptr<Producer> producer;
};

// Returns a connected descriptor that the caller owns, or -1 when the path is too long or the
// daemon is not accepting yet.
int Services::connectTo(const QString& socket)
{
    const QByteArray path = socket.toUtf8();
    sockaddr_un address{};
    // The comparison keeps one byte free for the terminating zero, which the zero-initialised
    // structure supplies: with a 108-byte sun_path the longest accepted path is 107 bytes.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Close-on-exec keeps the descriptor out of child processes started later.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Each failure stores a reason and returns early, leaving later members unset. Callers must
// therefore check ready() before using portal(), resize() or the other controls.
Services::Services() : d(std::make_unique<Impl>())
{
    // Registration must precede the first message that carries these types, or Qt cannot marshal
    // the stream list in Start's answer.
    qDBusRegisterMetaType<PortalSize>();
    qDBusRegisterMetaType<PortalStream>();
    qDBusRegisterMetaType<QList<PortalStream>>();
    d->folder = testsupport::makeSocketFolder(QStringLiteral("screencast"));
    const QString runtime = d->folder + QStringLiteral("/run");
    QDir().mkpath(runtime);
    // Owner-only access, as the XDG specification demands of a runtime directory.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString pipewire = QStandardPaths::findExecutable(QStringLiteral("pipewire"));
    if (dbus.isEmpty() || pipewire.isEmpty()) {
        m_reason = "dbus-daemon or pipewire is not installed (scripts/install-deps.sh installs them)";
        return;
    }
    const QString busSocket = d->folder + QStringLiteral("/bus");
    d->busAddress = QStringLiteral("unix:path=") + busSocket;
    if (!d->bus.start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + d->busAddress},
                      d->folder + QStringLiteral("/bus.log"))) {
        m_reason = "dbus-daemon does not start";
        return;
    }
    // The daemon: the native protocol and what two streams and a link need, nothing of the machine's.
    QFile config(d->folder + QStringLiteral("/pipewire.conf"));
    if (!config.open(QIODevice::WriteOnly)) {
        m_reason = "the PipeWire configuration cannot be written";
        return;
    }
    config.write("context.properties = {\n"
                 "    core.daemon = true\n"
                 "    core.name = pipewire-0\n"
                 "    support.dbus = false\n"
                 "}\n"
                 "context.spa-libs = { support.* = support/libspa-support }\n"
                 "context.modules = [\n"
                 "    { name = libpipewire-module-protocol-native }\n"
                 "    { name = libpipewire-module-access }\n"
                 "    { name = libpipewire-module-client-node }\n"
                 "    { name = libpipewire-module-adapter }\n"
                 "    { name = libpipewire-module-link-factory }\n"
                 "]\n");
    config.close();
    d->socket = runtime + QStringLiteral("/pipewire-0");
    // Both runtime variables point into the private folder, so the daemon creates its socket there
    // and not beside the user's own PipeWire.
    if (!d->pipewire.start(pipewire, {QStringLiteral("-c"), config.fileName()}, d->folder + QStringLiteral("/pipewire.log"),
                           {QStringLiteral("XDG_RUNTIME_DIR=") + runtime, QStringLiteral("PIPEWIRE_RUNTIME_DIR=") + runtime,
                            QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + d->busAddress})) {
        m_reason = "pipewire does not start";
        return;
    }

    const int n = ++busCounter;
    d->serviceName = QStringLiteral("screencast-portal-%1").arg(n);
    d->clientName = QStringLiteral("screencast-client-%1").arg(n);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int pipeWireFd = -1;
    bool busUp = false;
    // Both daemons come up in their own time, so each is polled separately until both answer or
    // ten seconds have passed. One that is already connected is not tried again.
    while (std::chrono::steady_clock::now() < deadline && (!busUp || pipeWireFd < 0)) {
        if (!busUp && QFile::exists(busSocket)) {
            // connectToBus() returns an existing connection of the same name even if it had
            // failed, so the name is released before each new attempt.
            QDBusConnection::disconnectFromBus(d->serviceName);
            busUp = QDBusConnection::connectToBus(d->busAddress, d->serviceName).isConnected();
        }
        if (pipeWireFd < 0 && QFile::exists(d->socket))
            pipeWireFd = connectTo(d->socket);
        if (!busUp || pipeWireFd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!busUp) {
        m_reason = "the private D-Bus daemon did not come up: " + d->bus.output().toStdString();
        return;
    }
    if (pipeWireFd < 0) {
        m_reason = "the private PipeWire daemon did not come up: " + d->pipewire.output().toStdString();
        return;
    }
    d->producer = std::make_unique<Producer>();
    // Hands over the descriptor from the polling loop, so the probe connection becomes the
    // producer's own.
    if (!d->producer->start(pipeWireFd, &m_reason)) {
        m_reason += ": " + d->pipewire.output().toStdString();
        return;
    }

    QDBusConnection service(d->serviceName);
    m_portal = std::make_unique<StandInPortal>(service, d->socket);
    // Start() of the producer returned true, so the node id is valid by now and the portal can
    // announce it.
    m_portal->node = d->producer->node;
    m_session = std::make_unique<StandInSession>(m_portal.get());
    // The client gets a second connection with its own unique name, so its calls and the portal's
    // answers travel over the bus like those of two processes.
    if (!service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) ||
        !service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal.get(),
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !QDBusConnection::connectToBus(d->busAddress, d->clientName).isConnected()) {
        m_reason = "the stand-in portal cannot be published on the private bus";
        return;
    }
    // From now on CreateSession exports this object at each session path it hands out.
    m_portal->sessionObject = m_session.get();
}

Services::~Services()
{
    // The producer goes first, while its daemon still runs; then the portal objects, the
    // connections they were registered on, and the daemons last.
    d->producer.reset();
    m_portal.reset();
    m_session.reset();
    QDBusConnection::disconnectFromBus(d->clientName);
    QDBusConnection::disconnectFromBus(d->serviceName);
    d->pipewire.stop();
    d->bus.stop();
}

QDBusConnection Services::clientBus() const
{
    return QDBusConnection(d->clientName);
}

int Services::framesPushed() const
{
    // Zero when start-up failed before a producer was made, so this can be called even if ready()
    // is false.
    return d->producer ? d->producer->pushed.load() : 0;
}

void Services::resize(int width, int height)
{
    d->producer->resize(width, height);
}

void Services::unpublishPortal()
{
    // Gives up just the well-known name. The connection and the registered object stay, but
    // clients can no longer find the portal by that name.
    QDBusConnection(d->serviceName).unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

void Services::setCrop(const QRect& region)
{
    d->producer->setCrop(region);
}

void Services::stopProducer()
{
    d->producer->stop();
}

} // namespace screencast
