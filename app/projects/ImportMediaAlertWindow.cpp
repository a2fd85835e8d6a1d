/*
 * Builds a 380 × 240 sheet with two panels side by side, each a heading, an info line and a
 * transparent button over both. A click passes the button's number to the click handler and then
 * closes the sheet. The fixed texts come from updateLanguage(), which runs at the end of
 * construction and again on each language notification, and which reports a text height shortly
 * afterwards. The static helpers format a canvas description and map a clip's rate to one of a
 * fixed set.
 */
#include "projects/ImportMediaAlertWindow.h"

#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

QString alertText(const char* key)
{
    return GeneralSettings::defaults().localizedString(QString::fromUtf8(key));
}

} // namespace

bool ImportMediaAlertWindow::needShowImportWindow()
{
    // A default that was never stored reads as an invalid QVariant and counts as yes; toBool()
    // alone would make it no.
    const QVariant stored = foundation::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("needShowImportWindow"));
    return !stored.isValid() || stored.toBool();
}

ImportMediaAlertWindow* ImportMediaAlertWindow::alertWindow(QWidget* parent)
{
    return new ImportMediaAlertWindow(parent);
}

QString ImportMediaAlertWindow::descriptionOf(const QSizeF& size, double fps)
{
    // 1920 by 1080 at 29.97 gives "1920 x 1080 29.97fps".
    return QString::asprintf("%.0f x %.0f %.2f", size.width(), size.height(), fps) + QStringLiteral("fps");
}

// A rate moves up to the next listed one: 20 gives 23.976, 24.5 gives 25 and 48 gives 60. The
// first bound that holds wins, so the tests must stay in ascending order.
double ImportMediaAlertWindow::projectRateForClipRate(double r)
{
    // NaN needs its own test: it fails all the comparisons below and would end up as 60. Rates
    // above 60 also take 30, so 120 gives 30 while 60 itself stays 60.
    if (std::isnan(r) || r > 60)
        return 30;
    if (r <= 15)
        return 15;
    if (r <= 23.976)
        return 23.976;
    if (r <= 24)
        return 24;
    if (r <= 25)
        return 25;
    if (r <= 29.97)
        return 29.97;
    if (r <= 30)
        return 30;
    return 60;
}

ImportMediaAlertWindow::ImportMediaAlertWindow(QWidget* parent) : QWidget(parent, Qt::Sheet | Qt::FramelessWindowHint)
{
    resize(380, 240);
    // Without this attribute a QWidget subclass does not paint the background and border of its
    // style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ImportMediaAlertWindow { background: #262626; border: 1px solid rgba(255,255,255,26); "
                                 "border-radius: 11px; } QLabel { color: rgba(255,255,255,153); }"));
    m_titleLbl = new QLabel(this);
    m_titleLbl->setWordWrap(true);
    m_titleLbl->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); font-weight: bold;"));
    m_titleLbl->setGeometry(20, 20, 340, 38);
    m_messageLbl = new QLabel(this);
    m_messageLbl->setWordWrap(true);
    m_messageLbl->setGeometry(20, 60, 340, 38);
    // The last three parameters are references to member pointers, so one call builds a panel and
    // fills three members. The button is created after the labels, which puts it above them.
    auto panel = [this](int x, const char* background, QLabel*& title, QLabel*& info, QPushButton*& button) {
        auto* view = new QWidget(this);
        view->setAttribute(Qt::WA_StyledBackground);
        view->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(QLatin1String(background)));
        view->setGeometry(x, 110, 165, 100);
        title = new QLabel(view);
        title->setGeometry(10, 10, 145, 20);
        title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); font-weight: 900; background: transparent;"));
        info = new QLabel(view);
        info->setGeometry(10, 34, 145, 20);
        info->setStyleSheet(QStringLiteral("color: rgba(255,255,255,153); background: transparent;"));
        // The button covering the panel takes the clicks, not the panel's colour: the texts stay visible.
        button = new QPushButton(view);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        button->setGeometry(view->rect());
    };
    // Panels 165 wide at 20 and 195 leave a gap of 10 between them and 20 at either edge of the
    // sheet.
    panel(20, "rgba(255,255,255,41)", m_keepSettingLbl, m_keepInfoLbl, m_keepBtn);
    panel(195, "#C04CF8", m_matchMediaLbl, m_matchInfoLbl, m_matchBtn);
    connect(m_keepBtn, &QPushButton::clicked, this, &ImportMediaAlertWindow::keepBtnClicked);
    connect(m_matchBtn, &QPushButton::clicked, this, &ImportMediaAlertWindow::matchBtnClicked);
    // The last argument names this window as owner, by which the destructor removes the observer;
    // the callback must not outlive the window it captures.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // Comes last because it writes to labels that have to exist by then.
    updateLanguage();
}

ImportMediaAlertWindow::~ImportMediaAlertWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ImportMediaAlertWindow::setKeepSettingStr(const QString& text)
{
    m_keepInfoLbl->setText(text);
}

void ImportMediaAlertWindow::setMatchVideoStr(const QString& text)
{
    m_matchInfoLbl->setText(text);
}

void ImportMediaAlertWindow::keepBtnClicked()
{
    // The handler runs first, while the sheet is still open.
    if (m_click)
        m_click(kKeep);
    close();
}

void ImportMediaAlertWindow::matchBtnClicked()
{
    if (m_click)
        m_click(kMatch);
    close();
}

void ImportMediaAlertWindow::updateLanguage()
{
    m_titleLbl->setText(alertText("Do you want to change the project's settings to match this media?"));
    m_messageLbl->setText(
        alertText("The resolution or frame rate of this media does not match the settings of this project."));
    m_keepSettingLbl->setText(alertText("Keep Project Settings"));
    m_matchMediaLbl->setText(alertText("Match to Media"));
    QPointer<ImportMediaAlertWindow> self(this);
    // The heights are read 100 ms later, and the handler is looked up then too, so one set right
    // after construction still gets the first report. With both labels 38 high it receives 38 + 38
    // - 38 = 38.
    QTimer::singleShot(100, this, [self] {
        if (self && self->m_height)
            self->m_height(self->m_titleLbl->height() + self->m_messageLbl->height() - 38);
    });
}
