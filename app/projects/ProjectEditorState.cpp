/*
 * Keeps the editor's own data for each project in a process-wide table keyed by the project's
 * address, and moves it to and from a property list in the project's folder. Loading reads the
 * files into a separate value first and then puts that into the state; the editor save likewise
 * copies the values first and writes them afterwards. Entries of the list unknown to this code
 * survive, because saving starts from the dictionary last loaded. The remaining functions delete
 * media items, sweep unused files and repair clip paths when a working folder has moved.
 */
#include "projects/ProjectEditorState.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "projects/TrackMarkManager.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <memory>
#include <unordered_map>

namespace {

// The file name and the keys below are the stored format: after changing one, values written under
// the old name are no longer found.
const QString kMediaSourceFile = QStringLiteral("mediaSource.plist");
const QString kDidSavedKey = QStringLiteral("didSaved");
const QString kProjectNameKey = QStringLiteral("zip_projectName");
const QString kMediaSourcesKey = QStringLiteral("mediaSourcesKey");
const QString kShowFetchAlertKey = QStringLiteral("showFetchAlertKey");
const QString kDidExportKey = QStringLiteral("project_didExport");
const QString kEditTimeKey = QStringLiteral("project_editTime");
const QString kEditorInfoKey = QStringLiteral("EditorInfo");
const QString kProjectMediaFolderID = TLFolderManager::kProjectMediaFolderID;

// Ids from the file name files of the folder: "/", "\\" or ".." would lead elsewhere.
bool isPlainName(const QString& id)
{
    // An empty id passes, and ".." is refused anywhere in the id, so "a..b" fails too.
    return !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\')) && !id.contains(QLatin1String(".."));
}

// Sets or drops one text entry: an unset field writes no key.
void putText(QVariantMap& info, const QString& key, const QString& value)
{
    if (value.isEmpty())
        info.remove(key);
    else
        info.insert(key, value);
}

// The tree a project starts with: "Favorite", "Project Media" and "Untitled
// folder" with one sub-folder, expanded. The names are stored as they are.
void addFixedFolders(TLFolderManager& folders)
{
    // The ids are the same in each project, so a media item can refer to a fixed folder by a
    // constant, as loading does for items without a folder.
    auto fixed = [&](const QString& id, const QString& name) {
        auto folder = folders.createDefaultFolderInFolder(nullptr);
        folder->folderID = id;
        folder->folderName = name;
        folders.addFolder(folder);
        return folder;
    };
    fixed(TLFolderManager::kFavoriteFolderID, QStringLiteral("Favorite"));
    fixed(TLFolderManager::kProjectMediaFolderID, QStringLiteral("Project Media"));
    const auto untitled = fixed(QStringLiteral("0000000000000002"), QStringLiteral("Untitled folder"));
    // The sub-folder is attached to its parent by hand; only the top-level folders go through
    // addFolder().
    auto sub = folders.createDefaultFolderInFolder(untitled);
    sub->folderID = QStringLiteral("0000000000000003");
    untitled->subFolders.push_back(sub);
    untitled->isExpand = true;
}

// The weak owner shows whether the address still belongs to the same project, without keeping that
// project alive.
struct Entry {
    std::weak_ptr<const VEProject> owner;
    std::unique_ptr<ProjectEditorState> state;
};

// All callers share this one map and it has no lock, so calls that reach it must not overlap
// between threads.
std::unordered_map<const VEProject*, Entry>& table()
{
    static std::unordered_map<const VEProject*, Entry> entries;
    return entries;
}

} // namespace

// Finds the project's state or creates an empty one. The project must be held by a shared_ptr:
// without one weak_from_this() is empty, the owner never matches and each call would start a fresh
// state. The state has its own allocation, so adding other projects does not move it and the
// reference stays good while the project lives.
ProjectEditorState& ProjectEditorState::of(const VEProject& project)
{
    auto& entries = table();
    auto it = entries.find(&project);
    // A project freed since may have left its address to this one.
    if (it != entries.end() && it->second.owner.lock().get() == &project)
        return *it->second.state;
    // The sweep runs only when a new state is needed. It also removes a stale entry at this very
    // address, since the owner of that entry has expired.
    for (auto e = entries.begin(); e != entries.end();)
        e = e->second.owner.expired() ? entries.erase(e) : std::next(e);
    Entry& entry = entries[&project];
    entry.owner = project.weak_from_this();
    entry.state = std::make_unique<ProjectEditorState>();
    return *entry.state;
}

void ProjectEditorState::load_MediaSourceInfo(VEProject& project)
{
    load_MediaSourceInfo(project, readMediaSourceInfo(project.projectPath()));
}

