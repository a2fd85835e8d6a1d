#pragma once
// The editor's viewer: a title strip, the picture, the transport bar and the
// tool bar. It hosts two of the engine's player views stacked in one host:
// the project player, which carries the on-canvas handles, and the trial
// player, which plays a private temporary project holding a copy of one
// clip, a library item or a transition sample, so the user can try it
// without touching the project.
//
// One edit model decides which player shows and where play, pause and seek
// go: 0 the project, 2 one clip with in and out marks, 3 a trial item, 4 a
// missing file (a placeholder picture). Every selection, gesture, playback
// time, in and out change and volume change is reported to the delegate and
// the handler blocks; the editor applies the edits to the project.
//
// The temporary project lives in a folder of this viewer's own under the
// process's private temporary folder: never in the user's project library,
// removed with the viewer.
//
// Main thread only.
#include "Core/Player/VEPlayerPreviewView.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BaseButton;
class PreviewProgressView;
class PreviewToolBar;
class PreviewViewDelegate;
class VEKeyFramesPoint;
class QLabel;
class QTemporaryDir;
struct TLMediaSource;
class VEProject;
class VESource;

class PreviewView : public QWidget, public VEPlayerPreviewViewDelegate {
    Q_OBJECT
public:
    enum EditModel : int64_t { ProjectModel = 0, ClipModel = 2, TrialModel = 3, MissingMediaModel = 4 };

    using SourceInfoChange = std::function<void(PreviewView*, const std::shared_ptr<VESource>&, int64_t kind,
                                                int64_t state, double value, double value2)>;
    using ToolBarAction = std::function<void(PreviewView*, const std::shared_ptr<VESource>&, int64_t tag,
                                             int64_t handleState, BaseButton* button)>;
    using InOutHandle = std::function<void(const std::shared_ptr<VESource>& source,
                                           const std::shared_ptr<VESource>& beginSource, int64_t state,
                                           double inTime, double outTime)>;
    using AspectHandle = std::function<void(double scale)>;
    using PlayActionHandle = std::function<void(int64_t action)>;
    using MediaSources = std::function<std::vector<std::shared_ptr<TLMediaSource>>()>;

