/*
 * Converts one file in one of two ways, chosen on the calling thread: an FFmpeg stream copy when
 * the source's video is close enough to the target, else a loop that decodes, mixes and writes
 * picture by picture. The support answer goes out first, then the work runs as a job on a serial
 * queue. Both ways report through reportProgress and end in complete, which lets a single ending
 * through. A declined conversion gets only its support answer, never a completion.
 */
#include "Core/Export/VEQuickSingleFileConvert.h"

#include "Core/Export/AVFrameData.h"
#include "Core/Export/AudioMerge.h"
#include "Core/Export/VEAssetDecode.h"
#include "Core/Export/VEAssetWrite.h"
#include "Core/Export/VEConvert.h"
#include "Core/Export/VEConvertManager.h"
#include "Core/Project/VESource.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

QVariantMap makeError(const QString& domain, const QString& message)
{
    return {{QStringLiteral("domain"), domain}, {QStringLiteral("code"), 0}, {QStringLiteral("message"), message}};
}

QVariantMap cancelError()
{
    return makeError(QStringLiteral("com.morvek.vadadire"), QStringLiteral("canle converted."));
}

} // namespace

std::shared_ptr<VEQuickSingleFileConvert> VEQuickSingleFileConvert::initWithInputPath(const QString& path)
{
    std::shared_ptr<VEQuickSingleFileConvert> convert(new VEQuickSingleFileConvert());
    convert->m_inputPath = path;
    return convert;
}

VEQuickSingleFileConvert::~VEQuickSingleFileConvert() = default;

QSizeF VEQuickSingleFileConvert::fitSize(const QSizeF& source, const QSizeF& requested)
{
    const float w0 = float(source.width()), h0 = float(source.height());
    const float w = float(requested.width()), h = float(requested.height());
    // The negated test also catches a NaN side. A 1920x1080 source asked for 1000x1000 has aspects
    // 1.78 and 1.0, so it goes on to be scaled.
    if (!(w0 > 0 && h0 > 0 && w > 0 && h > 0) || std::fabs(w0 / h0 - w / h) <= 0.01f)
        return requested;
    // The smaller factor keeps both sides inside the request: 1000/1920 = 0.521 wins over
    // 1000/1080 = 0.926 and gives 1000 by 562.5, whose height becomes 2 * rint(281.25) = 562.
    const float s = std::min(w / w0, h / h0);
    return QSizeF(std::rint(w0 * s), 2 * std::rint(h0 * s / 2));
}

bool VEQuickSingleFileConvert::canCopyVideo(const QVariantMap& info, const QString& videoCodec, const QSizeF& size,
                                            int64_t videoBitRate, float frameRate)
{
    const QSizeF source = info.value(EncodeInfoVideoSize).toSizeF();
    // The codec name must match exactly, while the measured numbers have some play: 29.97 passes
    // for 30 fps and 1088 lines for 1080, but a bit rate 100 or more away does not pass.
    return info.value(EncodeInfoVideoCodec).toString() == videoCodec &&
           std::fabs(source.width() - size.width()) < 10 && std::fabs(source.height() - size.height()) < 10 &&
           std::llabs(info.value(EncodeInfoVideoBitRate).toLongLong() - videoBitRate) < 100 &&
           std::fabs(info.value(EncodeInfoFrameRate).toDouble() - double(frameRate)) < 1;
}

bool VEQuickSingleFileConvert::canCopyAudio(const QVariantMap& info, const QString& audioCodec, int64_t sampleRate,
                                            int64_t audioBitRate, const QString& channel)
{
    // The probe reports the channel count as EncodeInfoNumberChannels.
    const int channels = info.contains(EncodeInfoChannels) ? info.value(EncodeInfoChannels).toInt()
                                                           : info.value(EncodeInfoNumberChannels).toInt();
    const QString layout = channels == 2 ? QStringLiteral("Stereo") : QStringLiteral("Mono");
    // The layout is compared as text, so a channel argument other than "Stereo" or "Mono" never
    // matches and the sound is re-encoded.
    return info.value(EncodeInfoAudioCodec).toString() == audioCodec &&
           std::llabs(info.value(EncodeInfoSample).toLongLong() - sampleRate) <= 99 &&
           std::llabs(info.value(EncodeInfoAudioBitRate).toLongLong() - audioBitRate) < 100 && layout == channel;
}

std::vector<int16_t> VEQuickSingleFileConvert::mergeAudioData(const AVFrameData* frames, int number)
{
    int length = 1024;
    for (int i = 0; i < number; ++i)
        length = std::max(length, frames[i].sampleCount);
    std::vector<int16_t> out(size_t(length), 0);
    if (number <= 0)
        return out;
    for (int j = 0; j < length; ++j) {
        // The divisor is the number of all blocks, also where a shorter one has ended: 1000 and
        // 500 give 750, and 1000 beside an ended block gives 500. A mean of 16-bit values fits 16
        // bits again, so the cast cannot wrap.
        int sum = 0;
        for (int i = 0; i < number; ++i)
            if (j < frames[i].sampleCount && frames[i].data)
                sum += reinterpret_cast<const int16_t*>(frames[i].data)[j];
        out[size_t(j)] = int16_t(sum / number);
    }
    return out;
}

