#pragma once
// What the editor window asks of its viewer. The window's viewer
// (`PreviewPane`) forwards to the viewer view; tests put a recording stand-in
// here. Player states: 1 playing, 2 paused. Edit models: 0 the project, 2 one
// clip, 3 a trial item, 4 a missing file.

#include <cstdint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class VEProject;
class VESource;
class VETrackItem;

class EditViewerPane {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;

    virtual ~EditViewerPane() = default;

    virtual QWidget* widget() = 0;
    virtual void setProject(const std::shared_ptr<VEProject>& project) = 0;
    virtual int64_t playerState() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seekToTime(double time, int64_t state, bool immediately) = 0;
    virtual int64_t editModelType() const = 0;
    // Back to the project from a clip, trial item or missing file.
    virtual void restorePreviewEditModel() = 0;
    virtual void updateSources(const SourceList& sources) = 0;
    virtual void updateTracks(const TrackList& tracks) = 0;
    virtual void selectSources(const SourceList& sources) = 0;
    virtual void moveTrackIndex(int64_t from, int64_t to) = 0;
    virtual void updateProjectDuration(double duration) = 0;
    // Shows the clip alone with its in and out marks.
    virtual void showClipWithMarks(const std::shared_ptr<VESource>& source) = 0;
    // Fits the canvas into the viewer again (2).
    virtual void updatePreviewWithPositionType(int64_t type) = 0;
    virtual bool isFullScreenMode() const = 0;
    virtual void setIsFullScreenMode(bool on) = 0;
    // A media item on the viewer's own project (edit model 3), or a missing file's placeholder (4).
    virtual void showMediaItem(const std::shared_ptr<VESource>& /*clip*/, bool /*autoPlay*/) {}
    virtual void showMissingFile(const QString& /*path*/) {}
    // A transition of the catalogue between two trial clips, on the viewer's own project (edit model 3).
    virtual void previewTransition(int32_t /*type*/, const std::vector<std::shared_ptr<VESource>>& /*clips*/) {}
    // The handles drawn over the picture: 0 none, 1 select, 2 transform, 3 crop.
    virtual int64_t handleModelState() const { return 0; }
    virtual void setHandleModelState(int64_t /*state*/) {}
    // Draws the current frame again.
    virtual void update() {}
    // In and out marks of the clip shown alone: 1 mark in, 2 mark out, 3 clear in, 4 clear out, 5 clear both.
    virtual void markInOutWithType(int64_t /*type*/) {}
    virtual void preFrames() {}
    virtual void nextFrames() {}
    // The picture's scale; -1 fits it into the view.
    virtual void updateScale(double /*scale*/) {}
    // Writes the picture shown into the snapshot folder; `done` gets its path (empty when none).
    virtual void screenshotComplention(const std::function<void(const QString& path)>& done)
    {
        if (done)
            done(QString());
    }
};
