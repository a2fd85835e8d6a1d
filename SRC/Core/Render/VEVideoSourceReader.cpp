#include "Core/Render/VEVideoSourceReader.h"
#include "platform/foundation/FileNames.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageYUV2RGBFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Render/VEMediaDecoder.h"
#include "Core/Render/VEPixelBufferFrame.h"
#include "Core/Render/VERenderReadLock.h"
#include "Core/Render/VEVideoSourceGeneralReader.h"
#include "Core/Render/VEVideoSourcePlayer.h"
#include "Core/Render/VEVideoSourcePlayerCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/Log.h"
#include "platform/media/Player.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Times asked for are sums of doubles (a clip start and a play time, a frame
// time and an interval), and so are frame ends: a time within a microsecond
// of a frame's end belongs to the next frame, as in the decoder.
constexpr double kTimeEpsilon = 1e-6;
// Encoder pictures of the player path decoded ahead of the one asked for:
// enough that a decode slowed by a busy machine is made up before the render
// asks, few enough to hold a handful of pictures of the reader's pool.
constexpr int kEncoderAheadPictures = 3;

QString expandedPath(const QString& path)
{
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

int32_t orientationOfRotation(double rotation)
{
    const int r = (static_cast<int>(rotation) % 360 + 360) % 360;
    return r == 90 ? 3 : r == 180 ? 2 : r == 270 ? 4 : 1;
}

// Created with the first video reader; it carries no work.
std::shared_ptr<foundation::DispatchQueue> globalDecodeVideoQueue()
{
    static const auto queue = foundation::DispatchQueue::serial(QStringLiteral("globalDecodeVideoQueue"));
    return queue;
}

// The player's picture that covers media time `t`; `shown` receives its time.
// `until`, when given, receives the time the next picture starts at.
media::PixelBufferPtr playerPictureAt(const std::shared_ptr<VEVideoSourcePlayer>& player, double t, double* shown,
                                      double* until = nullptr)
{
    return player->player()->copyPixelBufferForItemTime(t + kTimeEpsilon, shown, until);
}

} // namespace

std::shared_ptr<VEVideoSourceReader> VEVideoSourceReader::create()
{
    return std::shared_ptr<VEVideoSourceReader>(new VEVideoSourceReader());
}

VEVideoSourceReader::~VEVideoSourceReader()
{
    freeSource();
}

QString VEVideoSourceReader::label() const
{
    return m_decodeVideoQueue ? m_decodeVideoQueue->label() : QString();
}

// ---- Opening ----

void VEVideoSourceReader::setSource(const std::shared_ptr<VESource>& source)
{
    // A reader given another clip lets the last one's file go first (its
    // decoder was left open, the player with its place).
    if (m_videoDecode || player())
        closeFile();
    VESourceReader::setSource(source);
    const QString path = source ? expandedPath(source->filePath()) : QString();
    m_path = path;
    // A link to nothing is missing too; something there that is no file is
    // left to the layer, which refuses it.
    m_missingFile = source && !foundation::fileExists(path);
    if (source && foundation::isRegularFile(path)) {
        m_decodeVideoQueue = foundation::DispatchQueue::serial(QStringLiteral("videoFrameDecode"));
        m_decodeVideoSemaphore = std::make_shared<foundation::DispatchSemaphore>(1);
        globalDecodeVideoQueue();
        const double start = videoTimeForPlayTime(0);
        if (!openPlayer(path, start))
            openFFmpeg(path, false, start);
        m_unreadable = !player() && !m_videoDecode;
    }
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    foundation::after(0.3, foundation::DispatchQueue::main(), [weak] {
        if (auto self = weak.lock())
            self->updateSource();
    });
}

std::shared_ptr<VEVideoSourcePlayer> VEVideoSourceReader::player() const
{
    std::lock_guard lock(m_playerMutex);
    return m_player;
}

void VEVideoSourceReader::setPlayer(std::shared_ptr<VEVideoSourcePlayer> player)
{
    std::lock_guard lock(m_playerMutex);
    m_player = std::move(player);
}

void VEVideoSourceReader::setShownSize(const QSize& size)
{
    if (const auto player = this->player())
        player->player()->setShownSize(size);
}

