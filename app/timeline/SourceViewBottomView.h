#pragma once
// The strip at the foot of a clip view: the effects badge, shown while the
// clip carries an animation or a filter of its own, white while the clip's
// effect button is the editor's selection.

#include "platform/ui/BottomLeftView.h"

#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;
class VESource;

class SourceViewBottomView : public ui::BottomLeftView {
public:
    using EffectHandler = std::function<void(SourceViewBottomView*, const std::shared_ptr<VESource>&)>;
    using DidSelected = std::function<void(QWidget* button, const std::shared_ptr<VESource>& data, int64_t type)>;

    explicit SourceViewBottomView(QWidget* parent = nullptr);

    void setSource(const std::shared_ptr<VESource>& source) { m_source = source; }
    // Whether the clip carries an animation or a filter that shows the badge.
    static bool hasEffects(const VESource& source);
    void resetButtonView();
    void updateFrame();
    void selectSourcesChanged();

    // None until the clip first carries an effect.
    ui::BottomLeftView* effectBadge() const { return m_badge; }
    bool badgeSelected() const { return m_badgeSelected; }

    void setEffectBtnClicked(EffectHandler h) { m_clicked = std::move(h); }
    void setEffectBtnDoubleClicked(EffectHandler h) { m_doubleClicked = std::move(h); }
    void setDidSelected(DidSelected h) { m_didSelected = std::move(h); }

    // A release on the badge with the number of clicks so far.
    void badgeReleased(int clickCount);

private:
    void makeBadge();

    std::shared_ptr<VESource> m_source;
    ui::BottomLeftView* m_badge = nullptr;
    QLabel* m_badgeImage = nullptr;
    bool m_badgeSelected = false;
    EffectHandler m_clicked;
    EffectHandler m_doubleClicked;
    DidSelected m_didSelected;
};
