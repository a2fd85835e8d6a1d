#pragma once
// One item row of the engine pop-up menu: an optional picture at the left,
// the title with an optional smaller second line, and a check mark while
// selected. Disabled rows show at 0.6 opacity and ignore clicks; an enabled
// row under the pointer lights up in the engine's main colour. The row is the
// platform's pop-up menu row, with the engine's check mark.

#include "platform/ui/PopMenuRows.h"

class VEBasePopMenuCell : public ui::PopMenuRow {
    Q_OBJECT
public:
    explicit VEBasePopMenuCell(QWidget* parent = nullptr);
    static VEBasePopMenuCell* cell() { return new VEBasePopMenuCell; }

    // A click as the menu delivers it; a disabled row ignores it.
    void performClick() { toggleAction(); }
};
