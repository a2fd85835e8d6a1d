#pragma once
// The toggle button of an edit tool strip: every click flips the button
// between the model's two pictures and reports the item view. The model's
// `select` flag is left alone.

#include "Core/Player/VEEditToolItemView.h"

#include <functional>

class VEBaseButton;
class VEEditToolButtonItem;

class VEEditToolItemButton : public VEEditToolItemView {
    Q_OBJECT
public:
    using DidSelect = std::function<void(VEEditToolItemButton*)>;

    explicit VEEditToolItemButton(const std::shared_ptr<VEEditToolItem>& item, QWidget* parent = nullptr);

    VEBaseButton* button() const { return m_button; }
    void setDidSelect(DidSelect handler) { m_didSelect = std::move(handler); }
    void buttonClick();

protected:
    void layoutControl() override;

private:
    VEBaseButton* m_button;
    DidSelect m_didSelect;
};
