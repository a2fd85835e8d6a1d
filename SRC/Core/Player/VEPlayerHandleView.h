#pragma once
// The transparent layer over the player picture. For the current time it
// shows one handle for every clip that gets one (a clip of a visible video
// track whose span holds the time and that can be shown), of the kind that
// suits the clip; it keeps the selection, the edit mode and the
// snapping-guide view over the picture rectangle, and turns the handles'
// gesture reports into its own, filtered by the edit mode. A click on the
// layer outside every handle clears the selection and reports it with
// state 3.
//
// The handles are items of one graphics scene, shown y up over the whole
// layer (`sourceContentView`). A clip's handle is made once and reused
// while the clip comes and goes, until the next reload.
//
// Main thread only.

#include "Core/Player/VESourceView.h"
#include "Core/Player/VETextView.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QGraphicsScene;
class QGraphicsView;
class VECropFilter;
class VEPreviewAdsorptionView;
class VEProject;
class VESource;
class VETrackItem;
class VEPlayerHandleView;

class VEPlayerHandleViewDelegate {
public:
    virtual ~VEPlayerHandleViewDelegate() = default;
    virtual void playerHandleViewDidSelectSources(VEPlayerHandleView*, const QList<std::shared_ptr<VESource>>&,
                                                  int64_t /*state*/) {}
    virtual void playerHandleViewMoveSource(VEPlayerHandleView*, const std::shared_ptr<VESource>&,
                                            const QList<std::shared_ptr<VESource>>& /*multiSources*/,
                                            const std::shared_ptr<VESource>& /*originSource*/, int64_t) {}
    virtual void playerHandleViewScaleSource(VEPlayerHandleView*, const std::shared_ptr<VESource>&,
                                             const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerHandleViewRotateSource(VEPlayerHandleView*, const std::shared_ptr<VESource>&,
                                              const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerHandleViewDeleteSource(VEPlayerHandleView*, const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerHandleViewEditSource(VEPlayerHandleView*, const std::shared_ptr<VESource>&, int64_t) {}
    virtual void playerHandleViewCropRectChange(VEPlayerHandleView*, const std::shared_ptr<VESource>&,
                                                const std::shared_ptr<VECropFilter>& /*originCropFilter*/,
                                                const std::shared_ptr<VECropFilter>& /*cropFilter*/, int64_t) {}
    virtual void playerHandleViewTextChange(VEPlayerHandleView*, const std::shared_ptr<VESource>&, const QString&,
                                            int64_t) {}
};

class VEPlayerHandleView : public QWidget, public VESourceViewDelegate, public VETextViewDelegate {
public:
    // The handle a clip gets, by its kind and role.
    enum class HandleKind { None, Asset, Sticker, Text, Mosaic, Mask };
    static HandleKind handleKindForSource(const VESource& source);

    explicit VEPlayerHandleView(QWidget* parent = nullptr);
    ~VEPlayerHandleView() override;

    bool isEnable() const { return m_enable; }
    void setEnable(bool enable) { m_enable = enable; }
    // Not owned; clear it before the delegate goes away.
    VEPlayerHandleViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VEPlayerHandleViewDelegate* delegate) { m_delegate = delegate; }
    std::shared_ptr<VEProject> project() const { return m_project; }
    // Stores it, takes the project's scale, reloads.
    void setProject(const std::shared_ptr<VEProject>& project);
    double scale() const { return m_scale; }
    void setScale(double scale);
    int64_t aspect() const { return m_aspect; }
    void setAspect(int64_t aspect) { m_aspect = aspect; }
    // 0 inert, 1 select only, 2 move, scale and rotate, 3 crop.
    int64_t editHandleModelState() const { return m_editHandleModelState; }
    void setEditHandleModelState(int64_t state);
    // 1: only video and image clips get handles.
    int64_t supportOperationSourceType() const { return m_supportOperationSourceType; }
    void setSupportOperationSourceType(int64_t type) { m_supportOperationSourceType = type; }
    QRectF previewRect() const { return m_previewRect; }
    // The guide view covers the rectangle, or the whole layer when the
    // picture is larger than it in both directions.
    void setPreviewRect(const QRectF& rect);
    double currentTime() const { return m_currentTime; }

    VEPreviewAdsorptionView* adsorptionContentView() const { return m_adsorptionContentView; }
    // The view showing the handles' scene.
    QGraphicsView* sourceContentView() const { return m_sourceContentView; }
    QGraphicsScene* sourceScene() const { return m_scene; }
    // The clips with a handle now, in the order their handles were shown.
    QList<std::shared_ptr<VESource>> visibleSources() const;
    QList<VESourceView*> visibleSourceViewArray() const { return m_visibleViews; }
    // Every handle made since the last reload, shown or not.
    QList<VESourceView*> cacheSourceViewArray() const { return m_cacheViews; }
    // The shown handle of a clip, or none.
    VESourceView* sourceViewForSource(const std::shared_ptr<VESource>& source) const;
    QList<std::shared_ptr<VESource>> multiSelectSourceArray() const { return m_multiSelectSources; }

    void seekToTime(double time, int64_t state);
    void update();
    void reset();
    void updateSources(const QList<std::shared_ptr<VESource>>& sources);
    void updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks);
    void selectSources(const QList<std::shared_ptr<VESource>>& sources);
    void cancelAllSelect();
    // Makes the view's clip the only selected clip (none for no view).
    void selectView(VESourceView* view);
    void reloadData();
    void updateSourceViewWithTime(double time);
    bool canVisibleWithSource(const VESource& source) const;

    // VESourceViewDelegate
    void sourceViewDidSelectSource(VESourceView* view, const std::shared_ptr<VESource>& source,
                                   int64_t state) override;
    void sourceViewMoveSource(VESourceView* view, const std::shared_ptr<VESource>& source,
                              const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void sourceViewScaleSource(VESourceView* view, const std::shared_ptr<VESource>& source,
                               const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void sourceViewRotateSource(VESourceView* view, const std::shared_ptr<VESource>& source,
                                const std::shared_ptr<VESource>& originSource, int64_t state) override;
    void sourceViewDeleteSource(VESourceView* view, const std::shared_ptr<VESource>& source, int64_t state) override;
    void sourceViewEditSource(VESourceView* view, const std::shared_ptr<VESource>& source, int64_t state) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeGuides();
    VESourceView* makeSourceView(const std::shared_ptr<VESource>& source);
    void takeOff(VESourceView* view);
    void showView(VESourceView* view);
    void clearCache(bool now);
    void reportCropChange(const std::shared_ptr<VESource>& source, const std::shared_ptr<VESource>& originSource,
                          int64_t state);

    bool m_enable = false;
    VEPlayerHandleViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    double m_scale = 1.0;
    int64_t m_aspect = 0;
    int64_t m_editHandleModelState = 1;
    int64_t m_supportOperationSourceType = 0;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_sourceContentView = nullptr;
    VEPreviewAdsorptionView* m_adsorptionContentView = nullptr;
    QList<std::shared_ptr<VETrackItem>> m_videoTracks;
    QList<VESourceView*> m_visibleViews;
    QList<VESourceView*> m_cacheViews;
    // The handle made for each clip since the last reload.
    QHash<const VESource*, VESourceView*> m_viewForSource;
    double m_nextStackOrder = 1;
    QList<std::shared_ptr<VESource>> m_multiSelectSources;
    double m_currentTime = 0;
    QRectF m_previewRect;
};
