/*
 * Files steps that reverse edits, groups them by event-loop pass, and replays a group backwards on
 * undo or redo. An editing call reports a finished edit through a forward method, which registers
 * a closure calling the matching `back...` method. When replayed, that method first files its own
 * opposite, then changes the project and posts a record for observers. The undo stack, the redo
 * stack, the open group and the replay state are shared by all steps through the single instance.
 * Closures hold shared pointers, so a removed item stays alive while a group that refers to it is
 * kept.
 */
#include "editing/VEUndoRedoManager.h"

#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceLink.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "projects/TrackMarkManager.h"

#include "platform/foundation/NotificationCenter.h"

#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <utility>

VEUndoRedoManager& VEUndoRedoManager::shareInstance()
{
    static VEUndoRedoManager manager;
    return manager;
}

// ---- The history ------------------------------------------------------------------------------

bool VEUndoRedoManager::canUndo() const
{
    // Steps of the current pass count as undoable before their group is closed, since undo()
    // closes it first.
    return !m_open.empty() || !m_undo.empty();
}

bool VEUndoRedoManager::canRedo() const
{
    return !m_redo.empty();
}

int VEUndoRedoManager::undoCount() const
{
    // The open group counts as one however many steps it holds: three closed groups plus an open
    // one with five steps give 4. With 30 closed groups and one open the result is 31, because
    // trimming happens only when the group closes.
    return static_cast<int>(m_undo.size()) + (m_open.empty() ? 0 : 1);
}

void VEUndoRedoManager::registerUndo(Action action)
{
    // Calling an empty std::function throws, so an empty action is refused here rather than
    // failing later in the middle of a replay.
    if (!action)
        return;
    // During a replay the step belongs to the opposite group. Returning here also keeps the redo
    // stack: without it, the first step filed while redoing would clear the groups still waiting
    // to be redone.
    if (m_filing) {
        m_filing->push_back(std::move(action));
        return;
    }
    // A new edit makes what was undone unreachable.
    m_redo.clear();
    // Only the first step of a group needs to check the boundary; later ones join a group that is
    // already open.
    if (m_open.empty())
        installBoundary();
    m_open.push_back(std::move(action));
}

// For work that the remaining steps of the group would otherwise overwrite. Outside a replay there
// is nothing to wait for, so it runs before this call returns.
void VEUndoRedoManager::afterGroupSteps(Action work)
{
    if (m_replay != Replay::None)
        m_afterSteps.push_back(std::move(work));
    else
        work();
}

void VEUndoRedoManager::closeGroup()
{
    // An event loop entered from within a replay can reach the boundary too; the replay check
    // keeps the stacks untouched until it ends. An empty pass adds no group, so one Undo always
    // has steps to run.
    if (m_open.empty() || m_replay != Replay::None)
        return;
    m_undo.push_back(std::move(m_open));
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // group starts.
    m_open.clear();
    // With 30 groups stored, closing another makes 31 and the front one, the oldest, is dropped.
    while (m_undo.size() > static_cast<size_t>(kLevelsOfUndo))
        m_undo.pop_front();
}

// Takes the newest group of one stack, runs it and stores what its steps registered as one group
// on the other stack. The caller must make sure that `from` is not empty.
void VEUndoRedoManager::replay(std::deque<Group>& from, std::deque<Group>& to, Replay direction)
{
    // The group leaves its stack before any step runs, so it is owned locally and cannot be
    // replayed twice.
    Group group = std::move(from.back());
    from.pop_back();
    Group opposite;
    m_replay = direction;
    // From here until it is reset, registerUndo() files into this local group. The pointer must be
    // cleared before the function returns, as the group ends with it.
    m_filing = &opposite;
    // Later steps first: each undoes what the earlier ones left.
    for (auto it = group.rbegin(); it != group.rend(); ++it)
        (*it)();
    // Postponed work runs in the order it was handed in, unlike the steps. The filing target and
    // direction are still set, so an opposite it registers joins the same group.
    std::vector<Action> after = std::move(m_afterSteps);
    m_afterSteps.clear();
    for (const Action& work : after)
        work();
    m_filing = nullptr;
    m_replay = Replay::None;
    // Steps that filed no opposite leave nothing to replay, so no empty group is stored. Steps
    // were filed in reverse order; reversing again on the next replay gives the original order.
    // For steps A, B the undo runs B, A and files B', A'; the redo runs A', B'.
    if (!opposite.empty()) {
        to.push_back(std::move(opposite));
        while (to.size() > static_cast<size_t>(kLevelsOfUndo))
            to.pop_front();
    }
}

