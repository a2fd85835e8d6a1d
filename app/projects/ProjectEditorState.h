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

class VEProject;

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

    // The state of a live project, made empty on first use.
    static ProjectEditorState& of(const VEProject& project);

    // Reads "mediaSource.plist" of the project folder; a stored "didSaved"
    // replaces the current value.
    static void load_MediaSourceInfo(VEProject& project);
    // Writes "mediaSource.plist" atomically.
    static bool save_MediaSourceInfo(VEProject& project);
    // Writes "mediaSource.plist" and the media folder file "folderInfo.plist".
    static bool saveEditorInfo(VEProject& project);

    // The name recorded in a working folder's "mediaSource.plist", if any.
    static QString recordedProjectName(const QString& folder);

private:
    // What the editor's files held beyond the fields above, written back as read.
    QVariantMap m_mediaSourceInfo;
    QVariant m_folderInfo;
};
