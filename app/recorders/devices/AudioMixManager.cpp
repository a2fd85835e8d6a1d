/*
 * Collects sound segments on a frame timeline and exports their mix. The addAudioTrackWithFile()
 * calls turn seconds into frames and probe each file; exportWithBlock() copies the segment list
 * and runs the static mixInto() on a background queue. There each readable segment gets a Cursor
 * holding its reader and position, and all cursors add into one float chunk at a time, which is
 * clamped and passed to the writer. The finished file is renamed into place, and the callback is
 * posted to the main queue, where m_exporting is cleared.
 */
#include "recorders/devices/AudioMixManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kLogCategory = "AudioMixManager";
constexpr int64_t kChunkFrames = 4096;

media::AssetReaderSettings soundOnly()
{
    // Both the probe when a segment is added and the export use these settings. Cursor::mixInto()
    // relies on the rate and channel count, since it reads the data as interleaved samples and
    // does no converting of its own.
    media::AssetReaderSettings settings;
    settings.video = false;
    settings.audioSampleRate = AudioMixManager::kSampleRate;
    settings.audioChannels = AudioMixManager::kChannels;
    return settings;
}

bool readable(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

// One segment being read while the timeline is mixed, chunk by chunk.
struct Cursor {
    // Points into the segment list given to the export, which must outlive the cursor.
    const AudioMixManager::Segment* segment = nullptr;
    std::unique_ptr<media::AssetReader> reader;
    // May outlast a chunk: what one chunk does not use is kept here, with pendingAt as the byte
    // offset of the next unread sample.
    QByteArray pending;  // decoded s16 not yet mixed
    qsizetype pendingAt = 0;
    int64_t mixed = 0;   // frames of this segment mixed so far
    bool ended = false;

    // A negative maxFrames means no limit, so the reader running dry is then what ends the
    // segment.
    int64_t limit() const { return segment->maxFrames < 0 ? INT64_MAX : segment->maxFrames; }

    // Adds the segment's frames that fall in [from, from + count) of the timeline to `out`.
    void mixInto(std::vector<float>& out, int64_t from, int64_t count)
    {
        // Where the next unmixed frame belongs on the timeline. A segment that starts after this
        // chunk returns without being marked ended, so the export goes on until its turn comes.
        const int64_t start = segment->startFrame + mixed;
        if (ended || start >= from + count)
            return;
        // Offset inside the chunk. A segment starting at frame 5000 is skipped in the chunk from
        // 0; in the chunk from 4096 it begins at 904 and mixes 3192 frames. Its next frame is then
        // 8192, so the following chunk begins at 0.
        int64_t at = std::max<int64_t>(0, start - from);
        while (at < count && !ended) {
            if (mixed >= limit()) {
                ended = true;
                break;
            }
            // An empty decoded buffer also passes through here again, and the next one is fetched.
            if (pendingAt >= pending.size()) {
                media::SampleBufferPtr sample = reader ? reader->copyNextAudioSample() : nullptr;
                if (!sample) {
                    ended = true;
                    break;
                }
                pending = sample->audioData;
                pendingAt = 0;
                continue;
            }
            const auto* s = reinterpret_cast<const int16_t*>(pending.constData() + pendingAt);
            const int64_t available = (pending.size() - pendingAt) / qsizetype(sizeof(int16_t) * AudioMixManager::kChannels);
            // The smallest of what is decoded, what room the chunk has left and what the segment
            // may still play, so neither buffer is overrun and the given length is never exceeded.
            const int64_t n = std::min({available, count - at, limit() - mixed});
            // Added, not assigned, so overlapping segments sum. Dividing by 32768 maps the 16-bit
            // range to -1 up to just below 1.
            for (int64_t i = 0; i < n * AudioMixManager::kChannels; ++i)
                out[size_t(at * AudioMixManager::kChannels + i)] += float(s[i]) / 32768.0f;
            pendingAt += qsizetype(n * AudioMixManager::kChannels * qsizetype(sizeof(int16_t)));
            at += n;
            mixed += n;
            // Fewer bytes than one whole frame are left. They are dropped, as the loop would
            // otherwise go round without advancing.
            if (available == 0)
                pendingAt = pending.size();
        }
    }

    // One past the last frame mixed. It is the segment's true end only once ended is set.
    int64_t endFrame() const { return segment->startFrame + mixed; }
};

} // namespace

