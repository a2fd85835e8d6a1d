#include "timeline/WaveformCache.h"

#include "Core/Audio/VEAudioSourceDecoder.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace timeline {

namespace {

// The decoder is read in blocks of this many frames.
constexpr int64_t kBlockFrames = 960;

struct Entry {
    bool loaded = false;
    std::shared_ptr<const WaveformPeaks> peaks;
    std::vector<std::function<void(std::shared_ptr<const WaveformPeaks>)>> waiting;
};

// By cache file, so a media file that changed is a new entry. Main thread only.
std::map<QString, Entry>& entries()
{
    static std::map<QString, Entry> map;
    return map;
}

// One builder and writer of a cache file at a time.
std::shared_ptr<std::mutex> lockFor(const QString& cachePath)
{
    static std::mutex guard;
    static std::map<QString, std::weak_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> hold(guard);
    auto& slot = locks[cachePath];
    auto lock = slot.lock();
    if (!lock) {
        lock = std::make_shared<std::mutex>();
        slot = lock;
    }
    return lock;
}

QString waveformCacheFolderIn(const QString& base)
{
    return QDir(base).filePath(QStringLiteral("Tavlo Editor/AudioPCMCache"));
}

} // namespace

float WaveformPeaks::peakIn(double start, double length) const
{
    const double first = std::floor(start * kValuesPerSecond);
    const double last = std::ceil((start + length) * kValuesPerSecond);
    if (!std::isfinite(first) || !std::isfinite(last))
        return 0;
    const int64_t from = std::max<int64_t>(0, int64_t(first));
    const int64_t to = std::min<int64_t>(int64_t(values.size()), std::max(int64_t(last), from + 1));
    int16_t peak = 0;
    for (int64_t i = from; i < to; ++i)
        peak = std::max(peak, values[size_t(i)]);
    return float(peak) / 32768.0f;
}

