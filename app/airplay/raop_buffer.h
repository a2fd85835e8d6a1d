#pragma once

// The jitter buffer of a sender's sound: RTP datagrams are decrypted and decoded
// into 16-bit stereo PCM as they arrive and kept in 32 slots by sequence number,
// to be taken out in order with silence for packets that never came.

#include <cstdint>

typedef struct raop_buffer_s raop_buffer_t;

// The published ALAC decoder configuration, filled for both codecs.
typedef struct {
    uint32_t frameLength;
    uint8_t compatibleVersion;
    uint8_t bitDepth;
    uint8_t pb;
    uint8_t mb;
    uint8_t kb;
    uint8_t numChannels;
    uint16_t maxRun;
    uint32_t maxFrameBytes;
    uint32_t avgBitRate;
    uint32_t sampleRate;
} alac_config_t;

typedef void (*raop_resend_cb_t)(void* owner, void* opaque, unsigned short seqnum, unsigned short count);

// Codec 1 is ALAC (its configuration read from fmtp), 3 AAC-ELD; encryption type 1 or 3.
raop_buffer_t* raop_buffer_init(const char* rtpmap, const char* fmtp, const unsigned char* aeskey,
    const unsigned char* aesiv, int encryptionType, int codec);
const alac_config_t* raop_buffer_get_config(raop_buffer_t* buffer);
// 1 queued; 0 late or duplicate; -1 bad length; -3 unknown codec.
int raop_buffer_queue(raop_buffer_t* buffer, const unsigned char* data, unsigned short datalen, int useSeqnum);
// The next slot's PCM (valid until the slot is reused), or none while a missing packet
// may still come as a resend.
const void* raop_buffer_dequeue(raop_buffer_t* buffer, int* length, int noResend);
void raop_buffer_handle_resends(void* owner, raop_buffer_t* buffer, raop_resend_cb_t resendCb, void* opaque);
// A target in 0..65535 waits for that number; anything else restarts at the next packet.
void raop_buffer_flush(raop_buffer_t* buffer, int nextSeq);
void raop_buffer_free(raop_buffer_t* buffer);
