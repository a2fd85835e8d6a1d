// VEMediaDecoder: the audio packet readers (next packet, reader window,
// 1024-frame chunks), streams decoded together with their audio and subtitle
// lists, the subtitle streams, and the small conversions and queries.

#include "Core/Render/VEMediaDecoder.h"

#include "platform/media/AudioResampler.h"
#include "platform/media/MediaInput.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Room of the record arrays the window readers hand out.
constexpr int kWindowRecords = 10;
// Sample frames of one chunk, and the frame size above which a frame is cut into chunks.
constexpr int kChunkFrames = 1024;
// Frames of 1025 to 1500 samples still pass whole when the queue is empty. A 1152-sample frame
// stays one record, while a 2048-sample frame becomes two chunks.
constexpr int kChunkAbove = 1500;

// The array comes from malloc with each record built in place, so it has to be given back with
// std::free and not delete[]. Returns null when the memory can't be had.
VEFrameData* allocateRecords(int count)
{
    auto* records = static_cast<VEFrameData*>(std::malloc(sizeof(VEFrameData) * count));
    if (!records)
        return nullptr;
    for (int i = 0; i < count; ++i)
        new (records + i) VEFrameData();
    return records;
}

} // namespace

// ---- Audio conversion ----

uint8_t* VEMediaDecoder::convertAudio(const AVFrame* frame, SwrContext* resampler, bool library, int* framesOut)
{
    *framesOut = 0;
    if (!frame || !frame->data[0] || frame->nb_samples <= 0)
        return nullptr;
    const auto allocate = [library](size_t bytes) {
        return static_cast<uint8_t*>(library ? av_malloc(bytes) : std::malloc(bytes));
    };
    const auto release = [library](void* block) { library ? av_free(block) : std::free(block); };
    if (resampler) {
        // The upper bound for this input, counting samples the resampler still holds from earlier
        // calls. The real number is what swr_convert returns, so the block can be larger than the
        // frames reported.
        const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
        if (capacity <= 0)
            return nullptr;
        uint8_t* samples = allocate(static_cast<size_t>(capacity) * outputChannels * 2);
        if (!samples)
            return nullptr;
        uint8_t* out[1] = {samples};
        const int n = swr_convert(resampler, out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                  frame->nb_samples);
        // Zero isn't an error here: the resampler may keep the input for a later call. Both cases
        // give the caller null, so the block must be released first.
        if (n <= 0) {
            release(samples);
            return nullptr;
        }
        *framesOut = n;
        return samples;
    }
    // Without a resampler only samples already in the output format are
    // taken: anything else would read past a plane or be misread.
    if (frame->format != AV_SAMPLE_FMT_S16 || frame->ch_layout.nb_channels != outputChannels
        || frame->sample_rate != outputSampleRate)
        return nullptr;
    // AV_SAMPLE_FMT_S16 is the packed layout, so all channels lie in data[0] and one copy takes
    // the whole frame.
    const size_t bytes = static_cast<size_t>(frame->nb_samples) * outputChannels * 2;
    uint8_t* samples = allocate(bytes);
    if (!samples)
        return nullptr;
    std::memcpy(samples, frame->data[0], bytes);
    *framesOut = frame->nb_samples;
    return samples;
}

VEFrameData* VEMediaDecoder::media_decoder_current_audio(int32_t* countOut, bool reverse)
{
    if (countOut)
        *countOut = 0;
    if (!audioFrame_ || audioFramePrimed_)
        return nullptr;
    return audioRecord(countOut, reverse);
}

