/*
 * Shows the format name of one preset and turns a left press into a call to the delegate, which
 * receives the row and reads the preset from it.
 */
#include "export/MediaTypeItemView.h"

#include "projects/EditorExportParams.h"

#include <QLabel>
#include <QMouseEvent>

MediaTypeItemView::MediaTypeItemView(QWidget* parent) : ExportListRow(parent)
{
    m_name->setText(QStringLiteral("MP4"));
    m_name->adjustSize();
}

void MediaTypeItemView::setExportParams(std::shared_ptr<EditorExportParams> params)
{
    m_params = std::move(params);
    if (m_params &&
        (m_params->exportType == QLatin1String("Video") || m_params->exportType == QLatin1String("Audio"))) {
        m_name->setText(m_params->videoFormart);
        m_name->adjustSize();
    }
}

void MediaTypeItemView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Marked at once, as the tab rebuilds its list only later, from a queued call.
    setIsSelected(true);
    if (m_delegate)
        m_delegate->mediaConfigItemDidSelected(this);
}
