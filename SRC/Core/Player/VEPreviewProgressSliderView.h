#pragma once
// The scrubber of the preview progress bar: a track with round ends, a fill,
// a round point at the playhead and two marker pictures for trimming. Values
// run from 0 to 1 along the track. In plain mode the fill is the played part;
// in trim mode it lies between the markers, and the shown markers can be
// dragged (the in marker never past the out marker, nor the out marker below
// the in marker). Every press, drag and release is reported with its drag
// kind (1 scrub, 2 in marker, 3 out marker) and state (1, 2, 3).

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
namespace ui {
class BottomLeftView;
}

class VEPreviewProgressSliderView : public QWidget {
    Q_OBJECT
public:
    using SliderHandle = std::function<void(int64_t kind, int64_t state, double value)>;
    using InOutHandle = std::function<void(int64_t kind, int64_t state, double inValue, double outValue)>;

    explicit VEPreviewProgressSliderView(QWidget* parent = nullptr);

    ui::BottomLeftView* backgroundView() const { return m_backgroundView; }
    ui::BottomLeftView* tintView() const { return m_tintView; }
    ui::BottomLeftView* sliderPointView() const { return m_sliderPointView; }
    ui::BottomLeftView* inView() const { return m_inView; }
    ui::BottomLeftView* outView() const { return m_outView; }

    float currentValue() const { return m_currentValue; }
    // Kept within 0 and 1.
    void setCurrentValue(float value);
    float inValue() const { return m_inValue; }
    void setInValue(float value);
    float outValue() const { return m_outValue; }
    void setOutValue(float value);
    bool isShowInOut() const { return m_isShowInOut; }
    void setIsShowInOut(bool on) { m_isShowInOut = on; }
    bool isShowIn() const { return m_isShowIn; }
    // Shows or hides the in marker, puts it back at 0 and turns trim mode on when shown.
    void setIsShowIn(bool show);
    bool isShowOut() const { return m_isShowOut; }
    // The same for the out marker, back at 1.
    void setIsShowOut(bool show);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int64_t type() const { return m_type; }
    void setType(int64_t type) { m_type = type; }
    void setBackgroundColor(const QColor& color);
    void setTintColor(const QColor& color);
    void setPointColor(const QColor& color);
    void setSliderHandle(SliderHandle handle) { m_sliderHandle = std::move(handle); }
    void setInOutHandle(InOutHandle handle) { m_inOutHandle = std::move(handle); }

    // Lays the fill, the point and the markers out for the values.
    void updateValue();
    // The value at a position (bottom-left view coordinates); 0 on a track of no width.
    float valueAtPosition(const QPointF& position) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutTrack();
    void dragTo(const QPointF& position, int64_t state);

    ui::BottomLeftView* m_backgroundView;
    ui::BottomLeftView* m_tintView;
    ui::BottomLeftView* m_sliderPointView;
    ui::BottomLeftView* m_inView;
    ui::BottomLeftView* m_outView;
    float m_currentValue = 0;
    float m_inValue = 0;
    float m_outValue = 1;
    bool m_isShowInOut = false;
    bool m_isShowIn = false;
    bool m_isShowOut = false;
    bool m_enabled = true;
    int64_t m_type = 0;
    SliderHandle m_sliderHandle;
    InOutHandle m_inOutHandle;
};
