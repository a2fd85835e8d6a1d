#pragma once
// The engine's tool bar for a preview player: twelve picture buttons and a
// zoom selector ("Fit", 25 % to 200 %). It holds no player logic: it enables
// the buttons that suit the clip it is given, keeps one selection among its
// five mode buttons (play, volume, speed, crop, transform), shows the zoom
// it is told, and reports every press (button, tag) and every zoom choice
// (factor; -1 for Fit) to its owner. A button's tag is its option bit.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class VEBaseButton;
class VEBasePopView;
class VEProject;
class VESource;

class VEPreviewToolBar : public QWidget {
    Q_OBJECT
public:
    using ActionHandle = std::function<void(VEBaseButton* button, int64_t tag)>;
    using AspectHandle = std::function<void(double scale)>;

    // The option bits, one per button.
    enum Option : int64_t {
        OptionPlay = 2,
        OptionReplay = 4,
        OptionSlow = 8,
        OptionQuick = 16,
        OptionIn = 32,
        OptionOut = 64,
        OptionTransform = 128,
        OptionTailor = 256,
        OptionSpeed = 512,
        OptionVolume = 1024,
        OptionScreenshot = 4096,
        OptionFullScreen = 8192,
    };

    explicit VEPreviewToolBar(QWidget* parent = nullptr);
    ~VEPreviewToolBar() override;

    // The option set that suits a clip; `previous` where the clip keeps it.
    static int64_t optionsForSource(const VESource* source, int64_t previous);

    const std::shared_ptr<VESource>& source() const { return m_source; }
    void setSource(const std::shared_ptr<VESource>& source);
    int64_t previewToolBarHandleOptions() const { return m_options; }
    void setPreviewToolBarHandleOptions(int64_t options);
    bool isShowIn() const { return m_isShowIn; }
    void setIsShowIn(bool show);
    bool isShowOut() const { return m_isShowOut; }
    void setIsShowOut(bool show);
    double scale() const { return m_scale; }
    // Retitles the selector with the factor; the chosen preset stays.
    void setScale(double scale);
    // The factor of the chosen preset: -1 for Fit, 1 past the presets.
    double fetchCurrentScale() const;
    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project) { m_project = project; }
    void setActionHandle(ActionHandle handle) { m_actionHandle = std::move(handle); }
    void setAspectHandle(AspectHandle handle) { m_aspectHandle = std::move(handle); }

    // The action of every button.
    void buttonAction(VEBaseButton* button);

    VEBaseButton* playButton() const { return m_playButton; }
    VEBaseButton* replayButton() const { return m_replayButton; }
    VEBaseButton* slowButton() const { return m_slowButton; }
    VEBaseButton* quickButton() const { return m_quickButton; }
    VEBaseButton* inButton() const { return m_inButton; }
    VEBaseButton* outButton() const { return m_outButton; }
    VEBaseButton* transformButton() const { return m_transformButton; }
    VEBaseButton* tailorButton() const { return m_tailorButton; }
    VEBaseButton* speedButton() const { return m_speedButton; }
    VEBaseButton* volumeButton() const { return m_volumeButton; }
    VEBaseButton* screenshotButton() const { return m_screenshotButton; }
    VEBaseButton* fullScreenButton() const { return m_fullScreenButton; }
    VEBasePopView* aspectPopView() const { return m_aspectPopView; }
    QLabel* transformTipImg() const { return m_transformTipImg; }
    QWidget* contentView() const { return m_contentView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildInterface();
    void layoutButtons();
    QList<VEBaseButton*> allButtons() const;

    QWidget* m_contentView;
    VEBaseButton* m_playButton = nullptr;
    VEBaseButton* m_replayButton = nullptr;
    VEBaseButton* m_slowButton = nullptr;
    VEBaseButton* m_quickButton = nullptr;
    VEBaseButton* m_inButton = nullptr;
    VEBaseButton* m_outButton = nullptr;
    VEBaseButton* m_transformButton = nullptr;
    VEBaseButton* m_tailorButton = nullptr;
    VEBaseButton* m_speedButton = nullptr;
    VEBaseButton* m_volumeButton = nullptr;
    VEBaseButton* m_screenshotButton = nullptr;
    VEBaseButton* m_fullScreenButton = nullptr;
    VEBasePopView* m_aspectPopView = nullptr;
    QLabel* m_transformTipImg = nullptr;
    ActionHandle m_actionHandle;
    AspectHandle m_aspectHandle;
    int64_t m_options = 0;
    std::shared_ptr<VESource> m_source;
    std::shared_ptr<VEProject> m_project;
    double m_scale = 1.0;
    bool m_isShowIn = false;
    bool m_isShowOut = false;
};
