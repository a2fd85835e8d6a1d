/*
 * Manages a library of project folders on disk, together with an in-memory list of the projects
 * opened from it. The list is built on first need and held in an optional, so methods that change
 * the disk touch it only once it is loaded. Project names from callers pass through entryPath,
 * whose empty result means refusal. Creating and copying first search for a free folder name, then
 * open or build a project there, name it and save it. The static helpers near the end do the file
 * work and report failure by return value, some with an optional message.
 */
#include "Core/Project/VEProjectManager.h"

#include "Core/Project/VEProject.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kProjectDataFile = QStringLiteral("data.plist");
const QString kOlderDataFileName = QStringLiteral("VAProject.plist");

// Newest first; a date that cannot be read counts as the oldest.
void sortNewestFirst(QFileInfoList& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime da = a.lastModified();
        const QDateTime db = b.lastModified();
        // The order of these two tests matters. With two unreadable dates the answer must be false
        // both ways round, or the comparison would not be a valid ordering for the sort.
        if (!da.isValid())
            return false;
        if (!db.isValid())
            return true;
        return da > db;
    });
}

bool isLibraryEntry(const QString& folder)
{
    const QDir dir(folder);
    // Either file is enough, and only its presence is tested, not its contents.
    return QFileInfo::exists(dir.filePath(kProjectDataFile)) || QFileInfo::exists(dir.filePath(kOlderDataFileName));
}