    // Heights of the title strip, the transport and the tool bar.
    static constexpr int kTitleHeight = 32;
    static constexpr int kTransportHeight = 24;
    static constexpr int kToolBarHeight = 56;

    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    // ---- Structure, models, transport (the viewer's core) ----
    bool isFullScreenMode() const { return m_isFullScreenMode; }
    void setSourceInfoChange(SourceInfoChange handle) { m_sourceInfoChange = std::move(handle); }
    void setToolBarAction(ToolBarAction handle) { m_toolBarAction = std::move(handle); }
    void setInOutHandle(InOutHandle handle) { m_inOutHandle = std::move(handle); }
    // The volume pop-over of a clip with volume keyframes: the keyframe at the
    // playhead to store, holding the volume the drag ended on.
    using VolumeKeyframeHandle = std::function<void(PreviewView*, const std::shared_ptr<VESource>&,
                                                    const std::shared_ptr<VEKeyFramesPoint>&)>;
    void setVolumeKeyframeHandle(VolumeKeyframeHandle handle) { m_volumeKeyframeHandle = std::move(handle); }
    void setAspectHandle(AspectHandle handle) { m_aspectHandle = std::move(handle); }
    void setPlayActionHandle(PlayActionHandle handle) { m_playActionHandle = std::move(handle); }
    // Not owned; clear it before the delegate goes away.
    PreviewViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PreviewViewDelegate* delegate) { m_delegate = delegate; }
    // The media bin's items, searched for a missing file's kind.
    void setMediaSources(MediaSources provider) { m_mediaSources = std::move(provider); }

    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project);
    int64_t ratioType() const { return m_ratioType; }
    void setRatioType(int64_t type);
    int64_t editModelType() const { return m_editModelType; }
    void setEditModelType(int64_t type);
    // 1 playing, 2 paused (0 before the first play): the trial player's in
    // the clip and trial models, the project player's otherwise.
    int64_t playerState() const;
    bool isPlaying() const { return playerState() == 1; }
    int64_t handleModelState() const { return m_handleModelState; }
    void setHandleModelState(int64_t state);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time);
    double duration() const { return m_duration; }
    void setDuration(double duration);
    void updateProjectDuration(double duration) { setDuration(duration); }
    const std::shared_ptr<VESource>& currentSource() const { return m_currentSource; }
    void setCurrentSource(const std::shared_ptr<VESource>& source);
    const QList<std::shared_ptr<VESource>>& selectedSources() const { return m_selectedSources; }
    void setSelectedSources(const QList<std::shared_ptr<VESource>>& sources);
    void selectSources(const QList<std::shared_ptr<VESource>>& sources);
    const std::shared_ptr<VESource>& temporarySource() const { return m_temporarySource; }
    const std::shared_ptr<VESource>& beginSource() const { return m_beginSource; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    void updateScale(double scale) { setScale(scale); }
    void updatePreviewWithPositionType(int64_t type);
    int64_t postionType() const;

    void updateProjectInfo();
    void updateSourceInfo();
    void updateMediaSourceInfo() { updateSourceInfo(); }
    void updateSources(const QList<std::shared_ptr<VESource>>& sources);
    void updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks);
    void moveTrackIndex(int64_t from, int64_t to);
    void update();
    void reset();
    void updateState();
    void updateTitleLable();
    // The clip whose name the title gives: the current clip while the playhead
    // lies on it and it is not hidden, else none.
    std::shared_ptr<VESource> shownSource() const;
    double previewHeight() const { return height() - (kTitleHeight + kToolBarHeight + kTransportHeight); }

    void play();
    void pause();
    void seekToTime(double time, int64_t state) { seekToTime(time, state, false); }
    void seekToTime(double time, int64_t state, bool isImmediately);

    // ---- Trial preview ----
    void changeModelWithData(const std::shared_ptr<VESource>& source, int64_t type, bool autoPlay = false);
    void changeModelWithData(const QString& missingFilePath, int64_t type, bool autoPlay = false);
    void previewTransition(int32_t type, const QList<std::shared_ptr<VESource>>& sources);
    void restorePreviewEditModel();
    const std::shared_ptr<VEProject>& temporaryProject() const { return m_temporaryProject; }
    QString temporaryProjectFolder() const;

    // ---- Marks, frame steps, snapshots, full screen ----
    // 1 mark in, 2 mark out, 3 clear in, 4 clear out, 5 clear both.
    void markInOutWithType(int64_t type);
    void changeSourceInOut(const std::shared_ptr<VESource>& source, double inTime, double outTime);
    void nextFrames();
    void preFrames();
    // Writes the picture on screen at the canvas size as a PNG in the
    // snapshot folder; the block gets the path and whether the write worked.
    void screenshotComplention(const std::function<void(const QString& path, bool ok)>& complention);
    // "yyyyMMddHHmmss.png" in the folder, or with "_2", "_3" ... when a
    // snapshot of the same second is already there.
    static QString screenshotPathForTime(const QString& folder, const QDateTime& time);
    static QImage screenShotWithView(QWidget* view);
    void setIsFullScreenMode(bool on);

    // ---- Tool-bar actions ----
    void toolBarButtonAction(BaseButton* button, int64_t tag);
    void zoomChoice(double scale);
    void removetrackPopView();
    // The speed (tag TagSpeed) or volume pop-over of the current clip, above
    // the button that opened it; its reports leave through the clip-value
    // handler (kind 512 speed, 1024 volume) as whole gestures.
    void showTrackPopView(BaseButton* button, int64_t tag);
    QWidget* trackPopView() const { return m_trackPopView; }

    // ---- Parts ----
    VEPlayerPreviewView* previewPlayerView() const { return m_previewPlayerView; }
    VEPlayerPreviewView* temporaryPreviewPlayerView() const { return m_temporaryPreviewPlayerView; }
    PreviewProgressView* previewProgressView() const { return m_previewProgressView; }
    PreviewToolBar* previewToolBar() const { return m_previewToolBar; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QWidget* playerView() const { return m_playerView; }
    QWidget* errorSourceView() const { return m_errorSourceView; }
    QLabel* errorSourceImg() const { return m_errorSourceImg; }
    QString errorSourceImageName() const { return m_errorSourceImageName; }
    QWidget* emptySourceView() const { return m_emptySourceView; }

    // VEPlayerPreviewViewDelegate
    void playerPreviewViewDidSelectSources(VEPlayerPreviewView*, const QList<std::shared_ptr<VESource>>& sources,
                                           int64_t state) override;
    void playerPreviewViewMoveSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                     const QList<std::shared_ptr<VESource>>& multiSources,
                                     const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void playerPreviewViewScaleSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                      const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void playerPreviewViewRotateSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                       const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void playerPreviewViewCropRectChange(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VECropFilter>& originCropFilter,
                                         const std::shared_ptr<VECropFilter>& cropFilter, int64_t state) override;
    void playerPreviewViewPlayAtTime(VEPlayerPreviewView* view, double time, bool isEnd) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addToolBar();
    void addPreviewProgressView();
    void addTemporaryPreviewPlayerView();
    void addPreviewPlayerView();
    void addErrorSourceView();
    void addEmptySourceView();
    void layoutParts();
    bool isTrialModel() const { return m_editModelType == ClipModel || m_editModelType == TrialModel; }
    VEPlayerPreviewView* modelPlayer() const;
    void showPlaceholder(const QString& imageName);
    void emptyTemporaryProject();
    // The trial canvas: the item's proportions, or the project's canvas for an item without a size.
    void fitTemporaryCanvas(const QSizeF& size, int64_t sizeRule);
    void inOutDragged(int64_t kind, int64_t state, double inTime, double outTime);
    void frameStep(int direction);
    void transformOrCrop(BaseButton* button, int64_t state);
    void reportSelection(const QList<std::shared_ptr<VESource>>& sources, int64_t state);
    double boundedMarkTime(double time) const;

    bool m_isFullScreenMode = false;
    SourceInfoChange m_sourceInfoChange;
    ToolBarAction m_toolBarAction;
    InOutHandle m_inOutHandle;
    VolumeKeyframeHandle m_volumeKeyframeHandle;
    AspectHandle m_aspectHandle;
    PlayActionHandle m_playActionHandle;
    PreviewViewDelegate* m_delegate = nullptr;
    MediaSources m_mediaSources;
    std::shared_ptr<VEProject> m_project;
    int64_t m_ratioType = 0;
    int64_t m_editModelType = ProjectModel;
    int64_t m_handleModelState = 1;
    double m_currentTime = 0;
    std::shared_ptr<VESource> m_currentSource;
    QList<std::shared_ptr<VESource>> m_selectedSources;
    std::shared_ptr<VESource> m_temporarySource;
    double m_scale = 0.5;
    QWidget* m_contentView = nullptr;
    QWidget* m_playerView = nullptr;
    QWidget* m_lineView = nullptr;
    QLabel* m_titleLabel = nullptr;
    QWidget* m_titleLabelBackgroundView = nullptr;
    PreviewProgressView* m_previewProgressView = nullptr;
    PreviewToolBar* m_previewToolBar = nullptr;
    VEPlayerPreviewView* m_previewPlayerView = nullptr;
    double m_duration = 0;
    QPointer<QWidget> m_trackPopView;
    QPointer<BaseButton> m_beforeButton;
    // The button whose own press just closed its pop-over (a press outside a
    // pop-up closes it before the button's click arrives): that click only closes.
    QPointer<BaseButton> m_closedByOpenerPress;
    std::shared_ptr<VESource> m_beginSource;
    VEPlayerPreviewView* m_temporaryPreviewPlayerView = nullptr;
    std::shared_ptr<VEProject> m_temporaryProject;
    std::unique_ptr<QTemporaryDir> m_temporaryFolder;
    QWidget* m_errorSourceView = nullptr;
    QLabel* m_errorSourceImg = nullptr;
    QString m_errorSourceImageName;
    QWidget* m_emptySourceView = nullptr;
};
