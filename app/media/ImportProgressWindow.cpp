/*
 * Builds a fixed-size sheet with a title, a track and a percentage, placed in coordinates measured
 * from the bottom left. After construction setProgress is what changes it: a call resizes the
 * fill, rewrites the percentage and places it beside the track again. The title is placed once.
 */
#include "media/ImportProgressWindow.h"

#include "platform/ui/BottomLeftFrame.h"
#include "shell/GeneralSettings.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kWidth = 320;
constexpr double kHeight = 100;
// The track, bottom-left in the content.
constexpr QRectF kTrack(30, 36, 230, 4);
} // namespace

ImportProgressWindow* ImportProgressWindow::progressWindow(QWidget* parent)
{
    return new ImportProgressWindow(parent);
}

ImportProgressWindow::ImportProgressWindow(QWidget* parent)
    : QDialog(parent)
{
    setFixedSize(int(kWidth), int(kHeight));
    setStyleSheet(QStringLiteral("ImportProgressWindow { background: #2E2E2E; }"));
    m_title = new QLabel(GeneralSettings::defaults().localizedString(QStringLiteral("Importing...")), this);
    m_title->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 13, QFont::Medium));
    m_title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,102);"));
    m_title->adjustSize();
    // Centres the title by its fitted width, so adjustSize has to come first: 80 wide gives x 120.
    ui::setFrame(m_title, QRectF((kWidth - m_title->width()) * 0.5, 63, m_title->width(), m_title->height()));

    m_track = new QWidget(this);
    m_track->setAttribute(Qt::WA_StyledBackground);
    m_track->setStyleSheet(QStringLiteral("background: white; border-radius: 2px;"));
    ui::setFrame(m_track, kTrack);
    m_fill = new QWidget(m_track);
    m_fill->setAttribute(Qt::WA_StyledBackground);
    m_fill->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(SystemColorManager::systemColorManager().mainColor().name()));

    m_percent = new QLabel(this);
    m_percent->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    m_percent->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
    setProgress(0);
}

void ImportProgressWindow::setProgress(double progress)
{
    m_progress = progress;
    // The fill stays inside its track whatever the fraction.
    const double share = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    // Relative to the track, the fill's parent: a share of 0.5 is 115 of 230 wide.
    ui::setFrame(m_fill, QRectF(0, 0, kTrack.width() * share, kTrack.height()));
    // Uses the unclamped fraction: 0.456 reads "46%" and 1.2 reads "120%".
    m_percent->setText(QString::asprintf("%.0f%%", progress * 100));
    m_percent->adjustSize();
    // The label's size changes with its text, so it is fitted first and then centred on the track:
    // a height of 16 gives x 265, y 30.
    ui::setFrame(m_percent, QRectF(kTrack.right() + 5, kTrack.center().y() - m_percent->height() / 2.0,
                                   m_percent->width(), m_percent->height()));
}
