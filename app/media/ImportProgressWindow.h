#pragma once
// The sheet the editor shows while it probes newly imported or relocated
// files: "Importing...", a bar and its percentage. The editor drives the
// fraction; the sheet only shows it.
#include <QDialog>

class QLabel;
class QWidget;

class ImportProgressWindow : public QDialog {
    Q_OBJECT
public:
    static ImportProgressWindow* progressWindow(QWidget* parent = nullptr);

    // The fraction shown (0 to 1 in use; not clamped): the bar's fill is
    // that share of the track, the text "%.0f%" of it.
    void setProgress(double progress);
    double progress() const { return m_progress; }

    QLabel* titleLbl() const { return m_title; }
    QLabel* progressLbl() const { return m_percent; }
    QWidget* progressBottomView() const { return m_track; }
    QWidget* progressUpView() const { return m_fill; }

private:
    explicit ImportProgressWindow(QWidget* parent);

    double m_progress = 0;
    QLabel* m_title = nullptr;
    QLabel* m_percent = nullptr;
    QWidget* m_track = nullptr;
    QWidget* m_fill = nullptr;
};
