// Every kind of step undoes and redoes to the same project: the text of
// "data.plist" after undo equals the text before the edit, and after redo
// the text after it.
#include "editing/ProjectEditManager.h"
#include "editing/VEUndoRedoReplay.h"

#include "EditFixture.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using editfixture::clipOn;

namespace {

ProjectEditManager& roundTripService()
{
    return ProjectEditManager::projectEditManager();
}

// Builds one side of a transition. The fixture passes side 1 for a clip's tail and side 2 for a
// clip's head.
std::shared_ptr<VETransition> transition(int32_t type, double duration, int64_t side)
{
    auto t = std::make_shared<VETransition>();
    t->setTransitionType(type);
    t->setDuration(duration);
    t->setSourceLocationType(side);
    return t;
}

// Audio tracks 0 and 1, video tracks 2 to 4; clips at times that hit exact
// halves, a linked pair, a shared transition, keyframes, an effect clip.
struct Fixture {
    // Members are initialised in the order they are declared, so the project has to stay first:
    // the clips below are placed into it. The two numbers after the track are start and duration;
    // v1 covers 0.5 to 3.0, v2 3.0 to 4.5 and v3 1.5 to 6.0.
    std::shared_ptr<VEProject> project = editfixture::makeProject(2, 3, QSizeF(1280, 720));
    std::shared_ptr<VEVideoSource> v1 = clipOn(project, 2, 0.5, 2.5);
    std::shared_ptr<VEVideoSource> v2 = clipOn(project, 2, 3.0, 1.5);
    std::shared_ptr<VEVideoSource> v3 = clipOn(project, 3, 1.5, 4.5);
    std::shared_ptr<VEImageSource> picture = clipOn<VEImageSource>(project, 4, 2.5, 2.0);
    std::shared_ptr<VEAudioSource> a1 = clipOn<VEAudioSource>(project, 0, 0.5, 2.5);
    std::shared_ptr<VEAudioSource> a2 = clipOn<VEAudioSource>(project, 1, 4.5, 1.5);
    std::shared_ptr<VETextSource> title = clipOn<VETextSource>(project, 4, 5.0, 1.5);
    std::shared_ptr<VEKeyFramesPoint> key;

    Fixture()
    {
        v1->setTrimLocation(0.5);
        // v1 ends at 0.5 + 2.5 = 3.0, exactly where v2 starts, so the transition belongs to both
        // clips. Each holds its own object with the same type and duration, and an edit to one
        // side has to be matched on the other.
        v1->transitionParameter()->setTailTransition(transition(3, 0.5, 1));
        v2->transitionParameter()->setHeadTransition(transition(3, 0.5, 2));
        project->sourceLink()->addGroupWithSources({v1, a1});
        // Gives the hiding case a clip that is hidden before the edit starts.
        a2->setHidden(true);
        v3->renderParameter()->filters().push_back(VEFilterSource::filterWithType(4));
        v3->animation()->setAnimationType(1);
        v3->animation()->setOutAnimationTypeBaseType(3);
        v3->animation()->setOutAnimationDuration(0.5);
        // The fetched point gets its new position first and is then stored on the picture for the
        // transform kind. The fixture keeps the pointer because the keyframe cases change or
        // remove this same point.
        key = KeyValuesModel::fetchKeyFramesWithSource(*picture, 0.5);
        key->transform()->position = QPointF(12.5, 40.5);
        KeyValuesModel::setKeyFrameParameterTime(0.5, *picture, VEKeyFramesParameter::kKindTransform, key, true);
        // As the edit service places clips: centred anchors, tracks numbered.
        for (const auto& clip : project->allSources())
            clip->transformParameter()->setAnchorPoint(QPointF(0.5, 0.5));
        for (const auto& track : project->tracks())
            track->resetSources();
    }

