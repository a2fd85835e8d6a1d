#pragma once
// The marker the track table lays over a clip end or the seam between two
// clips: an icon chosen by the transition's type and a display size. A press
// on the icon is reported; every other press goes on to the view holding the
// marker. Placeholders (type 0) are hidden.

#include "Core/Project/VETrackTransition.h"
#include "Core/Timeline/VETrackTableIndexPath.h"

#include "platform/ui/BottomLeftView.h"

#include <QString>

#include <functional>
#include <memory>

class VEBaseButton;

class VETrackTransitionView : public ui::BottomLeftView {
public:
    using DidSelected = std::function<void(VETrackTransitionView*, const std::shared_ptr<VETrackTransition>&,
                                           VEBaseButton*)>;

    explicit VETrackTransitionView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    const std::shared_ptr<VETrackTransition>& transition() const { return m_transition; }
    void setTransition(const std::shared_ptr<VETrackTransition>& transition);
    VEIndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const VEIndexPath& path) { m_indexPath = path; }
    int64_t state() const { return m_state; }
    // 0 hides the marker, 1 and 3 show it, 2 shows it without its icon.
    void setState(int64_t state);
    bool isEnable() const { return m_isEnable; }
    void setIsEnable(bool enable);
    // 0 full icon, 1 middle mark, 2 small mark.
    int64_t showType() const { return m_showType; }
    void setShowType(int64_t showType);
    void setDidSelected(DidSelected handler) { m_didSelected = std::move(handler); }

    // Where a marker sits along its row and how much of it shows: the
    // shorter of its clips decides the size (up to 20 points small, up to
    // 40 medium, else full) and the zone's place at the seam the x.
    struct Placement {
        int64_t showType = 0;
        double width = 24;
        double x = 0;
    };
    static Placement placementForTransition(const VETrackTransition& item, double widthOfSeconds);

    static QString imageNamedWithType(int32_t type);
    static QString selectedImageNamedWithType(int32_t type);
    void updateImageView();

    VEBaseButton* iconImageButton() const { return m_iconImageButton; }
    double imageWidth() const { return m_imageWidth; }
    // The image names the icon shows now (normal, selected).
    QString normalImageName() const { return m_normalImageName; }
    QString selectedImageName() const { return m_selectedImageName; }

    void buttionAction(VEBaseButton* sender);

    void setFrame(const QRectF& frame) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutIcon();

    std::shared_ptr<VETrackTransition> m_transition;
    VEIndexPath m_indexPath;
    int64_t m_state = 0;
    bool m_isEnable = true;
    int64_t m_showType = 0;
    DidSelected m_didSelected;
    VEBaseButton* m_iconImageButton = nullptr;
    double m_imageWidth = 24;
    QString m_normalImageName;
    QString m_selectedImageName;
};
