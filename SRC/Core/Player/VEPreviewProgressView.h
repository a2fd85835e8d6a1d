#pragma once
// The engine's progress bar for a preview player: a scrubber with optional
// in and out markers, two time labels and a volume button. It turns the
// scrubber's values (0 to 1) into times in seconds and back, and reports
// scrubbing and marker drags in seconds; it seeks, plays and trims nothing
// itself. The volume button opens an empty panel that the owner fills and
// closes through `updateVolume`.

#include "platform/ui/ProgressTimes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class VEBaseButton;
class VEBasePopWindow;
class VEPreviewProgressSliderView;

class VEPreviewProgressView : public QWidget {
    Q_OBJECT
public:
    using SliderHandle = std::function<void(int64_t kind, int64_t state, double time)>;
    using InOutHandle = std::function<void(int64_t kind, int64_t state, double inTime, double outTime)>;

    explicit VEPreviewProgressView(QWidget* parent = nullptr);
    ~VEPreviewProgressView() override;

    VEPreviewProgressSliderView* progressView() const { return m_progressView; }
    QLabel* currentTimeLabel() const { return m_currentTimeLabel; }
    QLabel* durationTimeLabel() const { return m_durationTimeLabel; }
    VEBaseButton* volumeButton() const { return m_volumeButton; }
    // Made on first use.
    VEBasePopWindow* volumePopWindow() const { return m_volumePopWindow.get(); }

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
    // Type 2 turns trim mode on.
    void setEditModelType(int64_t type);
    double volume() const { return m_volume; }
    void setVolume(double volume) { m_volume = volume; }
    // Stores the volume and closes the volume panel.
    void updateVolume(double volume);
    void updateSliderValue();
    // The volume button's action.
    void volumeClicked(QWidget* sender);

    void setSliderHandle(SliderHandle handle) { m_sliderHandle = std::move(handle); }
    void setInOutHandle(InOutHandle handle) { m_inOutHandle = std::move(handle); }
    void setPreviewVolumeHandle(std::function<void()> handle) { m_previewVolumeHandle = std::move(handle); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    VEPreviewProgressSliderView* m_progressView;
    QLabel* m_currentTimeLabel;
    QLabel* m_durationTimeLabel;
    VEBaseButton* m_volumeButton;
    std::unique_ptr<VEBasePopWindow> m_volumePopWindow;
    ui::ProgressTimes m_times;
    bool m_isShowIn = false;
    bool m_isShowOut = false;
    int64_t m_editModelType = 0;
    double m_volume = 0;
    SliderHandle m_sliderHandle;
    InOutHandle m_inOutHandle;
    std::function<void()> m_previewVolumeHandle;
};
