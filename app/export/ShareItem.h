#pragma once
// One platform row of the Share tab: the platform's icon and name; a click
// tells the tab.

#include "export/ExportListRow.h"

#include <memory>

class EditorExportParams;
class QLabel;
class ShareItem;

class ShareConfigItemDelegate {
public:
    virtual ~ShareConfigItemDelegate() = default;
    virtual void shareConfigItemDidSelected(ShareItem* item) = 0;
};

class ShareItem : public ExportListRow {
    Q_OBJECT
public:
    explicit ShareItem(QWidget* parent = nullptr);

    const std::shared_ptr<EditorExportParams>& exportParam() const { return m_params; }
    void setExportParam(std::shared_ptr<EditorExportParams> params);
    // The name brightens and the icon turns to its selected image; the row
    // itself is not painted.
    void setIsSelected(bool selected) override;
    void setDelegate(ShareConfigItemDelegate* delegate) { m_delegate = delegate; }
    QLabel* iconImageView() const { return m_icon; }
    // The icon's image name for a platform, or empty for a name without one.
    static QString iconName(const QString& platform, bool selected);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<EditorExportParams> m_params;
    ShareConfigItemDelegate* m_delegate = nullptr;
    QLabel* m_icon = nullptr;
};
