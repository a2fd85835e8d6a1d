#pragma once
// What the editor's save-or-discard flow asks of the outside: the project
// store's calls and the questions put to the user. The editor holds one; the
// application's is EditorStoreCloseServices, tests give their own.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class VEProject;

class EditCloseServices {
public:
    // The answers of the save question, in the order of its buttons.
    enum class Answer { Save, Cancel, DontSave };

    virtual ~EditCloseServices() = default;

    // Removes the working folder and the index record of a project never saved.
    virtual void deleteProject(const std::shared_ptr<VEProject>& project) = 0;
    // Writes the editor's files of the working folder, packs it into the
    // package `zipPath` names and removes the folder; false when nothing was packed.
    virtual bool packProject(const std::shared_ptr<VEProject>& project) = 0;
    // Packs the working folder into the package `zipPath` names (or the default place) and keeps
    // the folder, for a save while the editor stays open; false when nothing was packed.
    virtual bool savePackage(const std::shared_ptr<VEProject>& /*project*/) { return false; }
    // Removes the working folder of a saved project; its package stays.
    virtual void dropWorkingFolder(const std::shared_ptr<VEProject>& project) = 0;
    // Removes the temporary package copy the project may have.
    virtual void dropTemporaryCopy(const std::shared_ptr<VEProject>& project) = 0;

    // Asks whether to save the modified project; `reply` runs once with the answer.
    virtual void askSaveOrDiscard(QWidget* window, std::function<void(Answer)> reply) = 0;
    // Asks where to save a ".tvpj" package, starting in `folder` with `name`;
    // `reply` gets the chosen path, or nothing when the user cancels.
    virtual void askSavePath(QWidget* window, const QString& folder, const QString& name,
                             std::function<void(std::optional<QString>)> reply) = 0;
    // Tells the user the project could not be saved.
    virtual void reportSaveFailure(QWidget* window) = 0;
    // The same for the rewrite of the working folder that follows an edit.
    virtual void reportRewriteFailure(QWidget* window, const QString& /*workingFolder*/) { reportSaveFailure(window); }

    // The folder the save panel starts in, and its new value after a save-as.
    virtual QString defaultProjectPath() const = 0;
    virtual void setDefaultProjectPath(const QString& folder) = 0;
};
