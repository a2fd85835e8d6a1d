#pragma once

// Cuts the mirroring stream into packets: a 128-byte head (payload length,
// little-endian, and the payload type) and the payload. A length over 8 MB is
// refused before anything is reserved for it, since no picture of a mirrored screen
// comes near it and a hostile sender would otherwise make the receiver reserve 4 GB.

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <utility>

namespace airplay {

class AirMirrorReader
{
public:
    static constexpr qsizetype kHeaderSize = 128;
    static constexpr uint32_t kMaxPayloadSize = 8u << 20;
    enum PayloadType { Picture = 0, CodecData = 1 };

    struct Packet {
        int type = 0;
        QByteArray payload;
    };

    void append(const QByteArray& bytes);
    // The next whole packet, or none while bytes are missing or after a refusal.
    std::optional<Packet> takePacket();
    bool refused() const { return m_refused; }

    // The SPS and PPS of a codec-data payload; none when a length it declares runs
    // past the payload or is zero.
    static std::optional<std::pair<QByteArray, QByteArray>> parameterSets(const QByteArray& payload);

private:
    QByteArray m_buffer;
    bool m_refused = false;
};

} // namespace airplay
