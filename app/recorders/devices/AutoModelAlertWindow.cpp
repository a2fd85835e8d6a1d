/*
 * Puts up a small frameless tip whose label and button are placed by hand, without a layout, and
 * refits the window when its text changes. A static weak pointer records the tip in use: window()
 * creates one only when that pointer is empty, showForMenu() closes a different one before
 * registering itself, and the closing paths clear it. A closed tip deletes itself, so callers
 * fetch it again through window() or currentTip() and should not keep a raw pointer.
 */
#include "recorders/devices/AutoModelAlertWindow.h"

#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

QPointer<AutoModelAlertWindow>& AutoModelAlertWindow::current()
{
    // QPointer turns null by itself when the widget is destroyed, so a deleted tip never leaves a
    // dangling pointer here.
    static QPointer<AutoModelAlertWindow> tip;
    return tip;
}

AutoModelAlertWindow* AutoModelAlertWindow::window()
{
    if (!current())
        current() = new AutoModelAlertWindow;
    return current();
}

AutoModelAlertWindow* AutoModelAlertWindow::currentTip()
{
    return current();
}

AutoModelAlertWindow::AutoModelAlertWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("AutoModelAlertWindow { background-color: #36353D; border-radius: 8px; }"));
    resize(320, 96);
    m_alertLbl = new QLabel(this);
    m_alertLbl->setGeometry(16, 12, 288, 36);
    m_alertLbl->setWordWrap(true);
    m_alertLbl->setStyleSheet(QStringLiteral("color: white;"));
    m_doneBtn = new QPushButton(uikit::localizedString(QStringLiteral("OK")), this);
    m_doneBtn->setGeometry(240, 58, 64, 26);
    m_doneBtn->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border-radius: 4px;"
                                            " font: bold 13px \"Helvetica\"; }")
                                 .arg(SystemColorManager::systemColorManager().mainColor().name()));
    connect(m_doneBtn, &QPushButton::clicked, this, [this] { hiddenAction(); });
    setAlertString(uikit::localizedString(
        QStringLiteral("Recommended while recording meeting/course. Please launch Tavlo Editor first, and then launch "
                       "other software such as Zoom/Skype/CCtalk.")));
}

void AutoModelAlertWindow::setAlertString(const QString& text)
{
    // The text goes in first because the height and size hint below are measured from it.
    m_alertLbl->setText(text);
    // Space around the label, kept constant by the fit: after construction 320 - 288 = 32 across
    // and 96 - 36 = 60 down.
    const int marginW = width() - m_alertLbl->width();
    const int marginH = height() - m_alertLbl->height();
    const int fittedH = m_alertLbl->heightForWidth(m_alertLbl->width());
    // A text hinted at 100 wide gives w = 100 + 4 + 32 = 136, so a 320 wide window has dw = -184
    // and moves right by 92.
    const int fittedW = std::min(m_alertLbl->width(), m_alertLbl->sizeHint().width());
    const int w = fittedW + 4 + marginW;
    const int h = std::max(0, fittedH) + 4 + marginH;
    const int dw = w - width();
    const int dh = h - height();
    // The same amount on both sides, so the centre stays.
    setGeometry(x() - dw / 2, y() - dh / 2, w, h);
    // No layout follows the new size, so label and button take the same differences and the
    // margins survive.
    m_alertLbl->resize(m_alertLbl->width() + dw, m_alertLbl->height() + dh);
    m_doneBtn->move(m_doneBtn->x() + dw, m_doneBtn->y() + dh);
    m_alertLbl->setText(text);
}

QString AutoModelAlertWindow::alertString() const
{
    return m_alertLbl->text();
}

void AutoModelAlertWindow::showForMenu(const QWidget* anchorWindow)
{
    if (current() && current() != this)
        current()->hidden();
    if (anchorWindow) {
        const QRect frame = anchorWindow->frameGeometry();
        // QRect::bottom() is top + height - 1, so a frame at 100 with height 50 gives 149 and the
        // tip starts at 150.
        move(frame.center().x() - width() / 2, frame.bottom() + 1);
    }
    show();
    current() = this;
}

void AutoModelAlertWindow::hiddenAction()
{
    // Deletion after close() is deferred, so the pointer is cleared by hand and window() cannot
    // return the closing tip.
    if (current() == this)
        current() = nullptr;
    close();
}

void AutoModelAlertWindow::hidden()
{
    if (current() == this)
        current() = nullptr;
    close();
}

void AutoModelAlertWindow::closeEvent(QCloseEvent* event)
{
    // Covers a close that came through neither hidden() nor hiddenAction(), such as one from the
    // window system.
    if (current() == this)
        current() = nullptr;
    event->accept();
}
