/*
 * Carries out what closing a project calls for: store work goes to the shared
 * EditorProjectManager, the default folder is kept in GeneralSettings, and questions and failures
 * are shown as dialogs on the given window. The dialogs are opened with open(), so those methods
 * return at once and an answer comes later through the reply callback. A caller has to continue
 * its closing from that callback, not from the line after the call.
 */
#include "editor/EditorStoreCloseServices.h"

#include "Core/Project/VEProject.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void EditorStoreCloseServices::deleteProject(const std::shared_ptr<VEProject>& project)
{
    EditorProjectManager::manager().deleteProject(project);
}

// Differs from savePackage() in two ways: it first removes unused third-party items from the
// project, and it passes true to the store. The result is the store's own; a null project gives
// false.
bool EditorStoreCloseServices::packProject(const std::shared_ptr<VEProject>& project)
{
    // The clean-up calls below dereference the project, so a null one has to be turned away first.
    if (!project)
        return false;
    // Stickers, downloads and sounds no clip or media item uses stay out of the package.
    ProjectEditorState::removeUnUsedThirdSources(*project);
    ProjectEditorState::removeUnsUsedThirdSoundSources(*project);
    // The store writes the project and its editor files before it packs them.
    return EditorProjectManager::manager().zip_SaveProject(project, true);
}

// Leaves the project's unused items in place and passes false to the store, so it can be called
// without changing what the project refers to.
bool EditorStoreCloseServices::savePackage(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return false;
    // The store writes the project and its editor files before it packs them.
    return EditorProjectManager::manager().zip_SaveProject(project, false);
}

void EditorStoreCloseServices::dropWorkingFolder(const std::shared_ptr<VEProject>& project)
{
    EditorProjectManager::manager().zip_UnSavedProject(project);
}

void EditorStoreCloseServices::dropTemporaryCopy(const std::shared_ptr<VEProject>& project)
{
    EditorProjectManager::manager().unSave_tempProject(project);
}

// Replies from the box's finished signal, after the user has answered.
void EditorStoreCloseServices::askSaveOrDiscard(QWidget* window, std::function<void(Answer)> reply)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QString(),
                                uikit::localizedString(QStringLiteral(
                                    "Your project has been modified, do you want to save the changes? If you do "
                                    "not save it, all changes will be lost.")),
                                QMessageBox::NoButton, window);
    // The box is on the heap because it outlives this method; it deletes itself once closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // One role for all three keeps them in the order given, whatever the desktop's button order.
    QPushButton* save = box->addButton(uikit::localizedString(QStringLiteral("Save")), QMessageBox::ActionRole);
    QPushButton* cancel =
        box->addButton(uikit::localizedString(QStringLiteral(" Cancel ")), QMessageBox::ActionRole);
    QPushButton* discard =
        box->addButton(uikit::localizedString(QStringLiteral("Don't Save")), QMessageBox::ActionRole);
    box->setDefaultButton(save);
    // Qt picks an Escape button by role, and no button here has the reject role. Naming one makes
    // Escape and the window's close button count as Cancel.
    box->setEscapeButton(cancel);
    // Anything but Save or Don't Save is answered as Cancel, so an unclear ending never discards
    // changes.
    QObject::connect(box, &QMessageBox::finished, box, [box, save, discard, reply] {
        QAbstractButton* clicked = box->clickedButton();
        reply(clicked == save ? Answer::Save : clicked == discard ? Answer::DontSave : Answer::Cancel);
    });
    box->open();
}

// Replies with the chosen path, or with nullopt when the panel is cancelled.
void EditorStoreCloseServices::askSavePath(QWidget* window, const QString& folder, const QString& name,
                                           std::function<void(std::optional<QString>)> reply)
{
    auto* panel = new QFileDialog(window, uikit::localizedString(QStringLiteral("Save as")), folder);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setNameFilter(QStringLiteral("*.") + EditorProjectManager::kPackageExtension);
    // Completes a name typed without an extension: "Trip" comes back as "Trip." plus the package
    // extension.
    panel->setDefaultSuffix(EditorProjectManager::kPackageExtension);
    panel->selectFile(name);
    // finished comes for a cancel as well as for a choice, so the caller gets a reply either way.
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, reply](int result) {
        // The name preselected above can be in this list after a cancel too, so the dialog's
        // result has to be checked along with it.
        const QStringList chosen = panel->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            reply(chosen.first());
        else
            reply(std::nullopt);
    });
    panel->open();
}

void EditorStoreCloseServices::reportSaveFailure(QWidget* window)
{
    // The reason, when the package is what could not be written (a full disk).
    const QString reason = EditorProjectManager::manager().lastSaveFailureReason();
    QString text = uikit::localizedString(QStringLiteral("The project could not be saved."));
    // The store's reason goes on a second line; without one the general sentence stands alone.
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    auto* box = new QMessageBox(QMessageBox::Warning, uikit::localizedString(QStringLiteral("Save")), text,
                                QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// The store is told of the folder before reportSaveFailure() reads its last failure reason; in the
// other order the message would be put together without it.
void EditorStoreCloseServices::reportRewriteFailure(QWidget* window, const QString& workingFolder)
{
    EditorProjectManager::manager().noteWorkingFolderFailure(workingFolder);
    reportSaveFailure(window);
}

QString EditorStoreCloseServices::defaultProjectPath() const
{
    return GeneralSettings::defaults().defaultProjectPath();
}

void EditorStoreCloseServices::setDefaultProjectPath(const QString& folder)
{
    GeneralSettings::defaults().setDefaultProjectPath(folder);
}
