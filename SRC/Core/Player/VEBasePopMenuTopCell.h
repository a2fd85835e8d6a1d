#pragma once
// The header row of a group in the engine pop-up menu: the group's title
// under a thin separator line, which the first group hides. The platform's
// pop-up menu header.

#include "platform/ui/PopMenuRows.h"

class VEBasePopMenuTopCell : public ui::PopMenuHeader {
    Q_OBJECT
public:
    using ui::PopMenuHeader::PopMenuHeader;
    static VEBasePopMenuTopCell* cell() { return new VEBasePopMenuTopCell; }
};
