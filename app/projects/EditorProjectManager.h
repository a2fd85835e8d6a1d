#pragma once
// The project store: where a project lives on disk and the list of saved
// projects.
//
// An open project lives in a working folder under the application-support
// folder ("tempProject/<project id>"); a saved project is a ".tvpj" package
// anywhere on disk. The saved-project index and the recent list are kept in
// the user defaults ("N_Version_ProjectsInfo", "temp_ProjectsInfo"); every
// change the projects browser must show is announced as
// "Tavlo_ZipModels_UpdateNoti".
//
// Packages are written beside their place and renamed over it, so a failed
// save keeps the old package, the lists and the working folder. Creating,
// registering and crash recovery take free names and ids and never touch
// another project's package, record, working folder or thumbnail.
//
// Main thread only; every operation is synchronous except the thumbnail of
// a save, which may follow on the main queue, and `recoverUnSavedProjects`,
// which opens and packs on a worker of its own. A save's packing, and an
// open's unpacking and reading of the project, run on another thread while
// the main loop goes on (painting, timers, posted blocks; the user's input
// waits for them).
#include "projects/ProjectEditorState.h"
#include "projects/ProjectInfo_ZipModel.h"

#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VEProject;

namespace foundation {
class DispatchQueue;
class UserDefaults;
}

// An error of the store: the word callers compare is `description`.
struct ProjectStoreError {
    QString domain;
    int code = 0;
    QString description;
};

using ProjectInfoList = std::vector<ProjectInfoRecord>;

class EditorProjectManager {
public:
    static inline const QString kUpdateNotification = QStringLiteral("Tavlo_ZipModels_UpdateNoti");
    static inline const QString kExistsError = QStringLiteral("ExitSameFileType");
    static inline const QString kUnsupportedNameError = QStringLiteral("ContainUnsupportStringType");
    static inline const QString kPackageExtension = QStringLiteral("tvpj");

    // The store of the process, set up on first use in the application's
    // support folder and the standard user defaults.
    static EditorProjectManager& manager();

    // A store over its own support folder and defaults; `setup` starts it.
    EditorProjectManager(QString supportFolder, foundation::UserDefaults& defaults);
    EditorProjectManager(const EditorProjectManager&) = delete;
    EditorProjectManager& operator=(const EditorProjectManager&) = delete;

    // Makes the folders, loads both lists and removes the hidden temporaries
    // that interrupted saves left beside the packages it knows.
    void setup();
    // Packs what a crash left behind in working folders, each into the
    // package the index names for its id (else a free name in the project
    // folder), and keeps one index record per id. `loadUnSavedProject` does
    // it at once; `recoverUnSavedProjects` opens the folders and packs them
    // on a worker and reports the count once they are open and each folder
    // done (main queue), then the end, which comes also when there is
    // nothing to recover; the main thread only names and records them.
    void loadUnSavedProject();
    void recoverUnSavedProjects(std::function<void(int done, int total)> progress, std::function<void()> finished);

    // Why the last package open or registration failed, for its message;
    // empty when the package was only unreadable.
    QString lastOpenFailureReason() const { return m_lastOpenFailureReason; }
    // Why the last save could not be written (a full disk, a folder that
    // takes no file): the working folder's files, else its package; for its
    // message. Empty after a save that worked or failed before it wrote.
    QString lastSaveFailureReason() const { return m_lastSaveFailureReason; }
    // The rewrite of a project's working folder after an edit failed: the
    // reason is the one a save meeting it gives.
    void noteWorkingFolderFailure(const QString& workingFolder);

    // Writes both lists to the user defaults.
    void save();

    // True when the name can name a package and reach a path: not empty, not
    // "." or "..", no leading dot, no "/", ":" or NUL.
    static bool isValidProjectName(const QString& name);

    // A name no index record uses (with the flag, no package of that name in
    // the project folder either, and a number always added); empty for a
    // base name that cannot be a name.
    QString validProjectNameWithOriginalName(const QString& name, bool needAppend) const;
    // A new id that neither an index record nor a working folder uses: the
    // candidate, or the next free number after it.
    QString validProjectID() const;
    QString validProjectIDFrom(const QString& candidate) const;
    static QString randomProjectID();

