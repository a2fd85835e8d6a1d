#pragma once
// The Share tab: the sharing platforms on the left, the platform's
// parameter row on the right (taller while it warns that the canvas has
// another ratio); no advanced section.

#include "export/ExportConfigTab.h"
#include "export/ShareItem.h"

#include <QPointer>

#include "export/ExportVideoShareParamsView.h"

class ShareConfigView : public ExportConfigTab, public ShareConfigItemDelegate {
    Q_OBJECT
public:
    explicit ShareConfigView(QWidget* parent = nullptr);

    const QStringList& supportTypes();
    // The first Share preset of the platform; none when no preset has it.
    std::shared_ptr<EditorExportParams> paramsWithSelectedType(const QString& platform) const;
    void shareConfigItemDidSelected(ShareItem* item) override;
    void removePopView() override;
    ExportVideoShareParamsView* normalTypeItem() const { return m_normal; }
    // 330, or 410 while the row shows its ratio warning.
    int paramsRowHeight() const;

protected:
    std::shared_ptr<EditorExportParams> slot() const override;
    void setSlot(std::shared_ptr<EditorExportParams> params) override;
    void chooseInitialTarget() override;
    void buildList() override;
    void buildParams() override;

private:
    QStringList m_supportTypes;
    QPointer<ExportVideoShareParamsView> m_normal;
};