// Decodes and converts one frame. A length of -1 means there is no audio side or no further frame
// was decoded. A length of 0 with null data means a frame was decoded but gave no samples, so
// reading can go on. The samples are malloc memory, as libraryOwned false tells the owner.
VEFrameData VEMediaDecoder::media_decoder_read_next_audio()
{
    VEFrameData record;
    record.kind = 2;
    record.libraryOwned = false;
    if (audioStream_ < 0 || !audioFrame_ || !audioFormat_ || !audioCodec_) {
        record.length = -1;
        return record;
    }
    audioBusy_ = true;
    const bool got = decodeNextAudioFrame();
    audioBusy_ = false;
    if (!got) {
        record.length = -1;
        return record;
    }
    record.time = audioFrameTime();
    record.frameDuration = audioFrameDuration();
    // Must follow the decoding, since it takes the format, rate and layout of the frame just read,
    // and must come before the conversion that uses the resampler.
    configureResampler(audioFrame_->format, audioFrame_->sample_rate, &audioFrame_->ch_layout);
    int frames = 0;
    record.data = convertAudio(audioFrame_, resampler_, false, &frames);
    record.length = frames;
    return record;
}

// ---- The reader window ----

void VEMediaDecoder::media_decoder_set_audio_window(double start, double end, int32_t mode, int32_t repeatCount)
{
    windowStart_ = start;
    windowEnd_ = end;
    windowMode_ = mode;
    windowRepeat_ = repeatCount;
}

VEFrameData* VEMediaDecoder::media_decoder_read_audio_window(int32_t* countOut, int32_t* statusOut)
{
    return readWindow(countOut, statusOut, false);
}

VEFrameData* VEMediaDecoder::media_decoder_read_audio_chunks(int32_t* countOut, int32_t* statusOut)
{
    return readWindow(countOut, statusOut, true);
}

// Only for arrays from the two window readers. Their samples come from av_malloc, and the array
// holds kWindowRecords built records whatever the count, so all of them are destroyed. The array
// of media_decoder_take_audio_list has another length and malloc samples, so it must not come
// here.
void VEMediaDecoder::media_decoder_free_audio_window(VEFrameData* records, int32_t count)
{
    if (!records)
        return;
    for (int32_t i = 0; i < count; ++i)
        av_free(records[i].data);
    for (int32_t i = 0; i < kWindowRecords; ++i)
        records[i].~VEFrameData();
    std::free(records);
}

