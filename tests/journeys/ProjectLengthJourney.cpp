// A new project's length, as a user meets it: one 8.0 s clip of 1280 x 720
// at 25 fps imported into a new 16:9 project through the bin's file dialog
// and dragged onto its empty track at 4.75 s (a project's first clip goes to
// its start), the project matched to the clip ("Match to Media": a new size
// and frame rate); the viewer's duration, the export of the dialog's MP4
// defaults (File > Export) and the length in the project's saved file are
// the clip's 8.0 s, with no black after it.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "platform/foundation/PropertyList.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace journey;

namespace {
constexpr double kDropTime = 4.75;
} // namespace

class ProjectLength : public JourneyTest {};

TEST_F(ProjectLength, AMatchedProjectIsAsLongAsItsClip)
{
    setTimeLimit(600);
    mediafixture::Options o;
    // Another size and rate than the new project's: matching changes both.
    o.width = 1280;
    o.height = 720;
    o.fps = 25;
    o.frames = 200; // 8.0 s
    o.gop = 50;
    o.sampleRate = 48000; // 375 whole blocks of sound: both streams end at 8.0 s
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString clip = QDir(scratch()).filePath(QStringLiteral("Eight seconds.mp4"));
    ASSERT_TRUE(mediafixture::write(clip, o));

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    // Dropped at 4.75 s of the empty timeline: the first clip of a project
    // goes to 0, and the project's length with it.
    steps::placeMatchedClip(*this, clip, kDropTime);
    shot(QStringLiteral("matched"));
    const bool eight = eventually([&] {
        return std::abs(steps::timecode(steps::transport(*this).duration.text(), o.fps) - 8.0) < 1.5 / 25;
    }, 5);
    EXPECT_TRUE(eight) << "the viewer's duration reads " << steps::transport(*this).duration.text().toStdString();

    const QString path = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4")).path;
    keep(path);
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    // The matched canvas; the dialog's MP4 default is 30 fps: 240 pictures.
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(1280, 720));
    EXPECT_EQ(facts.videoFrames, 240);
    EXPECT_NEAR(facts.duration, 8.0, 0.5 / 30) << "the exported file";
    EXPECT_NEAR(facts.audioDuration, 8.0, 0.5 / 30) << "the exported sound";
    // The project's own file says the same length (the editor saves it
    // as it goes; the working folder is the only one under "tempProject").
    const QFileInfoList working = QDir(home() + QStringLiteral("/.local/share/Tavlo Editor/tempProject"))
                                      .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(working.size(), 1);
    const QString plist = working.front().filePath() + QStringLiteral("/data.plist");
    EXPECT_TRUE(eventually([&] {
        const auto saved = foundation::PropertyList::readDictionary(plist);
        return saved && std::abs(saved->value(QStringLiteral("duration")).toDouble() - 8.0) < 0.005;
    }, 5)) << "the saved project's length: "
           << foundation::PropertyList::readDictionary(plist).value_or(QVariantMap()).value(QStringLiteral("duration")).toString().toStdString();
}
