#pragma once
// One row of the track-header column: the header of one track with small
// buttons for the track's kind, mute, lock, show or hide, and a jump to the
// track's next keyframe. It can be pressed, selected and dragged like any
// track row; button presses are reported through callbacks, and the cell
// changes no flag of the track itself.

#include "Core/Timeline/VETrackTableViewCell.h"

#include <functional>
#include <memory>
#include <vector>

class VEBaseButton;
class VEKeyFramesPoint;

class VETrackIndexViewCell : public VETrackTableViewTrackCell {
public:
    enum HandleOption : int64_t {
        kVideoIcon = 1,
        kAudioIcon = 2,
        kLock = 4,
        kShowHide = 8,
        kMute = 16,
        kKeyframeJump = 32,
    };
    using TrackItemHandle =
        std::function<void(VETrackIndexViewCell*, const std::shared_ptr<VETrackItem>&, bool value, int64_t handleType)>;
    using KeyframeChange = std::function<void(VETrackIndexViewCell*, const std::shared_ptr<VETrackItem>&,
                                              const std::shared_ptr<VESource>&, const std::shared_ptr<VEKeyFramesPoint>&)>;

    explicit VETrackIndexViewCell(QWidget* parent = nullptr);

    void setTrackItem(const std::shared_ptr<VETrackItem>& track) override;
    int64_t handleOptions() const { return m_handleOptions; }
    void setHandleOptions(int64_t options);
    const std::vector<VEBaseButton*>& buttonsArray() const { return m_buttonsArray; }
    VEBaseButton* buttonWithTag(int tag) const;
    bool isMute() const { return m_isMute; }
    void setIsMute(bool mute);
    void setLock(bool lock) override;
    void setCellVisible(bool visible) override;
    const std::vector<std::shared_ptr<VESource>>& sourcesArray() const { return m_sourcesArray; }
    const std::vector<std::shared_ptr<VEKeyFramesPoint>>& keyframePointsArray() const { return m_keyframePointsArray; }
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double value) { m_currentTime = value; }
    void setTrackItemHandle(TrackItemHandle handle) { m_trackItemHandle = std::move(handle); }
    void setKeyframeChange(KeyframeChange handle) { m_keyframeChange = std::move(handle); }

    void resetButton();
    void resetBaseButton();
    VEBaseButton* addButtonWithType(int64_t bit);
    void reloadButtonsFrame();
    void buttonClick(VEBaseButton* button);
    void setFrame(const QRectF& frame) override;

protected:
    VETrackTableViewCell* newCell() const override { return new VETrackIndexViewCell; }

private:
    int64_t m_handleOptions = 0;
    std::vector<VEBaseButton*> m_buttonsArray;
    bool m_isMute = false;
    std::vector<std::shared_ptr<VESource>> m_sourcesArray;
    std::vector<std::shared_ptr<VEKeyFramesPoint>> m_keyframePointsArray;
    double m_currentTime = 0;
    TrackItemHandle m_trackItemHandle;
    KeyframeChange m_keyframeChange;
};
