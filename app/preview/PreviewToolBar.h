#pragma once
// The row of controls under the viewer's picture: play and pause, back to
// start, previous and next frame, mark in and out, the transform and crop
// tools, the speed and volume pop-overs, the snapshot, full screen and the
// zoom pop-up ("Fit", 25 % to 200 %). It owns no playback logic: the viewer
// tells it the current clip, the model, the play state, the time and the
// zoom; from these it decides which controls are visible and enabled, and it
// reports every press as the button's tag and every zoom choice as a scale.
//
// A button's tag is also its bit in the visible and enabled sets. Main thread only.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class BaseButton;
class BasePopView;
class QLabel;
class VEProject;
class VESource;

class PreviewToolBar : public QWidget {
    Q_OBJECT
public:
    using ActionHandle = std::function<void(BaseButton* button, int64_t tag)>;
    using AspectHandle = std::function<void(double scale)>;

    enum Tag : int64_t {
        TagPlay = 2,
        TagReplay = 4,
        TagSlow = 8,
        TagQuick = 16,
        TagIn = 32,
        TagOut = 64,
        TagTransform = 128,
        TagTailor = 256,
        TagSpeed = 512,
        TagVolume = 1024,
        TagScreenshot = 4096,
        TagFullScreen = 8192,
    };
    // The visible set that shows everything but the in and out buttons.
    static constexpr int64_t kShowEverything = 65536;

    explicit PreviewToolBar(QWidget* parent = nullptr);
    ~PreviewToolBar() override;

    // The enabled set that suits a clip; `previous` where the clip keeps it.
    static int64_t enabledOptionsForSource(const VESource* source, int64_t previous);
    // The scale of a zoom item: -1 for "Fit", 1.0 past the list.
    static double scaleForIndex(quint64 index);
    static int64_t tagOf(const BaseButton* button);

    const std::shared_ptr<VESource>& source() const { return m_source; }
    void setSource(const std::shared_ptr<VESource>& source);
    int64_t handleEnabledOptions() const { return m_handleEnabledOptions; }
    void setHandleEnabledOptions(int64_t options);
    int64_t handleShowOptions() const { return m_handleShowOptions; }
    int64_t editModelType() const { return m_editModelType; }
    void setEditModelType(int64_t type);
    bool isShowIn() const { return m_isShowIn; }
    void setIsShowIn(bool show);
    bool isShowOut() const { return m_isShowOut; }
    void setIsShowOut(bool show);
    int64_t playerState() const { return m_playerState; }
    void setPlayerState(int64_t state);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time);
    double scale() const { return m_scale; }
    void setScale(double scale);
    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project) { m_project = project; }
    void setActionHandle(ActionHandle handle) { m_actionHandle = std::move(handle); }
    void setAspectHandle(AspectHandle handle) { m_aspectHandle = std::move(handle); }

    void updateButtonState();
    void updateLanguage();
    void guideKeyUpdateNoti();
    // The action of every button: flips its selection, then reports it.
    void buttonAction(BaseButton* button);
    double fetchCurrentScale() const;

    int playBtnLeftConst() const { return m_playBtnLeftConst; }
    int screenShotBtnRightConst() const { return m_screenShotBtnRightConst; }
    BaseButton* playButton() const { return m_playButton; }
    BaseButton* replayButton() const { return m_replayButton; }
    BaseButton* slowButton() const { return m_slowButton; }
    BaseButton* quickButton() const { return m_quickButton; }
    BaseButton* inButton() const { return m_inButton; }
    BaseButton* outButton() const { return m_outButton; }
    BaseButton* transformButton() const { return m_transformButton; }
    BaseButton* tailorButton() const { return m_tailorButton; }
    BaseButton* speedButton() const { return m_speedButton; }
    BaseButton* volumeButton() const { return m_volumeButton; }
    BaseButton* screenshotButton() const { return m_screenshotButton; }
    BaseButton* fullScreenButton() const { return m_fullScreenButton; }
    BasePopView* aspectPopView() const { return m_aspectPopView; }
    QLabel* transformTipImg() const { return m_transformTipImg; }
    QList<BaseButton*> buttons() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addAspectPopView();
    void addButtons();
    void layoutControls();

    bool m_isShowIn = false;
    bool m_isShowOut = false;
    ActionHandle m_actionHandle;
    AspectHandle m_aspectHandle;
    BasePopView* m_aspectPopView = nullptr;
    BaseButton* m_transformButton = nullptr;
    BaseButton* m_tailorButton = nullptr;
    int64_t m_editModelType = 1;
    int64_t m_handleShowOptions = kShowEverything;
    int64_t m_handleEnabledOptions = 0;
    std::shared_ptr<VESource> m_source;
    std::shared_ptr<VEProject> m_project;
    double m_scale = -1;
    int64_t m_playerState = 0;
    double m_currentTime = 0;
    BaseButton* m_playButton = nullptr;
    BaseButton* m_replayButton = nullptr;
    BaseButton* m_slowButton = nullptr;
    BaseButton* m_quickButton = nullptr;
    BaseButton* m_inButton = nullptr;
    BaseButton* m_outButton = nullptr;
    BaseButton* m_speedButton = nullptr;
    BaseButton* m_volumeButton = nullptr;
    BaseButton* m_screenshotButton = nullptr;
    BaseButton* m_fullScreenButton = nullptr;
    int m_playBtnLeftConst = 12;
    int m_screenShotBtnRightConst = 70;
    QLabel* m_transformTipImg = nullptr;
};