// Copies a folder tree. Symbolic links to folders are not followed, so a
// link cannot pull files from elsewhere into the copy or loop forever.
bool copyTree(const QString& from, const QString& to, QString* error)
{
    if (!QDir().mkpath(to)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(to);
        return false;
    }
    const QDir source(from);
    // Hidden and System bring in dot files and broken links, while NoDotAndDotDot keeps the
    // recursion from entering the folder itself or its parent.
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        // isDir() looks through a link, so a link to a folder answers true to both questions and
        // needs the second test to stay out of the recursion.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!copyTree(entry.filePath(), target, error))
                return false;
        } else if (entry.isSymLink() && entry.isDir()) {
            continue;
        } else if (!QFile::copy(entry.filePath(), target)) {
            // Reached for a link to a file as well: QFile::copy copies the contents it points to,
            // so a link with no target ends the whole copy with an error.
            if (error)
                *error = QStringLiteral("cannot copy %1").arg(entry.filePath());
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<VEProjectManager> VEProjectManager::defaultManager()
{
    // A function-local static is initialised once, even when several threads arrive together.
    // make_shared needs the constructor to be public.
    static const std::shared_ptr<VEProjectManager> manager = std::make_shared<VEProjectManager>();
    return manager;
}

VEProjectManager::VEProjectManager()
    : m_projectDirectory(QDir(foundation::AppFolders::userLibrary()).filePath(QStringLiteral("video")))
{
    // mkpath also succeeds when the folder is already there.
    QDir().mkpath(m_projectDirectory);
}

QString VEProjectManager::entryPath(const QString& name) const
{
    if (!foundation::isSafeFileName(name))
        return {};
    return QDir(m_projectDirectory).filePath(name);
}

QStringList VEProjectManager::projectPaths() const
{
    QFileInfoList entries = QDir(m_projectDirectory).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    sortNewestFirst(entries);
    QStringList paths;
    // Plain files are dropped here, and the sorted order carries over to the paths.
    for (const QFileInfo& entry : entries)
        if (entry.isDir() && isLibraryEntry(entry.filePath()))
            paths << entry.filePath();
    return paths;
}

QStringList VEProjectManager::timeOrderProjects() const
{
    QFileInfoList entries;
    // Each path gets a new QFileInfo, so the dates are read again before this sort.
    for (const QString& path : projectPaths())
        entries << QFileInfo(path);
    sortNewestFirst(entries);
    QStringList paths;
    for (const QFileInfo& entry : entries)
        paths << entry.filePath();
    return paths;
}

const std::vector<std::shared_ptr<VEProject>>& VEProjectManager::projectInfos()
{
    return loadedProjectInfos();
}

std::vector<std::shared_ptr<VEProject>>& VEProjectManager::loadedProjectInfos()
{
    // An unset optional means "not read yet", which differs from a loaded but empty library that
    // needs no second scan.
    if (!m_projectInfos) {
        std::vector<std::shared_ptr<VEProject>> projects;
        for (const QString& path : projectPaths())
            if (auto project = VEProject::initWithFilePath(path, false))
                projects.push_back(std::move(project));
        m_projectInfos = std::move(projects);
    }
    return *m_projectInfos;
}

const std::vector<std::shared_ptr<VEProject>>& VEProjectManager::resetProjectInfos()
{
    m_projectInfos.reset();
    return loadedProjectInfos();
}

std::shared_ptr<VEProject> VEProjectManager::recentChangesProject()
{
    return fetchRecentChangesProject(false);
}

std::shared_ptr<VEProject> VEProjectManager::fetchRecentChangesProject(bool isFetchData)
{
    const QStringList ordered = timeOrderProjects();
    // first() must not be called on an empty list.
    if (ordered.isEmpty())
        return nullptr;
    return VEProject::initWithFilePath(ordered.first(), isFetchData);
}

std::shared_ptr<VEProject> VEProjectManager::createProjectWithName(const QString& name)
{
    if (entryPath(name).isEmpty()) {
        foundation::log("VEProjectManager", QStringLiteral("invalid project name \"%1\"").arg(name),
                        foundation::LogLevel::Error);
        return nullptr;
    }
    QString candidate = name;
    // If "clip" and "clip_2" are taken, n = 2 gives "clip_2", which is taken too, and n = 3 gives
    // "clip_3", which ends the loop.
    for (int n = 2; isSameProjectWithProjectName(candidate); ++n)
        candidate = QStringLiteral("%1_%2").arg(name).arg(n);
    const QString folder = entryPath(candidate);
    if (folder.isEmpty() || !createDirectoryAtPath(folder))
        return nullptr;
    auto project = VEProject::init();
    // The folder exists and both path and name are set before save() runs.
    project->setProjectPath(folder);
    project->setProjectName(candidate);
    project->save();
    // An unloaded list needs no update, since its first read will scan the disk. In a loaded one
    // the new project goes to the end, not into date order.
    if (m_projectInfos)
        m_projectInfos->push_back(project);
    return project;
}

void VEProjectManager::addProject(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return;
    auto& list = loadedProjectInfos();
    // Compares pointers, so only the same object counts as a duplicate. Nothing is written to disk
    // here.
    if (std::find(list.begin(), list.end(), project) == list.end())
        list.push_back(project);
}

bool VEProjectManager::deleteProjectWithName(const QString& name)
{
    const QString path = entryPath(name);
    if (path.isEmpty() || !isExistsAtPath(path))
        return false;
    if (!removeItemAtPath(path))
        return false;
    if (m_projectInfos)
        resetProjectInfos();
    return true;
}

bool VEProjectManager::deleteProjectWithPath(const QString& path)
{
    // Only a folder of the library itself is removed.
    const QFileInfo info(path);
    // Cleaning resolves ".." before the parent is compared. With the library at /L/video,
    // /L/video/a is accepted, while /L/video/a/b has the parent /L/video/a and is refused.
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    if (path.isEmpty() || QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(m_projectDirectory)
        || !foundation::isSafeFileName(info.fileName()) || !isExistsAtPath(folder)) {
        foundation::log("VEProjectManager", QStringLiteral("not a library project: %1").arg(path),
                        foundation::LogLevel::Error);
        return false;
    }
    if (m_projectInfos) {
        auto& list = *m_projectInfos;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if ((*it)->projectPath() == path) {
                // A reverse iterator's base() lies one element further on, hence the std::next.
                // For a match at index 1, it.base() is index 2 and std::next(it).base() is index
                // 1. The break is needed because erase invalidates the iterators.
                list.erase(std::next(it).base());
                break;
            }
        }
    }
    if (!removeItemAtPath(folder))
        return false;
    if (m_projectInfos)
        resetProjectInfos();
    return true;
}

bool VEProjectManager::copyProjectWithName(const QString& name)
{
    const QString source = entryPath(name);
    if (source.isEmpty() || !isExistsAtPath(source))
        return false;
    QString candidate = name + QStringLiteral("_copy");
    // With "clip_copy" taken, the next candidate is "clip_copy2".
    for (int n = 2; isSameProjectWithProjectName(candidate); ++n)
        candidate = QStringLiteral("%1_copy%2").arg(name).arg(n);
    const QString target = entryPath(candidate);
    QString error;
    if (target.isEmpty() || !copyProjectPath(source, target, &error)) {
        foundation::log("VEProjectManager", error, foundation::LogLevel::Error);
        return false;
    }
    // The copied data came over unchanged, so the project is opened and given the name of its new
    // folder. If it cannot be opened, the copy still counts as done.
    if (auto project = VEProject::initWithFilePath(target, true)) {
        project->setProjectName(candidate);
        project->save();
        if (m_projectInfos)
            m_projectInfos->push_back(project);
    }
    return true;
}

