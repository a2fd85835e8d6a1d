#include "projects/ProjectEditorState.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>

#include <memory>
#include <unordered_map>

namespace {

const QString kMediaSourceFile = QStringLiteral("mediaSource.plist");
const QString kFolderInfoFile = QStringLiteral("folderInfo.plist");
const QString kDidSavedKey = QStringLiteral("didSaved");
const QString kProjectNameKey = QStringLiteral("zip_projectName");

struct Entry {
    std::weak_ptr<const VEProject> owner;
    std::unique_ptr<ProjectEditorState> state;
};

std::unordered_map<const VEProject*, Entry>& table()
{
    static std::unordered_map<const VEProject*, Entry> entries;
    return entries;
}

} // namespace

ProjectEditorState& ProjectEditorState::of(const VEProject& project)
{
    auto& entries = table();
    auto it = entries.find(&project);
    // A project freed since may have left its address to this one.
    if (it != entries.end() && it->second.owner.lock().get() == &project)
        return *it->second.state;
    for (auto e = entries.begin(); e != entries.end();)
        e = e->second.owner.expired() ? entries.erase(e) : std::next(e);
    Entry& entry = entries[&project];
    entry.owner = project.weak_from_this();
    entry.state = std::make_unique<ProjectEditorState>();
    return *entry.state;
}

void ProjectEditorState::load_MediaSourceInfo(VEProject& project)
{
    ProjectEditorState& state = of(project);
    const QDir folder(project.projectPath());
    if (auto info = foundation::PropertyList::readDictionary(folder.filePath(kMediaSourceFile))) {
        state.m_mediaSourceInfo = *info;
        const QString saved = info->value(kDidSavedKey).toString();
        if (!saved.isEmpty())
            state.didSaved = saved;
    }
    if (auto folders = foundation::PropertyList::readFile(folder.filePath(kFolderInfoFile)))
        state.m_folderInfo = *folders;
}

bool ProjectEditorState::save_MediaSourceInfo(VEProject& project)
{
    ProjectEditorState& state = of(project);
    if (project.projectPath().isEmpty())
        return false;
    QVariantMap info = state.m_mediaSourceInfo;
    if (state.didSaved.isEmpty())
        info.remove(kDidSavedKey);
    else
        info.insert(kDidSavedKey, state.didSaved);
    if (state.zip_projectName.isEmpty())
        info.remove(kProjectNameKey);
    else
        info.insert(kProjectNameKey, state.zip_projectName);
    state.m_mediaSourceInfo = info;
    return foundation::PropertyList::writeFile(info, QDir(project.projectPath()).filePath(kMediaSourceFile));
}

bool ProjectEditorState::saveEditorInfo(VEProject& project)
{
    const bool media = save_MediaSourceInfo(project);
    const ProjectEditorState& state = of(project);
    const QVariant folders = state.m_folderInfo.isValid() ? state.m_folderInfo : QVariant(QVariantList());
    return foundation::PropertyList::writeFile(folders, QDir(project.projectPath()).filePath(kFolderInfoFile))
        && media;
}

QString ProjectEditorState::recordedProjectName(const QString& folder)
{
    if (auto info = foundation::PropertyList::readDictionary(QDir(folder).filePath(kMediaSourceFile)))
        return info->value(kProjectNameKey).toString();
    return {};
}
