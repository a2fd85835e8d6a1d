#pragma once
// The application's export settings of a project, as far as the project
// store reads them: the video parameter set. The export settings window
// fills in the rest.
#include "Core/Project/EditorExport.h"

#include <QString>

#include <memory>

// One export parameter set, every value as text; an empty text is unset.
struct VideoAndAudioParams {
    QString video_codes;
    QString audio_codes;
    QString sample_rates;
    QString channels;
};

class TavloEditorExport : public EditorExport {
public:
    std::shared_ptr<VideoAndAudioParams> videoExportParams() const { return m_videoExportParams; }
    void setVideoExportParams(std::shared_ptr<VideoAndAudioParams> value) { m_videoExportParams = std::move(value); }

private:
    std::shared_ptr<VideoAndAudioParams> m_videoExportParams;
};