void VEQuickSingleFileConvert::writeAudioData(AudioMerge& merge, int sampleRate, float maxDuration,
                                              VEAssetWrite& writer)
{
    (void)sampleRate;
    if (!(merge.location() <= double(maxDuration)))
        return;
    const VEAudioFrames frames = merge.fetchNextFrameAudioDatas();
    // The records only point into the samples of `frames`, which stays in scope until the block is
    // mixed. A frame without data adds nothing but still counts in the divisor.
    std::vector<AVFrameData> records(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        records[i].data = static_cast<uint8_t*>(frames[i]->data());
        records[i].sampleCount = frames[i]->data() ? frames[i]->dataLength() : 0;
        records[i].isOwnedElsewhere = true;
    }
    const std::vector<int16_t> block = mergeAudioData(records.data(), int(records.size()));
    writer.addAuioData(block.data(), int(block.size()), float(merge.location()));
}

void VEQuickSingleFileConvert::convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec,
                                                         const QSizeF& outputSize, float frameRate,
                                                         int64_t videoBitRate, const QString& audioCodec,
                                                         int64_t sampleRate, const QString& channel,
                                                         int64_t audioBitRate, ProgressHandler progress,
                                                         CompletionHandler completion, SupportHandler support)
{
    // Holds `support` by reference, so it may only be called before this method returns; the
    // queued jobs must not capture it.
    const auto answer = [&support](bool yes) {
        if (support)
            support(yes);
    };
    m_progressHandler = std::move(progress);
    m_completionHandler = std::move(completion);
    // The state of an earlier run is reset here, so a cancel set before this call does not stop
    // the new one.
    m_completed = false;
    m_isCancel = false;
    m_lastProgress = 0;
    if (!m_hasEncodeInfo) {
        m_inputPathEncodeInfo = VEConvert::initWithInputPath(m_inputPath, nullptr)->inputEncodeInfo();
        m_hasEncodeInfo = true;
    }
    const QVariantMap& info = m_inputPathEncodeInfo;
    if (info.value(EncodeInfoVideoCodec).toString().isEmpty() || info.value(EncodeInfoVideoAngle).toInt() > 0)
        return answer(false);
    const QSizeF size = fitSize(info.value(EncodeInfoVideoSize).toSizeF(), outputSize);

    auto self = shared_from_this();
    if (canCopyVideo(info, videoCodec, size, videoBitRate, frameRate)) {
        answer(true);
        m_queue = foundation::DispatchQueue::serial(QStringLiteral("quickly convered"));
        m_queue->async([self, outputPath, audioCodec, sampleRate, audioBitRate, channel] {
            self->runStreamCopy(outputPath, audioCodec, sampleRate, audioBitRate, channel);
        });
        return;
    }
    if (!VEAssetWrite::isSupportWithFormat(QFileInfo(outputPath).suffix(), videoCodec, audioCodec))
        return answer(false);
    // The writer is opened before the decoder because the decoder is given the writer's audio
    // frame size. From here on, each refusal cancels the writer before it answers.
    auto writer = std::make_shared<VEAssetWrite>();
    if (!writer->exportWithPath(outputPath, size, frameRate, videoCodec, int(videoBitRate), audioCodec,
                                int(audioBitRate), int(sampleRate), channel)) {
        writer->cancel();
        return answer(false);
    }
    // Without an audio side the merge's frames would last 0 s and its
    // location would never reach the end: such a target is declined.
    if (writer->audioFrameSize() <= 0) {
        writer->cancel();
        return answer(false);
    }
    auto decode = VEAssetDecode::initWithFilePath(m_inputPath, size, sampleRate, writer->audioFrameSize());
    if (!decode) {
        writer->cancel();
        return answer(false);
    }
    // Both are stored before the job is queued, because runDecodeAndWrite dereferences them
    // without a check.
    m_assetWrite = writer;
    m_decode = decode;
    answer(true);
    m_queue = foundation::DispatchQueue::serial(QStringLiteral("quickly convered"));
    m_queue->async([self, frameRate, sampleRate] { self->runDecodeAndWrite(frameRate, sampleRate); });
}

void VEQuickSingleFileConvert::reportProgress(float progress)
{
    // A NaN is dropped here too, as it compares false. Values above 0.99 go out as 0.99, because
    // 1.0 is left to complete() after a success.
    if (!m_progressHandler || m_completed || !(progress > m_lastProgress.load()))
        return;
    m_lastProgress = std::min(progress, 0.99f);
    m_progressHandler(m_lastProgress);
}

void VEQuickSingleFileConvert::complete(bool finished, const QVariantMap& error)
{
    if (m_completed.exchange(true))
        return;
    if (finished && m_progressHandler)
        m_progressHandler(1.0f);
    if (m_completionHandler)
        m_completionHandler(finished, error);
}

