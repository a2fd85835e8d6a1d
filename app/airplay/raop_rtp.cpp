#include "airplay/raop_rtp.h"

#include "airplay/raop_buffer.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kNoFlush = -42;

char* copyText(const char* text)
{
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    assert(copy && "raop_rtp: out of memory");
    std::strcpy(copy, text);
    return copy;
}

} // namespace

struct raop_rtp_s {
    raop_callbacks_t callbacks;
    raop_buffer_t* buffer = nullptr;
    int codec = 1;
    // The fields below are shared between the control side and the audio side.
    std::mutex lock;
    bool running = false;
    float volume = 0;
    bool volume_changed = false;
    char* metadata = nullptr;
    int metadata_len = 0;
    char* coverart = nullptr;
    int coverart_len = 0;
    char* remote_id = nullptr;
    char* active_remote = nullptr;
    unsigned int progress_start = 0;
    unsigned int progress_current = 0;
    unsigned int progress_end = 0;
    bool progress_changed = false;
    int flush = kNoFlush;
    unsigned short sender_control_port = 0;
    unsigned short timing_port = 0;
    unsigned short data_port = 0;
    unsigned short resend_seqnum = 0;
};

raop_rtp_t* raop_rtp_init(const raop_callbacks_t* callbacks, const char* remote, const char* rtpmap, const char* fmtp,
    const unsigned char* aeskey, const unsigned char* aesiv)
{
    assert(callbacks && "raop_rtp_init: callbacks");
    assert(remote && "raop_rtp_init: remote");
    assert(rtpmap && "raop_rtp_init: rtpmap");
    assert(fmtp && "raop_rtp_init: fmtp");
    auto* rtp = new raop_rtp_s();
    rtp->callbacks = *callbacks;
    rtp->codec = std::strstr(fmtp, "AAC-eld") ? 3 : 1;
    rtp->buffer = raop_buffer_init(rtpmap, fmtp, aeskey, aesiv, 1, rtp->codec);
    if (!rtp->buffer) {
        delete rtp;
        return nullptr;
    }
    return rtp;
}

void raop_rtp_start(raop_rtp_t* rtp, unsigned short controlPort, unsigned short timingPort, unsigned short dataPort)
{
    assert(rtp && "raop_rtp_start: rtp");
    std::lock_guard guard(rtp->lock);
    if (rtp->running)
        return;
    rtp->sender_control_port = controlPort;
    rtp->timing_port = timingPort;
    rtp->data_port = dataPort;
    rtp->running = true;
}

void raop_rtp_stop(raop_rtp_t* rtp)
{
    assert(rtp && "raop_rtp_stop: rtp");
    std::lock_guard guard(rtp->lock);
    if (!rtp->running)
        return;
    rtp->running = false;
    raop_buffer_flush(rtp->buffer, -1);
}

void raop_rtp_free(raop_rtp_t* rtp)
{
    if (!rtp)
        return;
    raop_rtp_stop(rtp);
    raop_buffer_free(rtp->buffer);
    std::free(rtp->metadata);
    std::free(rtp->coverart);
    std::free(rtp->remote_id);
    std::free(rtp->active_remote);
    delete rtp;
}

int raop_rtp_process_events(raop_rtp_t* rtp)
{
    assert(rtp && "raop_rtp_process_events: rtp");
    std::unique_lock guard(rtp->lock);
    if (!rtp->running)
        return 1;
    const bool volumeChanged = rtp->volume_changed;
    const float volume = rtp->volume;
    const int flush = rtp->flush;
    char* metadata = rtp->metadata;
    const int metadataLength = rtp->metadata_len;
    char* coverart = rtp->coverart;
    const int coverartLength = rtp->coverart_len;
    char* remoteId = rtp->remote_id;
    char* activeRemote = rtp->active_remote;
    const bool progressChanged = rtp->progress_changed;
    const unsigned int start = rtp->progress_start, current = rtp->progress_current, end = rtp->progress_end;
    rtp->volume_changed = false;
    rtp->flush = kNoFlush;
    rtp->metadata = rtp->coverart = rtp->remote_id = rtp->active_remote = nullptr;
    rtp->metadata_len = rtp->coverart_len = 0;
    rtp->progress_changed = false;
    guard.unlock();

    const raop_callbacks_t& cb = rtp->callbacks;
    if (volumeChanged && cb.audio_set_volume)
        cb.audio_set_volume(cb.cls, std::ceil(volume));
    if (flush != kNoFlush) {
        raop_buffer_flush(rtp->buffer, flush);
        if (cb.audio_flush)
            cb.audio_flush(cb.cls);
    }
    if (metadata && cb.audio_set_metadata)
        cb.audio_set_metadata(cb.cls, metadata, metadataLength);
    if (coverart && cb.audio_set_coverart)
        cb.audio_set_coverart(cb.cls, coverart, coverartLength);
    if (remoteId && activeRemote && cb.audio_remote_control_id)
        cb.audio_remote_control_id(cb.cls, remoteId, activeRemote);
    if (progressChanged && cb.audio_set_progress)
        cb.audio_set_progress(cb.cls, start, current, end);
    std::free(metadata);
    std::free(coverart);
    std::free(remoteId);
    std::free(activeRemote);
    return 0;
}

