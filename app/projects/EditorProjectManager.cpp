#include "projects/EditorProjectManager.h"

#include "shell/GeneralSettings.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectPackage.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/KeptLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString kIndexKey = QStringLiteral("N_Version_ProjectsInfo");
const QString kRecentKey = QStringLiteral("temp_ProjectsInfo");
const QString kDataFile = QStringLiteral("data.plist");

QString joined(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

QString baseName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void removeFolder(const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
}

ProjectInfoList loadList(const QVariantList& stored)
{
    ProjectInfoList list;
    for (const QVariant& item : stored)
        list.push_back(ProjectInfo_ZipModel::initWithDict(item.toMap()));
    return list;
}

QVariantList storedList(const ProjectInfoList& list)
{
    QVariantList stored;
    for (const auto& record : list)
        stored.append(record->savedInfo());
    return stored;
}

// Why a package could not be written at `package` from `folder`: a disk
// without room for it, else a folder that takes no file.
QString packFailureReason(const QString& folder, const QString& package)
{
    qint64 needed = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        needed += files.fileInfo().size();
    }
    const QString where = QFileInfo(package).absolutePath();
    const QStorageInfo disk(where);
    const GeneralSettings& settings = GeneralSettings::defaults();
    if (disk.isValid() && disk.bytesAvailable() < needed + (qint64(1) << 20))
        return settings.localizedString(QStringLiteral("There is not enough free space on the disk for the project."));
    return settings.localizedString(QStringLiteral("The project cannot be written in \u201C%1\u201D.")).arg(where);
}

// Why the editor's working files could not be written in `folder` (on the
// disk of the support folder `support`): a disk without room for them, else a
// folder that takes no file. The files rewritten are the project's and the
// editor's own, a few of them; they may grow by what was added since.
QString workingFilesFailureReason(const QString& folder, const QString& support)
{
    qint64 needed = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        needed += file.size();
    const QStorageInfo disk(QFileInfo::exists(folder) ? folder : support);
    const GeneralSettings& settings = GeneralSettings::defaults();
    if (disk.isValid() && disk.bytesAvailable() < needed + (qint64(1) << 20))
        return settings
            .localizedString(QStringLiteral(
                "There is not enough free space on the disk where the editor keeps its working files (\u201C%1\u201D)."))
            .arg(support);
    return settings.localizedString(QStringLiteral("The editor's working files cannot be written in \u201C%1\u201D."))
        .arg(support);
}

// A project's save into its folder and the folder's packing, made on
// another thread while the main loop goes on. `savedText` is the text of
// "data.plist" this save wrote, read before the folder is packed: the
// package holds it or a later rewrite, so a project whose file differs from
// it later holds an edit the package may lack.
struct PackedSave {
    bool packed = false;
    // False when a file of the working folder could not be written: the
    // folder then holds an older state, and nothing was packed from it.
    bool written = true;
    QString savedText;
};

PackedSave saveAndPack(VEProject& project, const QString& package, bool besideMainLoop,
                       const std::function<bool()>& writeEditorInfo = {})
{
    PackedSave result;
    const QString folder = project.projectPath();
    auto work = [&, write = project.saveBeside()] {
        const bool editorWritten = !writeEditorInfo || writeEditorInfo();
        // Run even when the editor's files failed: it answers the rewrites it took in.
        const bool projectWritten = write();
        result.written = editorWritten && projectWritten;
        if (!result.written)
            return;
        result.savedText = readText(joined(folder, kDataFile));
        result.packed = ProjectPackage::zipFolder(folder, package);
    };
    if (besideMainLoop)
        foundation::runKeepingMainLoop(work);
    else
        work();
    return result;
}

// Why a save that packed nothing failed: its working files, else the package.
QString saveFailureReason(const PackedSave& saved, const QString& folder, const QString& package,
                          const QString& support)
{
    return saved.written ? packFailureReason(folder, package) : workingFilesFailureReason(folder, support);
}

bool sameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The recent entries of a package whose new record is about to lead the list. After a restart the
// recent list holds records of its own, which no index record is: left, Open Recent would list the
// project once for every start it was saved in.
void dropRecentEntriesOf(ProjectInfoList& recent, const QString& path, const QString& oldPath = {})
{
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [&](const ProjectInfoRecord& r) {
                                    return r && (sameFile(r->zipPath, path) || sameFile(r->zipPath, oldPath));
                                }),
                 recent.end());
}

} // namespace

