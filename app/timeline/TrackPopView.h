#pragma once
// The small pop-over in which the user changes one value of one clip: its
// speed (pop type 1) or its volume (pop type 2). It hosts the clip
// inspector's panel of that kind in its panel area, shows itself in the
// application's pop-up panel centred above a point of an editor window with
// a pointer down to it, and passes the panel's reports on with the clip.
// It never changes the clip: a clip whose volume is keyframed gets, at the
// end of a volume drag, a volume keyframe at the playhead, which is handed
// to the owner to store as one undo step, refresh and save. Main thread only.
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class BasePopWindow;
class VEKeyFramesPoint;
class VESource;

class TrackPopView : public QWidget {
public:
    enum PopType : unsigned { kPopSpeed = 1, kPopVolume = 2 };
    // Report states: 1 the gesture began, 2 the value changed, 3 it ended, 0 unknown.
    using UpdateHandle = std::function<void(TrackPopView*, const std::shared_ptr<VESource>&, unsigned popType,
                                            unsigned state, double value)>;
    // The volume keyframe (time in the clip, every value at that time, the
    // new volume) to store on the clip.
    using KeyframeHandle =
        std::function<void(TrackPopView*, const std::shared_ptr<VESource>&, const std::shared_ptr<VEKeyFramesPoint>&)>;

    explicit TrackPopView(QWidget* parent = nullptr);
    ~TrackPopView() override;
    static TrackPopView* popViewWithType(unsigned popType);

    unsigned popType() const { return m_popType; }
    // Empties the panel area; another type than 1 or 2 leaves it empty.
    void setPopType(unsigned popType);
    const std::shared_ptr<VESource>& source() const { return m_source; }
    // Loads the clip's value for the panel: its speed, or its volume at the
    // playhead (the keyframed value strictly inside the clip, else its own).
    void setSource(const std::shared_ptr<VESource>& source);
    double speed() const { return m_speed; }
    double volume() const { return m_volume; }
    double oldVolume() const { return m_oldVolume; }

    // Where the panel of the pop type goes; it fills it.
    QWidget* infoContendView() const { return m_infoContendView; }
    void setPanel(QWidget* panel);
    QWidget* panel() const { return m_panel; }

    // The panels' reports: one speed per choice; the volume's inner states
    // 0 began, 1 changed, 2 ended.
    void speedChosen(double speed);
    void volumeReported(int innerState, double volume);

    // 136 x 100 points.
    void showInWindow(QWidget* window, const QPointF& point);
    // Centred on the point (the window's own, y up), its bottom edge, where
    // the pointer's tip lies, h / 2 above it; a second call closes it.
    void showInWindow(QWidget* window, const QSizeF& size, const QPointF& point);
    void remove();
    // The Delete key while the pop-over is open: neither kind uses it.
    void deleteKeyup() {}
    BasePopWindow* popWindow() const { return m_popWindow.get(); }

    void setUpdateHandle(UpdateHandle handle) { m_updateHandle = std::move(handle); }
    void setKeyframeHandle(KeyframeHandle handle) { m_keyframeHandle = std::move(handle); }
    void setDisapperHandle(std::function<void()> handle) { m_disapperHandle = std::move(handle); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool clipHasVolumeKeyframes() const;
    void report(unsigned state, double value);

    unsigned m_popType = 0;
    std::shared_ptr<VESource> m_source;
    double m_speed = 1;
    double m_volume = 1;
    double m_oldVolume = 1;
    // Whether this clip's volume is keyframed, taken when a drag begins.
    bool m_keyframedDrag = false;
    bool m_dragBegan = false;
    QWidget* m_infoContendView = nullptr;
    QWidget* m_panel = nullptr;
    std::unique_ptr<BasePopWindow> m_popWindow;
    UpdateHandle m_updateHandle;
    KeyframeHandle m_keyframeHandle;
    std::function<void()> m_disapperHandle;
};