// Works from the folder path alone and neither creates nor changes a project's state. If the list
// cannot be read, the info stays unset and the items empty, but a folder manager is still made.
ProjectEditorState::ReadInfo ProjectEditorState::readMediaSourceInfo(const QString& folder)
{
    ReadInfo read;
    read.info = foundation::PropertyList::readDictionary(QDir(folder).filePath(kMediaSourceFile));
    if (read.info) {
        for (const QVariant& entry : read.info->value(kMediaSourcesKey).toList()) {
            auto item = TLMediaSource::initWithDict(entry.toMap());
            // The id becomes part of a file name below. An entry refused here is missing from the
            // loaded list, and so from the next save as well.
            if (!isPlainName(item->mediaSourceID))
                continue;
            const QString thumbnail = thumbnailPath(folder, item->mediaSourceID);
            if (!thumbnail.isEmpty() && foundation::fileExists(thumbnail)) {
                item->thumbImg_FilePath = thumbnail;
                item->thumbImg = QImage(thumbnail);
            } else {
                // The path is empty here when the item has no id or the folder is not known.
                item->reloadThumbImgAt(thumbnail);
            }
            if (item->folderID.isEmpty())
                item->folderID = kProjectMediaFolderID;
            read.items.push_back(item);
        }
    }
    read.folders = std::make_shared<TLFolderManager>(folder);
    return read;
}

// The media list is replaced outright, while most other fields change only if the file has a value
// for them. An existing track mark manager or folder manager is kept, so a second load does not
// swap them under their users.
void ProjectEditorState::load_MediaSourceInfo(VEProject& project, ReadInfo read)
{
    ProjectEditorState& state = of(project);
    state.mediaSources = std::move(read.items);
    if (const auto& info = read.info) {
        state.m_mediaSourceInfo = *info;
        const QString saved = info->value(kDidSavedKey).toString();
        if (!saved.isEmpty())
            state.didSaved = saved;
        if (info->contains(kShowFetchAlertKey))
            state.showFetchAlert = info->value(kShowFetchAlertKey).toString();
        if (info->contains(kDidExportKey))
            state.project_didExport = info->value(kDidExportKey).toString();
        // Unlike the fields above, a missing key sets the edit time to "0" instead of leaving it
        // as it was. Without a file it is not touched.
        state.project_editTime =
            info->contains(kEditTimeKey) ? info->value(kEditTimeKey).toString() : QStringLiteral("0");
        if (info->contains(kEditorInfoKey))
            state.editorInfo = EditorInfo::initWithInfo(info->value(kEditorInfoKey).toMap());
    }
    // From here on the state is completed whether or not a file was read: after loading, the
    // editor info and both managers are set.
    if (!state.editorInfo)
        state.editorInfo = EditorInfo();
    // The manager is handed a weak reference, so the state does not keep its own project alive.
    if (!state.trackMarkManager)
        state.trackMarkManager = std::make_shared<TrackMarkManager>(project.weak_from_this());
    if (!state.folderManager)
        state.folderManager = std::move(read.folders);
    // Only an empty tree gets the fixed folders; otherwise each load would add them again.
    if (state.folderManager->allFolders().empty())
        addFixedFolders(*state.folderManager);
}

bool ProjectEditorState::save_MediaSourceInfo(VEProject& project)
{
    // An empty path must stop here, because QDir would take it for the current directory and the
    // file would land there.
    if (project.projectPath().isEmpty())
        return false;
    const QVariantMap info = mediaSourceInfoToSave(of(project));
    return foundation::PropertyList::writeFile(info, QDir(project.projectPath()).filePath(kMediaSourceFile));
}

// Starts from the dictionary of the last load or save, so unknown entries are carried along. An
// empty text removes its key; skipping it would leave the old value in the file.
QVariantMap ProjectEditorState::mediaSourceInfoToSave(ProjectEditorState& state)
{
    QVariantMap info = state.m_mediaSourceInfo;
    if (state.didSaved.isEmpty())
        info.remove(kDidSavedKey);
    else
        info.insert(kDidSavedKey, state.didSaved);
    if (state.zip_projectName.isEmpty())
        info.remove(kProjectNameKey);
    else
        info.insert(kProjectNameKey, state.zip_projectName);
    QVariantList items;
    for (const auto& item : state.mediaSources)
        items.append(item->savedInfo());
    info.insert(kMediaSourcesKey, items);
    putText(info, kShowFetchAlertKey, state.showFetchAlert);
    putText(info, kDidExportKey, state.project_didExport);
    putText(info, kEditTimeKey, state.project_editTime);
    if (state.editorInfo)
        info.insert(kEditorInfoKey, state.editorInfo->info());
    // Becomes the base of the next save, before it is known whether writing the file succeeds.
    state.m_mediaSourceInfo = info;
    return info;
}

bool ProjectEditorState::saveEditorInfo(VEProject& project)
{
    return editorInfoWriter(project)();
}