EditorProjectManager& EditorProjectManager::manager()
{
    static EditorProjectManager* store = [] {
        auto* made = new EditorProjectManager(foundation::AppFolders::applicationSupport(),
                                              foundation::UserDefaults::standardUserDefaults());
        made->setup();
        return made;
    }();
    return *store;
}

EditorProjectManager::EditorProjectManager(QString supportFolder, foundation::UserDefaults& defaults)
    : m_supportFolder(std::move(supportFolder)), m_defaults(defaults)
{
}

void EditorProjectManager::setup()
{
    m_index.clear();
    m_recent.clear();
    m_projectThumbImgPath = joined(m_supportFolder, QStringLiteral("thumb"));
    m_projectDirectory = joined(m_supportFolder, QStringLiteral("tempProject"));
    QDir().mkpath(m_projectThumbImgPath);
    QDir().mkpath(m_projectDirectory);
    m_index = loadList(m_defaults.arrayForKey(kIndexKey));
    m_recent = loadList(m_defaults.arrayForKey(kRecentKey));
    removeStaleTemporaries();
}

void EditorProjectManager::removeStaleTemporaries() const
{
    // Only the folders our packages are written in, and there only names of our own pattern.
    QStringList folders{GeneralSettings::defaults().defaultProjectPath(), temporaryCopyFolder()};
    for (const ProjectInfoList* list : {&m_index, &m_recent})
        for (const auto& record : *list)
            if (record && !record->zipPath.isEmpty())
                folders << folderOf(record->zipPath);
    folders.removeDuplicates();
    for (const QString& folder : folders)
        ProjectPackage::removeStaleTemporaries(folder);
}

QString EditorProjectManager::unpackToScratch(const QString& packagePath)
{
    m_lastOpenFailureReason.clear();
    const QString scratch = makeScratchFolder();
    if (scratch.isEmpty())
        return {};
    ProjectPackage::ReadFailure failure = ProjectPackage::ReadFailure::None;
    QString error;
    bool unpacked = false;
    // On another thread while the main loop goes on: a package may hold gigabytes.
    foundation::runKeepingMainLoop([&] {
        unpacked = ProjectPackage::unzipFile(packagePath, scratch, {}, ProjectPackage::Limits{}, &error, &failure);
    });
    if (!unpacked || !QFileInfo(scratch).isDir()) {
        foundation::log("EditorProjectManager", QStringLiteral("cannot open %1: %2").arg(packagePath, error),
                        foundation::LogLevel::Error);
        if (failure == ProjectPackage::ReadFailure::TooLarge)
            m_lastOpenFailureReason = GeneralSettings::defaults().localizedString(
                QStringLiteral("The package unpacks to far more data than a project holds, so it was not opened."));
        removeFolder(scratch);
        return {};
    }
    ProjectPackage::repairNestedLayout(scratch);
    return scratch;
}

void EditorProjectManager::save()
{
    // One durable write for both lists.
    m_defaults.setObjects({{kIndexKey, storedList(m_index)}, {kRecentKey, storedList(m_recent)}});
    m_defaults.synchronize();
}

void EditorProjectManager::postUpdate() const
{
    foundation::NotificationCenter::defaultCenter().post(kUpdateNotification);
}

bool EditorProjectManager::isValidProjectName(const QString& name)
{
    return foundation::isSafeFileName(name) && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char(':'));
}

QString EditorProjectManager::defaultPackagePath(const QString& name)
{
    return joined(GeneralSettings::defaults().defaultProjectPath(), name + QStringLiteral(".tvpj"));
}

