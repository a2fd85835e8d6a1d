#pragma once
// What the editor's features share: the project bound to the window, the
// window, the player (the viewer pane), the playhead, the selection, and the
// dimming cover a sheet puts over the window. The controller that ties the
// features (EditViewController) keeps them all; a feature reads them here
// and asks the controller for what another feature does.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class EditViewController;
class EditViewerPane;
class EditWindow;
class VEProject;
class VESource;

class EditContext {
public:
    explicit EditContext(EditViewController& editor) : editor_(editor) {}

    EditViewController& editor() const { return editor_; }
    const std::shared_ptr<VEProject>& project() const;
    EditWindow* window() const;
    EditViewerPane* player() const;
    double playhead() const;
    const std::vector<std::shared_ptr<VESource>>& selection() const;
    std::shared_ptr<VESource> currentSource() const;
    // The dimming cover over the window while the export or a notice is up (none otherwise).
    QPointer<QWidget>& cover() const;
    // The text the editor's toast showed last (an add's or an import's refusal).
    QString& lastToast() const;
    // The editor has been torn down: nothing of a feature's late work may touch it.
    bool isClosed() const;

private:
    EditViewController& editor_;
};
