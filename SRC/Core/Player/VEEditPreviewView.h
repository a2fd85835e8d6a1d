#pragma once
// The preview pane of the engine's editor: the player surface with its clip
// handles and, under it, the player tool bar. It drives the player from the
// tool bar (play and pause, frame steps, rate, zoom, canvas aspect, move or
// crop mode, snapshot), passes refresh requests on to the player and reports
// the player's canvas gestures and time to its delegate. Changing the aspect
// changes the project: its canvas size and the placement of every clip.
//
// Main thread only.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include "Core/Player/VEEditToolViewDelegate.h"
#include "Core/Player/VEPlayerPreviewView.h"

#include <cstdint>
#include <memory>

class VECropFilter;
class VEEditPreviewView;
class VEProject;
class VESource;
class VETrackItem;
class VEPreviewPlayerToolView;

class VEEditPreviewViewDelegate {
public:
    using SourceList = QList<std::shared_ptr<VESource>>;
    virtual ~VEEditPreviewViewDelegate() = default;
    virtual void editPreviewViewDidSelectSources(VEEditPreviewView*, const SourceList&, int64_t /*state*/) {}
    virtual void editPreviewViewMoveSource(VEEditPreviewView*, const std::shared_ptr<VESource>&, const SourceList&,
                                           const std::shared_ptr<VESource>& /*originSource*/, int64_t /*state*/)
    {
    }
    virtual void editPreviewViewScaleSource(VEEditPreviewView*, const std::shared_ptr<VESource>&,
                                            const std::shared_ptr<VESource>& /*originSource*/, int64_t /*state*/)
    {
    }
    virtual void editPreviewViewRotateSource(VEEditPreviewView*, const std::shared_ptr<VESource>&,
                                             const std::shared_ptr<VESource>& /*originSource*/, int64_t /*state*/)
    {
    }
    virtual void editPreviewViewCropRectChange(VEEditPreviewView*, const std::shared_ptr<VESource>&,
                                               const std::shared_ptr<VECropFilter>& /*originCropFilter*/,
                                               const std::shared_ptr<VECropFilter>& /*cropFilter*/, int64_t /*state*/)
    {
    }
    virtual void editPreviewViewPlayAtTime(VEEditPreviewView*, double /*time*/, bool /*isEnd*/) {}
    virtual void editPreviewViewDidSreenShot(VEEditPreviewView*, const QImage&) {}
    virtual void editPreviewViewProjectVolumeChange(VEEditPreviewView*, double /*value*/, int64_t /*state*/) {}
};

class VEEditPreviewView : public QWidget, public VEPlayerPreviewViewDelegate, public VEEditToolViewDelegate {
public:
    using SourceList = QList<std::shared_ptr<VESource>>;
    using TrackList = QList<std::shared_ptr<VETrackItem>>;

    static constexpr int kToolBarHeight = 40;
    // The tool bar's items by tag.
    enum ToolTag : int64_t {
        kToolMode = 0,
        kToolPlay = 1,
        kToolFrameBack = 2,
        kToolFrameOn = 3,
        kToolRate = 4,
        kToolZoom = 5,
        kToolAspect = 6,
        kToolSnapshot = 7,
        kToolVolume = 8,
    };

    explicit VEEditPreviewView(QWidget* parent = nullptr);
    ~VEEditPreviewView() override;

