// One project exported in each of the dialog's MP4, MOV and MKV, as a user
// does it: a 4.8 s 1280 x 720 clip at 25 fps with two flash-and-beep pairs
// imported through the bin's file dialog, dragged onto the timeline and the
// project matched to it; then three times File > Export, the format picked
// in the dialog's list, its defaults otherwise. Each file is the project's
// 4.8 s, with both flashes in place and each beep within a frame of its flash.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace journey;

namespace {

constexpr int kClipFps = 25;
// Frames on the dialog's 30 fps as well as on the clip's 25: 0.8 s and 3.6 s.
const std::vector<int> kFlashFrames{20, 90};

double nearestTo(const std::vector<double>& times, double to)
{
    double best = 1e9;
    for (const double t : times)
        best = std::abs(t - to) < std::abs(best - to) ? t : best;
    return best;
}

} // namespace

class ExportFormats : public JourneyTest {};

TEST_F(ExportFormats, EachFormatKeepsTheFlashWithItsBeep)
{
    setTimeLimit(600);
    mediafixture::Options o;
    o.width = 1280;
    o.height = 720;
    o.fps = kClipFps;
    o.frames = 120; // 4.8 s
    o.gop = 25;
    o.sampleRate = 48000; // 225 whole blocks of sound: both streams end at 4.8 s
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.flashFrames = kFlashFrames;
    const QString clip = QDir(scratch()).filePath(QStringLiteral("Sync marks.mp4"));
    ASSERT_TRUE(mediafixture::write(clip, o));

    steps::projectWithMatchedClip(*this, clip);

    const struct {
        const char* format;
        const char* extension;
    } formats[] = {{"MP4", "mp4"}, {"MOV", "mov"}, {"MKV", "mkv"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        const steps::Exported exported = steps::exportThroughDialog(*this, QLatin1String(f.format), QLatin1String(f.extension));
        keep(exported.path);
        const media::Facts facts = media::probe(exported.path, true);
        ASSERT_TRUE(facts.opened) << exported.path.toStdString();
        // 144 pictures at the dialog's 30 fps; a Matroska file starts its
        // pictures after the sound's priming (23 ms of AAC at 44.1 kHz).
        EXPECT_EQ(facts.videoFrames, 144);
        EXPECT_NEAR(facts.duration, 4.8, 1.0 / 30);
        int rate = 0;
        const std::vector<float> samples = media::sound(exported.path, &rate);
        const std::vector<double> flashes = media::flashTimes(exported.path, 0);
        const std::vector<double> beeps = media::beepTimes(samples, rate);
        for (const int frame : kFlashFrames) {
            const double at = double(frame) / kClipFps;
            EXPECT_NEAR(nearestTo(flashes, at), at, 0.5 / 30) << "the flash of " << at << " s";
            EXPECT_NEAR(nearestTo(beeps, at), nearestTo(flashes, at), 1.0 / 30) << "the beep against the flash of " << at << " s";
        }
    }
}
