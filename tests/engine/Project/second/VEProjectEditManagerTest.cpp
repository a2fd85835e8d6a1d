/*
 * Drives the shared edit service through its completion-based calls and checks what each call
 * reported, what happened to the clip and what the project holds afterwards. The service is given
 * no project as an argument, so each test first makes its own project the current one through
 * current(). An Outcome collects what a completion was handed and is read on the very next lines,
 * so the tests rely on completions having run before the service call returns. Tables of cases
 * cover placement and animation lengths, while the later tests run edits in sequence, each step
 * building on the state the one before left.
 */
#include "GifFixture.h"
#include "ProjectConsistency.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

// Starts as "not called, not successful", so a completion that never runs cannot pass for a
// success. The shared pointers it stores keep the reported clips and track alive for the checks.
struct Outcome {
    int calls = 0;
    bool success = false;
    VEProjectEditManager::SourceList sources;
    std::shared_ptr<VETrackItem> track;
    // Separates a call that reported no change map from one that reported an empty map.
    std::optional<QVariantMap> changes;
    // The returned function writes through this, so the Outcome must stay in place and outlive
    // every call of it. Use a fresh one per service call, since calls keeps counting and the other
    // fields are overwritten.
    VEProjectEditManager::SourceCompletion completion()
    {
        return [this](bool ok, const VEProjectEditManager::SourceList& s, const std::shared_ptr<VETrackItem>& t,
                      const std::optional<QVariantMap>& c) {
            ++calls;
            success = ok;
            sources = s;
            track = t;
            changes = c;
        };
    }
};

// The current project of the edit service, with audio tracks first.
std::shared_ptr<VEProject> current(int videoTracks, int audioTracks = 0)
{
    // Audio tracks take the low indices: current(3, 1) has audio at 0 and video at 1, 2 and 3.
    auto project = makeProject(videoTracks, audioTracks);
    VEProjectManager::defaultManager()->setCurrentProject(project);
    return project;
}

// The clip belongs to no project yet. A duration of 0 is allowed and stands for a clip that has
// none of its own.
std::shared_ptr<VEVideoSource> video(double duration)
{
    auto clip = std::make_shared<VEVideoSource>();
    clip->setDuration(duration);
    return clip;
}

VEProjectEditManager& service()
{
    return VEProjectEditManager::projectEditManager();
}

} // namespace

