/*
 * Shows an export's file name, percentage and remaining time, and passes a cancel on to its owner.
 * The setters store their values, so a language change can write the texts again from them. Both
 * the Cancel button and closing the window by hand call the cancel handler, while closeWindow()
 * closes without calling it; one flag tells these cases apart.
 */
#include "export/ExportProgressWindow.h"

#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeft = 25;

} // namespace

ExportProgressWindow* ExportProgressWindow::window(QWidget* parent)
{
    return new ExportProgressWindow(parent);
}

ExportProgressWindow::ExportProgressWindow(QWidget* parent) : BaseWindow(parent)
{
    resize(400, 170);
    setTitleBackgroundColor(QColor(0x2B, 0x2B, 0x2B));
    setTitleColor(Qt::white);
    setStyleSheet(QStringLiteral("ExportProgressWindow { background: #1F1F1F; }"));
    contentView()->setStyleSheet(QStringLiteral("background: #1F1F1F;"));

    m_status = new QLabel(contentView());
    m_status->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); background: transparent;"));
    m_status->setGeometry(kLeft, 20, int(kBarWidth), 20);

    m_track = new QWidget(contentView());
    m_track->setStyleSheet(QStringLiteral("background: rgba(255,255,255,77); border-radius: 2px;"));
    m_track->setGeometry(kLeft, 52, int(kBarWidth), 4);
    // Created after the track and at the same origin, so it is drawn on top; setExportProgress
    // changes only its width.
    m_bar = new QWidget(contentView());
    m_bar->setStyleSheet(QStringLiteral("background: #C04CF8; border-radius: 2px;"));
    m_bar->setGeometry(kLeft, 52, 0, 4);

    m_percent = new QLabel(contentView());
    m_percent->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); background: transparent;"));
    m_percent->setGeometry(kLeft, 62, int(kBarWidth), 20);
    m_remaining = new QLabel(contentView());
    m_remaining->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); background: transparent;"));
    m_remaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shares the percentage label's rectangle: one text sits at the left, the other at the right.
    m_remaining->setGeometry(kLeft, 62, int(kBarWidth), 20);

    // The pause button of the layout is styled only; an export cannot pause.
    m_suspendBtn = new QPushButton(contentView());
    m_suspendBtn->setStyleSheet(QStringLiteral("background: #C04CF8; border-radius: 6px;"));
    m_suspendBtn->hide();
    m_cancelBtn = new QPushButton(contentView());
    m_cancelBtn->setStyleSheet(
        QStringLiteral("background: rgba(255,255,255,41); border-radius: 6px; color: rgba(255,255,255,222);"));
    QFont font = m_cancelBtn->font();
    font.setPointSize(13);
    font.setWeight(QFont::Medium);
    m_cancelBtn->setFont(font);
    m_cancelBtn->setGeometry(kLeft + int(kBarWidth) - 90, 95, 90, 28);
    connect(m_cancelBtn, &QPushButton::clicked, this, &ExportProgressWindow::cancelAction);

    // Both calls write into the labels, the bar and the button, so they come after all of these
    // exist.
    setExportProgress(0);
    updateLanguage();
    // The lambda captures `this`; registering the window as owner lets the destructor remove it.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ExportProgressWindow::~ExportProgressWindow()
{
    // Without this a later language change would call into a destroyed window.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ExportProgressWindow::setExportProgress(float progress)
{
    m_progress = progress;
    m_percent->setText(QStringLiteral("%1 %").arg(double(progress) * 100.0, 0, 'f', 2));
    // Only the bar is limited to its track; the label shows the value as given, so 0.4567 reads
    // "45.67 %".
    const double width = std::clamp(double(progress), 0.0, 1.0) * kBarWidth;
    m_bar->setGeometry(m_bar->x(), m_bar->y(), int(std::lround(width)), m_bar->height());
}

void ExportProgressWindow::setRemainingTime(float seconds)
{
    m_remainingSeconds = seconds;
    // Zero, negative, NaN and infinite estimates blank the label, and the first test is negated so
    // that it catches NaN.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        m_remaining->clear();
        return;
    }
    // Rounded once before splitting, so the parts agree: 3725 seconds gives "01:02:05".
    const qint64 whole = std::llround(seconds);
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(whole / 3600, 2, 10, QLatin1Char('0'))
                              .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(whole % 60, 2, 10, QLatin1Char('0'));
    // The translated text has to keep its %1, where the clock goes.
    m_remaining->setText(GeneralSettings::defaults().localizedString(QStringLiteral("Time remaining: %1")).arg(clock));
}

void ExportProgressWindow::setExportFileName(const QString& name)
{
    m_fileName = name;
    // The name is part of the status line, which is composed there.
    updateLanguage();
}

void ExportProgressWindow::updateLanguage()
{
    const auto& settings = GeneralSettings::defaults();
    setTitle(settings.localizedString(QStringLiteral("Progress")));
    m_status->setText(QStringLiteral("%1 %2").arg(m_fileName, settings.localizedString(QStringLiteral("Exporting..."))));
    m_cancelBtn->setText(settings.localizedString(QStringLiteral("Cancel")));
    setRemainingTime(m_remainingSeconds);
}

void ExportProgressWindow::cancelAction()
{
    // The handler runs before the window closes, and closing through closeWindow() keeps
    // closeEvent from calling it a second time.
    if (m_cancelHandle)
        m_cancelHandle(this);
    closeWindow();
}

void ExportProgressWindow::closeWindow()
{
    // close() delivers closeEvent before it returns, so the flag covers exactly that event and is
    // reset for a later close by the user.
    m_closingFromCode = true;
    close();
    m_closingFromCode = false;
}

void ExportProgressWindow::closeEvent(QCloseEvent* event)
{
    // A close that did not come through closeWindow(), such as from the title bar, counts as a
    // cancel.
    if (!m_closingFromCode && m_cancelHandle)
        m_cancelHandle(this);
    // The close goes ahead whatever the handler did; it has no way to refuse it.
    event->accept();
}
