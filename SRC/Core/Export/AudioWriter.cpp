/*
 * Passes mono 16-bit blocks to a codec session that lives as long as the writer, with `m_open`
 * deciding whether a block or the finish still reaches it.
 */
#include "Core/Export/AudioWriter.h"

#include <QFile>

AudioWriter::AudioWriter() : m_encoder(std::make_unique<VECodecSession>())
{
    codec_session_construct(m_encoder.get());
}

AudioWriter::~AudioWriter()
{
    codec_session_close(m_encoder.get());
}

bool AudioWriter::exportAudioWithOutputPath(const QString& path, const QString& audioCodec, int sampleRate,
                                            const QString& channel, int bitRate)
{
    m_sampleRate = sampleRate;
    // Named arrays keep the converted bytes alive while the call uses their pointers.
    const QByteArray local = QFile::encodeName(path);
    const QByteArray codec = audioCodec.toUtf8();
    const QByteArray layout = channel.toUtf8();
    m_open = codec_session_open_output(m_encoder.get(), local.constData(), nullptr, 0, codec.constData(), sampleRate,
                                       0, 0, 0, layout.constData(), bitRate, nullptr, nullptr);
    m_frameSize = m_open ? m_encoder->audioFrameSize : 0;
    return m_open;
}

bool AudioWriter::addAuioData(const int16_t* samples, int length, float time)
{
    if (!m_open)
        return false;
    AVFrameData record;
    record.data = reinterpret_cast<uint8_t*>(const_cast<int16_t*>(samples));
    record.sampleCount = length;
    record.time = time;
    return codec_session_encode_audio(m_encoder.get(), &record, 1, m_sampleRate, 1, length, time);
}

QString AudioWriter::endWrite()
{
    if (!m_open)
        return QString::fromStdString(codec_session_error(m_encoder.get()));
    // Cleared before finishing, so a second call only reports the session's error and does not
    // finish the file again.
    m_open = false;
    return QString::fromStdString(codec_session_finish(m_encoder.get()));
}

void AudioWriter::cancel()
{
    // The stop request goes out before the close; with `m_open` cleared, later blocks are refused.
    codec_session_request_stop(m_encoder.get());
    codec_session_close(m_encoder.get());
    m_open = false;
}