QString EditorProjectManager::temporaryCopyFolder() const
{
    const QString folder = joined(m_supportFolder, QStringLiteral("tmp"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString EditorProjectManager::workingFolderForID(const QString& projectID) const
{
    return joined(m_projectDirectory, projectID);
}

QString EditorProjectManager::makeScratchFolder() const
{
    const QString parent = joined(m_supportFolder, QStringLiteral("unpack"));
    QDir().mkpath(parent);
    QTemporaryDir scratch(joined(parent, QStringLiteral("XXXXXX")));
    if (!scratch.isValid())
        return {};
    scratch.setAutoRemove(false);
    return scratch.path();
}

// ---- Names and ids ------------------------------------------------------------------------------

QString EditorProjectManager::validProjectNameWithOriginalName(const QString& name, bool needAppend) const
{
    if (!isValidProjectName(name))
        return {};
    auto taken = [this](const QString& candidate) {
        return std::any_of(m_index.begin(), m_index.end(),
                           [&](const ProjectInfoRecord& r) { return r->projectName == candidate; });
    };
    // With the flag a name is free only when both the index and the project
    // folder lack it, whichever of the two turned the previous candidate down.
    auto inFolder = [needAppend](const QString& candidate) {
        return needAppend && QFileInfo::exists(defaultPackagePath(candidate));
    };
    QString candidate = needAppend ? name + QStringLiteral(" 1") : name;
    int counter = needAppend ? 2 : 1;
    while (taken(candidate) || inFolder(candidate))
        candidate = name + QLatin1Char(' ') + QString::number(counter++);
    return candidate;
}

QString EditorProjectManager::randomProjectID()
{
    return VEProject::randomProjectID();
}

QString EditorProjectManager::validProjectID() const
{
    return validProjectIDFrom(randomProjectID());
}

QString EditorProjectManager::validProjectIDFrom(const QString& candidate) const
{
    qint64 value = candidate.toLongLong();
    auto taken = [this](const QString& id) {
        return std::any_of(m_index.begin(), m_index.end(), [&](const ProjectInfoRecord& r) { return r->projectID == id; })
            || QFileInfo::exists(workingFolderForID(id));
    };
    while (taken(QString::number(value)))
        ++value;
    return QString::number(value);
}

bool EditorProjectManager::isIDTakenElsewhere(const QString& projectID, const QString& zipPath) const
{
    return std::any_of(m_index.begin(), m_index.end(), [&](const ProjectInfoRecord& r) {
        return r->projectID == projectID && !sameFile(r->zipPath, zipPath);
    });
}

void EditorProjectManager::removeFromLists(const ProjectInfoRecord& given)
{
    // A copy: the record given is often an element of the index, which the
    // removal below shifts, and a reference would then name the next record.
    const ProjectInfoRecord record = given;
    if (!record)
        return;
    m_index.erase(std::remove(m_index.begin(), m_index.end(), record), m_index.end());
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), record), m_recent.end());
}

void EditorProjectManager::repointClips(VEProject& project, const QString& from, const QString& to)
{
    if (from.isEmpty() || to.isEmpty() || sameFile(from, to))
        return;
    const QDir fromDir(from);
    for (const auto& clip : project.allSources()) {
        if (!clip)
            continue;
        const QString path = clip->filePath();
        if (!foundation::isPathInside(path, from))
            continue;
        // Compared by path parts, so "Untitled 1" never matches inside "Untitled 10".
        clip->setFilePath(joined(to, fromDir.relativeFilePath(QDir::cleanPath(path))));
    }
}

// ---- Creating, opening and saving ------------------------------------------------------------------

std::shared_ptr<VEProject> EditorProjectManager::zip_CreateProjectWithName(const QString& name)
{
    const QString projectName = validProjectNameWithOriginalName(name, true);
    if (projectName.isEmpty())
        return nullptr;
    const QString projectID = validProjectID();
    const QString folder = workingFolderForID(projectID);
    if (!QDir().mkpath(folder))
        return nullptr;

    auto project = VEProject::init();
    project->setProjectID(projectID);
    project->setFps(30);
    project->setBackgroundColor(Qt::black);
    project->setProjectPath(folder);
    ProjectEditorState& state = ProjectEditorState::of(*project);
    state.zip_projectName = projectName;
    state.zipPath = defaultPackagePath(projectName);
    ProjectEditorState::load_MediaSourceInfo(*project);
    // The editor's file names the project, so a crash can bring it back under its name.
    ProjectEditorState::save_MediaSourceInfo(*project);
    project->flushScheduledSaves();
    if (!project->save()) {
        removeFolder(folder);
        return nullptr;
    }
    return project;
}

