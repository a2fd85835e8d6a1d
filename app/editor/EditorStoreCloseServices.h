#pragma once
// The editor's close services of the application: the project store, the
// settings' project folder and window-modal dialogs on the editor window.

#include "editor/EditCloseServices.h"

class EditorStoreCloseServices : public EditCloseServices {
public:
    void deleteProject(const std::shared_ptr<VEProject>& project) override;
    bool packProject(const std::shared_ptr<VEProject>& project) override;
    bool savePackage(const std::shared_ptr<VEProject>& project) override;
    void dropWorkingFolder(const std::shared_ptr<VEProject>& project) override;
    void dropTemporaryCopy(const std::shared_ptr<VEProject>& project) override;
    void askSaveOrDiscard(QWidget* window, std::function<void(Answer)> reply) override;
    void askSavePath(QWidget* window, const QString& folder, const QString& name,
                     std::function<void(std::optional<QString>)> reply) override;
    void reportSaveFailure(QWidget* window) override;
    void reportRewriteFailure(QWidget* window, const QString& workingFolder) override;
    QString defaultProjectPath() const override;
    void setDefaultProjectPath(const QString& folder) override;
};
