#pragma once
// The window shown while an export runs: the file name, a bar, the
// percentage, the time remaining and Cancel. The owner fills it from the driver's reports and
// gives it the cancel path; the Cancel button and the title bar's close
// button both take that path once. Owners close it with `closeWindow`,
// which does not.

#include "uikit/BaseWindow.h"

#include <functional>

class QLabel;
class QPushButton;

class ExportProgressWindow : public BaseWindow {
    Q_OBJECT
public:
    static constexpr double kBarWidth = 350;

    static ExportProgressWindow* window(QWidget* parent = nullptr);
    explicit ExportProgressWindow(QWidget* parent = nullptr);
    ~ExportProgressWindow() override;

    float exportProgress() const { return m_progress; }
    // "45.20 %" and a bar of progress x 350 points.
    void setExportProgress(float progress);
    // "Time remaining: 00:01:05" from the export's estimate; nothing while
    // there is none yet (0, the first report's, or less).
    void setRemainingTime(float seconds);
    const QString& exportFileName() const { return m_fileName; }
    void setExportFileName(const QString& name);
    void setCancelHandle(std::function<void(ExportProgressWindow*)> handle) { m_cancelHandle = std::move(handle); }

    void cancelAction();
    void closeWindow();
    void updateLanguage();

    QLabel* exportStatusL() const { return m_status; }
    QLabel* percentL() const { return m_percent; }
    QLabel* remainingL() const { return m_remaining; }
    QWidget* subProgressView() const { return m_bar; }
    QPushButton* cancelBtn() const { return m_cancelBtn; }
    QPushButton* suspendBtn() const { return m_suspendBtn; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    float m_progress = 0;
    float m_remainingSeconds = 0;
    QString m_fileName;
    std::function<void(ExportProgressWindow*)> m_cancelHandle;
    bool m_closingFromCode = false;
    QLabel* m_status = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_remaining = nullptr;
    QWidget* m_track = nullptr;
    QWidget* m_bar = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_suspendBtn = nullptr;
};