// Where a new clip goes and how long it lasts.
TEST(VEProjectEditManager, PlacementTable)
{
    struct Case {
        const char* name;
        int videoTracks, audioTracks;
        // May be empty; the loop tests it before calling, since calling an empty std::function
        // throws.
        std::function<void(VEProject&)> setUp;
        bool audio;            // place an audio clip, else a video clip
        int givenTrack;        // index of the given track, or -1 for none
        double duration;       // of the new clip
        bool success;
        // Refused rows carry -1 here and 0 as the placed duration; neither is compared, because
        // those checks run only on success.
        int64_t track;         // where it lands
        double placedDuration;
        size_t tracksAfter;
        // True just for the rows in which the service had to create a track; landing on an
        // existing track hands over none.
        bool completionHasTrack;
    };
    // Puts a clip from 0 to 10 s on each track from the first index to the last, both included, so
    // those tracks are occupied at the 3 s where the new clip starts.
    auto busy = [](int64_t from, int64_t to) {
        return [from, to](VEProject& p) {
            for (int64_t t = from; t <= to; ++t)
                putClip<VESource>(p, 0, 10, t);
        };
    };
    // With no given track, video takes the lowest free video track and audio the highest free
    // audio track. If none is free a track is added, up to five video or ten audio tracks; beyond
    // that the call fails. A new audio track goes in at index 0 and moves the others up, while a
    // new video track goes on top: one audio and four video tracks fill 0 to 4, so the fifth video
    // track is 5.
    const Case cases[] = {
        {"no duration gets 4 s", 1, 0, {}, false, 0, 0, true, 0, 4, 1, false},
        {"shortened to the next clip", 1, 0,
         [](VEProject& p) {
             // This clip is over at 2 s, before the start at 3 s, so it sets no limit. The one at
             // 8 s does: the 10 s clip is cut to 8 - 3 = 5 s.
             putClip<VESource>(p, 1, 1, 0);
             putClip<VESource>(p, 8, 2, 0);
         },
         false, 0, 10, true, 0, 5, 1, false},
        {"free video track", 3, 1, busy(1, 1), false, -1, 2, true, 2, 2, 4, false},
        {"fifth video track added on top", 4, 1, busy(1, 4), false, -1, 2, true, 5, 2, 6, true},
        {"five busy video tracks", 5, 1, busy(1, 5), false, -1, 2, false, -1, 0, 6, false},
        {"a locked track is never free", 2, 1,
         [](VEProject& p) { p.tracks()[1]->setLock(true); }, false, -1, 2, true, 2, 2, 3, false},
        {"a clip ending at the time keeps the track busy", 2, 0,
         [](VEProject& p) { putClip<VESource>(p, 0, 3, 0); }, false, -1, 2, true, 1, 2, 2, false},
        {"new audio track at index 0", 1, 2, busy(0, 1), true, -1, 2, true, 0, 2, 4, true},
        {"ten busy audio tracks", 1, 10, busy(0, 9), true, -1, 2, false, -1, 0, 11, false},
        {"audio goes to the highest free audio track", 1, 3, busy(2, 2), true, -1, 2, true, 1, 2, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a new project, so tracks and clips of one row cannot influence the next.
        auto project = current(c.videoTracks, c.audioTracks);
        if (c.setUp)
            c.setUp(*project);
        std::shared_ptr<VESource> clip;
        if (c.audio) {
            clip = std::make_shared<VEAudioSource>();
            clip->setDuration(c.duration);
        } else {
            clip = video(c.duration);
        }
        // The rows depend on this value: it lies inside the clips busy() makes and exactly at the
        // end of the 0 to 3 s clip, which still counts as occupying its track.
        const double start = 3;
        const auto given = c.givenTrack >= 0 ? project->tracks()[size_t(c.givenTrack)] : nullptr;
        Outcome outcome;
        service().addSourceWithSource(clip, given, 0, start, QStringLiteral("name"), false, outcome.completion());
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.success, c.success);
        EXPECT_EQ(project->tracks().size(), c.tracksAfter);
        // The search compares pointers, so the project must hold the very clip that was passed in.
        // Comparing with the expected success also catches a refused clip left behind in a track.
        const auto all = project->allSources();
        const bool placed = std::find(all.begin(), all.end(), clip) != all.end();
        EXPECT_EQ(placed, c.success);
        if (c.success) {
            EXPECT_EQ(clip->trackIndex(), c.track);
            EXPECT_DOUBLE_EQ(clip->duration(), c.placedDuration);
            EXPECT_EQ(clip->info()->assetName(), "name");
            EXPECT_EQ(outcome.track != nullptr, c.completionHasTrack);
            // The next line dereferences the optional, so this has to stop the test. It ends the
            // whole table, not just the current row.
            ASSERT_TRUE(outcome.changes.has_value());
            EXPECT_EQ(outcome.changes->size(), 3);
            if (outcome.track) {
                EXPECT_EQ(outcome.track->trackIndex(), c.track);
            }
        } else {
            EXPECT_FALSE(outcome.changes.has_value());
        }
        // Runs for refused rows too, as a failed placement must also leave a consistent project.
        expectConsistent(*project, false);
    }
}

TEST(VEProjectEditManager, TextClipsAreCentredAtTheirLaidOutSize)
{
    auto project = current(1);
    project->setVideoSize(QSizeF(1280, 720));
    project->setScale(2);
    auto text = std::make_shared<VETextSource>();
    text->textParameter()->setTextFont(VETextParameter::fontWithName(QStringLiteral("DejaVu Sans"), 18));
    Outcome outcome;
    service().addTextSourceWithSource(text, nullptr, nullptr, 0, QString(), false, outcome.completion());
    ASSERT_TRUE(outcome.success);
    EXPECT_EQ(text->text(), "TEXT");
    // The text is measured at the project scale of 2 while the frame is in canvas units, hence the
    // halved width below. The centre is that of the 1280 x 720 canvas, (640, 360).
    const QSizeF laidOut = text->textSizeWithScale(2);
    const QRectF frame = text->baseFrame();
    EXPECT_NEAR(frame.width(), laidOut.width() / 2, 1e-9);
    EXPECT_NEAR(frame.center().x(), 640, 1e-9);
    EXPECT_NEAR(frame.center().y(), 360, 1e-9);
    EXPECT_EQ(text->originalSize(), frame.size());
    EXPECT_EQ(text->transformParameter()->anchorPoint(), QPointF(0.5, 0.5));
}

