#pragma once
// The application's palette: one process-wide object that answers a colour
// for each of a fixed set of names, the editor's dark theme (ui::EditorPalette).

#include "platform/ui/EditorPalette.h"

class SystemColorManager : public ui::EditorPalette {
public:
    static SystemColorManager& systemColorManager();

private:
    SystemColorManager() = default;
};