void VEUndoRedoManager::undo()
{
    // A step or an observer that calls undo() during a replay is ignored, since the group in
    // progress is on neither stack.
    if (m_replay != Replay::None)
        return;
    // Edits made in this same pass are still in the open group; closing it makes them the first
    // thing undone.
    closeGroup();
    if (m_undo.empty())
        return;
    replay(m_undo, m_redo, Replay::Undoing);
    updateStatus();
}

void VEUndoRedoManager::redo()
{
    // The emptiness check protects replay(), which takes the last group without looking.
    if (m_replay != Replay::None || m_redo.empty())
        return;
    closeGroup();
    replay(m_redo, m_undo, Replay::Redoing);
    updateStatus();
}

void VEUndoRedoManager::updateStatus()
{
    foundation::NotificationCenter::defaultCenter().post(kStatusChangeNotification);
}

void VEUndoRedoManager::clearActions()
{
    m_undo.clear();
    m_redo.clear();
    m_open.clear();
}

// Replaces the way groups are ended and installs it at once. Passing an empty function returns to
// the event dispatcher default.
void VEUndoRedoManager::setGroupBoundary(GroupBoundary boundary)
{
    // Steps registered under the former boundary are closed first, so they do not merge with steps
    // registered under the new one.
    closeGroup();
    if (m_uninstall)
        m_uninstall();
    m_uninstall = nullptr;
    m_boundary = std::move(boundary);
    // Must be reset before the call below, which returns at once while the flag is set.
    m_boundaryInstalled = false;
    installBoundary();
}

void VEUndoRedoManager::installBoundary()
{
    if (m_boundaryInstalled)
        return;
    // Captures nothing and looks the manager up when run, so the boundary can keep and call it at
    // any time.
    auto close = [] { VEUndoRedoManager::shareInstance().closeGroup(); };
    if (m_boundary) {
        m_boundary(close);
        m_boundaryInstalled = true;
        return;
    }
    // The main thread's loop about to wait for events marks the end of the
    // pass that handled the last one. Without a running application yet,
    // the next registration tries again.
    QCoreApplication* application = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher =
        application ? QAbstractEventDispatcher::instance(application->thread()) : nullptr;
    if (!dispatcher)
        return;
    // The dispatcher is also the context object, so Qt drops the connection when the dispatcher is
    // destroyed.
    const QMetaObject::Connection connection =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, close);
    // Only the default boundary sets this; a custom one is given no removal function.
    m_uninstall = [connection] { QObject::disconnect(connection); };
    m_boundaryInstalled = true;
}

std::shared_ptr<VEUndoRedoModel> VEUndoRedoManager::record(int64_t type) const
{
    auto model = std::make_shared<VEUndoRedoModel>();
    model->undoRedoModelType = type;
    // State 1 means undoing and 2 covers everything else, so a record is meant to be built while a
    // replay runs. Observers need it because the handle alone does not always tell the direction.
    model->undoRedoState = isUndoing() ? 1 : 2;
    return model;
}

void VEUndoRedoManager::post(const std::shared_ptr<VEUndoRedoModel>& model)
{
    foundation::NotificationCenter::defaultCenter().post(kUndoRedoNotification, model);
}

// ---- Change sets --------------------------------------------------------------------------------

namespace {

const QString kAddSources = QStringLiteral("addSources");
const QString kChangeSources = QStringLiteral("changeSources");
const QString kRemoveSources = QStringLiteral("removeSources");

} // namespace

