#pragma once
// The editor's "Project Settings" window: the open project's aspect ratio,
// resolution and frame rate, and the standing choice for media that does
// not match the project. Save writes the chosen rate into the project and
// hands the chosen types to the caller; Cancel hands them over marked as
// cancelled.
#include "uikit/BaseWindow.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class VEProject;

class ProjectSettingWindow : public BaseWindow {
    Q_OBJECT
public:
    static inline const QString kAdjustMediaKey = QStringLiteral("adjustMediaKey");
    // (window, saved flag 1 Save / 0 Cancel, aspect-ratio type, resolution type)
    using Hander = std::function<void(ProjectSettingWindow*, int, int64_t, int64_t)>;

    // The one settings window, made on first use until `hidden`.
    static ProjectSettingWindow* window();

    void setHander(Hander hander) { m_hander = std::move(hander); }
    void setProject(const std::shared_ptr<VEProject>& project);
    void showInWindow(QWidget* window);
    void hidden();

    void cancelAction();
    void cancelOperation() override { cancelAction(); }
    void doneAction();
    void setAdjustMedia(bool adjust);
    bool adjustMedia() const { return m_adjustMedia; }
    void updateLanguage();

    static QString stringWithAspectType(int64_t type);
    static int64_t aspectTypeFromString(const QString& text);

    int64_t aspectRatioType() const { return m_aspectRatioType; }
    int64_t resolutionType() const { return m_resolutionType; }
    double fpsValue() const { return m_fpsValue; }
    bool didUpdateData() const { return m_didUpdateData; }

    QComboBox* aspectRadioPopView() const { return m_aspectPop; }
    QComboBox* resolutionPopView() const { return m_resolutionPop; }
    QComboBox* fpsPopView() const { return m_fpsPop; }
    QPushButton* projectSettingBtn() const { return m_keepBtn; }
    QPushButton* aspectMediaBtn() const { return m_matchBtn; }

private:
    ProjectSettingWindow();
    ~ProjectSettingWindow() override;

    std::shared_ptr<VEProject> m_project;
    Hander m_hander;
    int64_t m_aspectRatioType = 0;
    int64_t m_resolutionType = 0;
    double m_fpsValue = 0;
    bool m_didUpdateData = false;
    bool m_adjustMedia = false;

    QLabel* m_aspectTitle;
    QLabel* m_resolutionTitle;
    QLabel* m_fpsTitle;
    QComboBox* m_aspectPop;
    QComboBox* m_resolutionPop;
    QComboBox* m_fpsPop;
    QLabel* m_chooseAlertLbl;
    QPushButton* m_keepBtn;
    QPushButton* m_matchBtn;
    QPushButton* m_cancelBtn;
    QPushButton* m_doneBtn;
};
