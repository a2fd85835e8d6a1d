#include "Core/Export/VEAssetWrite.h"

#include "Core/Export/VevuAssetEncoder.h"
#include "Core/Project/VEVideoGeneral.h"

#include "platform/media/AudioResampler.h"
#include "platform/media/AssetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString temporaryFolder()
{
    return media::privateTemporaryFolder(QStringLiteral("QuickConvertTempFile"));
}

} // namespace

VEAssetWrite::VEAssetWrite() = default;

VEAssetWrite::~VEAssetWrite()
{
    if (m_writter && m_writter->status() == media::AssetWriter::Status::Writing)
        cancel();
    removeTemporaryFiles();
}

bool VEAssetWrite::isSupportWithFormat(const QString& extension, const QString& videoCodec, const QString& audioCodec)
{
    return VevuAssetEncoder::isSupportWithFormat(extension, videoCodec, audioCodec);
}

bool VEAssetWrite::exportWithPath(const QString& path, const QSizeF& outputSize, float fps, const QString& videoCodec,
                                  int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                                  const QString& channel)
{
    m_isHadAudioTrack = sampleRate == 44100;
    m_sampleRate = sampleRate;
    m_exportPath = path;
    const QString extension = QFileInfo(path).suffix();
    if (!m_isHadAudioTrack)
        m_tempVideoPath = media::makePrivateTemporaryFile(temporaryFolder(), extension);
    const QString audioExtension = audioCodec == "Linear PCM" ? QStringLiteral("wav") : audioCodec.toLower();
    m_tempAudioPath = media::makePrivateTemporaryFile(temporaryFolder(), audioExtension);
    m_audioWriter = std::make_unique<AudioWriter>();
    m_audioWriter->exportAudioWithOutputPath(m_tempAudioPath, audioCodec, sampleRate, channel, audioBitRate);
    m_audioFrameSize = m_audioWriter->frameSize();

    if (!videoCodec.isEmpty()) {
        if (!VEVideoGeneral::isNormalSize(outputSize))
            return false;
        m_fileType = extension == "mov" ? media::FileType::QuickTimeMovie
                     : extension == "m4v" ? media::FileType::AppleM4V
                                          : media::FileType::MPEG4;
    }
    m_partialPath = m_isHadAudioTrack ? media::makeHiddenSiblingFile(path) : m_tempVideoPath;
    if (m_partialPath.isEmpty())
        return false;
    m_writter = media::AssetWriter::create(m_partialPath, m_fileType);
    if (!videoCodec.isEmpty()) {
        media::VideoSettings settings;
        settings.codec = VevuAssetEncoder::fetchVideoCodecWithVideoCodec(videoCodec);
        settings.width = int(std::lround(outputSize.width()));
        settings.height = int(std::lround(outputSize.height()));
        settings.frameRate = fps > 0 ? fps : 25;
        if (settings.codec == media::VideoCodecType::H264) {
            settings.averageBitRate = int64_t(videoBitRate) * 1000;
            settings.maxKeyFrameInterval = m_keyFrameInterval > 0 ? int(m_keyFrameInterval) : int(std::lround(settings.frameRate));
        }
        m_writter->addVideoInput(settings);
    }
    if (m_isHadAudioTrack) {
        media::AudioSettings settings;
        settings.format = audioCodec == "MP3"          ? media::AudioFormat::MP3
                          : audioCodec == "Linear PCM" ? media::AudioFormat::LinearPCM
                          : audioCodec == "AMR"        ? media::AudioFormat::AMR
                          : audioCodec == "AC3"        ? media::AudioFormat::AC3
                                                       : media::AudioFormat::AAC;
        settings.sampleRate = sampleRate;
        settings.channels = media::channelCountForLayoutName(channel.toStdString());
        settings.bitRate = int64_t(audioBitRate) * 1000;
        m_writter->addAudioInput(settings);
    }
    if (!m_writter->startWriting()) {
        m_error = m_writter->errorText();
        return false;
    }
    return true;
}

void VEAssetWrite::addVideoFrame(const media::PixelBufferPtr& buffer, float seconds)
{
    if (!buffer || !m_writter || buffer->width() <= 10 || buffer->height() <= 10)
        return;
    const double at = double(int64_t(seconds * 2147483648.0f)) / 2147483647.0;
    if (!m_writter->appendPixelBuffer(buffer, at) && m_error.isEmpty())
        m_error = m_writter->errorText();
}

void VEAssetWrite::addAuioData(const int16_t* samples, int length, float seconds)
{
    if (!samples || length <= 0)
        return;
    if (m_isHadAudioTrack) {
        if (m_writter && !m_writter->appendAudioSamples(samples, length, false, m_sampleRate, 1) && m_error.isEmpty())
            m_error = m_writter->errorText();
    } else if (m_audioWriter) {
        m_audioWriter->addAuioData(samples, length, seconds);
    }
}

void VEAssetWrite::finishedWithCompletionHandler(const std::function<void(const QString& error)>& handler)
{
    QString error = m_error;
    if (error.isEmpty() && (!m_writter || !m_writter->finishWriting()))
        error = m_writter ? m_writter->errorText() : QStringLiteral("no writer");
    const QString audioError = m_audioWriter ? m_audioWriter->endWrite() : QString();
    if (error.isEmpty()) {
        if (m_isHadAudioTrack) {
            if (!media::moveIntoPlace(m_partialPath, m_exportPath))
                error = QStringLiteral("the file cannot be put in place");
        } else {
            if (!audioError.isEmpty())
                error = audioError;
            const QString partial = error.isEmpty() ? media::makeHiddenSiblingFile(m_exportPath) : QString();
            if (error.isEmpty() && partial.isEmpty())
                error = QStringLiteral("the file cannot be made");
            if (error.isEmpty())
                error = media::joinTracks(m_tempVideoPath, m_tempAudioPath, partial, m_fileType);
            if (error.isEmpty() && !media::moveIntoPlace(partial, m_exportPath))
                error = QStringLiteral("the file cannot be put in place");
            if (!error.isEmpty())
                media::discardPartialFile(partial);
        }
    }
    if (m_isHadAudioTrack && !error.isEmpty())
        media::discardPartialFile(m_partialPath);
    removeTemporaryFiles();
    if (handler)
        handler(error);
}

void VEAssetWrite::cancel()
{
    if (m_writter)
        m_writter->cancelWriting();
    if (m_audioWriter)
        m_audioWriter->cancel();
    if (m_isHadAudioTrack)
        media::discardPartialFile(m_partialPath);
    removeTemporaryFiles();
}

void VEAssetWrite::removeTemporaryFiles()
{
    for (const QString& path : {m_tempVideoPath, m_tempAudioPath})
        if (!path.isEmpty())
            QFile::remove(path);
}
