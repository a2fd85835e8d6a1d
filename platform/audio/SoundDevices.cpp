/*
 * Each public call looks synchronous but is built on asynchronous libpulse operations. It makes
 * its own connection and Query, hands run() a lambda that starts the operations, and sleeps until
 * the callbacks, on the mainloop thread, have filled the Query and counted it down through done().
 * The Query lives on the caller's stack and is reached through userdata, so both threads share it
 * under the mainloop lock.
 */
#include "platform/audio/SoundDevices.h"

#include "platform/audio/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace audio {

namespace {

// `pending` counts operations whose last callback is still to come. `success` and `index` keep
// their failing defaults until a callback reports a result.
struct Query {
    pa_threaded_mainloop* loop = nullptr;
    SoundServerState state;
    int pending = 0;
    bool success = false;
    uint32_t index = PA_INVALID_INDEX;
};

// Called by the last callback of an operation, with the mainloop lock held. The signal wakes
// run(), which looks at the count again.
void done(Query* q)
{
    --q->pending;
    pa_threaded_mainloop_signal(q->loop, 0);
}

QMap<QString, QString> propertiesOf(const pa_proplist* list)
{
    QMap<QString, QString> map;
    void* state = nullptr;
    // pa_proplist_gets gives null for a value that is not text; such a key is left out.
    while (const char* key = pa_proplist_iterate(list, &state))
        if (const char* value = pa_proplist_gets(list, key))
            map.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return map;
}

// A template because pa_sink_info and pa_source_info are unrelated structs that share these field
// names.
template <class Info>
SoundDeviceInfo common(const Info* info, bool input)
{
    SoundDeviceInfo d;
    d.isInput = input;
    d.index = info->index;
    d.name = QString::fromUtf8(info->name);
    d.description = QString::fromUtf8(info->description ? info->description : info->name);
    d.driver = QString::fromUtf8(info->driver ? info->driver : "");
    d.properties = propertiesOf(info->proplist);
    for (uint32_t i = 0; i < info->n_ports; ++i) {
        d.ports << QString::fromUtf8(info->ports[i]->name);
        d.portDescriptions << QString::fromUtf8(info->ports[i]->description);
    }
    if (info->active_port)
        d.activePort = QString::fromUtf8(info->active_port->name);
    d.channels = info->sample_spec.channels;
    d.sampleRate = int(info->sample_spec.rate);
    // PA_VOLUME_NORM is 65536, so channels at 32768 and 65536 average 49152, which gives 0.75. An
    // amplified device comes out above 1.
    d.volume = float(pa_cvolume_avg(&info->volume)) / float(PA_VOLUME_NORM);
    d.muted = info->mute != 0;
    return d;
}

void onListedSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* q = static_cast<Query*>(userdata);
    // A list ends with one extra call, its eol positive, or negative on an error. It carries no
    // device, so this test must come before `info` is read.
    if (eol)
        return done(q);
    SoundDeviceInfo d = common(info, false);
    d.monitorSource = QString::fromUtf8(info->monitor_source_name ? info->monitor_source_name : "");
    q->state.sinks.push_back(d);
}

void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* q = static_cast<Query*>(userdata);
    if (eol)
        return done(q);
    SoundDeviceInfo d = common(info, true);
    if (info->monitor_of_sink != PA_INVALID_INDEX)
        d.monitorOf = QString::fromUtf8(info->monitor_of_sink_name ? info->monitor_of_sink_name : "");
    q->state.sources.push_back(d);
}

void onListedServer(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* q = static_cast<Query*>(userdata);
    if (info) {
        q->state.defaultSink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
        q->state.defaultSource = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
    }
    done(q);
}

void onSuccess(pa_context*, int success, void* userdata)
{
    auto* q = static_cast<Query*>(userdata);
    q->success = success != 0;
    done(q);
}

void onIndex(pa_context*, uint32_t index, void* userdata)
{
    auto* q = static_cast<Query*>(userdata);
    q->index = index;
    q->success = index != PA_INVALID_INDEX;
    done(q);
}