    std::shared_ptr<VEProject> zip_CreateProjectWithName(const QString& name);
    std::shared_ptr<VEProject> projectWithZipFilePath(const QString& path);
    bool zip_SaveProject(const std::shared_ptr<VEProject>& project, bool removeTempData);
    bool zip_SaveProject(const std::shared_ptr<VEProject>& project) { return zip_SaveProject(project, true); }
    void zip_UnSavedProject(const std::shared_ptr<VEProject>& project);
    void deleteProject(const std::shared_ptr<VEProject>& project);
    // False when the file is no package with a project in it.
    bool addProjectInfo_zipModelWithFilePath(const QString& path);
    std::optional<ProjectStoreError> renameProjectInfo_ZipModel(const ProjectInfoRecord& record,
                                                                const QString& newName);
    // Deleted packages go to the trash.
    void deleteProjectInfo_ZipModel(const ProjectInfoRecord& record);
    void deleteAllProjectInfo_ZipModel();
    QImage projectThumbImageWithID(const QString& projectID) const;
    // The same read from a given thumbnail folder; touches no state of the store, so any thread may call it.
    static QImage thumbImageInFolder(const QString& folder, const QString& projectID);
    bool saveAsProject(const std::shared_ptr<VEProject>& project, const QString& path);
    void save_tempProject(const std::shared_ptr<VEProject>& project);
    void unSave_tempProject(const std::shared_ptr<VEProject>& project);

    bool zipFile(const QString& folder, const QString& path, const QString& password);
    bool unzipFileWithPath(const QString& path, const QString& target, const QString& password);

    ProjectInfoList& N_Version_ProjectsInfo() { return m_index; }
    ProjectInfoList& temp_ProjectsInfo() { return m_recent; }
    QString projectDirectory() const { return m_projectDirectory; }
    void setProjectDirectory(const QString& value) { m_projectDirectory = value; }
    QString projectThumbImgPath() const { return m_projectThumbImgPath; }
    void setProjectThumbImgPath(const QString& value) { m_projectThumbImgPath = value; }

    // Where new packages go: the settings' project folder + name + ".tvpj".
    static QString defaultPackagePath(const QString& name);
    // The private folder of temporary package copies.
    QString temporaryCopyFolder() const;

private:
    struct Recovery {
        QString folder;
        QString packagePath;
        std::shared_ptr<VEProject> project;
        // The project's package of before, when the project comes back under
        // the name it was given since: removed once the index names the new one.
        QString replaces;
        // The editor's files of the folder, written with its name and package.
        bool written = true;
    };
    // The projects of the working folders in `projectDirectory`, each with
    // its folder and the editor's files; reads only the folders, so a
    // worker may open them.
    struct LeftProject {
        QFileInfo item;
        std::shared_ptr<VEProject> project;
        ProjectEditorState::ReadInfo editorInfo;
    };
    using LeftProjects = std::vector<LeftProject>;
    static LeftProjects openLeftProjects(const QString& projectDirectory);
    // Settles the name and package of one opened folder; `reserved` holds the
    // packages of the folders settled before it in the same recovery.
    Recovery planRecovery(LeftProject& left, QStringList& reserved);
    // Settles the opened folders one main-queue block each, then packs them.
    struct RecoveryPlan;
    void planRecoveries(const std::shared_ptr<foundation::DispatchQueue>& queue,
                        const std::shared_ptr<RecoveryPlan>& plan,
                        const std::function<void(int done, int total)>& progress, const std::function<void()>& finished);
    // Packs the jobs one after another on `queue`, each finished on the main queue.
    void packRecoveries(const std::shared_ptr<foundation::DispatchQueue>& queue,
                        const std::shared_ptr<std::vector<Recovery>>& jobs,
                        const std::function<void(int done, int total)>& progress, const std::function<void()>& finished);
    static bool packRecovery(const Recovery& job);
    // The index's record of a packed job; the caller empties its project.
    void finishRecovery(const Recovery& job, bool packed);
    void removeStaleTemporaries() const;
    // Unpacks into a new scratch folder; empty, with the reason noted, on failure.
    QString unpackToScratch(const QString& packagePath);

    QString workingFolderForID(const QString& projectID) const;
    // A new folder of the store's own for unpacking.
    QString makeScratchFolder() const;
    bool isIDTakenElsewhere(const QString& projectID, const QString& zipPath) const;
    void removeFromLists(const ProjectInfoRecord& record);
    void postUpdate() const;
    // Clips whose files lie in `from` are pointed at the same place in `to`.
    static void repointClips(VEProject& project, const QString& from, const QString& to);

    QString m_supportFolder;
    foundation::UserDefaults& m_defaults;
    ProjectInfoList m_index;
    ProjectInfoList m_recent;
    QString m_projectDirectory;
    QString m_projectThumbImgPath;
    QString m_lastOpenFailureReason;
    QString m_lastSaveFailureReason;
    // Working folders of closing saves whose cover is still to come: the
    // cover re-creates the folder, which goes again when it has come (held
    // by the covers' callbacks too, which may come after this store).
    std::shared_ptr<QSet<QString>> m_foldersAwaitingCover = std::make_shared<QSet<QString>>();
};
