#pragma once
// The Video and Audio tabs: a list of the presets by format, the basic row
// and the advanced row of the chosen one. The two differ only in the
// presets listed, the slot they fill and their rows.

#include "export/ExportConfigTab.h"
#include "export/MediaTypeItemView.h"

#include <QPointer>

#include "export/ExportVideoParamsNormalView.h"

class FormatConfigTab : public ExportConfigTab, public VideoAndAudioConfigItemDelegate {
    Q_OBJECT
public:
    enum Kind { Video, Audio };

    FormatConfigTab(Kind kind, QWidget* parent = nullptr);

    // The formats in display order (the catalogue's, sorted by the presets' order).
    const QStringList& supportTypes();
    // The first preset of the format, else the first preset; none without presets.
    std::shared_ptr<EditorExportParams> paramsWithSelectedType(const QString& type) const;
    void mediaConfigItemDidSelected(MediaTypeItemView* item) override;
    void removePopView() override;
    ExportVideoParamsNormalView* normalTypeItem() const { return m_normal; }

protected:
    std::shared_ptr<EditorExportParams> slot() const override;
    void setSlot(std::shared_ptr<EditorExportParams> params) override;
    void chooseInitialTarget() override;
    void buildList() override;
    void buildParams() override;

private:
    QWidget* makeAdvancedRow();
    QWidget* makeBasicRow();
    int basicHeight() const { return m_kind == Video ? 303 : 270; }
    int advancedHeight() const { return m_kind == Video ? 380 : 140; }

    Kind m_kind;
    QStringList m_supportTypes;
    QPointer<ExportVideoParamsNormalView> m_normal;
};

class VideoConfigView : public FormatConfigTab {
    Q_OBJECT
public:
    explicit VideoConfigView(QWidget* parent = nullptr) : FormatConfigTab(Video, parent) {}
};

class AudioConfigView : public FormatConfigTab {
    Q_OBJECT
public:
    explicit AudioConfigView(QWidget* parent = nullptr) : FormatConfigTab(Audio, parent) {}
};
