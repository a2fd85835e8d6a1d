#pragma once
// The editor timeline's playhead. Its rules (enabled only while the project
// has clips, a hidden needle that keeps its place, drags reported as the
// press point minus the pointer) are the engine playhead's, so it is that view.

#include "Core/Timeline/VETimeCursorLineView.h"

class TimeCursorLineView : public VETimeCursorLineView {
public:
    using VETimeCursorLineView::VETimeCursorLineView;
};
