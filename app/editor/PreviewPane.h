/*
 * Declares the adapter through which the editor works on its viewer by interface alone, without
 * naming the view's class. It holds the view by a QPointer, which reads as null once the view is
 * destroyed, so the pane can outlive it. Times travel as double and the state, mode and mark
 * arguments as plain integers, so the interface needs none of the view's own types.
 */
#pragma once
// The editor window's viewer: the viewer view behind the pane interface.

#include "editor/EditViewerPane.h"

#include <QPointer>

class PreviewView;

// Implements EditViewerPane, so a caller holding the base type can drive the viewer. Except for
// the constructor, the destructor and view(), the public methods are overrides.
class PreviewPane : public EditViewerPane {
public:
    explicit PreviewPane(QWidget* parent);
    ~PreviewPane() override;

    // Gives the concrete view and can be null, so test the result before use.
    PreviewView* view() const;

    QWidget* widget() override;
    void setProject(const std::shared_ptr<VEProject>& project) override;
    int64_t playerState() const override;
    void play() override;
    void pause() override;
    void seekToTime(double time, int64_t state, bool immediately) override;
    int64_t editModelType() const override;
    void restorePreviewEditModel() override;
    void updateSources(const SourceList& sources) override;
    void updateTracks(const TrackList& tracks) override;
    void selectSources(const SourceList& sources) override;
    void moveTrackIndex(int64_t from, int64_t to) override;
    void updateProjectDuration(double duration) override;
    void showClipWithMarks(const std::shared_ptr<VESource>& source) override;
    void updatePreviewWithPositionType(int64_t type) override;
    bool isFullScreenMode() const override;
    void setIsFullScreenMode(bool on) override;
    void showMediaItem(const std::shared_ptr<VESource>& clip, bool autoPlay) override;
    void previewTransition(int32_t type, const std::vector<std::shared_ptr<VESource>>& clips) override;
    void showMissingFile(const QString& path) override;
    int64_t handleModelState() const override;
    void setHandleModelState(int64_t state) override;
    void update() override;
    void markInOutWithType(int64_t type) override;
    void preFrames() override;
    void nextFrames() override;
    void updateScale(double scale) override;
    void screenshotComplention(const std::function<void(const QString& path)>& done) override;

private:
    QPointer<PreviewView> m_view;
};
