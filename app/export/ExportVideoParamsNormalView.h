#pragma once
// The first parameter row of the Video, Audio and Device tabs: file name,
// export folder with Browse, a four-step quality slider, the output
// resolution, the project's duration, the estimated file-size range with a
// help bubble, and the "Advanced" toggle. It edits the tab's preset in place.

#include <QWidget>

#include <functional>
#include <memory>

class EditorExportParams;
class GuideStringAlertWindow;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class VEProject;
class ZStepSlider;

class ExportVideoParamsNormalView : public QWidget {
    Q_OBJECT
public:
    explicit ExportVideoParamsNormalView(QWidget* parent = nullptr);
    ~ExportVideoParamsNormalView() override;

    void setProject(std::shared_ptr<VEProject> project) { m_project = std::move(project); }
    // 1 video, 2 audio (no resolution line), 3 device.
    void setItemType(int type);
    int itemType() const { return m_itemType; }
    // Shows the set; does nothing without a set or before a project is set.
    void setParams(std::shared_ptr<EditorExportParams> params);
    const std::shared_ptr<EditorExportParams>& params() const { return m_params; }
    void setIsExpand(bool expand);
    bool isExpand() const { return m_expand; }
    void setExpandBlock(std::function<void(bool)> block) { m_expandBlock = std::move(block); }
    void setFinishHandle(std::function<void(const std::shared_ptr<EditorExportParams>&)> h) { m_finish = std::move(h); }
    void setChangeHandle(std::function<void()> h) { m_change = std::move(h); }

    void updateFileSize();
    // The slider's report: the step's bit rate goes into the set.
    void chooseStep(int step);
    void browseAction();
    void expanAction();
    void sizeGuideClicked();
    void removePopView();
    void updateLanguage();

    QLineEdit* fileNameC() const { return m_name; }
    QLabel* pathL() const { return m_path; }
    QLabel* resolutionC() const { return m_resolution; }
    QLabel* timeC() const { return m_time; }
    QLabel* outputSizeC() const { return m_size; }
    ZStepSlider* stepSlider() const { return m_slider; }
    QWidget* resolutionBGView() const { return m_resolutionRow; }
    QLabel* stepLabel(int i) const { return m_steps[i]; }

private:
    void layoutRows();

    std::shared_ptr<VEProject> m_project;
    std::shared_ptr<EditorExportParams> m_params;
    int m_itemType = 1;
    bool m_expand = false;
    std::function<void(bool)> m_expandBlock;
    std::function<void(const std::shared_ptr<EditorExportParams>&)> m_finish;
    std::function<void()> m_change;
    std::unique_ptr<GuideStringAlertWindow> m_bubble;

    QLabel *m_nameL, *m_saveL, *m_qualityL, *m_resolutionL, *m_timeL, *m_sizeL;
    QLineEdit* m_name = nullptr;
    QLabel* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    ZStepSlider* m_slider = nullptr;
    QLabel* m_steps[4] = {};
    QWidget* m_resolutionRow = nullptr;
    QLabel* m_resolution = nullptr;
    QWidget* m_timeRow = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_size = nullptr;
    QToolButton* m_answer = nullptr;
    QToolButton* m_senior = nullptr;
};
