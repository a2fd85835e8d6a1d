/*
 * Shows a web address as a clickable link and hands the same address to the browser. window()
 * replaces the current window with a fresh one, whose label stays empty until loadURLString()
 * fills it. Neither call shows the widget; that is left to the caller.
 */
#include "shell/HelpWindow.h"

#include "shell/AppActions.h"
#include "shell/GeneralSettings.h"
#include "shell/ShellServices.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The window deletes itself after closing, and this pointer then becomes null on its own, so
// current() never returns a destroyed window.
QPointer<HelpWindow> currentHelp;
}

HelpWindow* HelpWindow::window()
{
    if (currentHelp)
        currentHelp->close();
    currentHelp = new HelpWindow;
    return currentHelp;
}

HelpWindow* HelpWindow::current()
{
    return currentHelp;
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("background: #29272E; color: white;"));
    // The words "User Guide" follow the system's language.
    setWindowTitle(TLMediaModel::appName() + QStringLiteral(" %1").arg(GeneralSettings::bundleLocalizedString(
                                                  QStringLiteral("User Guide"))));
    resize(520, 160);
    auto* layout = new QVBoxLayout(this);
    linkLabel_ = new QLabel(this);
    linkLabel_->setTextFormat(Qt::RichText);
    linkLabel_->setOpenExternalLinks(true);
    linkLabel_->setWordWrap(true);
    layout->addWidget(linkLabel_);
}

void HelpWindow::loadURLString(const QString& url)
{
    urlString_ = url;
    // Both %1 places take the one argument; escaping keeps an & or a quote in the address from
    // breaking the markup.
    linkLabel_->setText(QStringLiteral("<a style=\"color:#C04CF8\" href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
    // The window is what the user has where no browser opens: the address, to click or copy.
    AppActions::openURL(QUrl(url), true);
}