bool VEVideoSourceReader::openPlayer(const QString& path, double start)
{
    auto player = VEVideoSourcePlayerCache::defaultCache()->playerForPath(path, m_renderSize, start);
    const bool fromCache = player != nullptr;
    if (!player)
        player = VEVideoSourcePlayer::playerWithURL(path);
    // A player taken from the cache and then dropped does not go back.
    if (!player || !player->isAppleSupportDecoder() || m_useFFmpegDecoder)
        return false;
    setPlayer(player);
    m_orientation = player->orientation();
    m_videoDuration = player->duration();
    clearAllCacheFrames();
    // Pictures no larger than 1.5 x the render size when the video is larger than that.
    QSizeF output = player->videoSize();
    const QSizeF render = m_renderSize;
    if (!render.isEmpty() && render.width() * 1.5 <= output.width() && render.height() * 1.5 <= output.height()) {
        output = QSizeF(std::nearbyint(render.width() * 1.5), std::nearbyint(render.height() * 1.5));
        if (m_orientation == 3 || m_orientation == 4)
            output.transpose();
    }
    player->player()->setOutputSize(output.toSize());
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    foundation::DispatchQueue::global()->async([weak, start, fromCache] {
        if (auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
            self->startSeek(start, fromCache);
    });
    return true;
}

void VEVideoSourceReader::startSeek(double start, bool fromCache)
{
    auto player = this->player();
    if (!player || m_willFree || m_readerStatus == VESourceReaderStatusReview)
        return;
    // The start seek only places a player nobody has asked for a picture
    // yet: cancelling would drop the completion of an update's fetch already
    // under way, and that update would never finish.
    std::lock_guard lock(m_playerItemOutput);
    if (m_playerFetched)
        return;
    if (!m_isUpdating && fromCache) {
        player->cancelPendingSeeks();
        player->seekToTime(start, 0, 0);
    } else if (!localInput() && !fromCache) {
        player->cancelPendingSeeks();
        player->seekToTime(start + 5, 2, 2, [](bool) {});
    }
}

void VEVideoSourceReader::openFFmpeg(const QString& path, bool hardware, double start)
{
    auto* decoder = new VEMediaDecoder();
    decoder->audioFifoFrameSize = 1024;
    decoder->useHardwareDecoding = hardware;
    // A file whose stream gives no picture is no video: the picture for the
    // clip's start is decoded now, and the first update finds it there.
    if (!decoder->media_decoder_open(path, 2, 44100) || decoder->videoUnavailable
        || !decoder->media_decoder_seek_video(true, start) || decoder->media_decoder_current_video_time() < 0) {
        decoder->media_decoder_close();
        delete decoder;
        return;
    }
    m_orientation = orientationOfRotation(decoder->rotation);
    double duration = decoder->media_decoder_duration();
    if (duration <= 0) {
        VEMediaDecoder counter;
        if (counter.media_decoder_open(path, 2, 44100))
            duration = counter.media_decoder_count_frames();
        counter.media_decoder_close();
    }
    m_videoDuration = duration;
    std::lock_guard lock(m_generatorMutex); // a thumbnail step asks under it whether there is one
    m_videoDecode = decoder;
}

void VEVideoSourceReader::updateSource()
{
    if (m_source)
        setSpeeds(m_source->keyFramesParameter()->speedArray());
    if (!localInput() && !m_isUpdating)
        update();
}

bool VEVideoSourceReader::isVisiable()
{
    const auto player = this->player();
    return !m_unreadable && (m_videoDecode != nullptr || (player && player->duration() > 0));
}

std::shared_ptr<VEPixelBufferFrame> VEVideoSourceReader::currentFrame() const
{
    std::lock_guard lock(m_frameMutex);
    return m_currentFrame;
}

// ---- Queues ----

void VEVideoSourceReader::syncRunDecodeVideoQueue(const std::function<void()>& work)
{
    if (!m_decodeVideoQueue || m_decodeVideoQueue->isCurrent()) {
        work();
        return;
    }
    m_decodeVideoSemaphore->wait();
    m_decodeVideoQueue->sync(work);
    m_decodeVideoSemaphore->signal();
}

void VEVideoSourceReader::asyncRunDecodeVideoQueue(const std::function<void()>& work)
{
    if (!m_decodeVideoQueue || m_decodeVideoQueue->isCurrent()) {
        work();
        return;
    }
    m_decodeVideoSemaphore->wait();
    m_decodeVideoQueue->async(work);
    m_decodeVideoSemaphore->signal();
}

// ---- Updates ----

void VEVideoSourceReader::update()
{
    updateWithComplention(nullptr);
}

void VEVideoSourceReader::updateReviewWithComplention(const Complention& complention)
{
    m_readerStatus = VESourceReaderStatusReview;
    updateWithComplention(complention);
    m_readerStatus = VESourceReaderStatusNormal;
}

void VEVideoSourceReader::updateEncoderWithComplention(const Complention& complention)
{
    m_readerStatus = VESourceReaderStatusEncoder;
    updateWithComplention(complention);
    m_readerStatus = VESourceReaderStatusNormal;
}

void VEVideoSourceReader::updateWithComplention(const Complention& complention)
{
    const double vt = videoTimeForPlayTime(m_currentTime);
    // An encoder update (export, thumbnails) needs the picture of its own
    // time: it waits its turn on the decode queue instead of taking the
    // picture of an update still running.
    const bool encoder = m_readerStatus == VESourceReaderStatusEncoder;
    const bool shown = localInput() != nullptr;
    if (shown) {
        bool covered = false;
        if (m_videoDecode) {
            covered = m_videoTime <= vt + kTimeEpsilon && vt + kTimeEpsilon < m_decodeVideoEndTime;
        } else if (player() && m_readerStatus != VESourceReaderStatusEncoder) {
            // The picture at hand answers a time up to 0.1 s before the one
            // it was fetched for, but never one before the picture's own
            // time: a step back within that span needs the earlier picture.
            const auto frame = currentFrame();
            covered = frame && frame->position() >= vt && frame->position() - 0.1 < vt
                      && frame->framePosition() <= vt + kTimeEpsilon;
        }
        // A request for a time the fetch under way has not reached yet waits
        // for its picture: handed the one before it, its frame would take the
        // old picture through the graph, whose nodes, still busy with that,
        // then shed the frame the fetch pushes, and the old picture would stay.
        if (!covered && m_isUpdating && !encoder && player() && waitForFetch(complention))
            return;
        if (covered || (m_isUpdating && !encoder)) {
            // Through the decode queue, so a step still wiring the picture
            // has finished before the caller sees it.
            if (complention)
                syncRunDecodeVideoQueue([this, complention] {
                    const Picture current = picture();
                    complention(current.input, current.output);
                });
            return;
        }
    } else if (m_isUpdating && !encoder) {
        return;
    }
    if (m_willFree)
        return;
    const int32_t status = m_readerStatus;
    if (player() && encoder && shown) {
        m_isUpdating = complention != nullptr;
        const double playTime = m_currentTime;
        syncRunDecodeVideoQueue([this, vt, playTime, complention] { encoderStep(vt, playTime, complention); });
        return;
    }
    if (player()) {
        const bool review = status == VESourceReaderStatusReview;
        m_isUpdating = true;
        if (status == VESourceReaderStatusEncoder && !complention)
            m_isUpdating = false;
        // Queued without waiting, the offer may run after the reader is gone,
        // so it holds the reader only weakly.
        std::weak_ptr<VESourceReader> weak = weak_from_this();
        {
            std::lock_guard lock(m_fetchMutex);
            m_fetchOpen = true;
        }
        // The fetch's picture also answers the requests that waited for it.
        auto delivered = [weak, complention](const std::shared_ptr<VEMetalImageInput>& input,
                                             const VEMetalImageOutputPtr& output) {
            if (complention)
                complention(input, output);
            const auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
            if (!self)
                return;
            std::vector<Complention> waiters;
            {
                std::lock_guard lock(self->m_fetchMutex);
                self->m_fetchOpen = false;
                waiters.swap(self->m_fetchWaiters);
            }
            for (const auto& waiter : waiters)
                waiter(input, output);
        };
        auto offer = [weak, vt, review, delivered] {
            const auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
            if (!self)
                return;
            auto frame = self->currentFrame();
            // The picture at hand, when it was fetched for a time at most a
            // frame after this one and its own time is not after this one.
            if (!(frame && vt <= frame->position() && frame->position() <= vt + 1.0 / 30
                  && frame->framePosition() <= vt + kTimeEpsilon))
                frame.reset();
            self->checkPixBuffer(frame, vt, review, delivered);
        };
        if (status == VESourceReaderStatusEncoder)
            syncRunDecodeVideoQueue(offer);
        else
            asyncRunDecodeVideoQueue(offer);
        return;
    }
    if (!m_videoDecode)
        return;
    m_isUpdating = true;
    if (status == VESourceReaderStatusEncoder && !complention)
        m_isUpdating = false;
    const double playTime = m_currentTime;
    syncRunDecodeVideoQueue([this, vt, playTime, status, complention] {
        decoderStep(vt, status, complention);
        // The next encoder picture is decoded into the decoder while the graph composes this one.
        if (status == VESourceReaderStatusEncoder)
            for (const double next : nextEncoderVideoTimes(vt, playTime, 1))
                decodeAhead(next);
    });
}

bool VEVideoSourceReader::waitForFetch(const Complention& complention)
{
    std::lock_guard lock(m_fetchMutex);
    if (!m_fetchOpen)
        return false;
    if (complention)
        m_fetchWaiters.push_back(complention);
    return true;
}

// ---- Encoder updates: decoding ahead ----

std::vector<double> VEVideoSourceReader::nextEncoderVideoTimes(double vt, double playTime, int count)
{
    const double last = m_lastEncoderPlayTime;
    m_lastEncoderPlayTime = playTime;
    std::vector<double> times;
    const double fps = this->fps();
    if (fps <= 0)
        return times;
    // The first request of a run, or one a frame after the last (the
    // render's times carry a float's rounding, a few microseconds at minutes).
    const double step = playTime - last;
    const bool stepping = last < 0 || std::abs(step - 1.0 / fps) < 0.01 / fps || std::abs(step) < 1e-9;
    if (!stepping)
        return times;
    // A run is known from its second request on: thumbnails (one time after
    // another far apart) decode no more than one picture ahead for nothing.
    if (last < 0)
        count = std::min(count, 1);
    double previous = vt;
    for (int k = 1; k <= count; ++k) {
        const double nextPlay = playTime + k / fps;
        if (nextPlay >= duration())
            break;
        const double next = videoTimeForPlayTime(nextPlay);
        if (next <= previous)
            break;
        times.push_back(next);
        previous = next;
    }
    return times;
}

std::shared_ptr<VEPixelBufferFrame> VEVideoSourceReader::playerFrameAt(const std::shared_ptr<VEVideoSourcePlayer>& player,
                                                                       double vt, double* until)
{
    if (!player || player->status() != 1 || m_willFree)
        return nullptr;
    double shown = vt;
    media::PixelBufferPtr buffer;
    {
        std::lock_guard lock(m_playerItemOutput);
        m_playerFetched = true;
        buffer = playerPictureAt(player, vt, &shown, until);
    }
    auto frame = frameOf(buffer, vt, shown);
    if (frame && std::abs(vt - shown) > 1)
        frame.reset(); // not the picture of that time
    return frame;
}

void VEVideoSourceReader::deliverEncoderFrame(const std::shared_ptr<VEPixelBufferFrame>& frame,
                                              const Complention& complention)
{
    if (m_willFree) {
        m_isUpdating = false;
        return;
    }
    // The picture in the texture source already (a clip of a lower rate)
    // keeps its texture.
    bool same = false;
    if (frame) {
        std::lock_guard delivery(m_deliveryMutex);
        same = frame->imageBuffer() == m_loadedBuffer;
    }
    processPixBuffer(frame && !same ? frame->imageBuffer() : nullptr, complention);
    if (frame) {
        std::lock_guard lock(m_frameMutex);
        m_currentFrame = frame;
    }
    m_isUpdating = false;
}

void VEVideoSourceReader::encoderStep(double vt, double playTime, const Complention& complention)
{
    stopTimer();
    const std::vector<double> next = nextEncoderVideoTimes(vt, playTime, kEncoderAheadPictures);
    std::shared_ptr<VEPixelBufferFrame> ready;
    AheadMatch match = AheadMatch::Pending;
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_aheadMutex);
        match = takeAheadLocked(vt, playTime, ready);
        if (match == AheadMatch::Missing) {
            // Not asked for ahead (the first frame, a jump): the pictures
            // queued ahead are of other times and go, and this one is read first.
            startAheadOverLocked();
            queueAheadLocked(vt, playTime);
        }
        generation = m_aheadGeneration;
        // The next frame times, beyond the ones queued already.
        const double fps = this->fps();
        for (size_t k = 0; k < next.size(); ++k) {
            const double nextPlay = playTime + double(k + 1) / fps;
            if (m_ahead.empty() || nextPlay > m_ahead.back().playTime + 0.5 / fps)
                queueAheadLocked(next[k], nextPlay);
        }
    }
    if (match == AheadMatch::Taken) {
        deliverEncoderFrame(ready, complention);
        return;
    }
    // Delivered later on this queue, once decoded, so the render goes on
    // to its other clips meanwhile.
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    m_decodeVideoQueue->async([weak, vt, playTime, generation, complention] {
        if (const auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
            self->deliverAheadPicture(vt, playTime, generation, complention);
    });
}

