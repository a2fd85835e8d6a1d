// Every container of the catalogue, through the export driver with a
// stand-in render: the written file probes back with the codecs, size,
// frame count and durations asked for; an entry this system cannot encode
// fails with an error instead.
#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"

#include "ExportTestSupport.h"
#include "support/TestSupport.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Takes the place of a project's render for the driver: pictures are drawn on request, sound is a
// plain tone, and readiness is reported at once.
VevuExportSources standIn()
{
    VevuExportSources s;
    s.renderFrame = [](double t, bool yuv, VevuExportSources::FrameHandler handler) {
        // Answers from another thread after renderFrame has returned, so the time, the format flag
        // and the handler are captured by value.
        foundation::DispatchQueue::global()->async([t, yuv, handler] {
            // The size the driver asked for is not known here; the largest
            // picture any case needs is drawn and cut by the stride.
            const int w = 192, h = 144;
            VevuExportFrame frame;
            frame.width = w;
            frame.height = h;
            // At 25 fps successive times lie 0.04 s apart, so the picture number goes up by about
            // 2 a frame and the content keeps changing.
            exporttest::YuvPicture p = exporttest::testPicture(w, h, int(t * 50));
            // Declared outside the branch, like the planes in p, because the frame only points at
            // this memory and it has to last until the handler has returned.
            std::vector<uint8_t> bgra(size_t(w) * h * 4, 200);
            if (yuv) {
                frame.y = p.y.data();
                frame.u = p.u.data();
                frame.v = p.v.data();
                frame.yStride = w;
                // Each chroma row holds half as many samples as a luma row.
                frame.uStride = frame.vStride = w / 2;
            } else {
                frame.bgra = bgra.data();
                frame.bgraBytesPerRow = w * 4;
            }
            // The pixels die when this block ends, so the handler has to be done with them, or
            // have copied them, by the time it returns.
            handler(&frame);
        });
    };
    // Fills all interleaved samples with a tone at a quarter of full scale. The tone starts afresh
    // on each call, so it serves to check codec and length, not continuity. The last argument is
    // ignored.
    s.readAudio = [](float* samples, int frames, int channels, int) {
        for (int i = 0; i < frames * channels; ++i)
            samples[i] = 0.25f * float(std::sin(i * 0.05));
    };
    // It takes requests at once: the loop starts without the launch's fixed
    // delays, as with a project render that is ready.
    s.whenReady = [](std::function<void()> ready) { ready(); };
    return s;
}

struct Case {
    const char* container;
};

// Holds no state; it only gives the test its parameter, and each container runs as a test of its
// own.
class ExportEveryContainer : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ExportEveryContainer, ProbesBackAsAsked)
{
    const auto catalogue = VEConvertManager::deafultManager();
    const QString container = GetParam().container;
    // The first codec listed for a container is the one tried, so changing the order of the
    // catalogue changes what is tested here.
    const QString video = catalogue->videoCodecWithFormat(container).first();
    const QString audio = catalogue->audioCodecWithFormat(container).first();
    const QString extension = catalogue->videoExtension(container);
    const bool h263 = video == "H263";
    const QSizeF size = h263 ? QSizeF(176, 144) : QSizeF(192, 144);
    const float fps = 25;
    const int rate = audio == "AC3" || audio == "AC-3" ? 48000 : 44100;

