// What the exports and the quick conversion leave on disk, read back as
// another program reads it: the file's mode under the user's umask, the
// sound's level for mono and stereo sources, the sound's sync, and the
// progress reported on the way.

#include "Core/Export/VEConvert.h"
#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VEQuickSingleFileConvert.h"
#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VEVideoSource.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

const QSizeF kCanvas(96, 40);
constexpr double kLength = 1.2;
// The fixture's tone: 0.3 in every channel, so each output channel holds it
// at an RMS of 0.3 / sqrt(2) when channels are copied, not mixed down.
const double kToneRms = 0.3 / std::sqrt(2.0);

struct Outcome {
    std::mutex mutex;
    int calls = 0;
    bool finished = false;
    QString message;
    std::vector<float> progress;

    void onProgress(float p)
    {
        std::lock_guard lock(mutex);
        progress.push_back(p);
    }
    void onCompletion(bool ok, const QVariantMap& error)
    {
        std::lock_guard lock(mutex);
        ++calls;
        finished = ok;
        message = error.value("message").toString();
    }
};

void waitFor(Outcome& outcome)
{
    QDeadlineTimer deadline(60000);
    for (;;) {
        {
            std::lock_guard lock(outcome.mutex);
            if (outcome.calls > 0 || deadline.hasExpired())
                break;
        }
        testsupport::pumpMainOnce();
    }
    QDeadlineTimer grace(150);
    while (!grace.hasExpired())
        testsupport::pumpMainOnce();
}

// A project of one clip filling the canvas from 0 to the project's end.
std::shared_ptr<VEProject> projectOf(const QString& clipPath)
{
    auto project = VEProject::init();
    project->setVideoSize(kCanvas);
    auto clip = VESource::sourceWithFilePath(clipPath);
    if (!std::dynamic_pointer_cast<VEVideoSource>(clip))
        return nullptr;
    VEProject::EditLock edit(*project);
    clip->setProject(project);
    clip->setDuration(kLength);
    if (!project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, nullptr))
        return nullptr;
    clip->setStartTime(0);
    clip->setDuration(kLength);
    clip->setBaseFrame(QRectF(QPointF(0, 0), kCanvas));
    project->setDuration(kLength);
    return project;
}

void exportProject(const std::shared_ptr<VEProject>& project, const QString& path, Outcome& outcome)
{
    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setDisableAutoSize(true);
    exporter->exportWithPath(
        path, kCanvas, 25, "H264", 800, "AAC", 128, 48000, "Stereo",
        [&outcome](float p, float) { outcome.onProgress(p); },
        [&outcome](bool finished, const QVariantMap& error) { outcome.onCompletion(finished, error); });
    waitFor(outcome);
}

// The decode-and-write conversion (another picture size than the source's),
// or with `streamCopy` the runner's stream copy of the picture (the
// source's own size, rate and bit rate) with the sound encoded anew.
void convert(const QString& source, const QString& path, const QString& audioCodec, int sampleRate, Outcome& outcome,
             bool streamCopy = false)
{
    auto conversion = VEQuickSingleFileConvert::initWithInputPath(source);
    const QVariantMap facts = VEConvert::initWithInputPath(source, nullptr)->inputEncodeInfo();
    const QSizeF size = streamCopy ? facts.value(EncodeInfoVideoSize).toSizeF() : QSizeF(48, 20);
    const int64_t kbps = streamCopy ? facts.value(EncodeInfoVideoBitRate).toLongLong() : 300;
    bool supported = false;
    conversion->convertFileWithOutputPath(
        path, "H264", size, 25, kbps, audioCodec, sampleRate, "Stereo", 128,
        [&outcome](float p) { outcome.onProgress(p); },
        [&outcome](bool finished, const QVariantMap& error) { outcome.onCompletion(finished, error); },
        [&supported](bool yes) { supported = yes; });
    if (!supported) {
        outcome.message = QStringLiteral("declined");
        return;
    }
    waitFor(outcome);
}

