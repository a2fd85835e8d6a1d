/*
 * Runs the shared edit manager against small projects and checks the clips, the tracks and the
 * undo history it leaves behind. A test builds tracks with makeProject, fills them with clipOn,
 * calls one of the service's edits and catches the outcome in locals through the completion
 * callback. Those locals are read on the very next lines, so the tests count on completions
 * running before the call returns. Where undo matters, endPass() closes the edits made so far into
 * one step before history.undo() and history.redo() are tried. The service takes no project
 * argument, so it acts on the current project, and a later makeProject in the same test changes
 * what it works on.
 */
#include "editing/ProjectEditManager.h"
#include "editing/VEUndoRedoReplay.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLMediaSource.h"

#include "EditFixture.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VESourceInfo.h"

#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QImage>

using editfixture::clipOn;
using editfixture::makeProject;

namespace {

ProjectEditManager& service()
{
    return ProjectEditManager::projectEditManager();
}

// Turns "no track found" into -1, so that a table row can state its expected answer as a plain
// number and a null result never gets dereferenced.
int64_t indexOf(const std::shared_ptr<VETrackItem>& track)
{
    return track ? track->trackIndex() : -1;
}

class EditService : public editfixture::HistoryTest {
protected:
    // As a fixture member it is built anew for each test and lives through the whole body, so it
    // exists before the first edit is recorded and until after the last undo or redo.
    VEUndoRedoReplay replay;
};

} // namespace

// Pins the order of the search as well as its edge rules. Kind 1 is tried from the lowest video
// index upwards, kind 2 from the highest audio index downwards. The table calls only the search,
// so no row changes the project for the rows after it.
TEST_F(EditService, FreeTrackSearchTable)
{
    // Audio 0 and 1, video 2, 3 and 4 (4 locked and empty).
    auto project = makeProject(2, 3);
    clipOn(project, 2, 1.0, 2.0);                 // 1.0 .. 3.0
    clipOn(project, 3, 5.0, 2.5);                 // 5.0 .. 7.5
    clipOn<VEAudioSource>(project, 1, 5.0, 1.0);  // 5.0 .. 6.0
    // Needed by the row that asks for 2.0 .. 6.0: track 2 is busy until 3.0 and track 3 from 5.0,
    // so an unlocked, empty track 4 would be the answer instead of -1.
    project->tracks()[4]->setLock(true);
    struct Case {
        int64_t kind;
        double start;
        double duration;
        int64_t expected;
    } cases[] = {
        {1, 3.0, 1.0, 3},   // starts on the end of 1..3: both ends count
        {1, 3.5, 1.5, 2},   // free after the clip
        {1, 3.0, 2.0, 3},   // a video clip may end where the next begins
        {2, 3.0, 2.0, 0},   // an audio clip may not
        {2, 6.0, 1.0, 0},   // starts on the end of 5..6
        {2, 6.5, 1.0, 1},   // topmost audio track first
        {1, 2.0, 4.0, -1},  // 2 and 3 busy, 4 locked though empty
        {3, 0.5, 1.0, -1},  // no such kind
    };
    for (const Case& c : cases) {
        EXPECT_EQ(indexOf(ProjectEditManager::needAddTrack(c.kind, c.start, c.duration)), c.expected)
            << c.kind << " " << c.start << " " << c.duration;
    }
}

TEST_F(EditService, FreeTrackSearchWithoutTracksOfAKindAnswersNone)
{
    auto video = makeProject(0, 2);
    EXPECT_EQ(ProjectEditManager::needAddTrack(VETrackTypeAudio, 0, 1), nullptr);
    EXPECT_EQ(indexOf(ProjectEditManager::needAddTrack(VETrackTypeVideo, 0, 1)), 0);
    // A project made this way does not come from makeProject, so it has to be set as the current
    // one by hand. Turning its first track into an audio track leaves no video track to find.
    auto audio = VEProject::init();
    audio->tracks()[0]->setTrackType(VETrackTypeAudio);
    VEProjectManager::defaultManager()->setCurrentProject(audio);
    EXPECT_EQ(ProjectEditManager::needAddTrack(VETrackTypeVideo, 0, 1), nullptr);
    EXPECT_EQ(indexOf(ProjectEditManager::needAddTrack(VETrackTypeAudio, 0, 1)), 0);
}

