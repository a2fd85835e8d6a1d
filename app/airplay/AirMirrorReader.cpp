#include "airplay/AirMirrorReader.h"

namespace airplay {

namespace {

uint32_t littleEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

qsizetype bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return qsizetype(uint8_t(bytes.at(at))) << 8 | qsizetype(uint8_t(bytes.at(at + 1)));
}

} // namespace

void AirMirrorReader::append(const QByteArray& bytes)
{
    if (!m_refused)
        m_buffer.append(bytes);
}

std::optional<AirMirrorReader::Packet> AirMirrorReader::takePacket()
{
    if (m_refused || m_buffer.size() < kHeaderSize)
        return std::nullopt;
    const uint32_t length = littleEndian32(m_buffer.constData());
    if (length > kMaxPayloadSize) {
        m_refused = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (m_buffer.size() - kHeaderSize < qsizetype(length))
        return std::nullopt;
    Packet packet;
    packet.type = int(int8_t(m_buffer.at(4)));
    packet.payload = m_buffer.mid(kHeaderSize, qsizetype(length));
    m_buffer.remove(0, kHeaderSize + qsizetype(length));
    return packet;
}

std::optional<std::pair<QByteArray, QByteArray>> AirMirrorReader::parameterSets(const QByteArray& payload)
{
    // Version, profile, compatibility, level, length size and count, then the SPS's
    // length and bytes, the PPS count, the PPS's length and bytes.
    if (payload.size() < 8)
        return std::nullopt;
    const qsizetype spsLength = bigEndian16(payload, 6);
    if (spsLength == 0 || payload.size() < 8 + spsLength + 3)
        return std::nullopt;
    const qsizetype ppsLength = bigEndian16(payload, 9 + spsLength);
    if (ppsLength == 0 || payload.size() < 11 + spsLength + ppsLength)
        return std::nullopt;
    return std::make_pair(payload.mid(8, spsLength), payload.mid(11 + spsLength, ppsLength));
}

} // namespace airplay