    // Not owned; clear it before the delegate goes away.
    VEEditPreviewViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VEEditPreviewViewDelegate* delegate) { m_delegate = delegate; }

    QWidget* contentView() const { return m_contentView; }
    VEPlayerPreviewView* playerPreviewView() const { return m_playerPreviewView; }
    // The player tool bar under the surface.
    VEPreviewPlayerToolView* bottomToolView() const { return m_bottomToolView; }

    std::shared_ptr<VEProject> project() const { return m_project; }
    // Shows the project at its stored zoom; a project without one is fitted into the pane.
    void setProject(const std::shared_ptr<VEProject>& project);
    int64_t editHandleModelState() const { return m_editHandleModelState; }
    void setEditHandleModelState(int64_t state);
    double scale() const { return m_scale; }
    // Also written into the project.
    void setScale(double scale);
    double rate() const { return m_rate; }
    void setRate(double rate);
    int64_t aspect() const { return m_aspect; }
    // Switches the canvas to the aspect type and places every clip again.
    void setAspect(int64_t aspect);
    void setFrame(const QRectF& frame);

    int64_t playState() const;
    double currentTime() const;
    void update();
    void reset();
    void resetAllSource() { reset(); }
    void play();
    void pause();
    void seekToTime(double time, int64_t state);
    void updateSources(const SourceList& sources);
    void selectSources(const SourceList& sources);
    void updateTracks(const TrackList& tracks);
    void moveTrackIndex(int64_t from, int64_t to);

    // ---- Tool bar reports -------------------------------------------------------------
    void toolButtonDidSelect(int64_t tag);
    void toolPopButtonDidSelect(int64_t tag, const QString& text);
    void toolVolumeDidChange(double value, int64_t state);
    // One frame on (+1) or back (−1), kept within the project's length.
    void frameStep(int direction);

    // ---- Rules ----------------------------------------------------------------------------
    // The aspect type of an entry text: "1:1" 1, "16:9" 2, "9:16" 3, "4:3" 4, "3:4" 5, anything else 2.
    static int64_t aspectTypeWithText(const QString& text);
    // The aspect pop-up's entry of a shape type; empty for a shape it lacks.
    static QString aspectTextWithType(int64_t type);
    // The number an entry text starts with ("0.5 倍" 0.5, "25%" 25); 0 when it starts with none.
    static double leadingNumber(const QString& text);
    // The entries of the mode pop-up in the interface's language.
    static QString moveModeText();
    static QString cropModeText();
    // Re-places the clips of the project from the old canvas size to the new one:
    // each is scaled to fit the new canvas and keeps its offset from the centre, scaled.
    // Clips without a size are left where they are.
    static void updateProjectAspect(const std::shared_ptr<VEProject>& project, const QSizeF& videoSize,
                                    const QSizeF& oldVideoSize);

    // ---- VEEditToolViewDelegate: the tool bar's items, told apart by their tags ------------
    void editToolViewButtonDidSelect(VEEditToolView*, const std::shared_ptr<VEEditToolItem>& item) override;
    void editToolViewPopButtonDidSelectItem(VEEditToolView*, const std::shared_ptr<VEEditToolItem>& item,
                                            int64_t selectIndex) override;
    void editToolViewVolumeDidChange(VEEditToolView*, const std::shared_ptr<VEEditToolItem>& item, float value,
                                     int32_t state) override;

    // ---- VEPlayerPreviewViewDelegate -----------------------------------------------------
    void playerPreviewViewDidSelectSources(VEPlayerPreviewView*, const SourceList& sources, int64_t state) override;
    void playerPreviewViewMoveSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                     const SourceList& multiSources, const std::shared_ptr<VESource>& originSource,
                                     int64_t state) override;
    void playerPreviewViewScaleSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                      const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void playerPreviewViewRotateSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                       const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void playerPreviewViewCropRectChange(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VECropFilter>& originCropFilter,
                                         const std::shared_ptr<VECropFilter>& cropFilter, int64_t state) override;
    void playerPreviewViewPlayAtTime(VEPlayerPreviewView*, double time, bool isEnd) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanes();
    // The player's area: the pane above the tool bar.
    QSizeF playerAreaSize() const;
    double fitScale() const;
    // The play button shows its playing picture exactly while the player plays.
    void showPlayState();

    VEEditPreviewViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    int64_t m_editHandleModelState = 2;
    double m_scale = 0;
    double m_rate = 1;
    int64_t m_aspect = 0;
    QWidget* m_contentView = nullptr;
    VEPlayerPreviewView* m_playerPreviewView = nullptr;
    VEPreviewPlayerToolView* m_bottomToolView = nullptr;
};
