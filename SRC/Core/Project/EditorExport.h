#pragma once
// The slot for the host's export settings of a project: the export folder
// and the output name without extension. The engine makes one for every new
// project and hands it around, but never reads or saves it; the
// application's export settings derive from this class.

#include <QString>

class EditorExport {
public:
    EditorExport() = default;
    virtual ~EditorExport() = default;

    QString exportFilePath;
    QString exportFileName;
};
