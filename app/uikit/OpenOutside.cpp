/*
 * Passes a URL to xdg-open in a child process, or to QDesktopServices where that program is not
 * found, and tells the user when the route taken fails. The process is not waited for: openOutside
 * returns at once and the verdict comes later through the process's signals. Both routes report
 * failure through sayNothingOpened, which shows the toast or the box.
 */
#include "uikit/OpenOutside.h"

#include "uikit/Localized.h"
#include "uikit/TLAlertView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace uikit {

namespace {

void sayNothingOpened(const QUrl& url, QPointer<QWidget> parent, NothingOpened say)
{
    // A parent destroyed since the call reads as null here, and the active window takes its place.
    QWidget* over = parent ? parent->window() : QApplication::activeWindow();
    if (say == NothingOpened::Toast) {
        const QString text = url.isLocalFile()
            ? localizedString(QStringLiteral("No file manager could show \u201C%1\u201D.")).arg(url.toLocalFile())
            : localizedString(QStringLiteral("No web browser could open %1.")).arg(url.toString());
        if (over)
            TLAlertView::alertView()->showFromView(over, text);
        return;
    }
    QString text;
    if (url.isLocalFile())
        text = localizedString(QStringLiteral("No file manager could show this folder. Its path is:")) +
               QStringLiteral("\n\n") + url.toLocalFile();
    else
        text = localizedString(QStringLiteral("No web browser could open this address. Copy it into one:")) +
               QStringLiteral("\n\n") + url.toString();
    QMessageBox* box = warningBox(localizedString(QStringLiteral("Nothing could open it")), text, over);
    // The address or the path can be copied from the notice.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->open();
}

} // namespace

void openOutside(const QUrl& url, QWidget* parent, NothingOpened say)
{
    // The process may outlive the parent; a QPointer then turns null instead of dangling.
    QPointer<QWidget> over(parent);
    // xdg-open says by its exit status whether anything took the address
    // (3: no program for it); Qt's own hand-off to it only says it started.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            sayNothingOpened(url, over, say);
        return;
    }
    // Owned by the application because this function returns before the process ends; the handlers
    // below free it.
    auto* process = new QProcess(qApp);
    process->setProgram(opener);
    // A local file goes as a plain path, so a space in its name is not turned into %20.
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, url, over, say](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            sayNothingOpened(url, over, say);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url, over, say](QProcess::ProcessError error) {
        // Only a failed start is handled here, because finished does not follow it. A crash raises
        // both signals, and reporting it here too would tell the user twice.
        if (error != QProcess::FailedToStart)
            return;
        sayNothingOpened(url, over, say);
        process->deleteLater();
    });
    process->start();
}

} // namespace uikit
