/*
 * Lays out a fixed-size alert by hand and turns its three buttons into two callbacks. OK runs one
 * callback, while the link and its arrow share the other; each receives the dialog itself, so the
 * owner can close it. With no confirm callback set, OK and Escape do nothing and the alert stays
 * open.
 */
#include "media/DeviceAlertWindow.h"

#include "media/MediaText.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPushButton>

DeviceAlertWindow* DeviceAlertWindow::alertWindow(QWidget* parent)
{
    // The parent, when there is one, owns the alert; without a parent the caller has to delete it.
    return new DeviceAlertWindow(parent);
}

DeviceAlertWindow::DeviceAlertWindow(QWidget* parent)
    : QDialog(parent)
{
    setFixedSize(400, 150);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("DeviceAlertWindow { background: #2E2E2E; }"));
    const QFont font = uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal);

    m_title = new QLabel(mediaText("iOS device is not detected, please check the WiFi/USB connection."), this);
    m_title->setFont(font);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_title->setGeometry(20, 20, 360, 44);

    m_detail = new QPushButton(mediaText("Learn More"), this);
    m_detail->setFont(font);
    m_detail->setFlat(true);
    m_detail->setCursor(Qt::PointingHandCursor);
    m_detail->setStyleSheet(QStringLiteral("QPushButton { color: #C04CF8; border: none; text-align: left; }"));
    // Sized before the arrow is placed, because the arrow's position is read from this geometry
    // and the link's width depends on the translated text.
    m_detail->adjustSize();
    m_detail->move(20, 78);
    m_arrow = new QPushButton(QStringLiteral("\u203A"), this);
    m_arrow->setFlat(true);
    m_arrow->setStyleSheet(QStringLiteral("QPushButton { color: #C04CF8; border: none; padding: 0; }"));
    m_arrow->setFixedSize(12, 12);
    // QRect::right() is the last pixel inside, so a link 70 wide at x 20 ends at 89 and the arrow
    // starts at 90; 6 is half the arrow's height.
    m_arrow->move(m_detail->geometry().right() + 1, m_detail->geometry().center().y() - 6);

    m_confirm = new QPushButton(mediaText("OK"), this);
    m_confirm->setFont(font);
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: #C04CF8; border: none; border-radius: 6px; }"));
    m_confirm->setGeometry(300, 106, 80, 28);

    connect(m_confirm, &QPushButton::clicked, this, &DeviceAlertWindow::confirmBtnClicked);
    connect(m_detail, &QPushButton::clicked, this, &DeviceAlertWindow::detailBtnClicked);
    connect(m_arrow, &QPushButton::clicked, this, &DeviceAlertWindow::detailBtnClicked);
}

void DeviceAlertWindow::confirmBtnClicked()
{
    if (m_confirmHandle)
        m_confirmHandle(this);
}

void DeviceAlertWindow::detailBtnClicked()
{
    if (m_showDetailHandle)
        m_showDetailHandle(this);
}
