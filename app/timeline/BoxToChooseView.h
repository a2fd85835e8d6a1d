#pragma once
// The rubber band of the clip layer: a grey box, mostly clear, with a 1-point grey border.

#include "platform/ui/BottomLeftView.h"

class BoxToChooseView : public ui::BottomLeftView {
public:
    explicit BoxToChooseView(QWidget* parent = nullptr);
};
