/*
 * Shows a small frameless alert and turns its three buttons into one choice number. The
 * constructor makes the children first and then places them, since the layout measures the
 * finished buttons. A click goes to choose, which empties the stored handler before calling it,
 * lets the subclass react in didClose and then closes, and closing also deletes the alert.
 */
#include "recorders/devices/ChoiceAlertWindow.h"

#include "uikit/SystemColorManager.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int kButtonHeight = 32;
constexpr int kMinimumWidth = 96;
constexpr int kGap = 12;
constexpr int kMargin = 16;

QFont buttonFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(13);
    return font;
}

// The title's width plus 20, but at least 96: a title 60 wide gives 80 and so 96, one 100 wide
// gives 120. It measures with the button's own font, so setFont has to come before layoutButtons.
int buttonWidth(const QPushButton* button)
{
    const QFontMetrics metrics(button->font());
    const int title = metrics.boundingRect(QRect(0, 0, 1000, kButtonHeight), Qt::AlignCenter, button->text()).width();
    return std::max(kMinimumWidth, title + 20);
}

} // namespace

ChoiceAlertWindow::ChoiceAlertWindow(const QString& mainTitle, const QString& secondTitle)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ChoiceAlertWindow, ClosedAlertWindow, SystemAlertWindow"
                                 " { background-color: #29272E; border-radius: 8px; }"));
    resize(420, 150);
    const QString main = SystemColorManager::systemColorManager().mainColor().name();
    m_alertLbl = new QLabel(this);
    m_alertLbl->setWordWrap(true);
    m_alertLbl->setStyleSheet(QStringLiteral("color: white;"));
    m_mainBtn = new QPushButton(mainTitle, this);
    m_mainBtn->setFont(buttonFont());
    m_mainBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background-color: %1; border-radius: 2px; }").arg(main));
    m_secondBtn = new QPushButton(secondTitle, this);
    m_secondBtn->setFont(buttonFont());
    m_secondBtn->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                                              " border-radius: 2px; }")
                                   .arg(main));
    m_closeBtn = new QPushButton(this);
    m_closeBtn->setGeometry(10, 10, 12, 12);
    m_closeBtn->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #FF6157; border: 1px solid #E24640; border-radius: 6px; }"));
    connect(m_mainBtn, &QPushButton::clicked, this, [this] { choose(0); });
    connect(m_secondBtn, &QPushButton::clicked, this, [this] { choose(1); });
    connect(m_closeBtn, &QPushButton::clicked, this, [this] { choose(2); });
    layoutButtons();
}

// Places the buttons from the right edge leftwards. At 420 by 150 with a main button 120 wide, its
// x is 420 - 16 - 120 = 284, a second button 96 wide lands at 176, and both sit at y 102.
void ChoiceAlertWindow::layoutButtons()
{
    const int mainWidth = buttonWidth(m_mainBtn);
    const int bottom = height() - kMargin;
    m_mainBtn->setGeometry(width() - kMargin - mainWidth, bottom - kButtonHeight, mainWidth, kButtonHeight);
    const int secondWidth = buttonWidth(m_secondBtn);
    m_secondBtn->setGeometry(m_mainBtn->x() - kGap - secondWidth, bottom - kButtonHeight, secondWidth, kButtonHeight);
    m_alertLbl->setGeometry(kMargin + 16, kMargin + 8, width() - 2 * kMargin - 16, bottom - kButtonHeight - kMargin - 16);
}

void ChoiceAlertWindow::choose(int choice)
{
    // Each alert reports one choice at most.
    const Hander hander = std::exchange(m_hander, {});
    // The handler may delete this alert. The guarded pointer is then null, and no member is
    // touched afterwards.
    QPointer<ChoiceAlertWindow> self(this);
    if (hander)
        hander(choice);
    if (!self)
        return;
    // The subclass lets go before close, because the deletion that follows a close happens later,
    // from the event loop.
    didClose();
    close();
}