// Decodes until it has at least one record to hand out or can't go on. Status -1 means the end of
// the window or of the decoding. Status 0 with count 0 means that this call gave nothing, but a
// later one may. The record array is returned even when the count is 0, so the caller has to free
// it in each case where it isn't null.
VEFrameData* VEMediaDecoder::readWindow(int32_t* countOut, int32_t* statusOut, bool chunks)
{
    int32_t count = 0;
    int32_t status = 0;
    VEFrameData* records = allocateRecords(kWindowRecords);
    if (!records || audioStream_ < 0 || !audioFrame_ || !audioFormat_ || !audioCodec_) {
        if (countOut)
            *countOut = 0;
        if (statusOut)
            *statusOut = -1;
        return records;
    }
    // Seconds per chunk, for example 1024 / 44100 = 0.0232 at an output rate of 44100.
    const double chunkDuration = outputSampleRate > 0 ? double(kChunkFrames) / outputSampleRate : 0;
    audioBusy_ = true;
    for (;;) {
        if (!decodeNextAudioFrame()) {
            status = -1;
            break;
        }
        const double time = audioFrameTime();
        // Both bounds are exclusive, so with a window of 2 to 5 seconds a frame at exactly 2.0 is
        // still delivered and one at 2.5 is dropped.
        if (windowMode_ == 1 && time > windowStart_ && time < windowEnd_)
            continue;
        if (windowMode_ == 0 && time < windowStart_)
            continue;
        // The frame past the end has already been taken from the decoder and isn't handed out. A
        // frame that starts exactly at the end is still delivered.
        if (windowMode_ == 0 && time > windowEnd_) {
            status = -1;
            break;
        }
        // The speed is looked up with the frame's own time, before the window shift below.
        if (!speedSegments_.empty())
            currentSpeed_ = media_decoder_speed_at(time);
        configureResampler(audioFrame_->format, audioFrame_->sample_rate, &audioFrame_->ch_layout);
        int frames = 0;
        uint8_t* samples = convertAudio(audioFrame_, resampler_, true, &frames);
        if (!samples)
            break; // a frame without sample data: nothing this time
        // With a start of 2.0 and a repeat count of 1, a frame at 2.5 is reported at 0.5. With a
        // repeat count of 0 the time stays 2.5.
        const double shifted = time - windowRepeat_ * windowStart_;
        // Chunks: long frames go through the sample queue, and so does
        // everything after them while it holds samples, so the order stays.
        const int queued = audioFifo_ ? av_audio_fifo_size(audioFifo_) : 0;
        if (!chunks || !audioFifo_ || (frames <= kChunkAbove && queued == 0)) {
            VEFrameData& record = records[count++];
            record.kind = 2;
            record.data = samples;
            record.length = frames;
            record.time = shifted;
            record.frameDuration = audioFrameDuration();
            record.libraryOwned = true;
            break;
        }
        // Only samples entering an empty queue set its clock. Later frames join behind the waiting
        // ones, and their times follow from the chunks already cut, so their own stamps aren't
        // used.
        if (queued == 0)
            fifoTime_ = shifted;
        // The queue has to hold what waits plus the new frame: 576 waiting and 2048 new need room
        // for 2624. If it can't grow, this frame's samples are given up and the call ends without
        // a record.
        if (av_audio_fifo_space(audioFifo_) < frames && av_audio_fifo_realloc(audioFifo_, queued + frames) < 0) {
            av_free(samples);
            break;
        }
        void* planes[1] = {samples};
        av_audio_fifo_write(audioFifo_, planes, frames);
        av_free(samples);
        // Cuts as many full chunks as fit in the record array. A frame of 12288 samples makes 12
        // chunks: ten go out now and 2048 samples wait for the next call. A rest below 1024 also
        // stays queued.
        while (count < kWindowRecords && av_audio_fifo_size(audioFifo_) >= kChunkFrames) {
            auto* chunk = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(kChunkFrames) * outputChannels * 2));
            if (!chunk)
                break;
            void* out[1] = {chunk};
            av_audio_fifo_read(audioFifo_, out, kChunkFrames);
            VEFrameData& record = records[count++];
            record.kind = 2;
            record.data = chunk;
            record.length = kChunkFrames;
            record.time = fifoTime_;
            record.frameDuration = chunkDuration;
            record.libraryOwned = true;
            fifoTime_ += chunkDuration;
        }
        // The queue may still be short of one chunk, for example 100 waiting plus 512 new. Then
        // another frame is decoded instead of returning nothing.
        if (count > 0)
            break;
    }
    audioBusy_ = false;
    if (countOut)
        *countOut = count;
    if (statusOut)
        *statusOut = status;
    return records;
}

// ---- Streams decoded together ----

void VEMediaDecoder::collectOtherPacket(AVPacket* packet)
{
    if (collectAudio_ && packet->stream_index == audioStream_)
        collectAudioPacket(packet);
    if (!collectSubtitles_)
        return;
    AVSubtitle subtitle{};
    int ordinal = -1;
    if (!decodeSubtitlePacket(packet, &subtitle, &ordinal))
        return;
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        const AVSubtitleRect* rect = subtitle.rects[i];
        // Only subtitles with ASS text are kept. The text is copied into the list because
        // avsubtitle_free below releases the rectangle that holds it.
        if (rect && rect->type == SUBTITLE_ASS && rect->ass)
            subtitleList_.emplace_back(QByteArray(rect->ass), packet->stream_index);
    }
    avsubtitle_free(&subtitle);
}

