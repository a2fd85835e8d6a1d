#pragma once
// One track header: the track's type icon and its mute, lock, hide and
// keyframe-jump buttons (20 x 20, from x 15 in steps of 35), the background
// of its index, and the drag base's press and move reports (move only).

#include "timeline/BaseDraggedSourceView.h"

#include <functional>
#include <memory>
#include <vector>

class BaseButton;
class VEKeyFramesPoint;
class VESource;
class VETrackItem;
class TrackIndexViewCell;

class TrackIndexViewCell : public BaseDraggedSourceView {
public:
    enum Option : int64_t { kVideoIcon = 1, kAudioIcon = 2, kLock = 4, kHide = 8, kMute = 16, kKeyframeJump = 32 };
    using TrackItemHandle =
        std::function<void(TrackIndexViewCell*, const std::shared_ptr<VETrackItem>&, bool value, int64_t type)>;
    using KeyframeChange = std::function<void(TrackIndexViewCell*, const std::shared_ptr<VETrackItem>&,
                                              const std::shared_ptr<VESource>&, const std::shared_ptr<VEKeyFramesPoint>&)>;
    using RightMouseDown = std::function<void(TrackIndexViewCell*, QMouseEvent*)>;

    explicit TrackIndexViewCell(QWidget* parent = nullptr);
    ~TrackIndexViewCell() override;

    const std::shared_ptr<VETrackItem>& trackItem() const { return m_trackItem; }
    void setTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    const std::vector<std::shared_ptr<VESource>>& sourcesArray() const { return m_sourcesArray; }
    // With `build` false the buttons wait for the next `resetButton` (a header
    // view places its new headers and builds their buttons once, after).
    void setTrackIndexHandleOptions(int64_t options, bool build = true);
    int64_t index() const { return m_index; }
    void setIndex(int64_t index);
    void setIsSelected(bool selected) override;
    bool isLock() const;
    void setCurrentTime(double time) { m_currentTime = time; }
    QPixmap screenshot();
    // Re-reads the track and rebuilds the buttons (QWidget already has an update()).
    void reloadTrack();
    void updateSource(const std::shared_ptr<VESource>& source);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    void resetButton();
    // The buttons shown, by their type (the option bit).
    BaseButton* buttonOfType(int64_t type) const;

    void setTrackItemHandle(TrackItemHandle h) { m_trackItemHandle = std::move(h); }
    void setKeyframeChange(KeyframeChange h) { m_keyframeChange = std::move(h); }
    void setRightMouseDownHandle(RightMouseDown h) { m_rightMouseDown = std::move(h); }

    // A button's click: the keyframe jump goes to the next keyframe after the
    // playhead, every other button toggles and reports its new state.
    void buttonClicked(int64_t type);

protected:
    void rightMouseDown(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readTrack();
    bool isDragged() const { return currentOptions() & 1; }

    std::shared_ptr<VETrackItem> m_trackItem;
    std::vector<std::shared_ptr<VESource>> m_sourcesArray;
    std::vector<std::shared_ptr<VEKeyFramesPoint>> m_keyframePointsArray;
    std::vector<std::shared_ptr<VESource>> m_keyframeSources;
    int64_t m_options = 0;
    int64_t m_index = 0;
    double m_currentTime = 0;
    std::vector<std::pair<int64_t, BaseButton*>> m_buttons;
    TrackItemHandle m_trackItemHandle;
    KeyframeChange m_keyframeChange;
    RightMouseDown m_rightMouseDown;
    quint64 m_languageToken = 0;
};