std::shared_ptr<AudioMixManager> AudioMixManager::initWithAudioPath(const QString& audioPath)
{
    return std::make_shared<AudioMixManager>(audioPath);
}

AudioMixManager::AudioMixManager(const QString& audioPath) : m_audioPath(audioPath) {}

int64_t AudioMixManager::timeValue(double seconds)
{
    // Converting NaN, infinity or any value out of range to an integer is undefined in C++, so
    // what is not finite becomes 0.
    if (!std::isfinite(seconds))
        return 0;
    // The cast drops the fraction: 1.23456 s gives 12345, which frameForTimeValue() turns into
    // 54441.45 and rounds to frame 54441.
    return int64_t(seconds * kTimescale);
}

int64_t AudioMixManager::frameForTimeValue(int64_t value)
{
    return int64_t(std::llround(double(value) * kSampleRate / kTimescale));
}

void AudioMixManager::addAudioTrackWithFile(const QString& path, double startTime, double duration)
{
    Segment segment;
    segment.path = path;
    // A negative start is moved to 0, and a negative duration below becomes 0 frames, which plays
    // nothing and does not mean the whole file.
    segment.startFrame = std::max<int64_t>(0, frameForTimeValue(timeValue(startTime)));
    segment.maxFrames = std::max<int64_t>(0, frameForTimeValue(timeValue(duration)));
    // The reader opened here is only a probe and is dropped at once; the export opens the file
    // again.
    if (!readable(path) || !media::AssetReader::open(path, soundOnly())) {
        // The segment's time stays silent: the ones after it keep their places.
        ++m_missingSegments;
        segment.missing = true;
        foundation::log(kLogCategory,
                        QStringLiteral("Sound segment missing or unreadable, left silent: \"%1\" at %2 s for %3 s")
                            .arg(path)
                            .arg(startTime)
                            .arg(duration),
                        foundation::LogLevel::Error);
    }
    // A missing segment is stored too, so that its length still counts towards the end of the
    // result.
    m_segments.push_back(segment);
}

void AudioMixManager::addAudioTrackWithFile(const QString& path, double startTime)
{
    if (!readable(path) || !media::AssetReader::open(path, soundOnly())) {
        ++m_missingSegments;
        foundation::log(kLogCategory, QStringLiteral("Sound segment missing or unreadable, skipped: \"%1\"").arg(path),
                        foundation::LogLevel::Error);
        // With no length given there is no span to keep silent, so the segment is not stored at
        // all.
        return;
    }
    Segment segment;
    segment.path = path;
    // maxFrames keeps its default of -1, so the file plays to its end.
    segment.startFrame = std::max<int64_t>(0, frameForTimeValue(timeValue(startTime)));
    m_segments.push_back(segment);
}

