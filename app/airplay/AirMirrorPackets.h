#pragma once

// What the mirroring stream does with its bytes, apart from the connection
// they come on: packets are cut out, picture payloads decrypted in counter
// mode and decoded, codec packets set the decoder up, and everything reaches
// the sink on the caller's thread.

#include "airplay/AirMirrorReader.h"
#include "airplay/H264VideoDecoder.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>

#include <functional>

namespace airplay {

class AirMirrorPackets
{
public:
    struct Sink {
        // Decrypts a picture payload in place, continuing the stream's keystream.
        std::function<bool(uint8_t* bytes, size_t length)> decrypt;
        // Every packet's payload and type, pictures after decryption.
        std::function<void(const QByteArray& payload, int type)> packet;
        // Every decoded picture.
        std::function<void(const media::PixelBufferPtr& picture)> picture;
    };

    explicit AirMirrorPackets(Sink sink);
    AirMirrorPackets(const AirMirrorPackets&) = delete;
    AirMirrorPackets& operator=(const AirMirrorPackets&) = delete;

    // Handles every whole packet the bytes complete; false once a packet declared
    // more than the reader takes, after which the connection is to be dropped.
    bool append(const QByteArray& bytes);
    // A new connection starts at a packet's head; the decoder carries on.
    void restart();
    // Drains and ends the decoder.
    void finish();

    const H264VideoDecoder& decoder() const { return m_decoder; }

private:
    void handle(AirMirrorReader::Packet& packet);

    Sink m_sink;
    AirMirrorReader m_reader;
    H264VideoDecoder m_decoder;
};

} // namespace airplay
