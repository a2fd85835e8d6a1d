/*
 * Builds a fixed-width panel of four marked lines, with an OK button below them and a see-through
 * button over the link words. The constructor makes the widgets, stacks the lines, and only then
 * places the link button, which copies the final position of the last line. A static guarded
 * pointer shares the panel between callers.
 */
#include "recorders/devices/AutoModeHelpAlertWindow.h"

#include "shell/BundleInfo.h"
#include "uikit/Localized.h"
#include "uikit/OpenOutside.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <cmath>

namespace {

QPointer<AutoModeHelpAlertWindow>& kept()
{
    // QPointer turns null when the widget is deleted, so a panel closed without OK leaves no
    // dangling pointer and window() makes a new one.
    static QPointer<AutoModeHelpAlertWindow> panel;
    return panel;
}

constexpr int kWidth = 420;

} // namespace

AutoModeHelpAlertWindow* AutoModeHelpAlertWindow::window()
{
    if (!kept())
        kept() = new AutoModeHelpAlertWindow;
    return kept();
}

AutoModeHelpAlertWindow* AutoModeHelpAlertWindow::keptWindow()
{
    // May be null: unlike window(), this never creates a panel.
    return kept();
}

QUrl AutoModeHelpAlertWindow::helpAddress()
{
    return QUrl(BundleInfo::main().productSite + QStringLiteral("/en/tavloscreen/help"));
}

AutoModeHelpAlertWindow::AutoModeHelpAlertWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("AutoModeHelpAlertWindow { background-color: #36353D; } QLabel { color: white; }"));
    resize(kWidth, 300);
    m_descCV = new QWidget(this);
    m_descCV->setGeometry(24, 48, kWidth - 48, 200);
    const char* texts[4] = {
        "Auto Mode is recommended when you record meetings or online lessons. To record system sound, please make "
        "sure that you installed the audio driver.",
        "To ensure a normal recording, please launch Tavlo Editor at first, and then restart other softwares "
        "(Zoom/CCtalk/Skype, etc.).",
        "You can go Preferences -> Recording Settings to swtich to General Mode.",
        "Please go FAQ to learn more.",
    };
    for (int i = 0; i < 4; ++i) {
        m_mark[i] = new QLabel(QStringLiteral("•"), m_descCV);
        m_mark[i]->setGeometry(0, 0, 12, 12);
        m_lbl[i] = new QLabel(m_descCV);
        m_lbl[i]->setGeometry(20, 0, kWidth - 68, 20);
        m_lbl[i]->setWordWrap(true);
        m_lbl[i]->setText(uikit::localizedString(QString::fromUtf8(texts[i])));
    }
    const QString bold = uikit::localizedString(QStringLiteral("Preferences -> Recording Settings"));
    // Both strings are escaped before matching, since the "->" in them becomes "-&gt;" in the
    // escaped line.
    m_lbl[2]->setText(m_lbl[2]->text().toHtmlEscaped().replace(bold.toHtmlEscaped(),
                                                               QStringLiteral("<b>%1</b>").arg(bold.toHtmlEscaped())));
    m_faqBtn = new QPushButton(m_descCV);
    m_faqBtn->setFlat(true);
    m_faqBtn->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    m_faqBtn->setGeometry(20, 0, 40, 20);
    m_cancelBtn = new QPushButton(uikit::localizedString(QStringLiteral("OK")), this);
    m_cancelBtn->setStyleSheet(QStringLiteral("QPushButton { color: white; border-radius: 4px; font: bold 14px \"Helvetica\"; }"));
    connect(m_faqBtn, &QPushButton::clicked, this, [this] { faqAction(); });
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { cancelAction(); });
    layoutLines();
    placeFaqButton(uikit::localizedString(QStringLiteral("go FAQ")));
}

void AutoModeHelpAlertWindow::layoutLines()
{
    double offset = 0;
    for (int i = 0; i < 4; ++i) {
        QLabel* label = m_lbl[i];
        QLabel* mark = m_mark[i];
        mark->move(mark->x(), int(offset + 2));
        // heightForWidth can give -1, so the height is held to at least 1.
        label->resize(label->width(), std::max(label->heightForWidth(label->width()), 1));
        label->move(label->x(), int(offset - 3));
        mark->setVisible(!label->isHidden());
        // isHidden is true only for a line hidden on its own, while isVisible would be false for
        // every line until the panel is shown. A 34 high label at offset 0 moves the next line to
        // 34 + 16 = 50.
        if (!label->isHidden())
            offset += std::nearbyint(std::max(label->height(), mark->height()) + 16.0);
    }
    const int height = int(offset);
    m_descCV->setGeometry(m_descCV->x(), 48, m_descCV->width(), height);
    resize(width(), height + 32 + 82);
    m_cancelBtn->setGeometry(width() - 104, this->height() - 58, 80, 32);
}

void AutoModeHelpAlertWindow::placeFaqButton(const QString& linkWords)
{
    QLabel* label = m_lbl[3];
    const QString text = label->text();
    const int at = text.indexOf(linkWords);
    if (at < 0 || linkWords.isEmpty())
        return; // a translation without the link words leaves the button where it was
    const QFontMetrics metrics(label->font());
    // The link's place is the difference of two prefix widths: in "Please go FAQ to learn more."
    // the words start at 7, so the first 7 and the first 13 characters are measured.
    const int before = metrics.horizontalAdvance(text.left(at));
    const int through = metrics.horizontalAdvance(text.left(at + linkWords.size()));
    m_faqBtn->setGeometry(label->x() + before, label->y(), through - before, label->height());
    label->setText(text.toHtmlEscaped().replace(
        linkWords.toHtmlEscaped(), QStringLiteral("<u>%1</u>").arg(linkWords.toHtmlEscaped())));
}

void AutoModeHelpAlertWindow::faqAction()
{
    uikit::openOutside(helpAddress(), this);
}

void AutoModeHelpAlertWindow::cancelAction()
{
    hide();
    // Forgotten before close, because WA_DeleteOnClose deletes the widget later and window() could
    // otherwise return the closing panel.
    if (kept() == this)
        kept() = nullptr;
    close();
}
