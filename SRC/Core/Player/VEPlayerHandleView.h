#pragma once
// The transparent layer over the player picture that keeps, for the current
// time, the clips that get an editing handle (a clip of a visible video
// track whose span holds the time and that can be shown), the selection,
// the edit mode and the snapping-guide view over the picture rectangle. A
// click on the layer outside every handle clears the selection and reports
// it with state 3.
//
// The on-canvas handle views of the clip kinds are not part of this layer
// yet: `visibleSources` lists the clips that get one and the kind of
// handle each gets.
//
// Main thread only.

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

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

class VEPlayerHandleView : public QWidget {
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
    void setEditHandleModelState(int64_t state) { m_editHandleModelState = state; }
    // 1: only video and image clips get handles.
    int64_t supportOperationSourceType() const { return m_supportOperationSourceType; }
    void setSupportOperationSourceType(int64_t type) { m_supportOperationSourceType = type; }
    QRectF previewRect() const { return m_previewRect; }
    // The guide view covers the rectangle, or the whole layer when the
    // picture is larger than it in both directions.
    void setPreviewRect(const QRectF& rect);
    double currentTime() const { return m_currentTime; }

    VEPreviewAdsorptionView* adsorptionContentView() const { return m_adsorptionContentView; }
    QWidget* sourceContentView() const { return m_sourceContentView; }
    // The clips with a handle now, in track order.
    QList<std::shared_ptr<VESource>> visibleSources() const { return m_visibleSources; }
    QList<std::shared_ptr<VESource>> multiSelectSourceArray() const { return m_multiSelectSources; }

    void seekToTime(double time, int64_t state);
    void update();
    void reset();
    void updateSources(const QList<std::shared_ptr<VESource>>& sources);
    void updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks);
    void selectSources(const QList<std::shared_ptr<VESource>>& sources);
    void cancelAllSelect();
    void reloadData();
    void updateSourceViewWithTime(double time);
    bool canVisibleWithSource(const VESource& source) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeGuides();

    bool m_enable = false;
    VEPlayerHandleViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    double m_scale = 1.0;
    int64_t m_aspect = 0;
    int64_t m_editHandleModelState = 1;
    int64_t m_supportOperationSourceType = 0;
    QWidget* m_sourceContentView = nullptr;
    VEPreviewAdsorptionView* m_adsorptionContentView = nullptr;
    QList<std::shared_ptr<VETrackItem>> m_videoTracks;
    QList<std::shared_ptr<VESource>> m_visibleSources;
    QList<std::shared_ptr<VESource>> m_multiSelectSources;
    double m_currentTime = 0;
    QRectF m_previewRect;
};
