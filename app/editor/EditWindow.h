#pragma once
// The editor's window: at most one is the current editor window. It is the
// shell's editor window too, so the start window, Open Recent, File > Open
// and packages from the command line all open into it; what the shell asks
// of it (its project, closing) goes to its controller.

#include "shell/ActionRouter.h"
#include "shell/EditorLink.h"

class EditViewController;

class EditWindow : public EditorWindow, public ActionResponder {
    Q_OBJECT
public:
    explicit EditWindow(EditViewController* controller, QWidget* parent = nullptr);
    ~EditWindow() override;

    // The open editor window, or none.
    static EditWindow* currentEditWindow();
    EditViewController* controller() const { return controller_; }

    std::shared_ptr<VEProject> project() const override;
    void setProject(const std::shared_ptr<VEProject>& project) override;
    // The close button and the shell's requests run the controller's flow.
    void closeWindowWithComplention(std::function<void(bool closed)> completion) override;
    // Lets go of the current-window slot and closes without asking (the controller's teardown).
    void closeWindow();

    // The menu commands go to the controller, which answers none while an export runs.
    bool respondsToAction(const QString& action) const override;
    void performAction(const QString& action, const QVariant& sender) override;

private:
    EditViewController* controller_;
};