VEVideoSourceReader::AheadMatch VEVideoSourceReader::takeAheadLocked(double vt, double playTime,
                                                                     std::shared_ptr<VEPixelBufferFrame>& frame)
{
    // The picture the player shows for a time is the last one starting at
    // or before it: an ahead picture read for a time a hair off this one
    // (the render's times carry a float's rounding) answers for it when it
    // is shown there too, so the pictures are the ones a read of this time gives.
    const double t = vt + kTimeEpsilon;
    while (!m_ahead.empty()) {
        AheadPicture& front = m_ahead.front();
        const bool near = std::abs(front.playTime - playTime) < 0.5 / std::max(fps(), 1.0);
        if (!front.ready)
            return near || front.time == vt ? AheadMatch::Pending : AheadMatch::Missing;
        if (front.frame && front.until <= t && front.time != vt) {
            m_ahead.pop_front(); // shown before this time only
            continue;
        }
        const bool covers = front.frame ? front.shown <= t : near;
        if (!covers && front.time != vt)
            return AheadMatch::Missing; // a picture after this time: the time lies behind
        frame = std::move(front.frame);
        m_ahead.pop_front();
        return AheadMatch::Taken;
    }
    return AheadMatch::Missing;
}

void VEVideoSourceReader::startAheadOverLocked()
{
    ++m_aheadGeneration;
    m_ahead.clear();
    m_aheadLanded.notify_all();
}