std::shared_ptr<VEProject> EditorProjectManager::projectWithZipFilePath(const QString& path)
{
    if (!foundation::isRegularFile(path))
        return nullptr;
    const QString packagePath = QFileInfo(path).absoluteFilePath();
    const QString scratch = unpackToScratch(packagePath);
    if (scratch.isEmpty())
        return nullptr;
    // Opened on another thread too, as a left folder is: no one else holds it yet.
    std::shared_ptr<VEProject> project;
    foundation::runKeepingMainLoop([&] { project = VEProject::initWithFilePath(scratch, false); });
    if (!project) {
        removeFolder(scratch);
        return nullptr;
    }
    // The id names the working folder: it must be a plain name, and no other
    // indexed package nor another open project may hold it.
    QString projectID = project->projectID();
    // A closing save whose cover is still to come removes its folder when
    // the cover comes: a project opened meanwhile must not be in it.
    if (!isValidProjectName(projectID) || isIDTakenElsewhere(projectID, packagePath)
        || QFileInfo::exists(workingFolderForID(projectID))
        || m_foldersAwaitingCover->contains(QDir::cleanPath(workingFolderForID(projectID))))
        projectID = validProjectID();
    const QString folder = workingFolderForID(projectID);
    if (!QDir().rename(scratch, folder)) {
        removeFolder(scratch);
        project->clear();
        return nullptr;
    }
    project->setProjectID(projectID);
    project->setProjectPath(folder);
    // Clips inside the working folder the package was saved from follow it here.
    for (const auto& clip : project->allSources()) {
        if (!clip || !foundation::isPathInside(clip->filePath(), m_projectDirectory))
            continue;
        const QString inRoot = QDir(m_projectDirectory).relativeFilePath(QDir::cleanPath(clip->filePath()));
        const QString rest = inRoot.section(QLatin1Char('/'), 1);
        const QString moved = joined(folder, rest);
        if (!rest.isEmpty() && !sameFile(moved, clip->filePath()) && QFileInfo::exists(moved))
            clip->setFilePath(moved);
    }

    // The editor's files, their thumbnails and the text are read beside the main loop too.
    ProjectEditorState::ReadInfo editorInfo;
    QString openedText;
    foundation::runKeepingMainLoop([&] {
        editorInfo = ProjectEditorState::readMediaSourceInfo(folder);
        openedText = readText(joined(folder, kDataFile));
    });
    ProjectEditorState& state = ProjectEditorState::of(*project);
    state.zip_projectName = baseName(packagePath);
    state.zipPath = packagePath;
    ProjectEditorState::load_MediaSourceInfo(*project, std::move(editorInfo));
    state.editor_DataPlist_MD5String = std::move(openedText);
    state.didSaved = QStringLiteral("YES");
    return project;
}

void EditorProjectManager::noteWorkingFolderFailure(const QString& workingFolder)
{
    m_lastSaveFailureReason = workingFilesFailureReason(workingFolder, m_supportFolder);
}

bool EditorProjectManager::zip_SaveProject(const std::shared_ptr<VEProject>& project, bool removeTempData)
{
    if (!project)
        return false;
    m_lastSaveFailureReason.clear();
    ProjectEditorState& state = ProjectEditorState::of(*project);
    const QString name = state.zip_projectName;
    if (!isValidProjectName(name))
        return false;
    const QString oldPath = state.zipPath;
    const QString newPath = oldPath.isEmpty() ? defaultPackagePath(name)
                                              : joined(folderOf(oldPath), name + QStringLiteral(".tvpj"));
    const QString workingFolder = project->projectPath();

    // The cover may come later; it is written whenever it comes, and a late
    // one after a closing save removes the working folder it re-created.
    auto packed = std::make_shared<bool>(false);
    auto covered = std::make_shared<bool>(false);
    const QString thumbnail = joined(m_projectThumbImgPath, project->projectID() + QStringLiteral(".png"));
    project->refreshCoverImage([thumbnail, packed, covered, removeTempData, workingFolder,
                                awaiting = m_foldersAwaitingCover](const QImage& image) {
        *covered = true;
        QFile::remove(thumbnail);
        if (!image.isNull()) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (image.save(&buffer, "PNG") && foundation::writeFileAtomically(thumbnail, bytes))
                foundation::NotificationCenter::defaultCenter().post(kUpdateNotification);
        }
        if (*packed && removeTempData) {
            removeFolder(workingFolder);
            awaiting->remove(QDir::cleanPath(workingFolder));
        }
    });

    // Where the next open unpacks a package of this project.
    repointClips(*project, workingFolder, workingFolderForID(project->projectID()));

    // The project's file is made and the folder packed beside the main
    // loop, whose timers and posted blocks may edit the project meanwhile.
    // Such an edit reaches the folder by a later rewrite, which the text
    // kept below tells from this save; a closing save, whose folder goes,
    // saves and packs once more instead. Its last try runs on this thread,
    // where nothing comes between.
    PackedSave saved;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint64_t requested = project->requestedSaves();
        saved = saveAndPack(*project, newPath, attempt < 2, ProjectEditorState::editorInfoWriter(*project));
        if (!saved.packed || !removeTempData || project->requestedSaves() == requested)
            break;
    }
    if (!saved.packed) {
        m_lastSaveFailureReason = saveFailureReason(saved, workingFolder, newPath, m_supportFolder);
        // Left as changed: the package lacks what the editor holds, and a
        // close must ask, not take the working folder's file for the package's.
        state.editor_DataPlist_MD5String.clear();
        return false;
    }

    state.zipPath = newPath;
    // This package's earlier record: the one at its old or its new place.
    const auto earlier = std::find_if(m_index.begin(), m_index.end(), [&](const ProjectInfoRecord& r) {
        return sameFile(r->zipPath, newPath) || sameFile(r->zipPath, oldPath);
    });
    if (earlier != m_index.end())
        removeFromLists(*earlier);
    dropRecentEntriesOf(m_recent, newPath, oldPath);
    auto record = ProjectInfo_ZipModel::saveInfoWithProject(*project);
    m_index.push_back(record);
    m_recent.insert(m_recent.begin(), record);
    postUpdate();
    save();

    if (removeTempData) {
        removeFolder(workingFolder);
        if (!*covered)
            m_foldersAwaitingCover->insert(QDir::cleanPath(workingFolder));
    }
    if (!oldPath.isEmpty() && !sameFile(oldPath, newPath))
        QFile::remove(oldPath);
    state.editor_DataPlist_MD5String = QFileInfo::exists(workingFolder) ? saved.savedText : QString();
    unSave_tempProject(project);
    *packed = true;
    return true;
}

