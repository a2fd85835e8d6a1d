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

#include <algorithm>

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

// A clip of 1920 x 1080 at 25 fps in a new 16:9 project (1080P at 30 fps):
// "Match to Media" takes the clip's rate, and its size is the project's
// own 16:9 at 1080P, so the top bar's aspect choice and the project
// settings name it so, not "Custom".
TEST_F(ProjectLength, AProjectMatchedToAFullHDClipIsNamedSixteenByNine)
{
    mediafixture::Options o;
    o.width = 1920;
    o.height = 1080;
    o.fps = 25;
    o.frames = 25;
    o.audio = false;
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString clip = QDir(scratch()).filePath(QStringLiteral("Full HD.mp4"));
    ASSERT_TRUE(mediafixture::write(clip, o));

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    steps::placeMatchedClip(*this, clip, 0);
    const auto topBarAspect = [&] {
        const Widgets now = widgets();
        const std::optional<Widget> bar = now.first(isA(QStringLiteral("TopBarView")));
        if (!bar)
            return QString();
        for (const Widget& choice : now.inside(*bar, isA(QStringLiteral("BasePopView")) && shown()))
            for (const Widget& title : now.inside(choice, isA(QStringLiteral("QLabel")) && shown()))
                if (!title.text().isEmpty() && title.text() != QStringLiteral("▾"))
                    return title.text();
        return QString();
    };
    shot(QStringLiteral("matched"));
    EXPECT_TRUE(eventually([&] { return topBarAspect() == QStringLiteral("16:9"); }, 5))
        << "the top bar's aspect choice reads \"" << topBarAspect().toStdString() << "\"";

    chooseMenu({QStringLiteral("File"), QStringLiteral("Project Settings")});
    const Widget settings = waitFor(QStringLiteral("the project settings"), steps::shownWindow(QStringLiteral("ProjectSettingWindow")));
    std::vector<Widget> choices;
    waitUntil(QStringLiteral("the settings' three choices"), [&] {
        choices = widgets().inside(settings, isA(QStringLiteral("QComboBox")) && shown());
        return choices.size() == 3;
    });
    std::sort(choices.begin(), choices.end(), [](const Widget& a, const Widget& b) { return a.rect().top() < b.rect().top(); });
    EXPECT_EQ(choices[0].text().toStdString(), "16:9") << "the aspect ratio the settings show";
    EXPECT_EQ(choices[1].text().toStdString(), "1080P") << "the resolution the settings show";
    EXPECT_EQ(choices[2].text().toStdString(), "25fps") << "the frame rate the settings show";
    steps::leaveByEscape(*this, settings, QStringLiteral("the project settings"));
}
