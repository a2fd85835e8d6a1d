#pragma once
// The parameter set of one export target: the general set plus the target
// kind, the device or platform name and the platform's aspect ratio. Preset
// records are shared, never copied: the presets store, the dialog's views
// and a project's export settings hold the same objects.

#include "projects/VideoAndAudioParams.h"

class EditorExportParams : public VideoAndAudioParams {
public:
    EditorExportParams() = default;
    // The general keys, then "exportType", "deviceNameString" and
    // "sharePlatScale" (absent keys leave them unset).
    explicit EditorExportParams(const QVariantMap& info);

    // The general dictionary plus the three target keys, each "" when unset.
    QVariantMap info() const override;

    QString exportType;
    QString deviceNameString;
    QString sharePlatScale;
};
