#pragma once
// The editor's export: the export dialog over a dimming cover, the export of
// a copy of the project with the chosen preset, its progress window, and
// what follows the end (usage events, the file shown in the file manager,
// the project marked as exported). A failed export says why and gives the
// editor back, like a cancel.

#include "editor/EditContext.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class EditorExportParams;
class ExportConfigWindow;
class ExportProgressWindow;

class EditExportController : public QObject {
public:
    explicit EditExportController(const EditContext& context) : context_(context) {}

    // Opens the export dialog over a dimming cover (nothing when the project
    // has nothing to export).
    void showExportWindow();
    // Exports a copy of the project with the preset; `completion` gets true
    // after the file is written, false after a cancel or a failure.
    void beginExportWithParams(const std::shared_ptr<EditorExportParams>& params, bool isTest,
                               std::function<void(bool)> completion);
    void addWindowCoverView();
    void removeExportCoverView();
    // The editing-time bucket of the first export's usage event ("" for none).
    static QString validTrackDurationWithTime(double seconds);
    // Runs the next export of the test queue.
    void testExport();
    bool isExporting() const { return isExporting_; }
    ExportConfigWindow* exportWindow() const;
    ExportProgressWindow* exportProgressWindow() const;

private:
    void endExport(bool closeButtonEnabled);

    EditContext context_;
    QPointer<ExportConfigWindow> exportWindow_;
    QPointer<ExportProgressWindow> progressWindow_;
    std::vector<std::shared_ptr<EditorExportParams>> testExportArrM_;
    bool isExporting_ = false;
};
