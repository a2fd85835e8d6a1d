#pragma once
// The frame the export dialog's four target tabs share: a list of targets
// on the left, the chosen target's parameter rows on the right (a basic row
// and, while the advanced section is open, a second one), and Export and
// Cancel. A tab stores the chosen preset object itself in its slot of the
// project's export settings; the rows edit it in place. Export and Cancel
// both commit an edit in progress, write the presets file and save the
// project; Export with no preset chosen is refused with a message.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class EditorExportParams;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TavloEditorExport;
class VEProject;

class ExportConfigTab : public QWidget {
    Q_OBJECT
public:
    using ExportHandle = std::function<void(const std::shared_ptr<EditorExportParams>&)>;

    explicit ExportConfigTab(QWidget* parent = nullptr);
    ~ExportConfigTab() override;

    void setProject(std::shared_ptr<VEProject> project);
    const std::shared_ptr<VEProject>& project() const { return m_project; }
    void setExportHandle(ExportHandle handle) { m_exportHandle = std::move(handle); }
    void setCancelHandle(std::function<void()> handle) { m_cancelHandle = std::move(handle); }

    // Rebuilds the target list, then the parameter rows.
    void reloadData();
    // Closes the rows' open pop-ups and help bubbles.
    virtual void removePopView() = 0;
    void exportAction();
    void cancelAction();
    void updateLanguage();

    const QString& selectType() const { return m_selectType; }
    bool isSenior() const { return m_isSenior; }
    // The rows of the left list and of the parameter table, top to bottom.
    QList<QWidget*> listRows() const;
    QList<QWidget*> paramRows() const;
    QPushButton* exportBtn() const { return m_exportBtn; }
    QPushButton* cancelBtn() const { return m_cancelBtn; }

    // The slot of the project's export settings this tab fills: the preset
    // Export hands on.
    virtual std::shared_ptr<EditorExportParams> slot() const = 0;

protected:
    virtual void setSlot(std::shared_ptr<EditorExportParams> params) = 0;
    // Chooses the first target when the slot is empty; the key of the slot's target otherwise.
    virtual void chooseInitialTarget() = 0;
    virtual void buildList() = 0;
    virtual void buildParams() = 0;

    std::shared_ptr<TavloEditorExport> settings() const;
    void setSelectType(const QString& type) { m_selectType = type; }
    void setIsSenior(bool senior) { m_isSenior = senior; }
    // Appends a row of the given height to the left list or the parameter table.
    void addListRow(QWidget* row, int height);
    void addParamRow(QWidget* row, int height);
    // Replaces parameter row `index` (made again by the caller's `make`).
    void replaceParamRow(int index, QWidget* row, int height);
    void clearList();
    void clearParams();
    // Opens the advanced section (or closes it) and brings it into view.
    void expand(bool open, int scrollTo);
    QScrollArea* paramScroll() const { return m_paramScroll; }
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<VEProject> m_project;
    ExportHandle m_exportHandle;
    std::function<void()> m_cancelHandle;
    QString m_selectType;
    bool m_isSenior = false;
    QScrollArea* m_listScroll = nullptr;
    QScrollArea* m_paramScroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QVBoxLayout* m_params = nullptr;
    QPushButton* m_exportBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
};
