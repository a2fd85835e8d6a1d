#pragma once
// One timeline track. Its list position in the project equals its
// `trackIndex`, which is also the `trackIndex` of every clip on it. A track
// owns no clips: its clip list is rebuilt from the project's clips.

#include <QVariantMap>

#include "Core/Project/VEProjectReadLock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class VEProject;
class VESource;

enum VETrackType : int64_t {
    VETrackTypeNone = 0,
    VETrackTypeVideo = 1,
    VETrackTypeAudio = 2,
};

class VETrackItem {
public:
    // A visible track of type 0 at index 0, bound to no project.
    VETrackItem() = default;

    // A dictionary's missing "visible" reads as visible; no dictionary at all
    // gives a track with every field 0 or NO, `visible` included.
    static std::shared_ptr<VETrackItem> initWithParameterDictionary(const std::optional<QVariantMap>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // Same flags, index, type and project, and a new list holding the same clips.
    std::shared_ptr<VETrackItem> copy() const;

    // The clip list, built by resetSources on first read.
    const std::vector<std::shared_ptr<VESource>>& sources();
    void setSources(std::vector<std::shared_ptr<VESource>> value);
    // Collects the project's clips on this track, earliest start first, and
    // numbers their containers by position: a clip's container holds its
    // place on its track. The project brings the list up to date in place
    // with the clips that reported a change (VEProject::gatherTrackSources),
    // so a reference to the list sees the new content.
    void resetSources();

    int64_t trackIndex() const { return m_trackIndex; }
    void setTrackIndex(int64_t value) { m_trackIndex = value; }
    bool isLock() const { return m_lock; }
    void setLock(bool value) { m_lock = value; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool value) { m_visible = value; }
    bool isMute() const { return m_mute; }
    void setMute(bool value) { m_mute = value; }
    bool isHighlight() const { return m_highlight; }
    void setHighlight(bool value) { m_highlight = value; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool value) { m_selected = value; }
    bool isOpenKeyFrame() const { return m_openKeyFrame; }
    void setOpenKeyFrame(bool value) { m_openKeyFrame = value; }
    int64_t trackSourceType() const { return m_trackSourceType; }
    void setTrackSourceType(int64_t value) { m_trackSourceType = value; }
    int64_t annotationHiddenType() const { return m_annotationHiddenType; }
    void setAnnotationHiddenType(int64_t value) { m_annotationHiddenType = value; }
    int64_t trackType() const { return m_trackType; }
    void setTrackType(int64_t value) { m_trackType = value; }

    std::shared_ptr<VEProject> project() const { return m_project.lock(); }
    void setProject(const std::shared_ptr<VEProject>& value) { m_project = value; }

private:
    friend class VEProject; // gathers the clip list
    int64_t m_trackIndex = 0;
    bool m_lock = false;
    bool m_visible = true;
    bool m_mute = false;
    bool m_highlight = false;
    bool m_selected = false;
    bool m_openKeyFrame = false;
    int64_t m_trackSourceType = 0;
    int64_t m_annotationHiddenType = 0;
    int64_t m_trackType = 0;
    std::optional<std::vector<std::shared_ptr<VESource>>> m_sources;
    std::weak_ptr<VEProject> m_project;
};

// The read lock of the project a track belongs to, held while the track is
// read off the main thread; none for a track of no project.
VEProjectReadLock readLockOf(const std::shared_ptr<VETrackItem>& track);