QString WaveformCache::cacheFolder()
{
    const QString folder = waveformCacheFolderIn(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    QDir().mkpath(folder);
    return folder;
}

QString WaveformCache::audioCacheWithFilePath(const QString& path)
{
    if (path.isEmpty())
        return {};
    // One stat for the file's kind, size and time: the timeline asks for the
    // name of every clip's cache file at each scroll.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat status {};
    if (::stat(QFile::encodeName(absolute).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const qint64 modified = qint64(status.st_mtim.tv_sec) * 1000 + qint64(status.st_mtim.tv_nsec) / 1000000;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString memo = absolute + QLatin1Char('\n') + QString::number(qint64(status.st_size)) + QLatin1Char('\n') +
                         QString::number(modified) + QLatin1Char('\n') + base;
    static std::mutex guard;
    static QHash<QString, QString> names;
    {
        std::lock_guard<std::mutex> hold(guard);
        if (const auto it = names.constFind(memo); it != names.constEnd())
            return *it;
    }
    // The form of the values is part of the key: a file reduced by an older
    // rule (the first channel's positive samples) is reduced again.
    const QString identity = QStringLiteral("%1\n%2\n%3\nall-channels")
                                 .arg(absolute)
                                 .arg(qint64(status.st_size))
                                 .arg(modified);
    const QByteArray key = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QFileInfo file(absolute);
    // The media file's name first, so the folder stays readable.
    const QString name = QDir(waveformCacheFolderIn(base))
                             .filePath(QStringLiteral("%1_%2_%3.data")
                                           .arg(file.completeBaseName(), file.suffix(), QString::fromLatin1(key)));
    std::lock_guard<std::mutex> hold(guard);
    // Names of files since changed are never asked for again; a long session
    // edits few files.
    if (names.size() > 4096)
        names.clear();
    names.insert(memo, name);
    return name;
}

std::shared_ptr<const WaveformPeaks> WaveformCache::buildPeaks(const QString& path)
{
    const auto source = VESource::sourceWithFilePath(path);
    if (!source || !source->info() || !source->info()->isContainAudio())
        return nullptr;
    const int32_t rate = source->info()->audioSampleRate();
    const int32_t channels = source->info()->audioChannel();
    const double duration = source->originalDuration() > 0 ? source->originalDuration() : source->duration();
    if (rate <= 0 || channels <= 0 || !(duration > 0) || !std::isfinite(duration))
        return nullptr;
    auto decoder = VEAudioSourceDecoder::decoderForSource(source, channels, rate);
    if (!decoder)
        return nullptr;
    // Every read waits for its audio.
    decoder->setDecodeSmooth(false);
    if (!decoder->hasAudio())
        return nullptr;

    auto peaks = std::make_shared<WaveformPeaks>();
    const int64_t count = std::llround(duration * WaveformPeaks::kValuesPerSecond);
    const int64_t window = std::max<int64_t>(1, std::lround(double(rate) / WaveformPeaks::kValuesPerSecond));
    peaks->values.assign(size_t(std::max<int64_t>(0, count)), 0);
    // Only one block of samples is ever held: each is folded into its windows at once.
    std::vector<int16_t> block(size_t(kBlockFrames * channels));
    for (int64_t frame = 0; frame < count * window; frame += kBlockFrames) {
        std::fill(block.begin(), block.end(), int16_t(0));
        decoder->readShortSamples(block.data(), kBlockFrames);
        for (int64_t i = 0; i < kBlockFrames; ++i) {
            const int64_t k = (frame + i) / window;
            if (k >= count)
                break;
            // The loudest channel of the frame: sound only on the right, or
            // only in a 5.1 file's centre, still draws.
            int loudest = 0;
            for (int32_t c = 0; c < channels; ++c)
                loudest = std::max(loudest, std::abs(int(block[size_t(i * channels + c)])));
            int16_t& value = peaks->values[size_t(k)];
            value = std::max(value, int16_t(std::min(loudest, 32767)));
        }
    }
    return peaks;
}

std::shared_ptr<const WaveformPeaks> WaveformCache::readCacheFile(const QString& cachePath)
{
    QFile file(cachePath);
    if (cachePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 count = file.size() / qint64(sizeof(int16_t));
    if (count <= 0)
        return nullptr;
    auto peaks = std::make_shared<WaveformPeaks>();
    peaks->values.resize(size_t(count));
    const qint64 bytes = count * qint64(sizeof(int16_t));
    if (file.read(reinterpret_cast<char*>(peaks->values.data()), bytes) != bytes)
        return nullptr;
    return peaks;
}

std::shared_ptr<const WaveformPeaks> WaveformCache::readPeaks(const QString& path)
{
    const QString cachePath = audioCacheWithFilePath(path);
    if (cachePath.isEmpty())
        return nullptr;
    const auto lock = lockFor(cachePath);
    std::lock_guard<std::mutex> hold(*lock);
    if (auto cached = readCacheFile(cachePath))
        return cached;
    auto peaks = buildPeaks(path);
    if (peaks && !peaks->values.empty()) {
        // The folder is made here, where a file is written, not where a name is asked for.
        QDir().mkpath(QFileInfo(cachePath).absolutePath());
        const QByteArray data(reinterpret_cast<const char*>(peaks->values.data()),
                              qsizetype(peaks->values.size() * sizeof(int16_t)));
        // A cache that cannot be written is built again next time; the peaks still show.
        foundation::writeFileAtomically(cachePath, data);
    }
    return peaks;
}

std::shared_ptr<const WaveformPeaks> WaveformCache::peaksFor(const QString& path)
{
    auto found = entries().find(audioCacheWithFilePath(path));
    return found == entries().end() ? nullptr : found->second.peaks;
}

void WaveformCache::request(const QString& path, std::function<void(std::shared_ptr<const WaveformPeaks>)> done)
{
    const QString cachePath = audioCacheWithFilePath(path);
    if (cachePath.isEmpty()) {
        foundation::DispatchQueue::main()->async([done] { done(nullptr); });
        return;
    }
    Entry& entry = entries()[cachePath];
    if (entry.loaded) {
        foundation::DispatchQueue::main()->async([peaks = entry.peaks, done] { done(peaks); });
        return;
    }
    entry.waiting.push_back(std::move(done));
    if (entry.waiting.size() > 1)
        return;
    foundation::DispatchQueue::global()->async([path, cachePath] {
        auto peaks = readPeaks(path);
        foundation::DispatchQueue::main()->async([cachePath, peaks] {
            Entry& ready = entries()[cachePath];
            ready.loaded = true;
            ready.peaks = peaks;
            const auto waiting = std::move(ready.waiting);
            ready.waiting.clear();
            for (const auto& callback : waiting)
                callback(peaks);
        });
    });
}

} // namespace timeline