void VEVideoSourceReader::queueAheadLocked(double vt, double playTime)
{
    if (!m_aheadQueue)
        m_aheadQueue = foundation::DispatchQueue::serial(QStringLiteral("videoFrameAhead"));
    m_ahead.push_back(AheadPicture{vt, playTime});
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    const auto player = this->player();
    const uint64_t generation = m_aheadGeneration;
    m_aheadQueue->async([weak, player, vt, generation] {
        const auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
        if (!self)
            return;
        {
            std::lock_guard lock(self->m_aheadMutex);
            if (self->m_aheadGeneration != generation)
                return;
        }
        double until = 0;
        auto frame = self->playerFrameAt(player, vt, &until);
        std::lock_guard lock(self->m_aheadMutex);
        if (self->m_aheadGeneration != generation)
            return;
        for (AheadPicture& ahead : self->m_ahead)
            if (ahead.time == vt && !ahead.ready) {
                ahead.ready = true;
                ahead.shown = frame ? frame->framePosition() : 0;
                ahead.until = until;
                ahead.frame = std::move(frame);
                break;
            }
        self->m_aheadLanded.notify_all();
    });
}

void VEVideoSourceReader::deliverAheadPicture(double vt, double playTime, uint64_t generation,
                                              const Complention& complention)
{
    std::shared_ptr<VEPixelBufferFrame> frame;
    {
        std::unique_lock lock(m_aheadMutex);
        for (;;) {
            // A release or a start over (by a request of another time, which
            // delivers on its own) ends the wait.
            if (m_willFree || m_aheadGeneration != generation) {
                m_isUpdating = false;
                return;
            }
            const AheadMatch match = takeAheadLocked(vt, playTime, frame);
            if (match == AheadMatch::Taken)
                break;
            if (match == AheadMatch::Missing) {
                // The picture read ahead is not this time's after all: read this time.
                startAheadOverLocked();
                queueAheadLocked(vt, playTime);
                generation = m_aheadGeneration;
            }
            m_aheadLanded.wait(lock);
        }
    }
    deliverEncoderFrame(frame, complention);
}

void VEVideoSourceReader::dropAheadPictures()
{
    std::lock_guard lock(m_aheadMutex);
    startAheadOverLocked();
}

double VEVideoSourceReader::decodedAheadTime() const
{
    std::lock_guard lock(m_aheadMutex);
    for (const AheadPicture& ahead : m_ahead)
        if (ahead.ready && ahead.frame)
            return ahead.time;
    return -1;
}

size_t VEVideoSourceReader::aheadPictureCount() const
{
    std::lock_guard lock(m_aheadMutex);
    return m_ahead.size();
}

void VEVideoSourceReader::decodeAhead(double vt)
{
    if (vt < 0 || m_willFree || !m_decodeVideoQueue)
        return;
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    m_decodeVideoQueue->async([weak, vt] {
        const auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
        if (!self || self->m_willFree)
            return;
        if (VEMediaDecoder* decoder = self->m_videoDecode)
            decoder->media_decoder_video_frame_at(vt);
    });
}