bool VEProjectManager::copyProjectWithPath(const QString& path)
{
    // Only the last path component is used, so the source is looked up inside the library wherever
    // the path points. cleanPath drops a trailing slash, which would otherwise leave the file name
    // empty.
    return copyProjectWithName(QFileInfo(QDir::cleanPath(path)).fileName());
}

bool VEProjectManager::copyProjectPath(const QString& sourcePath, const QString& toPath, QString* error)
{
    if (!isExistsAtPath(sourcePath)) {
        if (error)
            *error = QStringLiteral("no project at %1").arg(sourcePath);
        return false;
    }
    const QString parent = QFileInfo(toPath).absolutePath();
    if (!isExistsAtPath(parent) && !createDirectoryAtPath(parent, error))
        return false;
    // An existing target is refused, because copyTree would accept the folder and mix both trees.
    if (isExistsAtPath(toPath)) {
        if (error)
            *error = QStringLiteral("%1 already exists").arg(toPath);
        return false;
    }
    if (!copyTree(sourcePath, toPath, error))
        return false;
    const QString cloud = QDir(toPath).filePath(QStringLiteral(".CloudServer"));
    // exists() is false for a link whose target is gone, so isSymLink() catches that case. The
    // outcome of this removal does not affect the result.
    if (QFileInfo(cloud).exists() || QFileInfo(cloud).isSymLink())
        removeItemAtPath(cloud);
    return true;
}

void VEProjectManager::renameProjectWithName(const QString& name, const QString& rename,
                                             const std::function<void(bool, const QString&)>& complete)
{
    // Calling an empty std::function throws, so the completion is optional. It runs before the
    // method returns, which is why capturing by reference works.
    auto finish = [&](bool ok, const QString& message) {
        if (complete)
            complete(ok, message);
    };
    const QString from = entryPath(name);
    const QString to = entryPath(rename);
    if (from.isEmpty() || to.isEmpty()) {
        finish(false, QStringLiteral("invalid project name"));
        return;
    }
    // Also refuses renaming an existing project to its own name.
    if (isExistsAtPath(to)) {
        foundation::log("VEProjectManager", QStringLiteral("文件存在"));
        finish(false, QStringLiteral("存在相同文件"));
        return;
    }
    if (!QDir().rename(from, to)) {
        const QString message = QStringLiteral("cannot move %1 to %2").arg(from, to);
        foundation::log("VEProjectManager", message, foundation::LogLevel::Error);
        finish(false, message);
        return;
    }
    // The folder has already moved, so this step only brings the stored name into line, and
    // success is reported even if the project cannot be opened.
    if (auto project = VEProject::initWithFilePath(to, false)) {
        project->setProjectName(rename);
        project->save();
    }
    finish(true, QString());
}

bool VEProjectManager::isSameProjectWithProjectName(const QString& name) const
{
    const QString path = entryPath(name);
    // Unlike isExistsAtPath, this counts a link without a target as taken, since it still occupies
    // the name.
    return !path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
}

std::shared_ptr<VEProject> VEProjectManager::importProjectWithPath(const QString& path)
{
    return createProjectWithName(QFileInfo(path).completeBaseName());
}

void VEProjectManager::openVideoProjectWithPath(const QString& path)
{
    // The comparison is by exact text, so the path must be spelled as projectPaths returns it.
    // Otherwise the current project stays as it is.
    if (!projectPaths().contains(path))
        return;
    if (auto project = VEProject::initWithFilePath(path, true))
        m_currentProject = std::move(project);
}

bool VEProjectManager::createDirectoryAtPath(const QString& path, QString* error)
{
    if (QDir().mkpath(path))
        return true;
    if (error)
        *error = QStringLiteral("cannot create %1").arg(path);
    return false;
}

bool VEProjectManager::removeItemAtPath(const QString& path, QString* error)
{
    const QFileInfo info(path);
    bool ok = false;
    // A link to a folder goes to the other branch, where only the link is removed and its target
    // keeps its contents.
    if (info.isDir() && !info.isSymLink())
        ok = QDir(path).removeRecursively();
    else
        ok = QFile::remove(path);
    if (!ok && error)
        *error = QStringLiteral("cannot remove %1").arg(path);
    return ok;
}

bool VEProjectManager::isExistsAtPath(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

std::optional<QStringList> VEProjectManager::listFilesInDirectoryAtPath(const QString& path, bool deep)
{
    const QFileInfo info(path);
    // No value means the path is not a folder, while an empty folder gives an empty list.
    if (!info.isDir())
        return std::nullopt;
    QStringList files;
    // Without the FollowSymlinks flag, a deep listing names links to folders but does not descend
    // into them.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files << it.next();
    return files;
}
