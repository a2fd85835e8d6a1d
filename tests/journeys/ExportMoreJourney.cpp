// Exports the export journeys before took no road to, as a new user makes
// them: a 3.2 s clip of 960 x 540 at 25 fps whose bars show each picture's
// number, with a 440 Hz tone, imported through the bin's file dialog, dragged
// onto the timeline and the project matched to it; then File > Export.
//
// Other formats: the Video tab's AVI and WMV with their defaults (the
// project's size, 30 fps, the project's length, the clip's pictures at their
// times, the tone), the Audio tab's WAV and M4A (sound alone, the project's
// length, the tone at the clip's level).

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace journey;

namespace {

constexpr int kClipFps = 25;
constexpr int kClipFrames = 80; // 3.2 s
constexpr double kLength = double(kClipFrames) / kClipFps;
constexpr double kTone = 440;

} // namespace

class ExportMore : public JourneyTest {
protected:
    // The clip, imported and placed, the project matched to it.
    QString clip;

    void placeClip(int width, int height)
    {
        mediafixture::Options o;
        o.width = width;
        o.height = height;
        o.fps = kClipFps;
        o.frames = kClipFrames;
        o.gop = 25;
        o.sampleRate = 48000; // 150 whole blocks of sound: both streams end at 3.2 s
        o.videoCodec = mediafixture::VideoCodec::H264;
        o.toneFrequency = kTone;
        clip = QDir(scratch()).filePath(QStringLiteral("Harbour bars.mp4"));
        ASSERT_TRUE(mediafixture::write(clip, o));
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        steps::placeMatchedClip(*this, clip, 0);
    }

    // The clip's pictures at their times: the file's picture shown at a time
    // is the project's at that picture's own start.
    void expectPictures(const QString& path, double fps)
    {
        for (const double at : {0.7, 2.3}) {
            const QImage picture = media::frameAt(path, at).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull()) << "no picture at " << at << " s";
            const double shown = std::floor(at * fps + 1e-6) / fps;
            EXPECT_EQ(mediafixture::frameNumberOfBGRA(picture.constBits(), int(picture.bytesPerLine()),
                                                      picture.width(), picture.height()),
                      int(std::floor(shown * kClipFps + 1e-6)))
                << "the picture at " << at << " s";
        }
    }

    // The tone throughout, at the clip's own level (both read alike).
    void expectTone(const QString& path)
    {
        int rate = 0, clipRate = 0;
        const std::vector<float> sound = media::sound(path, &rate);
        ASSERT_GT(rate, 0) << "no sound";
        const double source = media::toneLevel(media::sound(clip, &clipRate), clipRate, kTone, 0.3, kLength - 0.3);
        for (const auto& [from, to] : {std::pair{0.2, kLength / 2}, std::pair{kLength / 2, kLength - 0.2}}) {
            const double level = media::toneLevel(sound, rate, kTone, from, to);
            EXPECT_GT(level, source * 0.85) << "the tone from " << from << " s to " << to << " s";
            EXPECT_LT(level, source * 1.15) << "the tone from " << from << " s to " << to << " s";
        }
    }
};

TEST_F(ExportMore, OtherVideoAndAudioFormats)
{
    placeClip(960, 540);

    for (const char* format : {"AVI", "WMV"}) {
        SCOPED_TRACE(format);
        const steps::Exported exported =
            steps::exportThroughDialog(*this, QLatin1String(format), QString::fromLatin1(format).toLower());
        keep(exported.path);
        const media::Facts facts = media::probe(exported.path, true);
        ASSERT_TRUE(facts.opened) << exported.path.toStdString();
        ASSERT_TRUE(facts.hasVideo);
        EXPECT_EQ(QSize(facts.width, facts.height), QSize(960, 540));
        EXPECT_NEAR(facts.frameRate, 30, 0.01);
        EXPECT_NEAR(facts.videoDuration, kLength, 1.5 / 30);
        EXPECT_NEAR(facts.videoFrames, kLength * 30, 1);
        expectPictures(exported.path, 30);
        ASSERT_TRUE(facts.hasAudio) << "no sound in the " << format;
        EXPECT_NEAR(facts.audioDuration, kLength, 0.1);
        expectTone(exported.path);
    }

    for (const char* format : {"WAV", "M4A"}) {
        SCOPED_TRACE(format);
        const steps::Exported exported = steps::exportThroughDialog(
            *this, QLatin1String(format), QString::fromLatin1(format).toLower(), QStringLiteral("Audio"));
        keep(exported.path);
        const media::Facts facts = media::probe(exported.path);
        ASSERT_TRUE(facts.opened) << exported.path.toStdString();
        EXPECT_FALSE(facts.hasVideo) << "a picture in the audio file";
        ASSERT_TRUE(facts.hasAudio);
        EXPECT_EQ(facts.sampleRate, 44100);
        EXPECT_EQ(facts.channels, 2);
        int rate = 0;
        const std::vector<float> sound = media::sound(exported.path, &rate);
        ASSERT_GT(rate, 0);
        EXPECT_NEAR(double(sound.size()) / rate, kLength, 0.03) << "the sound's length";
        expectTone(exported.path);
    }
}