TEST_F(EditService, TrackLimitsAndNewTracksAtTheTopOrAtZero)
{
    auto project = makeProject(1, 4);
    // Every video track is covered from 0 to 10, so the later inserts at 2.5 and 3.0 find no free
    // place and have to ask for a new track. The audio clip does the same for the insert at 4.0.
    for (int64_t track = 1; track <= 4; ++track)
        clipOn(project, track, 0, 10);
    clipOn<VEAudioSource>(project, 0, 0, 10);
    EXPECT_TRUE(ProjectEditManager::isCanAddTrack(VETrackTypeVideo));
    EXPECT_FALSE(ProjectEditManager::isCanAddTrack(0));

    // All four video tracks are busy: a fifth is made at the top, recorded with the clip.
    auto clip = std::make_shared<VEVideoSource>();
    clip->setDuration(2);
    std::shared_ptr<VETrackItem> made;
    bool ok = false;
    service().addSourceWithSource(clip, nullptr, 0, 2.5, QString(), true,
                                  [&](bool success, const auto&, const auto& track, const auto&) {
                                      ok = success;
                                      made = track;
                                  });
    ASSERT_TRUE(ok);
    ASSERT_TRUE(made);
    // Index 0 is audio and 1 to 4 are the busy video tracks, so a track added at the top gets
    // index 5. The clip has to carry the same index as the track handed to the callback.
    EXPECT_EQ(made->trackIndex(), 5);
    EXPECT_EQ(clip->trackIndex(), 5);
    EXPECT_FALSE(ProjectEditManager::isCanAddTrack(VETrackTypeVideo));
    endPass();

    // At five video tracks nothing more goes in and no track is made.
    auto refused = std::make_shared<VEVideoSource>();
    refused->setDuration(1);
    // Set to true first, so that the false checked below can only come from the callback having
    // run.
    ok = true;
    service().addSourceWithSource(refused, nullptr, 0, 3.0, QString(), true,
                                  [&](bool success, const auto&, const auto&, const auto&) { ok = success; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(project->tracks().size(), 6u);
    // The refused insert must leave no record; otherwise the first undo further down would be
    // spent on a step that changed nothing.
    EXPECT_EQ(history.undoCount(), 1);

    // A busy audio track: the new audio track goes to index 0.
    auto sound = std::make_shared<VEAudioSource>();
    sound->setDuration(1.5);
    service().addSourceWithSource(sound, nullptr, 0, 4.0, QString(), true, {});
    // Inserting at index 0 pushes the other tracks up by one, the fifth video track from 5 to 6.
    // Undoing this step has to bring them down again, which is why the clip is expected at 5 once
    // more after the final redo.
    EXPECT_EQ(sound->trackIndex(), 0);
    EXPECT_EQ(project->tracks()[0]->trackType(), VETrackTypeAudio);
    EXPECT_EQ(project->tracks().size(), 7u);
    endPass();

    // Undo takes the clip and its track out again.
    history.undo();
    EXPECT_EQ(project->tracks().size(), 6u);
    history.undo();
    EXPECT_EQ(project->tracks().size(), 5u);
    const auto all = project->allSources();
    EXPECT_EQ(std::find(all.begin(), all.end(), clip), all.end());
    history.redo();
    EXPECT_EQ(project->tracks().size(), 6u);
    EXPECT_EQ(clip->trackIndex(), 5);
}

// A filter clip changes the picture of the tracks beneath it: a mosaic
// from the tool bar goes above the clip it is meant to cover, on a free
// track there or on a new one at the top, never on a free track below it.
TEST_F(EditService, AMosaicGoesAboveThePicturesOfItsSpan)
{
    auto project = makeProject(1, 2);
    // A clip on the upper video track, the lower one free.
    clipOn(project, 2, 0, 4);
    std::shared_ptr<VESource> first;
    std::shared_ptr<VETrackItem> made;
    // The track limit is not reached here: tracks 1 and 2 are video, the clip fills 0 .. 4 on
    // track 2, and track 1 is free but lies below it, so a third video track is made at index 3.
    // An ASSERT inside the callback leaves only the callback, so the result is asserted again
    // outside.
    service().addMosaicFilterWithStartTime(1, true, [&](bool ok, const auto& clips, const auto& track, const auto&) {
        ASSERT_TRUE(ok);
        first = clips.front();
        made = track;
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->trackIndex(), 3);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->trackIndex(), 3);
    endPass();
    // A second one over the same span goes above the first; one after the
    // clip's end takes the free track right above the audio.
    std::shared_ptr<VESource> second, later;
    // The returned callback outlives the call to keep, yet stays valid: it captures a reference
    // parameter by reference, which binds to the caller's variable and not to the parameter
    // itself.
    const auto keep = [](std::shared_ptr<VESource>& into) {
        return [&into](bool, const auto& clips, const auto&, const auto&) { into = clips.front(); };
    };
    service().addMosaicFilterWithStartTime(2, true, keep(second));
    service().addMosaicFilterWithStartTime(10, true, keep(later));
    ASSERT_TRUE(second && later);
    EXPECT_EQ(second->trackIndex(), 4);
    EXPECT_EQ(later->trackIndex(), 1);
    // A plain clip still takes the lowest free track.
    auto clip = std::make_shared<VEVideoSource>();
    clip->setDuration(1);
    service().addSourceWithSource(clip, nullptr, 0, 1, QString(), true, {});
    EXPECT_EQ(clip->trackIndex(), 1);
}

TEST_F(EditService, PlacementRectanglesByKindOnWideAndTallCanvases)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("place"));
    const QString gif = QDir(folder).filePath(QStringLiteral("spin.GIF"));
    ASSERT_TRUE(QImage(120, 48, QImage::Format_RGB32).save(gif, "PNG")); // read by content
    // Expected frames are centred on the canvas. Role 9 keeps 1920 x 1080 even on the tall canvas,
    // giving x = (1080 - 1920) / 2 = -420. Role 8 is a fixed 200 x 200, role 2 takes the pixel
    // size of the file. Role 0 is scaled to fit: on the wide canvas min(1920 / 640, 1080 / 480) =
    // 2.25 gives 1440 x 1080, on the tall one 1080 / 640 = 1.6875 gives 1080 x 810 with y = (1920
    // - 810) / 2 = 555.
    struct Case {
        QSizeF canvas;
        int32_t role;
        QRectF expected;
    } cases[] = {
        {{1920, 1080}, 9, {0, 0, 1920, 1080}},
        {{1080, 1920}, 9, {-420, 420, 1920, 1080}},
        {{1920, 1080}, 8, {860, 440, 200, 200}},
        {{1080, 1920}, 8, {440, 860, 200, 200}},
        {{1920, 1080}, 2, {900, 516, 120, 48}},
        {{1080, 1920}, 2, {480, 936, 120, 48}},
        {{1920, 1080}, 0, {240, 0, 1440, 1080}}, // a 640 x 480 picture fitted
        {{1080, 1920}, 0, {0, 555, 1080, 810}},
    };
    for (const Case& c : cases) {
        auto project = makeProject(1, 2, c.canvas);
        auto clip = c.role == 2 ? std::shared_ptr<VESource>(std::make_shared<VEImageSource>())
                                : std::shared_ptr<VESource>(std::make_shared<VEVideoSource>());
        if (c.role == 2)
            clip->setFilePath(gif);
        // Set for role 2 as well, where 120 x 48 is expected all the same: the size found in the
        // file wins over the one stored on the clip.
        clip->setOriginalSize(QSizeF(640, 480));
        service().addSourceWithSource(clip, project->tracks()[1], c.role, 1.5, QStringLiteral("n"), false, {});
        EXPECT_EQ(clip->baseFrame(), c.expected) << c.canvas.width() << " role " << c.role;
        EXPECT_EQ(clip->duration(), 4.0); // a clip of no length gets 4 s
    }
}

