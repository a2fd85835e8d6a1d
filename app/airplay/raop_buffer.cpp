#include "airplay/raop_buffer.h"

#include <openssl/evp.h>

#include "airplay/AirAudioDecoders.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int kSlotCount = 32;
constexpr int kWorkAreaSize = 32768;
constexpr int kHeaderSize = 12;
constexpr int kCodecAlac = 1;
constexpr int kCodecAacEld = 3;

struct raop_buffer_entry_t {
    bool filled;
    bool resend_requested;
    uint8_t flags;
    uint8_t payload_type;
    uint16_t seqnum;
    uint32_t timestamp;
    uint32_t ssrc;
    int pcm_size;
    int pcm_len;
    uint8_t* pcm;
};

// a is before b when their 16-bit difference, read as signed, is negative.
bool seqnum_before(uint16_t a, uint16_t b)
{
    return static_cast<uint16_t>(a - b) >= 32768;
}

uint32_t read_be32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

void write_be32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

// Reads a decimal token the way strtol does: a token without digits reads as 0.
long read_token(const char* token)
{
    return std::strtol(token, nullptr, 10);
}

} // namespace

struct raop_buffer_s {
    unsigned char aeskey[16];
    unsigned char aesiv[16];
    alac_config_t config;
    airplay::AlacDecoder* alac;
    airplay::AacEldDecoder* aac_eld;
    int encryption_type;
    int codec;
    bool empty;
    uint16_t first_seqnum;
    uint16_t last_seqnum;
    raop_buffer_entry_t entries[kSlotCount];
    // A packet that came a whole buffer or more ahead while packets before it still
    // wait: it is held here until they are handed out, those up to `drain_until`
    // without waiting for resends, and then takes its slot.
    bool jump_pending;
    uint16_t drain_until;
    raop_buffer_entry_t jumped;
    uint8_t* pcm_memory;
    EVP_CIPHER_CTX* decryptor;
    uint8_t work[kWorkAreaSize];
};

namespace {

bool parse_alac_fmtp(alac_config_t* config, const char* fmtp)
{
    char* copy = strdup(fmtp);
    if (!copy)
        return false;
    long values[12] = {};
    int count = 0;
    char* cursor = copy;
    while (cursor && count < 12) {
        char* token = cursor;
        char* space = std::strchr(cursor, ' ');
        if (space) {
            *space = '\0';
            cursor = space + 1;
        } else {
            cursor = nullptr;
        }
        values[count++] = read_token(token);
    }
    std::free(copy);
    if (count < 12)
        return false;
    config->frameLength = uint32_t(values[1]);
    config->compatibleVersion = uint8_t(values[2]);
    config->bitDepth = uint8_t(values[3]);
    config->pb = uint8_t(values[4]);
    config->mb = uint8_t(values[5]);
    config->kb = uint8_t(values[6]);
    config->numChannels = uint8_t(values[7]);
    config->maxRun = uint16_t(values[8]);
    config->maxFrameBytes = uint32_t(values[9]);
    config->avgBitRate = uint32_t(values[10]);
    config->sampleRate = uint32_t(values[11]);
    return config->bitDepth == 16 && config->numChannels == 2;
}

airplay::AlacDecoder* create_alac_decoder(const alac_config_t& config)
{
    // The 48-byte configuration record: 24 zero bytes, then the configuration in
    // big-endian order.
    uint8_t record[48] = {};
    uint8_t* at = record + 24;
    write_be32(at, config.frameLength);
    at[4] = config.compatibleVersion;
    at[5] = config.bitDepth;
    at[6] = config.pb;
    at[7] = config.mb;
    at[8] = config.kb;
    at[9] = config.numChannels;
    at[10] = uint8_t(config.maxRun >> 8);
    at[11] = uint8_t(config.maxRun);
    write_be32(at + 12, config.maxFrameBytes);
    write_be32(at + 16, config.avgBitRate);
    write_be32(at + 20, config.sampleRate);
    auto* decoder = new airplay::AlacDecoder(16, 2);
    if (!decoder->configure(record)) {
        delete decoder;
        return nullptr;
    }
    return decoder;
}

void clear_entries(raop_buffer_t* buffer)
{
    for (raop_buffer_entry_t& entry : buffer->entries) {
        entry.filled = false;
        entry.resend_requested = false;
        entry.pcm_len = 0;
    }
    buffer->jump_pending = false;
    buffer->jumped.filled = false;
}

bool any_waiting(const raop_buffer_t* buffer)
{
    for (const raop_buffer_entry_t& entry : buffer->entries)
        if (entry.filled)
            return true;
    return false;
}

// Once the packets before a held jump are handed out, the held packet takes its slot:
// behind what is left of the old span, or as the buffer's new start when nothing is.
void settle_jump(raop_buffer_t* buffer)
{
    if (!buffer->jump_pending || !seqnum_before(buffer->drain_until, buffer->first_seqnum))
        return;
    buffer->jump_pending = false;
    const uint16_t seqnum = buffer->jumped.seqnum;
    if (buffer->drain_until == buffer->last_seqnum) {
        for (raop_buffer_entry_t& entry : buffer->entries)
            entry.resend_requested = false;
        buffer->first_seqnum = seqnum;
    }
    buffer->last_seqnum = seqnum;
    std::swap(buffer->entries[seqnum % kSlotCount], buffer->jumped);
}

} // namespace

