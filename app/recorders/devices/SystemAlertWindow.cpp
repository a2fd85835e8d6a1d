/*
 * Keeps one prompt in a static guarded pointer, sizes it to its message and, when the choice is to
 * fix, sees to it that the sound server has the loopback sink. window() makes the prompt on
 * demand, showForMenu places it and claims the shared slot, and hidden() gives the slot up before
 * closing. handleChoice is static and needs no window: it acts on the number it is given and
 * stores that the question was answered.
 */
#include "recorders/devices/SystemAlertWindow.h"

#include "platform/audio/SoundDevices.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "uikit/Localized.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include <limits>

namespace {

// A QPointer turns null when its window is deleted, so window() then makes a fresh prompt instead
// of returning a dangling pointer.
QPointer<SystemAlertWindow>& shared()
{
    static QPointer<SystemAlertWindow> prompt;
    return prompt;
}

bool& canPop()
{
    static bool can = false;
    return can;
}

QFont messageFont()
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(14);
    return font;
}

} // namespace

SystemAlertWindow* SystemAlertWindow::window()
{
    if (!shared())
        shared() = new SystemAlertWindow;
    return shared();
}

SystemAlertWindow* SystemAlertWindow::sharedWindow()
{
    return shared();
}

void SystemAlertWindow::setCanPopWindow(bool can)
{
    canPop() = can;
}

bool SystemAlertWindow::canPopWindow()
{
    return canPop();
}

SystemAlertWindow::SystemAlertWindow()
    : ChoiceAlertWindow(uikit::localizedString(QStringLiteral("Fix Now")), uikit::localizedString(QStringLiteral("Cancel")))
{
    m_alertLbl->setWordWrap(false);
    m_alertLbl->setFont(messageFont());
    setAlertString(uikit::localizedString(
        QStringLiteral("No sound card detected. It will cause to sound\nrecording failure. Do you want to fix it?")));
}

void SystemAlertWindow::setAlertString(const QString& text)
{
    m_alertString = text;
    const QFontMetrics metrics(messageFont());
    // The box is practically unlimited in width and no wrap flag is passed, so lines break just at
    // the newlines in the text.
    const QRect measured = metrics.boundingRect(QRect(0, 0, std::numeric_limits<int>::max() / 2, m_alertLbl->height()),
                                                Qt::AlignLeft | Qt::AlignTop, text);
    // Text 300 wide in a label 260 wide gives 300 + 4 - 260 = 44: the window widens by 44 and its
    // left edge moves 22 to the left. Shorter text gives a negative difference and shrinks it.
    const int dw = measured.width() + 4 - m_alertLbl->width();
    const int dh = measured.height() + 4 - m_alertLbl->height();
    // About the centre: each side moves by half the difference.
    setGeometry(x() - dw / 2, y() - dh / 2, width() + dw, height() + dh);
    layoutButtons();
    m_alertLbl->setText(text);
}

QString SystemAlertWindow::alertString() const
{
    return m_alertString;
}

void SystemAlertWindow::showForMenu(const QRect& itemFrame)
{
    // The prompt shown before is dismissed first. Its didClose empties the slot, so this window is
    // stored last.
    if (shared() && shared() != this)
        shared()->hidden();
    move(itemFrame.center().x() - width() / 2, itemFrame.bottom() + 1);
    show();
    shared() = this;
}

void SystemAlertWindow::didClose()
{
    // A replaced prompt that closes late no longer holds the slot and must not clear its
    // successor's.
    if (shared() == this)
        shared() = nullptr;
}

void SystemAlertWindow::hidden()
{
    didClose();
    close();
}

bool SystemAlertWindow::hasLoopback()
{
    const audio::SoundServerState state = audio::SoundDevices::query();
    for (const audio::SoundDeviceInfo& sink : state.sinks)
        if (!sink.monitorSource.isEmpty())
            return true;
    return false;
}

bool SystemAlertWindow::installLoopback(QString* error)
{
    const audio::SoundServerState state = audio::SoundDevices::query();
    if (!state.reachable) {
        if (error)
            *error = QStringLiteral("No sound server is running.");
        return false;
    }
    // A sink loaded earlier counts as success, so choosing the fix twice does not load a second
    // module.
    for (const audio::SoundDeviceInfo& sink : state.sinks)
        if (sink.name == kLoopbackSink)
            return true;
    // A module of the user's own server, gone when the server ends.
    const int64_t module = audio::SoundDevices::loadModule(
        QStringLiteral("module-null-sink"),
        QStringLiteral("sink_name=%1 sink_properties=device.description=Tavlo_Loopback").arg(kLoopbackSink), error);
    return module >= 0;
}

void SystemAlertWindow::handleChoice(int choice)
{
    if (choice == 0) {
        QString error;
        if (!installLoopback(&error))
            foundation::log("SystemAlertWindow", QStringLiteral("The loopback sink cannot be loaded: %1").arg(error),
                            foundation::LogLevel::Error);
    }
    foundation::UserDefaults& defaults = foundation::UserDefaults::standardUserDefaults();
    // Stored even when the sink could not be loaded: the answer is remembered, not its outcome.
    defaults.setInteger(1, kSoundGuideAlertKey);
    defaults.synchronize();
}
