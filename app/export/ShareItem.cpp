/*
 * Draws a platform row whose look depends on two inputs, the preset's platform name and the
 * selected flag. Both setters end in setIsSelected, which restyles the name and picks the icon.
 */
#include "export/ShareItem.h"

#include "projects/EditorExportParams.h"
#include "uikit/EditImages.h"

#include <QLabel>
#include <QMouseEvent>

ShareItem::ShareItem(QWidget* parent) : ExportListRow(parent)
{
    m_icon = new QLabel(this);
    m_icon->setGeometry(20, 4, 20, 20);
    m_name->move(48, 5);
    // No preset is set yet, so this only gives the name its dim colour and clears the background.
    setIsSelected(false);
}

QString ShareItem::iconName(const QString& platform, bool selected)
{
    static const QMap<QString, QString> stems{{"Youtube", "youtube"},   {"Vimeo", "vimeo"},
                                              {"Facebook", "facebook"}, {"Instagram", "ins"},
                                              {"Snapshot", "snapchat"}, {"Twitter", "twitter"},
                                              {"Linkedin", "linkedln"}, {"Tiktok", "tiktok"}};
    const auto it = stems.constFind(platform);
    if (it == stems.constEnd())
        return QString();
    // For example, "Vimeo" when selected gives ic_export_vimeo_sel, and ic_export_vimeo_nor
    // otherwise.
    return QStringLiteral("ic_export_%1_%2").arg(*it, selected ? QStringLiteral("sel") : QStringLiteral("nor"));
}

void ShareItem::setExportParam(std::shared_ptr<EditorExportParams> params)
{
    m_params = std::move(params);
    m_name->setText(m_params ? m_params->deviceNameString : QString());
    m_name->adjustSize();
    // Applies the unchanged selection again so that the icon is looked up for the new platform.
    setIsSelected(isSelected());
}

void ShareItem::setIsSelected(bool selected)
{
    ExportListRow::setIsSelected(selected);
    // Must follow the base call, so that the row stays unpainted whatever background that call
    // sets.
    setBackground(Qt::transparent);
    m_name->setStyleSheet(selected ? QStringLiteral("color: rgba(255,255,255,222); background: transparent;")
                                   : QStringLiteral("color: rgba(255,255,255,102); background: transparent;"));
    const QString icon = iconName(m_params ? m_params->deviceNameString : QString(), selected);
    if (!icon.isEmpty())
        m_icon->setPixmap(editimages::named(icon).pixmap(20, 20));
}

// The row does not mark itself; the tab's reload builds the list again with the new selection.
void ShareItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_delegate)
        m_delegate->shareConfigItemDidSelected(this);
}