// The two neighbours are treated differently. The clip under the insert point gives way and is cut
// from 0 .. 4 to 0 .. 2, while the next clip keeps its place and limits the new one: 10 s asked
// for from 2, but only 5 - 2 = 3 s fit.
TEST_F(EditService, GivenTrackShortensTheClipAndOverwritesTheOneBeneath)
{
    auto project = makeProject(1, 2);
    auto first = clipOn(project, 1, 0, 4);
    clipOn(project, 1, 5, 2);
    auto clip = std::make_shared<VEVideoSource>();
    clip->setDuration(10);
    SourceChangeSet changes;
    service().addSourceWithSource(clip, project->tracks()[1], 0, 2, QString(), true,
                                  [&](bool, const auto&, const auto&, const std::optional<QVariantMap>& set) {
                                      changes = SourceChangeSet::fromDictionary(set.value_or(QVariantMap()));
                                  });
    EXPECT_EQ(clip->duration(), 3);
    EXPECT_EQ(first->endTime(), 2);
    // Only the shortened neighbour counts as changed; the inserted clip is not listed there, nor
    // is the untouched clip at 5.
    ASSERT_EQ(changes.changed.size(), 1u);
    EXPECT_EQ(changes.changed[0]->source, first);
    endPass();
    history.undo();
    EXPECT_EQ(first->endTime(), 4);
    history.redo();
    EXPECT_EQ(first->endTime(), 2);
}