// Progress never falls, stays within 0..1 and reaches 1 only at a success.
void expectProgressOf(const Outcome& outcome, bool succeeded)
{
    ASSERT_FALSE(outcome.progress.empty());
    for (size_t i = 0; i < outcome.progress.size(); ++i) {
        EXPECT_GE(outcome.progress[i], 0.0f) << i;
        EXPECT_LE(outcome.progress[i], 1.0f) << i;
        if (i > 0)
            EXPECT_LE(outcome.progress[i - 1], outcome.progress[i]) << i;
    }
    if (succeeded)
        EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0f);
    else
        EXPECT_LT(*std::max_element(outcome.progress.begin(), outcome.progress.end()), 1.0f);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

class Umask {
public:
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// The first audio stream decoded to float at the stream's own rate, from
// the first frame's time stamp on.
struct Sound {
    int rate = 0;
    std::vector<std::vector<float>> channels;

    double rms(int channel, double from, double to) const
    {
        const auto& c = channels[size_t(channel)];
        const size_t a = size_t(from * rate), b = std::min(c.size(), size_t(to * rate));
        if (b <= a)
            return -1;
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            sum += double(c[i]) * c[i];
        return std::sqrt(sum / double(b - a));
    }
};

Sound soundOf(const QString& path)
{
    Sound sound;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) != 0)
        return sound;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return sound;
    }
    const AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    sound.rate = decoder->sample_rate;
    sound.channels.resize(size_t(decoder->ch_layout.nb_channels));
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t next = INT64_MIN;
    const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            // The first frame is placed by its time stamp, the others follow
            // it as a player plays them: Matroska and FLV stamp in whole
            // milliseconds, which would put each frame up to half a
            // millisecond off.
            const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
            if (next == INT64_MIN)
                next = av_rescale_q(pts, stream->time_base, AVRational{1, sound.rate});
            const int64_t first = next;
            next += frame->nb_samples;
            const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
            const int n = frame->ch_layout.nb_channels;
            for (int c = 0; c < n && c < int(sound.channels.size()); ++c) {
                auto& out = sound.channels[size_t(c)];
                for (int i = 0; i < frame->nb_samples; ++i) {
                    const int64_t at = first + i;
                    if (at < 0)
                        continue;
                    const int plane = planar ? c : 0, k = planar ? i : i * n + c;
                    double v = 0;
                    switch (frame->format) {
                    case AV_SAMPLE_FMT_FLT:
                    case AV_SAMPLE_FMT_FLTP: v = reinterpret_cast<const float*>(frame->extended_data[plane])[k]; break;
                    case AV_SAMPLE_FMT_S16:
                    case AV_SAMPLE_FMT_S16P:
                        v = reinterpret_cast<const int16_t*>(frame->extended_data[plane])[k] / 32768.0;
                        break;
                    default: break;
                    }
                    if (out.size() <= size_t(at))
                        out.resize(size_t(at) + 1, 0.0f);
                    out[size_t(at)] = float(v);
                }
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            take();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return sound;
}

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

mediafixture::Options clipOptions(int channels)
{
    mediafixture::Options o;
    o.width = 96;
    o.height = 40;
    o.frames = 30; // 1.2 s
    o.channels = channels;
    o.videoCodec = mediafixture::VideoCodec::H264;
    return o;
}

struct Target {
    const char* name;
    bool project; // a project export, else the quick conversion
    const char* audioCodec;
    int sampleRate;
    bool streamCopy = false; // the conversion's runner path
};

// Every way a file is written: the project export through the asset writer
// (MP4) and through the codec session (Matroska), the quick conversion with
// its sound beside the pictures (44.1 kHz) and joined afterwards (48 kHz),
// and its stream copy through the runner.
const Target kTargets[] = {
    {"export.mp4", true, "AAC", 48000},
    {"export.mkv", true, "AAC", 48000},
    {"convert.mp4", false, "AAC", 44100},
    {"convert.mov", false, "Linear PCM", 44100},
    {"joined.mov", false, "AAC", 48000},
    {"copied.mp4", false, "AAC", 48000, true}, // another rate: the sound is encoded anew
};

