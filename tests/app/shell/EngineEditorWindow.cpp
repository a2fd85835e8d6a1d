/*
 * Hosts an edit controller in a window and decides what becomes of the project when that window
 * closes. A project set on the window is passed on to the controller; a close request first writes
 * pending edits to the working folder, then handles the project as absent, empty and never saved,
 * unchanged, or changed. Only a changed project raises the question, whose reply may arrive at
 * once or later, and m_asking holds off further requests until then. Before a working folder is
 * packed or removed, the controller must have let go of the project.
 */
#include "EngineEditorWindow.h"
#include "uikit/Localized.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEEditPreviewView.h"
#include "Core/Player/VEEditViewController.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The English text is the lookup key and also the fallback when there is no translation, so the
// spaces in " Cancel " belong to the key.
QString lt(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

// One question is shared by all windows and created on first use. The reference lets the setter
// replace it; an empty function means the dialog is used.
EngineEditorWindow::SaveQuestion& saveQuestion()
{
    static EngineEditorWindow::SaveQuestion question;
    return question;
}

// Returns as soon as the box is open; the reply is called later, when the box finishes.
void askWithDialog(QWidget* window, std::function<void(int)> reply)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QString(),
                                lt("Your project has been modified, do you want to save the changes? If you do not "
                                   "save it, all changes will be lost."),
                                QMessageBox::NoButton, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* save = box->addButton(lt("Save"), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(lt(" Cancel "), QMessageBox::RejectRole);
    QPushButton* discard = box->addButton(lt("Don't Save"), QMessageBox::DestructiveRole);
    box->setDefaultButton(save);
    // The clicked button is compared by pointer, and everything other than Save and Don't Save,
    // including no button at all, is answered as cancel. With the box as context, the connection
    // ends when the box is deleted.
    QObject::connect(box, &QMessageBox::finished, box, [box, save, cancel, discard, reply] {
        QAbstractButton* clicked = box->clickedButton();
        if (clicked == save)
            reply(EngineEditorWindow::kSave);
        else if (clicked == discard)
            reply(EngineEditorWindow::kDontSave);
        else
            reply(EngineEditorWindow::kCancel);
        Q_UNUSED(cancel);
    });
    box->open();
}

// An unreadable file gives a null string, which QString compares as equal to an empty one.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
} // namespace

EngineEditorWindow::EngineEditorWindow(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(QStringLiteral("EngineEditorWindow"));
    setBackgroundColor(VEColorConfig::config().mainBackgroundColor());
    setTitleBackgroundColor(VEColorConfig::config().backgroundColor1());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is the controller's parent, so Qt deletes it and the destructor has nothing to
    // do.
    m_controller = new VEEditViewController(this);
    layout->addWidget(m_controller);
    setViewController(m_controller);
    resize(1280, 820);
}

EngineEditorWindow::~EngineEditorWindow() = default;

EditorWindow* EngineEditorWindow::make()
{
    return new EngineEditorWindow;
}

void EngineEditorWindow::setSaveQuestion(SaveQuestion question)
{
    saveQuestion() = std::move(question);
}

void EngineEditorWindow::setProject(const std::shared_ptr<VEProject>& project)
{
    EditorWindow::setProject(project);
    m_controller->setProject(project);
    // The name in the editor state comes first, then the project's own name; without a project the
    // title is empty.
    const QString name = project ? ProjectEditorState::of(*project).zip_projectName : QString();
    setTitleString(name.isEmpty() && project ? project->projectName() : name);
}

// A project with no saved mark, no package path or no package on disk counts as modified, whatever
// its contents. The comparison reads the file on disk, so pending edits must be written out before
// the call.
bool EngineEditorWindow::isProjectModified(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return false;
    const ProjectEditorState& state = ProjectEditorState::of(*project);
    if (state.didSaved.isEmpty() || state.zipPath.isEmpty() || !QFile::exists(state.zipPath))
        return true;
    // Despite the field's name, the whole text of the file is compared, not a digest.
    return readText(QDir(project->projectPath()).filePath(QStringLiteral("data.plist"))) !=
           state.editor_DataPlist_MD5String;
}

