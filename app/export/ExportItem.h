#pragma once
// One export of a project: the project copy to render, the chosen parameter
// set and the engine's export for that copy. Status 0 new, 2 exporting,
// 3 finished, 4 failed or cancelled; written on the main thread only.

#include <QString>

#include <memory>

class EditorExportParams;
class VEProject;
class VevuVideoExport;

class ExportItem {
public:
    enum Status : qint32 { New = 0, Exporting = 2, Finished = 3, Failed = 4 };

    explicit ExportItem(std::shared_ptr<VEProject> project);
    ~ExportItem();

    float remainingTime = 0;
    float progress = 0;
    qint32 status = New;
    // Why the export failed, in words for the user; empty otherwise.
    QString failureMessage;
    // The file the export writes: a free name in the export folder, chosen
    // as it begins (the settings keep the name the user gave); empty before.
    QString exportPath;

    std::shared_ptr<VEProject> project() const { return m_project; }
    // Made for the project on first read; empty without a project.
    std::shared_ptr<VevuVideoExport> videoExport();
    std::shared_ptr<EditorExportParams> outputParams() const { return m_outputParams; }
    void setOutputParams(std::shared_ptr<EditorExportParams> value) { m_outputParams = std::move(value); }

private:
    std::shared_ptr<VEProject> m_project;
    std::shared_ptr<VevuVideoExport> m_videoExport;
    std::shared_ptr<EditorExportParams> m_outputParams;
};
