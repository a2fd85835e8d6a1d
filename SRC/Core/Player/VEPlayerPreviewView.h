#pragma once
// The player surface the viewer embeds: the picture (VEPlayerRenderView)
// placed inside this view by a scale and a position type, and the handle
// layer (VEPlayerHandleView) over the whole view. Transport and project
// changes go to both children; the children's reports reach one delegate,
// and every clip change the handles report is pushed to the picture first,
// so the picture follows a drag.
//
// Main thread only.

#include "Core/Player/VEPlayerHandleView.h"
#include "Core/Player/VEPlayerRenderView.h"

#include <QImage>
#include <QWidget>

class VEPlayerPreviewView;

class VEPlayerPreviewViewDelegate {
public:
    virtual ~VEPlayerPreviewViewDelegate() = default;
    virtual void playerPreviewViewDidSelectSources(VEPlayerPreviewView*, const QList<std::shared_ptr<VESource>>&,
                                                   int64_t) {}
    virtual void playerPreviewViewMoveSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>&,
                                             const QList<std::shared_ptr<VESource>>&,
                                             const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerPreviewViewScaleSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>&,
                                              const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerPreviewViewRotateSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>&,
                                               const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerPreviewViewDeleteSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerPreviewViewEditSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerPreviewViewCropRectChange(VEPlayerPreviewView*, const std::shared_ptr<VESource>&,
                                                 const std::shared_ptr<VECropFilter>&,
                                                 const std::shared_ptr<VECropFilter>&, int64_t) {}
    virtual void playerPreviewViewTextChange(VEPlayerPreviewView*, const std::shared_ptr<VESource>&, const QString&,
                                             int64_t) {}
    virtual void playerPreviewViewPlayAtTime(VEPlayerPreviewView*, double, bool) {}
};

class VEPlayerPreviewView : public QWidget, public VEPlayerRenderViewDelegate, public VEPlayerHandleViewDelegate {
public:
    explicit VEPlayerPreviewView(QWidget* parent = nullptr);
    ~VEPlayerPreviewView() override;

    // Not owned; clear it before the delegate goes away.
    VEPlayerPreviewViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VEPlayerPreviewViewDelegate* delegate) { m_delegate = delegate; }
    std::shared_ptr<VEProject> project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project);
    double rate() const { return m_rate; }
    void setRate(double rate);
    // Canvas points per project pixel; 0.5 after construction.
    double scale() const { return m_scale; }
    void setScale(double scale);
    int64_t aspect() const { return m_aspect; }
    void setAspect(int64_t aspect);
    // 0 or 1 centred at the scale, 2 fitted into the view, others: no picture.
    int64_t postionType() const { return m_postionType; }
    void setPostionType(int64_t type) { m_postionType = type; }
    int64_t supportOperationSourceType() const { return m_supportOperationSourceType; }
    void setSupportOperationSourceType(int64_t type);
    int64_t editHandleModelState() const { return m_editHandleModelState; }
    void setEditHandleModelState(int64_t state);
    // Applies the frame and places the picture again by the position type.
    void setFrame(const QRectF& frame);
    // Stores the type, places the picture (fitted: at the fit scale) and returns the scale applied.
    double updatePreviewWithPositionType(int64_t type);
    void updateFrameWithScale(double scale, int64_t type);

    VEPlayerRenderView* playerView() const { return m_playerView; }
    VEPlayerHandleView* handleView() const { return m_handleView; }
    double currentTime() const;
    int64_t playState() const;

    void play();
    void pause();
    void seekToTime(double time, int64_t state);
    QImage screenImage() const;
    void moveTrackIndex(int64_t from, int64_t to);
    void updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks);
    void updateSources(const QList<std::shared_ptr<VESource>>& sources);
    void updateProjectVolume(double volume);
    void selectSources(const QList<std::shared_ptr<VESource>>& sources);
    void reset();
    void update();

    // VEPlayerRenderViewDelegate
    void playerRenderViewPlayAtTime(VEPlayerRenderView* view, double time, bool isEnd) override;
    // VEPlayerHandleViewDelegate
    void playerHandleViewDidSelectSources(VEPlayerHandleView*, const QList<std::shared_ptr<VESource>>& sources,
                                          int64_t state) override;
    void playerHandleViewMoveSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                    const QList<std::shared_ptr<VESource>>& multiSources,
                                    const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void playerHandleViewScaleSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void playerHandleViewRotateSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                      const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void playerHandleViewDeleteSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                      int64_t state) override;
    void playerHandleViewEditSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                    int64_t state) override;
    void playerHandleViewCropRectChange(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                        const std::shared_ptr<VECropFilter>& originCropFilter,
                                        const std::shared_ptr<VECropFilter>& cropFilter, int64_t state) override;
    void playerHandleViewTextChange(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                    const QString& text, int64_t state) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VEPlayerPreviewViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    double m_rate = 1;
    double m_scale = 0.5;
    int64_t m_aspect = 0;
    int64_t m_postionType = 0;
    int64_t m_supportOperationSourceType = 0;
    int64_t m_editHandleModelState = 1;
    VEPlayerRenderView* m_playerView = nullptr;
    VEPlayerHandleView* m_handleView = nullptr;
};
