/*
 * Reads one media file as scaled BGRA pictures and mono 16-bit audio frames, both following a map
 * of speed points. `initWithFilePath` checks and opens the file, a time range may then be set, and
 * `start` allows reading. Pictures are pulled by play time, which is turned into video time to
 * find the frame. Audio is pulled block by block, stretched by SoundTouch where the speed differs
 * from 1, and re-cut to the wanted frame size. Each stream has its own end flag, which stays set
 * until the next `start`.
 */
#include "Core/Export/VEAssetDecode.h"

#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Render/VEFrameData.h"
#include "Core/Render/VEMediaDecoder.h"

#include "platform/media/PixelBuffer.h"

#include <soundtouch/SoundTouch.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libswscale/swscale.h>
}

VEAssetDecode::VEAssetDecode() = default;

VEAssetDecode::~VEAssetDecode()
{
    // The held picture is released by hand, as it is when a newer one replaces it in
    // `readNextVideoDataAndIsFinished`.
    if (m_pixelFrame)
        m_pixelFrame->manualRelease();
    sws_freeContext(m_scaler);
    if (m_decoder)
        m_decoder->media_decoder_close();
}

std::shared_ptr<VEAssetDecode> VEAssetDecode::initWithFilePath(const QString& path, const QSizeF& outputSize,
                                                               int64_t audioSampleRate, int audioFrameSize)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (path.isEmpty() || !QFileInfo(path).isFile() || extension == "3gp" || extension == "ts")
        return nullptr;
    std::shared_ptr<VEAssetDecode> d(new VEAssetDecode());
    d->m_filePath = path;

    // A separate decoder reads the duration first, so an unusable file is turned away before the
    // real one is opened.
    VEMediaDecoder probe;
    probe.videoUnavailable = true; // the container's facts and the sound's; the picture's come from the open
    if (!probe.media_decoder_probe(path).isEmpty())
        return nullptr;
    d->m_duration = float(probe.duration);
    probe.media_decoder_close();
    // Written as a negation so that a duration that is not a number is refused too.
    if (!(d->m_duration >= 0.1f))
        return nullptr;

    d->m_audioFrameSize = audioFrameSize;
    d->m_sampleRate = audioSampleRate;
    // Read at the rate the sound is written at (44100 when none is asked for).
    d->m_audioRate = audioSampleRate <= 0 ? 44100 : int(audioSampleRate);
    d->m_audioMerge.setFrameSize(audioFrameSize);
    d->m_audioMerge.setSampleRate(int(audioSampleRate));

    d->m_decoder = std::make_unique<VEMediaDecoder>();
    d->m_decoder->useHardwareDecoding = false; // BGRA through the scaler from software frames
    if (!d->m_decoder->media_decoder_open(path, 1, d->m_audioRate))
        return nullptr;
    d->m_hasVideo = !d->m_decoder->videoUnavailable;
    d->m_hasAudio = !d->m_decoder->audioUnavailable && d->m_decoder->audioStreamCodecId != 0;
    if (d->m_hasVideo) {
        d->m_inputFPS = d->m_outoutFPS = float(d->m_decoder->frameRate);
        const QSizeF natural(d->m_decoder->videoWidth, d->m_decoder->videoHeight);
        if (!VEVideoGeneral::isNormalSize(natural))
            return nullptr;
        const int angle = int(d->m_decoder->rotation) % 360;
        // A quarter turn swaps the sides: 1920x1080 with rotation 90 gives a video size of
        // 1080x1920 and orientation 3.
        const bool turned = angle == 90 || angle == 270;
        d->m_videoSize = turned ? QSizeF(natural.height(), natural.width()) : natural;
        d->m_orientation = angle == 0 ? 1 : angle == 180 ? 2 : angle == 90 ? 3 : angle == 270 ? 4 : 0;
        d->m_outputSize = outputSize.isEmpty() ? d->m_videoSize : outputSize;
    }
    d->m_soundTouch = std::make_unique<soundtouch::SoundTouch>();
    d->m_soundTouch->setSampleRate(uint(d->m_audioRate));
    d->m_soundTouch->setChannels(1);
    d->m_soundTouch->setTempo(1.0);
    return d;
}

void VEAssetDecode::start()
{
    if (m_reading || !m_decoder)
        return;
    m_reading = true;
    // A stream the file lacks counts as ended from the outset, so its reader reports the end at
    // once.
    m_videoEnded = !m_hasVideo;
    m_audioEnded = !m_hasAudio;
    // Makes the first audio read go to the range's start; video is moved there by the seek below.
    m_firstAudioRead = true;
    if (m_hasVideo && rangeStart() > 0)
        m_decoder->media_decoder_seek_video(true, rangeStart());
}

