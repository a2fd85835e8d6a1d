/*
 * Loads the folder tree and the selected folder from a property list, keeps them in memory, and
 * writes them back on request. Loading first builds the whole tree, then makes repeated ids
 * distinct, and only then looks up the selection by id. Creating a folder, adding it and removing
 * it are separate steps that change memory alone, so a caller has to save afterwards to keep them.
 */
#include "projects/TLFolderManager.h"

#include "uikit/Localized.h"

#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QSet>
#include <QVariantList>

#include <algorithm>

namespace {

const QString kFolderInfoFile = QStringLiteral("folderInfo.plist");
const QString kFoldersKey = QStringLiteral("foldersArr");
const QString kSelectKey = QStringLiteral("selectFolderID");

} // namespace

TLFolderManager::TLFolderManager(QString dataDirectory)
    : m_dataFolderPath(std::move(dataDirectory))
{
    // Without a directory the manager starts empty and works in memory only; save() then returns
    // false.
    if (m_dataFolderPath.isEmpty())
        return;
    const auto info = foundation::PropertyList::readDictionary(QDir(m_dataFolderPath).filePath(kFolderInfoFile));
    if (!info)
        return;
    for (const QVariant& entry : info->value(kFoldersKey).toList())
        m_allFolders.push_back(TLFolder::initWithDict(entry.toMap()));
    // The file is outside input: a repeated id would make two folders share
    // their items and their removal, so every repeat after the first gets an
    // id of its own.
    QSet<QString> seen;
    // Parents are visited before their children, so the first holder in that order keeps a
    // repeated id. The whole tree is already loaded, so a replacement id is also checked against
    // folders not visited yet.
    forEachFolder([&](TLFolder& folder) {
        if (seen.contains(folder.folderID))
            folder.folderID = uniqueFolderID();
        seen.insert(folder.folderID);
    });
    if (info->contains(kSelectKey)) {
        const QString selected = info->value(kSelectKey).toString();
        // Only top-level folders are compared, and their ids are distinct by now, so at most one
        // matches. With no match the selection stays unset.
        for (const auto& folder : m_allFolders) {
            if (folder->folderID == selected)
                m_selectFolder = folder;
        }
    }
}

std::shared_ptr<TLFolder> TLFolderManager::topLevel(const QString& folderID) const
{
    const auto it = std::find_if(m_allFolders.begin(), m_allFolders.end(),
                                 [&](const auto& folder) { return folder->folderID == folderID; });
    return it == m_allFolders.end() ? nullptr : *it;
}

// Calls visit on the folder itself before going into its sub-folders. The visitor may change a
// folder's fields, as the constructor does with ids, but must not add or remove folders, which
// would invalidate the running loops.
void TLFolderManager::forEachFolder(const std::function<void(TLFolder&)>& visit) const
{
    std::function<void(const FolderList&)> walk = [&](const FolderList& list) {
        for (const auto& folder : list) {
            visit(*folder);
            walk(folder->subFolders);
        }
    };
    walk(m_allFolders);
}

QString TLFolderManager::uniqueFolderID() const
{
    // The clock's ids can meet one read from a file written on a machine whose clock ran ahead.
    for (;;) {
        // Each call gives a larger number than the last, so the loop gets past the taken ids and
        // ends.
        const QString candidate = TLFolder::newFolderID();
        bool taken = false;
        forEachFolder([&](TLFolder& folder) { taken = taken || folder.folderID == candidate; });
        if (!taken)
            return candidate;
    }
}

// Gives the new folder its id, name, level and parent link but puts it in no list; the caller does
// that.
std::shared_ptr<TLFolder> TLFolderManager::createDefaultFolderInFolder(const std::shared_ptr<TLFolder>& parent) const
{
    auto folder = TLFolder::newDefaultFolder();
    folder->folderID = uniqueFolderID();
    const QString base = uikit::localizedString(parent ? QStringLiteral("Folder") : QStringLiteral("Media Folder"));
    const FolderList& siblings = parent ? parent->subFolders : m_allFolders;
    auto taken = [&](const QString& name) {
        return std::any_of(siblings.begin(), siblings.end(), [&](const auto& f) { return f->folderName == name; });
    };
    if (!taken(base)) {
        folder->folderName = base;
    } else {
        int n = 1;
        // Takes the lowest free number: beside "Folder" and "Folder 2" the new one becomes "Folder
        // 1". Only siblings count, so the same name may occur elsewhere in the tree.
        while (taken(QStringLiteral("%1 %2").arg(base).arg(n)))
            ++n;
        folder->folderName = QStringLiteral("%1 %2").arg(base).arg(n);
    }
    if (parent) {
        folder->folderLevel = parent->folderLevel + 1;
        folder->upperFolder = parent;
    }
    return folder;
}

void TLFolderManager::addFolder(const std::shared_ptr<TLFolder>& folder)
{
    // Compares pointers, not ids, so adding the same object twice has no effect.
    if (folder && std::find(m_allFolders.begin(), m_allFolders.end(), folder) == m_allFolders.end())
        m_allFolders.push_back(folder);
}

void TLFolderManager::removeFolders(const FolderList& folders,
                                    const std::function<void(const QStringList&)>& completion)
{
    QStringList removed;
    auto takeOut = [&](FolderList& list, const std::shared_ptr<TLFolder>& folder) {
        const auto it = std::find(list.begin(), list.end(), folder);
        if (it == list.end())
            return;
        for (const auto& gone : folder->allSubFolders())
            removed.append(gone->folderID);
        list.erase(it);
    };
    for (const auto& folder : folders) {
        if (!folder)
            continue;
        // The parent link decides which list the folder is taken from. The two built-in ids are
        // protected only on the branch without a parent, and a folder not found in its list adds
        // nothing to the removed ids.
        if (const auto parent = folder->upperFolder.lock())
            takeOut(parent->subFolders, folder);
        else if (folder->folderID != kProjectMediaFolderID && folder->folderID != kFavoriteFolderID)
            takeOut(m_allFolders, folder);
    }
    // Called once before this method returns, even when nothing was removed and the list is empty.
    if (completion)
        completion(removed);
}

bool TLFolderManager::save() const
{
    return !m_dataFolderPath.isEmpty() && foundation::PropertyList::writeFile(saveInfo(), savePath());
}

QString TLFolderManager::savePath() const
{
    return m_dataFolderPath.isEmpty() ? QString() : QDir(m_dataFolderPath).filePath(kFolderInfoFile);
}

QVariantMap TLFolderManager::saveInfo() const
{
    QVariantList folders;
    for (const auto& folder : m_allFolders)
        folders.append(folder->saveDict());
    QVariantMap info{{kFoldersKey, folders}};
    // With no selection the key is left out, which the constructor tests for when loading.
    if (m_selectFolder)
        info.insert(kSelectKey, m_selectFolder->folderID);
    return info;
}
