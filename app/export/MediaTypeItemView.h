#pragma once
// One row of the format list in the Video and Audio tabs: the name of one
// preset's container or audio format; a click selects it and tells the tab.

#include "export/ExportListRow.h"

#include <functional>
#include <memory>

class EditorExportParams;
class MediaTypeItemView;

class VideoAndAudioConfigItemDelegate {
public:
    virtual ~VideoAndAudioConfigItemDelegate() = default;
    virtual void mediaConfigItemDidSelected(MediaTypeItemView* item) = 0;
};

class MediaTypeItemView : public ExportListRow {
    Q_OBJECT
public:
    explicit MediaTypeItemView(QWidget* parent = nullptr);

    const std::shared_ptr<EditorExportParams>& exportParams() const { return m_params; }
    // Shows the format name of a Video or Audio preset; another kind keeps the text.
    void setExportParams(std::shared_ptr<EditorExportParams> params);
    void setDelegate(VideoAndAudioConfigItemDelegate* delegate) { m_delegate = delegate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<EditorExportParams> m_params;
    VideoAndAudioConfigItemDelegate* m_delegate = nullptr;
};
