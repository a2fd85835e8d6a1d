#pragma once
// The sound tab of a video or audio clip. Its equaliser shows the ten band
// gains of the clip's sound settings on vertical sliders (-20 dB at the
// bottom, +20 dB at the top), the preset in a pop-up and a "Reset All"
// button. It never writes a gain: every change leaves through a callback, the
// receiver applies it before the call returns, and the panel reads the clip
// back. A band gesture's began carries the band's position from before the
// press, so the receiver's undo step holds the old gain.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class BasePopView;
class QLabel;
class QPushButton;
class VESource;
class VerticalProgressView;

class VideoEdit_AudioEditView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 300;
    static constexpr int kBandCount = 10;
    // The preset whose gains the receiver keeps from the user's last band gesture.
    static constexpr int32_t kCustomPreset = 11;

    explicit VideoEdit_AudioEditView(QWidget* parent = nullptr);
    ~VideoEdit_AudioEditView() override;

    // The engine's names of the twelve presets, in number order.
    static QStringList defaultAudioEQEffectTypesStrings();
    // The pop-up entry of a preset number in the interface language; empty outside 0 to 11.
    static QString validStringWithEffectType(int32_t type);
    // A gain in decibels as a band slider's position, and back.
    static double positionOfGain(double gain);
    static double gainOfPosition(double position);

    // Shows a clip; for a video or audio clip this switches its equaliser on.
    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    // The sliders show the clip's gains; the number itself is not consulted.
    void updatePresetWithType(int32_t type);
    // Closes the preset menu.
    void removePopView();

    // (panel, band 0 = 31 Hz ... 9 = 16 kHz, position 0 to 1, drag state).
    std::function<void(VideoEdit_AudioEditView*, unsigned, double, int)> audioGainUpdateBlock;
    // (panel, preset number).
    std::function<void(VideoEdit_AudioEditView*, int32_t)> audioGainTypeBlock;
    // (panel, reset code): 1 puts the equaliser back to "Default".
    std::function<void(VideoEdit_AudioEditView*, unsigned)> audioRebackHandle;

    VerticalProgressView* bandSlider(int band) const { return bandSliders_[size_t(band)]; }
    BasePopView* presetPopView() const { return presetPopView_; }
    QPushButton* presetRebackBtn() const { return presetRebackBtn_; }

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void bandReported(int band, int state, double position);
    void presetChosen(quint64 index);
    void rebackClicked();
    // Selects the entry of the clip's preset number.
    void showClipPreset();

    std::shared_ptr<VESource> source_;
    QLabel* titleLbl_;
    QLabel* presetLbl_;
    BasePopView* presetPopView_;
    QPushButton* presetRebackBtn_;
    QLabel* hertzLbl_;
    std::array<QWidget*, kBandCount> bandHosts_{};
    std::array<VerticalProgressView*, kBandCount> bandSliders_{};
    std::array<QLabel*, kBandCount> bandCaptions_{};
};
