#pragma once
// A toggle button of an edit tool strip: `image` at rest, `selectImage` while selected.

#include "Core/Player/VEEditToolItem.h"

class VEEditToolButtonItem : public VEEditToolItem {
public:
    static constexpr int64_t kType = 1;
    VEEditToolButtonItem() { setType(kType); }
};