void raop_rtp_set_volume(raop_rtp_t* rtp, float decibels)
{
    assert(rtp && "raop_rtp_set_volume: rtp");
    if (!(decibels <= 0))
        decibels = 0;
    if (decibels < -30)
        decibels = -30;
    std::lock_guard guard(rtp->lock);
    rtp->volume = (decibels + 30) / 30;
    rtp->volume_changed = true;
}

static void storeBytes(raop_rtp_t* rtp, char** into, int* intoLength, const char* data, int length)
{
    if (length <= 0 || !data)
        return;
    char* copy = static_cast<char*>(std::malloc(size_t(length)));
    assert(copy && "raop_rtp: out of memory");
    std::memcpy(copy, data, size_t(length));
    std::lock_guard guard(rtp->lock);
    std::free(*into);
    *into = copy;
    *intoLength = length;
}

void raop_rtp_set_metadata(raop_rtp_t* rtp, const char* data, int length)
{
    assert(rtp && "raop_rtp_set_metadata: rtp");
    storeBytes(rtp, &rtp->metadata, &rtp->metadata_len, data, length);
}

void raop_rtp_set_coverart(raop_rtp_t* rtp, const char* data, int length)
{
    assert(rtp && "raop_rtp_set_coverart: rtp");
    storeBytes(rtp, &rtp->coverart, &rtp->coverart_len, data, length);
}

void raop_rtp_remote_control_id(raop_rtp_t* rtp, const char* remoteId, const char* activeRemote)
{
    assert(rtp && "raop_rtp_remote_control_id: rtp");
    if (!remoteId || !activeRemote)
        return;
    char* id = copyText(remoteId);
    char* active = copyText(activeRemote);
    std::lock_guard guard(rtp->lock);
    std::free(rtp->remote_id);
    std::free(rtp->active_remote);
    rtp->remote_id = id;
    rtp->active_remote = active;
}

void raop_rtp_set_progress(raop_rtp_t* rtp, unsigned int start, unsigned int current, unsigned int end)
{
    assert(rtp && "raop_rtp_set_progress: rtp");
    std::lock_guard guard(rtp->lock);
    rtp->progress_start = start;
    rtp->progress_current = current;
    rtp->progress_end = end;
    rtp->progress_changed = true;
}

void raop_rtp_flush(raop_rtp_t* rtp, int nextSeq)
{
    assert(rtp && "raop_rtp_flush: rtp");
    std::lock_guard guard(rtp->lock);
    rtp->flush = nextSeq;
}

struct ResendRelay {
    raop_rtp_resend_cb_t resend;
    void* opaque;
};

static void relayResend(void* owner, void* opaque, unsigned short seqnum, unsigned short count)
{
    (void)owner;
    auto* relay = static_cast<ResendRelay*>(opaque);
    relay->resend(relay->opaque, seqnum, count);
}

int raop_rtp_handle_datagram(raop_rtp_t* rtp, const unsigned char* data, int length, raop_rtp_resend_cb_t resend,
    void* opaque)
{
    assert(rtp && "raop_rtp_handle_datagram: rtp");
    if (raop_rtp_process_events(rtp) != 0)
        return 1;
    if (!data || length < 12)
        return -1;
    const unsigned short controlPort = raop_rtp_get_sender_control_port(rtp);
    const int noResend = controlPort == 0;
    const int queued = raop_buffer_queue(rtp->buffer, data, static_cast<unsigned short>(length > 0xffff ? 0xffff : length), 1);
    int pcmLength = 0;
    while (const void* pcm = raop_buffer_dequeue(rtp->buffer, &pcmLength, noResend)) {
        if (rtp->callbacks.audio_process)
            rtp->callbacks.audio_process(rtp->callbacks.cls, pcm, pcmLength);
    }
    if (!noResend && resend) {
        ResendRelay relay{resend, opaque};
        raop_buffer_handle_resends(rtp, rtp->buffer, &relayResend, &relay);
    }
    return queued < 0 ? -2 : 0;
}

unsigned short raop_rtp_get_sender_control_port(raop_rtp_t* rtp)
{
    assert(rtp && "raop_rtp_get_sender_control_port: rtp");
    std::lock_guard guard(rtp->lock);
    return rtp->sender_control_port;
}

unsigned short raop_rtp_take_resend_seqnum(raop_rtp_t* rtp)
{
    assert(rtp && "raop_rtp_take_resend_seqnum: rtp");
    std::lock_guard guard(rtp->lock);
    return rtp->resend_seqnum++;
}

int raop_rtp_get_codec(raop_rtp_t* rtp)
{
    assert(rtp && "raop_rtp_get_codec: rtp");
    return rtp->codec;
}

void raop_rtp_get_format(raop_rtp_t* rtp, int* bits, int* channels, int* sampleRate)
{
    assert(rtp && "raop_rtp_get_format: rtp");
    const alac_config_t* config = raop_buffer_get_config(rtp->buffer);
    *bits = config ? config->bitDepth : 0;
    *channels = config ? config->numChannels : 0;
    *sampleRate = config ? int(config->sampleRate) : 0;
}
