#include "Core/Player/VEThumbFileReader.h"

#include "Core/Player/VEImageCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Player.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTransform>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace {

// Pictures read from the disk cache in one step: reading is quick, and the
// step after looks at the requests again.
constexpr int kDiskReadsPerStep = 8;

QString timeKey(double mediaTime)
{
    return QString::asprintf("%.1f", mediaTime);
}

// Steps queued on the worker, of every reader.
std::atomic<int> g_queuedSteps{0};
// Set as the application object goes: the steps still queued then do
// nothing, since the image writers and decoders they would use end with Qt.
std::atomic<bool> g_closing{false};

} // namespace

// Its first block lowers the worker's priority; threads it starts afterwards
// (the decoder's) inherit it.
const std::shared_ptr<foundation::DispatchQueue>& VEThumbFileReader::workerQueue()
{
    static const std::shared_ptr<foundation::DispatchQueue> queue = [] {
        auto made = foundation::DispatchQueue::serial(QStringLiteral("thumbnailReader"));
        made->async([] { setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19); });
        // Left running, the queue would go on writing thumbnails while the
        // exit handlers take Qt's image plugins away: the step running is
        // waited for and those queued after it are let go.
        qAddPostRoutine([] {
            g_closing = true;
            workerQueue()->sync([] {});
        });
        return made;
    }();
    return queue;
}

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, std::weak_ptr<VEThumbFileReader>>& registry()
{
    static std::map<QString, std::weak_ptr<VEThumbFileReader>> readers;
    return readers;
}

} // namespace

struct VEThumbFileReader::Wanted {
    const void* client = nullptr;
    Delivery delivery;
    QSize pixelSize;
    uint64_t generation = 0;
};

std::shared_ptr<VEThumbFileReader> VEThumbFileReader::readerFor(const QString& path, const QString& fileKey)
{
    std::lock_guard lock(registryMutex());
    auto& readers = registry();
    if (auto found = readers[fileKey].lock())
        return found;
    std::shared_ptr<VEThumbFileReader> made(new VEThumbFileReader(path, fileKey));
    readers[fileKey] = made;
    // Readers let go leave their names behind; they are swept as new ones come.
    for (auto it = readers.begin(); it != readers.end();)
        it = it->second.expired() ? readers.erase(it) : std::next(it);
    return made;
}

VEThumbFileReader::VEThumbFileReader(QString path, QString fileKey)
    : m_path(std::move(path)), m_fileKey(std::move(fileKey))
{
}

VEThumbFileReader::~VEThumbFileReader() = default;

QString VEThumbFileReader::fileNameForKey(const QString& key) const
{
    return QStringLiteral("/Thumbs/%1/%2.jpg").arg(m_fileKey, key);
}

bool VEThumbFileReader::hasPictureOnDisk(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_onDisk.contains(key);
}

void VEThumbFileReader::request(const void* client, const QList<double>& mediaTimes, const QSize& pixelSize,
                                Delivery delivery)
{
    std::lock_guard lock(m_mutex);
    Request& asked = m_requests[client];
    asked.wanted.clear();
    for (double t : mediaTimes) {
        const QString key = timeKey(t);
        // A time the file gave no picture for is not decoded again at every refresh.
        if (!m_failed.contains(key))
            asked.wanted.insert(key, t);
    }
    asked.pixelSize = pixelSize;
    asked.delivery = std::move(delivery);
    asked.generation = ++m_generations;
    if (asked.wanted.isEmpty() || pixelSize.isEmpty()) {
        m_requests.erase(client);
        return;
    }
    scheduleStepLocked();
}

void VEThumbFileReader::cancel(const void* client)
{
    std::lock_guard lock(m_mutex);
    m_requests.erase(client);
}

int VEThumbFileReader::decodedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_decoded;
}

int VEThumbFileReader::pendingCount(const void* client) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_requests.find(client);
    return found == m_requests.end() ? 0 : int(found->second.wanted.size());
}

void VEThumbFileReader::afterPendingWork(std::function<void()> done)
{
    // Behind the steps queued now; steps queue their followers, so it waits on behind them.
    workerQueue()->async([done = std::move(done)]() mutable {
        if (g_queuedSteps.load() > 0)
            afterPendingWork(std::move(done));
        else
            foundation::DispatchQueue::main()->async(std::move(done));
    });
}

void VEThumbFileReader::scheduleStepLocked()
{
    if (m_stepQueued)
        return;
    m_stepQueued = true;
    ++g_queuedSteps;
    // The queued step keeps the reader until it has run.
    workerQueue()->async([self = shared_from_this()] {
        self->step();
        --g_queuedSteps;
    });
}

void VEThumbFileReader::listDiskCache()
{
    m_listed = true;
    const QString folder = VEImageCache::imagePathWithAppendName(QStringLiteral("Thumbs/") + m_fileKey);
    if (folder.isEmpty())
        return;
    QSet<QString> found;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        found.insert(it.fileInfo().completeBaseName());
    }
    std::lock_guard lock(m_mutex);
    m_onDisk.unite(found);
}