void EditorProjectManager::zip_UnSavedProject(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return;
    removeFolder(project->projectPath());
    unSave_tempProject(project);
    save();
}

void EditorProjectManager::deleteProject(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return;
    const ProjectEditorState& state = ProjectEditorState::of(*project);
    const auto match = std::find_if(m_index.begin(), m_index.end(), [&](const ProjectInfoRecord& r) {
        return r->projectID == project->projectID() && sameFile(r->zipPath, state.zipPath);
    });
    if (match != m_index.end()) {
        removeFromLists(*match);
        postUpdate();
    }
    removeFolder(project->projectPath());
    unSave_tempProject(project);
    save();
}

// ---- Registering, renaming, deleting -------------------------------------------------------------

bool EditorProjectManager::addProjectInfo_zipModelWithFilePath(const QString& path)
{
    if (!foundation::isRegularFile(path))
        return false;
    const QString packagePath = QFileInfo(path).absoluteFilePath();
    const QString scratch = unpackToScratch(packagePath);
    if (scratch.isEmpty())
        return false;
    // Read beside the main loop, as an open reads it.
    std::shared_ptr<VEProject> project;
    ProjectEditorState::ReadInfo editorInfo;
    foundation::runKeepingMainLoop([&] {
        project = VEProject::initWithFilePath(scratch, false);
        if (project)
            editorInfo = ProjectEditorState::readMediaSourceInfo(scratch);
    });
    if (!project) {
        removeFolder(scratch);
        return false;
    }
    ProjectEditorState& state = ProjectEditorState::of(*project);
    state.zip_projectName = baseName(packagePath);
    state.zipPath = packagePath;
    ProjectEditorState::load_MediaSourceInfo(*project, std::move(editorInfo));
    // A copy of an indexed project gets an id of its own in the index, so
    // thumbnails and deletions of the two never meet.
    if (!isValidProjectName(project->projectID()) || isIDTakenElsewhere(project->projectID(), packagePath))
        project->setProjectID(validProjectID());

    const auto earlier = std::find_if(m_index.begin(), m_index.end(),
                                      [&](const ProjectInfoRecord& r) { return sameFile(r->zipPath, packagePath); });
    if (earlier != m_index.end())
        removeFromLists(*earlier);
    dropRecentEntriesOf(m_recent, packagePath);
    auto record = ProjectInfo_ZipModel::saveInfoWithProject(*project);
    m_index.push_back(record);
    m_recent.insert(m_recent.begin(), record);
    postUpdate();
    save();
    // Emptied and removed beside the main loop: a large project's clips take long to let go.
    foundation::runKeepingMainLoop([&] {
        project->clear();
        removeFolder(scratch);
    });
    return true;
}

