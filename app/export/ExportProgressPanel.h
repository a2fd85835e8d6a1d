#pragma once
// A plain window with a title that carries the percentage and a bar from 0
// to 1: shown while a recorded video is joined with its sound.

#include <QWidget>

class QLabel;
class QProgressBar;

class ExportProgressPanel : public QWidget {
    Q_OBJECT
public:
    static ExportProgressPanel* panel(QWidget* parent = nullptr);
    explicit ExportProgressPanel(QWidget* parent = nullptr);

    float progress() const { return m_progress; }
    // Clamped to 0..1; the title shows the new percentage.
    void setProgress(float progress);
    const QString& titleString() const { return m_title; }
    // "<title>(45%)".
    void setTitleString(const QString& title);

    QLabel* titleLbl() const { return m_titleLbl; }
    QProgressBar* progressIndicator() const { return m_indicator; }

private:
    float m_progress = 0;
    QString m_title;
    QLabel* m_titleLbl = nullptr;
    QProgressBar* m_indicator = nullptr;
};