// Exchanges the values in the shared objects themselves, so every holder of a record sees it. A
// record with start 2 and original start 5 becomes 5 and 2; a second call restores it, which lets
// one set serve both undo and redo.
void VEUndoRedoManager::swapRecords(const ChangeRecords& records)
{
    for (const auto& change : records) {
        if (!change)
            continue;
        std::swap(change->startTime, change->originalStartTime);
        std::swap(change->duration, change->originalDuration);
        std::swap(change->trimTime, change->originalTrimTime);
    }
}

// With `startOnly`, durations and trim times keep their present and original values and only the
// start times trade places.
void VEUndoRedoManager::swapRecords(const QVariantMap& parameter, bool startOnly)
{
    const SourceChangeSet set = SourceChangeSet::fromDictionary(parameter);
    if (!startOnly) {
        swapRecords(set.changed);
        return;
    }
    for (const auto& change : set.changed) {
        if (change)
            std::swap(change->startTime, change->originalStartTime);
    }
}

// Clips that were added become the ones to remove and the other way round. Other keys are carried
// over unchanged.
QVariantMap VEUndoRedoManager::reversedChangeSet(const QVariantMap& parameter)
{
    swapRecords(parameter);
    QVariantMap reversed = parameter;
    // Both lists are read from `parameter`, not from the copy, because the first insert would
    // already have overwritten the copy's removed list. A missing list becomes an empty one, so
    // all three keys exist in the result.
    reversed.insert(kRemoveSources, parameter.value(kAddSources, QVariantList()));
    reversed.insert(kAddSources, parameter.value(kRemoveSources, QVariantList()));
    reversed.insert(kChangeSources, parameter.value(kChangeSources, QVariantList()));
    return reversed;
}

// ---- Project steps ------------------------------------------------------------------------------

void VEUndoRedoManager::changeProjectVolume(const std::shared_ptr<VEProject>& project, float volume)
{
    // `volume` is the level from before the edit, as undoing sets exactly this value.
    registerUndo([project, volume] { shareInstance().backChangeProjectVolume(project, volume); });
    updateStatus();
}

void VEUndoRedoManager::backChangeProjectVolume(const std::shared_ptr<VEProject>& project, float volume)
{
    // Read before the project is changed, so the opposite step can return to it. After a change
    // from 1.0 to 0.5, undo files 0.5 and sets 1.0; redo then files 1.0 and sets 0.5.
    const float present = project ? project->volume() : 0.0F;
    registerUndo([project, present] { shareInstance().backChangeProjectVolume(project, present); });
    if (project) {
        // The audio thread reads the project volume for every buffer.
        VEProject::EditLock lock(*project);
        project->setVolume(volume);
    }
    // The lock's scope has ended here, so observers are notified without it being held.
    auto model = record(3);
    model->undoRedoModelProjectHandleType = 1;
    model->data = project;
    post(model);
    updateStatus();
}

namespace {

// An item coming back gets its thumbnail file again when it was deleted;
// only ever inside the project's folder.
void rewriteThumbnail(const VEProject& project, const TLMediaSource& item)
{
    const QString path = item.thumbImg_FilePath;
    if (path.isEmpty() || QFileInfo::exists(path) || item.thumbImg.isNull()
        || !ProjectEditorState::isInsideProjectFolder(project, path))
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves no half-written thumbnail.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && item.thumbImg.save(&file, "TIFF"))
        file.commit();
}

// Deletes the file only; the item keeps its image in memory, from which rewriteThumbnail() can
// write it again.
void removeThumbnail(const VEProject& project, const TLMediaSource& item)
{
    if (QFileInfo::exists(item.thumbImg_FilePath)
        && ProjectEditorState::isInsideProjectFolder(project, item.thumbImg_FilePath))
        QFile::remove(item.thumbImg_FilePath);
}

} // namespace

void VEUndoRedoManager::addMediaSource(const MediaList& items, const std::shared_ptr<VEProject>& project)
{
    registerUndo([items, project] { shareInstance().backRemoveMediaSource(items, project); });
    updateStatus();
}