std::optional<ProjectStoreError> EditorProjectManager::renameProjectInfo_ZipModel(const ProjectInfoRecord& record,
                                                                                   const QString& newName)
{
    auto error = [](const QString& word) {
        return ProjectStoreError{QStringLiteral("NSURLErrorDomain"), 121, word};
    };
    if (!record)
        return error(kUnsupportedNameError);
    const QString from = record->zipPath;
    const QString extension = QFileInfo(from).suffix();
    const bool hasExtension = newName.endsWith(QStringLiteral(".tvpj"), Qt::CaseInsensitive);
    const QString target = joined(folderOf(from), hasExtension ? newName : newName + QLatin1Char('.') + extension);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return error(kExistsError);
    const QString name = hasExtension ? newName.left(newName.size() - 5) : newName;
    if (!isValidProjectName(name) || !isValidProjectName(newName))
        return error(kUnsupportedNameError);
    QFile file(from);
    if (!file.rename(target))
        return error(file.errorString());
    // After a restart the recent list's records are its own: each names the package anew.
    for (const ProjectInfoRecord& recent : m_recent) {
        if (recent && recent != record && sameFile(recent->zipPath, from)) {
            recent->zipPath = target;
            recent->projectName = name;
        }
    }
    record->zipPath = target;
    record->projectName = name;
    save();
    postUpdate();
    return std::nullopt;
}

void EditorProjectManager::deleteProjectInfo_ZipModel(const ProjectInfoRecord& record)
{
    const auto match = record ? std::find_if(m_index.begin(), m_index.end(),
                                             [&](const ProjectInfoRecord& r) { return r->zipPath == record->zipPath; })
                              : m_index.end();
    if (match != m_index.end()) {
        const ProjectInfoRecord found = *match;
        m_index.erase(match);
        dropRecentEntriesOf(m_recent, found->zipPath);
        if (QFileInfo::exists(found->zipPath))
            QFile::moveToTrash(found->zipPath);
        const QString base = baseName(found->zipPath);
        if (isValidProjectName(base))
            removeFolder(joined(joined(m_supportFolder, QStringLiteral("SeparateAudio")), base));
        const bool idShared = std::any_of(m_index.begin(), m_index.end(),
                                          [&](const ProjectInfoRecord& r) { return r->projectID == record->projectID; });
        if (isValidProjectName(record->projectID) && !idShared)
            QFile::remove(joined(m_projectThumbImgPath, record->projectID + QStringLiteral(".png")));
        postUpdate();
    }
    save();
}

void EditorProjectManager::deleteAllProjectInfo_ZipModel()
{
    for (const auto& record : m_index) {
        if (QFileInfo::exists(record->zipPath))
            QFile::moveToTrash(record->zipPath);
    }
    m_index.clear();
    m_recent.clear();
    postUpdate();
    save();
}

QImage EditorProjectManager::projectThumbImageWithID(const QString& projectID) const
{
    return thumbImageInFolder(m_projectThumbImgPath, projectID);
}

QImage EditorProjectManager::thumbImageInFolder(const QString& folder, const QString& projectID)
{
    if (!isValidProjectName(projectID))
        return {};
    const QString path = joined(folder, projectID + QStringLiteral(".png"));
    if (!foundation::isRegularFile(path))
        return {};
    // Older thumbnails hold other encodings under the same name: read by content.
    QImage image;
    image.load(path, nullptr);
    return image;
}

bool EditorProjectManager::saveAsProject(const std::shared_ptr<VEProject>& project, const QString& path)
{
    if (!project)
        return false;
    const QString ownID = project->projectID();
    // Under the edit lock: a rewrite handed to the writer may be reading the project.
    auto setID = [&](const QString& id) {
        VEProject::EditLock lock(*project);
        project->setProjectID(id);
    };
    m_lastSaveFailureReason.clear();
    setID(validProjectID());
    const PackedSave saved = saveAndPack(*project, path, true);
    setID(ownID);
    // The working folder goes on holding this project, not the copy.
    foundation::runKeepingMainLoop(project->saveBeside());
    if (!saved.packed)
        m_lastSaveFailureReason = saveFailureReason(saved, project->projectPath(), path, m_supportFolder);
    return saved.packed;
}