// The clip under test spans 4.0 .. 6.5 on track 1, and the two clips on track 2 decide how far
// later clips could move left. The shift is the smaller of the gap between those two and the
// clip's own length: 4.0 - 3.5 = 0.5 in the third row, but 2.5 and not 9.0 - 1.0 = 8.0 in the
// fourth.
TEST_F(EditService, RippleCheckTable)
{
    struct Case {
        double previousEnd; // of the clip before, on the other track
        double nextStart;   // of the clip after it
        bool locked;
        bool expected;
        double shift;
    } cases[] = {
        {4.0, 4.0, false, false, 0},    // touching: no room
        {4.0, 4.01, false, false, 0.01}, // exactly 0.01 s is not enough
        {3.5, 4.0, false, true, 0.5},
        {1.0, 9.0, false, true, 2.5},   // limited by the clip's own length
        {4.0, 4.0, true, true, 2.5},    // locked tracks set no limit
    };
    for (const Case& c : cases) {
        auto project = makeProject(1, 3);
        auto clip = clipOn(project, 1, 4.0, 2.5);
        clipOn(project, 2, c.previousEnd - 1.0, 1.0);
        clipOn(project, 2, c.nextStart, 1.0);
        project->tracks()[2]->setLock(c.locked);
        double shift = -1;
        EXPECT_EQ(service().canRippleDeleteWithSource(clip, [&](bool, double s) { shift = s; }), c.expected)
            << c.previousEnd << " " << c.nextStart;
        // The shift is reported even when the answer is no, and the -1 set beforehand shows up if
        // the callback never ran. The tolerance is needed because 4.01 - 4.0 is not exactly 0.01
        // in doubles.
        EXPECT_NEAR(shift, c.shift, 1e-9);
    }
    EXPECT_FALSE(service().canRippleDeleteWithSource(nullptr, {}));
}

TEST_F(EditService, OneFilterPerCategoryAndUndoPutsTheReplacedBack)
{
    auto project = makeProject(1, 2);
    auto clip = clipOn(project, 1, 0, 3);
    auto first = VEFilterSource::filterWithType(3);
    auto mask = std::make_shared<VEMaskFilter>();
    auto second = VEFilterSource::filterWithType(5);
    service().addFilterWithSource(clip, first, nullptr, true, {});
    service().addFilterWithSource(clip, mask, nullptr, true, {});
    endPass();
    service().addFilterWithSource(clip, second, nullptr, true, {});
    endPass();
    // A reference to the clip's live list, so each check below sees the state after the latest
    // edit, undo or redo without fetching it again.
    const auto& filters = clip->renderParameter()->filters();
    EXPECT_EQ(filters, (std::vector<std::shared_ptr<VEFilterSource>>{mask, second}));
    history.undo();
    // Undo restores which filters are present, not their old positions: the list was first, mask
    // before the replacement and is mask, first now, because the filter put back is appended at
    // the end.
    EXPECT_EQ(filters, (std::vector<std::shared_ptr<VEFilterSource>>{mask, first}));
    history.redo();
    EXPECT_EQ(filters, (std::vector<std::shared_ptr<VEFilterSource>>{mask, second}));

    // Special effects are a category of their own: one sits beside the plain
    // filter, and the next replaces it alone.
    const auto& effects = VEEffectManager::defaultManager();
    // Finds the type number by its name, so the test does not depend on how the effects are
    // numbered. It gives 0 when no type below 400 has that name.
    const auto typeNamed = [&](const char* name) {
        for (int32_t type = 1; type < 400; ++type)
            if (effects.filterNameFromFilterType(type) == QLatin1String(name))
                return type;
        return 0;
    };
    auto ghost = VEFilterSource::filterWithType(typeNamed("Ghost"));
    auto closing = VEFilterSource::filterWithType(typeNamed("Closing"));
    ASSERT_TRUE(ghost && closing);
    service().addFilterWithSource(clip, ghost, nullptr, true, {});
    endPass();
    EXPECT_EQ(filters, (std::vector<std::shared_ptr<VEFilterSource>>{mask, second, ghost}));
    service().addFilterWithSource(clip, closing, nullptr, true, {});
    endPass();
    EXPECT_EQ(filters, (std::vector<std::shared_ptr<VEFilterSource>>{mask, second, closing}));
}

