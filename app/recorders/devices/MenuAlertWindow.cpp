/*
 * Keeps at most one hint in a shared guarded pointer, which clears itself when the window is
 * destroyed. window() fills that slot, and showForMenu empties it, then either runs the handler
 * and discards the hint, or shows it and takes the slot again. From there the OK button leads to
 * hiddenAction, while hidden() closes without telling the handler. Closing also deletes the
 * window, so a pointer to it must not be kept past that.
 */
#include "recorders/devices/MenuAlertWindow.h"
#include "platform/ui/SeeThroughBackground.h"

#include "platform/foundation/UserDefaults.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

int g_screenCountForTesting = 0;

int screenCount()
{
    // Zero or a negative override falls back to the real number of screens.
    return g_screenCountForTesting > 0 ? g_screenCountForTesting : int(QGuiApplication::screens().size());
}

// Used both to draw the label and to measure its text, so the computed width fits what is shown.
QFont hintFont()
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(14);
    return font;
}

} // namespace

QPointer<MenuAlertWindow>& MenuAlertWindow::shared()
{
    static QPointer<MenuAlertWindow> window;
    return window;
}

MenuAlertWindow* MenuAlertWindow::window()
{
    if (!shared())
        shared() = new MenuAlertWindow;
    return shared();
}

MenuAlertWindow* MenuAlertWindow::sharedWindow()
{
    return shared();
}

void MenuAlertWindow::setScreenCountForTesting(int count)
{
    g_screenCountForTesting = count;
}

MenuAlertWindow::MenuAlertWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    ui::setSeeThroughBackground(this, QColor(54, 53, 61));
    resize(260, 44);
    m_alertLbl = new QLabel(this);
    m_alertLbl->setGeometry(12, 8, 170, 28);
    m_alertLbl->setFont(hintFont());
    m_alertLbl->setStyleSheet(QStringLiteral("color: white; background-color: rgba(54, 53, 61, 240);"));
    m_closeBtn = new QPushButton(uikit::localizedString(QStringLiteral("OK")), this);
    QFont buttonFont(QStringLiteral("Helvetica"));
    buttonFont.setBold(true);
    buttonFont.setPixelSize(13);
    m_closeBtn->setFont(buttonFont);
    const QFontMetrics metrics(buttonFont);
    const int titleWidth = metrics.boundingRect(QRect(0, 0, 1000, 26), Qt::AlignCenter, m_closeBtn->text()).width();
    m_closeBtn->setGeometry(190, 9, titleWidth + 20, 26);
    m_closeBtn->setStyleSheet(QStringLiteral("QPushButton { color: %1; background-color: white; border-radius: 2px; }")
                                  .arg(SystemColorManager::systemColorManager().mainColor().name()));
    connect(m_closeBtn, &QPushButton::clicked, this, [this] { hiddenAction(); });
    // Must come last: it resizes the window and moves the button starting from the geometry set
    // above.
    setAlertString(uikit::localizedString(QStringLiteral("Click here to stop recording")));
}

// Works from the difference to the present label size, so repeated calls add no drift to the
// label. With a 170 × 28 label and text measured at 196 × 16, tw is 200 and th 20, giving dw 30
// and dh -8: the window goes from 260 × 44 to 290 × 36 and the button from (190, 9) to (220, 5).
void MenuAlertWindow::setAlertString(const QString& text)
{
    const QFontMetrics metrics(hintFont());
    const QRect measured = metrics.boundingRect(QRect(0, 0, 100000, m_alertLbl->height()), Qt::AlignLeft, text);
    const int tw = measured.width() + 4;
    const int th = measured.height() + 4;
    const int dw = tw - m_alertLbl->width();
    const int dh = th - m_alertLbl->height();
    // The window grows or shrinks about its centre; the button keeps its place beside the text.
    setGeometry(x() - dw / 2, y() - dh / 2, width() + dw, height() + dh);
    m_alertLbl->resize(tw, th);
    m_closeBtn->move(m_closeBtn->x() + dw, m_closeBtn->y() + dh / 2);
    m_alertLbl->setText(text);
}

QString MenuAlertWindow::alertString() const
{
    return m_alertLbl->text();
}

void MenuAlertWindow::showForMenu(const QSystemTrayIcon* item, QWidget* window)
{
    showForMenu(item ? item->geometry() : QRect(), window);
}

void MenuAlertWindow::showForMenu(const QRect& itemFrame, QWidget*)
{
    if (shared() && shared() != this)
        shared()->hidden();
    // Emptied before the handler can run, so a handler that calls window() gets a new hint and not
    // this one, which is about to be deleted.
    shared() = nullptr;
    foundation::UserDefaults& defaults = foundation::UserDefaults::standardUserDefaults();
    // Once shown, or with more than one screen (where the hint could hang
    // under the wrong bar), the caller goes on at once; the flag is set only
    // when the hint really shows.
    if (defaults.boolForKey(kShowMenuAlertKey) || screenCount() > 1) {
        QPointer<MenuAlertWindow> self(this);
        if (m_hander)
            m_hander();
        // Nobody holds a hint that never showed.
        if (self)
            deleteLater();
        return;
    }
    defaults.setBool(true, kShowMenuAlertKey);
    defaults.synchronize();
    // QRect::bottom() is the last row inside the frame, so a frame with top 0 and height 24 puts
    // the hint at y 24, directly below.
    move(itemFrame.center().x() - width() / 2, itemFrame.bottom() + 1);
    show();
    shared() = this;
}

void MenuAlertWindow::hiddenAction()
{
    QPointer<MenuAlertWindow> self(this);
    if (m_hander)
        m_hander();
    if (!self)
        return;
    // The handler may have put another hint in the slot, so it is cleared only while it still
    // holds this one.
    if (shared() == this)
        shared() = nullptr;
    close();
}

void MenuAlertWindow::hidden()
{
    if (shared() == this)
        shared() = nullptr;
    close();
}