void EditorProjectManager::save_tempProject(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return;
    ProjectEditorState& state = ProjectEditorState::of(*project);
    ProjectEditorState::save_MediaSourceInfo(*project);
    save();
    const QString name = state.zip_projectName + QLatin1Char('_') + project->projectID() + QStringLiteral(".tvpj");
    if (!foundation::isSafeFileName(name)) {
        foundation::runKeepingMainLoop(project->saveBeside());
        return;
    }
    state.temp_ZipPath = joined(temporaryCopyFolder(), name);
    saveAndPack(*project, state.temp_ZipPath, true);
}

void EditorProjectManager::unSave_tempProject(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return;
    const QString path = ProjectEditorState::of(*project).temp_ZipPath;
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

bool EditorProjectManager::zipFile(const QString& folder, const QString& path, const QString& password)
{
    return ProjectPackage::zipFolder(folder, path, password);
}

bool EditorProjectManager::unzipFileWithPath(const QString& path, const QString& target, const QString& password)
{
    return ProjectPackage::unzipFile(path, target, password);
}

// ---- Crash recovery ---------------------------------------------------------------------------------

EditorProjectManager::LeftProjects EditorProjectManager::openLeftProjects(const QString& projectDirectory)
{
    LeftProjects opened;
    const QFileInfoList folders =
        QDir(projectDirectory).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& item : folders) {
        if (item.isSymLink())
            continue;
        if (auto project = VEProject::initWithFilePath(item.absoluteFilePath(), false))
            opened.push_back({item, std::move(project), ProjectEditorState::readMediaSourceInfo(item.absoluteFilePath())});
    }
    return opened;
}

EditorProjectManager::Recovery EditorProjectManager::planRecovery(LeftProject& left, QStringList& reserved)
{
    const QFileInfo& item = left.item;
    const std::shared_ptr<VEProject>& project = left.project;
    const QString folder = item.absoluteFilePath();
    const QString projectID = project->projectID();
    QString name;
    QString packagePath;
    QString replaces;
    // A project the index knows goes back to the package the index names
    // for it, also after a rename; its folder must still be there.
    const auto known = std::find_if(m_index.begin(), m_index.end(), [&](const ProjectInfoRecord& r) {
        return r->projectID == projectID && !r->zipPath.isEmpty() && QFileInfo(folderOf(r->zipPath)).isDir();
    });
    if (known != m_index.end()) {
        packagePath = (*known)->zipPath;
        name = baseName(packagePath);
        // Renamed in the editor since its last pack: the index has the new
        // name, which the package takes at the next pack, in its folder. This
        // pack is that one, unless another package has the name by now.
        const QString renamed = (*known)->projectName;
        const QString renamedPath = joined(folderOf(packagePath), renamed + QStringLiteral(".tvpj"));
        if (renamed != name && isValidProjectName(renamed) && !QFileInfo::exists(renamedPath)
            && !reserved.contains(renamedPath)) {
            replaces = packagePath;
            packagePath = renamedPath;
            name = renamed;
        }
    } else {
        // The name the project had: recorded by the editor, else the
        // folder's own name (folders named after their project), else a new one.
        name = ProjectEditorState::recordedProjectName(folder);
        if (!isValidProjectName(name))
            name = item.fileName() != projectID && isValidProjectName(item.fileName())
                ? item.fileName()
                : validProjectNameWithOriginalName(QStringLiteral("Untitled"), true);
        packagePath = defaultPackagePath(name);
        // A package there is replaced only when it is this project's own;
        // two folders recovered together never share one.
        while (QFileInfo::exists(packagePath) || reserved.contains(packagePath)) {
            name = validProjectNameWithOriginalName(name, true);
            packagePath = defaultPackagePath(name);
        }
    }
    reserved << packagePath;

    ProjectEditorState& state = ProjectEditorState::of(*project);
    state.didSaved = QStringLiteral("YES");
    state.zip_projectName = name;
    state.zipPath = packagePath;
    ProjectEditorState::load_MediaSourceInfo(*project, std::move(left.editorInfo));
    const bool written = ProjectEditorState::save_MediaSourceInfo(*project);
    return {folder, packagePath, project, replaces, written};
}

bool EditorProjectManager::packRecovery(const Recovery& job)
{
    // A folder whose editor files could not be written is left for a later
    // start: packed now, its package would lack them.
    if (!job.written || !ProjectPackage::zipFolder(job.folder, job.packagePath))
        return false;
    removeFolder(job.folder);
    return true;
}

