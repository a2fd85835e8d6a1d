#pragma once
// The time scale above the engine's track area. It owns the zoom model: a
// zoom from 0 (widest) to 1 (most detailed) picks a time-step type (an hour,
// half an hour, ..., a second, a few frames) and a scale in points per
// second. It draws big and small ticks and one label per big tick
// (hours:minutes:seconds:frames) for the part of it that shows, finds the
// zoom at which a duration fills the visible width, and reports presses and
// releases on it as times.

#include "platform/ui/BottomLeftView.h"

#include <QFont>
#include <QHash>
#include <QPainterPath>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMouseEvent;

class VEEditorTimeLineView : public ui::BottomLeftView {
public:
    using SelectHandle = std::function<void(double time, int64_t state)>;
    using WidthOfSecondChange = std::function<void(double widthOfSecond)>;

    explicit VEEditorTimeLineView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    // Clamps to 0..1, computes the scale, tells the callback and the edit
    // manager, redraws (unless the caller resizes the ruler and refreshes it next).
    void setZoom(double zoom, bool redraw = true);
    double fps() const { return m_fps; }
    void setFps(double fps) { m_fps = fps; }
    double widthOfSecond() const { return m_widthOfSecond; }
    void setSelectHandle(SelectHandle handle) { m_selectHandle = std::move(handle); }
    void setWidthOfSecondChange(WidthOfSecondChange handle) { m_widthOfSecondChange = std::move(handle); }

    void refresh() { updateShowViewWithState(3); }
    void refreshWithState(int64_t state) { updateShowViewWithState(state); }
    virtual void updateShowViewWithState(int64_t state);

    // The zoom at which the duration fills the visible width.
    double trackAutoFitWithDuration(double duration);
    // Points per second at the zoom (clamped to 0..1) and the current frame rate.
    double widthOfSecondWithZoom(double zoom) const;
    // The largest zoom on the 0.01 grid below 1 at which the duration fits
    // the width; -0.01 when even zoom 0 is too wide, none when every zoom fits.
    std::optional<double> fittingZoomOnGrid(double duration, double width) const;
    // The time on the nearest frame: the product is taken in single
    // precision and rounded half to even.
    static double timeRoundedToFrame(double time, double fps);

    std::vector<int64_t> validTimeStepTypes() const;
    int64_t timeStepFormZoom(double zoom) const;
    int64_t currentTimeStepType() const { return timeStepFormZoom(m_zoom); }
    double stepOfSecondWithZoom(double zoom) const { return durationOfBigStepForTSType(timeStepFormZoom(zoom)); }
    double stepOfSecond() const { return stepOfSecondWithZoom(m_zoom); }
    double durationOfBigStepForTSType(int64_t type) const { return durationOfBigStepForTSType(type, m_fps); }
    static double durationOfBigStepForTSType(int64_t type, double fps);
    double offsetStepValueFromeStepType(int64_t type) const;
    static int64_t numbersOfSmallStepsForTSType(int64_t type);
    int64_t numbersOfSmallStep() const { return numbersOfSmallStepsForTSType(currentTimeStepType()); }
    // The label of the time at the frame rate: "%02lu:%02lu:%02lu:%02lu".
    static QString labelForTime(double seconds, double fps);

    // The part of the ruler that shows, in its own bottom-left coordinates.
    QRectF visibleRect() const;
    ui::BottomLeftView* renderView() const { return m_renderView; }
    const QPainterPath& tickPath() const { return m_path; }
    const std::vector<QLabel*>& textViews() const { return m_textViews; }

    QPointF localPositionForEvent(QMouseEvent* event) const;
    void view_mouseDown(QMouseEvent* event);
    void view_mouseUp(QMouseEvent* event);

protected:
    // Big steps first..end-1 of the visible part, none when they are too many.
    std::optional<std::pair<int64_t, int64_t>> visibleSteps() const;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The position inside the current zoom slot.
    double localOfZoom(double zoom) const;

    double m_zoom = 0;
    double m_fps = 30;
    double m_widthOfSecond = 0;
    SelectHandle m_selectHandle;
    WidthOfSecondChange m_widthOfSecondChange;
    ui::BottomLeftView* m_renderView = nullptr;
    QPainterPath m_path;
    std::vector<QLabel*> m_textViews;
    bool m_hasTextViews = false;
    // Each label text's width in the labels' font.
    QHash<QString, int> m_labelWidths;
    QFont m_labelWidthsFont;
};
