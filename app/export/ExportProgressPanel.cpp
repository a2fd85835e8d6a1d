/*
 * Keeps the bar and the percentage in the title in step with one stored progress value. A new
 * progress moves the bar and then sets the stored title again, so the bare title is kept apart
 * from the text shown.
 */
#include "export/ExportProgressPanel.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The bar counts in thousandths so the value follows the float closely.
constexpr int kSteps = 1000;

} // namespace

ExportProgressPanel* ExportProgressPanel::panel(QWidget* parent)
{
    return new ExportProgressPanel(parent);
}

ExportProgressPanel::ExportProgressPanel(QWidget* parent) : QWidget(parent, Qt::Window)
{
    resize(360, 90);
    auto* layout = new QVBoxLayout(this);
    m_titleLbl = new QLabel(this);
    m_indicator = new QProgressBar(this);
    m_indicator->setRange(0, kSteps);
    m_indicator->setValue(0);
    m_indicator->setTextVisible(false);
    layout->addWidget(m_titleLbl);
    layout->addWidget(m_indicator);
}

void ExportProgressPanel::setTitleString(const QString& title)
{
    m_title = title;
    m_titleLbl->setText(QStringLiteral("%1(%2%)").arg(title).arg(double(m_progress) * 100.0, 0, 'f', 0));
}

void ExportProgressPanel::setProgress(float progress)
{
    // NaN is caught first because std::clamp would pass it through. 0.456 sets the bar to 456 and
    // the title to 46%.
    m_progress = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    m_indicator->setValue(int(std::lround(double(m_progress) * kSteps)));
    setTitleString(m_title);
}