void VEAssetDecode::stop()
{
    m_reading = false;
}

void VEAssetDecode::setTimeRange(double start, double duration)
{
    // The range is fixed while reading, since the seek in `start` and the end checks depend on it.
    // Call `stop` first to change it.
    if (m_reading)
        return;
    m_rangeStart = std::isfinite(start) ? std::max(start, 0.0) : 0.0;
    m_rangeDuration = duration;
}

void VEAssetDecode::setSeekTime(float seconds)
{
    // Reads from here to the end of the file: 3 s into a 10 s file gives the range 3 to 10.
    setTimeRange(seconds, double(m_duration) - seconds);
}

double VEAssetDecode::rangeStart() const
{
    return m_rangeStart;
}

double VEAssetDecode::rangeEnd() const
{
    // A duration of zero or less means no end; the huge value lets callers compare against it
    // without a special case.
    return m_rangeDuration > 0 ? m_rangeStart + m_rangeDuration : 1e300;
}

// ---- Speed maps ---------------------------------------------------------------------------

double VEAssetDecode::videoTimeForPlayTime(double playTime) const
{
    const double s = rangeStart();
    // Point times are video time counted from the range's start, and the points must be in
    // ascending order. Without points, play time and video time differ only by that start.
    if (m_speeds.empty())
        return s + playTime;
    // The floor keeps a speed of zero from causing a division by zero or a stretch that never
    // ends.
    const auto speed = [](double v) { return std::max(v, 0.01); };
    // Up to the first point the speed is 1. With points at 2 s (speed 2) and 6 s (speed 0.5), play
    // time 5 uses 2 s here, then 2 s to cover video 2 to 6, and the last 1 s covers 0.5 s: video
    // time 6.5.
    double v = std::min(m_speeds[0]->time(), playTime);
    double rest = playTime - v;
    for (size_t i = 0; i < m_speeds.size() && rest >= 0.0001; ++i) {
        const double vi = speed(m_speeds[i]->value());
        if (i + 1 < m_speeds.size()) {
            const double e = std::min(vi * rest, m_speeds[i + 1]->time() - m_speeds[i]->time());
            v += e;
            rest -= e / vi;
        } else {
            v += vi * rest;
            rest = 0;
        }
    }
    return s + v;
}

double VEAssetDecode::playTimeForVideoTime(double videoTime) const
{
    const double v = videoTime - rangeStart();
    if (m_speeds.empty())
        return v;
    const auto speed = [](double x) { return std::max(x, 0.01); };
    // Inverse of `videoTimeForPlayTime`: with the same points, video time 6.5 gives 2, plus 4 / 2,
    // plus 0.5 / 0.5, which is 5 again.
    double p = std::min(m_speeds[0]->time(), v);
    for (size_t i = 0; i < m_speeds.size() && v >= m_speeds[i]->time(); ++i) {
        const double ti = m_speeds[i]->time();
        if (i + 1 < m_speeds.size())
            p += (std::min(v, m_speeds[i + 1]->time()) - ti) / speed(m_speeds[i]->value());
        else
            p += (v - ti) / speed(m_speeds[i]->value());
    }
    return p;
}

float VEAssetDecode::fetchSpeedWithVideoTime(float time) const
{
    if (m_speeds.empty() || time < float(m_speeds[0]->time()))
        return 1.0f;
    float value = float(m_speeds[0]->value());
    // The last point at or before `time` wins, and speeds are not blended between points: with
    // speed 2 from 2 s and 0.5 from 6 s, time 5.9 still gives 2.
    for (const auto& point : m_speeds)
        if (float(point->time()) <= time)
            value = float(point->value());
    return value;
}

// ---- Video --------------------------------------------------------------------------------

