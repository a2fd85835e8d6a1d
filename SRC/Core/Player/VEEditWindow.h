#pragma once
// The window of the engine's editor: the engine palette's main background,
// a clear title bar with a white title "Edit", inset 200 points on each side.

#include "Core/Player/VEBaseWindow.h"

class VEEditWindow : public VEBaseWindow {
public:
    static constexpr double kTitleInset = 200;
    // A new editor window (the owner takes it).
    static VEEditWindow* window();

    explicit VEEditWindow(QWidget* parent = nullptr);
    ~VEEditWindow() override;

    void loadWindowViews();
};
