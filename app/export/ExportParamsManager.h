#pragma once
// The export presets of the four targets: one per video format, audio
// format, device and sharing platform. Built from the engine's format
// catalogue on the first run, kept in "exportParams/videoParams.plist" of the
// application-support folder and read back later. The records are live and
// shared: the dialog edits them in place and `saveData` writes what they hold.

#include "projects/EditorExportParams.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class VEProject;

namespace foundation {
class UserDefaults;
}

class ExportParamsManager {
public:
    using Records = std::vector<std::shared_ptr<EditorExportParams>>;

    // The process's store, in the application-support folder with the
    // standard user defaults; made on first use.
    static ExportParamsManager& defaultManager();
    // A store whose file lives in `supportFolder`/exportParams, with its
    // first-run flag in `defaults`.
    ExportParamsManager(QString supportFolder, foundation::UserDefaults& defaults);

    // The presets file's path; makes its folder when missing.
    QString videoParamsSavePath() const;
    void loadDefaultVideoInfo();
    void loadDefaultAudioInfo();
    void loadDefaultDeviceInfo();
    void loadDefaultShareInfo();
    // Writes all four lists atomically; false when the write failed.
    bool saveData();
    // Appends the file's records to the lists; false when the file exists
    // but is not a readable dictionary.
    bool readData();

    // Sets the record's `videoSize` from its resolution choice for the
    // project; changes nothing else.
    void updateParamsSize(EditorExportParams& params, const VEProject& project) const;
    // The size for a base length (the short side) and an aspect-ratio type.
    // A custom ratio without area gives 0 x 0.
    static QSizeF fetchVideoSizeWithWidth(double length, qint64 ratioType, const VEProject& project);

    const Records& videoParams() const { return m_video; }
    const Records& audioParams() const { return m_audio; }
    const Records& deviceParams() const { return m_device; }
    const Records& shareParams() const { return m_share; }
    void setVideoParams(Records value) { m_video = std::move(value); }
    void setAudioParams(Records value) { m_audio = std::move(value); }
    void setDeviceParams(Records value) { m_device = std::move(value); }
    void setShareParams(Records value) { m_share = std::move(value); }

    // The file an unreadable presets file was moved to, if any (for the log and tests).
    const QString& setAsideFile() const { return m_setAside; }

private:
    void buildDefaults();

    QString m_folder;
    foundation::UserDefaults& m_defaults;
    Records m_video, m_audio, m_device, m_share;
    QString m_setAside;
};
