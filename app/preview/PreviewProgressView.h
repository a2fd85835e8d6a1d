#pragma once
// The transport bar between the viewer's picture and its tool bar: the
// current time on the left, the duration on the right, the scrub slider
// (the engine's VEPreviewProgressSliderView, values 0 to 1) between them
// and a volume button that opens a pop-over with a vertical slider. It speaks
// seconds to the viewer and fractions to the slider and passes the reports
// on; it holds no player and seeks nothing itself. Main thread only.
#include "platform/ui/ProgressTimes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class BaseButton;
class BasePopWindow;
class QLabel;
class VEPreviewProgressSliderView;
class VerticalProgressView;

class PreviewProgressView : public QWidget {
    Q_OBJECT
public:
    using SliderHandle = std::function<void(int64_t kind, int64_t state, double time)>;
    using InOutHandle = std::function<void(int64_t kind, int64_t state, double inTime, double outTime)>;
    using VolumeHandle =
        std::function<void(PreviewProgressView* view, int64_t state, double value, double beginValue)>;

    explicit PreviewProgressView(QWidget* parent = nullptr);
    ~PreviewProgressView() override;

    VEPreviewProgressSliderView* progressView() const { return m_progressView; }
    QLabel* currentTimeLabel() const { return m_currentTimeLabel; }
    QLabel* durationTimeLabel() const { return m_durationTimeLabel; }
    BaseButton* volumeBtn() const { return m_volumeBtn; }
    BasePopWindow* volumePopWindow() const { return m_volumePopWindow.get(); }
    VerticalProgressView* volumeProgressView() const { return m_volumeProgressView.get(); }

    double currentTime() const { return m_times.currentTime(); }
    // Kept within 0 and the duration.
    void setCurrentTime(double time);
    double duration() const { return m_times.duration(); }
    void setDuration(double duration);
    double inTime() const { return m_times.inTime(); }
    void setInTime(double time);
    double outTime() const { return m_times.outTime(); }
    void setOutTime(double time);
    bool isShowIn() const { return m_isShowIn; }
    void setIsShowIn(bool show);
    bool isShowOut() const { return m_isShowOut; }
    void setIsShowOut(bool show);
    int64_t editModelType() const { return m_editModelType; }
    // The clip model (2) shows the marks.
    void setEditModelType(int64_t type);
    double volume() const { return m_volume; }
    void setVolume(double volume);
    // Sets the volume and closes the pop-over.
    void updateVolume(double volume);
    void updateSliderValue();
    // The volume button's action: opens the pop-over, or closes it when open.
    void volumeClicked();
    // The name of the volume button's picture for a volume.
    static QString volumeImageName(double volume);

    void setSliderHandle(SliderHandle handle) { m_sliderHandle = std::move(handle); }
    void setInOutHandle(InOutHandle handle) { m_inOutHandle = std::move(handle); }
    void setPreviewVolumeHandle(VolumeHandle handle) { m_previewVolumeHandle = std::move(handle); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    bool m_isShowIn = false;
    bool m_isShowOut = false;
    SliderHandle m_sliderHandle;
    InOutHandle m_inOutHandle;
    VolumeHandle m_previewVolumeHandle;
    ui::ProgressTimes m_times;
    double m_volume = 0;
    int64_t m_editModelType = 0;
    VEPreviewProgressSliderView* m_progressView;
    QLabel* m_currentTimeLabel;
    QLabel* m_durationTimeLabel;
    BaseButton* m_volumeBtn;
    std::unique_ptr<BasePopWindow> m_volumePopWindow;
    std::unique_ptr<VerticalProgressView> m_volumeProgressView;
};
