#pragma once
// The Share tab's parameter row: file name, folder, quality step, the
// platform's aspect ratio and resolution, duration and the estimated size
// range, with a warning when the project's canvas has another ratio. It
// edits the project's chosen Share preset in place.

#include <QWidget>

#include <functional>
#include <memory>

class BasePopView;
class EditorExportParams;
class GuideStringAlertWindow;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class VEProject;
class ZStepSlider;

class ExportVideoShareParamsView : public QWidget {
    Q_OBJECT
public:
    explicit ExportVideoShareParamsView(QWidget* parent = nullptr);
    ~ExportVideoShareParamsView() override;

    // Takes the project's chosen Share preset and shows it.
    void setProject(std::shared_ptr<VEProject> project);
    void setParams(std::shared_ptr<EditorExportParams> params);
    const std::shared_ptr<EditorExportParams>& params() const { return m_params; }
    // Called with the view and 0 after a new ratio, resolution, folder or name.
    void setFinishHandle(std::function<void(ExportVideoShareParamsView*, int)> h) { m_finish = std::move(h); }

    void updateVideoParamsWithVideoType(const QString& platform);
    void chooseStep(int step);
    void chooseRatio(int index);
    void chooseResolution(int index);
    void browseAction();
    void sizeGuideClicked();
    void removePopView();
    void updateLanguage();

    bool warningShown() const;
    BasePopView* proptionPopView() const { return m_ratio; }
    BasePopView* resolutionPopView() const { return m_resolutionPop; }
    QLabel* fileSizeC() const { return m_size; }
    ZStepSlider* stepSlider() const { return m_slider; }

private:
    void refreshQualityUI();
    void refreshFileSizeUI();
    void finished();

    std::shared_ptr<VEProject> m_project;
    std::shared_ptr<EditorExportParams> m_params;
    std::function<void(ExportVideoShareParamsView*, int)> m_finish;
    std::unique_ptr<GuideStringAlertWindow> m_bubble;
    QStringList m_ratios, m_resolutions;

    QWidget* m_tip = nullptr;
    QLabel* m_tipL = nullptr;
    QWidget* m_rows = nullptr;
    QLabel *m_nameL, *m_saveL, *m_qualityL, *m_ratioL, *m_resolutionL, *m_timeL, *m_sizeL;
    QLineEdit* m_name = nullptr;
    QLabel* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    ZStepSlider* m_slider = nullptr;
    QLabel* m_steps[4] = {};
    BasePopView* m_ratio = nullptr;
    BasePopView* m_resolutionPop = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_size = nullptr;
    QToolButton* m_answer = nullptr;
};
