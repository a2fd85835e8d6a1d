// The export dialog's Device and Share tabs, as a user picks a target rather
// than a format: a 640 x 360 clip of 3 s matched by a new 16:9 project; File
// > Export, the Device tab, "Android Generic" with the tab's defaults: an MP4
// of H.264 at the device's full-HD size, the project's length, the clip's
// pictures at their times. Then the Share tab, "Youtube": an MP4 at its 720p.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QFile>

#include <cmath>

using namespace journey;

class ExportTargets : public JourneyTest {};

TEST_F(ExportTargets, ADeviceAndASharePresetEachWriteTheirSize)
{
    mediafixture::Options clip;
    clip.width = 640;
    clip.height = 360;
    clip.fps = 25;
    clip.frames = 75;
    clip.videoCodec = mediafixture::VideoCodec::H264;
    const QString clipPath = scratch() + QStringLiteral("/Slipway at dusk.mp4");
    ASSERT_TRUE(mediafixture::write(clipPath, clip));

    steps::projectWithMatchedClip(*this, clipPath);

    struct Target {
        const char* tab;
        const char* preset;
        QSize size;
    };
    for (const Target& target : {Target{"Device", "Android  Generic", QSize(1920, 1080)},
                                 Target{"Share", "Youtube", QSize(1280, 720)}}) {
        SCOPED_TRACE(target.preset);
        const steps::Exported exported = steps::exportThroughDialog(*this, QString::fromLatin1(target.preset),
                                                                    QStringLiteral("mp4"), QString::fromLatin1(target.tab));
        const media::Facts facts = media::probe(exported.path);
        ASSERT_TRUE(facts.opened) << exported.path.toStdString();
        EXPECT_EQ(facts.videoCodec, QStringLiteral("h264"));
        EXPECT_EQ(QSize(facts.width, facts.height), target.size);
        EXPECT_NEAR(facts.videoDuration, 3.0, 0.1);
        // The clip's own pictures, by the frame number its pattern carries:
        // the file's picture shown at a time is the project's at its own start.
        ASSERT_GT(facts.frameRate, 0);
        for (const double at : {0.7, 1.9}) {
            const QImage picture = media::frameAt(exported.path, at).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull()) << at;
            const double shown = std::floor(at * facts.frameRate + 1e-6) / facts.frameRate;
            EXPECT_EQ(mediafixture::frameNumberOfBGRA(picture.constBits(), int(picture.bytesPerLine()), picture.width(),
                                                      picture.height()),
                      int(std::floor(shown * 25 + 1e-6)))
                << "at " << at << " s";
        }
        // The next export of the same project proposes the same name.
        ASSERT_TRUE(QFile::remove(exported.path));
    }
}