void write(const Target& target, const QString& source, const QString& path, Outcome& outcome)
{
    if (target.project) {
        auto project = projectOf(source);
        ASSERT_TRUE(project);
        exportProject(project, path, outcome);
    } else {
        convert(source, path, target.audioCodec, target.sampleRate, outcome, target.streamCopy);
    }
}

} // namespace

TEST(OutputFiles, TakeTheModeTheUmaskGivesANewFile)
{
    const QString source = mediafixture::make("modes", "mp4", clipOptions(2));
    ASSERT_FALSE(source.isEmpty());
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        for (const Target& target : kTargets) {
            SCOPED_TRACE(std::string(target.name) + " under umask " + std::to_string(mask));
            const QDir folder(testsupport::makeTempFolder());
            const QString path = folder.filePath(target.name);
            Outcome outcome;
            {
                Umask umask(mask);
                write(target, source, path, outcome);
            }
            ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
            EXPECT_EQ(modeOf(path), mode_t(0666 & ~mask));
            // Nothing else is left beside it.
            EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{target.name});
        }
    }
}

TEST(OutputFiles, MonoAndStereoSourcesKeepTheirLevelInEveryChannel)
{
    for (const int channels : {1, 2}) {
        const QString source = mediafixture::make(channels == 1 ? "mono" : "stereo", "mp4", clipOptions(channels));
        ASSERT_FALSE(source.isEmpty());
        for (const Target& target : kTargets) {
            SCOPED_TRACE(std::string(target.name) + (channels == 1 ? " of mono" : " of stereo"));
            const QString path = QDir(testsupport::makeTempFolder()).filePath(target.name);
            Outcome outcome;
            write(target, source, path, outcome);
            ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
            expectProgressOf(outcome, true);
            const Sound sound = soundOf(path);
            ASSERT_EQ(sound.channels.size(), 2u);
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR(decibels(sound.rms(c, 0.2, 1.0) / kToneRms), 0.0, 0.2) << "channel " << c;
        }
    }
}

// A mono ramp (exact through linear PCM) wraps from 29999 to 0 at sample
// 30000 of the source; the conversion puts that step at the same time.
TEST(OutputFiles, TheQuickConversionKeepsTheSoundInSync)
{
    mediafixture::Options o = clipOptions(1);
    o.rampAudio = true;
    o.audioCodec = mediafixture::AudioCodec::PCM;
    const QString source = mediafixture::make("ramp", "mov", o);
    ASSERT_FALSE(source.isEmpty());
    const double wrap = 30000.0 / o.sampleRate;
    for (const Target& target : kTargets) {
        if (target.project || target.streamCopy)
            continue;
        SCOPED_TRACE(target.name);
        const QString path = QDir(testsupport::makeTempFolder()).filePath(target.name);
        Outcome outcome;
        convert(source, path, target.audioCodec, target.sampleRate, outcome);
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        const Sound sound = soundOf(path);
        ASSERT_FALSE(sound.channels.empty());
        const auto& c = sound.channels[0];
        // The largest fall between neighbouring samples is the wrap.
        size_t at = 0;
        float fall = 0;
        for (size_t i = 1; i < c.size(); ++i)
            if (c[i - 1] - c[i] > fall) {
                fall = c[i - 1] - c[i];
                at = i;
            }
        EXPECT_GT(fall, 0.5f);
        // Within one block of the encoder: 1024 samples of AAC, a millisecond of PCM.
        const double block = QByteArray(target.audioCodec) == "AAC" ? 1024.0 / sound.rate : 0.001;
        EXPECT_NEAR(double(at) / sound.rate, wrap, block) << "the step at " << double(at) / sound.rate;
    }
}