std::shared_ptr<VEPixelBufferFrame> VEAssetDecode::wrapCurrentFrame()
{
    VEFrameData r = m_decoder->media_decoder_take_video_frame();
    std::shared_ptr<VEPixelBufferFrame> frame;
    const int w = int(m_outputSize.width()), h = int(m_outputSize.height());
    if (r.planeY && r.width > 0 && r.height > 0 && w > 0 && h > 0) {
        const int sw = int(r.width), sh = int(r.height);
        // The context is reused while sizes and formats stay the same and replaced otherwise, so
        // the result must be stored back. The source format carries the range, so full-range video
        // is not stretched as if it were limited.
        m_scaler = sws_getCachedContext(m_scaler, sw, sh, r.fullRange ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P, w, h,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // libswscale writes BGRA rows in blocks of 16 pixels: rows of a multiple of 64 bytes hold them.
        media::PixelBufferPtr buffer = media::PixelBuffer::create(w, h, media::PixelFormatType::BGRA32, 64);
        if (m_scaler && buffer) {
            const uint8_t* planes[3] = {r.planeY, r.planeU, r.planeV};
            const int lines[3] = {int(r.lineY), int(r.lineU), int(r.lineV)};
            uint8_t* out[1] = {buffer->baseAddress()};
            const int outLines[1] = {int(buffer->bytesPerRow())};
            sws_scale(m_scaler, planes, lines, 0, sh, out, outLines);
            frame = VEPixelBufferFrame::frame();
            frame->setPixelBuffer(buffer);
            frame->setOrientation(m_orientation);
            frame->setWidth(float(w));
            frame->setHeight(float(h));
            // Both start as media time; `readNextVideoDataAndIsFinished` later replaces `position`
            // with play time, while `framePosition` keeps the media time it compares against.
            frame->setFramePosition(r.time);
            frame->setPosition(r.time);
            frame->setDuration(r.frameDuration);
        }
    }
    // Reached on every path, including a missing plane or a failed scaler, so the taken frame
    // always goes back to the decoder.
    m_decoder->media_decoder_release_frame(r);
    return frame;
}

std::shared_ptr<VEPixelBufferFrame> VEAssetDecode::frameAtOrAfter(double t)
{
    if (m_videoEnded)
        return nullptr;
    // The frame covering t, then the next one when it starts before t.
    if (!m_decoder->media_decoder_video_frame_at(std::max(t, 0.0))) {
        m_videoEnded = true;
        return nullptr;
    }
    double start = m_decoder->media_decoder_current_video_time();
    // The tolerance absorbs rounding in the time stamps. At 25 fps, t = 1.01 first finds the frame
    // at 1.00; the search then probes 1.04 and takes that one.
    if (start < t - 1e-6) {
        const double next = start + (m_inputFPS > 0 ? 1.0 / m_inputFPS : 0.04);
        // Decode on until a frame at or after t (a frame lasting longer than 1/fps is stepped over).
        // (Bounded: a decoder that keeps its last picture past the end ends the search.)
        for (double probe = std::max(next, t); start < t - 1e-6 && probe < t + 2.0;
             probe += 0.25 / std::max(m_inputFPS, 1.0f)) {
            if (!m_decoder->media_decoder_video_frame_at(probe)) {
                m_videoEnded = true;
                return nullptr;
            }
            start = m_decoder->media_decoder_current_video_time();
        }
        if (start < t - 1e-6) {
            m_videoEnded = true;
            return nullptr;
        }
    }
    // The end is exclusive: with a range of 3 to 10, a frame at 10.0 is not handed out.
    if (start >= rangeEnd() - 1e-9) {
        m_videoEnded = true;
        return nullptr;
    }
    return wrapCurrentFrame();
}

std::shared_ptr<VEPixelBufferFrame> VEAssetDecode::readNextVideoDataAndIsFinished(bool* finished)
{
    if (finished)
        *finished = false;
    if (m_reading && m_hasVideo) {
        const float target = float(videoTimeForPlayTime(m_currentTime));
        // The held picture serves until the target passes it: at speed 0.5 the frame at 0.04
        // answers play times 0.04 and 0.08 (targets 0.02 and 0.04). Both sides are compared as
        // floats so that rounding does not force a new read.
        if (!(m_pixelFrame && float(m_pixelFrame->framePosition()) >= target)) {
            // The picture returned earlier is released here, so a caller must be done with it
            // before asking for a later time.
            if (m_pixelFrame)
                m_pixelFrame->manualRelease();
            m_pixelFrame = frameAtOrAfter(target);
            if (m_pixelFrame)
                m_pixelFrame->setPosition(m_currentTime);
        }
    }
    if (finished)
        *finished = m_videoEnded;
    return m_pixelFrame;
}

// ---- Audio --------------------------------------------------------------------------------

std::unique_ptr<VEAudioFrames> VEAssetDecode::readNextAudioData()
{
    // Null means no more audio or not reading, while an empty list means that this block gave no
    // frames; `readNextAudioWithMaxTime` relies on the difference.
    if (!m_reading || m_audioEnded)
        return nullptr;
    int32_t count = 0;
    // After the start (or the range's start) the block that covers that time comes first.
    VEFrameData* records = m_firstAudioRead
                               ? m_decoder->media_decoder_read_audio_at(&count, false, rangeStart())
                               : m_decoder->media_decoder_read_audio(&count, false);
    m_firstAudioRead = false;
    if (!records || count <= 0 || records[0].time >= rangeEnd()) {
        VEMediaDecoder::media_decoder_free_audio(records, count);
        m_audioEnded = true;
        return nullptr;
    }
    // Refers into `records`, so everything needed from it is copied out before the records are
    // freed.
    const VEFrameData& r = records[0];
    const float p = float(r.time);
    auto frames = std::make_unique<VEAudioFrames>();
    if (m_audioLastPosition > 0 && p > m_audioLastPosition) {
        // The end flag is not set here, so the caller needs this one to tell blocks past the limit
        // from a block that merely gave nothing.
        m_isStopDecode = true;
        VEMediaDecoder::media_decoder_free_audio(records, count);
        return frames;
    }
    const int n = std::max(r.length, 0);
    // Makes its own copy of the samples, two bytes each for mono 16-bit.
    const QByteArray samples(static_cast<const char*>(r.data), r.data ? qsizetype(n) * 2 : 0);
    const float d = float(r.frameDuration);
    VEMediaDecoder::media_decoder_free_audio(records, count);

    const float s = fetchSpeedWithVideoTime(p);
    if (std::fabs(m_audioSpeed - s) > 0.1f)
        m_soundTouch->setTempo(double(s));
    m_audioSpeed = s;
    const auto blockOf = [p, d](const QByteArray& bytes) {
        auto frame = VEAudioFrame::frame();
        frame->setType(1);
        frame->setSamplesAsData(bytes);
        frame->setPosition(p);
        frame->setDuration(d);
        return frame;
    };
    // Near normal speed the samples skip SoundTouch and stay exactly as decoded.
    if (std::fabs(s - 1.0f) < 0.01f) {
        frames->push_back(blockOf(samples));
        return frames;
    }
    std::vector<soundtouch::SAMPLETYPE> input(static_cast<size_t>(n));
    const auto* pcm = reinterpret_cast<const int16_t*>(samples.constData());
    // Scales to the range -1 to 1: 16384 becomes 0.5 and -32768 becomes -1.0.
    for (int i = 0; i < n; ++i)
        input[size_t(i)] = soundtouch::SAMPLETYPE(pcm[i]) / soundtouch::SAMPLETYPE(32768);
    m_soundTouch->putSamples(input.data(), uint(n));
    if (s > 0.8f) {
        std::vector<soundtouch::SAMPLETYPE> output(static_cast<size_t>(n));
        // At speed 2, 1024 samples in come out as about 512. SoundTouch holds samples back at
        // first, so `got` can be 0 and the block empty; it still carries the input's time and
        // duration.
        const unsigned got = n > 0 ? m_soundTouch->receiveSamples(output.data(), uint(n)) : 0;
        QByteArray bytes(qsizetype(got) * 2, Qt::Uninitialized);
        auto* out = reinterpret_cast<int16_t*>(bytes.data());
        for (unsigned i = 0; i < got; ++i)
            out[i] = int16_t(std::clamp(std::lrint(double(output[i]) * 32767.0), -32768L, 32767L));
        frames->push_back(blockOf(bytes));
        return frames;
    }
    // Slow speeds yield more samples than went in, so they are cut into whole frames. The store is
    // kept between blocks because samples short of a frame must join the next ones. Frames are
    // stamped from p / s: a block at 3 s with speed 0.5 starts at 6 s.
    if (!m_dealMerge) {
        m_dealMerge = std::make_unique<AudioMerge>();
        m_dealMerge->setFrameSize(m_audioFrameSize);
        m_dealMerge->setSampleRate(int(m_sampleRate));
    }
    *frames = m_dealMerge->processAudioDataSoundTouch(m_soundTouch.get(), n, p / s, d);
    return frames;
}

VEAudioFrames VEAssetDecode::readNextAudioWithMaxTime(float maxTime)
{
    VEAudioFrames gathered;
    float sum = 0;
    // Whole blocks are taken, so the sum may pass `maxTime`: blocks of 0.0232 s with a limit of
    // 0.1 stop after five.
    while (sum < maxTime) {
        std::unique_ptr<VEAudioFrames> block = readNextAudioData();
        if (!block)
            break;
        for (const auto& frame : *block) {
            gathered.push_back(frame);
            sum += float(frame->duration());
        }
        if (block->empty() && m_isStopDecode)
            break; // past the last position: every later block is empty too
    }
    // Samples short of a frame wait in the store for the next call, so an empty result does not by
    // itself mean the end.
    return m_audioMerge.audioBytecontrolWithFrames(gathered);
}