void VEVideoSourceReader::checkPixBuffer(const std::shared_ptr<VEPixelBufferFrame>& frame, double vt, bool review,
                                         const Complention& complention)
{
    if (m_willFree) {
        m_isUpdating = false;
        return;
    }
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    const bool shown = localInput() != nullptr;
    if (!frame && !shown) {
        // Nothing shown yet: fetch from the earliest time the player gives a picture for.
        const double t = std::max(m_videoStartTime.load(), vt);
        auto arrived = [weak, vt, review, complention](std::shared_ptr<VEPixelBufferFrame> fetched) {
            auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
            if (!self || self->m_willFree)
                return;
            if (fetched) {
                self->checkPixBuffer(fetched, vt, review, complention);
                return;
            }
            if (const auto player = self->player(); player && player->status() == 1)
                self->m_videoStartTime = self->m_videoStartTime + 1.0 / std::max(15.0, self->fps());
            // Tried again shortly, up to the end of the media.
            if (self->m_videoStartTime > std::max(self->m_videoDuration.load(), vt))
                return;
            foundation::after(kRetryInterval, foundation::DispatchQueue::global(), [weak, vt, review, complention] {
                if (auto again = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
                    if (!again->m_willFree)
                        again->checkPixBuffer(nullptr, vt, review, complention);
            });
        };
        if (review)
            previewForTime(t, arrived);
        else
            seekForTime(t, true, arrived);
        m_isUpdating = false;
        return;
    }
    std::shared_ptr<VEPixelBufferFrame> chosen = frame;
    if (shown) {
        if (frame && frame == currentFrame()) {
            processPixBuffer(nullptr, complention);
            m_isUpdating = false;
            return;
        }
        if (!frame) {
            if (review) {
                chosen = previewForTime(vt);
            } else {
                seekForTime(vt, true, [weak, complention](std::shared_ptr<VEPixelBufferFrame> fetched) {
                    auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
                    if (!self || self->m_willFree)
                        return;
                    self->processPixBuffer(fetched ? fetched->imageBuffer() : nullptr, complention);
                    {
                        std::lock_guard lock(self->m_frameMutex);
                        self->m_currentFrame = fetched;
                    }
                    self->m_isUpdating = false;
                });
                return;
            }
        }
    }
    const media::PixelBufferPtr buffer = chosen ? chosen->imageBuffer() : nullptr;
    if (shown || buffer)
        processPixBuffer(buffer, complention);
    {
        std::lock_guard lock(m_frameMutex);
        m_currentFrame = chosen;
    }
    m_isUpdating = false;
}

void VEVideoSourceReader::processPixBuffer(const media::PixelBufferPtr& buffer, const Complention& complention)
{
    if (buffer && buffer->width() && !m_willFree) {
        std::lock_guard delivery(m_deliveryMutex);
        Picture loaded = picture();
        const QSizeF size(buffer->width(), buffer->height());
        // A picture of another size than the last (converted at the size it
        // is shown at, or at the full size again) resizes the chain now, not
        // at its next build, so this frame's nodes take it as it is.
        const bool resized = loaded.input && loaded.input->outputSize() != size;
        if (loaded.input)
            loaded.input->loadTextureWithCVPixBuffer(buffer);
        else
            loaded.input = VEMetalImageInput::initWithCVPixBuffer(buffer);
        if (resized)
            for (const auto& target : loaded.input->targets())
                if (target->autoSize())
                    target->updateOutputSize(size);
        if (loaded.input && !m_willFree) {
            loaded.input->updateOutputSize(size);
            setPicture(loaded.input, converterFor(loaded.input, loaded.output));
            m_loadedBuffer = buffer;
        }
    }
    if (complention && !m_willFree) {
        const Picture current = picture();
        complention(current.input, current.output);
    }
    m_isUpdating = false;
}

void VEVideoSourceReader::decoderStep(double vt, int32_t status, const Complention& complention)
{
    VEMediaDecoder* decoder = m_videoDecode;
    if (!decoder || m_willFree) {
        m_isUpdating = false;
        return;
    }
    const bool hasFrame = decoder->media_decoder_current_video_time() >= 0;
    if (status == VESourceReaderStatusReview && vt - m_videoTime > 3.0)
        decoder->media_decoder_seek_video(false, vt);
    // Any time before the picture at hand is behind the decoder, however
    // little: a step of one frame back lies within a frame of it.
    else if (vt + kTimeEpsilon < m_videoTime)
        decoder->media_decoder_seek_video(status != VESourceReaderStatusReview, vt);
    else if (status == VESourceReaderStatusReview && hasFrame)
        decoder->media_decoder_next_video_frame(); // review steps frame by frame
    else
        decoder->media_decoder_video_frame_at(vt);

    VEFrameData record = decoder->media_decoder_take_video_frame();
    const int32_t orientation = orientationOfRotation(record.rotation);
    if (orientation != m_orientation)
        m_orientation = orientation;
    if (record.planeY || record.pixelBuffer) {
        m_videoTime = std::min(vt, record.time);
        const double frameLength = decoder->frameRate > 0 ? 1.0 / decoder->frameRate : 0.04;
        m_decodeVideoEndTime = record.time + std::max(record.frameDuration, frameLength);
    }
    const VEYUVColorSpace colorSpace{static_cast<VEYUVColorSpace::Matrix>(record.colorMatrix), record.fullRange};
    std::unique_lock delivery(m_deliveryMutex);
    Picture loaded = picture();
    bool load = false;
    if (record.kind == 4 && record.pixelBuffer && record.pixelBuffer->width() && record.pixelBuffer->height()) {
        if (loaded.input)
            loaded.input->loadTextureWithCVPixBuffer(record.pixelBuffer);
        else
            loaded.input = VEMetalImageInput::initWithCVPixBuffer(record.pixelBuffer);
        load = true;
    } else if (record.kind == 3 && record.planeY && record.width > 0 && record.height > 0) {
        const QSizeF size(record.width, record.height);
        const int chromaRows = (record.height + 1) / 2;
        if (m_preSize != size) {
            m_luma = QByteArray(record.lineY * record.height, '\0');
            m_chromaB = QByteArray(record.lineU * chromaRows, '\0');
            m_chromaR = QByteArray(record.lineV * chromaRows, '\0');
            m_preSize = size;
        }
        std::memcpy(m_luma.data(), record.planeY, static_cast<size_t>(m_luma.size()));
        std::memcpy(m_chromaB.data(), record.planeU, static_cast<size_t>(m_chromaB.size()));
        std::memcpy(m_chromaR.data(), record.planeV, static_cast<size_t>(m_chromaR.size()));
        if (loaded.input)
            loaded.input->updateTextureTextureSize(size, m_luma, m_chromaB, m_chromaR, colorSpace);
        else
            loaded.input = VEMetalImageInput::initWithTextureSize(size, m_luma, m_chromaB, m_chromaR, colorSpace);
        load = true;
    }
    if (load && loaded.input && !m_willFree)
        setPicture(loaded.input, converterFor(loaded.input, loaded.output));
    delivery.unlock();
    decoder->media_decoder_release_frame(record);
    if (complention && !m_willFree) {
        const Picture current = picture();
        complention(current.input, current.output);
    }
    m_isUpdating = false;
}

VEMetalImageOutputPtr VEVideoSourceReader::converterFor(const std::shared_ptr<VEMetalImageInput>& input,
                                                        VEMetalImageOutputPtr output)
{
    if (!input || m_willFree)
        return output;
    if (!input->isYUVTexture())
        return nullptr;
    if (!output)
        output = VEMetalImageOutput::create<VEMetalImageYUV2RGBFilter>();
    if (!output)
        return nullptr;
    const auto targets = input->targets();
    if (targets.size() != 1 || targets.front() != output) {
        input->removeAllTargets();
        input->addTarget(output, 0);
    }
    return output;
}

void VEVideoSourceReader::loadFirstPicture()
{
    if (m_willFree) {
        releasePictureWaiters();
        return;
    }
    if (m_videoDecode) {
        // On the decode queue, after the work queued before it; the caller does not wait.
        std::weak_ptr<VESourceReader> weak = weak_from_this();
        const double vt = videoTimeForPlayTime(m_currentTime);
        asyncRunDecodeVideoQueue([weak, vt] {
            const auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
            if (self && !self->m_willFree && !self->localInput())
                self->decoderStep(vt, VESourceReaderStatusNormal, nullptr);
        });
    } else if (player() && !m_isUpdating) {
        // The player's fetch delivers on its own threads; an update under way delivers as well.
        update();
    }
}

// ---- Time ----

void VEVideoSourceReader::setCurrentTime(double time)
{
    // The play length: the media length over the speed; a clip whose media
    // length is unknown falls back to what the file says, then to its duration.
    double speed = this->speed();
    if (speed == 0)
        speed = 1;
    double length = m_source ? m_source->originalDuration() : 0;
    if (length <= 0)
        length = m_videoDuration > 0 ? m_videoDuration.load() : (m_source ? m_source->duration() * speed : 0);
    const double playLength = static_cast<float>(length / speed);
    const double d = std::max(0.0, std::min(time, playLength));
    const double vt = videoTimeForPlayTime(d);
    const bool shown = localInput() != nullptr;
    const bool jump = shown && m_readerStatus != VESourceReaderStatusReview && d <= 0.01
                      && (m_currentTime > 0.01 || m_isPreviewSeek);
    m_currentTime = d;
    if (jump && !m_isUpdating && player()) {
        m_isPreviewSeek = false;
        {
            std::lock_guard lock(m_frameMutex);
            m_currentFrame.reset();
        }
        cancelPreDecode();
        clearAllCacheFrames();
        std::weak_ptr<VESourceReader> weak = weak_from_this();
        asyncRunDecodeVideoQueue([weak, vt] {
            if (auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock())) {
                auto frame = self->seekForTime(vt, false);
                // Into the texture as it becomes the current frame: an update
                // that finds it current takes the texture as showing it.
                if (frame)
                    self->processPixBuffer(frame->imageBuffer(), nullptr);
                std::lock_guard lock(self->m_frameMutex);
                self->m_currentFrame = frame;
            }
        });
    } else if (jump && !m_isUpdating && m_videoDecode) {
        m_isPreviewSeek = false;
        syncRunDecodeVideoQueue([this, vt] {
            if (m_videoDecode)
                m_videoDecode->media_decoder_seek_video(m_readerStatus != VESourceReaderStatusReview, vt);
        });
    }
    if (!shown && !m_isUpdating)
        update();
}

