#pragma once
// The engine's own editor: a multi-track timeline, a preview with its player
// tool bar and an edit strip, kept in step (selection, time, tracks, clips).
// Timeline gestures and edit buttons become edits through the engine's edit
// service and the project's own operations; the panes are refreshed from
// what the edits hand back. No undo history, no alerts.
//
// The controller is its own view. It edits the project it is given and, when
// it goes away, writes the project only if it changed since it was given.
//
// Main thread only.

#include "Core/Player/VEEditPreviewView.h"
#include "Core/Timeline/VEEditTrackView.h"

#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <vector>

class VEEditViewCenterToolView;
class VEProject;
class VESource;
class VETrackItem;

class VEEditViewController : public QWidget, public VEEditTrackViewDelegate, public VEEditPreviewViewDelegate {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    static constexpr double kZoomStep = 1.0 / 11.0;

    explicit VEEditViewController(QWidget* parent = nullptr);
    ~VEEditViewController() override;

    VEEditTrackView* trackView() const { return m_trackView; }
    VEEditPreviewView* previewView() const { return m_previewView; }
    VEEditViewCenterToolView* editCenterToolView() const { return m_editCenterToolView; }

    const SourceList& currentSources() const { return m_currentSources; }
    // Also hands the selection to the edit strip.
    void setCurrentSources(const SourceList& sources);
    std::shared_ptr<VEProject> project() const { return m_project; }
    // Makes the project the engine's current one and shows it in both panes.
    void setProject(const std::shared_ptr<VEProject>& project);
    double currentTime() const { return m_currentTime; }

    // Hands the project to the timeline and the preview again.
    void reloadData();
    // Whether the project differs from what it was when it was given (or last written here).
    bool hasChanges() const;
    // Writes the project when it changed; returns whether it is on disk as it is now.
    bool saveIfChanged();

    // ---- Edits ----------------------------------------------------------------------------
    void moveTrackIndex(int64_t from, int64_t to);
    void addTrack(const TrackList& tracks);
    void deleteTracks(const TrackList& tracks);
    void deleteSources(const SourceList& sources);
    void sourceMove(const std::shared_ptr<VESource>& source, const SourceList& multiSources, double startTime,
                    int64_t trackIndex, int64_t toTrackIndex, bool isUndoRedo);
    void sourceTrim(const std::shared_ptr<VESource>& source, double startTime, double trimTime, double duration,
                    bool isUndoRedo);
    // Splits the clip at the project time; a time not strictly inside the clip does nothing.
    void cutSource(const std::shared_ptr<VESource>& source, double time);
    // Copies the video clip's sound into an audio clip of its own, linked like the video.
    void separateVideoSource(const std::shared_ptr<VESource>& source);
    // Unlinks clips that form exactly one group, otherwise links them into one new group.
    void addSourceLink(const SourceList& sources);
    void updateTrackSourceLinkWithSources(const SourceList& sources);
    // Type 16 mute, 8 hidden, 4 lock.
    void trackItemInfoChange(const std::shared_ptr<VETrackItem>& track, int64_t type, bool value);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>&) {}
    // Zoom in (+1) or out (−1) by a step, within 0 and 1.
    void zoomStep(int direction);

    // The one sound separation the process runs at a time.
    static bool isSeparatingAudio();
    // Whether separation would act on the clip now.
    static bool canSeparateAudio(const std::shared_ptr<VESource>& source);

    // ---- Edit strip reports --------------------------------------------------------------
    void editToolButtonDidSelect(int64_t tag);
    void editToolSliderDidChange(int64_t tag, double value, int64_t state);

    // ---- VEEditTrackViewDelegate ---------------------------------------------------------------
    void editTrackViewMoveTrackIndex(VEEditTrackView*, int64_t from, int64_t to) override;
    void editTrackViewAddTracks(VEEditTrackView*, const TrackList& tracks) override;
    void editTrackViewDeleteTracks(VEEditTrackView*, const TrackList& tracks) override;
    void editTrackViewDidChangedTrackVisible(VEEditTrackView*, const std::shared_ptr<VETrackItem>& track,
                                             bool visible) override;
    void editTrackViewDidChangedTrackMute(VEEditTrackView*, const std::shared_ptr<VETrackItem>& track,
                                          bool mute) override;
    void editTrackViewDidChangedTrackLock(VEEditTrackView*, const std::shared_ptr<VETrackItem>& track,
                                          bool lock) override;
    void editTrackViewDidSelectSources(VEEditTrackView*, const SourceList& sources) override;
    void editTrackViewDidSelectTracks(VEEditTrackView*, const TrackList& tracks) override;
    void editTrackViewDeleteSources(VEEditTrackView*, const SourceList& sources) override;
    void editTrackViewSourceMove(VEEditTrackView*, const std::shared_ptr<VESource>& source,
                                 const SourceList& multiSources, double startTime, int64_t trackIndex,
                                 int64_t toTrackIndex, int64_t state) override;
    void editTrackViewSourceTrim(VEEditTrackView*, const std::shared_ptr<VESource>& source, double startTime,
                                 double trimTime, double duration, int64_t state) override;
    void editTrackViewTimeChange(VEEditTrackView*, double time, int64_t state) override;

    // ---- VEEditPreviewViewDelegate --------------------------------------------------------------
    void editPreviewViewDidSelectSources(VEEditPreviewView*, const VEEditPreviewView::SourceList& sources,
                                         int64_t state) override;
    void editPreviewViewPlayAtTime(VEEditPreviewView*, double time, bool isEnd) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanes();
    void markSaved();
    bool belongsToProject(const std::shared_ptr<VESource>& source) const;
    // Whether every selected clip is still in the project; those that are not leave the selection.
    bool currentSourcesBelongToProject();

    VEEditTrackView* m_trackView = nullptr;
    VEEditPreviewView* m_previewView = nullptr;
    VEEditViewCenterToolView* m_editCenterToolView = nullptr;
    SourceList m_currentSources;
    std::shared_ptr<VEProject> m_project;
    double m_currentTime = 0;
    // The project as it was when given or last written here.
    QVariantMap m_savedDictionary;
};