    std::string text() const
    {
        // The state is compared as it is written to disk, so each call saves the project again.
        // EXPECT is used because ASSERT macros need a function that returns void; after a failed
        // open the text is simply empty and the comparison goes on.
        EXPECT_TRUE(project->save());
        QFile file(QDir(project->projectPath()).filePath(QStringLiteral("data.plist")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The write stamps the time; the media library keeps a copy of every
        // clip ever placed, as it does for a deleted clip, so an undone
        // insert leaves its copy there. What the edits change is the rest.
        static const QRegularExpression stamps(
            QStringLiteral("<key>modify(Time|Version)</key>\\s*<integer>\\d+</integer>"));
        // The lazy match ends at the first closing array tag indented by a single tab. Arrays
        // nested inside the library are indented deeper, so they do not end it early. Without the
        // dot option the match could not run across lines.
        static const QRegularExpression library(QStringLiteral("\\t<key>sourceLibrary</key>\\n\\t<array>.*?\\n\\t</array>\\n"),
                                                QRegularExpression::DotMatchesEverythingOption);
        return QString::fromUtf8(file.readAll()).remove(stamps).remove(library).toStdString();
    }
};

// The lines around the first difference, enough to see what did not come back.
std::string firstDifference(const std::string& a, const std::string& b)
{
    const QStringList left = QString::fromStdString(a).split(QLatin1Char('\n'));
    const QStringList right = QString::fromStdString(b).split(QLatin1Char('\n'));
    int line = 0;
    // Stops at the first unequal line or at the end of the shorter text. If one text is the
    // beginning of the other, the line reported is the first one that only the longer text has.
    while (line < left.size() && line < right.size() && left[line] == right[line])
        ++line;
    QString out = QStringLiteral("first difference at line %1:\n").arg(line + 1);
    // Prints up to eight lines before the difference and four from it onwards: index 20 shows 12
    // to 23, while index 2 is held at the top and shows 0 to 5. A side that has run out shows as
    // blank. Both texts go into one arg call, so a percent sign in the first is not taken for a
    // place marker.
    for (int i = std::max(0, line - 8); i < line + 4; ++i) {
        out += QStringLiteral("  %1 | %2\n")
                   .arg(i < left.size() ? left[i].trimmed() : QString(), i < right.size() ? right[i].trimmed() : QString());
    }
    return out.toStdString();
}

// A macro, so a failure is reported at the line of the test. The message is built only on failure
// and evaluates both arguments a second time, so an argument such as fixture.text() must give the
// same text when it is called again.
#define EXPECT_SAME_TEXT(a, b, when) EXPECT_TRUE((a) == (b)) << (when) << "\n" << firstDifference((a), (b))

// One named edit. The function must change the project and leave its history steps in the open
// pass; the test closes the pass itself, so several steps still count as one undo.
struct StepCase {
    const char* name;
    std::function<void(Fixture&, VEUndoRedoManager&)> edit;
};

// Moves a clip and keeps both states of it. The original has to be recorded before the start time
// is set and the current state after it, or the record would hold the same place twice.
std::shared_ptr<SourceChangeModel> moved(const std::shared_ptr<VESource>& clip, double to)
{
    auto change = SourceChangeModel::recordOriginal(clip);
    clip->setStartTime(to);
    change->recordCurrent();
    return change;
}

// Cases come in two forms. Some call the edit service with its flag true, and the service files
// the step. Others change the model directly, or call the service with false, and then file the
// step on the history themselves, handing over the old values. In that second form the old values
// must be read or copied before the change, because most of these objects are shared pointers that
// are edited in place.
const StepCase kCases[] = {
    // ---- project steps (the project volume is not saved in the file)
    {"link change",
     [](Fixture& f, VEUndoRedoManager& h) {
         auto links = f.project->sourceLink();
         // The groups are fetched before they are deleted, since the history needs them to restore
         // the link of v1 and a1 once the new group of v1 and v3 is taken away.
         const auto before = links->fetchSourceGroupWithSources({f.v1});
         for (const auto& group : before)
             links->deleteGroupWithGroup(group);
         const auto after = links->addGroupWithSources({f.v1, f.v3});
         h.changeSourceLink(before, {after});
     }},
    // ---- placing clips
    {"insert splitting a clip",
     [](Fixture&, VEUndoRedoManager&) {
         // The clip covers 2.5 to 3.5 on track 3, in the middle of v3, which runs from 1.5 to 6.0.
         // Undo must make v3 whole again as well as take the new clip out.
         auto clip = std::make_shared<VEVideoSource>();
         clip->setDuration(1.0);
         clip->setStartTime(2.5);
         clip->setTrackIndex(3);
         roundTripService().addSource(clip, true, {});
     }},
    {"insert on a new track",
     [](Fixture&, VEUndoRedoManager&) {
         auto clip = std::make_shared<VEVideoSource>();
         clip->setDuration(5.0);
         roundTripService().addSourceWithSource(clip, nullptr, 0, 0.5, QStringLiteral("wide"), true, {});
     }},
    {"delete", [](Fixture& f, VEUndoRedoManager&) { roundTripService().deleteSources({f.v2, f.a2}, true, {}); }},
    {"move", [](Fixture& f, VEUndoRedoManager&) { roundTripService().moveSource(f.v3, {f.v3}, 6.5, 3, 4, true, {}); }},
    {"move two tracks at once",
     [](Fixture& f, VEUndoRedoManager&) { roundTripService().moveSource(f.v2, {f.v2, f.v3}, 7.0, 2, 3, true, {}); }},
    {"trim", [](Fixture& f, VEUndoRedoManager&) { roundTripService().trimSource(f.v3, 2.0, 0.5, 3.5, true, {}); }},
    {"in and out",
     [](Fixture& f, VEUndoRedoManager& h) {
         // The trim goes from 0 to 1.5 and the duration from 4.5 to 2.5. The history is given the
         // old pair, 0 and 4.5, because the clip already carries the new one.
         f.v3->setTrimLocation(1.5);
         f.v3->setDuration(2.5);
         h.changeSourceInOut(f.v3, 0, 4.5, {});
     }},
    {"split",
     [](Fixture& f, VEUndoRedoManager& h) {
         // The editor splits through the engine and settles the tracks as the service does.
         const auto second = f.project->cutSource(f.v3, 2.0, VEProject::kHandleTypeOverwrite);
         ProjectEditManager::settleTracks(*f.project);
         // The engine was told to cut 2.0 into the clip, while the history takes the time on the
         // project's timeline: v3 starts at 1.5, and 1.5 + 2.0 = 3.5.
         h.cutSource(f.v3, second, 3.5);
     }},
    {"hide a mixed selection",
     [](Fixture& f, VEUndoRedoManager& h) {
         f.v1->setHidden(true);
         f.a2->setHidden(true);
         // The flags are the old states, in the order of the clips. a2 was hidden already, so undo
         // must show v1 again and leave a2 hidden; showing both would fail the comparison.
         h.changeSourcesVisible({f.v1, f.a2}, {false, true});
     }},
    {"separate audio onto a new track",
     [](Fixture& f, VEUndoRedoManager& h) {
         auto track = std::make_shared<VETrackItem>();
         track->setTrackType(VETrackTypeAudio);
         // Both service calls pass false, so separateVideoSource files the step that stands for
         // the new track, the sound and the flag on v3 together. Undo has to take back all three.
         roundTripService().addTrackWithItems({track}, false, {});
         auto sound = std::make_shared<VEAudioSource>();
         sound->setDuration(f.v3->duration());
         sound->setStartTime(f.v3->startTime());
         sound->setTrackIndex(0);
         roundTripService().addSource(sound, false, {});
         f.v3->setIsSeparateAudio(true);
         h.separateVideoSource(f.v3, sound, 0, true);
     }},
    {"ripple delete", [](Fixture& f, VEUndoRedoManager&) { roundTripService().rippleDeleteWithSource(f.v2, true, {}); }},
    {"gap removal",
     [](Fixture&, VEUndoRedoManager&) {
         // The gap is a plain source that describes an empty stretch and is not placed on a track
         // here. It covers 0 to 4.5 on track 1, ending where a2 starts.
         auto gap = std::make_shared<VESource>();
         gap->setStartTime(0);
         gap->setDuration(4.5);
         gap->setTrackIndex(1);
         roundTripService().deleteRippleSource(gap, true, {});
     }},
    {"insert at a track's head",
     [](Fixture& f, VEUndoRedoManager& h) {
         // a2 moves from 4.5 to 6.0, which is the 1.5 that the new clip takes up at the head of
         // the track. The clip is added without a step of its own, and the move travels in the
         // change set, so one undo removes the clip and puts a2 back.
         const auto change = moved(f.a2, 6.0);
         f.project->tracks()[1]->resetSources();
         auto clip = std::make_shared<VEAudioSource>();
         clip->setDuration(1.5);
         clip->setStartTime(0);
         clip->setTrackIndex(1);
         roundTripService().addSource(clip, false, {});
         h.addSourceAtTrackHead(clip, nullptr, SourceChangeSet{{}, {}, {change}}.dictionary());
     }},
    // ---- looks and sound
    {"placement without keyframes",
     [](Fixture& f, VEUndoRedoManager& h) {
         const QPointF scale = f.v3->transformParameter()->scalePoint();
         const QPointF origin = f.v3->baseFrame().topLeft();
         const double rotation = f.v3->transformParameter()->rotate();
         f.v3->transformParameter()->setScalePoint(QPointF(1.5, 0.5));
         f.v3->setBaseFrame(f.v3->baseFrame().translated(40.5, -20));
         f.v3->transformParameter()->setRotate(45);
         h.changeSourceTransiform(f.v3, 0.5, scale, origin, rotation, false);
     }},
    {"placement adding a keyframe",
     [](Fixture& f, VEUndoRedoManager& h) {
         // The fixture's key sits at 0.5, so storing a point at 1.5 adds a second one. Undo must
         // remove that key altogether, as restoring its values would still leave it in the saved
         // text. The old placement is copied out before the position is overwritten.
         auto point = KeyValuesModel::fetchKeyFramesWithSource(*f.picture, 1.5);
         const QPointF scale = point->transform()->scale;
         const QPointF position = point->transform()->position;
         const double rotation = point->transform()->rotate;
         point->transform()->position = QPointF(300.5, 90);
         KeyValuesModel::setKeyFrameParameterTime(1.5, *f.picture, VEKeyFramesParameter::kKindTransform, point, true);
         h.changeSourceTransiform(f.picture, 1.5, scale, position, rotation, false);
     }},
    {"crop",
     [](Fixture& f, VEUndoRedoManager& h) {
         const QRectF old = f.v1->renderParameter()->cropFilter()->cropRect();
         f.v1->renderParameter()->cropFilter()->setCropRect(QRectF(0.125, 0.25, 0.5, 0.625));
         h.changeCropFilter(f.v1, 0.5, old);
     }},
    {"clip transitions removed",
     [](Fixture& f, VEUndoRedoManager& h) {
         // The tail is copied before its type is set to 0 in place; the copy still holds type 3
         // for the history. v2's head is cleared too, so undo has to restore both sides.
         const auto tail = f.v1->transitionParameter()->tailTransition()->copy();
         f.v1->transitionParameter()->tailTransition()->setTransitionType(0);
         f.v2->transitionParameter()->headTransition()->setTransitionType(0);
         h.removeSource(f.v1, nullptr, 0, tail, tail->transitionType());
     }},
    {"filter replaced",
     [](Fixture& f, VEUndoRedoManager&) {
         roundTripService().addFilterWithSource(f.v3, VEFilterSource::filterWithType(7), nullptr, true, {});
     }},
    {"filter removed",
     [](Fixture& f, VEUndoRedoManager& h) {
         // A copy of the list, not a reference: the clear below empties the clip's own list and
         // would empty a reference with it.
         const auto filters = f.v3->renderParameter()->filters();
         f.v3->renderParameter()->filters().clear();
         h.removeFilter(f.v3, filters);
     }},
    {"filter strength",
     [](Fixture& f, VEUndoRedoManager& h) {
         // The clip's filter is changed in place, so a second filter of the same type is built to
         // carry the old intensity.
         auto old = VEFilterSource::filterWithType(4);
         old->setIntensity(f.v3->renderParameter()->filters().front()->intensity());
         f.v3->renderParameter()->filters().front()->setIntensity(0.25F);
         h.changeFilterIntensity(f.v3, old);
     }},
    {"animation applied",
     [](Fixture& f, VEUndoRedoManager&) {
         auto in = std::make_shared<VEAnimation>();
         in->setAnimationType(1);
         in->setInAnimationTypeBaseType(5);
         roundTripService().addAnimationWithSource(f.v3, in, true, {});
     }},
    {"animation length",
     [](Fixture& f, VEUndoRedoManager& h) {
         const auto old = f.v3->animation()->copy();
         f.v3->animation()->setOutAnimationDuration(1.5);
         h.changeAnimationDuration(f.v3, old);
     }},
    {"speed",
     [](Fixture& f, VEUndoRedoManager& h) {
         f.v3->setSpeed(2.0);
         // The empty change set means that no other clip moved because of the new speed.
         h.changeSpeed(f.v3, 1.0, SourceChangeSet().dictionary());
     }},
    {"clip volume",
     [](Fixture& f, VEUndoRedoManager& h) {
         const float old = f.a1->audioRenderParameter()->volume();
         f.a1->audioRenderParameter()->setVolume(0.5F);
         h.changeSourceVolume(f.a1, old);
     }},
    {"keyframes removed",
     [](Fixture& f, VEUndoRedoManager& h) {
         f.picture->keyFramesParameter()->removeKeyframePoint(f.key);
         h.removeKeyframe(f.picture, std::vector<std::shared_ptr<VEKeyFramesPoint>>{f.key});
     }},
    {"all effects removed",
     [](Fixture& f, VEUndoRedoManager& h) {
         const auto filters = f.v3->renderParameter()->filters();
         const QVariantMap animation = f.v3->animation()->dictionaryOfParameter();
         f.v3->renderParameter()->setFilters({});
         // The copy is cleared and then set on the clip, which leaves the animation object the
         // clip held before unchanged. The history gets the old animation as the dictionary taken
         // above.
         auto cleared = f.v3->animation()->copy();
         cleared->setAnimationType(0);
         cleared->setOutAnimationTypeBaseType(0);
         f.v3->setAnimation(cleared);
         h.removeSourceEffect(f.v3, filters, animation);
     }},
    // ---- typed values
    {"rotation",
     [](Fixture& f, VEUndoRedoManager& h) {
         f.v1->transformParameter()->setRotate(45);
         // The number selects which value of the clip changed, and the last argument is that value
         // before the edit: 0.0 here, with 45 already set. The two must match, both in meaning and
         // in the type stored.
         h.updateSource(f.v1, 3, 0.0);
     }},
    {"colour temperature",
     [](Fixture& f, VEUndoRedoManager& h) {
         const double old = f.v1->renderParameter()->colorTemp();
         f.v1->renderParameter()->setColorTemp(6500.5);
         h.updateSource(f.v1, 45, old);
     }},
    {"mirror",
     [](Fixture& f, VEUndoRedoManager& h) {
         f.v2->renderParameter()->setIsVerticalMirror(true);
         h.updateSource(f.v2, 10, false);
     }},
    {"text style",
     [](Fixture& f, VEUndoRedoManager& h) {
         const QVariantMap old = f.title->textParameter()->dictionaryOfParameter();
         QVariantMap changed = old;
         changed.insert(QStringLiteral("textFontSize"), 77.5);
         // The style is replaced by a new object built from the old dictionary with one entry
         // changed, so the difference to undo is the font size alone. The audio settings below
         // follow the same pattern.
         f.title->setTextParameter(VETextParameter::initWithParameterDictionary(changed));
         h.updateSource(f.title, 1, old);
     }},
    {"audio settings",
     [](Fixture& f, VEUndoRedoManager& h) {
         const QVariantMap old = f.a1->audioRenderParameter()->dictionaryOfParameter();
         QVariantMap changed = old;
         changed.insert(QStringLiteral("volume"), 0.75);
         f.a1->setAudioRenderParameter(VEAudioRenderParameter::initWithParameterDictionary(changed));
         h.updateSource(f.a1, 11, old);
     }},
    {"placement rectangle",
     [](Fixture& f, VEUndoRedoManager& h) {
         const QRectF old = f.v2->baseFrame();
         f.v2->setBaseFrame(QRectF(10.5, 20, 300, 170.5));
         h.updateSource(f.v2, 2, old);
     }},
    {"keyframe rotation",
     [](Fixture& f, VEUndoRedoManager& h) {
         // The old rotation is read before the shared point is edited; the point is then stored
         // again at its own time, 0.5. The history call also names the point, since the value
         // belongs to it and not to the clip as a whole.
         const double old = f.key->transform()->rotate;
         f.key->transform()->rotate = 30.5;
         KeyValuesModel::setKeyFrameParameterTime(0.5, *f.picture, VEKeyFramesParameter::kKindTransform, f.key,
                                                  true);
         h.updateSource(f.picture, f.key, 19, old);
     }},
    {"keyframe position",
     [](Fixture& f, VEUndoRedoManager& h) {
         const QPointF old = f.key->transform()->position;
         f.key->transform()->position = QPointF(-8.5, 64);
         KeyValuesModel::setKeyFrameParameterTime(0.5, *f.picture, VEKeyFramesParameter::kKindTransform, f.key,
                                                  true);
         h.updateSource(f.picture, f.key, 17, old);
     }},
    // ---- tracks
    {"tracks added",
     [](Fixture&, VEUndoRedoManager&) {
         auto track = std::make_shared<VETrackItem>();
         track->setTrackType(VETrackTypeVideo);
         // Index 3 lies among the existing tracks 0 to 4, so undo also has to give the tracks
         // pushed up by the new one, and their clips, their old numbers.
         track->setTrackIndex(3);
         roundTripService().addTrackWithItems({track}, true, {});
     }},
    {"track deleted with its clips",
     [](Fixture& f, VEUndoRedoManager&) { roundTripService().deleteTracks({f.project->tracks()[2]}, true, {}); }},
    {"track moved", [](Fixture&, VEUndoRedoManager&) { roundTripService().exchangeTrackIndex(2, 4, true, {}); }},
    {"track switches",
     [](Fixture& f, VEUndoRedoManager& h) {
         const auto track = f.project->tracks()[3];
         // One dictionary holds all the switches as they were, so a single step restores lock,
         // mute and visibility together.
         const QVariantMap old = track->dictionaryOfParameter();
         track->setLock(true);
         track->setMute(true);
         track->setVisible(false);
         h.changeTrackInfo(track, old);
     }},
};

class UndoRoundTrip : public editfixture::HistoryTest {
protected:
    // The test does not call this object by name. As a member it lives as long as the test does,
    // so it is there for every undo and redo.
    VEUndoRedoReplay replay;
};

} // namespace

TEST_F(UndoRoundTrip, EveryStepUndoesAndRedoesToTheSameProject)
{
    for (const StepCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Steps left from the previous case refer to that case's project. Clearing them first
        // makes the canUndo check below speak for this case alone.
        history.clearActions();
        Fixture fixture;
        const std::string before = fixture.text();
        c.edit(fixture, history);
        endPass();
        const std::string after = fixture.text();
        // Guards the case itself: if the edit left the saved text as it was, the comparisons after
        // undo and redo would pass without proving anything.
        EXPECT_FALSE(after == before) << "the edit changed nothing saved";
        ASSERT_TRUE(history.canUndo());
        history.undo();
        const std::string undone = fixture.text();
        EXPECT_SAME_TEXT(undone, before, "after undo");
        ASSERT_TRUE(history.canRedo());
        history.redo();
        EXPECT_SAME_TEXT(fixture.text(), after, "after redo");
        // The second undo runs on the step that redo filed, so it shows that redo leaves a
        // complete way back and not just the right state.
        history.undo();
        EXPECT_SAME_TEXT(fixture.text(), before, "after a second undo");
    }
}
