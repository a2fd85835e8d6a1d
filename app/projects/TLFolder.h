#pragma once
// One folder of the media bin's folder tree and its dictionary in
// "folderInfo.plist". A folder owns its sub-folders; its parent is held
// without owning it. Main thread only.
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <vector>

class TLFolder : public std::enable_shared_from_this<TLFolder> {
public:
    using FolderList = std::vector<std::shared_ptr<TLFolder>>;

    QString folderID;
    QString folderName;
    // 0 at the top level, the parent's level + 1 below it.
    int64_t folderLevel = 0;
    bool isExpand = false;
    QString folderPath;
    std::weak_ptr<TLFolder> upperFolder;
    FolderList subFolders;

    // A folder with a new id, named "Untitled", at the top level.
    static std::shared_ptr<TLFolder> newDefaultFolder();
    // The local time as "yyyyMMddHHmmss" and the second again to four
    // digits (16 digits); one made in the same second as the last counts on
    // from it, so the ids of one run never repeat.
    static QString newFolderID();
    // The folder and, below it, its sub-folders, each sub-folder's parent set.
    static std::shared_ptr<TLFolder> initWithDict(const QVariantMap& dictionary);
    QVariantMap saveDict() const;

    // The folder, then the shown folders of each sub-folder (all of them only
    // while this folder is expanded, for `showFolders`).
    FolderList showFolders();
    FolderList allSubFolders();
};