void VEQuickSingleFileConvert::runStreamCopy(const QString& outputPath, const QString& audioCodec, int64_t sampleRate,
                                             int64_t audioBitRate, const QString& channel)
{
    const bool copyAudio = canCopyAudio(m_inputPathEncodeInfo, audioCodec, sampleRate, audioBitRate, channel);
    m_command = FFMpegCommand::create();
    // This object owns the command, so the callbacks hold weak references instead of keeping their
    // owner alive. The queued job's reference ends with this method: the owner has to keep the
    // converter until the completion arrives, or the result is dropped.
    std::weak_ptr<VEQuickSingleFileConvert> weak = weak_from_this();
    // The audio codec is left empty when the sound is to be copied, and a range without a positive
    // duration is passed with the duration 0.
    m_command->speedConvertVideoWithInputPath(
        m_inputPath, outputPath, copyAudio ? QString() : audioCodec, int(sampleRate), int(audioBitRate), channel,
        FFMpegTimeRange::seconds(m_rangeStart, m_rangeDuration > 0 ? m_rangeDuration : 0),
        [weak](float p) {
            if (auto self = weak.lock())
                self->reportProgress(p);
        },
        [weak](const std::optional<FFMpegError>& error) {
            auto self = weak.lock();
            if (!self)
                return;
            QVariantMap map;
            if (error)
                map = {{QStringLiteral("domain"), error->domain},
                       {QStringLiteral("code"), error->code},
                       {QStringLiteral("message"), error->message}};
            self->complete(!error, map);
        });
}

void VEQuickSingleFileConvert::runDecodeAndWrite(float frameRate, int64_t sampleRate)
{
    VEAssetDecode& reader = *m_decode;
    VEAssetWrite& writer = *m_assetWrite;
    const float duration = reader.duration();
    const bool ranged = m_rangeDuration > 0;
    if (ranged) {
        reader.setTimeRange(m_rangeStart, m_rangeDuration);
        reader.setAudioLastPosition(float(m_rangeStart + m_rangeDuration));
    }
    // The loop below divides by this value, so it must not be 0; the fallback of 25 gives steps of
    // 0.04 s.
    const float fps = frameRate > 0 ? frameRate : 25;
    reader.setOutoutFPS(fps);
    reader.start();

    AudioMerge merge;
    merge.setFrameSize(writer.audioFrameSize());
    merge.setSampleRate(int(sampleRate));
    // The merge runs in output time, the sound's blocks carry file times:
    // frames are picked at the location plus the range's start, and the
    // sound ends where the range (or the file) ends in output time.
    merge.setCropTime(ranged ? m_rangeStart : 0);
    const float soundEnd = ranged ? float(m_rangeDuration) : duration;
    const QString track = merge.newTrackIdWithSource(std::make_shared<VESource>());

    const auto report = [this](float p) { reportProgress(p); };
    float t = 0;
    // Each round writes one picture and at most one block of sound. At 25 fps a round covers 40
    // ms, while for example 1024 samples at 48000 Hz last 21.3 ms, so the sound can fall behind
    // the picture; the second loop writes the rest.
    while (duration >= t) {
        if (m_isCancel) {
            writer.cancel();
            return complete(false, cancelError());
        }
        reader.setCurrentTime(t);
        bool finished = false;
        const auto frame = reader.readNextVideoDataAndIsFinished(&finished);
        writer.addVideoFrame(frame ? frame->pixelBuffer() : nullptr, t);
        merge.addAudioDatas(reader.readNextAudioWithMaxTime(2.0f / fps), track);
        writeAudioData(merge, int(sampleRate), soundEnd, writer);
        t += 1.0f / fps;
        report(std::min(t / duration, 1.0f) * 0.9f);
    }
    // Catches a cancel that came during the last round, which the test inside the loop no longer
    // sees.
    if (m_isCancel) {
        writer.cancel();
        return complete(false, cancelError());
    }
    // The sound still queued up to its end.
    const double from = merge.location();
    const float span = float(double(soundEnd) - from);
    // Each call fetches a block and so moves the location on; the test of the frame duration
    // prevents an endless loop when blocks last 0 s. `span` is above 0 whenever the body runs,
    // because the location then started below `soundEnd`.
    while (merge.location() < soundEnd && merge.frameDuration() > 0) {
        writeAudioData(merge, int(sampleRate), soundEnd, writer);
        report(0.9f + 0.09f * std::min(float(merge.location() - from) / span, 1.0f));
    }
    reader.stop();
    // The reference held by the handler keeps this object, and with it the writer, alive until the
    // file is closed.
    auto self = shared_from_this();
    writer.finishedWithCompletionHandler([self](const QString& error) {
        if (error.isEmpty())
            self->complete(true, {});
        else
            self->complete(false, makeError(QStringLiteral("VadadIRE"), error));
    });
}