// Decodes one audio packet met in the video container and appends a record for each frame that
// gives samples. The decoder is opened at the first such packet and kept until closeExtras.
void VEMediaDecoder::collectAudioPacket(AVPacket* packet)
{
    // The video side's container has its own decoder and resampler for the
    // audio it meets, so the audio side's read position and state stay as they are.
    if (!listAudioCodec_) {
        if (!videoFormat_ || audioStream_ < 0 || audioStream_ >= static_cast<int>(videoFormat_->nb_streams))
            return;
        const AVStream* stream = videoFormat_->streams[audioStream_];
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        listAudioCodec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (!listAudioCodec_ || avcodec_parameters_to_context(listAudioCodec_, stream->codecpar) < 0
            || avcodec_open2(listAudioCodec_, decoder, nullptr) < 0) {
            // This also sets listAudioCodec_ back to null, so the next audio packet tries to open
            // the decoder again rather than using a half-opened one.
            avcodec_free_context(&listAudioCodec_);
            return;
        }
        listAudioFrame_ = av_frame_alloc();
    }
    if (!listAudioFrame_ || avcodec_send_packet(listAudioCodec_, packet) < 0)
        return;
    // One packet can hold several frames. Taking them all out here leaves the decoder ready to
    // accept the next packet.
    while (avcodec_receive_frame(listAudioCodec_, listAudioFrame_) == 0) {
        // Made again when the sound changes its format, rate or channels midway, as the audio side's is.
        configureResampler(&listResampler_, &listResamplerInput_, listAudioFrame_->format,
                           listAudioFrame_->sample_rate, &listAudioFrame_->ch_layout);
        int frames = 0;
        uint8_t* samples = convertAudio(listAudioFrame_, listResampler_, false, &frames);
        if (samples) {
            int64_t stamp = listAudioFrame_->best_effort_timestamp;
            if (stamp == AV_NOPTS_VALUE)
                stamp = listAudioFrame_->pts;
            VEFrameData record;
            record.kind = 2;
            record.data = samples;
            record.length = frames;
            // Time counts from the start of the audio stream. With a time base of 1/48000, a start
            // of 1024 and a stamp of 49024, it is 48000 / 48000 = 1 second. A frame without any
            // stamp is put at 0.
            record.time = stamp == AV_NOPTS_VALUE ? 0 : static_cast<double>(stamp - audioStartPts_) * audioTimeBase_;
            record.frameDuration = listAudioFrame_->pkt_duration > 0
                                       ? static_cast<double>(listAudioFrame_->pkt_duration) * audioTimeBase_
                                       : (listAudioFrame_->sample_rate > 0
                                              ? double(listAudioFrame_->nb_samples) / listAudioFrame_->sample_rate
                                              : 0);
            record.libraryOwned = false;
            audioList_.push_back(record);
        }
        av_frame_unref(listAudioFrame_);
    }
}

// The flags are raised only around this one decodeForward call, so other decoding doesn't fill the
// lists. What is collected stays there until the take methods fetch it or a seek with subtitles or
// closeExtras drops it.
bool VEMediaDecoder::media_decoder_decode_all_streams()
{
    if (!videoCodec_ || !videoFormat_ || !videoFrame_)
        return false;
    collectAudio_ = true;
    collectSubtitles_ = true;
    const bool got = decodeForward(0, true, false, true, nullptr);
    collectAudio_ = false;
    collectSubtitles_ = false;
    return got;
}

// Hands over the whole list at once. The samples go with the records and belong to the caller, who
// frees them with std::free. If the array can't be allocated, the list is kept and can be asked
// for again.
VEFrameData* VEMediaDecoder::media_decoder_take_audio_list(int32_t* countOut)
{
    if (countOut)
        *countOut = 0;
    if (audioList_.empty())
        return nullptr;
    VEFrameData* records = allocateRecords(static_cast<int>(audioList_.size()));
    if (!records)
        return nullptr;
    for (size_t i = 0; i < audioList_.size(); ++i)
        records[i] = audioList_[i];
    if (countOut)
        *countOut = static_cast<int32_t>(audioList_.size());
    audioList_.clear();
    return records;
}