// A 44.1 kHz 16-bit clip in a 48 kHz export: the sound keeps its pitch (440 Hz, counted by its rising zero crossings) in
// MP4, Matroska and FLV, and in MP4 ends with the project, within one audio block of the picture.
TEST(OutputFiles, AProjectExportResamplesToItsRateAndEndsWithThePicture)
{
    const QString source = mediafixture::make("rate", "mp4", clipOptions(2));
    ASSERT_FALSE(source.isEmpty());
    for (const char* name : {"rate.mp4", "rate.mkv", "rate.flv"}) {
        SCOPED_TRACE(name);
        auto project = projectOf(source);
        ASSERT_TRUE(project);
        const QString path = QDir(testsupport::makeTempFolder()).filePath(name);
        Outcome outcome;
        exportProject(project, path, outcome);
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        const Sound sound = soundOf(path);
        ASSERT_EQ(sound.rate, 48000);
        ASSERT_FALSE(sound.channels.empty());
        const auto& c = sound.channels[0];
        // MP4 names the encoder's priming in its edit list and the demuxer drops it; Matroska and FLV carry no such
        // mark, so their decoded sound is a block longer and only its pitch is compared.
        if (QString::fromLatin1(name).endsWith(".mp4"))
            EXPECT_NEAR(double(c.size()) / sound.rate, kLength, 1024.0 / sound.rate);
        int rising = 0;
        const size_t from = size_t(0.2 * sound.rate), to = size_t(1.0 * sound.rate);
        for (size_t i = from + 1; i < to && i < c.size(); ++i)
            rising += c[i - 1] < 0 && c[i] >= 0;
        EXPECT_NEAR(rising / 0.8, 440.0, 2.5);
    }
}

// The sound's packet times in seconds, in file order.
static std::vector<double> audioPacketTimes(const QString& path)
{
    std::vector<double> times;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) != 0)
        return times;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    while (index >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE)
            times.push_back(double(packet->pts) * av_q2d(format->streams[index]->time_base));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return times;
}

// At 25 fps and 48 kHz the 15th, 30th and 45th AAC blocks start exactly on a frame time (0.32, 0.64, 0.96 s). In
// Matroska and FLV, where the blocks are written between the frames, each such block is written once and in its place:
// the packets follow one another a block apart, and the 440 Hz tone goes on without a step.
TEST(OutputFiles, AnAudioBlockOnAFrameTimeKeepsItsPlaceInMatroskaAndFlv)
{
    const QString source = mediafixture::make("onframe", "mp4", clipOptions(2));
    ASSERT_FALSE(source.isEmpty());
    const double block = 1024.0 / 48000.0;
    for (const char* name : {"onframe.mkv", "onframe.flv"}) {
        SCOPED_TRACE(name);
        auto project = projectOf(source);
        ASSERT_TRUE(project);
        const QString path = QDir(testsupport::makeTempFolder()).filePath(name);
        Outcome outcome;
        exportProject(project, path, outcome);
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();

        const std::vector<double> times = audioPacketTimes(path);
        ASSERT_GE(times.size(), size_t(50));
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], block, 0.0011) << "packet " << i << " at " << times[i];
        for (const double onFrame : {0.32, 0.64, 0.96}) {
            const auto near = std::count_if(times.begin(), times.end(), [&](double t) {
                return std::abs(t - times.front() - onFrame) < 0.0011;
            });
            EXPECT_EQ(near, 1) << onFrame;
        }

        const Sound sound = soundOf(path);
        ASSERT_FALSE(sound.channels.empty());
        const auto& c = sound.channels[0];
        double peak = 0, step = 0;
        for (size_t i = size_t(0.2 * sound.rate) + 1; i < size_t(1.1 * sound.rate) && i < c.size(); ++i) {
            peak = std::max(peak, double(std::abs(c[i])));
            step = std::max(step, double(std::abs(c[i] - c[i - 1])));
        }
        ASSERT_GT(peak, 0.05);
        // A sine's largest step between samples is its peak times 2π·440/48000 (0.058); a lost or repeated block
        // would make a step of up to twice the peak.
        EXPECT_LT(step / peak, 0.1);
    }
}
