#include "airplay/AirMirrorPackets.h"

#include "platform/foundation/Log.h"

namespace airplay {

namespace {

const char* const kMirrorPacketsLog = "airplay";

} // namespace

AirMirrorPackets::AirMirrorPackets(Sink sink) : m_sink(std::move(sink))
{
    m_decoder.setNewFrameAvailable([this](const media::PixelBufferPtr& picture) {
        if (picture && m_sink.picture)
            m_sink.picture(picture);
    });
}

bool AirMirrorPackets::append(const QByteArray& bytes)
{
    m_reader.append(bytes);
    while (auto packet = m_reader.takePacket())
        handle(*packet);
    return !m_reader.refused();
}

void AirMirrorPackets::restart()
{
    m_reader = AirMirrorReader();
}

void AirMirrorPackets::finish()
{
    m_decoder.clean();
}

void AirMirrorPackets::handle(AirMirrorReader::Packet& packet)
{
    if (packet.type == AirMirrorReader::Picture) {
        // Decrypted in place: the payload's bytes are this packet's own.
        auto* bytes = reinterpret_cast<uint8_t*>(packet.payload.data());
        if (!m_sink.decrypt || !m_sink.decrypt(bytes, size_t(packet.payload.size())))
            return;
        if (m_sink.packet)
            m_sink.packet(packet.payload, packet.type);
        m_decoder.decodeFrame(bytes, packet.payload.size());
    } else if (packet.type == AirMirrorReader::CodecData) {
        if (m_sink.packet)
            m_sink.packet(packet.payload, packet.type);
        const auto sets = AirMirrorReader::parameterSets(packet.payload);
        if (!sets) {
            foundation::log(kMirrorPacketsLog, QStringLiteral("codec packet ignored: its parameter sets run past its end"));
            return;
        }
        m_decoder.setupWithSPS(sets->first, sets->second);
    } else if (m_sink.packet) {
        m_sink.packet(packet.payload, packet.type);
    }
}

} // namespace airplay
