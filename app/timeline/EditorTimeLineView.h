#pragma once
// The editor's time ruler. The zoom table, the time/pixel rule, the ticks
// and the labels are the engine ruler's; this one adds what the editor's
// ruler does on top: a click is a seek, a horizontal drag is a zoom
// proposal, and the project's markers stand on it as flags that can be
// picked, dragged frame by frame and double-clicked, with a tip on hover.

#include "timeline/TrackMarkItemView.h"
#include "timeline/TrackMarkTipView.h"

#include "Core/Timeline/VEEditorTimeLineView.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

struct TrackMark;
class VEProject;

class EditorTimeLineView : public VEEditorTimeLineView, public TrackMarkItemViewDelegate {
public:
    using SelectHandle = std::function<void(double time)>;
    using ZoomHandle = std::function<void(EditorTimeLineView*, int64_t state, double zoom)>;
    using MarkHandle = std::function<void(EditorTimeLineView*, const std::shared_ptr<TrackMark>&)>;
    using MarkDurationHandle = std::function<void(int64_t state, double time)>;

    explicit EditorTimeLineView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project) { m_project = project; }

    // The largest zoom on the 0.01 grid at which the duration fits the
    // visible width; 0.5 for no duration, 1 when it fits at every zoom.
    double trackAutoFitWithDuration(double duration);
    void updateShowViewWithState(int64_t state) override;

    const std::shared_ptr<TrackMark>& selectMark() const { return m_selectMark; }
    void setSelectMark(const std::shared_ptr<TrackMark>& mark);
    void refreshAllTrackStatus();
    ui::BottomLeftView* markBGView() const { return m_markBGView; }
    std::vector<TrackMarkItemView*> markItemViews() const;
    TrackMarkTipView* markTipView() const { return m_markTipView; }
    void removeMarkTipView();

    void setSelectHandle(SelectHandle h) { m_selectHandle = std::move(h); }
    void setTrackMarkZoomHandle(ZoomHandle h) { m_trackMarkZoomHandle = std::move(h); }
    void setTrackMarkSelHandle(MarkHandle h) { m_trackMarkSelHandle = std::move(h); }
    void setTrackMarkSelectDurationHandle(MarkDurationHandle h) { m_trackMarkSelectDurationHandle = std::move(h); }
    void setTrackMarkUpdateHandle(MarkHandle h) { m_trackMarkUpdateHandle = std::move(h); }
    void setTrackMarkEditHandle(MarkHandle h) { m_trackMarkEditHandle = std::move(h); }
    // Called after the flags are made again (every redraw that shows steps).
    void setMarksRebuiltHandle(std::function<void()> h) { m_marksRebuiltHandle = std::move(h); }

    void trackMarkItemViewDidClicked(TrackMarkItemView* view, QMouseEvent* event) override;
    void trackMarkItemDidMosueDrag(TrackMarkItemView* view, QMouseEvent* event) override;
    void trackMarkItemDidMouseUp(TrackMarkItemView* view, QMouseEvent* event) override;
    void trackMarkItemViewDidDoubleClicked(TrackMarkItemView* view) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rebuildMarks();
    void hoverAt(QMouseEvent* event);
    // The frame-snapped time where the flag's centre follows the pointer.
    double dragTimeForFlag(QMouseEvent* event) const;

    std::shared_ptr<VEProject> m_project;
    std::shared_ptr<TrackMark> m_selectMark;
    ui::BottomLeftView* m_markBGView = nullptr;
    QPointer<TrackMarkTipView> m_markTipView;
    bool m_isDrag = false;
    double m_startZoom = 0;
    QPointF m_startPoint;
    double m_startDragTimeInterval = 0;
    QRectF m_selMarkRect;
    QPointF m_markBeginPoint;
    SelectHandle m_selectHandle;
    ZoomHandle m_trackMarkZoomHandle;
    MarkHandle m_trackMarkSelHandle;
    MarkDurationHandle m_trackMarkSelectDurationHandle;
    MarkHandle m_trackMarkUpdateHandle;
    MarkHandle m_trackMarkEditHandle;
    std::function<void()> m_marksRebuiltHandle;
};