double VEVideoSourceReader::trimTime() const
{
    if (!m_source)
        return 0;
    // Asked on the decoding queue's thread while a trim may write it, and
    // inside a frame's build, whose thread already holds the read lock (a
    // second shared hold would queue behind a waiting edit).
    const VERenderReadLock read(m_source.get());
    return m_source->trimLocation();
}

float VEVideoSourceReader::speed() const
{
    if (auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(m_source))
        return static_cast<float>(playback->speed());
    return 1;
}

void VEVideoSourceReader::setSpeeds(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& speeds)
{
    std::lock_guard lock(m_speedsMutex);
    m_speeds.clear();
    for (const auto& point : speeds)
        if (point)
            m_speeds.push_back(point);
}

std::vector<std::shared_ptr<VEKeyFramesPoint>> VEVideoSourceReader::speeds() const
{
    std::lock_guard lock(m_speedsMutex);
    return m_speeds;
}

double VEVideoSourceReader::videoTimeForPlayTime(double p) const
{
    const auto points = speeds();
    if (points.empty())
        return trimTime() + p;
    double left = p;
    double media = 0;
    const double first = std::min(points.front()->time(), p);
    left -= first;
    media += first;
    for (size_t i = 0; i < points.size(); ++i) {
        if (left < 0.0001)
            break;
        const double v = std::max(points[i]->value(), 0.01);
        double f;
        double g;
        if (i + 1 < points.size()) {
            const double span = points[i + 1]->time() - points[i]->time();
            f = std::min(v * left, span);
            g = f / v;
        } else {
            f = v * left;
            g = left;
        }
        left -= g;
        media += f;
    }
    return media + trimTime();
}

double VEVideoSourceReader::playTimeForVideoTime(double t) const
{
    const double x = t - trimTime();
    const auto points = speeds();
    if (points.empty())
        return x;
    double q = std::min(points.front()->time(), x);
    for (size_t i = 0; i < points.size(); ++i) {
        if (x < points[i]->time())
            break;
        const double v = std::max(points[i]->value(), 0.01);
        const double end = i + 1 < points.size() ? std::min(x, points[i + 1]->time()) : x;
        q += (end - points[i]->time()) / v;
    }
    return q;
}

