/*
 * Tracks the one open editor and replaces it on request. editComplention closes the current
 * editor, creates the next from the factory, or a placeholder without one, on a later turn of the
 * event loop, and reports it a turn after that. The open editor is held in a QPointer, so it reads
 * null once the window is deleted.
 */
#include "shell/EditorLink.h"

#include "Core/Project/VEProject.h"
#include "shell/ShellServices.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPointer<EditorWindow>& openEditor()
{
    static QPointer<EditorWindow> editor;
    return editor;
}

EditorLink::Factory& factory()
{
    static EditorLink::Factory made;
    return made;
}

// The stand-in editor: a window that shows which project it holds.
class PlaceholderEditor : public EditorWindow {
public:
    PlaceholderEditor() : label_(new QLabel(this))
    {
        auto* layout = new QVBoxLayout(this);
        label_->setAlignment(Qt::AlignCenter);
        label_->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
        layout->addWidget(label_);
        setStyleSheet(QStringLiteral("background: #181719;"));
        resize(1100, 700);
    }
    void setProject(const std::shared_ptr<VEProject>& project) override
    {
        EditorWindow::setProject(project);
        label_->setText(project ? project->projectName() : QString());
        setTitleString(project ? project->projectName() : QString());
    }

private:
    QLabel* label_;
};
} // namespace

EditorWindow::EditorWindow(QWidget* parent) : VEBaseWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The editor decides the quit request while it is open.
    TLMediaModel::model().setTerminateReply(0);
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::setProject(const std::shared_ptr<VEProject>& project)
{
    project_ = project;
}

void EditorWindow::closeWindowWithComplention(std::function<void(bool)> completion)
{
    closeEditor();
    if (completion)
        completion(true);
}

void EditorWindow::closeEditor()
{
    // A second call would otherwise schedule the close handle twice.
    if (closing_)
        return;
    closing_ = true;
    // An editor that is no longer the registered one must not unregister its successor.
    if (openEditor() == this)
        openEditor() = nullptr;
    hide();
    // Copied because the queued call can run after deleteLater has destroyed the editor and its
    // member.
    auto handle = closeHandle_;
    deleteLater();
    if (handle)
        QTimer::singleShot(0, handle);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window itself; closeEditor hides and deletes
    // it, so the close handle runs on this route too.
    event->ignore();
    closeWindowWithComplention(nullptr);
}

void EditorLink::editComplention(std::function<void(EditorWindow*)> completion)
{
    auto openNew = [completion] {
        QTimer::singleShot(0, [completion] {
            EditorWindow* editor = factory() ? factory()() : new PlaceholderEditor;
            openEditor() = editor;
            editor->show();
            // The editor is the timer's context: if it is destroyed first, completion is not
            // called.
            QTimer::singleShot(0, editor, [editor, completion] {
                if (completion)
                    completion(editor);
            });
        });
    };
    if (EditorWindow* current = openEditor()) {
        // A close flow that reports false keeps the current editor, and no new one is made.
        current->closeWindowWithComplention([openNew](bool closed) {
            if (closed)
                openNew();
        });
        return;
    }
    openNew();
}

EditorWindow* EditorLink::currentEditViewController()
{
    return openEditor();
}

void EditorLink::setFactory(Factory made)
{
    factory() = std::move(made);
}
