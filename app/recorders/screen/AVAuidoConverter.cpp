/*
 * Converts a sound file into the format that the destination's extension names, or copies it when
 * both extensions match. Either way the result is built in a partial file beside the destination
 * and moved into place only once complete, so a failure leaves no half-written destination. Errors
 * travel as text, where an empty string means success. The work itself runs on the calling thread
 * and blocks it.
 */
#include "recorders/screen/AVAuidoConverter.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// Takes the extension without its dot and in either case. An unknown or empty one gives M4A.
media::FileType AVAuidoConverter::fileTypeForAudioExtention(const QString& extension)
{
    const QString upper = extension.toUpper();
    if (upper == QLatin1String("MP3"))
        return media::FileType::MPEGLayer3;
    if (upper == QLatin1String("WAV"))
        return media::FileType::WAVE;
    if (upper == QLatin1String("AMR"))
        return media::FileType::AMR;
    if (upper == QLatin1String("CAF"))
        return media::FileType::CoreAudioFormat;
    return media::FileType::AppleM4A;
}

media::AudioSettings AVAuidoConverter::settingsForFileType(media::FileType type)
{
    media::AudioSettings settings;
    settings.sampleRate = 44100;
    settings.channels = 2;
    switch (type) {
    case media::FileType::MPEGLayer3: settings.format = media::AudioFormat::MP3; break;
    case media::FileType::WAVE:
    case media::FileType::CoreAudioFormat: settings.format = media::AudioFormat::LinearPCM; break;
    case media::FileType::AMR:
        // The narrow-band coder takes nothing but 8 kHz mono.
        settings.format = media::AudioFormat::AMR;
        settings.sampleRate = 8000;
        settings.channels = 1;
        settings.bitRate = 12200;
        break;
    default:
        // An M4A holds AAC; linear PCM has no place in it.
        settings.format = media::AudioFormat::AAC;
        break;
    }
    return settings;
}

// Creates an empty file with a unique name and returns its path, or an empty string when the
// folder does not take it. For "song.m4a" the pattern is ".song-XXXXXX.m4a". Staying in the
// destination's folder lets the final move be a rename within one file system.
QString AVAuidoConverter::partialFileFor(const QString& destination)
{
    const QFileInfo info(destination);
    QTemporaryFile file(
        info.dir().filePath(QStringLiteral(".%1-XXXXXX.%2").arg(info.completeBaseName(), info.suffix())));
    // Otherwise the file would be deleted as this object goes at the return.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

QString AVAuidoConverter::finishPartialFile(const QString& partial, const QString& destination, const QString& error)
{
    // The move is tried only when no error came in. After an error or a failed move the partial
    // file is discarded, and an error that came in wins over the general text.
    if (error.isEmpty() && media::moveIntoPlace(partial, destination))
        return {};
    media::discardPartialFile(partial);
    return error.isEmpty() ? QStringLiteral("%1 cannot be written").arg(nameOf(destination)) : error;
}

QString AVAuidoConverter::copyFile(const QString& source, const QString& destination)
{
    const QString partial = partialFileFor(destination);
    if (partial.isEmpty())
        return QStringLiteral("%1 cannot be written").arg(nameOf(destination));
    QFile::remove(partial); // QFile::copy does not write over a file
    return finishPartialFile(partial, destination,
                             QFile::copy(source, partial) ? QString()
                                                          : QStringLiteral("%1 cannot be copied").arg(nameOf(source)));
}

QString AVAuidoConverter::writeAudio(const QString& source, const QString& destination, media::FileType type,
                                     const media::AudioSettings& settings)
{
    media::AssetReaderSettings read;
    read.video = false;
    // The reader is asked for the rate and channel count the writer will encode, such as 8000 Hz
    // mono for AMR.
    read.audioSampleRate = settings.sampleRate;
    read.audioChannels = settings.channels;
    const auto reader = media::AssetReader::open(source, read);
    // Checked before the partial file is made, so a source without sound leaves nothing to clean
    // up.
    if (!reader || !reader->hasAudioTrack())
        return QStringLiteral("%1 holds no sound").arg(nameOf(source));
    const QString partial = partialFileFor(destination);
    if (partial.isEmpty())
        return QStringLiteral("%1 cannot be written").arg(nameOf(destination));
    const auto writer = media::AssetWriter::create(partial, type);
    if (!writer->addAudioInput(settings) || !writer->startWriting()) {
        // Taken before the cancel, so the text describes the step that failed.
        const QString error = writer->errorText();
        writer->cancelWriting();
        media::discardPartialFile(partial);
        return error.isEmpty() ? QStringLiteral("%1 cannot be written").arg(nameOf(destination)) : error;
    }
    while (const media::SampleBufferPtr sample = reader->copyNextAudioSample()) {
        // Samples are 16-bit, so 4096 bytes in 2 channels are 4096 / (2 * 2) = 1024 frames. A
        // channel count of 0 would divide by zero; it gives 0 frames, and the buffer is skipped.
        const int frames = sample->audioChannels > 0
                               ? int(sample->audioData.size() / qsizetype(sizeof(int16_t) * size_t(sample->audioChannels)))
                               : 0;
        if (frames > 0 && !writer->appendAudioSamples(sample->audioData.constData(), frames, false,
                                                      sample->audioSampleRate, sample->audioChannels)) {
            const QString error = writer->errorText();
            writer->cancelWriting();
            media::discardPartialFile(partial);
            return error;
        }
    }
    // `finishWriting` runs while the arguments are evaluated, so the file is finished before it is
    // moved.
    return finishPartialFile(partial, destination, writer->finishWriting() ? QString() : writer->errorText());
}

void AVAuidoConverter::convertAudio(const QString& source, const QString& destination, Complention complention)
{
    // Only the names are compared, not the contents: "a.MP3" to "b.mp3" is a plain copy without
    // encoding again. On this path the handler is called directly, before the function returns.
    if (QFileInfo(source).suffix().toUpper() == QFileInfo(destination).suffix().toUpper()) {
        const QString error = copyFile(source, destination);
        if (complention)
            complention(destination, error);
        return;
    }
    const media::FileType type = fileTypeForAudioExtention(QFileInfo(destination).suffix());
    const QString error = writeAudio(source, destination, type, settingsForFileType(type));
    // The handler is posted to the application object instead of being called here. It captures
    // copies, because the referenced strings may be gone when it runs. It receives the destination
    // on failure too, so the error text has to be checked.
    if (complention)
        foundation::postTo(QCoreApplication::instance(),
                           [complention, destination, error] { complention(destination, error); });
}
