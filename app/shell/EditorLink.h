#pragma once
// What the shell uses of the editor window: asking for an editor (the open
// one goes through its close flow first), the open one, its project and its
// close callback. The application installs the engine editor's factory;
// without one a plain window that shows the project's name stands in. Every
// editor is an engine window with its drawn title bar.

#include "Core/Player/VEBaseWindow.h"

#include <QPointer>

#include <functional>
#include <memory>

class VEProject;

class EditorWindow : public VEBaseWindow {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;
    virtual std::shared_ptr<VEProject> project() const { return project_; }
    virtual void setProject(const std::shared_ptr<VEProject>& project);
    void setCloseHandle(std::function<void()> handle) { closeHandle_ = std::move(handle); }
    // Asks the editor to close (its save prompt first); the completion learns whether it closed.
    virtual void closeWindowWithComplention(std::function<void(bool closed)> completion);
    // Tears the editor down; the close callback runs after the window is gone.
    void closeEditor();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::shared_ptr<VEProject> project_;
    std::function<void()> closeHandle_;
    bool closing_ = false;
};

class EditorLink {
public:
    using Factory = std::function<EditorWindow*()>;
    // Closes the open editor through its close flow and, when it closed, makes a
    // new one visible and hands it to the completion on the main queue.
    static void editComplention(std::function<void(EditorWindow* editor)> completion);
    static EditorWindow* currentEditViewController();
    static void setFactory(Factory factory);
};