void VEUndoRedoManager::deleteMediaSources(const MediaList& items, const std::shared_ptr<VEProject>& project)
{
    registerUndo([items, project] { shareInstance().backAddMediaSource(items, project); });
    updateStatus();
}

void VEUndoRedoManager::backRemoveMediaSource(const MediaList& items, const std::shared_ptr<VEProject>& project)
{
    replayMediaSources(items, project, false);
}

void VEUndoRedoManager::backAddMediaSource(const MediaList& items, const std::shared_ptr<VEProject>& project)
{
    replayMediaSources(items, project, true);
}

void VEUndoRedoManager::replayMediaSources(const MediaList& items, const std::shared_ptr<VEProject>& project, bool add)
{
    // The same list is filed with the flag flipped: undoing an import runs with `add` false and
    // files `add` true for redo.
    registerUndo([items, project, add] { shareInstance().replayMediaSources(items, project, !add); });
    if (project) {
        auto& list = ProjectEditorState::of(*project).mediaSources;
        for (const auto& item : items) {
            if (!item)
                continue;
            if (add) {
                rewriteThumbnail(*project, *item);
                // Items return at the end of the list, not at their former position.
                list.push_back(item);
            } else {
                removeThumbnail(*project, *item);
                // Compares pointers, so only this very object is removed, not another item with
                // the same file.
                list.erase(std::remove(list.begin(), list.end(), item), list.end());
            }
        }
        ProjectEditorState::save_MediaSourceInfo(*project);
    }
    auto model = record(3);
    model->undoRedoModelProjectHandleType = 2;
    model->data = project;
    post(model);
    updateStatus();
}

void VEUndoRedoManager::renameMediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName,
                                          const QString& oldName)
{
    if (!item)
        return;
    registerUndo([item, newName, oldName] { shareInstance().backRenamemediaSource(item, newName, oldName); });
    updateStatus();
}

void VEUndoRedoManager::backRenamemediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName,
                                              const QString& oldName)
{
    // The names trade places, as the third argument is the one applied. Renaming "a" to "b" files
    // (b, a); undo sets "a" and files (a, b), and redo sets "b".
    registerUndo([item, newName, oldName] { shareInstance().backRenamemediaSource(item, oldName, newName); });
    if (item) {
        item->fileName = oldName;
        // The list file keeps the names: a replayed rename is written too.
        const auto project = VEProjectManager::defaultManager()->currentProject();
        if (project) {
            // The step does not remember a project, so it looks at the current one and saves only
            // when the item is in that project's list.
            const auto& list = ProjectEditorState::of(*project).mediaSources;
            if (std::find(list.begin(), list.end(), item) != list.end())
                ProjectEditorState::save_MediaSourceInfo(*project);
        }
    }
    auto model = record(3);
    model->undoRedoModelProjectHandleType = 2;
    post(model);
    // Sent in addition to the record, which carries no item here; the file path tells observers
    // which one was renamed.
    if (item) {
        foundation::NotificationCenter::defaultCenter().post(
            TLMediaSource::kInfoUpdateNotification, QVariantMap{{QStringLiteral("filePath"), item->filePath}});
    }
    updateStatus();
}

void VEUndoRedoManager::renameProjectModel(const ProjectInfoRecord& record, const QString& newName,
                                           const QString& oldName)
{
    // In this method and its inverse, `record` is the project's info object and hides the member
    // function of the same name.
    if (!record)
        return;
    registerUndo([record, newName, oldName] { shareInstance().backRenameProjectModel(record, newName, oldName); });
    updateStatus();
}

void VEUndoRedoManager::backRenameProjectModel(const ProjectInfoRecord& record, const QString& newName,
                                               const QString& oldName)
{
    registerUndo([record, newName, oldName] { shareInstance().backRenameProjectModel(record, oldName, newName); });
    // The status is posted from here only when the rename call returns false.
    if (record && !EditorProjectManager::manager().renameProjectInfo_ZipModel(record, oldName))
        updateStatus();
}

