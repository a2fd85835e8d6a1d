#pragma once
// A project's media-bin folder tree: the top-level folders in order, the
// folder selected last, and the file "folderInfo.plist" in the project's
// working folder that keeps both. The folders "0000000000000000" (project
// media) and "0000000000000001" (favourites) cannot be removed. Main thread only.
#include "projects/TLFolder.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class TLFolderManager {
public:
    using FolderList = TLFolder::FolderList;

    static inline const QString kProjectMediaFolderID = QStringLiteral("0000000000000000");
    static inline const QString kFavoriteFolderID = QStringLiteral("0000000000000001");

    // Keeps the folder and reads its "folderInfo.plist", if any.
    explicit TLFolderManager(QString dataDirectory);

    const QString& dataFolderPath() const { return m_dataFolderPath; }
    const FolderList& allFolders() const { return m_allFolders; }
    std::shared_ptr<TLFolder> selectFolder() const { return m_selectFolder; }
    void setSelectFolder(std::shared_ptr<TLFolder> folder) { m_selectFolder = std::move(folder); }
    std::shared_ptr<TLFolder> defaultMediaFolder() const { return topLevel(kProjectMediaFolderID); }
    std::shared_ptr<TLFolder> defaultCollectFolder() const { return topLevel(kFavoriteFolderID); }

    // A new folder, not yet in the tree, named "Folder" (inside `parent`) or
    // "Media Folder" (at the top level), with " 1", " 2"... when the name is taken.
    std::shared_ptr<TLFolder> createDefaultFolderInFolder(const std::shared_ptr<TLFolder>& parent) const;
    // Appends a top-level folder unless it is there already.
    void addFolder(const std::shared_ptr<TLFolder>& folder);
    // Takes the folders out of their parents or the top level (never the
    // two fixed ones) and hands the ids of every folder taken out to `completion`.
    void removeFolders(const FolderList& folders, const std::function<void(const QStringList&)>& completion);
    // Writes "folderInfo.plist" atomically; false when it could not.
    bool save() const;
    // What `save` writes: "folderInfo.plist" of the data folder and its dictionary.
    QString savePath() const;
    QVariantMap saveInfo() const;

    // A new folder id no folder of the tree has.
    QString uniqueFolderID() const;

private:
    std::shared_ptr<TLFolder> topLevel(const QString& folderID) const;
    // Every folder of the tree, parents before their sub-folders.
    void forEachFolder(const std::function<void(TLFolder&)>& visit) const;

    QString m_dataFolderPath;
    FolderList m_allFolders;
    std::shared_ptr<TLFolder> m_selectFolder;
};
