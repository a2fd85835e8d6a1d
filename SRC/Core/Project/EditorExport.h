#pragma once
// The slot for the host's export settings of a project. The engine makes one
// for every new project and hands it around, but never reads or saves it; the
// application's export settings derive from this class.

class EditorExport {
public:
    EditorExport() = default;
    virtual ~EditorExport() = default;
};
