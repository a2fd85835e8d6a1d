#pragma once
// The editor's export settings of one open project: the target last chosen
// in the export dialog and the preset chosen on each target (the presets
// store's own records, not copies), with the fixed tables of output sizes,
// resolution names and aspect ratios the dialog offers. Never saved with the
// project: it lasts while the project is open in the editor.

#include "Core/Project/EditorExport.h"
#include "projects/EditorExportParams.h"

#include <QStringList>

#include <memory>

class TavloEditorExport : public EditorExport {
public:
    TavloEditorExport() = default;

    QString selectedExportType = QStringLiteral("Video");
    std::shared_ptr<EditorExportParams> videoExportParams() const { return m_video; }
    void setVideoExportParams(std::shared_ptr<EditorExportParams> value) { m_video = std::move(value); }
    std::shared_ptr<EditorExportParams> audioExportParams() const { return m_audio; }
    void setAudioExportParams(std::shared_ptr<EditorExportParams> value) { m_audio = std::move(value); }
    std::shared_ptr<EditorExportParams> deviceExportParams() const { return m_device; }
    void setDeviceExportParams(std::shared_ptr<EditorExportParams> value) { m_device = std::move(value); }
    std::shared_ptr<EditorExportParams> shareExportParams() const { return m_share; }
    void setShareExportParams(std::shared_ptr<EditorExportParams> value) { m_share = std::move(value); }

    // ---- Tables (names compared exactly, letter case and blanks included) ----
    // Resolution choices for a video codec in a container.
    static QStringList videoQualitySizesWithCodec(const QString& codec, const QString& format);
    // A device's sizes as size texts, or a platform's resolution words.
    static QStringList videoQualitySizeWithDevcieName(const QString& name);
    // A platform's resolution words for one aspect ratio.
    static QStringList videoQualitySizeWithSharePlatName(const QString& name, const QString& scale);
    // The aspect ratios offered for a platform.
    static QStringList propertionFromName(const QString& name);
    // 0 "Custom", 1 "320P", 2 "480P", 4 "720P", 5 "1080P", 10 "4K", else "".
    static QString stringFromSizeType(qint64 type);

private:
    std::shared_ptr<EditorExportParams> m_video;
    std::shared_ptr<EditorExportParams> m_audio;
    std::shared_ptr<EditorExportParams> m_device;
    std::shared_ptr<EditorExportParams> m_share;
};