void VEUndoRedoManager::removeEmptyTrack(const TrackList& tracks)
{
    registerUndo([tracks] { shareInstance().backRemoveEmptyTrack(tracks); });
    updateStatus();
}

// Changes no track itself: it files the same step again and passes the tracks to observers, which
// tell undo from redo by the record's state.
void VEUndoRedoManager::backRemoveEmptyTrack(const TrackList& tracks)
{
    registerUndo([tracks] { shareInstance().backRemoveEmptyTrack(tracks); });
    auto model = record(3);
    model->undoRedoModelProjectHandleType = 3;
    model->data = tracks;
    post(model);
    updateStatus();
}

void VEUndoRedoManager::addTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project)
{
    registerUndo([marks, project] { shareInstance().backAddTrackMarks(marks, project); });
    updateStatus();
}

void VEUndoRedoManager::removeTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project)
{
    registerUndo([marks, project] { shareInstance().backRemoveTrackMarks(marks, project); });
    updateStatus();
}

// Named after the edit it reverses: undoing an addition takes the markers out. The media methods
// above are named after what they do instead.
void VEUndoRedoManager::backAddTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project)
{
    replayTrackMarks(marks, project, false);
}

void VEUndoRedoManager::backRemoveTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project)
{
    replayTrackMarks(marks, project, true);
}

void VEUndoRedoManager::replayTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project, bool add)
{
    registerUndo([marks, project, add] { shareInstance().replayTrackMarks(marks, project, !add); });
    if (project) {
        // A project without a marker manager keeps its markers unchanged, but the opposite is
        // filed and the record posted all the same.
        if (const auto& manager = ProjectEditorState::of(*project).trackMarkManager) {
            if (add)
                manager->addTrackMarks(marks);
            else
                manager->deleteTrackMarks(marks);
        }
    }
    auto model = record(3);
    model->undoRedoModelProjectHandleType = 7;
    model->data = project;
    post(model);
    updateStatus();
}

void VEUndoRedoManager::deleteTLFolder(const std::shared_ptr<TLFolder>& folder, const MediaList& items,
                                       const std::shared_ptr<VEProject>& project)
{
    registerUndo([folder, items, project] { shareInstance().backDeleteTLFolder(folder, items, project); });
    updateStatus();
}

// Reverses a folder deletion, so despite its name it restores; backAddTLFolder() is its opposite
// and removes.
void VEUndoRedoManager::backDeleteTLFolder(const std::shared_ptr<TLFolder>& folder, const MediaList& items,
                                           const std::shared_ptr<VEProject>& project)
{
    registerUndo([folder, items, project] { shareInstance().backAddTLFolder(folder, items, project); });
    if (project) {
        auto& state = ProjectEditorState::of(*project);
        if (folder) {
            // The parent is held weakly. If it is gone, or the folder never had one, the folder
            // goes to the top level through the folder manager.
            if (const auto parent = folder->upperFolder.lock()) {
                auto& siblings = parent->subFolders;
                if (std::find(siblings.begin(), siblings.end(), folder) == siblings.end())
                    siblings.push_back(folder);
            } else if (state.folderManager) {
                state.folderManager->addFolder(folder);
            }
        }
        if (!items.empty()) {
            auto& list = state.mediaSources;
            for (const auto& item : items) {
                // Items already listed are skipped, so a replay cannot enter the same object
                // twice.
                if (!item || std::find(list.begin(), list.end(), item) != list.end())
                    continue;
                rewriteThumbnail(*project, *item);
                list.push_back(item);
            }
            ProjectEditorState::save_MediaSourceInfo(*project);
        }
    }
    postFolderStep(folder, project);
}