// Takes the oldest entries first and leaves the rest: with five waiting and a maximum of three,
// two remain for the next call. A negative maximum counts as 0. The result goes back through
// media_decoder_free_subtitle_list.
VESubtitleText* VEMediaDecoder::media_decoder_take_subtitle_list(int32_t* countOut, int32_t maximum)
{
    if (countOut)
        *countOut = 0;
    const size_t n = std::min(subtitleList_.size(), static_cast<size_t>(std::max(maximum, 0)));
    if (n == 0)
        return nullptr;
    auto* texts = static_cast<VESubtitleText*>(std::calloc(n, sizeof(VESubtitleText)));
    if (!texts)
        return nullptr;
    for (size_t i = 0; i < n; ++i) {
        const QByteArray& text = subtitleList_[i].first;
        texts[i].text = static_cast<char*>(std::malloc(text.size() + 1));
        // The extra byte copies the closing zero that QByteArray keeps behind its data. If the
        // text couldn't be allocated, its pointer stays null and the entry still carries its
        // stream index.
        if (texts[i].text)
            std::memcpy(texts[i].text, text.constData(), text.size() + 1);
        texts[i].streamIndex = subtitleList_[i].second;
    }
    subtitleList_.erase(subtitleList_.begin(), subtitleList_.begin() + static_cast<ptrdiff_t>(n));
    if (countOut)
        *countOut = static_cast<int32_t>(n);
    return texts;
}

void VEMediaDecoder::media_decoder_free_subtitle_list(VESubtitleText* texts, int32_t count)
{
    if (!texts)
        return;
    for (int32_t i = 0; i < count; ++i)
        std::free(texts[i].text);
    std::free(texts);
}

// Moves the video to play time t and collects the subtitles met on the way. The lists are emptied
// first, even when no move follows, so texts from the old position don't mix with the new ones.
// False is returned only for FLV1 video in an swf file; true doesn't tell whether the target frame
// was reached.
bool VEMediaDecoder::media_decoder_seek_video_with_subtitles(bool accurate, double t)
{
    for (VEFrameData& record : audioList_)
        std::free(record.data);
    audioList_.clear();
    subtitleList_.clear();
    if (videoCodec_ && videoCodec_->codec_id == AV_CODEC_ID_FLV1
        && extension_.compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0)
        return false;
    if (videoUnavailable || !videoCodec_ || !videoFormat_)
        return true;
    const double m = media_decoder_play_to_media(t);
    bool there = false;
    double s = 0;
    if (hasVideoFrame_) {
        s = videoFrameTime(videoFrame_);
        const double d = videoFrameDuration(videoFrame_);
        // Accurate seeking needs the current frame to cover the target, while otherwise a frame
        // less than 0.2 seconds away is good enough.
        there = accurate ? (s <= m && m <= s + d) : std::abs(s - m) < 0.2;
    }
    if (!there) {
        // An accurate target up to 2 seconds ahead is reached by decoding on from here. From a
        // frame at 3.0, a target of 4.5 needs no jump, but 6.0 does, and so does any target before
        // the frame.
        if (!accurate || m - s > 2.0 || m < s || !hasVideoFrame_) {
            const double base = videoTimeBase_ > 0 ? videoTimeBase_ : 0.04;
            // Converts seconds to stream units: with a time base of 1/90000, 2 seconds become
            // 180000 after the start stamp. Seeking backward lands at or before that point, so
            // decodeForward can run up to the target.
            const auto stamp = videoStartPts_ + static_cast<int64_t>(std::max(0.0, m) / base);
            if (av_seek_frame(videoFormat_, videoStream_, stamp, AVSEEK_FLAG_BACKWARD) < 0)
                av_seek_frame(videoFormat_, videoStream_, videoStartPts_, AVSEEK_FLAG_BACKWARD);
            // The decoder still holds frames from before the jump. They must go, and the current
            // frame no longer counts, before decoding starts at the new place.
            flushVideoDecoder();
            hasVideoFrame_ = false;
        }
        collectSubtitles_ = true;
        decodeForward(m, !accurate, accurate, true, nullptr);
        collectSubtitles_ = false;
    }
    return true;
}

