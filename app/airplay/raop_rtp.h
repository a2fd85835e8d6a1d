#pragma once

// One sender's audio RTP session: it owns the jitter buffer and a table of
// callbacks, and keeps the events the control side raises (a flush, volume,
// metadata, cover art, remote ids, progress) until the audio side's next datagram,
// so that the jitter buffer is touched from the audio side only.

#include <cstdint>

typedef struct raop_rtp_s raop_rtp_t;

typedef struct raop_callbacks_s {
    void* cls;
    void (*audio_process)(void* cls, const void* buffer, int length);
    void (*audio_flush)(void* cls);
    void (*audio_set_volume)(void* cls, float volume);
    void (*audio_set_metadata)(void* cls, const void* buffer, int length);
    void (*audio_set_coverart)(void* cls, const void* buffer, int length);
    void (*audio_remote_control_id)(void* cls, const char* remoteId, const char* activeRemote);
    void (*audio_set_progress)(void* cls, unsigned int start, unsigned int current, unsigned int end);
} raop_callbacks_t;

// Sends one resend request: the first missing sequence number and the count.
typedef void (*raop_rtp_resend_cb_t)(void* opaque, unsigned short seqnum, unsigned short count);

// None when the jitter buffer cannot be made for the format (AAC main profile among them).
raop_rtp_t* raop_rtp_init(const raop_callbacks_t* callbacks, const char* remote, const char* rtpmap,
    const char* fmtp, const unsigned char* aeskey, const unsigned char* aesiv);
void raop_rtp_start(raop_rtp_t* rtp, unsigned short controlPort, unsigned short timingPort, unsigned short dataPort);
void raop_rtp_stop(raop_rtp_t* rtp);
// An absent session is ignored.
void raop_rtp_free(raop_rtp_t* rtp);
// 1 when not running (nothing delivered); else delivers the pending events and gives 0.
int raop_rtp_process_events(raop_rtp_t* rtp);
void raop_rtp_set_volume(raop_rtp_t* rtp, float decibels);
void raop_rtp_set_metadata(raop_rtp_t* rtp, const char* data, int length);
void raop_rtp_set_coverart(raop_rtp_t* rtp, const char* data, int length);
void raop_rtp_remote_control_id(raop_rtp_t* rtp, const char* remoteId, const char* activeRemote);
void raop_rtp_set_progress(raop_rtp_t* rtp, unsigned int start, unsigned int current, unsigned int end);
void raop_rtp_flush(raop_rtp_t* rtp, int nextSeq);
// The audio side's path of one data datagram: the event pass, the jitter buffer, the
// PCM out through audio_process, and resend requests while the sender takes them.
// 0 handled; 1 not running; -1 shorter than an RTP header; -2 refused by the buffer.
int raop_rtp_handle_datagram(raop_rtp_t* rtp, const unsigned char* data, int length, raop_rtp_resend_cb_t resend,
    void* opaque);

unsigned short raop_rtp_get_sender_control_port(raop_rtp_t* rtp);
// The next resend request's own sequence number; the counter grows by one.
unsigned short raop_rtp_take_resend_seqnum(raop_rtp_t* rtp);
// Codec 1 ALAC, 3 AAC-ELD.
int raop_rtp_get_codec(raop_rtp_t* rtp);
// The jitter buffer's ALAC-style configuration (bit depth, channels, rate), for both codecs.
void raop_rtp_get_format(raop_rtp_t* rtp, int* bits, int* channels, int* sampleRate);