float VEVideoSourceReader::speedForVideoTime(float t) const
{
    const auto points = speeds();
    float speed = 1;
    const float offset = t - static_cast<float>(trimTime());
    for (const auto& point : points)
        if (static_cast<float>(point->time()) <= offset)
            speed = std::max(static_cast<float>(point->value()), 0.01f);
    return speed;
}

float VEVideoSourceReader::speedForPlayTime(float p) const
{
    const auto points = speeds();
    if (points.empty())
        return 1;
    double left = p - std::min(points.front()->time(), static_cast<double>(p));
    if (left < 0.0001)
        return 1;
    for (size_t i = 0; i < points.size(); ++i) {
        const double v = std::max(points[i]->value(), 0.01);
        if (i + 1 >= points.size())
            return static_cast<float>(v);
        const double playSpan = (points[i + 1]->time() - points[i]->time()) / v;
        if (left <= playSpan)
            return static_cast<float>(v);
        left -= playSpan;
    }
    return 1;
}

// ---- Release ----

void VEVideoSourceReader::freeSource()
{
    m_willFree = true;
    cancelAllCGImageGeneration();
    closeFile();
    // A picture asked for will not come now.
    releasePictureWaiters();
}

void VEVideoSourceReader::closeFile()
{
    cancelPreDecode();
    clearAllCacheFrames();
    if (m_videoDecode) {
        syncRunDecodeVideoQueue([this] {
            if (m_videoDecode) {
                m_videoDecode->media_decoder_close();
                VEMediaDecoder* closed = m_videoDecode;
                {
                    // A thumbnail step asks under it whether there is one.
                    std::lock_guard lock(m_generatorMutex);
                    m_videoDecode = nullptr;
                }
                delete closed;
            }
        });
    }
    if (auto player = this->player()) {
        // Parked for a reader opened again on the same file.
        const QString path = m_path;
        const double time = videoTimeForPlayTime(m_currentTime);
        const QSizeF size = m_renderSize;
        asyncRunDecodeVideoQueue([player, path, time, size] {
            VEVideoSourcePlayerCache::defaultCache()->addPlayer(player, path, time, size);
        });
        setPlayer(nullptr);
        std::lock_guard lock(m_playerItemOutput);
        m_playerFetched = false;
    }
    dropAheadPictures();
    {
        std::lock_guard lock(m_frameMutex);
        m_currentFrame.reset();
    }
    {
        std::lock_guard delivery(m_deliveryMutex);
        m_loadedBuffer.reset();
    }
}

// ---- Player fetches ----

std::shared_ptr<VEPixelBufferFrame> VEVideoSourceReader::frameOf(const media::PixelBufferPtr& buffer,
                                                                 double position, double framePosition) const
{
    if (!buffer)
        return nullptr;
    auto frame = VEPixelBufferFrame::frame();
    frame->setPixelBuffer(buffer);
    frame->setWidth(static_cast<float>(buffer->width()));
    frame->setHeight(static_cast<float>(buffer->height()));
    frame->setPosition(position);
    frame->setFramePosition(framePosition);
    return frame;
}

double VEVideoSourceReader::toleranceAfter(bool tolerance) const
{
    const double fps = this->fps(), rate = this->rate();
    return tolerance && fps > 0 && rate > 0 ? 1.0 / (fps * rate) : 0;
}

std::shared_ptr<VEPixelBufferFrame> VEVideoSourceReader::previewForTime(double t)
{
    stopTimer();
    auto player = this->player();
    if (!player || player->status() != 1)
        return nullptr;
    std::lock_guard lock(m_playerItemOutput);
    m_playerFetched = true;
    player->seekToTime(t);
    double shown = t;
    // The buffer first: an argument list may read `shown` before the copy fills it.
    const auto buffer = playerPictureAt(player, t, &shown);
    auto frame = frameOf(buffer, shown, shown);
    if (frame)
        m_isPreviewSeek = true;
    return frame;
}

void VEVideoSourceReader::previewForTime(double t,
                                         const std::function<void(std::shared_ptr<VEPixelBufferFrame>)>& complention)
{
    stopTimer();
    auto player = this->player();
    if (!player || player->status() != 1) {
        if (complention)
            complention(nullptr);
        return;
    }
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    std::lock_guard lock(m_playerItemOutput);
    m_playerFetched = true;
    player->seekToTime(t, [weak, player, t, complention](bool) {
        auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
        std::shared_ptr<VEPixelBufferFrame> frame;
        if (self) {
            double shown = t;
            // The buffer first: an argument list may read `shown` before the copy fills it.
            const auto buffer = playerPictureAt(player, t, &shown);
            frame = self->frameOf(buffer, t, shown);
            if (frame)
                self->m_isPreviewSeek = true;
        }
        if (complention)
            complention(frame);
    });
}

std::shared_ptr<VEPixelBufferFrame> VEVideoSourceReader::seekForTime(double t, bool tolerance)
{
    stopTimer();
    auto player = this->player();
    if (!player || player->status() != 1)
        return nullptr;
    const double after = localInput() ? toleranceAfter(tolerance) : 1.0;
    std::lock_guard lock(m_playerItemOutput);
    m_playerFetched = true;
    m_isPreviewSeek = false;
    player->seekToTime(t, 0, after);
    double shown = t;
    // The buffer first: an argument list may read `shown` before the copy fills it.
    const auto buffer = playerPictureAt(player, t, &shown);
    auto frame = frameOf(buffer, t, shown);
    if (frame)
        m_preDecodedPlayTime = t;
    return frame;
}