// ---- Subtitle streams ----

bool VEMediaDecoder::decodeSubtitlePacket(AVPacket* packet, AVSubtitle* subtitle, int* ordinal)
{
    for (size_t i = 0; i < subtitleStreams_.size(); ++i) {
        if (subtitleStreams_[i].streamIndex != packet->stream_index)
            continue;
        *ordinal = static_cast<int>(i);
        int got = 0;
        if (avcodec_decode_subtitle2(subtitleStreams_[i].codec, subtitle, &got, packet) < 0 || !got)
            return false;
        return true;
    }
    return false;
}

// Closes the former subtitle streams, then opens up to ten that have a language tag and a usable
// decoder. With a shared container the path isn't used. The caller frees the returned array only:
// header and language point into subtitleStreams_ and end with those streams.
VESubtitleStreamInfo* VEMediaDecoder::media_decoder_open_subtitles(const char* path, int32_t* countOut)
{
    if (countOut)
        *countOut = 0;
    for (SubtitleStream& stream : subtitleStreams_)
        avcodec_free_context(&stream.codec);
    subtitleStreams_.clear();
    // subtitleFormat_ may be the video's own container. Closing it then would take it away from
    // the video side, so only a separate one is closed.
    if (subtitleFormat_ != videoFormat_)
        avformat_close_input(&subtitleFormat_);
    subtitleFormat_ = nullptr;
    if (sharedContainer_ && videoFormat_) {
        subtitleFormat_ = videoFormat_;
    } else {
        if (!path || media::openLocalInput(path, &subtitleFormat_) < 0)
            return nullptr;
        if (avformat_find_stream_info(subtitleFormat_, nullptr) < 0) {
            avformat_close_input(&subtitleFormat_);
            return nullptr;
        }
    }
    subtitleStreams_.reserve(10);
    // Ten is also the range that media_decoder_read_subtitle can select, with filters 0 to 9.
    for (unsigned i = 0; i < subtitleFormat_->nb_streams && subtitleStreams_.size() < 10; ++i) {
        const AVStream* stream = subtitleFormat_->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0);
        if (!language)
            continue;
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (codec)
            codec->pkt_timebase = stream->time_base; // so decoded subtitles carry their time
        if (!codec || avcodec_parameters_to_context(codec, stream->codecpar) < 0
            || avcodec_open2(codec, decoder, nullptr) < 0) {
            avcodec_free_context(&codec);
            continue;
        }
        subtitleStreams_.push_back({codec, static_cast<int32_t>(i), QByteArray(language->value), 0});
    }
    if (subtitleStreams_.empty())
        return nullptr;
    auto* infos = static_cast<VESubtitleStreamInfo*>(std::calloc(subtitleStreams_.size(), sizeof(VESubtitleStreamInfo)));
    if (!infos)
        return nullptr;
    for (size_t i = 0; i < subtitleStreams_.size(); ++i) {
        infos[i].header = subtitleStreams_[i].codec->subtitle_header;
        infos[i].language = subtitleStreams_[i].language.constData();
        infos[i].streamIndex = subtitleStreams_[i].streamIndex;
        infos[i].ordinal = static_cast<int32_t>(i);
    }
    if (countOut)
        *countOut = static_cast<int32_t>(subtitleStreams_.size());
    return infos;
}

