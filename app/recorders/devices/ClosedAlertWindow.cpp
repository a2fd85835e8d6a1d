/*
 * Keeps one alert behind a guarded static pointer and turns its tick box into a remembered answer.
 * The stored value can be absent, true or false, and the two static queries tell these apart. A
 * ticked choice is saved first and then passed to the base class, which calls the handler and
 * comes back through didClose to release the shared pointer.
 */
#include "recorders/devices/ClosedAlertWindow.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The guarded pointer turns null when the alert is deleted by some other way than a choice, so
// window() then makes a new one.
QPointer<ClosedAlertWindow>& shared()
{
    static QPointer<ClosedAlertWindow> alert;
    return alert;
}

QVariant remembered()
{
    return foundation::UserDefaults::standardUserDefaults().objectForKey(ClosedAlertWindow::kUseCheckContinueKey);
}

} // namespace

ClosedAlertWindow* ClosedAlertWindow::window()
{
    if (!shared())
        shared() = new ClosedAlertWindow;
    return shared();
}

// With no valid stored value both this and didChoosePause are false, which tells a caller that the
// user still has to be asked.
bool ClosedAlertWindow::didChooseContinue()
{
    const QVariant value = remembered();
    return value.isValid() && value.toBool();
}

bool ClosedAlertWindow::didChoosePause()
{
    const QVariant value = remembered();
    return value.isValid() && !value.toBool();
}

ClosedAlertWindow::ClosedAlertWindow()
    : ChoiceAlertWindow(uikit::localizedString(QStringLiteral("Resume Recording")),
                        uikit::localizedString(QStringLiteral("Close")))
{
    m_checkBtn = new QPushButton(uikit::localizedString(QStringLiteral("Don't show next time")), this);
    m_checkBtn->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255, 255, 255, 153); text-align: left;"
                                             " background: transparent; border: none; font-size: 12px; }"));
    // At the base's height of 150 this gives y 102, the same row as the other two buttons.
    m_checkBtn->setGeometry(32, height() - 16 - 32, 170, 32);
    connect(m_checkBtn, &QPushButton::clicked, this, [this] { checkAction(); });
    setAlertString(uikit::localizedString(
        QStringLiteral("You are using Window Recording now. If you minimize the target window, it will cause recording "
                       "failure. Your recording paused automatically, we recommended that you restore the target "
                       "window and resume recording. ")));
    setIsCheck(false);
}

void ClosedAlertWindow::setAlertString(const QString& text)
{
    m_alertLbl->setText(text);
}

QString ClosedAlertWindow::alertString() const
{
    return m_alertLbl->text();
}

void ClosedAlertWindow::setIsCheck(bool check)
{
    m_isCheck = check;
    m_checkImage = check ? QStringLiteral("ic_checkbox_select") : QStringLiteral("ic_checkbox_nor");
    m_checkBtn->setIcon(QIcon(ui::imageNamed(m_checkImage)));
}

void ClosedAlertWindow::choose(int choice)
{
    // Saved before the base call, so a handler that asks didChooseContinue already gets the new
    // answer, and because that handler can delete this alert.
    if (m_isCheck && (choice == 0 || choice == 1)) {
        foundation::UserDefaults& defaults = foundation::UserDefaults::standardUserDefaults();
        defaults.setBool(choice == 0, kUseCheckContinueKey);
        defaults.synchronize();
    }
    ChoiceAlertWindow::choose(choice);
}

void ClosedAlertWindow::didClose()
{
    // The comparison keeps an older alert from releasing a newer one that has taken its place.
    if (shared() == this)
        shared() = nullptr;
}

// The handler is not called. The shared pointer is released first, so window() makes a fresh alert
// even while this one still waits for its deletion.
void ClosedAlertWindow::hidden()
{
    didClose();
    close();
}
