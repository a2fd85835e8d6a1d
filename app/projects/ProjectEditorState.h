#pragma once
// What the editor keeps with a project beyond the engine's "data.plist": the
// package it belongs to and its name there, the saved flag, the text of
// "data.plist" at the last open, and the editor's own files of the working
// folder ("mediaSource.plist", "folderInfo.plist").
//
// The state sits beside the project object, one per live project; the
// editor reaches it through `of`. Main thread only.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "projects/EditorInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TLFolderManager;
class TrackMarkManager;
class VEProject;
struct TLMediaSource;

class ProjectEditorState {
public:
    // Path of the project's package.
    QString zipPath;
    // The project's name as the package and the saved-project index know it.
    QString zip_projectName;
    // Path of a temporary package copy; usually unset.
    QString temp_ZipPath;
    // The full text of "data.plist" at the last open or pack.
    QString editor_DataPlist_MD5String;
    // Unset, or "YES" once the project has a package.
    QString didSaved;
    // The media bin's items in their order.
    std::vector<std::shared_ptr<TLMediaSource>> mediaSources;
    std::optional<EditorInfo> editorInfo;
    // The media bin's folder tree and the timeline markers, made by the first load.
    std::shared_ptr<TLFolderManager> folderManager;
    std::shared_ptr<TrackMarkManager> trackMarkManager;
    // "YES" once asked whether the canvas follows an added video; once exported.
    QString showFetchAlert;
    QString project_didExport;
    // Whole seconds spent editing, as text.
    QString project_editTime;

    // The state of a live project, made empty on first use.
    static ProjectEditorState& of(const VEProject& project);

    // Reads "mediaSource.plist" of the project folder: the media list and
    // the editor's fields (a stored "didSaved" replaces the current value);
    // a project without folder tree reads its "folderInfo.plist", and an
    // empty tree gets the fixed folders.
    // The file is outside input: an item whose id would name a path ("/",
    // "\\" or "..") is left out.
    static void load_MediaSourceInfo(VEProject& project);
    // The same in two halves: what the folder's files hold, with the items'
    // thumbnails, read on any thread; then taken into the project's state
    // on the main thread.
    struct ReadInfo {
        std::optional<QVariantMap> info;
        std::vector<std::shared_ptr<TLMediaSource>> items;
        std::shared_ptr<TLFolderManager> folders;
    };
    static ReadInfo readMediaSourceInfo(const QString& folder);
    static void load_MediaSourceInfo(VEProject& project, ReadInfo read);
    // Writes "mediaSource.plist" atomically; false when it could not.
    static bool save_MediaSourceInfo(VEProject& project);
    // Removes one item (its thumbnail file too) or all items (thumbnails
    // stay), posts "TLMediaSourceListUpdateNoti" and saves the list.
    static bool deleteMeidaSource(VEProject& project, const std::shared_ptr<TLMediaSource>& item);
    static bool deleteAllMediaSource(VEProject& project);
    static bool deleteMediaSourceWithPath(VEProject& project, const QString& path);
    // Deletes the sticker copies and stock downloads ("texture" and the
    // stock folders' "texture"), then the sound files ("EditorSound",
    // "SeparateAudio"), that no clip and no media item uses.
    static void removeUnUsedThirdSources(VEProject& project);
    static void removeUnsUsedThirdSoundSources(VEProject& project);
    // "<folder>/<id>_thumb.png", or empty for an id that is not a plain name.
    static QString thumbnailPath(const VEProject& project, const QString& mediaSourceID);
    static QString thumbnailPath(const QString& folder, const QString& mediaSourceID);
    // Whether the path lies inside the project's working folder.
    static bool isInsideProjectFolder(const VEProject& project, const QString& path);
    // Points the clips of a project whose working folder moved back at the
    // files in it. First, a clip whose file is missing and whose path runs
    // through some "Tavlo Editor/tempProject" (another user, machine or
    // sandbox) takes the same path under `supportFolder`'s "tempProject".
    // Then a clip whose path lies in another working folder beside this one,
    // and names no file there, takes the same path inside this one. The
    // editor state's library folder becomes `supportFolder`.
    static void refreshSourcePathInfo(VEProject& project);
    static void refreshSourcePathInfo(VEProject& project, const QString& supportFolder);
    // Writes the media folder file "folderInfo.plist".
    static bool saveFolderInfo(VEProject& project);
    // Writes "mediaSource.plist", then "folderInfo.plist".
    static bool saveEditorInfo(VEProject& project);
    // The same in two halves: what the two files hold is taken here, on the
    // main thread; the work returned writes them on any thread and says
    // whether both were written.
    static std::function<bool()> editorInfoWriter(VEProject& project);

    // The name recorded in a working folder's "mediaSource.plist", if any.
    static QString recordedProjectName(const QString& folder);

private:
    // The dictionary of "mediaSource.plist" from the fields above, kept as the file's.
    static QVariantMap mediaSourceInfoToSave(ProjectEditorState& state);
    // What the editor's files held beyond the fields above, written back as read.
    QVariantMap m_mediaSourceInfo;
};