// Reads the container from its present position until reading fails, and returns that negative
// code, AVERROR_EOF at a normal end. With a shared container this also uses up the video's
// packets.
int VEMediaDecoder::media_decoder_decode_subtitles()
{
    if (!subtitleFormat_)
        return AVERROR(EINVAL);
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return AVERROR(ENOMEM);
    int read = 0;
    while ((read = av_read_frame(subtitleFormat_, packet)) >= 0) {
        AVSubtitle subtitle{};
        int ordinal = -1;
        if (decodeSubtitlePacket(packet, &subtitle, &ordinal)) {
            for (unsigned i = 0; i < subtitle.num_rects; ++i) {
                const AVSubtitleRect* rect = subtitle.rects[i];
                // The text and the rectangle are valid only during the callback, since the
                // subtitle is freed right after the loop. A receiver that needs them longer must
                // copy them.
                if (rect && rect->type == SUBTITLE_ASS && rect->ass && subtitleCallback)
                    subtitleCallback(subtitleUserData, rect->ass, packet->stream_index, rect);
            }
            avsubtitle_free(&subtitle);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return read;
}

// Reads a single packet per call. Null without *endOut set means that this packet gave no wanted
// subtitle, so the caller can go on. *endOut is only ever set to true here, so it must be false
// beforehand. The result is released with media_decoder_free_subtitle.
AVSubtitle* VEMediaDecoder::media_decoder_read_subtitle(int32_t filter, int32_t* countOut, bool* endOut)
{
    if (countOut)
        *countOut = 0;
    if (!subtitleFormat_)
        return nullptr;
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return nullptr;
    AVSubtitle* result = nullptr;
    if (av_read_frame(subtitleFormat_, packet) < 0) {
        if (endOut)
            *endOut = true;
        // At the end the subtitle decoders are closed too. Reading again needs
        // media_decoder_open_subtitles first, the pointers it returned earlier are no longer
        // valid, and media_decoder_subtitle_start gives 0 from here on.
        for (SubtitleStream& stream : subtitleStreams_)
            avcodec_free_context(&stream.codec);
        subtitleStreams_.clear();
        avformat_flush(subtitleFormat_);
    } else {
        int ordinal = -1;
        for (size_t i = 0; i < subtitleStreams_.size(); ++i)
            if (subtitleStreams_[i].streamIndex == packet->stream_index)
                ordinal = static_cast<int>(i);
        // A filter from 0 to 9 picks one opened stream by ordinal, and other values accept any
        // opened stream. Either way a wanted packet has an ordinal of 0 or more, so it can index
        // subtitleStreams_ below.
        const bool wanted = filter >= 0 && filter <= 9 ? ordinal == filter : ordinal >= 0;
        if (wanted) {
            result = static_cast<AVSubtitle*>(std::calloc(1, sizeof(AVSubtitle)));
            int got = 0;
            if (result && avcodec_decode_subtitle2(subtitleStreams_[ordinal].codec, result, &got, packet) >= 0 && got
                && result->num_rects > 0) {
                // The subtitle's pts is in microseconds, so 2500000 is stored as 2.5 seconds. It
                // is kept only when a single stream was asked for.
                if (filter >= 0 && filter <= 9 && result->pts != AV_NOPTS_VALUE)
                    subtitleStreams_[ordinal].startTime = static_cast<double>(result->pts) / AV_TIME_BASE;
                if (countOut)
                    *countOut = static_cast<int32_t>(result->num_rects);
            } else {
                media_decoder_free_subtitle(result);
                result = nullptr;
            }
        }
        av_packet_unref(packet);
    }
    // The container is flushed at the end of the file only: a flush after
    // each packet would drop the packets read ahead while probing.
    av_packet_free(&packet);
    return result;
}

void VEMediaDecoder::media_decoder_free_subtitle(AVSubtitle* subtitle)
{
    if (!subtitle)
        return;
    if (subtitle->num_rects > 0)
        avsubtitle_free(subtitle);
    std::free(subtitle);
}

double VEMediaDecoder::media_decoder_subtitle_start(int32_t ordinal) const
{
    return ordinal >= 0 && ordinal < static_cast<int32_t>(subtitleStreams_.size()) ? subtitleStreams_[ordinal].startTime
                                                                                   : 0;
}

// Must run while videoFormat_ still names the open container: the comparison below is what keeps a
// shared container from being closed here. Pointers and lists are reset, so a second call finds
// nothing left to free.
void VEMediaDecoder::closeExtras()
{
    for (VEFrameData& record : audioList_)
        std::free(record.data);
    audioList_.clear();
    subtitleList_.clear();
    avcodec_free_context(&listAudioCodec_);
    av_frame_free(&listAudioFrame_);
    swr_free(&listResampler_);
    for (SubtitleStream& stream : subtitleStreams_)
        avcodec_free_context(&stream.codec);
    subtitleStreams_.clear();
    if (subtitleFormat_ != videoFormat_)
        avformat_close_input(&subtitleFormat_);
    subtitleFormat_ = nullptr;
    sws_freeContext(rgbScaler_);
    // sws_freeContext gets the pointer by value and can't clear it, unlike the libav free calls
    // above that take its address.
    rgbScaler_ = nullptr;
    sws_freeContext(rgbaScaler_);
    rgbaScaler_ = nullptr;
    media_decoder_stop_reverse();
    std::lock_guard lock(reverseMutex_);
    if (hasReverseLast_)
        media_decoder_release_frame(reverseLast_);
    // The blank record and the cleared flag keep the frame just released from being released a
    // second time.
    reverseLast_ = VEFrameData();
    hasReverseLast_ = false;
}

// ---- Small conversions and queries ----

void VEMediaDecoder::media_decoder_set_constant_speeds(double constant, double current, double t)
{
    constantSpeed_ = constant;
    currentSpeed_ = current;
    media_decoder_seek_video_default(t);
}

double VEMediaDecoder::media_decoder_media_time_of_frame_index(int64_t index) const
{
    return media_decoder_play_to_media(media_decoder_time_of_frame_index(index));
}

double VEMediaDecoder::media_decoder_media_time_of_current_index() const
{
    return media_decoder_media_time_of_frame_index(frameIndex);
}

// The fraction is cut off, not rounded: a play time of 1.99 seconds at 25 frames per second gives
// 49.75, so index 49.
int64_t VEMediaDecoder::media_decoder_frame_index_of_media(double mediaSeconds) const
{
    return static_cast<int64_t>(media_decoder_media_to_play(mediaSeconds) * playFrameRate);
}

int64_t VEMediaDecoder::media_decoder_wall_clock_ms()
{
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Whole seconds and the remainder are converted separately: 1234567 microseconds give 1000 +
    // 234 = 1234 milliseconds.
    return (now / 1000000) * 1000 + (now % 1000000) / 1000;
}

AVCodecContext* VEMediaDecoder::media_decoder_codec_context(int streamIndex) const
{
    // audioStream_ is negative when there is no audio, so a negative index must not reach the
    // comparisons. The context returned stays owned by the decoder.
    if (streamIndex < 0)
        return nullptr;
    if (streamIndex == videoStream_)
        return videoCodec_;
    if (streamIndex == audioStream_)
        return audioCodec_;
    for (const SubtitleStream& stream : subtitleStreams_)
        if (stream.streamIndex == streamIndex)
            return stream.codec;
    return nullptr;
}

std::pair<float, float> VEMediaDecoder::media_decoder_video_size() const
{
    if (!videoCodec_ || videoUnavailable)
        return {0.f, 0.f};
    return {videoWidth, videoHeight};
}

std::pair<int32_t, double> VEMediaDecoder::media_decoder_output_rate() const
{
    // The second value is the length of 1024 samples in seconds. Without an output rate it falls
    // back to the value of 1024 / 44100.
    return {outputSampleRate, outputSampleRate > 0 ? 1024.0 / outputSampleRate : 0.023219954648526078};
}

// Only the local copy of the pointer is cleared, so the caller must not use its own pointer
// afterwards.
void VEMediaDecoder::media_decoder_free_frame(AVFrame* frame)
{
    av_frame_free(&frame);
}

// Each character of delimiters separates on its own, and empty pieces are dropped: "a,,b;c" with
// ",;" gives a, b and c.
QStringList VEMediaDecoder::media_decoder_split_any(const QString& text, const QString& delimiters)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (delimiters.contains(c)) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}