// A new mosaic pixelates the 200 x 200 square its handle shows in the
// middle of the canvas (its region measured from the canvas's top left).
TEST(VEProjectEditManager, AMosaicPixelatesTheFrameItIsPlacedAt)
{
    auto project = current(1);
    project->setVideoSize(QSizeF(640, 400));
    auto mosaic = std::make_shared<VEMosaicFilter>();
    Outcome outcome;
    service().addSourceWithSource(mosaic, nullptr, 8, 0, QString(), false, outcome.completion());
    ASSERT_TRUE(outcome.success);
    EXPECT_EQ(mosaic->baseFrame(), QRectF(220, 100, 200, 200));
    // The region is stored as fractions of the canvas. The handle starts at (640 - 200) / 2 = 220
    // and (400 - 200) / 2 = 100, which gives 0.34375 and 0.25, with a size of 0.3125 by 0.5.
    EXPECT_FLOAT_EQ(mosaic->startX(), 220.0f / 640);
    EXPECT_FLOAT_EQ(mosaic->startY(), 100.0f / 400);
    EXPECT_FLOAT_EQ(mosaic->width(), 200.0f / 640);
    EXPECT_FLOAT_EQ(mosaic->height(), 200.0f / 400);
}

TEST(VEProjectEditManager, StickersAreCopiedUnderAFreeName)
{
    auto project = current(2);
    const QString folder = testsupport::makeTempFolder("stickers");
    const QString first = QDir(folder).filePath("star.gif");
    ASSERT_TRUE(giffixture::write(first, {10, 10}));
    // A second folder lets both files be called star.gif; the different list written below makes
    // their contents differ.
    const QString otherFolder = testsupport::makeTempFolder("stickers");
    const QString second = QDir(otherFolder).filePath("star.gif");
    ASSERT_TRUE(giffixture::write(second, {10, 10, 10, 10}));

    // The order matters: the first copy must exist before the second file can clash with its name,
    // and the repeat comes last to show that an earlier copy is still found.
    Outcome one, two, again;
    service().addTextureSourceWithFillePath(first, nullptr, 0, QString(), false, one.completion());
    service().addTextureSourceWithFillePath(second, nullptr, 0, QString(), false, two.completion());
    service().addTextureSourceWithFillePath(first, nullptr, 0, QString(), false, again.completion());
    ASSERT_TRUE(one.success && two.success && again.success);
    const auto a = one.sources.front();
    const auto b = two.sources.front();
    const auto c = again.sources.front();
    const QDir texture(QDir(project->projectPath()).filePath("texture"));
    EXPECT_EQ(a->filePath(), texture.filePath("star.gif"));
    EXPECT_EQ(b->filePath(), texture.filePath("star_1.gif")) << "a different picture never reuses the name";
    EXPECT_EQ(c->filePath(), texture.filePath("star.gif")) << "the same picture reuses its copy";
    // An empty name was passed, so the clip is named after its file.
    EXPECT_EQ(a->info()->assetName(), "star.gif");
    EXPECT_EQ(a->subType(), VESourceSubTypeGif);
    EXPECT_EQ(a->baseFrame().size(), QSizeF(200, 200));

    // A file that does not exist still gets exactly one completion, reporting failure.
    Outcome missing;
    service().addTextureSourceWithFillePath(QDir(folder).filePath("none.png"), nullptr, 0, QString(), false,
                                            missing.completion());
    EXPECT_EQ(missing.calls, 1);
    EXPECT_FALSE(missing.success);
}