raop_buffer_t* raop_buffer_init(const char* rtpmap, const char* fmtp, const unsigned char* aeskey,
    const unsigned char* aesiv, int encryptionType, int codec)
{
    assert(rtpmap && "raop_buffer_init: rtpmap");
    assert(fmtp && "raop_buffer_init: fmtp");
    assert(aeskey && "raop_buffer_init: aeskey");
    assert(aesiv && "raop_buffer_init: aesiv");

    auto* buffer = static_cast<raop_buffer_t*>(std::calloc(1, sizeof(raop_buffer_t)));
    if (!buffer)
        return nullptr;
    alac_config_t& config = buffer->config;
    if (codec == kCodecAlac) {
        if (!parse_alac_fmtp(&config, fmtp) || config.frameLength == 0 || config.frameLength > kWorkAreaSize) {
            raop_buffer_free(buffer);
            return nullptr;
        }
    } else if (codec == kCodecAacEld) {
        config = {4096, 0, 16, 40, 10, 14, 2, 255, 0, 0, 44100};
    }
    buffer->codec = codec;

    const int slotSize = int(config.frameLength) * 4;
    // The slots and the held jump's, in one block.
    buffer->pcm_memory = static_cast<uint8_t*>(std::calloc(kSlotCount + 1, size_t(slotSize > 0 ? slotSize : 1)));
    if (!buffer->pcm_memory) {
        raop_buffer_free(buffer);
        return nullptr;
    }
    for (int i = 0; i <= kSlotCount; ++i) {
        raop_buffer_entry_t& entry = i < kSlotCount ? buffer->entries[i] : buffer->jumped;
        entry.pcm = buffer->pcm_memory + size_t(i) * size_t(slotSize);
        entry.pcm_size = slotSize;
    }

    if (codec == kCodecAacEld) {
        buffer->aac_eld = new airplay::AacEldDecoder;
        if (!buffer->aac_eld->isValid()) {
            delete buffer->aac_eld;
            buffer->aac_eld = nullptr;
        }
    } else if (codec == kCodecAlac) {
        buffer->alac = create_alac_decoder(config);
    }
    if (!buffer->alac && !buffer->aac_eld) {
        raop_buffer_free(buffer);
        return nullptr;
    }

    std::memcpy(buffer->aeskey, aeskey, 16);
    std::memcpy(buffer->aesiv, aesiv, 16);
    if (encryptionType != 1 && encryptionType != 3) {
        std::fprintf(stderr, "Unknown encryption method! et=%d\n", encryptionType);
        raop_buffer_free(buffer);
        return nullptr;
    }
    buffer->encryption_type = encryptionType;
    buffer->empty = true;
    return buffer;
}

const alac_config_t* raop_buffer_get_config(raop_buffer_t* buffer)
{
    assert(buffer && "raop_buffer_get_config: raop_buffer");
    return &buffer->config;
}