QString AudioMixManager::mixInto(const std::vector<Segment>& segments, const QString& path)
{
    std::vector<Cursor> cursors;
    int64_t end = 0;
    for (const Segment& segment : segments) {
        if (segment.missing) {
            // Missing segments get no cursor; they only push the end out. One at frame 44100
            // lasting 22050 frames makes the result at least 66150 frames long.
            end = std::max(end, segment.startFrame + std::max<int64_t>(0, segment.maxFrames));
            continue;
        }
        Cursor cursor;
        cursor.segment = &segment;
        cursor.reader = media::AssetReader::open(segment.path, soundOnly());
        // A file that was readable when added but is not now fails the whole export; it is not
        // replaced by silence.
        if (!cursor.reader)
            return QStringLiteral("The sound segment \"%1\" can no longer be read.").arg(segment.path);
        cursors.push_back(std::move(cursor));
    }
    // Missing segments alone still give a silent file, as long as their end lies after 0.
    if (cursors.empty() && end == 0)
        return QStringLiteral("There is no sound to export.");

    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    media::AudioSettings settings;
    settings.sampleRate = kSampleRate;
    settings.channels = kChannels;
    if (!writer->addAudioInput(settings) || !writer->startWriting()) {
        // The text is taken before cancelling, so nothing the cancel does can change what is
        // returned.
        const QString error = writer->errorText();
        writer->cancelWriting();
        return error;
    }
    std::vector<float> chunk(size_t(kChunkFrames * kChannels));
    for (int64_t from = 0;; from += kChunkFrames) {
        // The cursors add to what is there, so each round must begin from silence.
        std::fill(chunk.begin(), chunk.end(), 0.0f);
        bool pendingSegments = false;
        for (Cursor& cursor : cursors) {
            cursor.mixInto(chunk, from, kChunkFrames);
            // The end of a whole-file segment is known only after its reader runs dry, so the end
            // grows as cursors finish.
            if (cursor.ended)
                end = std::max(end, cursor.endFrame());
            else
                pendingSegments = true;
        }
        // While a segment is unfinished the chunk goes out whole, gaps included. Afterwards only
        // the rest does: with the end at 10000, the chunk from 8192 writes 1808 frames. It is 0
        // when the last segment stopped exactly on a chunk border.
        const int64_t frames = pendingSegments ? kChunkFrames : std::min(kChunkFrames, end - from);
        if (frames <= 0)
            break;
        // Overlapping segments can add up past full scale: 0.8 and 0.7 make 1.5, which is cut to
        // 1.
        for (float& v : chunk)
            v = std::clamp(v, -1.0f, 1.0f);
        if (!writer->appendAudioSamples(chunk.data(), int(frames), true, kSampleRate, kChannels)) {
            const QString error = writer->errorText();
            writer->cancelWriting();
            return error;
        }
        if (!pendingSegments && from + frames >= end)
            break;
    }
    if (!writer->finishWriting())
        return writer->errorText();
    return {};
}

void AudioMixManager::exportWithBlock(Block block)
{
    m_exporting = true;
    // The object must already be owned by a shared_ptr, as initWithAudioPath() arranges; otherwise
    // shared_from_this() throws.
    auto self = shared_from_this();
    // The segments as they are now: the export reads its own copy off the main thread.
    foundation::DispatchQueue::global()->async([self, segments = m_segments, block = std::move(block)] {
        const QString destination = QFileInfo(self->m_audioPath).absoluteFilePath();
        const QFileInfo target(destination);
        // The result is written under a hidden name beside it and moved into
        // place only when whole: a file at the path is never a partial one.
        const QString partial = target.dir().filePath(
            QStringLiteral(".%1.%2.partial.m4a")
                .arg(target.completeBaseName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
        QString error;
        if (!target.dir().exists() && !QDir().mkpath(target.absolutePath()))
            error = QStringLiteral("The folder \"%1\" cannot be made.").arg(target.absolutePath());
        if (error.isEmpty())
            error = mixInto(segments, partial);
        // On POSIX systems std::rename replaces an existing file in one step, whereas
        // QFile::rename refuses to overwrite.
        if (error.isEmpty() &&
            std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0)
            error = QStringLiteral("The sound cannot be moved to \"%1\".").arg(destination);
        if (!error.isEmpty()) {
            QFile::remove(partial);
            foundation::log(kLogCategory, QStringLiteral("Export failed: %1").arg(error), foundation::LogLevel::Error);
        }
        foundation::DispatchQueue::main()->async([self, block, error, destination] {
            // Cleared before the callback, so the callback sees isExporting() as false and can
            // start another export.
            self->m_exporting = false;
            if (block)
                block(error.isEmpty() ? destination : QString(), error);
        });
    });
}