TEST(VEProjectEditManager, AnimationsTakeTheirLengthFromTheClip)
{
    current(1);
    struct Case {
        int64_t type, in, out, cycle;
        double clipDuration;
        int64_t expectType, expectIn, expectOut, expectCycle;
        double inLength, outLength, cycleLength;
        bool applied;
    };
    // In the first row type 2 keeps the cycle animation and clears in and out. In the second, a
    // 0.5 s clip keeps only the in animation, at 0.1 s. In the last nothing is chosen, so the type
    // falls back to 0 and the call reports failure.
    const Case cases[] = {
        {2, 3, 4, 7, 5, 2, 0, 0, 7, 1, 1, 1, true},
        {1, 3, 4, 0, 0.5, 1, 3, 0, 0, 0.1, 1, 1, true},
        {1, 0, 4, 0, 1.0, 1, 0, 4, 0, 1, 1, 1, true},
        {1, 0, 0, 0, 3, 0, 0, 0, 0, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        // The clip is never placed in the project; the animation is applied to the clip alone.
        auto clip = video(c.clipDuration);
        auto choice = std::make_shared<VEAnimation>();
        choice->setAnimationType(c.type);
        choice->setInAnimationTypeBaseType(c.in);
        choice->setOutAnimationTypeBaseType(c.out);
        choice->setAnimationTypeCycleType(c.cycle);
        Outcome outcome;
        service().addAnimationWithSource(clip, choice, false, outcome.completion());
        EXPECT_EQ(outcome.success, c.applied);
        // Reads the clip's own animation, not the choice passed in, since the adjusted values have
        // to arrive there.
        const auto own = clip->animation();
        EXPECT_EQ(own->animationType(), c.expectType);
        EXPECT_EQ(own->inAnimationTypeBaseType(), c.expectIn);
        EXPECT_EQ(own->outAnimationTypeBaseType(), c.expectOut);
        EXPECT_EQ(own->animationTypeCycleType(), c.expectCycle);
        EXPECT_DOUBLE_EQ(own->inAnimationDuration(), c.inLength);
        EXPECT_DOUBLE_EQ(own->outAnimationDuration(), c.outLength);
        EXPECT_DOUBLE_EQ(own->cycleAnimationDuration(), c.cycleLength);
    }
}

TEST(VEProjectEditManager, ClipEditsReportTheirOutcomeAndChanges)
{
    auto project = current(2);
    auto existing = putClip<VEVideoSource>(*project, 0, 10, 0);
    auto clip = video(4);
    clip->setStartTime(3);
    Outcome added;
    service().addSource(clip, false, added.completion());
    ASSERT_TRUE(added.success);
    // The new clip covers 3 to 7 s of a clip running from 0 to 10 s on the same track. The old
    // clip is cut to 3 s and its remainder is not kept as a second piece, so one clip is added and
    // one changed.
    const SourceChangeSet set = SourceChangeSet::fromDictionary(*added.changes);
    ASSERT_EQ(set.added.size(), 1u);
    EXPECT_EQ(set.changed.size(), 1u);
    EXPECT_EQ(existing->duration(), 3);

    Outcome moved;
    service().moveSource(clip, {clip}, 20, 0, 1, false, moved.completion());
    EXPECT_TRUE(moved.success);
    EXPECT_EQ(clip->trackIndex(), 1);
    Outcome refused;
    // The project has two tracks, so target 5 does not exist and the move is refused.
    service().moveSource(clip, {clip}, 20, 1, 5, false, refused.completion());
    EXPECT_FALSE(refused.success);

    Outcome trimmed;
    service().trimSource(clip, 21, 1, 2, false, trimmed.completion());
    EXPECT_TRUE(trimmed.success);
    EXPECT_EQ(clip->startTime(), 21);
    Outcome badTrim;
    // Differs from the accepted trim only in the last number: 0 instead of 2.
    service().trimSource(clip, 21, 1, 0, false, badTrim.completion());
    EXPECT_FALSE(badTrim.success);

    Outcome deleted;
    service().deleteSources({clip}, false, deleted.completion());
    EXPECT_TRUE(deleted.success);
    Outcome deletedAgain;
    service().deleteSources({clip}, false, deletedAgain.completion());
    EXPECT_FALSE(deletedAgain.success) << "the clip was no longer there";
    // Checked after the refused edits as well, so neither they nor the accepted ones may leave
    // memory and the saved project apart.
    expectConsistent(*project);
    expectSavedLikeMemory(*project);
}

TEST(VEProjectEditManager, TrackOperations)
{
    auto project = current(2, 1);
    std::vector<std::shared_ptr<VETrackItem>> handed;
    bool ok = false;
    // Captures by reference and serves every call here, so ok and handed describe the latest call
    // only.
    auto completion = [&](bool success, const VEProjectEditManager::TrackList& tracks) {
        ok = success;
        handed = tracks;
    };
    // Moving a track onto its own index counts as success.
    service().moveTrackIndex(1, 1, false, completion);
    EXPECT_TRUE(ok);
    service().moveTrackIndex(1, 2, false, completion);
    ASSERT_TRUE(ok);
    // The tracks arrive with their new indices, in ascending order. The size check must stop the
    // test before the elements are read.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0]->trackIndex(), 1);
    EXPECT_EQ(handed[1]->trackIndex(), 2);
    service().moveTrackIndex(1, 7, false, completion);
    EXPECT_FALSE(ok);

    // The head of the timeline: the lowest unlocked video track.
    project->tracks()[1]->setLock(true);
    EXPECT_EQ(service().isCanAddSourceAtHeadWithTrackType(VETrackTypeVideo, completion), project->tracks()[2]);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(handed.empty());
    project->tracks()[2]->setLock(true);
    // With both video tracks locked the service returns a new track whose index, 3, is the current
    // track count.
    const auto fresh = service().isCanAddSourceAtHeadWithTrackType(VETrackTypeVideo, completion);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->trackIndex(), 3);
    EXPECT_EQ(project->tracks().size(), 3u) << "the caller adds it";

    // Whole seconds are cut, not rounded: 1.99 s stays within second 1, and 61.5 s carries into
    // one minute and one second.
    EXPECT_EQ(service().timeStringWithSeconds(1.99), "00:00:01:25");
    EXPECT_EQ(service().timeStringWithSeconds(61.5), "00:01:01:12");
}