// Splits a save in two: the values are copied now, and the returned function only writes them. It
// refers to neither the project nor its state, so it can run after both are gone, and edits made
// in the meantime are not in it.
std::function<bool()> ProjectEditorState::editorInfoWriter(VEProject& project)
{
    ProjectEditorState& state = of(project);
    QString mediaPath;
    QVariantMap media;
    if (!project.projectPath().isEmpty()) {
        mediaPath = QDir(project.projectPath()).filePath(kMediaSourceFile);
        media = mediaSourceInfoToSave(state);
    }
    const auto& folders = state.folderManager;
    const QString foldersPath = folders ? folders->savePath() : QString();
    const QVariantMap folderInfo = folders ? folders->saveInfo() : QVariantMap();
    return [mediaPath, media, foldersPath, folderInfo] {
        const bool mediaWritten = !mediaPath.isEmpty() && foundation::PropertyList::writeFile(media, mediaPath);
        // The media result stands last so that a failed media write does not skip the folder file.
        // The whole is true only if both files were written; a project without a path or a folder
        // manager gives false.
        return !foldersPath.isEmpty() && foundation::PropertyList::writeFile(folderInfo, foldersPath) && mediaWritten;
    };
}

bool ProjectEditorState::saveFolderInfo(VEProject& project)
{
    const auto& folders = of(project).folderManager;
    return folders && folders->save();
}

// Reads the file directly, so no project has to be open and no state is created. A missing file
// and a missing key both give an empty name.
QString ProjectEditorState::recordedProjectName(const QString& folder)
{
    if (auto info = foundation::PropertyList::readDictionary(QDir(folder).filePath(kMediaSourceFile)))
        return info->value(kProjectNameKey).toString();
    return {};
}

QString ProjectEditorState::thumbnailPath(const VEProject& project, const QString& mediaSourceID)
{
    return thumbnailPath(project.projectPath(), mediaSourceID);
}

QString ProjectEditorState::thumbnailPath(const QString& folder, const QString& mediaSourceID)
{
    if (mediaSourceID.isEmpty() || !isPlainName(mediaSourceID) || folder.isEmpty())
        return {};
    // Folder "/p/a" and id "42" give "/p/a/42_thumb.png". One arg() call fills both places, so a
    // "%2" within the folder's name is not taken for a placeholder.
    return QStringLiteral("%1/%2_thumb.png").arg(folder, mediaSourceID);
}

bool ProjectEditorState::isInsideProjectFolder(const VEProject& project, const QString& path)
{
    if (project.projectPath().isEmpty() || path.isEmpty())
        return false;
    const QString folder = QFileInfo(project.projectPath()).canonicalFilePath();
    // The file's folder resolved, so neither ".." nor a linked folder leads out.
    const QFileInfo file(path);
    // Only the parent has to exist; the file itself may be missing. A parent that cannot be
    // resolved gives an empty string and counts as outside.
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || parent.isEmpty() || file.fileName() == QLatin1String("..")
        || file.fileName() == QLatin1String("."))
        return false;
    // The slash keeps out siblings that merely begin alike: "/p/ab" is not inside "/p/a".
    return parent == folder || parent.startsWith(folder + QLatin1Char('/'));
}

namespace {

void postListUpdate()
{
    foundation::NotificationCenter::defaultCenter().post(TLMediaSource::kListUpdateNotification);
}

} // namespace

// An unknown or null item gives false and changes nothing. Otherwise the result is that of the
// save, and the item is gone from the list in memory even when the write fails.
bool ProjectEditorState::deleteMeidaSource(VEProject& project, const std::shared_ptr<TLMediaSource>& item)
{
    ProjectEditorState& state = of(project);
    auto it = std::find(state.mediaSources.begin(), state.mediaSources.end(), item);
    if (!item || it == state.mediaSources.end())
        return false;
    // Only a thumbnail within the project's folder is deleted; the media file the item points to
    // is not touched.
    if (foundation::fileExists(item->thumbImg_FilePath) && isInsideProjectFolder(project, item->thumbImg_FilePath))
        QFile::remove(item->thumbImg_FilePath);
    // The parameter may be a reference into this very list, as deleteMediaSourceWithPath() passes
    // it, so it must not be read after the erase. The list is changed before the notification, so
    // listeners find it without the item.
    state.mediaSources.erase(it);
    postListUpdate();
    return save_MediaSourceInfo(project);
}

bool ProjectEditorState::deleteAllMediaSource(VEProject& project)
{
    of(project).mediaSources.clear();
    postListUpdate();
    return save_MediaSourceInfo(project);
}

bool ProjectEditorState::deleteMediaSourceWithPath(VEProject& project, const QString& path)
{
    const auto& items = of(project).mediaSources;
    // Only the first item with this path is deleted, even if others share it.
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item->filePath == path; });
    return it != items.end() && deleteMeidaSource(project, *it);
}