// Runs the operations `start` begins (each ends with done()) and waits for them all.
template <class Start>
bool run(PulseConnection& connection, Query& q, Start start)
{
    if (!connection.isReady())
        return false;
    q.loop = connection.mainloop();
    PulseConnection::Lock lock(connection);
    // The lock is held from before the start until the wait, so no callback can count down before
    // the operations have been counted up.
    std::vector<pa_operation*> operations = start(connection.context());
    // An operation that could not be started is null and brings no callback; counting it would
    // keep the wait from ending.
    for (pa_operation* o : operations)
        if (o)
            ++q.pending;
    // Waiting releases the lock and takes it again on waking. One signal may stand for one
    // operation of several, hence the loop; a failed context ends it because no further answers
    // would come.
    while (q.pending > 0 && PA_CONTEXT_IS_GOOD(pa_context_get_state(connection.context())))
        pa_threaded_mainloop_wait(q.loop);
    for (pa_operation* o : operations)
        if (o)
            pa_operation_unref(o);
    return q.pending == 0;
}

} // namespace

SoundServerState SoundDevices::query()
{
    PulseConnection connection;
    Query q;
    q.state.reachable = run(connection, q, [&q](pa_context* c) {
        return std::vector<pa_operation*>{pa_context_get_server_info(c, onListedServer, &q),
                                          pa_context_get_sink_info_list(c, onListedSink, &q),
                                          pa_context_get_source_info_list(c, onSource, &q)};
    });
    return q.state;
}

bool SoundDevices::setDefault(bool input, const QString& name)
{
    PulseConnection connection;
    Query q;
    const QByteArray n = name.toUtf8();
    // run() being true says only that nothing is left pending; `success` says whether the server
    // agreed.
    return run(connection, q,
               [&](pa_context* c) {
                   return std::vector<pa_operation*>{
                       input ? pa_context_set_default_source(c, n.constData(), onSuccess, &q)
                             : pa_context_set_default_sink(c, n.constData(), onSuccess, &q)};
               }) &&
           q.success;
}

bool SoundDevices::setVolume(bool input, const QString& name, float volume)
{
    PulseConnection connection;
    Query q;
    const QByteArray n = name.toUtf8();
    uint8_t channels = 0;
    // A pa_cvolume holds a value for each channel, so the device's channel count is looked up
    // first, over query()'s own connection. An unknown name leaves it 0 and no change is
    // requested.
    const SoundServerState state = query();
    for (const SoundDeviceInfo& d : input ? state.sources : state.sinks)
        if (d.name == name)
            channels = uint8_t(d.channels);
    if (channels == 0)
        return false;
    pa_cvolume cv;
    // 0.5 becomes 32768 and 1.5 becomes 98304, an amplification; a negative volume becomes 0. All
    // channels get the same value, so a balance between them is lost.
    pa_cvolume_set(&cv, channels, pa_volume_t(std::max(0.0f, volume) * float(PA_VOLUME_NORM)));
    return run(connection, q,
               [&](pa_context* c) {
                   return std::vector<pa_operation*>{
                       input ? pa_context_set_source_volume_by_name(c, n.constData(), &cv, onSuccess, &q)
                             : pa_context_set_sink_volume_by_name(c, n.constData(), &cv, onSuccess, &q)};
               }) &&
           q.success;
}

int64_t SoundDevices::loadModule(const QString& module, const QString& arguments, QString* error)
{
    PulseConnection connection;
    Query q;
    const QByteArray m = module.toUtf8(), a = arguments.toUtf8();
    const bool ran = run(connection, q, [&](pa_context* c) {
        return std::vector<pa_operation*>{pa_context_load_module(c, m.constData(), a.constData(), onIndex, &q)};
    });
    // The unsigned 32-bit index is widened to int64_t, so no index can be mistaken for the -1 of a
    // failure.
    if (ran && q.success)
        return q.index;
    if (error)
        *error = connection.isReady() ? QString::fromUtf8(pa_strerror(pa_context_errno(connection.context())))
                                      : connection.error();
    return -1;
}

bool SoundDevices::unloadModule(uint32_t index)
{
    PulseConnection connection;
    Query q;
    return run(connection, q,
               [&](pa_context* c) {
                   return std::vector<pa_operation*>{pa_context_unload_module(c, index, onSuccess, &q)};
               }) &&
           q.success;
}

} // namespace audio