void EditorProjectManager::finishRecovery(const Recovery& job, bool packed)
{
    if (packed) {
        unSave_tempProject(job.project);
        // One record per id: the recovered package's.
        const QString projectID = job.project->projectID();
        m_index.erase(std::remove_if(m_index.begin(), m_index.end(),
                                     [&](const ProjectInfoRecord& r) { return r->projectID == projectID; }),
                      m_index.end());
        const auto record = ProjectInfo_ZipModel::saveInfoWithProject(*job.project);
        m_index.push_back(record);
        // Open Recent keeps the package's place, with the record of now
        // (under its new name, when it took one).
        std::replace_if(m_recent.begin(), m_recent.end(),
                        [&](const ProjectInfoRecord& r) {
                            return r && (sameFile(r->zipPath, job.packagePath) || sameFile(r->zipPath, job.replaces));
                        },
                        record);
        save();
        // Once the index names the new package: the old one goes.
        if (!job.replaces.isEmpty())
            QFile::remove(job.replaces);
    }
}

void EditorProjectManager::loadUnSavedProject()
{
    // Every folder is settled before any is packed, as the recovery beside the main loop does.
    std::vector<Recovery> jobs;
    QStringList reserved;
    for (LeftProject& left : openLeftProjects(m_projectDirectory))
        jobs.push_back(planRecovery(left, reserved));
    for (const Recovery& job : jobs) {
        finishRecovery(job, packRecovery(job));
        job.project->clear();
    }
}

struct EditorProjectManager::RecoveryPlan {
    LeftProjects opened;
    std::vector<Recovery> jobs;
    QStringList reserved;
};

void EditorProjectManager::recoverUnSavedProjects(std::function<void(int done, int total)> progress,
                                                  std::function<void()> finished)
{
    // The store lives as long as the process: the worker's blocks may reach it.
    auto queue = foundation::DispatchQueue::serial(QStringLiteral("projectRecovery"));
    // The folders are read and their projects opened on the worker; only
    // their names and records are settled here, on the main thread.
    queue->async([this, queue, folder = m_projectDirectory, progress, finished] {
        auto plan = std::make_shared<RecoveryPlan>();
        plan->opened = openLeftProjects(folder);
        foundation::DispatchQueue::main()->async(
            [this, queue, plan, progress, finished] { planRecoveries(queue, plan, progress, finished); });
    });
}

void EditorProjectManager::planRecoveries(const std::shared_ptr<foundation::DispatchQueue>& queue,
                                          const std::shared_ptr<RecoveryPlan>& plan,
                                          const std::function<void(int done, int total)>& progress,
                                          const std::function<void()>& finished)
{
    const size_t next = plan->jobs.size();
    if (next == plan->opened.size()) {
        packRecoveries(queue, std::make_shared<std::vector<Recovery>>(std::move(plan->jobs)), progress, finished);
        return;
    }
    plan->jobs.push_back(planRecovery(plan->opened[next], plan->reserved));
    foundation::DispatchQueue::main()->async(
        [this, queue, plan, progress, finished] { planRecoveries(queue, plan, progress, finished); });
}

void EditorProjectManager::packRecoveries(const std::shared_ptr<foundation::DispatchQueue>& queue,
                                          const std::shared_ptr<std::vector<Recovery>>& jobs,
                                          const std::function<void(int done, int total)>& progress,
                                          const std::function<void()>& finished)
{
    const int total = int(jobs->size());
    if (total == 0) {
        if (finished)
            finished();
        return;
    }
    if (progress)
        progress(0, total);
    // Each block holds the queue: the last reference goes on its own worker,
    // which finishes by itself; dropped here, the main thread would wait for
    // every folder to be packed.
    for (int i = 0; i < total; ++i) {
        queue->async([this, queue, jobs, i, total, progress, finished] {
            const bool packed = packRecovery((*jobs)[size_t(i)]);
            foundation::DispatchQueue::main()->async([this, jobs, i, total, packed, progress, finished] {
                Recovery& job = (*jobs)[size_t(i)];
                finishRecovery(job, packed);
                // Emptied on the pool: a large project's clips take many
                // milliseconds to let go.
                foundation::DispatchQueue::global()->async([project = std::move(job.project)] { project->clear(); });
                postUpdate();
                if (progress)
                    progress(i + 1, total);
                if (i + 1 == total && finished)
                    finished();
            });
        });
    }
}
