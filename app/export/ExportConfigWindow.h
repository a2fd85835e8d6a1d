#pragma once
// The export dialog: four target tabs ("Video", "Audio", "Device",
// "Share") over a container that shows the chosen target's tab. The chosen
// target lives in the project's export settings, so it lasts while the
// project is open. It relays the tab's Export or Cancel to its opener and
// closes the tabs when it ends; the window's close button is a Cancel.

#include "uikit/BaseWindow.h"

#include <QPointer>

#include <functional>
#include <memory>

class EditorExportParams;
class ExportConfigTab;
class QLabel;
class QPushButton;
class VEProject;

class ExportConfigWindow : public BaseWindow {
    Q_OBJECT
public:
    static ExportConfigWindow* window(QWidget* parent = nullptr);
    explicit ExportConfigWindow(QWidget* parent = nullptr);
    ~ExportConfigWindow() override;

    // Saves the project's files at once and shows the project's chosen tab.
    void setProject(std::shared_ptr<VEProject> project);
    const std::shared_ptr<VEProject>& project() const { return m_project; }

    std::function<void(ExportConfigWindow*, const std::shared_ptr<EditorExportParams>&)> exportHandler;
    std::function<void(ExportConfigWindow*)> cancelHandle;
    std::function<void(ExportConfigWindow*)> testExportHandle;

    void selectVideo() { select(QStringLiteral("Video")); }
    void selectAudio() { select(QStringLiteral("Audio")); }
    void selectEquipment() { select(QStringLiteral("Device")); }
    void selecshare() { select(QStringLiteral("Share")); }
    void testExportBtnClicked();
    // Closes the tabs' pop-ups, then takes every tab out and releases it.
    void removeContentView();
    void removePopView();
    void updateLanguage();

    // The tab shown now, or none.
    ExportConfigTab* currentTab() const;
    QLabel* label(int target) const { return m_labels[target]; }
    QWidget* markView() const { return m_mark; }
    QPushButton* testExportBtn() const { return m_testExport; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void select(const QString& type);
    void refreshUI();
    void layoutContent();
    ExportConfigTab* makeTab(int target);

    std::shared_ptr<VEProject> m_project;
    QWidget* m_strip = nullptr;
    QWidget* m_mark = nullptr;
    QWidget* m_container = nullptr;
    QLabel* m_labels[4] = {};
    QPushButton* m_buttons[4] = {};
    QPointer<ExportConfigTab> m_tabs[4];
    QPushButton* m_testExport = nullptr;
};
