// The edit tool bar's rules: splitting at the playhead, separating sound and
// re-placing clips on a canvas of another size.

#include "editor/EditToolRules.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"

#include <gtest/gtest.h>

namespace {

TEST(EditToolRules, SplitNeedsAFrameOnEachSide)
{
    // A clip from 2 s to 6.5 s at 25 fps: a frame is 0.04 s.
    struct Case {
        double time;
        bool splits;
    };
    for (const Case c : {Case{2.03, false}, Case{2.05, true}, Case{4.25, true}, Case{6.45, true},
                         Case{6.47, false}, Case{1, false}, Case{7, false}}) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(EditToolRules::canSplitAt(2, 6.5, c.time, 25), c.splits);
    }
    // A clip only two frames long leaves no playhead that splits it.
    EXPECT_FALSE(EditToolRules::canSplitAt(3, 3.08, 3.04, 25));
    EXPECT_FALSE(EditToolRules::canSplitAt(2, 6.5, 4.25, 0)) << "a project without a rate";

    // The clip's own project gives the rate; a clip outside one never splits.
    auto project = VEProject::init();
    project->setFps(25);
    auto clip = std::make_shared<VEVideoSource>();
    clip->setStartTime(2);
    clip->setDuration(4.5);
    EXPECT_FALSE(EditToolRules::canSplit(*clip, 4.25));
    clip->setProject(project);
    EXPECT_TRUE(EditToolRules::canSplit(*clip, 4.25));
    EXPECT_FALSE(EditToolRules::canSplit(*clip, 6.47));
    project->setFps(10); // a frame of 0.1 s
    EXPECT_FALSE(EditToolRules::canSplit(*clip, 6.45));
}

TEST(EditToolRules, SeparateAudio)
{
    struct Case {
        const char* file;
        bool withSound, separated, allowed;
    };
    for (const Case c : {Case{"/m/harbour.mov", true, false, true}, Case{"/m/harbour.mkv", true, false, false},
                         Case{"/m/harbour.MkV", true, false, false}, Case{"/m/harbour.mkv.mp4", true, false, true},
                         Case{"/m/harbour.mov", true, true, false}, Case{"/m/harbour.mov", false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.file << " sound " << c.withSound << " separated " << c.separated);
        VEVideoSource clip;
        clip.setFilePath(QString::fromLatin1(c.file));
        clip.info()->setIsContainAudio(c.withSound);
        clip.setIsSeparateAudio(c.separated);
        EXPECT_EQ(EditToolRules::canSeparateAudio(clip), c.allowed);
    }
    VEAudioSource sound;
    sound.setFilePath(QStringLiteral("/m/harbour.m4a"));
    EXPECT_FALSE(EditToolRules::canSeparateAudio(sound));
    VEImageSource still;
    still.setFilePath(QStringLiteral("/m/harbour.png"));
    EXPECT_FALSE(EditToolRules::canSeparateAudio(still));
}

void expectRect(const QRectF& got, const QRectF& want)
{
    EXPECT_NEAR(got.x(), want.x(), 0.01);
    EXPECT_NEAR(got.y(), want.y(), 0.01);
    EXPECT_NEAR(got.width(), want.width(), 0.01);
    EXPECT_NEAR(got.height(), want.height(), 0.01);
}

TEST(EditToolRules, RefitFromLandscapeToPortrait)
{
    using Kind = EditToolRules::FitKind;
    const QSizeF landscape(1920, 1080), portrait(1080, 1920);
    // 400 × 300 shown 100 px right of the old centre: the offset becomes 56.25
    // and the size scales by the same 0.5625.
    const QRectF right(860, 390, 400, 300);
    expectRect(EditToolRules::refitFrame(right, {1, 1}, landscape, portrait, Kind::Scale),
               QRectF(540 + 56.25 - 112.5, 960 - 84.375, 225, 168.75));
    // 100 px below: the offset becomes 177.78 and the size grows by 1.7778.
    const QRectF below(760, 490, 400, 300);
    const double up = 1920.0 / 1080;
    expectRect(EditToolRules::refitFrame(below, {1, 1}, landscape, portrait, Kind::FitWhenCentred),
               QRectF(540 - 200 * up, 960 + 100 * up - 150 * up, 400 * up, 300 * up));
    // A text keeps its shown size and moves with its offset.
    expectRect(EditToolRules::refitFrame(right, {1, 1}, landscape, portrait, Kind::KeepSize),
               QRectF(540 + 56.25 - 200, 960 - 150, 400, 300));

    // A centred video fills the new canvas by the largest factor that fits.
    expectRect(EditToolRules::refitFrame(QRectF(0, 0, 1920, 1080), {1, 1}, landscape, portrait, Kind::FitWhenCentred),
               QRectF(0, 960 - 303.75, 1080, 607.5));
    // A centred sticker keeps its size.
    expectRect(EditToolRules::refitFrame(QRectF(860, 440, 200, 200), {1, 1}, landscape, portrait, Kind::Scale),
               QRectF(440, 860, 200, 200));
    // The clip's own scale stays on top: shown at half size, it is placed by its shown frame.
    const QRectF half = EditToolRules::refitFrame(QRectF(960, 465, 400, 300), {0.5, 0.5}, landscape, portrait,
                                                  Kind::Scale);
    EXPECT_NEAR(half.x() + half.width() * 0.5 / 2, 540 + 56.25, 0.01);
    EXPECT_NEAR(half.width(), 400 * 0.5625, 0.01);
}

TEST(EditToolRules, ProjectRefitHandlesEveryCanvasClipAndRefusesAZeroOldSize)
{
    auto project = VEProject::init();
    auto video = std::make_shared<VEVideoSource>();
    video->setBaseFrame(QRectF(0, 0, 1920, 1080));
    auto text = std::make_shared<VETextSource>();
    text->setBaseFrame(QRectF(860, 390, 400, 300));
    project->assetClips().push_back(video);
    project->annotations().push_back(text);

    EXPECT_FALSE(EditToolRules::updateProjectSourcesFrame(*project, QSizeF(1080, 1920), QSizeF(0, 1080)));
    EXPECT_FALSE(EditToolRules::updateProjectSourcesFrame(*project, QSizeF(1080, 1920), QSizeF()));
    expectRect(video->baseFrame(), QRectF(0, 0, 1920, 1080));

    EXPECT_TRUE(EditToolRules::updateProjectSourcesFrame(*project, QSizeF(1080, 1920), QSizeF(1920, 1080)));
    expectRect(video->baseFrame(), QRectF(0, 656.25, 1080, 607.5));
    expectRect(text->baseFrame(), QRectF(396.25, 810, 400, 300));
    // The same size again changes nothing.
    EXPECT_TRUE(EditToolRules::updateProjectSourcesFrame(*project, QSizeF(1080, 1920), QSizeF(1080, 1920)));
    expectRect(video->baseFrame(), QRectF(0, 656.25, 1080, 607.5));
}

} // namespace
