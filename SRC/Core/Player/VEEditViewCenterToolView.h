#pragma once
// The edit strip of the engine's editor between the preview and the
// timeline: split (tag 4), separate audio (5), link or unlink (6) on the
// left; fit (11), detailed (12), zoom out (14), the zoom slider (15, 0 to 1)
// and zoom in (13) on the right. It reports presses and slider moves to the
// handlers its owner sets; which edit buttons are enabled follows the
// selection it is given.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QSlider;
class VESource;

class VEEditViewCenterToolView : public QWidget {
public:
    static constexpr int kHeight = 36;
    enum Tag : int64_t {
        kTagSplit = 4,
        kTagSeparateAudio = 5,
        kTagLink = 6,
        kTagFit = 11,
        kTagDetailed = 12,
        kTagZoomIn = 13,
        kTagZoomOut = 14,
        kTagZoomSlider = 15,
    };
    using ButtonHandler = std::function<void(int64_t tag)>;
    using SliderHandler = std::function<void(int64_t tag, double value, int64_t state)>;
    // Whether a clip can have its sound separated now.
    using SeparableTest = std::function<bool(const std::shared_ptr<VESource>&)>;

    explicit VEEditViewCenterToolView(QWidget* parent = nullptr);
    ~VEEditViewCenterToolView() override;

    void setButtonHandler(ButtonHandler handler) { m_buttonHandler = std::move(handler); }
    void setSliderHandler(SliderHandler handler) { m_sliderHandler = std::move(handler); }
    void setSeparableTest(SeparableTest test) { m_separableTest = std::move(test); }

    void setCurrentSources(const std::vector<std::shared_ptr<VESource>>& sources);
    const std::vector<std::shared_ptr<VESource>>& currentSources() const { return m_currentSources; }
    // Enables the edit buttons for the selection.
    void updateState();
    // Moves the slider without a report.
    void setZoom(double zoom);
    double zoom() const;

    QAbstractButton* button(int64_t tag) const;
    QSlider* zoomSlider() const { return m_slider; }

private:
    QAbstractButton* addButton(int64_t tag, const QString& text, const QString& toolTip);

    ButtonHandler m_buttonHandler;
    SliderHandler m_sliderHandler;
    SeparableTest m_separableTest;
    std::vector<std::shared_ptr<VESource>> m_currentSources;
    std::vector<std::pair<int64_t, QAbstractButton*>> m_buttons;
    QSlider* m_slider = nullptr;
};