// The local pointer keeps the project alive while the controller drops it. The manager's current
// project is cleared only if it is this one, so another open project stays current. Closing routes
// may run this twice, here and through finishClose.
void EngineEditorWindow::releaseProject()
{
    std::shared_ptr<VEProject> project = this->project();
    m_controller->setProject(nullptr);
    if (project && VEProjectManager::defaultManager()->currentProject() == project)
        VEProjectManager::defaultManager()->setCurrentProject(nullptr);
}

void EngineEditorWindow::finishClose(const std::function<void(bool)>& completion)
{
    releaseProject();
    closeEditor();
    if (completion)
        completion(true);
}

void EngineEditorWindow::closeWindowWithComplention(std::function<void(bool)> completion)
{
    std::shared_ptr<VEProject> project = this->project();
    if (!project) {
        finishClose(completion);
        return;
    }
    // A further close request while the question is open is ignored; the answer goes to the first
    // request's completion.
    if (m_asking)
        return;
    m_controller->previewView()->pause();
    // Every edit is in the working folder before anything is compared or packed.
    m_controller->saveIfChanged();
    project->flushScheduledSaves();
    EditorProjectManager& store = EditorProjectManager::manager();
    ProjectEditorState& state = ProjectEditorState::of(*project);

    // An empty project that was never saved leaves nothing behind.
    if (project->assetClips().empty() && project->annotations().empty() && project->filterSources().empty() &&
        state.didSaved.isEmpty()) {
        // Released first, so the editor no longer holds the project when its folder is deleted.
        releaseProject();
        store.deleteProject(project);
        finishClose(completion);
        return;
    }
    // An untouched saved project: its package stands as it is; only the working folder goes.
    if (!isProjectModified(project)) {
        releaseProject();
        store.zip_UnSavedProject(project);
        finishClose(completion);
        return;
    }

    // Set before asking, because a replaced question may reply immediately; set afterwards, it
    // would stay true and block each later close.
    m_asking = true;
    QPointer<EngineEditorWindow> self(this);
    // The reply can outlive this call, so it holds the project by shared pointer and the window by
    // QPointer. If the window has gone by then, it does nothing.
    auto reply = [self, project, completion](int answer) {
        if (!self)
            return;
        self->m_asking = false;
        EditorProjectManager& store = EditorProjectManager::manager();
        ProjectEditorState& state = ProjectEditorState::of(*project);
        switch (answer) {
        case kDontSave:
            self->releaseProject();
            if (!state.didSaved.isEmpty())
                store.zip_UnSavedProject(project);
            else
                store.deleteProject(project);
            self->finishClose(completion);
            return;
        case kSave: {
            if (state.zip_projectName.isEmpty())
                state.zip_projectName = project->projectName();
            // The mark is set before packing and put back on failure: a project never saved goes
            // from empty to "YES" and back to empty, so the next close treats it as unsaved again.
            const QString previous = state.didSaved;
            state.didSaved = QStringLiteral("YES");
            // The editor lets go first, so nothing writes into the folder once it is packed.
            self->releaseProject();
            if (!store.zip_SaveProject(project)) {
                // Nothing was packed: the editor stays open with the project as it is.
                state.didSaved = previous;
                // The controller was detached before packing, so it needs the project back to stay
                // usable.
                self->m_controller->setProject(project);
                QMessageBox* box = uikit::warningBox(lt("Save"), lt("The project could not be saved."), self);
                box->setWindowModality(Qt::WindowModal);
                box->open();
                if (completion)
                    completion(false);
                return;
            }
            self->finishClose(completion);
            return;
        }
        // Cancel and unknown answers change nothing; m_asking is already cleared, so the window
        // can be closed again.
        default:
            if (completion)
                completion(false);
            return;
        }
    };
    if (saveQuestion())
        saveQuestion()(this, reply);
    else
        askWithDialog(this, reply);
}