int raop_buffer_queue(raop_buffer_t* buffer, const unsigned char* data, unsigned short datalen, int useSeqnum)
{
    assert(buffer && "raop_buffer_queue: raop_buffer");
    if (datalen < kHeaderSize || datalen > kWorkAreaSize)
        return -1;
    settle_jump(buffer);
    const uint16_t seqnum = useSeqnum ? uint16_t((data[2] << 8) | data[3]) : buffer->first_seqnum;
    if (!buffer->empty && seqnum_before(seqnum, buffer->first_seqnum))
        return 0;
    bool jump = false;
    if (buffer->jump_pending) {
        // Until the packets before a held jump are handed out, only their resends are taken.
        if (seqnum_before(buffer->drain_until, seqnum))
            return 0;
    } else if (!buffer->empty && uint16_t(seqnum - buffer->first_seqnum) >= kSlotCount) {
        // A packet a whole buffer or more ahead (a long outage, a sender that restarted
        // its numbering): what waits is handed out first, with silence for its holes, up
        // to the packet's own slot; with nothing waiting the buffer starts over at it,
        // rather than handing out thousands of silent slots.
        if (any_waiting(buffer)) {
            const uint16_t slotBefore = uint16_t(seqnum - kSlotCount);
            buffer->drain_until = seqnum_before(slotBefore, buffer->last_seqnum) ? slotBefore : buffer->last_seqnum;
            jump = true;
        } else {
            clear_entries(buffer);
            buffer->empty = true;
        }
    }
    raop_buffer_entry_t& entry = jump ? buffer->jumped : buffer->entries[seqnum % kSlotCount];
    if (!jump && entry.filled && entry.seqnum == seqnum)
        return 0;
    if (buffer->codec != kCodecAlac && buffer->codec != kCodecAacEld)
        return -3;

    entry.flags = data[0];
    entry.payload_type = data[1];
    entry.seqnum = seqnum;
    entry.timestamp = read_be32(data + 4);
    entry.ssrc = read_be32(data + 8);
    entry.filled = true;
    entry.resend_requested = false;

    const unsigned char* payload = data + kHeaderSize;
    const int payloadLength = datalen - kHeaderSize;
    const int encryptedLength = payloadLength / 16 * 16;
    if (encryptedLength > 0) {
        if (!buffer->decryptor) {
            buffer->decryptor = EVP_CIPHER_CTX_new();
            if (buffer->decryptor
                && EVP_DecryptInit_ex(buffer->decryptor, EVP_aes_128_cbc(), nullptr, buffer->aeskey, buffer->aesiv) != 1) {
                EVP_CIPHER_CTX_free(buffer->decryptor);
                buffer->decryptor = nullptr;
            }
            if (buffer->decryptor)
                EVP_CIPHER_CTX_set_padding(buffer->decryptor, 0);
        }
        int written = 0;
        // Every datagram's chain starts again from the stream's initialisation vector.
        if (!buffer->decryptor || EVP_DecryptInit_ex(buffer->decryptor, nullptr, nullptr, nullptr, buffer->aesiv) != 1
            || EVP_DecryptUpdate(buffer->decryptor, buffer->work, &written, payload, encryptedLength) != 1)
            std::memset(buffer->work, 0, size_t(encryptedLength));
    }
    std::memcpy(buffer->work + encryptedLength, payload + encryptedLength, size_t(payloadLength - encryptedLength));
    entry.pcm_len = buffer->alac ? buffer->alac->decode(buffer->work, payloadLength, entry.pcm, entry.pcm_size)
                                 : buffer->aac_eld->decode(buffer->work, payloadLength, entry.pcm, entry.pcm_size);

    if (jump) {
        buffer->jump_pending = true;
    } else if (buffer->empty) {
        buffer->first_seqnum = seqnum;
        buffer->last_seqnum = seqnum;
        buffer->empty = false;
    } else if (seqnum_before(buffer->last_seqnum, seqnum)) {
        buffer->last_seqnum = seqnum;
    }
    return 1;
}

const void* raop_buffer_dequeue(raop_buffer_t* buffer, int* length, int noResend)
{
    assert(buffer && "raop_buffer_dequeue: raop_buffer");
    assert(length && "raop_buffer_dequeue: length");
    if (buffer->empty)
        return nullptr;
    settle_jump(buffer);
    const int span = uint16_t(buffer->last_seqnum - buffer->first_seqnum);
    if (span > 32766)
        return nullptr;
    raop_buffer_entry_t& entry = buffer->entries[buffer->first_seqnum % kSlotCount];
    // Before a held jump no hole waits for its resend.
    if (!noResend && !buffer->jump_pending && !entry.filled && span + 1 < kSlotCount)
        return nullptr;
    buffer->first_seqnum = uint16_t(buffer->first_seqnum + 1);
    if (entry.filled) {
        entry.filled = false;
        entry.resend_requested = false;
        *length = entry.pcm_len;
        entry.pcm_len = 0;
        return entry.pcm;
    }
    std::memset(entry.pcm, 0, size_t(entry.pcm_size));
    *length = entry.pcm_size;
    return entry.pcm;
}

void raop_buffer_handle_resends(void* owner, raop_buffer_t* buffer, raop_resend_cb_t resendCb, void* opaque)
{
    assert(buffer && "raop_buffer_handle_resends: raop_buffer");
    assert(resendCb && "raop_buffer_handle_resends: resend_cb");
    if (!seqnum_before(buffer->first_seqnum, buffer->last_seqnum))
        return;
    unsigned short count = 0;
    for (uint16_t seqnum = buffer->first_seqnum; seqnum_before(seqnum, buffer->last_seqnum) && count < kSlotCount;
         seqnum = uint16_t(seqnum + 1)) {
        raop_buffer_entry_t& entry = buffer->entries[seqnum % kSlotCount];
        if (entry.filled || entry.resend_requested)
            break;
        entry.resend_requested = true;
        ++count;
    }
    if (count > 0)
        resendCb(owner, opaque, buffer->first_seqnum, count);
}

void raop_buffer_flush(raop_buffer_t* buffer, int nextSeq)
{
    assert(buffer && "raop_buffer_flush: raop_buffer");
    clear_entries(buffer);
    if (nextSeq >= 0 && nextSeq <= 65535) {
        buffer->first_seqnum = uint16_t(nextSeq);
        buffer->last_seqnum = uint16_t(nextSeq - 1);
        // The buffer waits for the target: it is not empty, so earlier packets count as late.
        buffer->empty = false;
    } else {
        buffer->empty = true;
    }
}

void raop_buffer_free(raop_buffer_t* buffer)
{
    if (!buffer)
        return;
    delete buffer->alac;
    delete buffer->aac_eld;
    EVP_CIPHER_CTX_free(buffer->decryptor);
    std::free(buffer->pcm_memory);
    std::free(buffer);
}
