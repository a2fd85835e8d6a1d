/*
 * Sets up projects and clips for tests of clip operations and verifies the result in memory and on
 * disk. A test calls makeProject, places a starting state with putClip, runs its edits, then calls
 * expectConsistent and expectSavedLikeMemory. putClip writes to the project's lists directly, so
 * it also refreshes the derived state, the track lists and the duration, that expectConsistent
 * later compares with the clips. The disk check relies on the project path that makeProject has
 * set.
 */
#include "ProjectConsistency.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Parameters/VEFilterSource.h"

#include "platform/foundation/PropertyList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace projecttest {

std::shared_ptr<VEProject> makeProject(int videoTracks, int audioTracks)
{
    auto project = VEProject::init(); // one video track
    project->setProjectPath(testsupport::makeTempFolder(QStringLiteral("clipops")));
    // Starts at 1 because the new project already has a video track; asking for 0 video tracks
    // therefore still gives one.
    for (int i = 1; i < videoTracks; ++i)
        project->addTrackWithType(VETrackTypeVideo);
    // Each insertion at index 0 moves the existing tracks up: with 2 video and 1 audio track, the
    // audio track is 0 and the video tracks are 1 and 2.
    for (int i = 0; i < audioTracks; ++i)
        project->addTrackAtIndex(0, VETrackTypeAudio);
    return project;
}

template <typename Clip>
std::shared_ptr<Clip> putClip(VEProject& project, double start, double duration, int64_t track, int32_t subType)
{
    auto clip = std::make_shared<Clip>();
    // A negative subtype, the default argument, keeps whatever the clip class starts with.
    if (subType >= 0)
        clip->setSubType(subType);
    clip->setStartTime(start);
    clip->setDuration(duration);
    clip->setTrackIndex(track);
    // shared_from_this needs a project owned by a shared_ptr, as makeProject returns; one on the
    // stack would throw std::bad_weak_ptr.
    clip->setProject(project.shared_from_this());
    // The clip's own class decides the list, and it is appended whatever its start.
    // expectConsistent wants asset clips ordered by start, so place them in ascending order.
    if (clip->isClipSource())
        project.assetClips().push_back(clip);
    else
        project.annotations().push_back(clip);
    // Must follow the insertion, as the tracks and the duration are refreshed from lists that now
    // hold the clip.
    for (const auto& t : project.tracks())
        t->resetSources();
    project.resetDuration();
    return clip;
}

// The template body is in this source file, so each clip class used by a test needs an
// instantiation here, or the test fails to link.
template std::shared_ptr<VESource> putClip<VESource>(VEProject&, double, double, int64_t, int32_t);
template std::shared_ptr<VEVideoSource> putClip<VEVideoSource>(VEProject&, double, double, int64_t, int32_t);
template std::shared_ptr<VEAudioSource> putClip<VEAudioSource>(VEProject&, double, double, int64_t, int32_t);
template std::shared_ptr<VEImageSource> putClip<VEImageSource>(VEProject&, double, double, int64_t, int32_t);
template std::shared_ptr<VETextSource> putClip<VETextSource>(VEProject&, double, double, int64_t, int32_t);

void expectConsistent(VEProject& project, bool noOverlaps)
{
    const VESourceList all = project.allSources();
    QSet<VESource*> seen;
    // Starting from 0 means that a project without clips must report a duration of 0.
    double latest = 0;
    for (const auto& clip : all) {
        // Compares addresses, so it catches one object listed twice, not two clips with equal
        // values.
        EXPECT_FALSE(seen.contains(clip.get())) << "a clip is in two lists";
        seen.insert(clip.get());
        EXPECT_EQ(clip->project().get(), &project);
        EXPECT_GE(clip->trackIndex(), 0);
        EXPECT_LT(clip->trackIndex(), static_cast<int64_t>(project.tracks().size()));
        EXPECT_GT(clip->duration(), 0);
        EXPECT_GE(clip->startTime(), 0);
        latest = std::max(latest, clip->endTime());
    }
    for (const auto& clip : project.assetClips())
        EXPECT_TRUE(clip->isClipSource());
    for (const auto& clip : project.annotations())
        EXPECT_FALSE(clip->isClipSource() || clip->sourceType() == VESourceTypeFilter);
    // Starts are compared in single precision, so two that differ by less than a float can hold
    // count as equal and may stand in either order.
    for (size_t i = 1; i < project.assetClips().size(); ++i)
        EXPECT_LE(float(project.assetClips()[i - 1]->startTime()), float(project.assetClips()[i]->startTime()))
            << "asset clips are ordered by start";
    EXPECT_DOUBLE_EQ(project.duration(), latest);

    for (size_t index = 0; index < project.tracks().size(); ++index) {
        const auto& track = project.tracks()[index];
        EXPECT_EQ(track->trackIndex(), static_cast<int64_t>(index));
        const VESourceList listed = track->sources();
        const VESourceList expected = project.fetchSourcesAtTrackIndex(static_cast<int64_t>(index));
        EXPECT_EQ(listed, expected) << "track " << index << " lists its clips by start";
        // A clip's container index must be its position on its own track, counted from 0 without
        // gaps.
        for (size_t i = 0; i < listed.size(); ++i)
            EXPECT_EQ(listed[i]->container()->index(), static_cast<int64_t>(i))
                << "track " << index << " numbers its clips";
        if (!noOverlaps)
            continue;
        // Comparing neighbours is enough, because the list is in start order and durations are
        // positive. The 1e-9 allows for rounding where clips touch: 0.1 + 0.2 ends slightly after
        // 0.3.
        for (size_t i = 1; i < listed.size(); ++i)
            EXPECT_LE(listed[i - 1]->endTime(), listed[i]->startTime() + 1e-9)
                << "clips overlap on track " << index;
    }
}

void expectSavedLikeMemory(VEProject& project)
{
    const QString path = QDir(project.projectPath()).filePath(QStringLiteral("data.plist"));
    // Every edit schedules a write; let them all run and reach the disk.
    testsupport::pumpMainFor(0.05);
    project.flushScheduledSaves();
    const auto saved = foundation::PropertyList::readDictionary(path);
    ASSERT_TRUE(saved.has_value());
    // An ASSERT inside the lambda leaves the lambda alone, so after a wrong count in one list the
    // other list and the totals are still compared.
    auto compare = [&](const char* key, const VESourceList& clips) {
        const QVariantList stored = saved->value(QLatin1String(key)).toList();
        ASSERT_EQ(stored.size(), static_cast<qsizetype>(clips.size())) << key;
        for (size_t i = 0; i < clips.size(); ++i) {
            const QVariantMap d = stored[qsizetype(i)].toMap();
            // Entries are matched by position, so the file must keep the order of the lists in
            // memory as well as their content.
            EXPECT_EQ(d.value("sourceID").toString(), clips[i]->sourceID()) << key << " " << i;
            EXPECT_NEAR(d.value("startTime").toDouble(), clips[i]->startTime(), 1e-6) << key << " " << i;
            EXPECT_NEAR(d.value("duration").toDouble(), clips[i]->duration(), 1e-6) << key << " " << i;
            EXPECT_EQ(d.value("trackIndex").toLongLong(), clips[i]->trackIndex()) << key << " " << i;
        }
    };
    compare("assets", project.assetClips());
    compare("annotations", project.annotations());
    EXPECT_NEAR(saved->value("duration").toDouble(), project.duration(), 1e-6);
    // Tracks are compared by number, not by content.
    EXPECT_EQ(saved->value("tracks").toList().size(), static_cast<qsizetype>(project.tracks().size()));
}

} // namespace projecttest