TEST_F(EditService, AnimationLengthsAndUndoRestoresTheOldAnimation)
{
    auto project = makeProject(1, 2);
    auto shortClip = clipOn(project, 1, 0, 0.8);
    auto longClip = clipOn(project, 2, 0, 1.0);
    auto in = std::make_shared<VEAnimation>();
    in->setAnimationType(1);
    in->setInAnimationTypeBaseType(4);
    longClip->animation()->setAnimationType(1);
    longClip->animation()->setOutAnimationTypeBaseType(7);
    longClip->animation()->setOutAnimationDuration(0.5);
    // One animation object is applied to both clips, and the length comes from each clip: 0.8 s
    // gives 0.1, 1.0 s gives the full 1.0. Only the in half is replaced, so the out animation set
    // up above must survive both the edit and its undo.
    service().addAnimationWithSource(shortClip, in, true, {});
    service().addAnimationWithSource(longClip, in, true, {});
    endPass();
    EXPECT_DOUBLE_EQ(shortClip->animation()->inAnimationDuration(), 0.1);
    EXPECT_DOUBLE_EQ(longClip->animation()->inAnimationDuration(), 1.0);
    EXPECT_EQ(longClip->animation()->outAnimationTypeBaseType(), 7);
    history.undo();
    // The out animation the clip had, not a default one.
    EXPECT_EQ(longClip->animation()->inAnimationTypeBaseType(), 0);
    EXPECT_EQ(longClip->animation()->outAnimationTypeBaseType(), 7);
    EXPECT_DOUBLE_EQ(longClip->animation()->outAnimationDuration(), 0.5);
    history.redo();
    EXPECT_EQ(longClip->animation()->inAnimationTypeBaseType(), 4);
}