    auto project = VEProject::init();
    project->setVideoSize(size);
    project->setDuration(1.2);
    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setDisableAutoSize(true);
    exporter->setSources(standIn());
    const QString path = QDir(testsupport::makeTempFolder()).filePath("out." + extension);
    int calls = 0;
    bool finished = false;
    QVariantMap error;
    exporter->exportWithPath(path, size, fps, video, 1500, audio, 128, rate, "Stereo", {},
                             [&](bool ok, const QVariantMap& e) {
                                 ++calls;
                                 finished = ok;
                                 error = e;
                             });
    // The main loop is pumped for as long as the export runs, up to 60 seconds. If time runs out,
    // the count is still 0 and the next check ends the test.
    testsupport::pumpMainUntil([&] { return calls != 0; }, 60);
    ASSERT_EQ(calls, 1);
    // Asked of the running system, so the same list of containers passes with different FFmpeg
    // builds: both encoders must be there for success to be expected.
    const bool encodable = VEConvertManager::isCodecAvailable(video) && VEConvertManager::isCodecAvailable(audio);
    if (!encodable) {
        EXPECT_FALSE(finished);
        // A failed export must not leave a partial file at the destination.
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    ASSERT_TRUE(finished) << error.value("message").toString().toStdString();
    const exporttest::MediaFacts facts = exporttest::readBack(path);
    ASSERT_TRUE(facts.opened);
    // The catalogue's display name is turned into FFmpeg's codec id and then into FFmpeg's own
    // name, the form in which the read-back reports it.
    EXPECT_EQ(facts.videoCodec, avcodec_get_name(AVCodecID(codec_display_name(video.toUtf8().constData()))));
    EXPECT_EQ(facts.audioCodec, avcodec_get_name(AVCodecID(codec_display_name(audio.toUtf8().constData()))));
    // Compared with the size the exporter settled on, not directly with the one asked for.
    EXPECT_EQ(facts.width, int(exporter->exportSize().width()));
    EXPECT_EQ(facts.height, int(exporter->exportSize().height()));
    // 1.2 s at 25 fps makes 30 pictures; one more or less at the end is accepted.
    EXPECT_NEAR(facts.videoFrames, 30, 1);
    EXPECT_NEAR(facts.videoDuration, 1.2, 0.08);
    EXPECT_NEAR(facts.audioDuration, 1.2, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ExportEveryContainer,
                         ::testing::Values(Case{"MP4"}, Case{"MOV"}, Case{"M4V"}, Case{"MKV"}, Case{"WMV"},
                                           Case{"AVI"}, Case{"FLV"}, Case{"F4V"}, Case{"TS"}, Case{"MPEG-2"},
                                           Case{"MPEG-2 H263"}, Case{"Apple ProRes"}, Case{"3GP"}, Case{"VOB"},
                                           Case{"SWF"}, Case{"MPG"}, Case{"MTS"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             QString name = info.param.container;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so MPEG-2 H263 becomes MPEG_2_H263. The results must also
                             // stay distinct from each other.
                             name.replace(' ', '_').replace('-', '_');
                             return name.toStdString();
                         });

namespace {

// Pairs a sound container with the codec its file must hold. The expected names are written out
// here and not looked up in the catalogue, so a changed default shows up as a failure.
struct SoundCase {
    const char* container;
    const char* codec; // FFmpeg's name of what the file holds; empty: no encoder here
};

class ExportEverySoundContainer : public ::testing::TestWithParam<SoundCase> {};

} // namespace

// The sound-only entries with their defaults: the extension in place of the
// video codec makes an audio-only export; the file holds the entry's codec and
// the project's length of sound, or, where this system has no encoder for it,
// the export fails and leaves nothing.
TEST_P(ExportEverySoundContainer, ProbesBackAsAsked)
{
    const auto catalogue = VEConvertManager::deafultManager();
    const QString container = GetParam().container;
    const QString extension = catalogue->audioExtension(container);
    // The entry's own defaults, as the export window offers them.
    const QVariantMap defaults = catalogue->defalutConfigurationInfoWithFormat(container);
    const QString audio = defaults.value(EncodeInfoAudioCodec).toString();
    const int rate = defaults.value(EncodeInfoSample).toInt();
    const QString layout = defaults.value(EncodeInfoChannels).toString();
    // A key missing from the defaults would read as empty text or 0; stopping here keeps that
    // apart from a failure of the export.
    ASSERT_FALSE(audio.isEmpty());
    ASSERT_GT(rate, 0);

    auto project = VEProject::init();
    project->setVideoSize(QSizeF(192, 144));
    project->setDuration(1.2);
    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setSources(standIn());
    const QString path = QDir(testsupport::makeTempFolder()).filePath("sound." + extension);
    int calls = 0;
    bool finished = false;
    QVariantMap error;
    exporter->exportWithPath(path, {0, 0}, 25, extension, 0, audio, 128, rate, layout, {},
                             [&](bool ok, const QVariantMap& e) {
                                 ++calls;
                                 finished = ok;
                                 error = e;
                             });
    testsupport::pumpMainUntil([&] { return calls != 0; }, 60);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(exporter->isOnlyAudio());
    const std::string codec = GetParam().codec;
    // Ties the table to the system: an empty codec must mean that no encoder is available, and a
    // named one that it is. If an encoder for AMR becomes available, this fails until the table
    // names its codec.
    EXPECT_EQ(VEConvertManager::isCodecAvailable(audio), !codec.empty());
    if (codec.empty()) {
        EXPECT_FALSE(finished);
        EXPECT_FALSE(QFileInfo::exists(path));
        return;
    }
    ASSERT_TRUE(finished) << error.value("message").toString().toStdString();
    const exporttest::MediaFacts facts = exporttest::readBack(path);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.videoCodec, "");
    EXPECT_EQ(facts.audioCodec, codec);
    // The entry's default rate must reach the file unchanged.
    EXPECT_EQ(facts.sampleRate, rate);
    EXPECT_NEAR(facts.audioDuration, 1.2, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ExportEverySoundContainer,
                         ::testing::Values(SoundCase{"MP3", "mp3"}, SoundCase{"WMA", "wmav1"},
                                           SoundCase{"FLAC", "flac"}, SoundCase{"AAC", "aac"},
                                           SoundCase{"M4A", "aac"}, SoundCase{"OGG", "flac"},
                                           SoundCase{"MP2", "mp2"}, SoundCase{"WAV", "pcm_s16le"},
                                           SoundCase{"AMR", ""}, SoundCase{"AU", "pcm_s16be"},
                                           SoundCase{"M4B", "aac"}, SoundCase{"AIFF", "pcm_s16be"},
                                           SoundCase{"WavPack", "wavpack"}, SoundCase{"caf", "pcm_s16le"}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             // These container names hold only letters and digits, so they serve
                             // as test names as they are; one with a space or a dash would need
                             // the replacement used for the video list.
                             return std::string(info.param.container);
                         });
