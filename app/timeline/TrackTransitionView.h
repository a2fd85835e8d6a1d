#pragma once
// The badge over the seam of two clips that a transition joins: the
// transition's own icon when there is room, smaller generic marks when there
// is little, the selected look while the transition is the editor's
// selection. A release on the icon reports a click (first release) or a
// double click (second); everything else goes to the row behind it.

#include "platform/ui/BottomLeftView.h"

#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;
class VETrackTransition;

class TrackTransitionView : public ui::BottomLeftView {
public:
    using Handler = std::function<void(TrackTransitionView*, const std::shared_ptr<VETrackTransition>&, QWidget* sender)>;

    explicit TrackTransitionView(QWidget* parent = nullptr);

    const std::shared_ptr<VETrackTransition>& trackTransition() const { return m_trackTransition; }
    void setTrackTransition(const std::shared_ptr<VETrackTransition>& transition);
    int64_t trackIndex() const { return m_trackIndex; }
    void setTrackIndex(int64_t index) { m_trackIndex = index; }
    int64_t state() const { return m_state; }
    void setState(int64_t state);
    int64_t showType() const { return m_showType; }
    void setShowType(int64_t showType);
    bool isEnable() const { return m_isEnable; }
    void setIsEnable(bool enable);
    bool isSelected() const { return m_isSelected; }
    void selectSourcesChanged();
    void setDidSelected(Handler h) { m_didSelected = std::move(h); }
    void setDidDoubleClicked(Handler h) { m_didDoubleClicked = std::move(h); }

    static QString imageNamedWithType(int32_t type);
    static QString selectedImageNamedWithType(int32_t type);
    QString shownImageName() const;
    double imageBackgroundWidth() const { return m_imgBGWidth; }
    void buttionAction(QWidget* sender);
    // A release on the image background with the clicks counted so far.
    void imageReleased(int clickCount);

    void setFrame(const QRectF& frame) override;

private:
    void updateImageView();
    void makeImage();
    void layoutImage();

    std::shared_ptr<VETrackTransition> m_trackTransition;
    int64_t m_trackIndex = 0;
    int64_t m_state = 0;
    int64_t m_showType = 0;
    bool m_isEnable = true;
    bool m_isSelected = false;
    QString m_normalImage;
    QString m_selectedImage;
    double m_imgBGWidth = 24;
    ui::BottomLeftView* m_imgBGView = nullptr;
    QLabel* m_iconImg = nullptr;
    Handler m_didSelected;
    Handler m_didDoubleClicked;
};