TEST_F(EditService, InsertsMovesAndTrimsAreAnnounced)
{
    auto project = makeProject(1, 3);
    auto clip = clipOn(project, 1, 0.5, 2);
    std::vector<std::pair<int64_t, size_t>> posted;
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        ProjectEditManager::kSourceHandleNotification,
        [&](const foundation::Notification& note) {
            const auto object = note.objectAs<SourceHandleNotificationObject>();
            // Keeps the kind of edit and the number of clips named. In the order of the calls
            // below, an insert posts 1, a move 3 and a trim 4, each with one clip.
            posted.emplace_back(object->sourceHandleType, object->sources.size());
        },
        nullptr, &posted);
    auto added = std::make_shared<VEVideoSource>();
    added->setDuration(1);
    added->setTrackIndex(2);
    added->setStartTime(4.5);
    service().addSource(added, true, {});
    service().moveSource(clip, {clip}, 6.5, 1, 2, true, {});
    // Cuts half a second off the head: the clip lay at 6.5 .. 8.5, so its start goes to 7.0, its
    // trim location to 0.5, and 1.5 s of the 2 s remain.
    service().trimSource(clip, 7.0, 0.5, 1.5, true, {});
    // The address of the local vector serves as the owner key. The observer writes to that vector,
    // so it has to be removed before the vector goes out of scope.
    center.removeObserversOwnedBy(&posted);
    EXPECT_EQ(posted, (std::vector<std::pair<int64_t, size_t>>{{1, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(clip->trackIndex(), 2);
    EXPECT_DOUBLE_EQ(clip->startTime(), 7.0);
    EXPECT_DOUBLE_EQ(clip->trimLocation(), 0.5);

    // Nothing to move or trim: no completion, no record.
    bool called = false;
    service().moveSource(nullptr, {}, 1, 0, 0, true, [&](auto...) { called = true; });
    service().trimSource(nullptr, 1, 0, 1, true, [&](auto...) { called = true; });
    EXPECT_FALSE(called);
    // Unlike the move and the trim, deleting nothing does call its completion, with false. The
    // flag becomes true only if the callback ran and reported failure.
    service().deleteSources({}, true, [&](bool ok, auto...) { called = !ok; });
    EXPECT_TRUE(called);
}

TEST_F(EditService, StickerCopiesIntoTheTextureFolderAndAFailedCopyFailsTheClip)
{
    auto project = makeProject(1, 2);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("sticker"));
    const QString picture = QDir(folder).filePath(QStringLiteral("star.png"));
    ASSERT_TRUE(QImage(30, 20, QImage::Format_RGB32).save(picture));
    std::shared_ptr<VESource> made;
    service().addTextureSourceWithFillePath(picture, project->tracks()[1], 0.5, QString(), false,
                                            [&](bool ok, const auto& clips, auto...) {
                                                if (ok)
                                                    made = clips.front();
                                            });
    ASSERT_TRUE(made);
    // Only the start of the name is compared, since the copy's file name goes on after the
    // underscore.
    EXPECT_TRUE(made->filePath().startsWith(QDir(project->projectPath()).filePath(QStringLiteral("texture/star.png_"))));
    EXPECT_TRUE(QFile::exists(made->filePath()));
    EXPECT_EQ(made->baseFrame().size(), QSizeF(200, 200));

    // A file where the folder should be: the copy cannot be made.
    const QString blocked = testsupport::makeTempFolder(QStringLiteral("blocked"));
    QFile file(QDir(blocked).filePath(QStringLiteral("texture")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    project->setProjectPath(blocked);
    bool ok = true;
    service().addTextureSourceWithFillePath(picture, project->tracks()[1], 3.5, QString(), false,
                                            [&](bool success, auto...) { ok = success; });
    EXPECT_FALSE(ok);
    // The one clip left is the sticker added first; the failed copy must not leave a clip without
    // a picture on the timeline.
    EXPECT_EQ(project->allSources().size(), 1u);
}

TEST_F(EditService, MakersKeepTheEditorsNamesRolesAndAnimations)
{
    auto project = makeProject(2, 2, QSizeF(1280, 720));
    clipOn<VEAudioSource>(project, 1, 0, 3); // the topmost audio track is busy at 2.5 s

    // A text without animation starts with none, whatever it had, and keeps its own name.
    auto text = std::make_shared<VETextSource>();
    text->info()->setAssetName(QStringLiteral("Title"));
    text->animation()->setAnimationType(1);
    text->animation()->setInAnimationTypeBaseType(3);
    service().addTextSourceWithSource(text, project->tracks()[3], nullptr, 1.5, QString(), false, {});
    EXPECT_EQ(text->text(), QStringLiteral("TEXT"));
    EXPECT_EQ(text->info()->assetName(), QStringLiteral("Title"));
    EXPECT_EQ(text->animation()->inAnimationTypeBaseType(), 0);
    EXPECT_EQ(text->trackIndex(), 3);

    // Separated sound goes at its own start on the free audio track below.
    auto sound = std::make_shared<VEAudioSource>();
    sound->setDuration(2);
    sound->setStartTime(2.5);
    sound->setSubType(VESourceSubTypeMusic);
    // With no track given, audio tracks are tried from the top: track 1 is busy until 3 and the
    // sound starts at 2.5, so it lands on track 0. Its role is overwritten too, from music to
    // video.
    service().addAudioWithSource(sound, nullptr, false, {});
    EXPECT_EQ(sound->trackIndex(), 0);
    EXPECT_EQ(sound->startTime(), 2.5);
    EXPECT_EQ(sound->subType(), VESourceSubTypeVideo);

    // An effect clip keeps the filter's own role (and its placement).
    auto filter = std::make_shared<VEFilterSource>();
    filter->setSubType(VESourceSubTypeMosaic);
    filter->setStartTime(0.5);
    filter->info()->setAssetName(QStringLiteral("Blur"));
    // Without a target clip the filter becomes a clip of its own on the timeline instead of
    // joining a clip's filter list. Its frame is 200 x 200 centred on 1280 x 720, hence x = (1280
    // - 200) / 2 = 540 and y = 260.
    service().addFilterWithSource(nullptr, filter, nullptr, false, {});
    EXPECT_EQ(filter->subType(), VESourceSubTypeMosaic);
    EXPECT_EQ(filter->baseFrame(), QRectF(540, 260, 200, 200));
    EXPECT_EQ(filter->info()->assetName(), QStringLiteral("Blur"));

    // A file added without a name shows as the media list names it.
    const QString picture = QDir(project->projectPath()).filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(QImage(64, 36, QImage::Format_RGB32).save(picture));
    auto item = std::make_shared<TLMediaSource>();
    item->filePath = picture;
    item->fileName = QStringLiteral("Holiday");
    // The blank entry in front makes sure the name is found by matching the file path and not by
    // taking the first item of the list.
    ProjectEditorState::of(*project).mediaSources = {std::make_shared<TLMediaSource>(), item};
    std::shared_ptr<VESource> made;
    service().addSourceWithFilePath(picture, nullptr, VESourceSubTypeImage, 6.5, QString(), false,
                                    [&](bool ok, const auto& clips, auto...) {
                                        if (ok)
                                            made = clips.front();
                                    });
    ASSERT_TRUE(made);
    EXPECT_EQ(made->info()->assetName(), QStringLiteral("Holiday"));
}

TEST_F(EditService, LinkGroupStepsPutTheGroupBackAndTakeItOutAgain)
{
    auto project = makeProject(1, 2);
    auto group = std::make_shared<VESourceGroup>();
    auto& links = project->sourceLink()->linkArray();
    const size_t before = links.size();
    // The group was never in the link array, so this call only records the deletion. That is why
    // the first undo makes the array one longer than it was at the start, and redo returns it to
    // that size.
    history.deleteSourceLinkGroup(group);
    endPass();
    history.undo();
    ASSERT_EQ(links.size(), before + 1);
    EXPECT_EQ(links.back(), group);
    history.redo();
    EXPECT_EQ(links.size(), before);
    history.undo();
    EXPECT_EQ(links.size(), before + 1);
}

TEST_F(EditService, TrackOperations)
{
    auto project = makeProject(2, 3);
    project->tracks()[1]->setLock(true);
    // Audio from the top down: the locked top audio track is passed over.
    bool made = true;
    // An existing track is the answer here, so the callback gets an empty list of new tracks; the
    // flag starts as true to show that the callback ran.
    EXPECT_EQ(indexOf(service().isCanAddSourceAtHeadWithTrackType(
                  VETrackTypeAudio, [&](bool, const auto& tracks) { made = !tracks.empty(); })),
              0);
    EXPECT_FALSE(made);
    project->tracks()[0]->setLock(true);
    // With both audio tracks locked the result is a new track, already numbered 0 but not yet part
    // of the project. Adding it is left to the caller.
    const auto fresh = service().isCanAddSourceAtHeadWithTrackType(VETrackTypeAudio, {});
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->trackIndex(), 0);
    EXPECT_EQ(project->tracks().size(), 5u); // not added

    // A move to its own index records nothing and names the track twice.
    std::vector<std::shared_ptr<VETrackItem>> named;
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        ProjectEditManager::kTrackeHandleNotification,
        [&](const foundation::Notification& note) { named = note.objectAs<TrackHandleNotificationObject>()->trackItems; },
        nullptr, &named);
    // The notification is still posted although nothing moves, so observers have to cope with the
    // same track in both places.
    service().exchangeTrackIndex(3, 3, true, {});
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(named, (std::vector<std::shared_ptr<VETrackItem>>{project->tracks()[3], project->tracks()[3]}));
    const auto moving = project->tracks()[2];
    service().exchangeTrackIndex(2, 4, true, {});
    // Removed before the undo below, so the list keeps what the move itself announced, and the
    // observer does not outlive the vector it writes to.
    center.removeObserversOwnedBy(&named);
    EXPECT_EQ(project->tracks()[4], moving);
    EXPECT_EQ(named.back(), moving);
    endPass();
    history.undo();
    EXPECT_EQ(project->tracks()[2], moving);
}
