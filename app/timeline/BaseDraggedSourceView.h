#pragma once
// The drag base of clip views and track headers: a press, a double press
// (two presses less than 0.2 s apart), a move and a trim of either edge,
// each reported with a gesture state and the pointer's offset from the
// press. A drag starts once the pointer is more than 5 points from the
// press; the delegate may correct every rectangle the view is to take.

#include "platform/ui/BottomLeftView.h"

#include <QElapsedTimer>

#include <functional>
#include <optional>

class BaseDraggedSourceView;
class QMouseEvent;

class DraggedSourceViewDelegate {
public:
    virtual ~DraggedSourceViewDelegate() = default;
    // The rectangle the view is to take; none lets it follow the pointer.
    virtual std::optional<QRectF> sourceView(BaseDraggedSourceView* view, const QRectF& dragRect, const QPointF& offset,
                                             int64_t handleType, QMouseEvent* event, int64_t state) = 0;
};

// The resize handle at a clip view's edge: a zone of the view (in its
// bottom-left coordinates), not a widget of its own, since a timeline shows
// hundreds of clips. The view shows the left-right cursor over it and takes
// the presses on it.
class TrackTrimView {
public:
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }

private:
    QRectF m_frame;
};

class BaseDraggedSourceView : public ui::BottomLeftView {
public:
    enum HandleType : int64_t { kClick = 1, kDoubleClick = 2, kMove = 5, kTrimRight = 6, kTrimLeft = 7 };
    enum Options : int64_t { kOptionMove = 1, kOptionTrim = 2 };
    using SourceViewHandle = std::function<void(BaseDraggedSourceView*, QMouseEvent*, int64_t handleType,
                                                int64_t state, double offsetX, double offsetY)>;

    explicit BaseDraggedSourceView(QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    virtual void setIsSelected(bool selected) { m_isSelected = selected; }
    int64_t options() const { return m_options; }
    // Bit 2 adds the two trim handles.
    void setOptions(int64_t options);
    int64_t handleType() const { return m_handleType; }
    // Bit 1 moving, bit 2 trimming, bit 4 pressed.
    int64_t currentOptions() const { return m_currentOptions; }
    // None until the options first ask for trimming.
    const TrackTrimView* leftTrimView() const { return m_leftTrimView ? &*m_leftTrimView : nullptr; }
    const TrackTrimView* rightTrimView() const { return m_rightTrimView ? &*m_rightTrimView : nullptr; }
    void setDelegate(DraggedSourceViewDelegate* delegate) { m_delegate = delegate; }
    DraggedSourceViewDelegate* delegate() const { return m_delegate; }
    void setSourceViewHandle(SourceViewHandle handle) { m_sourceViewHandle = std::move(handle); }

    void setFrame(const QRectF& frame) override;

    void mouseDown(QMouseEvent* event);
    void mouseDragged(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A right press and release; the base passes the press on.
    virtual void rightMouseDown(QMouseEvent* event);
    virtual void rightMouseUp(QMouseEvent*) {}
    // Whether a primary press is taken at all (a clip view on a locked track takes none).
    virtual bool acceptsPress() const { return true; }
    // The left-right cursor over a trim handle, the view's own elsewhere.
    void updateTrimCursor(QMouseEvent* event);

private:
    void report(QMouseEvent* event, int64_t type, int64_t state, const QPointF& offset);
    QPointF pointerInSuperview(QMouseEvent* event) const;
    std::optional<QRectF> askDelegate(const QRectF& rect, const QPointF& offset, QMouseEvent* event, int64_t state);
    void layoutTrimViews();

    bool m_isSelected = false;
    int64_t m_options = 0;
    int64_t m_handleType = 0;
    int64_t m_currentOptions = 0;
    int m_pressCount = 0;
    QElapsedTimer m_lastPress;
    bool m_pressed = false;
    QPointF m_startPoint;
    QRectF m_startFrame;
    QPointF m_lastOffset;
    std::optional<TrackTrimView> m_leftTrimView;
    std::optional<TrackTrimView> m_rightTrimView;
    bool m_trimCursor = false;
    DraggedSourceViewDelegate* m_delegate = nullptr;
    SourceViewHandle m_sourceViewHandle;
};
