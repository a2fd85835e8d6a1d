#pragma once
// An editor window the start window can open, kept for the shell's tests of
// the editor link (`EditorLink::setFactory(&EngineEditorWindow::make)`): the
// engine's own editor (its preview with the player, the edit strip and the
// timeline) in the engine's window with its drawn title bar, on the project
// it is given. Closing it
// runs the save-or-discard flow: an untouched saved project closes without a
// question and without a write, an empty project never saved is dropped, and
// a changed one asks whether to save; a failed save keeps the editor open.

#include "shell/EditorLink.h"

#include <functional>

class VEEditViewController;

class EngineEditorWindow : public EditorWindow {
    Q_OBJECT
public:
    // The answers of the save question, in the order of its buttons.
    enum SaveAnswer { kSave = 0, kCancel = 1, kDontSave = 2 };
    using SaveQuestion = std::function<void(QWidget* window, std::function<void(int answer)> reply)>;

    explicit EngineEditorWindow(QWidget* parent = nullptr);
    ~EngineEditorWindow() override;

    // The factory the shell's editor link calls.
    static EditorWindow* make();
    // Replaces the question (tests answer it themselves); none restores the dialog.
    static void setSaveQuestion(SaveQuestion question);

    VEEditViewController* editViewController() const { return m_controller; }
    void setProject(const std::shared_ptr<VEProject>& project) override;
    void closeWindowWithComplention(std::function<void(bool closed)> completion) override;

    // Whether the working folder's "data.plist" differs from the text kept when the package was opened or saved.
    static bool isProjectModified(const std::shared_ptr<VEProject>& project);

private:
    void finishClose(const std::function<void(bool)>& completion);
    // Lets go of the project in the editor (it writes nothing further).
    void releaseProject();

    VEEditViewController* m_controller = nullptr;
    bool m_asking = false;
};