void VEVideoSourceReader::seekForTime(double t, bool tolerance,
                                      const std::function<void(std::shared_ptr<VEPixelBufferFrame>)>& complention)
{
    stopTimer();
    auto player = this->player();
    if (!player || player->status() != 1) {
        if (complention)
            complention(nullptr);
        return;
    }
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    auto handler = [weak, player, t, complention](bool) {
        auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
        std::shared_ptr<VEPixelBufferFrame> frame;
        if (self) {
            double shown = t;
            // The buffer first: an argument list may read `shown` before the copy fills it.
            const auto buffer = playerPictureAt(player, t, &shown);
            frame = self->frameOf(buffer, t, shown);
            if (frame)
                self->m_preDecodedPlayTime = t;
            if (frame && std::abs(static_cast<int64_t>(t) - static_cast<int64_t>(shown)) > 1) {
                foundation::log("VEVideoSourceReader", QStringLiteral("-------------时间差距太大"));
                frame.reset();
            }
        }
        if (complention)
            complention(frame);
    };
    std::lock_guard lock(m_playerItemOutput);
    m_playerFetched = true;
    m_isPreviewSeek = false;
    if (t < 1.0 / 30)
        player->seekToTime(t, handler);
    else
        player->seekToTime(t, 0, toleranceAfter(tolerance), handler);
}

std::shared_ptr<VEPixelBufferFrame> VEVideoSourceReader::decodeForTime(double t)
{
    if (!m_generalReader)
        m_generalReader = VEVideoSourceGeneralReader::generalReaderWithFilePath(m_path);
    if (!m_generalReader)
        return nullptr;
    const auto sample = m_generalReader->copyNextPixelBufferForTime(t);
    if (!sample || !sample->imageBuffer)
        return nullptr;
    auto frame = VEPixelBufferFrame::frame();
    frame->setWidth(static_cast<float>(sample->imageBuffer->width()));
    frame->setHeight(static_cast<float>(sample->imageBuffer->height()));
    frame->setSampleBuffer(sample);
    frame->setPosition(sample->presentationTime);
    return frame;
}

std::shared_ptr<VEPixelBufferFrame> VEVideoSourceReader::decodeForPreview(double t)
{
    stopTimer();
    return decodeForTime(t);
}

// ---- Pre-decoding ----

void VEVideoSourceReader::preDecodeNextFrame()
{
    m_isPreDecoding = true;
    const uint64_t generation = m_preDecodeGeneration.load();
    size_t count = 0;
    {
        std::lock_guard lock(m_cacheFramesMutex);
        count = m_cacheFrames.size();
    }
    if (count <= 9) {
        const double next = m_currentTime + double(count + 1) * rate() / std::max(15.0, fps());
        if (next <= duration()) {
            const double v = videoTimeForPlayTime(next);
            std::weak_ptr<VESourceReader> weak = weak_from_this();
            foundation::DispatchQueue::global()->async([weak, v, generation] {
                if (auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
                    self->preDecode(v, generation);
            });
            return;
        }
    }
    m_isPreDecoding = false;
}

void VEVideoSourceReader::preDecode(double v, uint64_t generation)
{
    if (generation != m_preDecodeGeneration.load() || m_willFree)
        return;
    if (!player()) {
        m_isPreDecoding = false;
        return;
    }
    if (m_preDecodedPlayTime.load() >= v) {
        // Already fetched up to there: only move the player along.
        previewForTime(v, [](std::shared_ptr<VEPixelBufferFrame>) {});
        m_isPreDecoding = false;
        return;
    }
    auto frame = seekForTime(v);
    if (!frame) {
        // Nothing at that time: asking again for the same time would spin.
        m_isPreDecoding = false;
        return;
    }
    frame->setPosition(frame->framePosition());
    {
        std::lock_guard lock(m_cacheFramesMutex);
        if (!m_isPreDecoding || generation != m_preDecodeGeneration.load())
            return;
        m_cacheFrames.push_back(frame);
    }
    std::weak_ptr<VESourceReader> weak = weak_from_this();
    foundation::DispatchQueue::global()->async([weak, generation] {
        auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock());
        if (!self || generation != self->m_preDecodeGeneration.load())
            return;
        if (self->m_isPreDecoding)
            self->preDecodeNextFrame();
    });
}

void VEVideoSourceReader::cancelPreDecode()
{
    ++m_preDecodeGeneration;
    m_isPreDecoding = false;
}

void VEVideoSourceReader::clearAllCacheFrames()
{
    std::lock_guard lock(m_cacheFramesMutex);
    m_cacheFrames.clear();
}

std::vector<std::shared_ptr<VEPixelBufferFrame>> VEVideoSourceReader::cacheFrames() const
{
    std::lock_guard lock(m_cacheFramesMutex);
    return m_cacheFrames;
}

// ---- The playback timer slot ----

void VEVideoSourceReader::setTimer(const std::shared_ptr<QTimer>& timer)
{
    std::lock_guard lock(m_timerMutex);
    m_timer = timer;
}

std::shared_ptr<QTimer> VEVideoSourceReader::timer() const
{
    std::lock_guard lock(m_timerMutex);
    return m_timer;
}

void VEVideoSourceReader::stopTimer()
{
    {
        std::lock_guard lock(m_timerMutex);
        if (!m_timer || !localInput())
            return;
    }
    const auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        stopTimerOnMain();
    } else {
        std::weak_ptr<VESourceReader> weak = weak_from_this();
        foundation::DispatchQueue::main()->async([weak] {
            if (auto self = std::static_pointer_cast<VEVideoSourceReader>(weak.lock()))
                self->stopTimerOnMain();
        });
    }
    clearAllCacheFrames();
}

void VEVideoSourceReader::stopTimerOnMain()
{
    std::shared_ptr<QTimer> timer;
    {
        std::lock_guard lock(m_timerMutex);
        timer = std::move(m_timer);
        m_timer.reset();
    }
    if (auto player = this->player()) {
        player->setRate(0);
        player->pause();
        player->setRate(0);
    }
    if (timer)
        timer->stop();
}
