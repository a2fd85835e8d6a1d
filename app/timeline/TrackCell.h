#pragma once
// The background of one track row: a full-width strip 76 points high under
// the clip views, in the row's shade (alternating greys, lighter when
// selected, half-transparent black when locked). Presses on it go up through
// the drag base (it never moves or trims itself); a right-button release is
// reported while the track is not locked.

#include "timeline/BaseDraggedSourceView.h"

#include <functional>
#include <memory>

class VETrackItem;

class TrackCell : public BaseDraggedSourceView {
public:
    using RightMouseDown = std::function<void(TrackCell*, const std::shared_ptr<VETrackItem>&, QMouseEvent*)>;

    explicit TrackCell(QWidget* parent = nullptr);

    const std::shared_ptr<VETrackItem>& trackItem() const { return m_trackItem; }
    // Takes the row index, lock and visibility from the track.
    void setTrackItem(const std::shared_ptr<VETrackItem>& trackItem);
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem) { setTrackItem(trackItem); }
    int64_t index() const { return m_index; }
    void setIndex(int64_t index);
    bool isLock() const { return m_isLock; }
    void setIsLock(bool lock);
    bool isVisibleTrack() const { return m_isVisibleTrack; }
    void setIsVisibleTrack(bool visible);
    bool isCanEdit() const { return m_isCanEdit; }
    void setIsSelected(bool selected) override;
    void setCurrentOptions(int64_t options);
    int64_t shownOptions() const { return m_shownOptions; }
    void setRightMouseDown(RightMouseDown h) { m_rightMouseDown = std::move(h); }
    // A right-button release on the row, also one the clip layer above passes on.
    void rightMouseReleased(QMouseEvent* event) { rightMouseUp(event); }

    // The row's shade as it stands.
    QColor rowColor() const;

protected:
    void rightMouseUp(QMouseEvent* event) override;
    void rightMouseDown(QMouseEvent*) override {}

private:
    void updateBackgroundColor();

    std::shared_ptr<VETrackItem> m_trackItem;
    int64_t m_index = 0;
    bool m_isLock = false;
    bool m_isVisibleTrack = true;
    bool m_isCanEdit = true;
    int64_t m_shownOptions = 0;
    RightMouseDown m_rightMouseDown;
};
