#pragma once
// One marker's flag on the ruler: 10 x 14 points in the marker's colour,
// passing the pointer's press, drag, release and double click to its delegate.

#include "platform/ui/BottomLeftView.h"

#include <memory>

class QMouseEvent;
struct TrackMark;
class TrackMarkItemView;

class TrackMarkItemViewDelegate {
public:
    virtual ~TrackMarkItemViewDelegate() = default;
    virtual void trackMarkItemViewDidClicked(TrackMarkItemView*, QMouseEvent*) {}
    virtual void trackMarkItemDidMosueDrag(TrackMarkItemView*, QMouseEvent*) {}
    virtual void trackMarkItemDidMouseUp(TrackMarkItemView*, QMouseEvent*) {}
    virtual void trackMarkItemViewDidDoubleClicked(TrackMarkItemView*) {}
};

class TrackMarkItemView : public ui::BottomLeftView {
public:
    explicit TrackMarkItemView(QWidget* parent = nullptr);

    const std::shared_ptr<TrackMark>& trackMark() const { return m_trackMark; }
    // Tints "ic_trackMark_fill" with the marker's colour (clear without one).
    void setTrackMark(const std::shared_ptr<TrackMark>& mark);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    void setDelegate(TrackMarkItemViewDelegate* delegate) { m_delegate = delegate; }
    const QPixmap& image() const { return m_image; }

    // Every pixel the picture covers painted in the colour, its shape kept.
    static QPixmap changeImageColor(const QPixmap& image, const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<TrackMark> m_trackMark;
    bool m_isSelected = false;
    bool m_secondClick = false;
    TrackMarkItemViewDelegate* m_delegate = nullptr;
    QPixmap m_image;
};
