#pragma once
// The volume control of an edit tool strip: a volume button with the model's
// pictures and volume, whose every report (state, value) is passed on.

#include "Core/Player/VEEditToolItemView.h"

#include <functional>

class VEVolumeButton;

class VEEditToolItemVolume : public VEEditToolItemView {
    Q_OBJECT
public:
    using DidChange = std::function<void(VEEditToolItemVolume*, int32_t state, float value)>;

    explicit VEEditToolItemVolume(const std::shared_ptr<VEEditToolItem>& item, QWidget* parent = nullptr);

    VEVolumeButton* button() const { return m_button; }
    void setDidChange(DidChange handler) { m_didChange = std::move(handler); }

protected:
    void layoutControl() override;

private:
    VEVolumeButton* m_button;
    DidChange m_didChange;
};