namespace {

// Deletes the entries of each folder that nothing named in `used` keeps.
void removeUnused(VEProject& project, const QStringList& folders)
{
    QSet<QString> used;
    // Names are collected without their folders, so a file stays if its bare name is in use
    // anywhere. The source id is added as well, which keeps files named by the id alone.
    for (const auto& source : project.allSources()) {
        used.insert(QFileInfo(source->filePath()).fileName());
        used.insert(source->sourceID());
    }
    // A media item still lists the file even when no clip uses it now.
    for (const auto& item : ProjectEditorState::of(project).mediaSources)
        used.insert(QFileInfo(item->filePath).fileName());
    const QDir root(project.projectPath());
    for (const QString& name : folders) {
        const QDir folder(root.filePath(name));
        // The test for an empty path is essential: QDir would then mean the current directory, and
        // files there would be deleted.
        if (project.projectPath().isEmpty() || !folder.exists())
            continue;
        // Sub-folders do not match the filter, so nothing below them is removed; hidden files in
        // the folder itself are.
        const auto entries = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
        for (const QFileInfo& entry : entries) {
            if (!used.contains(entry.fileName()))
                QFile::remove(entry.filePath());
        }
    }
}

} // namespace

void ProjectEditorState::removeUnUsedThirdSources(VEProject& project)
{
    removeUnused(project, {QStringLiteral("texture"), QStringLiteral("GIPHYModel/texture"),
                           QStringLiteral("UnsplashModel/texture"), QStringLiteral("PexelsModel/texture"),
                           QStringLiteral("PixabayModel/texture")});
}

void ProjectEditorState::removeUnsUsedThirdSoundSources(VEProject& project)
{
    removeUnused(project, {QStringLiteral("EditorSound"), QStringLiteral("SeparateAudio")});
}

void ProjectEditorState::refreshSourcePathInfo(VEProject& project)
{
    refreshSourcePathInfo(project, foundation::AppFolders::applicationSupport());
}

// Repairs clip paths in two steps, each only for a file not found where its path points. The first
// moves a path from a known old location under the given support folder, the second moves it from
// a neighbouring working folder into this project's own.
void ProjectEditorState::refreshSourcePathInfo(VEProject& project, const QString& supportFolder)
{
    const QString support = QDir::cleanPath(supportFolder);
    const QString own = QDir::cleanPath(project.projectPath());
    // The folder that holds the working folders: "/s/tempProject/B" gives "/s/tempProject".
    const QString beside = QFileInfo(own).path();
    static const QString kWorkingFolders = QStringLiteral("/tempProject/");
    static const QStringList kMarks{QStringLiteral("/Tavlo Editor/tempProject/"),
                                    QStringLiteral("/Data/Library/tempProject/")};
    {
        // The lock covers the clip loop only; the block ends before the editor info is touched.
        VEProject::EditLock lock(project);
        for (const auto& clip : project.allSources()) {
            QString path = clip->filePath();
            const bool missing = !foundation::fileExists(path);
            for (const QString& mark : kMarks) {
                const int at = path.indexOf(mark);
                if (missing && at >= 0) {
                    // With "/s" as the support folder, "/c/Data/Library/tempProject/A/x.mp4"
                    // becomes "/s/tempProject/A/x.mp4". The part after the mark is kept, and the
                    // result goes on to the next step, which may move it again.
                    path = support + kWorkingFolders + path.mid(at + mark.size());
                    break;
                }
            }
            // Another working folder beside this one: the same place in this
            // one, unless the clip's file is still where it points.
            if (!own.isEmpty() && !path.startsWith(own + QLatin1Char('/')) && path.startsWith(beside + QLatin1Char('/'))
                && !foundation::fileExists(path)) {
                // For the project "/s/tempProject/B", the path "/s/tempProject/A/x.mp4" splits
                // into "A" and "x.mp4"; dropping the first part gives "/s/tempProject/B/x.mp4". A
                // file lying directly beside the folders leaves no parts and keeps its path.
                QStringList parts = path.mid(beside.size() + 1).split(QLatin1Char('/'));
                parts.removeFirst();
                const QString moved = QDir::cleanPath(own + QLatin1Char('/') + parts.join(QLatin1Char('/')));
                // A path of ".." parts stays as it was rather than leave the folder.
                if (!parts.isEmpty() && moved.startsWith(own + QLatin1Char('/')))
                    path = moved;
            }
            if (path != clip->filePath())
                clip->setFilePath(path);
        }
    }
    auto& editor = of(project).editorInfo;
    if (!editor)
        editor = EditorInfo();
    // Set on each call, even when no clip moved, so the editor info names the support folder used
    // here.
    editor->libraryPath = support;
}