void VEUndoRedoManager::backAddTLFolder(const std::shared_ptr<TLFolder>& folder, const MediaList& items,
                                        const std::shared_ptr<VEProject>& project)
{
    registerUndo([folder, items, project] { shareInstance().backDeleteTLFolder(folder, items, project); });
    if (project) {
        auto& state = ProjectEditorState::of(*project);
        if (folder && state.folderManager)
            state.folderManager->removeFolders({folder}, {});
        auto& list = state.mediaSources;
        for (const auto& item : items) {
            const auto at = std::find(list.begin(), list.end(), item);
            // The end check must come before the erase, which needs a valid position; an item no
            // longer listed also keeps its thumbnail file.
            if (!item || at == list.end())
                continue;
            removeThumbnail(*project, *item);
            list.erase(at);
        }
    }
    postFolderStep(folder, project);
}

void VEUndoRedoManager::postFolderStep(const std::shared_ptr<TLFolder>& folder,
                                       const std::shared_ptr<VEProject>& project)
{
    auto model = record(3);
    model->undoRedoModelProjectHandleType = 8;
    model->data = project;
    model->data2 = folder;
    post(model);
    updateStatus();
}

namespace {

// Gives null when no project is open, so the link steps then change nothing and only file and
// post.
std::shared_ptr<VESourceLink> currentLinks()
{
    const auto project = VEProjectManager::defaultManager()->currentProject();
    return project ? project->sourceLink() : nullptr;
}

} // namespace

void VEUndoRedoManager::changeSourceLink(const GroupList& groups, const GroupList& changedGroups)
{
    registerUndo([groups, changedGroups] { shareInstance().backChangeSourceLink(groups, changedGroups); });
    updateStatus();
}

// Takes `changedGroups` out and puts `groups` in. With groups {A} and changed groups {B}, undo
// removes B, adds A and files the lists exchanged, so redo removes A and adds B.
void VEUndoRedoManager::backChangeSourceLink(const GroupList& groups, const GroupList& changedGroups)
{
    registerUndo([groups, changedGroups] { shareInstance().backChangeSourceLink(changedGroups, groups); });
    if (const auto links = currentLinks()) {
        const auto project = VEProjectManager::defaultManager()->currentProject();
        VEProject::EditLock lock(*project);
        // Removal comes first, so a group present in both lists is taken out and then added again.
        for (const auto& group : changedGroups) {
            if (group)
                links->deleteGroupWithGroup(group);
        }
        for (const auto& group : groups) {
            if (group)
                links->addSourceGroup(group);
        }
    }
    auto model = record(3);
    model->undoRedoModelProjectHandleType = 4;
    model->data = groups;
    model->data2 = changedGroups;
    post(model);
    updateStatus();
}

// The group is in the link model already when this is called; the same object is later taken out
// and put back.
void VEUndoRedoManager::addSourceLinkGroup(const std::shared_ptr<VESourceGroup>& group)
{
    registerUndo([group] { shareInstance().backDeleteSourceLinkGroup(group); });
    updateStatus();
}

void VEUndoRedoManager::deleteSourceLinkGroup(const std::shared_ptr<VESourceGroup>& group)
{
    registerUndo([group] { shareInstance().backAddSourceLinkGroup(group); });
    updateStatus();
}

void VEUndoRedoManager::backAddSourceLinkGroup(const std::shared_ptr<VESourceGroup>& group)
{
    replayLinkGroup(group, true);
}

void VEUndoRedoManager::backDeleteSourceLinkGroup(const std::shared_ptr<VESourceGroup>& group)
{
    replayLinkGroup(group, false);
}

void VEUndoRedoManager::replayLinkGroup(const std::shared_ptr<VESourceGroup>& group, bool add)
{
    registerUndo([group, add] { shareInstance().replayLinkGroup(group, !add); });
    if (const auto links = currentLinks(); links && group) {
        // The links came from the current project, so it exists here and is the one to lock for
        // the change.
        VEProject::EditLock lock(*VEProjectManager::defaultManager()->currentProject());
        if (add)
            links->addSourceGroup(group);
        else
            links->deleteGroupWithGroup(group);
    }
    auto model = record(3);
    // Here the handle names the action just performed, 5 for a group put in and 6 for one taken
    // out, whether undoing or redoing.
    model->undoRedoModelProjectHandleType = add ? 5 : 6;
    model->data = group;
    post(model);
    updateStatus();
}
