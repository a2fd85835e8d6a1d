#pragma once
// The engine's holder of the project being edited, and the keeper of a
// library of project folders: one folder per project, named after it, in the
// folder "video" of the user's Library folder.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VEProject;

class VEProjectManager {
public:
    // The singleton; its first use creates the library folder.
    static std::shared_ptr<VEProjectManager> defaultManager();

    QString projectDirectory() const { return m_projectDirectory; }
    // Library entries (folders holding "data.plist" or "VAProject.plist"), newest first.
    QStringList projectPaths() const;
    QStringList timeOrderProjects() const;
    // The library's projects, opened without media facts on first read.
    const std::vector<std::shared_ptr<VEProject>>& projectInfos();
    const std::vector<std::shared_ptr<VEProject>>& resetProjectInfos();
    std::shared_ptr<VEProject> recentChangesProject();
    std::shared_ptr<VEProject> fetchRecentChangesProject(bool isFetchData);

    // A new project in a folder of that name ("_2", "_3" ... when taken); none
    // for a name that cannot be a folder name.
    std::shared_ptr<VEProject> createProjectWithName(const QString& name);
    void addProject(const std::shared_ptr<VEProject>& project);
    bool deleteProjectWithName(const QString& name);
    bool deleteProjectWithPath(const QString& path);
    // Copies the folder of that name to "_copy", "_copy2" ...
    bool copyProjectWithName(const QString& name);
    bool copyProjectWithPath(const QString& path);
    static bool copyProjectPath(const QString& sourcePath, const QString& toPath, QString* error = nullptr);
    // The completion gets the outcome and, on failure, a message.
    void renameProjectWithName(const QString& name, const QString& rename,
                               const std::function<void(bool, const QString&)>& complete);
    bool isSameProjectWithProjectName(const QString& name) const;
    std::shared_ptr<VEProject> importProjectWithPath(const QString& path);
    void openVideoProjectWithPath(const QString& path);

    std::shared_ptr<VEProject> currentProject() const { return m_currentProject; }
    void setCurrentProject(std::shared_ptr<VEProject> project) { m_currentProject = std::move(project); }

    static bool createDirectoryAtPath(const QString& path, QString* error = nullptr);
    static bool removeItemAtPath(const QString& path, QString* error = nullptr);
    static bool isExistsAtPath(const QString& path);
    // Full paths of the directory's entries (every entry below with `deep`);
    // none when the listing fails.
    static std::optional<QStringList> listFilesInDirectoryAtPath(const QString& path, bool deep);

    VEProjectManager();

private:
    // The library folder of a name from outside, or empty when the name is
    // empty, ".", ".." or holds "/".
    QString entryPath(const QString& name) const;
    std::vector<std::shared_ptr<VEProject>>& loadedProjectInfos();

    QString m_projectDirectory;
    std::optional<std::vector<std::shared_ptr<VEProject>>> m_projectInfos;
    std::shared_ptr<VEProject> m_currentProject;
};
