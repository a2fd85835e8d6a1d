/*
 * Asks the sound server for its sinks and its default sink, and puts the silent device behind
 * them, so a caller gets at least one device even without a server. serverSinks() opens a
 * connection for one query, sends both requests and sleeps until the callbacks on the loop's
 * thread have filled the shared SinkQuery. Nothing is cached: each listing connects and asks
 * again.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace audio {

namespace {

struct SinkQuery {
    pa_threaded_mainloop* loop = nullptr;
    std::vector<AudioDeviceInfo> sinks;
    QString defaultSink;
    bool sinksDone = false;
    bool serverDone = false;
};

// Runs once per sink and a last time with a nonzero eol, which is negative on an error. Either
// ends the wait, so the sinks gathered before an error are kept.
void onSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* q = static_cast<SinkQuery*>(userdata);
    if (eol != 0) {
        q->sinksDone = true;
        pa_threaded_mainloop_signal(q->loop, 0);
        return;
    }
    if (!info)
        return;
    AudioDeviceInfo d;
    d.id = QString::fromUtf8(info->name);
    d.name = QString::fromUtf8(info->description ? info->description : info->name);
    d.channels = info->sample_spec.channels;
    d.sampleRate = int(info->sample_spec.rate);
    q->sinks.push_back(d);
}

void onServer(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* q = static_cast<SinkQuery*>(userdata);
    if (info && info->default_sink_name)
        q->defaultSink = QString::fromUtf8(info->default_sink_name);
    q->serverDone = true;
    pa_threaded_mainloop_signal(q->loop, 0);
}

std::vector<AudioDeviceInfo> serverSinks()
{
    PulseConnection connection;
    if (!connection.isReady())
        return {};
    SinkQuery q;
    q.loop = connection.mainloop();
    // Declared after the connection so that it is released first: the connection's destructor
    // stops the loop's thread, which must not be done with the lock held.
    PulseConnection::Lock lock(connection);
    pa_operation* sinks = pa_context_get_sink_info_list(connection.context(), onSink, &q);
    pa_operation* server = pa_context_get_server_info(connection.context(), onServer, &q);
    // A request that could not be made is null and is not waited for; a failed context ends the
    // wait for both.
    while ((sinks && !q.sinksDone) || (server && !q.serverDone)) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(connection.context())))
            break;
        pa_threaded_mainloop_wait(q.loop);
    }
    if (sinks)
        pa_operation_unref(sinks);
    if (server)
        pa_operation_unref(server);
    bool found = false;
    for (AudioDeviceInfo& d : q.sinks)
        if (!found && d.id == q.defaultSink)
            found = d.isDefault = true;
    // With no default named, or one that is not in the list, the first sink stands in, so a list
    // with sinks has exactly one default.
    if (!found && !q.sinks.empty())
        q.sinks.front().isDefault = true;
    return q.sinks;
}

} // namespace

bool AudioDevices::serverAvailable()
{
    return PulseConnection().isReady();
}

AudioDeviceInfo AudioDevices::silentDevice()
{
    AudioDeviceInfo d;
    d.id = kSilentDeviceID;
    d.name = QStringLiteral("Silent output");
    d.channels = 2;
    d.sampleRate = 48000;
    d.isSilent = true;
    return d;
}

std::vector<AudioDeviceInfo> AudioDevices::outputDevices()
{
    std::vector<AudioDeviceInfo> devices = serverSinks();
    AudioDeviceInfo silent = silentDevice();
    silent.isDefault = devices.empty();
    devices.push_back(silent);
    return devices;
}

AudioDeviceInfo AudioDevices::defaultOutputDevice()
{
    for (const AudioDeviceInfo& d : outputDevices())
        if (d.isDefault)
            return d;
    return silentDevice();
}

} // namespace audio