void VEThumbFileReader::step()
{
    if (g_closing)
        return;
    if (!m_listed)
        listDiskCache();
    // The keys of this step: up to a few already on disk, else the one to
    // decode, the next in media time after the last decoded (the player
    // decodes on from there) or the earliest.
    std::vector<std::pair<QString, double>> keys;
    bool decoding = false;
    {
        std::lock_guard lock(m_mutex);
        m_stepQueued = false;
        if (m_unreadable) {
            m_requests.clear();
            return;
        }
        QMap<QString, double> all;
        for (const auto& [client, asked] : m_requests)
            for (auto it = asked.wanted.cbegin(); it != asked.wanted.cend(); ++it)
                all.insert(it.key(), it.value());
        for (auto it = all.cbegin(); it != all.cend() && int(keys.size()) < kDiskReadsPerStep; ++it)
            if (m_onDisk.contains(it.key()))
                keys.emplace_back(it.key(), it.value());
        if (keys.empty() && !all.isEmpty()) {
            decoding = true;
            auto next = all.cend();
            bool nextAhead = false;
            for (auto it = all.cbegin(); it != all.cend(); ++it) {
                const bool ahead = it.value() >= m_lastDecoded;
                if (next == all.cend() || (ahead && !nextAhead) || (ahead == nextAhead && it.value() < next.value())) {
                    next = it;
                    nextAhead = ahead;
                }
            }
            keys.emplace_back(next.key(), next.value());
        }
    }
    for (const auto& [key, time] : keys) {
        std::vector<Wanted> clients;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [client, asked] : m_requests)
                if (asked.wanted.contains(key))
                    clients.push_back({client, asked.delivery, asked.pixelSize, asked.generation});
        }
        if (clients.empty())
            continue;
        QImage picture;
        if (!decoding) {
            picture = VEImageCache::imageWithAppendName(fileNameForKey(key));
            if (picture.isNull()) {
                // Trimmed from the cache since it was listed: made again.
                std::lock_guard lock(m_mutex);
                m_onDisk.remove(key);
                continue;
            }
        } else {
            QSize largest;
            for (const Wanted& w : clients)
                largest = largest.expandedTo(w.pixelSize);
            picture = decode(time, largest);
            const bool written = !picture.isNull() && VEImageCache::writeImage(picture, fileNameForKey(key));
            std::lock_guard lock(m_mutex);
            ++m_decoded;
            if (written)
                m_onDisk.insert(key);
            else if (picture.isNull())
                m_failed.insert(key);
        }
        deliver(key, picture, clients);
    }
    std::lock_guard lock(m_mutex);
    if (!m_requests.empty())
        scheduleStepLocked();
}

QImage VEThumbFileReader::decode(double mediaTime, const QSize& pixelSize)
{
    if (!m_player) {
        m_player = media::Player::create(m_path);
        if (m_player->status() != media::Player::Status::ReadyToPlay) {
            // No picture will ever come: every request of the file ends.
            m_player.reset();
            m_unreadable = true;
            return {};
        }
        m_rotation = m_player->rotation();
        m_duration = m_player->duration();
    }
    // Decoded at 1.5 x the size shown, the box turned as the picture is stored.
    QSize box(int(std::ceil(pixelSize.width() * 1.5)), int(std::ceil(pixelSize.height() * 1.5)));
    if (m_rotation % 180 == 90)
        box.transpose();
    if (box.width() > m_decodeBox.width() || box.height() > m_decodeBox.height()) {
        m_decodeBox = m_decodeBox.expandedTo(box);
        m_player->setOutputSize(m_decodeBox);
    }
    // A hair past the time: a picture that starts exactly on it is the one shown.
    const double end = m_duration > 0 ? std::max(0.0, m_duration - 1e-3) : mediaTime + 1e-6;
    double shown = 0;
    const media::PixelBufferPtr buffer =
        m_player->copyPixelBufferForItemTime(std::clamp(mediaTime + 1e-6, 0.0, end), &shown);
    m_lastDecoded = mediaTime;
    if (!buffer || buffer->pixelFormatType() != media::PixelFormatType::BGRA32)
        return {};
    buffer->lockBaseAddress(media::PixelBuffer::LockReadOnly);
    QImage picture = QImage(buffer->baseAddress(), buffer->width(), buffer->height(), qsizetype(buffer->bytesPerRow()),
                            QImage::Format_RGB32)
                         .copy();
    buffer->unlockBaseAddress(media::PixelBuffer::LockReadOnly);
    if (m_rotation != 0)
        picture = picture.transformed(QTransform().rotate(m_rotation));
    return picture;
}

void VEThumbFileReader::deliver(const QString& key, const QImage& picture, const std::vector<Wanted>& clients)
{
    std::vector<std::pair<QSize, QImage>> scaled;
    for (const Wanted& w : clients) {
        {
            // Served, or never to be: another request of the client keeps its own keys.
            std::lock_guard lock(m_mutex);
            const auto found = m_requests.find(w.client);
            if (found == m_requests.end() || found->second.generation != w.generation)
                continue;
            found->second.wanted.remove(key);
            if (found->second.wanted.isEmpty())
                m_requests.erase(found);
        }
        if (picture.isNull() || !w.delivery)
            continue;
        auto same = std::find_if(scaled.begin(), scaled.end(), [&](const auto& s) { return s.first == w.pixelSize; });
        if (same == scaled.end()) {
            scaled.emplace_back(w.pixelSize,
                                picture.size() == w.pixelSize
                                    ? picture
                                    : picture.scaled(w.pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            same = std::prev(scaled.end());
        }
        foundation::DispatchQueue::main()->async(
            [delivery = w.delivery, key, image = same->second] { delivery(key, image); });
    }
}
