#pragma once
// The engine's volume control: a speaker button that opens a small pop-up
// above itself with a volume slider (0 to 1). At or below 0.001 the control
// is muted (mute picture, state off) and the last audible value is kept for
// the return of sound. Slider moves and the opening are reported through
// `valueHander` (state, value); setting the volume reports nothing. A press
// anywhere outside the pop-up and the button closes the pop-up, as does the
// application losing the focus (a press in another program).

#include <QPixmap>
#include <QPushButton>

#include <cstdint>
#include <functional>

class VEProgressView;

class VEVolumeButton : public QPushButton {
    Q_OBJECT
public:
    using ValueHander = std::function<void(int32_t state, float value)>;

    explicit VEVolumeButton(QWidget* parent = nullptr);
    ~VEVolumeButton() override;

    // The threshold at and below which the control is muted.
    static constexpr float kMuteThreshold = 0.001f;

    float volume() const { return m_volume; }
    // Kept within 0 and 1.
    void setVolume(float volume);
    float latestValue() const { return m_latestValue; }
    void setLatestValue(float value) { m_latestValue = value; }
    bool audioEnabled() const { return m_audioEnabled; }
    void setAudioEnabled(bool enabled);
    bool isExpend() const { return m_isExpend; }
    void setIsExpend(bool expend);
    void hiddenMenu() { setIsExpend(false); }
    // The button's action: opens the pop-up, or closes it while open.
    void expendAction();

    void setValueHander(ValueHander hander) { m_valueHander = std::move(hander); }
    QPixmap normalImage() const { return m_normalImage; }
    void setNormalImage(const QPixmap& image);
    QPixmap muteImage() const { return m_muteImage; }
    void setMuteImage(const QPixmap& image);
    QPixmap selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QPixmap& image) { m_selectedImage = image; }
    // The picture the button shows now.
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    void setBordered(bool bordered) { setFlat(!bordered); }
    void setBezelStyle(int style) { m_bezelStyle = style; }
    int bezelStyle() const { return m_bezelStyle; }

    QWidget* sliderWindow() const { return m_sliderWindow; }
    QWidget* sliderCV() const { return m_sliderCV; }
    VEProgressView* sliderView() const { return m_sliderView; }

    // The opacity the button is drawn with (0.5 while the pop-up is open).
    double alphaValue() const { return m_alphaValue; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadSliderView();
    void sliderDidReport(int32_t state, float value);
    void setAlphaValue(double alpha);

    float m_volume = 0;
    float m_latestValue = 1.0f;
    bool m_audioEnabled = false;
    bool m_isExpend = false;
    ValueHander m_valueHander;
    QPixmap m_normalImage, m_muteImage, m_selectedImage, m_image;
    int m_bezelStyle = 0;
    double m_alphaValue = 1;
    QWidget* m_sliderWindow = nullptr;
    QWidget* m_sliderCV = nullptr;
    VEProgressView* m_sliderView = nullptr;
};
